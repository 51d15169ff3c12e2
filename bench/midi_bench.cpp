// One minute of a 16-channel song through the MIDI stream in pulls of an
// audio device's size: into FluidSynth, and, as the reference that shows
// what the stream and the buffers cost alone, into the recording
// synthesiser. "realtime" is song time over the time it took.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/midi_song.h"
#include "media/midi.h"
#include "platform/messages.h"
#include "platform/midi_out.h"

namespace {

constexpr int kSongSeconds = kMidiSongSeconds;
constexpr size_t kPull = 1024;  // frames an audio device asks for at a time

// Streams the whole song through two buffers refilled on this thread,
// rendering in device-sized pulls; returns the highest sample.
float PlaySong(cMidi& song) {
  plat::MidiStream stream;
  stream.Open(plat::CurrentThreadId());
  const std::vector<uint8_t>& image = *song.m_lpImage;
  stream.SetTimeDivision(static_cast<uint32_t>(image[12]) << 8 | image[13]);
  std::vector<uint8_t> blocks(2 * kMidiBufferSize);
  plat::MidiHeader headers[2];
  size_t pos = kMidiImageHead;
  auto refill = [&] {
    for (plat::MidiHeader& h : headers) {
      if ((h.nFlags & MHDR_INQUEUE) || pos >= image.size()) continue;
      pos += song.FillBuffer(static_cast<uint32_t>(pos), &h);
      stream.Prepare(&h);
      stream.Out(&h);
    }
  };
  for (int i = 0; i < 2; ++i) {
    headers[i].lpData = blocks.data() + i * kMidiBufferSize;
    headers[i].nLength = kMidiBufferSize;
  }
  refill();
  stream.Restart();
  std::vector<float> out(kPull * 2);
  float peak = 0.0f;
  const size_t frames = static_cast<size_t>(kSongSeconds) * plat::kMidiRate;
  for (size_t done = 0; done < frames; done += kPull) {
    plat::RenderMidi(out.data(), kPull);
    for (float f : out) peak = std::max(peak, std::fabs(f));
    plat::Message msg;
    while (plat::Peek(msg)) {
    }
    refill();
  }
  stream.Reset();
  return peak;
}

void Run(benchmark::State& state, bool fluid) {
  cMidi song;
  song.m_strName = "bench.mid";
  std::vector<uint8_t> file = SixteenChannelSong();
  song.m_lpImage = song.Check(file.data(), file.size());
  if (!song.m_lpImage) {
    state.SkipWithError("the song does not convert");
    return;
  }
  if (fluid) {
    plat::SetMidiSynth(nullptr);
    std::string line;
    if (!plat::StartMidiSynth(&line)) {
      state.SkipWithError(line.c_str());
      return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
  } else {
    plat::SetMidiSynth(std::make_shared<plat::RecordingSynth>());
  }
  float peak = 0.0f;
  double seconds = 0.0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    peak = PlaySong(song);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["realtime"] = kSongSeconds * static_cast<double>(state.iterations()) / seconds;
  state.counters["peak"] = peak;
  plat::SetMidiSynth(nullptr);
}

void BM_MidiMinuteRecordingSynth(benchmark::State& state) { Run(state, false); }
void BM_MidiMinuteFluidSynth(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_MidiMinuteRecordingSynth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MidiMinuteFluidSynth)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
