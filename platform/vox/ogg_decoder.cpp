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

// What libvorbisfile reads from: a file of its own, or bytes in memory.
// Outside the unnamed namespace, since the decoder's state (of external
// linkage) holds one.
struct OggStreamSource {
  int fd = -1;  // -1: the bytes
  std::vector<uint8_t> bytes;
  size_t pos = 0;  // in the bytes
};

namespace {

// A short count is the end; with errno set, a failure (libvorbisfile clears
// errno before each read to tell the two apart).
size_t SourceRead(void* ptr, size_t size, size_t count, void* source) {
  auto* s = static_cast<OggStreamSource*>(source);
  if (size == 0 || count == 0) return 0;
  if (s->fd < 0) {
    const size_t items = std::min(count, (s->bytes.size() - s->pos) / size);
    if (items == 0) return 0;
    std::memcpy(ptr, s->bytes.data() + s->pos, items * size);
    s->pos += items * size;
    return items;
  }
  for (;;) {
    const ssize_t got = ::read(s->fd, ptr, size * count);
    if (got >= 0) return static_cast<size_t>(got) / size;
    if (errno != EINTR) return 0;
  }
}

// Without a seek the open is libvorbisfile's streaming one: it reads the
// headers and stops, where a seekable open would also look for the last
// page (from the end back, as far as junk there reaches) and every link.
const ov_callbacks kStreamCallbacks = {SourceRead, nullptr, nullptr, nullptr};

constexpr int32_t kMinRate = 100;
constexpr int32_t kMaxRate = 200000;
// Holes in a row after which a damaged file counts as ended.
constexpr int kMaxHoles = 64;
constexpr int kChunkFrames = 4096;

}  // namespace

struct OggDecoder::Impl {
  ~Impl() {
    if (fileOpen) ov_clear(&file);
    if (source.fd >= 0) ::close(source.fd);
  }
  // From the source's first byte. A failed open clears the file itself.
  bool OpenStream() {
    fileOpen = ov_open_callbacks(&source, &file, nullptr, 0, kStreamCallbacks) == 0;
    return fileOpen;
  }

  OggStreamSource source;
  OggVorbis_File file;
  bool fileOpen = false;
  int32_t rate = 0;
  int32_t channels = 0;
  bool ended = false;
};

OggDecoder::OggDecoder() = default;

OggDecoder::~OggDecoder() = default;

bool OggDecoder::Start(std::unique_ptr<Impl> impl) {
  if (!impl->OpenStream()) return false;
  const vorbis_info* info = ov_info(&impl->file, -1);
  if (!info || info->channels < 1 || info->channels > 2 || info->rate < kMinRate || info->rate > kMaxRate) return false;
  impl->rate = static_cast<int32_t>(info->rate);
  impl->channels = info->channels;
  m_impl = std::move(impl);
  return true;
}

bool OggDecoder::Open(std::vector<uint8_t> bytes) {
  Close();
  auto impl = std::make_unique<Impl>();
  impl->source.bytes = std::move(bytes);
  return Start(std::move(impl));
}

bool OggDecoder::OpenFile(const std::string& hostPath) {
  Close();
  // A FIFO is refused at once instead of waiting for a writer.
  struct stat st;
  bool notAFile = false;
  const int fd = plat::OpenRegularFile(hostPath, st, notAFile);
  if (fd < 0) return false;
  auto impl = std::make_unique<Impl>();
  impl->source.fd = fd;
  if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) return false;
  // The pulls read it in order: the system reads further ahead of them, so
  // that a pull finds its pages in memory rather than waiting for the disk.
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return Start(std::move(impl));
}

void OggDecoder::Close() { m_impl.reset(); }

bool OggDecoder::IsOpen() const { return m_impl != nullptr; }

int32_t OggDecoder::Rate() const { return m_impl ? m_impl->rate : 0; }

int32_t OggDecoder::Channels() const { return m_impl ? m_impl->channels : 0; }

size_t OggDecoder::Read(float* out, size_t frames) {
  if (!m_impl || m_impl->ended) return 0;
  const size_t ch = static_cast<size_t>(m_impl->channels);
  size_t done = 0;
  int holes = 0;
  while (done < frames) {
    float** pcm = nullptr;
    int link = 0;
    const int want = static_cast<int>(std::min<size_t>(frames - done, kChunkFrames));
    const long got = ov_read_float(&m_impl->file, &pcm, want, &link);
    if (got == OV_HOLE && ++holes <= kMaxHoles) continue;
    if (got <= 0 || got > want) {
      m_impl->ended = true;
      break;
    }
    holes = 0;
    const vorbis_info* info = ov_info(&m_impl->file, link);
    const int have = info && info->channels > 0 ? info->channels : 1;
    float* dst = out + done * ch;
    for (size_t c = 0; c < ch; ++c) {
      const float* src = pcm[std::min<int>(static_cast<int>(c), have - 1)];
      for (long i = 0; i < got; ++i) dst[static_cast<size_t>(i) * ch + c] = src[i];
    }
    done += static_cast<size_t>(got);
  }
  return done;
}

bool OggDecoder::Rewind() {
  // Once the headers no longer open (the file changed under the song), the
  // song stays ended: no pull reads the file again.
  if (!m_impl || !m_impl->fileOpen) return false;
  Impl& impl = *m_impl;
  ov_clear(&impl.file);
  impl.fileOpen = false;
  impl.ended = true;
  if (impl.source.fd >= 0) {
    if (::lseek(impl.source.fd, 0, SEEK_SET) != 0) return false;
  } else {
    impl.source.pos = 0;
  }
  if (!impl.OpenStream()) return false;
  impl.ended = false;
  return true;
}

}  // namespace plat
