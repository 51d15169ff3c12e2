#pragma once
// A song for the benchmarks that play music: a standard MIDI file of a
// minute (kMidiSongSeconds), or as long as asked, sixteen channels busy
// throughout.
#include <cstdint>
#include <vector>

#include "media/midi.h"

constexpr int kMidiSongSeconds = 60;

inline void PutMidi32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Format 1: a conductor track and 16 channels playing at 120 beats a
// minute, each its own instrument and rhythm (channel 10 drums).
inline std::vector<uint8_t> SixteenChannelSong(int seconds = kMidiSongSeconds) {
  const uint16_t division = 480;
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 17, division >> 8, division & 0xFF};
  auto track = [&](const std::vector<uint8_t>& events) {
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    PutMidi32(file, static_cast<uint32_t>(events.size()));
    file.insert(file.end(), events.begin(), events.end());
  };
  track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00});
  const uint32_t totalTicks = static_cast<uint32_t>(seconds) * 2 * division;
  for (uint8_t ch = 0; ch < 16; ++ch) {
    std::vector<uint8_t> ev;
    auto delta = [&](uint32_t d) {
      std::vector<uint8_t> tmp;
      cMidiData::WriteVarLen(tmp, d);
      ev.insert(ev.end(), tmp.begin(), tmp.end());
    };
    delta(0);
    ev.insert(ev.end(), {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(ch * 8)});
    delta(0);
    ev.insert(ev.end(), {static_cast<uint8_t>(0xB0 | ch), 0x07, 90});
    const uint32_t step = division / (1 + ch % 4);  // quarter to sixteenth notes
    uint32_t ticks = 0, rest = 0;
    for (uint32_t n = 0; ticks + step <= totalTicks; ++n) {
      uint8_t key = ch == 9 ? static_cast<uint8_t>(35 + n % 12)
                            : static_cast<uint8_t>(36 + (ch * 5 + n * 7) % 48);
      delta(rest);
      ev.insert(ev.end(), {static_cast<uint8_t>(0x90 | ch), key, static_cast<uint8_t>(70 + n % 40)});
      delta(step * 3 / 4);
      ev.insert(ev.end(), {static_cast<uint8_t>(0x80 | ch), key, 0});
      rest = step - step * 3 / 4;
      ticks += step;
    }
    delta(rest);
    ev.insert(ev.end(), {0xFF, 0x2F, 0x00});
    track(ev);
  }
  return file;
}
