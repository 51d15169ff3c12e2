#pragma once
// Ogg Vorbis decoded as it is read, from a file or from bytes held in memory.
// Opening reads the headers alone (libvorbisfile's streaming open, which
// never looks for the end or the length); the sound is read a page at a
// time as Read asks for it, and Rewind opens the stream again from its first
// byte. Part of the OGG plug-in (libvox.so), and of its fuzz target and
// benchmark; the program itself never links it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class OggDecoder {
 public:
  // Files larger than this are refused unread, as the plug-in always has.
  static constexpr uint64_t kMaxFileBytes = 256ull * 1024 * 1024;

  OggDecoder();
  ~OggDecoder();
  OggDecoder(const OggDecoder&) = delete;
  OggDecoder& operator=(const OggDecoder&) = delete;

  // Takes the bytes and opens them. False, holding nothing, when libvorbisfile
  // cannot open them, or the first section is not of 1 or 2 channels at
  // 100..200000 frames a second.
  bool Open(std::vector<uint8_t> bytes);
  // Opens the regular file at a host path (at most kMaxFileBytes) the same
  // way, keeping it open to read the sound from.
  bool OpenFile(const std::string& hostPath);
  void Close();
  bool IsOpen() const;

  int32_t Rate() const;      // frames a second; 0 when closed
  int32_t Channels() const;  // 1 or 2; 0 when closed

  // Decodes up to `frames` interleaved float frames (Channels() values each)
  // into `out`; returns the frames written, 0 at the end of the file or on
  // damage past which nothing decodes. A later section with another channel
  // count is fitted to the first one's.
  size_t Read(float* out, size_t frames);
  // Back to the first frame, reading the headers again; false when they no
  // longer open, and from then on (Read then gives nothing).
  bool Rewind();

 private:
  struct Impl;
  bool Start(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> m_impl;
};

}  // namespace plat
