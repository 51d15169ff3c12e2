#pragma once
// Ogg Vorbis decoded as it is read, from a file, from bytes held in memory or
// from any source of bytes. Opening reads the headers alone (libvorbisfile's
// streaming open, which never looks for the end or the length); the sound is
// read a page at a time as Read asks for it. The first pass to the end learns
// where the song ends (its last good page, whatever follows it); from then on
// the stream is a seekable one over the song alone, so that Rewind seeks back
// to the first frame and nothing after the end is read again. Part of the OGG
// plug-in (libvox.so), and of its fuzz target and benchmark; the program
// itself never links it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// Where a song's bytes come from.
class OggSource {
 public:
  virtual ~OggSource() = default;
  // Up to `bytes` bytes from the position on, which moves past them; the
  // count (0 at the end), or -1 on failure.
  virtual long Read(void* out, size_t bytes) = 0;
  // Moves the position to `offset` bytes from the first; false when it
  // cannot.
  virtual bool Seek(uint64_t offset) = 0;
};

// Bytes held in memory as a source.
std::unique_ptr<OggSource> MemorySource(std::vector<uint8_t> bytes);

class OggDecoder {
 public:
  // Files larger than this are refused unread, as the plug-in always has.
  static constexpr uint64_t kMaxFileBytes = 256ull * 1024 * 1024;

  OggDecoder();
  ~OggDecoder();
  OggDecoder(const OggDecoder&) = delete;
  OggDecoder& operator=(const OggDecoder&) = delete;

  // Opens the source from its first byte. False, holding nothing, when
  // libvorbisfile cannot open it, or the first section is not of 1 or 2
  // channels at 100..200000 frames a second.
  bool Open(std::unique_ptr<OggSource> source);
  // The same over bytes held in memory.
  bool Open(std::vector<uint8_t> bytes);
  // The same over the regular file at a host path (at most kMaxFileBytes),
  // kept open to read the sound from.
  bool OpenFile(const std::string& hostPath);
  void Close();
  bool IsOpen() const;

  // Once `cancel` is set (from any thread), reads fail at once: a Read or
  // Rewind in progress ends after the read it waits for, with nothing.
  // `reading`, when given, is true while a read of the source is in
  // progress; it is set before `cancel` is looked at, so that whoever sets
  // `cancel` and then finds `reading` false knows no read will wait again.
  void SetCancel(const std::atomic<bool>* cancel, std::atomic<bool>* reading = nullptr);

  int32_t Rate() const;      // of the first section, frames a second; 0 when closed
  int32_t Channels() const;  // 1 or 2; 0 when closed

  // Decodes up to `frames` interleaved float frames (Channels() values each)
  // into `out`, all of one section: `rate`, when given, receives its rate. A
  // section at another rate starts with the next Read. Returns the frames
  // written, 0 at the end of the song or on damage past which nothing
  // decodes; a section with another channel count is fitted to the first
  // one's, and one at a rate outside 100..200000 ends the song.
  size_t Read(float* out, size_t frames, int32_t* rate = nullptr);
  // Back to the first frame. Once a Read has met the end, by a seek over the
  // song found (opened for seeking the first time); before, by opening the
  // source again from its first byte. False when the song no longer opens
  // (the file changed under it, or it is too damaged to seek in), and from
  // then on (Read then gives nothing).
  bool Rewind();

 private:
  struct Impl;
  bool Start(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> m_impl;
  const std::atomic<bool>* m_cancel = nullptr;
  std::atomic<bool>* m_reading = nullptr;
};

}  // namespace plat
