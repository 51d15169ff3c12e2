// The OGG plug-in (libvox.so) through its two entry points, playing into a
// mixer of the test's own that is pulled by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/mixer.h"
#include "platform/shared_library.h"
#include "platform/vox/vox_api.h"
#include "platform/wav_listening.h"
#include "support/ogg_writer.h"
#include "support/test_support.h"

using testsupport::EncodeOgg;
using testsupport::SineFrames;

namespace {

class VoxPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_lib.Open(VOX_LIBRARY_FILE)) << m_lib.Error();
    m_create = reinterpret_cast<VOXCREATEPROC>(m_lib.Symbol(VOX_CREATE_NAME));
    m_attach = reinterpret_cast<VOXATTACHHOSTPROC>(m_lib.Symbol(VOX_ATTACH_HOST_NAME));
    ASSERT_NE(m_create, nullptr);
    ASSERT_NE(m_attach, nullptr);
    const MIXERHOST host = m_mixer.Host();
    ASSERT_EQ(m_attach(&host), 1);
  }
  void TearDown() override {
    for (cVoxObject* o : m_objects) o->Destroy();
    if (m_attach) m_attach(nullptr);
  }

  cVoxObject* Make() {
    cVoxObject* o = m_create();
    if (o) m_objects.push_back(o);
    return o;
  }
  // An object holding a tone file written as `name`.
  cVoxObject* Tone(const std::string& name, int rate, int channels, size_t frames, int loops) {
    m_dir.WriteFile(name, EncodeOgg(SineFrames(441, 0.5, rate, channels, frames), rate, channels));
    cVoxObject* o = Make();
    EXPECT_EQ(o->Load((m_dir.Path() + "/" + name).c_str()), 1);
    o->SetLoopCount(loops);
    return o;
  }
  // Interleaved stereo, rendered in the device's blocks.
  std::vector<float> Render(size_t frames) {
    std::vector<float> out(2 * frames);
    for (size_t done = 0; done < frames; done += 1024)
      m_mixer.Render(out.data() + 2 * done, std::min<size_t>(1024, frames - done));
    return out;
  }

  testsupport::ScopedWorkDir m_dir;
  plat::Mixer m_mixer;
  plat::SharedLibrary m_lib;
  VOXCREATEPROC m_create = nullptr;
  VOXATTACHHOSTPROC m_attach = nullptr;
  std::vector<cVoxObject*> m_objects;
};

// Frames up to and including the last one with any sound.
size_t SoundingFrames(const std::vector<float>& mix) {
  for (size_t i = mix.size(); i > 0; --i)
    if (mix[i - 1] != 0.0f) return (i + 1) / 2;
  return 0;
}

// A gap is two frames in a row of exact silence; decoded sound is never that.
size_t FirstGap(const std::vector<float>& mix, size_t frames) {
  for (size_t k = 1; k < frames; ++k)
    if (mix[2 * k] == 0 && mix[2 * k + 1] == 0 && mix[2 * k - 2] == 0 && mix[2 * k - 1] == 0) return k;
  return frames;
}

bool Silent(const std::vector<float>& mix) {
  for (float v : mix)
    if (v != 0.0f) return false;
  return true;
}

}  // namespace

TEST_F(VoxPlugin, DecodedLengthIsTheEncodedLengthAtTheMixRate) {
  struct Case {
    int rate, channels;
    size_t frames, mixFrames;
  };
  for (const Case& c : {Case{44100, 2, 20000, 20000}, Case{44100, 1, 12345, 12345}, Case{22050, 1, 10001, 20002},
                        Case{22050, 2, 4321, 8642}}) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " ch");
    cVoxObject* o = Tone("len.ogg", c.rate, c.channels, c.frames, 0);
    ASSERT_EQ(o->Play(), 1);
    const std::vector<float> mix = Render(c.mixFrames + 5000);
    EXPECT_EQ(SoundingFrames(mix), c.mixFrames);
    EXPECT_EQ(FirstGap(mix, c.mixFrames), c.mixFrames);
    o->Stop();
  }
}

