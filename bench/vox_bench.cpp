// The OGG plug-in's decoding. "sound_s_per_s" is the real-time ratio:
// seconds of music decoded per second of work. Measured: one minute of a
// 44100 Hz stereo file through the decoder alone, beside the same minute of
// a 22050 Hz stereo file played by the built plug-in through a mixer stream
// rendered by hand (which waits for the plug-in's decoding thread), read from
// the file as it plays and resampled to the mix rate, rendered in the
// device's blocks (its CPU time and rate count every thread's work).
//
// "longest_render_ms": the longest render of a mix, rendered as the audio
// device renders it (nothing waits, a block at a time at four times its
// pace), while the plug-in plays a song of three seconds through its end and
// once again, with 200 MB of zeros or 16 MB of pages of bad checksums after
// the song, beside the same song with nothing after it: every sound of the
// mix waits that long.
//
// BM_StartOfASong: a song's start as the music manager makes it (stop,
// reset, load, loop count, play) through the plug-in, for songs of 7.4 and
// 29.6 MB: the time of the thread that starts it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ogg_song.h"
#include "platform/mixer.h"
#include "platform/shared_library.h"
#include "platform/vox/ogg_decoder.h"
#include "platform/vox/vox_api.h"

namespace {

constexpr int kSeconds = 60;

std::string MinuteOfMusic(int rate) { return testsupport::EncodeOgg(MusicLikeFrames(rate, kSeconds), rate, 2); }

void SetRate(benchmark::State& state) {
  state.counters["sound_s_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSeconds, benchmark::Counter::kIsRate);
}

void BM_Decode44100HzStereoMinute(benchmark::State& state) {
  static const std::string file = MinuteOfMusic(44100);
  std::vector<float> out(2 * 4096);
  for (auto _ : state) {
    plat::OggDecoder decoder;
    decoder.Open(std::vector<uint8_t>(file.begin(), file.end()));
    size_t frames = 0;
    while (size_t got = decoder.Read(out.data(), 4096)) frames += got;
    benchmark::DoNotOptimize(frames);
  }
  SetRate(state);
}

// The built plug-in, attached to a mixer.
class PlugIn {
 public:
  explicit PlugIn(plat::Mixer& mixer) {
    if (!m_lib.Open(VOX_LIBRARY_FILE)) return;
    auto create = reinterpret_cast<VOXCREATEPROC>(m_lib.Symbol(VOX_CREATE_NAME));
    m_attach = reinterpret_cast<VOXATTACHHOSTPROC>(m_lib.Symbol(VOX_ATTACH_HOST_NAME));
    const MIXERHOST host = mixer.Host();
    if (create && m_attach && m_attach(&host)) m_vox = create();
  }
  ~PlugIn() {
    if (m_vox) m_vox->Destroy();
    if (m_attach) m_attach(nullptr);
  }
  // Its object; null, the benchmark skipped, when the plug-in did not load.
  cVoxObject* Vox(benchmark::State& state) const {
    if (!m_vox) state.SkipWithError(m_lib.IsOpen() ? "the plug-in refused the mixer" : m_lib.Error().c_str());
    return m_vox;
  }

 private:
  plat::SharedLibrary m_lib;
  VOXATTACHHOSTPROC m_attach = nullptr;
  cVoxObject* m_vox = nullptr;
};

std::string ScratchFile(const std::string& name, const std::string& bytes) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

void BM_PlugIn22050HzStereoMinuteThroughTheMixer(benchmark::State& state) {
  static const std::string file = MinuteOfMusic(22050);
  const std::string path = ScratchFile("vox_bench_22050.ogg", file);
  plat::Mixer mixer;
  PlugIn plugIn(mixer);
  cVoxObject* vox = plugIn.Vox(state);
  if (!vox) return;
  std::vector<float> out(2 * 1024);
  const int blocks = (plat::Mixer::kRate * kSeconds + 1023) / 1024;
  for (auto _ : state) {
    vox->Load(path.c_str());
    vox->Play();
    for (int i = 0; i < blocks; ++i) {
      mixer.Render(out.data(), 1024);
      benchmark::DoNotOptimize(out.data());
    }
    vox->Stop();
  }
  std::remove(path.c_str());
  SetRate(state);
}

void BM_LongestRenderThroughALoop(benchmark::State& state) {
  constexpr size_t kSongFrames = 3 * 44100;
  const std::string song = testsupport::EncodeOgg(MusicLikeFrames(44100, 3), 44100, 2);
  const int after = static_cast<int>(state.range(0));
  const std::string path =
      ScratchFile("vox_bench_junk.ogg", song + (after == 1   ? std::string(200'000'000, '\0')
                                                : after == 2 ? testsupport::BrokenPages(song, 16'000'000)
                                                             : std::string()));
  plat::Mixer mixer;
  // Rendered as the device renders it.
  mixer.SetClocked(true);
  PlugIn plugIn(mixer);
  cVoxObject* vox = plugIn.Vox(state);
  if (!vox) return;
  std::vector<float> out(2 * 1024);
  double longest = 0;
  for (auto _ : state) {
    vox->Stop();
    vox->Reset();
    vox->Load(path.c_str());
    vox->SetLoopCount(1);
    vox->Play();
    // Until both passes have sounded, or for a minute, a block every 5.8 ms
    // (four times the device's pace), so that the render, like the device's,
    // waits for its turn rather than for a processor.
    size_t sounding = 0;
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    while (sounding < 2 * kSongFrames - 2048 && next - start < std::chrono::minutes(1)) {
      std::this_thread::sleep_until(next);
      next += std::chrono::microseconds(5805);
      const auto before = std::chrono::steady_clock::now();
      mixer.Render(out.data(), 1024);
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
      for (size_t k = 0; k < 1024; ++k) sounding += out[2 * k] != 0.0f || out[2 * k + 1] != 0.0f ? 1 : 0;
    }
  }
  vox->Stop();
  std::remove(path.c_str());
  state.counters["longest_render_ms"] = longest;
  state.SetLabel(after == 1 ? "200 MB of zeros after the song" : after == 2 ? "16 MB of bad pages after the song" : "the song alone");
}

void BM_StartOfASong(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * 100'000;
  const std::string path = ScratchFile("vox_bench_start.ogg", OggSongOfBytes(bytes));
  plat::Mixer mixer;
  PlugIn plugIn(mixer);
  cVoxObject* vox = plugIn.Vox(state);
  if (!vox) return;
  for (auto _ : state) {
    vox->Stop();
    vox->Reset();
    vox->Load(path.c_str());
    vox->SetLoopCount(VOX_LOOP_ENDLESS);
    vox->Play();
  }
  vox->Stop();
  std::remove(path.c_str());
  char label[32];
  std::snprintf(label, sizeof label, "%.1f MB", static_cast<double>(bytes) / 1e6);
  state.SetLabel(label);
}

}  // namespace

BENCHMARK(BM_Decode44100HzStereoMinute)->Unit(benchmark::kMillisecond);
// Its CPU time is the process's: the plug-in decodes on a thread of its own.
BENCHMARK(BM_PlugIn22050HzStereoMinuteThroughTheMixer)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestRenderThroughALoop)->Arg(0)->Arg(1)->Arg(2)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartOfASong)->Arg(74)->Arg(296)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
