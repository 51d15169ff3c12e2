// The mixer pulled by hand, frame by frame on tiny buffers.
#include "platform/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using plat::Mixer;
using plat::PcmFormat;
using plat::SoundBuffer;

namespace {

PcmFormat Pcm(int rate, int channels, int bits) {
  PcmFormat f;
  f.rate = rate;
  f.channels = channels;
  f.bits = bits;
  return f;
}

// Each value becomes two bytes, low byte first; the masking gives negative values as two's
// complement, so -16384 becomes 00 C0.
std::vector<uint8_t> Le16(std::initializer_list<int> values) {
  std::vector<uint8_t> b;
  for (int v : values) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  return b;
}

SoundBuffer* Make(Mixer& m, const PcmFormat& f, const std::vector<uint8_t>& bytes) {
  return m.CreateBuffer(f, bytes.data(), bytes.size());
}

// Renders n frames; returns them interleaved.
std::vector<float> Pull(Mixer& m, size_t frames) {
  // Prefilled with 123.0f so any sample Render leaves unwritten shows up in a comparison.
  std::vector<float> out(frames * 2, 123.0f);
  m.Render(out.data(), frames);
  return out;
}

// Takes the even indices, the left channel of interleaved stereo.
std::vector<float> Left(const std::vector<float>& v) {
  std::vector<float> l;
  for (size_t i = 0; i < v.size(); i += 2) l.push_back(v[i]);
  return l;
}

}  // namespace