TEST_F(VoxPlugin, ALoopCountPlaysTheFileThatManyTimesMoreThenFallsSilent) {
  const size_t n = 5000;
  for (int loops : {0, 1, 3}) {
    SCOPED_TRACE(loops);
    cVoxObject* o = Tone("loop.ogg", 44100, 1, n, loops);
    ASSERT_EQ(o->Play(), 1);
    const std::vector<float> mix = Render(6 * n);
    EXPECT_EQ(SoundingFrames(mix), (loops + 1) * n);
    EXPECT_EQ(FirstGap(mix, (loops + 1) * n), (loops + 1) * n);
    o->Stop();
  }
}

TEST_F(VoxPlugin, TheEndlessLoopRepeatsTheFileFrameForFrame) {
  // 22050 Hz stereo: every pass is resampled across the wrap as well.
  const size_t n = 3001, pass = 2 * n;
  cVoxObject* o = Tone("endless.ogg", 22050, 2, n, VOX_LOOP_ENDLESS);
  ASSERT_EQ(o->Play(), 1);
  const std::vector<float> mix = Render(5 * pass);
  EXPECT_EQ(FirstGap(mix, 5 * pass), 5 * pass);
  for (size_t k = 1; k < 5; ++k) {
    size_t differ = 0;
    for (size_t i = 0; i < 2 * pass; ++i) differ += mix[2 * k * pass + i] != mix[i] ? 1 : 0;
    EXPECT_EQ(differ, 0u) << "pass " << k;
  }
}

TEST_F(VoxPlugin, StopSilencesAtOnceAndPlayGoesOnFromThere) {
  cVoxObject* o = Tone("stop.ogg", 44100, 1, 20000, 0);
  ASSERT_EQ(o->Play(), 1);
  const std::vector<float> before = Render(1000);
  EXPECT_EQ(o->Stop(), 1);
  EXPECT_TRUE(Silent(Render(1000)));
  ASSERT_EQ(o->Play(), 1);
  EXPECT_EQ(o->Play(), 1);  // playing already: still one stream
  // The frame the mixer held for its next step went with the stream.
  const std::vector<float> after = Render(19000 + 1000);
  EXPECT_NEAR(static_cast<double>(SoundingFrames(after)), 19000.0, 1.0);
  // Reset forgets the file: nothing to play until the next load.
  EXPECT_EQ(o->Reset(), 1);
  EXPECT_EQ(o->Play(), 0);
  EXPECT_TRUE(Silent(Render(1000)));
}

TEST_F(VoxPlugin, LoadRefusesWhatItCannotPlayAndThenPlaysNothing) {
  const std::string good = EncodeOgg(SineFrames(441, 0.5, 22050, 1, 5000), 22050, 1);
  const std::string three = EncodeOgg(SineFrames(441, 0.5, 22050, 3, 5000), 22050, 3);
  ASSERT_FALSE(three.empty());
  m_dir.WriteFile("empty.ogg", "");
  m_dir.WriteFile("text.ogg", "OggS is not enough to make a file");
  m_dir.WriteFile("three.ogg", three);
  m_dir.WriteFile("headers_cut.ogg", good.substr(0, 200));
  m_dir.WriteFile("huge.ogg", good);
  // Over 256 MiB without writing them: a sparse file.
  ASSERT_EQ(truncate((m_dir.Path() + "/huge.ogg").c_str(), (256ll << 20) + 1), 0);
  for (const char* name : {"missing.ogg", "empty.ogg", "text.ogg", "three.ogg", "headers_cut.ogg", "huge.ogg"}) {
    SCOPED_TRACE(name);
    cVoxObject* o = Make();
    EXPECT_EQ(o->Load((m_dir.Path() + "/" + name).c_str()), 0);
    o->SetLoopCount(VOX_LOOP_ENDLESS);
    EXPECT_EQ(o->Play(), 0);
    EXPECT_TRUE(Silent(Render(2048)));
  }
  cVoxObject* o = Make();
  EXPECT_EQ(o->Load(nullptr), 0);
  EXPECT_EQ(o->Load(""), 0);
}

TEST_F(VoxPlugin, AFileCutInItsSoundPlaysWhatItHoldsAndLoopsIt) {
  // Ten seconds, so that the sound spans many pages after the headers.
  const size_t n = 441000;
  const std::string good = EncodeOgg(SineFrames(441, 0.5, 44100, 1, n), 44100, 1);
  m_dir.WriteFile("cut.ogg", good.substr(0, good.size() / 2));
  cVoxObject* o = Make();
  ASSERT_EQ(o->Load((m_dir.Path() + "/cut.ogg").c_str()), 1);
  o->SetLoopCount(1);
  ASSERT_EQ(o->Play(), 1);
  const std::vector<float> mix = Render(2 * n);
  const size_t sounding = SoundingFrames(mix);
  EXPECT_GT(sounding, 2 * n / 5);
  EXPECT_LT(sounding, 2 * n * 3 / 5);
  EXPECT_EQ(FirstGap(mix, sounding), sounding);
}

