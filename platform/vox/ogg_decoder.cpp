#include "platform/vox/ogg_decoder.h"

#include <fcntl.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/regular_file.h"

namespace plat {

// What libvorbisfile reads from: the source, ending where the song was found
// to end once that is known. Outside the unnamed namespace, since the
// decoder's state (of external linkage) holds one.
struct OggStreamSource {
  std::unique_ptr<OggSource> source;
  uint64_t pos = 0;
  uint64_t end = UINT64_MAX;
  const std::atomic<bool>* cancel = nullptr;
  std::atomic<bool>* reading = nullptr;

  bool Cancelled() const { return cancel && cancel->load(); }
  bool SeekTo(uint64_t offset) {
    if (Cancelled() || offset > end || !source->Seek(offset)) return false;
    pos = offset;
    return true;
  }
};

namespace {

class FileSource final : public OggSource {
 public:
  explicit FileSource(int fd) : m_fd(fd) {}
  ~FileSource() override { ::close(m_fd); }
  long Read(void* out, size_t bytes) override {
    for (;;) {
      const ssize_t got = ::read(m_fd, out, bytes);
      if (got >= 0) return static_cast<long>(got);
      if (errno != EINTR) return -1;
    }
  }
  bool Seek(uint64_t offset) override {
    return ::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
  }

 private:
  int m_fd;
};

class BytesSource final : public OggSource {
 public:
  explicit BytesSource(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  long Read(void* out, size_t bytes) override {
    const size_t n = std::min(bytes, m_bytes.size() - m_pos);
    if (n > 0) std::memcpy(out, m_bytes.data() + m_pos, n);
    m_pos += n;
    return static_cast<long>(n);
  }
  bool Seek(uint64_t offset) override {
    if (offset > m_bytes.size()) return false;
    m_pos = static_cast<size_t>(offset);
    return true;
  }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_pos = 0;
};

// A short count is the end; with errno set, a failure (libvorbisfile clears
// errno before each read to tell the two apart).
size_t SourceRead(void* ptr, size_t size, size_t count, void* source) {
  auto* s = static_cast<OggStreamSource*>(source);
  if (size == 0 || count == 0) return 0;
  const uint64_t left = s->end > s->pos ? s->end - s->pos : 0;
  const size_t items = static_cast<size_t>(std::min<uint64_t>(count, left / size));
  if (items == 0) return 0;
  // Said before the cancel is looked at (see SetCancel).
  if (s->reading) s->reading->store(true);
  long got = -1;
  if (s->Cancelled()) {
    errno = ECANCELED;
  } else {
    got = s->source->Read(ptr, items * size);
  }
  if (s->reading) s->reading->store(false);
  if (got < 0) {
    if (errno == 0) errno = EIO;
    return 0;
  }
  s->pos += static_cast<uint64_t>(got);
  return static_cast<size_t>(got) / size;
}

// Only once the song's end is known: the source then ends there.
int SourceSeek(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<OggStreamSource*>(source);
  const int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<int64_t>(s->pos)
                                            : static_cast<int64_t>(s->end);
  const int64_t target = base + offset;
  return target >= 0 && s->SeekTo(static_cast<uint64_t>(target)) ? 0 : -1;
}

long SourceTell(void* source) { return static_cast<long>(static_cast<OggStreamSource*>(source)->pos); }

// Without a seek the open is libvorbisfile's streaming one: it reads the
// headers and stops, where a seekable open would also look for the last
// page (from the end back, as far as junk there reaches) and every link.
const ov_callbacks kStreamCallbacks = {SourceRead, nullptr, nullptr, nullptr};
const ov_callbacks kSeekCallbacks = {SourceRead, SourceSeek, nullptr, SourceTell};

constexpr int32_t kMinRate = 100;
constexpr int32_t kMaxRate = 200000;
// Holes in a row after which a damaged file counts as ended.
constexpr int kMaxHoles = 64;
constexpr int kChunkFrames = 4096;

bool RateOk(long rate) { return rate >= kMinRate && rate <= kMaxRate; }

// A section's channels fitted to `ch`: the last one repeated, or the first ones.
void Fit(float* dst, float** pcm, long frames, int have, size_t ch) {
  for (size_t c = 0; c < ch; ++c) {
    const float* src = pcm[std::min<int>(static_cast<int>(c), have - 1)];
    for (long i = 0; i < frames; ++i) dst[static_cast<size_t>(i) * ch + c] = src[i];
  }
}

}  // namespace

struct OggDecoder::Impl {
  ~Impl() {
    if (fileOpen) ov_clear(&file);
  }
  // From the source's first byte. A failed open clears the file itself.
  bool OpenStream() {
    seekable = false;
    if (source.pos != 0 && !source.SeekTo(0)) return false;
    fileOpen = ov_open_callbacks(&source, &file, nullptr, 0, kStreamCallbacks) == 0;
    return fileOpen;
  }
  // Over the song found, at its first frame: its last page is the source's
  // last, so the open finds it at once and never reads what followed it.
  bool OpenSeekable() {
    if (!source.SeekTo(0)) return false;
    fileOpen = ov_open_callbacks(&source, &file, nullptr, 0, kSeekCallbacks) == 0;
    if (!fileOpen) return false;
    // The open leaves a chained song at its last section.
    if (ov_pcm_seek(&file, 0) != 0) {
      ov_clear(&file);
      fileOpen = false;
      return false;
    }
    seekable = true;
    return true;
  }