// 8-bit samples are unsigned, giving (b − 128) / 128, and 16-bit ones give v / 32768, so 192 is
// 0.5 and 255 is 127/128; a mono voice plays the same value on both sides.
TEST(Mixer, SampleValuesOfBothWidthsReachBothSidesExactly) {
  struct Case {
    const char* what;
    PcmFormat format;
    std::vector<uint8_t> bytes;
    std::vector<float> left, right;
  } cases[] = {
      {"8-bit mono", Pcm(44100, 1, 8), {0, 64, 128, 192, 255},
       {-1.0f, -0.5f, 0.0f, 0.5f, 127.0f / 128}, {-1.0f, -0.5f, 0.0f, 0.5f, 127.0f / 128}},
      {"16-bit mono", Pcm(44100, 1, 16), Le16({-32768, -16384, 0, 16384, 32767}),
       {-1.0f, -0.5f, 0.0f, 0.5f, 32767.0f / 32768}, {-1.0f, -0.5f, 0.0f, 0.5f, 32767.0f / 32768}},
      {"16-bit stereo", Pcm(44100, 2, 16), Le16({16384, -8192, 0, 32767}),
       {0.5f, 0.0f}, {-0.25f, 32767.0f / 32768}},
      {"8-bit stereo", Pcm(44100, 2, 8), {255, 0, 128, 160}, {127.0f / 128, 0.0f}, {-1.0f, 0.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mixer m;
    SoundBuffer* b = Make(m, c.format, c.bytes);
    ASSERT_NE(b, nullptr);
    b->Play(false);
    // Two more frames than the data holds show what follows its end.
    std::vector<float> out = Pull(m, c.left.size() + 2);
    for (size_t k = 0; k < c.left.size(); ++k) {
      EXPECT_EQ(out[2 * k], c.left[k]) << "frame " << k;
      EXPECT_EQ(out[2 * k + 1], c.right[k]) << "frame " << k;
    }
    // Then the end of the data: silence and stopped, rewound.
    EXPECT_EQ(out[2 * c.left.size()], 0.0f);
    // Played out, the buffer stops by itself and its position goes back to 0.
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_EQ(b->GetPosition(), 0u);
  }
}

TEST(Mixer, HalfRateIsInterpolatedAndEndsTowardSilence) {
  Mixer m;
  SoundBuffer* b = Make(m, Pcm(22050, 1, 8), {192, 64, 160});  // 0.5, -0.5, 0.25
  b->Play(false);
  // At half the mix rate each source frame spans two output frames, with the odd ones midway: (0.5
  // + -0.5) / 2 = 0 and (-0.5 + 0.25) / 2 = -0.125; after the last sample the output halves toward
  // silence, 0.125, then 0.
  EXPECT_EQ(Left(Pull(m, 8)), (std::vector<float>{0.5f, 0.0f, -0.5f, -0.125f, 0.25f, 0.125f, 0.0f, 0.0f}));
  EXPECT_FALSE(b->IsPlaying());
}

TEST(Mixer, LoopingWrapsAndInterpolatesIntoTheFirstFrame) {
  Mixer m;
  // At the mix rate a loop repeats the data frame for frame.
  SoundBuffer* full = Make(m, Pcm(44100, 1, 8), {192, 64, 160});
  full->Play(true);
  EXPECT_EQ(Left(Pull(m, 7)), (std::vector<float>{0.5f, -0.5f, 0.25f, 0.5f, -0.5f, 0.25f, 0.5f}));
  EXPECT_TRUE(full->IsPlaying());
  // Released so that the next voice plays alone.
  m.ReleaseBuffer(full);

  SoundBuffer* half = Make(m, Pcm(22050, 1, 8), {192, 64});
  half->Play(true);
  // The frame between the last sample and the wrapped first one is interpolated with the first:
  // (-0.5 + 0.5) / 2 = 0.
  EXPECT_EQ(Left(Pull(m, 6)), (std::vector<float>{0.5f, 0.0f, -0.5f, 0.0f, 0.5f, 0.0f}));
}

// Gain is 10^(volume / 2000), so -600 gives 10^-0.3; volumes are kept between -10000 and 0, and
// -10000 gives exact silence.
TEST(Mixer, VolumeIsTenToTheVolumeOver2000) {
  struct Case {
    int32_t volume, kept;
    float gain;
  } cases[] = {
      {0, 0, 1.0f},
      {-600, -600, static_cast<float>(std::pow(10.0, -0.3))},
      {-10000, -10000, 0.0f},
      {-20000, -10000, 0.0f},  // kept within the range
      {300, 0, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    Mixer m;
    SoundBuffer* b = Make(m, Pcm(44100, 1, 16), Le16({16384, -16384}));
    // Out-of-range values are clamped: 300 to 0 and -20000 to -10000.
    b->SetVolume(c.volume);
    EXPECT_EQ(b->GetVolume(), c.kept);
    b->Play(false);
    std::vector<float> out = Pull(m, 2);
    // Exact equality, so the mixer must produce the same float as 0.5f times this gain.
    EXPECT_EQ(out[0], 0.5f * c.gain);
    EXPECT_EQ(out[1], 0.5f * c.gain);
    // out[2] is the left side of frame 1.
    EXPECT_EQ(out[2], -0.5f * c.gain);
  }
  EXPECT_NEAR(plat::VolumeGain(-600), 0.501187f, 1e-6f);
}

TEST(Mixer, SilentVoiceStillAdvancesAndEnds) {
  Mixer m;
  // 100 full-scale 8-bit frames at half the mix rate last 200 output frames.
  SoundBuffer* b = Make(m, Pcm(22050, 1, 8), std::vector<uint8_t>(100, 255));
  b->SetVolume(-10000);
  b->Play(false);
  EXPECT_EQ(Left(Pull(m, 10)), std::vector<float>(10, 0.0f));
  // 10 output frames at half rate are 5 source frames, so the silent voice still advances.
  EXPECT_EQ(b->GetPosition(), 5u);
  // 210 frames in all run past the 200 the data lasts, so the buffer has stopped and rewound.
  Pull(m, 200);
  EXPECT_FALSE(b->IsPlaying());
  EXPECT_EQ(b->GetPosition(), 0u);
}

// Each case mixes a one-frame mono voice and a one-frame stereo voice: 24576 is 0.75, so 0.75 +
// 0.75 is clamped to 1.0, while 16384 with -8192 gives 0.5 − 0.25.
TEST(Mixer, VoicesAreSummedThenClamped) {
  struct Case {
    int a, b;
    float sum;
  } cases[] = {{24576, 24576, 1.0f}, {-24576, -24576, -1.0f}, {16384, -8192, 0.25f}, {0, 0, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
    Mixer m;
    // The mono voice feeds both sides, the stereo voice its own side each.
    Make(m, Pcm(44100, 1, 16), Le16({c.a}))->Play(false);
    Make(m, Pcm(44100, 2, 16), Le16({c.b, c.b}))->Play(false);
    std::vector<float> out = Pull(m, 1);
    EXPECT_EQ(out[0], c.sum);
    EXPECT_EQ(out[1], c.sum);
  }
}

TEST(Mixer, PositionCountsBytesAndStopKeepsIt) {
  Mixer m;
  SoundBuffer* mono8 = Make(m, Pcm(22050, 1, 8), std::vector<uint8_t>(100, 200));
  SoundBuffer* stereo16 = Make(m, Pcm(44100, 2, 16), std::vector<uint8_t>(400, 1));
  mono8->Play(false);
  stereo16->Play(false);
  Pull(m, 10);
  EXPECT_EQ(mono8->GetPosition(), 5u);       // 5 frames of 1 byte
  EXPECT_EQ(stereo16->GetPosition(), 40u);   // 10 frames of 4 bytes

  // Stop keeps the position, and a later Play resumes from it.
  mono8->Stop();
  stereo16->Stop();
  // With both stopped, the mix is silence.
  EXPECT_EQ(Pull(m, 4), std::vector<float>(8, 0.0f));
  EXPECT_EQ(mono8->GetPosition(), 5u);
  mono8->Play(false);
  Pull(m, 2);
  // 2 output frames at half rate move the position by one byte.
  EXPECT_EQ(mono8->GetPosition(), 6u);

  EXPECT_TRUE(stereo16->SetPosition(7));  // down to the frame's start
  EXPECT_EQ(stereo16->GetPosition(), 4u);
  // 400 is the size, one past the last byte, so it is refused and the position stays.
  EXPECT_FALSE(stereo16->SetPosition(400));
  EXPECT_EQ(stereo16->GetPosition(), 4u);
  EXPECT_EQ(stereo16->Size(), 400u);
}

TEST(Mixer, DuplicatesShareDataButPlayOnTheirOwn) {
  Mixer m;
  SoundBuffer* first = Make(m, Pcm(44100, 1, 8), {192, 64, 160, 128});
  first->SetVolume(-600);
  // The copy takes the volume but not the playing state, and from then on its volume is its own.
  SoundBuffer* copy = m.DuplicateBuffer(first);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetVolume(), -600);
  EXPECT_FALSE(copy->IsPlaying());
  copy->SetVolume(0);
  EXPECT_EQ(first->GetVolume(), -600);

  copy->Play(false);
  // One frame for the copy alone, so it leads the first by a frame.
  Pull(m, 1);
  first->Play(false);
  // The first is one frame behind its copy.
  const float g = plat::VolumeGain(-600);
  std::vector<float> out = Left(Pull(m, 2));
  // Frame 0 is the copy's second sample, -0.5, plus the first's first sample at gain g; frame 1 is
  // 0.25 plus -0.5 g.
  EXPECT_EQ(out[0], -0.5f + 0.5f * g);
  EXPECT_EQ(out[1], 0.25f + -0.5f * g);

  // The data outlives the buffer it was made for.
  m.ReleaseBuffer(first);
  // Rewound, the copy plays the shared data from its start although the buffer it came from is
  // released.
  copy->SetPosition(0);
  EXPECT_EQ(Left(Pull(m, 1))[0], 0.5f);
  // A null source gives a null copy.
  EXPECT_EQ(m.DuplicateBuffer(nullptr), nullptr);
}

TEST(Mixer, RefusesLayoutsItCannotPlay) {
  struct Case {
    const char* what;
    PcmFormat format;
    size_t bytes;
  } cases[] = {
      {"24 bits", Pcm(22050, 1, 24), 6},
      {"no channels", Pcm(22050, 0, 8), 6},
      {"three channels", Pcm(22050, 3, 8), 6},
      {"rate 99", Pcm(99, 1, 8), 6},
      {"rate 200001", Pcm(200001, 1, 8), 6},
      {"no whole frame", Pcm(22050, 2, 16), 3},
      {"empty", Pcm(22050, 1, 8), 0},
  };
  Mixer m;
  // 8 bytes, so no case reads past the data.
  std::vector<uint8_t> data(8, 0);
  for (const Case& c : cases) EXPECT_EQ(m.CreateBuffer(c.format, data.data(), c.bytes), nullptr) << c.what;
  // Rates from 100 to 200000 inclusive are accepted; a single 8-bit mono byte is a whole frame.
  EXPECT_NE(m.CreateBuffer(Pcm(100, 1, 8), data.data(), 1), nullptr);
  EXPECT_NE(m.CreateBuffer(Pcm(200000, 1, 8), data.data(), 1), nullptr);
  SoundBuffer* partFrame = m.CreateBuffer(Pcm(22050, 2, 16), data.data(), 7);
  ASSERT_NE(partFrame, nullptr);
  // 7 bytes of 4-byte frames are cut down to one frame.
  EXPECT_EQ(partFrame->Size(), 4u);
}

namespace {

// A stream whose frame f holds value(f) on every channel, with a record of
// what was asked of it.
struct Ramp {
  int channels = 1;
  float scale = 1.0f / 1024;
  // Each pull's start position and frame count, in call order.
  std::vector<std::pair<uint64_t, size_t>> pulls;
  size_t shortBy = 0;  // frames left out of each answer
  // Writes give frames of ((position + k) mod 1024) × scale, negated on every channel after the
  // first, and returns that count; the position comes from the mixer, so the values show which
  // frames it asked for.
  static size_t Pull(void* user, float* out, size_t frames, MIXERPULL* pull) {
    auto* self = static_cast<Ramp*>(user);
    const uint64_t position = pull->position;
    self->pulls.emplace_back(position, frames);
    // A shortBy as large as the request gives 0 frames.
    const size_t give = frames > self->shortBy ? frames - self->shortBy : 0;
    for (size_t k = 0; k < give; ++k)
      for (int c = 0; c < self->channels; ++c)
        out[k * self->channels + c] = static_cast<float>((position + k) % 1024) * self->scale * (c ? -1.0f : 1.0f);
    return give;
  }
};

}  // namespace

TEST(MixerStreams, AreResampledAndPulledWithoutGaps) {
  Mixer m;
  Ramp same, half;
  same.channels = 2;
  half.scale = 1.0f / 256;
  uint32_t a = m.AddStream(44100, 2, Ramp::Pull, &same);
  ASSERT_NE(a, 0u);
  std::vector<float> out = Pull(m, 4);
  // At the mix rate, output frame k is the stream's frame k.
  EXPECT_EQ(out, (std::vector<float>{0.0f, -0.0f, 1.0f / 1024, -1.0f / 1024, 2.0f / 1024, -2.0f / 1024,
                                     3.0f / 1024, -3.0f / 1024}));
  // Removing the stream silences the mix at once.
  m.RemoveStream(a);
  EXPECT_EQ(Pull(m, 2), std::vector<float>(4, 0.0f));

  uint32_t b = m.AddStream(22050, 1, Ramp::Pull, &half);
  // At 22050 the odd output frames fall midway between stream frames, so with scale 1/256 the
  // value between frames 0 and 1 is 0.5/256.
  EXPECT_EQ(Left(Pull(m, 5)), (std::vector<float>{0.0f, 0.5f / 256, 1.0f / 256, 1.5f / 256, 2.0f / 256}));
  for (size_t cut : {1, 7, 600, 3, 1024}) Pull(m, cut);
  // Each pull starts where the last one ended.
  uint64_t next = 0;
  for (auto [position, frames] : half.pulls) {
    EXPECT_EQ(position, next);
    next = position + frames;
  }
  m.RemoveStream(b);
  m.RemoveStream(b);  // unknown now: ignored
}

TEST(MixerStreams, ShortAnswersAreSilenceAndBadSamplesAreClamped) {
  // Fills every frame with NaN on the left and 7 on the right.
  struct Nan {
    static size_t Pull(void*, float* out, size_t frames, MIXERPULL*) {
      for (size_t k = 0; k < frames; ++k) {
        out[2 * k] = std::nanf("");
        out[2 * k + 1] = 7.0f;
      }
      return frames;
    }
  };
  Mixer m;
  Ramp shortOne;
  // Each answer holds 0 frames, so this stream adds nothing.
  shortOne.shortBy = 1000000;
  m.AddStream(44100, 1, Ramp::Pull, &shortOne);
  uint32_t bad = m.AddStream(44100, 2, Nan::Pull, nullptr);
  std::vector<float> out = Pull(m, 3);
  // The NaN becomes 0 and 7 is clamped to 1.
  EXPECT_EQ(out, (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f}));
  m.RemoveStream(bad);

  // Rate 99, three channels and a null callback are refused with id 0.
  EXPECT_EQ(m.AddStream(99, 1, Ramp::Pull, &shortOne), 0u);
  EXPECT_EQ(m.AddStream(44100, 3, Ramp::Pull, &shortOne), 0u);
  EXPECT_EQ(m.AddStream(44100, 1, nullptr, nullptr), 0u);
}

TEST(MixerStreams, PlugInsReachTheMixerThroughTheHostInterface) {
  Mixer m;
  Ramp ramp;
  // The host hands out its functions together with lpHost, the context each of them takes first.
  MIXERHOST host = m.Host();
  EXPECT_EQ(host.dwVersion, MIXERHOST_VERSION);
  uint32_t id = host.AddStream(host.lpHost, 44100, 1, Ramp::Pull, &ramp);
  ASSERT_NE(id, 0u);
  // Rate 0 is refused through the host as well.
  EXPECT_EQ(host.AddStream(host.lpHost, 0, 1, Ramp::Pull, &ramp), 0u);
  EXPECT_EQ(Left(Pull(m, 3)), (std::vector<float>{0.0f, 1.0f / 1024, 2.0f / 1024}));
  host.RemoveStream(host.lpHost, id);
  EXPECT_EQ(Left(Pull(m, 1)), std::vector<float>{0.0f});
  // Counts every frame rendered, 3 + 1.
  EXPECT_EQ(m.FramesRendered(), 4u);
}

namespace {

// A song of two sections: `first` frames at one rate, then frames at
// another for ever, each section's frame f holding its own ramp. Alone, it
// is one section by itself (the first ends after its frames).
struct Sections {
  Sections(int32_t a, int32_t b, size_t frames) : rateA(a), rateB(b), first(frames) {}
  int32_t rateA, rateB;
  size_t first;
  size_t given = 0;  // frames written
  std::vector<uint64_t> positionsAtB;
  // The first section ramps up in steps of 1/1000 and the second down in steps of 1/2000, each
  // repeating every 1000 frames, so the output shows which section played.
  static float Value(size_t section, size_t f) { return static_cast<float>(f % 1000) / (section ? -2000.0f : 1000.0f); }
  static size_t Pull(void* user, float* out, size_t frames, MIXERPULL* pull) {
    auto* self = static_cast<Sections*>(user);
    // Pulls in the first section stop at its last frame; the pull that writes that frame sets
    // nRate, so later pulls run at the second rate.
    if (self->given < self->first) {
      const size_t n = std::min(frames, self->first - self->given);
      for (size_t k = 0; k < n; ++k) out[k] = Value(0, self->given + k);
      self->given += n;
      if (self->given == self->first) pull->nRate = self->rateB;
      return n;
    }
    self->positionsAtB.push_back(pull->position);
    // The second section's ramp counts from its own frame 0.
    for (size_t k = 0; k < frames; ++k) out[k] = Value(1, self->given - self->first + k);
    self->given += frames;
    return frames;
  }
  struct Alone {
    // frames of SIZE_MAX makes a section endless.
    size_t section, frames, given = 0;
    static size_t Pull(void* user, float* out, size_t frames, MIXERPULL*) {
      auto* self = static_cast<Alone*>(user);
      const size_t n = std::min(frames, self->frames - self->given);
      for (size_t k = 0; k < n; ++k) out[k] = Value(self->section, self->given + k);
      self->given += n;
      return n;
    }
  };
};

}  // namespace

TEST(MixerStreams, AStreamGoesOverToANewRateAsIfEachSectionPlayedAlone) {
  struct Case {
    int32_t rateA, rateB;
    // firstMixFrames is the number of output frames the first section fills, so 1001 frames at
    // 22050 fill 2002.
    size_t first, firstMixFrames;
  };
  // Sections ending inside a block and on a block's edge, at rates whose
  // frames fall on output frames.
  for (const Case& c : {Case{22050, 44100, 1001, 2002}, Case{44100, 11025, 700, 700}, Case{88200, 22050, 1501, 751},
                        Case{44100, 22050, 512, 512}}) {
    SCOPED_TRACE(std::to_string(c.rateA) + " to " + std::to_string(c.rateB));
    // 3000 more frames for the second section.
    const size_t total = c.firstMixFrames + 3000;
    Mixer whole;
    Sections song{c.rateA, c.rateB, c.first};
    whole.AddStream(c.rateA, 1, Sections::Pull, &song);
    const std::vector<float> mix = Pull(whole, total);

    Mixer first, second;
    // Each section alone in a fresh mixer, the second one endless.
    Sections::Alone a{0, c.first}, b{1, SIZE_MAX};
    first.AddStream(c.rateA, 1, Sections::Alone::Pull, &a);
    second.AddStream(c.rateB, 1, Sections::Alone::Pull, &b);
    std::vector<float> alone = Pull(first, c.firstMixFrames);
    const std::vector<float> then = Pull(second, total - c.firstMixFrames);
    alone.insert(alone.end(), then.begin(), then.end());
    // The whole song equals the two sections mixed apart and joined, so the rate change leaves no
    // trace at the seam.
    EXPECT_EQ(mix, alone);
    // The second section's pulls count from the frames written before it.
    ASSERT_FALSE(song.positionsAtB.empty());
    // The first pull after the change starts at first, counting the frames written before it.
    EXPECT_EQ(song.positionsAtB.front(), c.first);

    // Pulled in odd pieces, the seam falls where it did.
    Mixer pieces;
    Sections again{c.rateA, c.rateB, c.first};
    pieces.AddStream(c.rateA, 1, Sections::Pull, &again);
    std::vector<float> cut;
    const size_t sizes[] = {1, 7, 513, 2, 300};
    for (size_t i = 0; cut.size() < 2 * total; ++i) {
      // The sizes cycle, and min keeps the last piece from running past total.
      const std::vector<float> part = Pull(pieces, std::min(sizes[i % std::size(sizes)], total - cut.size() / 2));
      cut.insert(cut.end(), part.begin(), part.end());
    }
    EXPECT_EQ(cut, mix);
  }
}

namespace {

// The same scene in a fresh mixer: voices at several rates, looping or not,
// and streams at other rates.
struct Scene {
  Mixer m;
  Ramp fast, slow;
  Scene() {
    std::vector<uint8_t> saw;
    // The uint8_t cast wraps i × 7 modulo 256, giving a sawtooth.
    for (int i = 0; i < 301; ++i) saw.push_back(static_cast<uint8_t>(i * 7));
    std::vector<uint8_t> wave16;
    for (int i = 0; i < 997; ++i) {
      // 997 sine samples of amplitude 12000, stored as 16-bit little endian.
      int v = static_cast<int>(std::lround(12000 * std::sin(i * 0.05)));
      wave16.push_back(static_cast<uint8_t>(v & 0xFF));
      wave16.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    Make(m, Pcm(22050, 1, 8), saw)->Play(true);
    // 1994 bytes of 4-byte stereo frames leave a partial frame, which is cut as in
    // RefusesLayoutsItCannotPlay.
    SoundBuffer* once = Make(m, Pcm(11025, 2, 16), wave16);
    once->SetVolume(-600);
    once->Play(false);
    Make(m, Pcm(48000, 1, 16), wave16)->Play(true);
    // 200000 is the highest rate accepted.
    Make(m, Pcm(200000, 1, 8), saw)->Play(true);
    fast.channels = 2;
    // Two streams at rates other than the mix rate, one stereo and one mono.
    m.AddStream(96000, 2, Ramp::Pull, &fast);
    m.AddStream(32000, 1, Ramp::Pull, &slow);
  }
};

}  // namespace

TEST(Mixer, PullInOddPiecesEqualsOneWholePull) {
  const size_t total = 5000;
  Scene whole;
  std::vector<float> one = Pull(whole.m, total);

  Scene pieces;
  std::vector<float> cut(total * 2);
  size_t done = 0;
  const size_t sizes[] = {1, 7, 513, 2, 1000, 3, 511, 512, 1};
  for (size_t i = 0; done < total; ++i) {
    size_t n = std::min(sizes[i % std::size(sizes)], total - done);
    pieces.m.Render(cut.data() + 2 * done, n);
    done += n;
  }
  // memcmp compares bits, so even the sign of every zero has to match.
  ASSERT_EQ(std::memcmp(one.data(), cut.data(), one.size() * sizeof(float)), 0);
  float peak = 0;
  for (float v : one) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.5f);  // the scene is not silence
}
