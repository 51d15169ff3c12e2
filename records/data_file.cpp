/*
 * Reads and writes the little-endian record files. A reader takes the whole file into memory,
 * reads its version word once, then serves bounded reads of integers, strings and counts from the
 * current position. The first read that runs short, or whose count or length cannot fit, ends the
 * read and records where and why for EndWords. A writer buffers everything in memory behind the
 * CurVersion word and replaces the file only on Commit.
 */
#include "records/data_file.h"

#include <cstring>

#include "base/text_format.h"
#include "platform/host_path.h"

int CurVersion = DATA_VERSION;
constinit thread_local int FileVersion = DATA_VERSION;
int bStripCR = 0;

cDataReader::cDataReader(std::string bytes) : m_bytes(std::move(bytes)) { TakeVersion(); }

bool cDataReader::Open(const std::string& path) {
  std::string bytes;
  bool opened = plat::ReadWholeFile(path.empty() ? "err" : path, bytes);
  // A file that fails to open leaves no bytes, so TakeVersion ends the read at byte 0 with no
  // version.
  m_bytes = opened ? std::move(bytes) : std::string();
  TakeVersion();
  return opened;
}

void cDataReader::TakeVersion() {
  // Every field is reset because Open may reuse a reader that has already read or ended.
  m_pos = 0;
  m_ended = false;
  m_endKind = EndKind::kNone;
  m_part = nullptr;
  if (m_bytes.size() < 4) {
    m_version = CurVersion;
    m_hasVersion = false;
    EndAt(EndKind::kCut, m_bytes.size());
    FileVersion = m_version;
    return;
  }
  uint32_t v = ReadU32();
  // A version newer than this program is clamped, e.g. a stored 900 reads as 734.
  m_version = v > static_cast<uint32_t>(CurVersion) ? CurVersion : static_cast<int>(v);
  m_hasVersion = true;
  FileVersion = m_version;
}

size_t cDataReader::ReadBytes(void* out, size_t size) {
  // Remaining is 0 once the read has ended, so later reads copy nothing, and EndAt keeps the first
  // end.
  size_t n = size < Remaining() ? size : Remaining();
  if (n) std::memcpy(out, m_bytes.data() + m_pos, n);
  m_pos += n;
  if (n < size) EndAt(EndKind::kCut, m_pos);
  return n;
}

uint32_t cDataReader::ReadU32() {
  unsigned char b[4];
  if (ReadBytes(b, 4) < 4) return 0;
  // b[3] is widened first, because shifting a promoted int 0xFF left by 24 would overflow.
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

int16_t cDataReader::ReadI16() {
  unsigned char b[2];
  if (ReadBytes(b, 2) < 2) return 0;
  return static_cast<int16_t>(b[0] | (b[1] << 8));
}

uint8_t cDataReader::ReadU8() {
  unsigned char b = 0;
  ReadBytes(&b, 1);
  return b;
}

bool cDataReader::ReadString(std::string& out) {
  uint32_t len = ReadU32();
  if (m_ended) return false;
  // Lengths 0 and 1 both mean empty text; the writer stores 1 with no bytes after it.
  if (len <= 1) {
    out.clear();
    return true;
  }
  if (len > Remaining()) {
    // A length the file cannot hold: damaged, end as a short file.
    EndAt(EndKind::kLength, m_pos - 4, len);
    return false;
  }
  std::string bytes(len, '\0');
  ReadBytes(bytes.data(), len);
  // Assigning from c_str cuts the text at its first NUL.
  out.assign(bytes.c_str());
  return true;
}

uint32_t cDataReader::ReadCount(size_t minBytesEach) {
  uint32_t count = ReadU32();
  if (minBytesEach == 0) minBytesEach = 1;
  // Dividing instead of multiplying cannot overflow: 1000 entries of 8 bytes with 100 bytes left
  // gives 100 / 8 = 12 < 1000, so the read ends.
  if (count > Remaining() / minBytesEach) {
    EndAt(EndKind::kCount, m_pos - 4, count);
    return 0;
  }
  return count;
}

void cDataReader::EndAt(EndKind kind, size_t at, uint32_t number) {
  if (m_ended) return;
  m_ended = true;
  m_endKind = kind;
  m_endAt = at;
  m_endNumber = number;
  m_endPart = m_part;
  m_endPartAt = m_partAt;
}

std::string cDataReader::EndWords() const {
  const std::string in = m_endPart ? std::string(" in its ") + m_endPart : std::string();
  switch (m_endKind) {
    case EndKind::kNone: break;
    case EndKind::kCount:
      // A count read first in its part is named as that part's count.
      if (m_endPart && m_endAt == m_endPartAt)
        return FormatText("the count of its %s, %u at byte %zu, is more than the file holds", m_endPart,
                          m_endNumber, m_endAt);
      return FormatText("a count %u at byte %zu%s is more than the file holds", m_endNumber, m_endAt, in.c_str());
    case EndKind::kLength:
      return FormatText("a text length %u at byte %zu%s is more than the file holds", m_endNumber, m_endAt,
                        in.c_str());
    case EndKind::kCut: return FormatText("the file ends at byte %zu%s", m_endAt, in.c_str());
    case EndKind::kStopped: return FormatText("the read stops at byte %zu%s", m_endAt, in.c_str());
  }
  return std::string();
}

cDataWriter::cDataWriter() { WriteU32(static_cast<uint32_t>(CurVersion)); }

void cDataWriter::WriteU32(uint32_t v) {
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  WriteBytes(b, 4);
}

void cDataWriter::WriteI16(int16_t v) {
  auto u = static_cast<uint16_t>(v);
  unsigned char b[2] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8)};
  WriteBytes(b, 2);
}

void cDataWriter::WriteString(const std::string& s) {
  const char* text = s.c_str();
  size_t len = std::strlen(text);
  // The length word includes the NUL, matching ReadString.
  WriteU32(static_cast<uint32_t>(len + 1));
  if (len) WriteBytes(text, len + 1);
}

bool cDataWriter::Commit(const std::string& path) const {
  return plat::WriteFileAtomic(path, m_bytes.data(), m_bytes.size());
}
