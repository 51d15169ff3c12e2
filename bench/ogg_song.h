#pragma once
// Songs for the benchmarks that play OGG music, encoded with the tests'
// writer: three tones and a little noise at 44100 Hz stereo, so that the
// file has a bit rate like music's (some 130 kbit/s).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/ogg_writer.h"

inline std::vector<float> MusicLikeFrames(int rate, int seconds) {
  constexpr double kPi = 3.14159265358979323846;
  const size_t frames = static_cast<size_t>(rate) * static_cast<size_t>(seconds);
  std::vector<float> samples(2 * frames);
  uint32_t noise = 12345;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    noise = noise * 214013u + 2531011u;
    const double n = (static_cast<double>((noise >> 16) & 0x7FFF) / 16384.0 - 1.0) * 0.05;
    const double l = 0.3 * std::sin(2 * kPi * 220 * t) + 0.2 * std::sin(2 * kPi * 554.37 * t) + n;
    const double r = 0.3 * std::sin(2 * kPi * 329.63 * t) + 0.15 * std::sin(2 * kPi * 880 * t * (1 + 0.01 * std::sin(t))) + n;
    samples[2 * i] = static_cast<float>(l);
    samples[2 * i + 1] = static_cast<float>(r);
  }
  return samples;
}

// A song of at least `bytes` bytes: ten seconds of it encoded, and its
// sound repeated in the one stream (a 30 MB song is half an hour long).
inline std::string OggSongOfBytes(size_t bytes) {
  const std::vector<float> ten = MusicLikeFrames(44100, 10);
  const size_t once = testsupport::EncodeOgg(ten, 44100, 2).size();
  const size_t pass = testsupport::EncodeOgg(ten, 44100, 2, 0.4f, 2).size() - once;
  const size_t more = bytes > once ? (bytes - once + pass - 1) / pass : 0;
  return testsupport::EncodeOgg(ten, 44100, 2, 0.4f, 1 + static_cast<int>(more));
}
