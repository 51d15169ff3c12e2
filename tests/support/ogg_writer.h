#pragma once
// Ogg Vorbis files for the tests of the OGG plug-in, encoded with
// libvorbisenc (the only code that links it). The encoder is deterministic:
// the same samples give the same bytes.
#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

// The file for `frames` interleaved float frames (-1..1, `channels` values
// each) at `rate` frames a second; empty when the encoder refuses the layout.
// With `times` above 1 the sound's packets follow again that many times in
// the one stream, their positions moved on, so that a long song costs what
// encoding `frames` costs. `serial` numbers the stream: files of different
// numbers joined make one chained file.
std::string EncodeOgg(const std::vector<float>& frames, int rate, int channels, float quality = 0.4f, int times = 1,
                      int serial = 0x5EED);

// The song's pages of sound, each with its checksum broken, again and again
// until `bytes` are written: what a damaged file may hold after its song.
std::string BrokenPages(const std::string& song, size_t bytes);

// A sine tone of `frames` frames, the same on every channel.
std::vector<float> SineFrames(double hz, double amplitude, int rate, int channels, size_t frames);

}  // namespace testsupport