TEST_F(VoxPlugin, OperationsSitInTheirSlotsAndTheFreeOnesReturnZero) {
  // The table as a host built apart calls it: slot k of the object's table.
  m_dir.WriteFile("slot.ogg", EncodeOgg(SineFrames(441, 0.5, 44100, 1, 4000), 44100, 1));
  cVoxObject* o = Make();
  using Op = int32_t (*)(cVoxObject*);
  using LoadOp = int32_t (*)(cVoxObject*, const char*);
  using CountOp = int32_t (*)(cVoxObject*, int32_t);
  void** table = *reinterpret_cast<void***>(o);
  const std::string path = m_dir.Path() + "/slot.ogg";
  EXPECT_EQ(reinterpret_cast<LoadOp>(table[0])(o, path.c_str()), 1);
  EXPECT_EQ(reinterpret_cast<CountOp>(table[4])(o, 0), 1);
  EXPECT_EQ(reinterpret_cast<Op>(table[1])(o), 1);
  EXPECT_EQ(SoundingFrames(Render(5000)), 4000u);
  EXPECT_EQ(reinterpret_cast<Op>(table[2])(o), 1);
  EXPECT_EQ(reinterpret_cast<Op>(table[3])(o), 1);
  for (int slot = 5; slot <= 8; ++slot) EXPECT_EQ(reinterpret_cast<Op>(table[slot])(o), 0) << slot;
  EXPECT_EQ(reinterpret_cast<Op>(table[1])(o), 0);  // reset: no file
}

TEST_F(VoxPlugin, PlaysOnlyIntoAHostItUnderstands) {
  cVoxObject* o = Tone("host.ogg", 44100, 1, 4000, 0);
  MIXERHOST other = m_mixer.Host();
  other.dwVersion = MIXERHOST_VERSION + 1;
  EXPECT_EQ(m_attach(&other), 0);
  ASSERT_EQ(o->Play(), 1);  // the host it had stays
  EXPECT_EQ(SoundingFrames(Render(5000)), 4000u);
  o->Stop();
  EXPECT_EQ(m_attach(nullptr), 1);
  EXPECT_EQ(o->Play(), 0);
  EXPECT_TRUE(Silent(Render(1000)));
}

TEST_F(VoxPlugin, LoadReadsTheHeadersAloneAndTheSoundAsItPlays) {
  // Two tones of one length and layout share their headers byte for byte:
  // the file holds the low one when it is loaded and the high one when it
  // plays, and past the little that was read with the headers the high one
  // is heard. Ten seconds, so that the sound spans many pages.
  const size_t n = 441000, second = 44100;
  const std::string low = EncodeOgg(SineFrames(441, 0.5, 44100, 1, n), 44100, 1);
  const std::string high = EncodeOgg(SineFrames(882, 0.5, 44100, 1, n), 44100, 1);
  const size_t sound = low.find("OggS", low.find("OggS", 1) + 1);  // the third page, the first of sound
  ASSERT_NE(sound, std::string::npos);
  ASSERT_EQ(low.substr(0, sound), high.substr(0, sound));
  m_dir.WriteFile("song.ogg", low);
  cVoxObject* o = Make();
  ASSERT_EQ(o->Load((m_dir.Path() + "/song.ogg").c_str()), 1);
  m_dir.WriteFile("song.ogg", high);
  ASSERT_EQ(o->Play(), 1);
  const std::vector<float> mix = Render(2 * second);
  std::vector<float> left(second);
  for (size_t i = 0; i < second; ++i) left[i] = mix[2 * (second + i)];
  EXPECT_NEAR(wavlisten::Amplitude(left, 882), 0.5, 0.02);
  EXPECT_LT(wavlisten::Amplitude(left, 441), 0.01);
}