  OggStreamSource source;
  OggVorbis_File file;
  bool fileOpen = false;
  bool seekable = false;
  int32_t rate = 0;
  int32_t channels = 0;
  bool ended = false;
  // Where the first pass last decoded sound: the end of the song's last good
  // page once the pass has met the end.
  uint64_t lastGood = 0;
  bool endFound = false;
  // Frames of a section at another rate, decoded ahead of their Read.
  std::vector<float> pending;
  size_t pendingFrames = 0;
  size_t pendingAt = 0;
  int32_t pendingRate = 0;
};

OggDecoder::OggDecoder() = default;

OggDecoder::~OggDecoder() = default;

bool OggDecoder::Start(std::unique_ptr<Impl> impl) {
  impl->source.cancel = m_cancel;
  impl->source.reading = m_reading;
  if (!impl->OpenStream()) return false;
  const vorbis_info* info = ov_info(&impl->file, -1);
  if (!info || info->channels < 1 || info->channels > 2 || !RateOk(info->rate)) return false;
  impl->rate = static_cast<int32_t>(info->rate);
  impl->channels = info->channels;
  m_impl = std::move(impl);
  return true;
}

bool OggDecoder::Open(std::unique_ptr<OggSource> source) {
  Close();
  if (!source) return false;
  auto impl = std::make_unique<Impl>();
  impl->source.source = std::move(source);
  return Start(std::move(impl));
}

std::unique_ptr<OggSource> MemorySource(std::vector<uint8_t> bytes) {
  return std::make_unique<BytesSource>(std::move(bytes));
}

bool OggDecoder::Open(std::vector<uint8_t> bytes) { return Open(MemorySource(std::move(bytes))); }

bool OggDecoder::OpenFile(const std::string& hostPath) {
  Close();
  // A FIFO is refused at once instead of waiting for a writer.
  struct stat st;
  bool notAFile = false;
  const int fd = plat::OpenRegularFile(hostPath, st, notAFile);
  if (fd < 0) return false;
  auto source = std::make_unique<FileSource>(fd);
  if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) return false;
  // The song is read in order: the system reads further ahead of the
  // decoder, so that it finds its pages in memory rather than waiting for
  // the disk.
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return Open(std::move(source));
}

void OggDecoder::Close() { m_impl.reset(); }

bool OggDecoder::IsOpen() const { return m_impl != nullptr; }

void OggDecoder::SetCancel(const std::atomic<bool>* cancel, std::atomic<bool>* reading) {
  m_cancel = cancel;
  m_reading = reading;
  if (m_impl) {
    m_impl->source.cancel = cancel;
    m_impl->source.reading = reading;
  }
}

int32_t OggDecoder::Rate() const { return m_impl ? m_impl->rate : 0; }

int32_t OggDecoder::Channels() const { return m_impl ? m_impl->channels : 0; }

size_t OggDecoder::Read(float* out, size_t frames, int32_t* rate) {
  if (!m_impl) return 0;
  Impl& d = *m_impl;
  const size_t ch = static_cast<size_t>(d.channels);
  size_t done = 0;
  int32_t at = 0;  // the rate of the frames written
  if (d.pendingAt < d.pendingFrames) {
    done = std::min(frames, d.pendingFrames - d.pendingAt);
    std::memcpy(out, d.pending.data() + d.pendingAt * ch, done * ch * sizeof(float));
    d.pendingAt += done;
    at = d.pendingRate;
  }
  int holes = 0;
  while (done < frames && !d.ended) {
    float** pcm = nullptr;
    int link = 0;
    const int want = static_cast<int>(std::min<size_t>(frames - done, kChunkFrames));
    const long got = ov_read_float(&d.file, &pcm, want, &link);
    if (got == OV_HOLE && ++holes <= kMaxHoles) continue;
    const vorbis_info* info = got > 0 ? ov_info(&d.file, link) : nullptr;
    if (got <= 0 || got > want || !info || !RateOk(info->rate)) {
      d.ended = true;
      // A pass cut short by a cancel has not found the end.
      if (!d.source.Cancelled()) d.endFound = true;
      break;
    }
    holes = 0;
    if (!d.endFound) d.lastGood = static_cast<uint64_t>(ov_raw_tell(&d.file));
    const int have = info->channels > 0 ? info->channels : 1;
    const auto sectionRate = static_cast<int32_t>(info->rate);
    if (done > 0 && sectionRate != at) {
      d.pending.resize(static_cast<size_t>(got) * ch);
      Fit(d.pending.data(), pcm, got, have, ch);
      d.pendingFrames = static_cast<size_t>(got);
      d.pendingAt = 0;
      d.pendingRate = sectionRate;
      break;
    }
    Fit(out + done * ch, pcm, got, have, ch);
    at = sectionRate;
    done += static_cast<size_t>(got);
  }
  if (rate) *rate = at;
  return done;
}

bool OggDecoder::Rewind() {
  // Once the song no longer opens (the file changed under it), it stays
  // ended: it is not read again.
  if (!m_impl || !m_impl->fileOpen) return false;
  Impl& d = *m_impl;
  d.pendingFrames = d.pendingAt = 0;
  d.ended = true;
  if (d.source.Cancelled()) return false;
  if (d.seekable) {
    if (ov_pcm_seek(&d.file, 0) == 0) {
      d.ended = false;
      return true;
    }
    ov_clear(&d.file);
    d.fileOpen = false;
    return false;
  }
  ov_clear(&d.file);
  d.fileOpen = false;
  if (d.endFound) {
    d.source.end = d.lastGood;
    if (!d.OpenSeekable()) return false;
  } else if (!d.OpenStream()) {
    return false;
  }
  d.ended = false;
  return true;
}

}  // namespace plat
