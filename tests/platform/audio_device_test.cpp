// The audio device on SDL's dummy driver (the tests' environment names it).
#include "platform/audio_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/mixer.h"

namespace {

bool WaitForFrames(const plat::Mixer& m, uint64_t frames) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (m.FramesRendered() < frames) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace

TEST(AudioDevice, OpensRendersTheMixerAndStopsOnClose) {
  plat::Mixer mixer;
  plat::AudioDevice device;
  plat::AudioOpen result = device.Open(mixer);
  ASSERT_NE(result, plat::AudioOpen::kNone);
  EXPECT_TRUE(device.IsOpen());
  EXPECT_EQ(device.DriverName(), "dummy");
  EXPECT_EQ(result, plat::AudioOpen::kSilent);
  EXPECT_EQ(device.Open(mixer), result);  // open already: kept
  // The device pulls whole blocks of 1024 frames.
  ASSERT_TRUE(WaitForFrames(mixer, 2048));
  EXPECT_EQ(mixer.FramesRendered() % 1024, 0u);
  device.Close();
  EXPECT_FALSE(device.IsOpen());
  const uint64_t after = mixer.FramesRendered();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(mixer.FramesRendered(), after);
  device.Close();  // closed already: nothing

  // It opens again after a close.
  EXPECT_NE(device.Open(mixer), plat::AudioOpen::kNone);
  ASSERT_TRUE(WaitForFrames(mixer, after + 1024));
}

TEST(AudioDevice, FallsBackToTheDummyDriverWhenNoCardOpens) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  plat::Mixer mixer;
  plat::AudioDevice device;
  plat::AudioOpen result = device.Open(mixer);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_EQ(result, plat::AudioOpen::kSilent);
  EXPECT_EQ(device.DriverName(), "dummy");
  EXPECT_TRUE(WaitForFrames(mixer, 1024));
  device.Close();
  // Closed and opened again, it falls back again.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(device.Open(mixer), plat::AudioOpen::kSilent);
  device.Close();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(AudioDevice, TestModesStandInForTheCard) {
  plat::Mixer mixer;
  plat::AudioDevice device;
  plat::SetAudioTestMode(plat::AudioTestMode::kNoDevice);
  EXPECT_EQ(device.Open(mixer), plat::AudioOpen::kNone);
  EXPECT_FALSE(device.IsOpen());
  plat::SetAudioTestMode(plat::AudioTestMode::kPulledByHand);
  EXPECT_EQ(device.Open(mixer), plat::AudioOpen::kDevice);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(mixer.FramesRendered(), 0u);  // nothing but the test renders
  device.Close();
  plat::SetAudioTestMode(plat::AudioTestMode::kOff);
}

namespace {

// A stream that keeps the flags of its last pull.
struct FlagsSeen {
  std::atomic<int> pulls{0};
  std::atomic<uint32_t> flags{0};
  static size_t Pull(void* user, float* out, size_t frames, MIXERPULL* pull) {
    auto* self = static_cast<FlagsSeen*>(user);
    self->flags = pull->dwFlags;
    ++self->pulls;
    std::fill(out, out + 2 * frames, 0.0f);
    return frames;
  }
};

}  // namespace

TEST(AudioDevice, RendersAgainstItsClockWhereTheTestsRenderByHand) {
  // A stream may wait for its frames only in a mix rendered by hand: never
  // in the device's.
  plat::Mixer mixer;
  FlagsSeen stream;
  mixer.AddStream(44100, 2, FlagsSeen::Pull, &stream);
  std::vector<float> out(2 * 64);
  mixer.Render(out.data(), 64);
  EXPECT_EQ(stream.flags.load(), MIXERPULL_BY_HAND);
  plat::AudioDevice device;
  ASSERT_NE(device.Open(mixer), plat::AudioOpen::kNone);
  const int pulls = stream.pulls.load();
  ASSERT_TRUE(WaitForFrames(mixer, mixer.FramesRendered() + 2048));
  EXPECT_GT(stream.pulls.load(), pulls);
  EXPECT_EQ(stream.flags.load(), 0u);
  device.Close();
  mixer.Render(out.data(), 64);
  EXPECT_EQ(stream.flags.load(), MIXERPULL_BY_HAND);
}