TEST_F(VoxPlugin, ASongWhoseFileChangesUnderItEndsAndFallsSilent) {
  const size_t n = 44100;
  cVoxObject* o = Tone("live.ogg", 44100, 1, n, VOX_LOOP_ENDLESS);
  ASSERT_EQ(o->Play(), 1);
  EXPECT_FALSE(Silent(Render(4096)));
  m_dir.WriteFile("live.ogg", "no longer a song");
  // What was read already plays out; then the loop finds no song to start
  // again, and no later pull tries.
  EXPECT_LT(SoundingFrames(Render(2 * n)), n);
  EXPECT_TRUE(Silent(Render(n)));
  // A new load plays the file as it now is.
  m_dir.WriteFile("live.ogg", EncodeOgg(SineFrames(441, 0.5, 44100, 1, 4000), 44100, 1));
  ASSERT_EQ(o->Load((m_dir.Path() + "/live.ogg").c_str()), 1);
  o->SetLoopCount(2);
  ASSERT_EQ(o->Play(), 1);
  EXPECT_EQ(SoundingFrames(Render(n)), 3 * 4000u);
}

TEST_F(VoxPlugin, AChainedFilePlaysItsSectionsInOrderThenLoopsFromTheFirst) {
  // A mono section at 441 Hz, then a stereo one at 882 Hz fitted to the
  // first one's single channel.
  const size_t a = 6000, b = 9000, pass = a + b;
  m_dir.WriteFile("chain.ogg", EncodeOgg(SineFrames(441, 0.5, 44100, 1, a), 44100, 1, 0.4f, 1, 1) +
                                   EncodeOgg(SineFrames(882, 0.5, 44100, 2, b), 44100, 2, 0.4f, 1, 2));
  cVoxObject* o = Make();
  ASSERT_EQ(o->Load((m_dir.Path() + "/chain.ogg").c_str()), 1);
  o->SetLoopCount(1);
  ASSERT_EQ(o->Play(), 1);
  const std::vector<float> mix = Render(3 * pass);
  EXPECT_EQ(SoundingFrames(mix), 2 * pass);
  EXPECT_EQ(FirstGap(mix, 2 * pass), 2 * pass);
  auto left = [&mix](size_t from, size_t count) {
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = mix[2 * (from + i)];
    return out;
  };
  for (size_t start : {size_t{0}, pass}) {
    SCOPED_TRACE(start);
    EXPECT_GT(wavlisten::Amplitude(left(start + 1000, 4000), 441), 0.4);
    EXPECT_GT(wavlisten::Amplitude(left(start + a + 1000, 4000), 882), 0.4);
  }
}

TEST_F(VoxPlugin, AChainedSectionAtAnotherRatePlaysAtItsOwnPitch) {
  // A section at 22,050 Hz, then one at 44,100 Hz: the chain's mix is each
  // section's own mix in turn, the first ending as a song ends; then the
  // loop plays them both again.
  const size_t a = 10001, b = 9000, pass = 2 * a + b;
  const std::string low = EncodeOgg(SineFrames(441, 0.5, 22050, 1, a), 22050, 1, 0.4f, 1, 1);
  const std::string high = EncodeOgg(SineFrames(882, 0.5, 44100, 1, b), 44100, 1, 0.4f, 1, 2);
  auto mixOf = [this](const std::string& name, const std::string& bytes, int loops, size_t frames) {
    m_dir.WriteFile(name, bytes);
    cVoxObject* o = Make();
    EXPECT_EQ(o->Load((m_dir.Path() + "/" + name).c_str()), 1);
    o->SetLoopCount(loops);
    EXPECT_EQ(o->Play(), 1);
    std::vector<float> mix = Render(frames);
    o->Stop();
    return mix;
  };
  const std::vector<float> lowAlone = mixOf("low.ogg", low, 0, 2 * a);
  const std::vector<float> highAlone = mixOf("high.ogg", high, 0, b);
  std::vector<float> once = lowAlone;
  once.insert(once.end(), highAlone.begin(), highAlone.end());
  ASSERT_EQ(once.size(), 2 * pass);

  const std::vector<float> chain = mixOf("chain.ogg", low + high, 1, 3 * pass);
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(std::equal(once.begin(), once.end(), chain.begin() + static_cast<std::ptrdiff_t>(2 * k * pass)));
  }
  EXPECT_TRUE(Silent(std::vector<float>(chain.begin() + static_cast<std::ptrdiff_t>(4 * pass), chain.end())));
}
