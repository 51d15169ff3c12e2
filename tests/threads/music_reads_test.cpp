// The OGG music's reads of its file, held back by the test: the player's
// decoding thread waits inside a read while the mixer renders on a thread of
// its own, as the audio device does, and the music manager's thread calls the
// player.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/mixer.h"
#include "platform/vox/ogg_player.h"
#include "support/ogg_writer.h"
#include "threads/wait_until.h"

namespace {

// A song's bytes whose reads the test can hold back: once held, the next
// read waits inside until the test lets it go.
class HeldSource final : public plat::OggSource {
 public:
  struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool hold = false;
    bool inside = false;

    void Hold() {
      std::lock_guard<std::mutex> l(lock);
      hold = true;
    }
    void Release() {
      std::lock_guard<std::mutex> l(lock);
      hold = false;
      changed.notify_all();
    }
    bool Inside() {
      std::lock_guard<std::mutex> l(lock);
      return inside;
    }
  };

  HeldSource(const std::string& bytes, std::shared_ptr<Gate> gate)
      : m_bytes(plat::MemorySource(std::vector<uint8_t>(bytes.begin(), bytes.end()))), m_gate(std::move(gate)) {}
  long Read(void* out, size_t bytes) override {
    {
      std::unique_lock<std::mutex> l(m_gate->lock);
      m_gate->inside = m_gate->hold;
      m_gate->changed.wait(l, [this] { return !m_gate->hold; });
      m_gate->inside = false;
    }
    return m_bytes->Read(out, bytes);
  }
  bool Seek(uint64_t offset) override { return m_bytes->Seek(offset); }

 private:
  std::unique_ptr<plat::OggSource> m_bytes;
  std::shared_ptr<Gate> m_gate;
};

// Lets the held reads go as it leaves its scope, before the player it follows
// ends its threads: a test that stops early leaves no read held.
struct LetGoAtEnd {
  std::shared_ptr<HeldSource::Gate> gate;
  ~LetGoAtEnd() { gate->Release(); }
};

std::unique_ptr<plat::OggDecoder> Song(const std::string& bytes, std::shared_ptr<HeldSource::Gate> gate) {
  auto decoder = std::make_unique<plat::OggDecoder>();
  EXPECT_TRUE(decoder->Open(std::make_unique<HeldSource>(bytes, std::move(gate))));
  return decoder;
}

// Ten seconds of a tone at 44,100 Hz, mono: many pages, each read apart.
const std::string& Tone() {
  static const std::string song =
      testsupport::EncodeOgg(testsupport::SineFrames(441, 0.5, 44100, 1, 441000), 44100, 1);
  return song;
}

// Renders the mixer until stopped, as the device's thread does; counts the
// renders that carried music over the other sound's level, and those that
// carried that level alone.
class MusicRenderer {
 public:
  MusicRenderer(plat::Mixer& m, float level) : m_thread([this, &m, level] {
    std::vector<float> out(2 * 256);
    while (!m_stop) {
      m.Render(out.data(), 256);
      const bool alone = std::all_of(out.begin(), out.end(), [level](float v) { return v == level; });
      ++(alone ? m_levelAlone : m_music);
    }
  }) {}
  ~MusicRenderer() {
    m_stop = true;
    m_thread.join();
  }
  int Music() const { return m_music.load(); }
  int LevelAlone() const { return m_levelAlone.load(); }

 private:
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_music{0};
  std::atomic<int> m_levelAlone{0};
  std::thread m_thread;
};

// Runs the calls on a thread of their own, as the music manager's; true
// when they all returned within the bound (a call waiting for the held read
// never returns while it is held).
bool CallsReturn(const std::function<void()>& calls, std::thread& caller) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  caller = std::thread([calls, done] {
    calls();
    *done = true;
  });
  return testsupport::WaitUntil([done] { return done->load(); });
}

}  // namespace

TEST(MusicReads, AReadHeldBackDelaysNoOtherSoundAndNoCallOfThePlayer) {
  plat::Mixer mixer;
  mixer.SetClocked(true);
  // The other sound: a level of 0.25, looping.
  plat::PcmFormat format;
  const std::vector<uint8_t> level(4000, 160);
  plat::SoundBuffer* other = mixer.CreateBuffer(format, level.data(), level.size());
  other->Play(true);
  auto gate = std::make_shared<HeldSource::Gate>();
  const MIXERHOST host = mixer.Host();
  std::thread caller;
  auto fresh = std::make_shared<HeldSource::Gate>();
  {
    plat::OggPlayer player;
    LetGoAtEnd letGo{gate};
    ASSERT_TRUE(player.Load(Song(Tone(), gate)));
    player.SetLoopCount(2147483647);
    MusicRenderer renderer(mixer, 0.25f);
    ASSERT_TRUE(player.Play(host));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return renderer.Music() > 0; }));

    // The decoder meets the held read as it reads on ahead of the mix; the
    // music falls silent as the mix takes what was decoded, and the other
    // sound plays on.
    gate->Hold();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return gate->Inside(); }));
    const int alone = renderer.LevelAlone();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return renderer.LevelAlone() > alone + 100; }));

    // Every call of the player returns while the read is held, and a song
    // loaded meanwhile plays.
    const bool returned = CallsReturn(
        [&] {
          player.Stop();
          player.SetLoopCount(0);
          EXPECT_TRUE(player.Play(host));
          player.Reset();
          EXPECT_TRUE(player.Load(Song(Tone(), fresh)));
          EXPECT_TRUE(player.Play(host));
        },
        caller);
    EXPECT_TRUE(returned);
    if (returned) {
      caller.join();
      const int music = renderer.Music();
      EXPECT_TRUE(testsupport::WaitUntil([&] { return renderer.Music() > music + 10; }));
      EXPECT_TRUE(gate->Inside());  // the old song's read is still held
    }
    gate->Release();
    if (caller.joinable()) caller.join();
  }
  mixer.ReleaseBuffer(other);
}

namespace {

// A stream of silence pulled before the song's: once it is pulled, the
// render has come to the song's pull.
struct Marker {
  std::atomic<bool> pulled{false};
  static size_t Pull(void* user, float* out, size_t frames, MIXERPULL*) {
    std::fill(out, out + frames, 0.0f);
    static_cast<Marker*>(user)->pulled = true;
    return frames;
  }
};

}  // namespace

TEST(MusicReads, AMixRenderedByHandWaitsForTheDecoderUntilTheSongStops) {
  plat::Mixer mixer;
  Marker marker;
  mixer.AddStream(44100, 1, Marker::Pull, &marker);
  auto gate = std::make_shared<HeldSource::Gate>();
  plat::OggPlayer player;
  LetGoAtEnd letGo{gate};
  ASSERT_TRUE(player.Load(Song(Tone(), gate)));
  gate->Hold();
  ASSERT_TRUE(player.Play(mixer.Host()));
  // The render's pull asks for the first frames, which are held back.
  std::atomic<bool> rendered{false};
  std::vector<float> out(2 * 256);
  std::thread render([&] {
    mixer.Render(out.data(), 256);
    rendered = true;
  });
  EXPECT_TRUE(testsupport::WaitUntil([&] { return marker.pulled.load() && gate->Inside(); }));
  EXPECT_FALSE(rendered.load());
  std::thread caller;
  const bool stopped = CallsReturn([&] { player.Stop(); }, caller);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return rendered.load(); }));
  EXPECT_TRUE(gate->Inside());
  gate->Release();
  caller.join();
  render.join();
  EXPECT_EQ(out, std::vector<float>(2 * 256, 0.0f));
}

namespace {

// A host that hands the test its stream's pull, so that the test pulls as
// the device does and sees each pull's answer.
struct PulledHost {
  MIXERPULLPROC pull = nullptr;
  void* user = nullptr;
  int32_t rate = 0;
  static uint32_t Add(void* host, int32_t rate, int32_t channels, MIXERPULLPROC pull, void* user) {
    auto* self = static_cast<PulledHost*>(host);
    self->rate = rate;
    self->pull = pull;
    self->user = user;
    return channels == 1 ? 1 : 0;
  }
  static void Remove(void* host, uint32_t) { static_cast<PulledHost*>(host)->pull = nullptr; }
  MIXERHOST Host() { return MIXERHOST{MIXERHOST_VERSION, this, Add, Remove}; }
  // One pull of the device: never waits.
  size_t Pull(float* out, size_t frames) {
    MIXERPULL p{0, 0, rate};
    const size_t got = pull(user, out, frames, &p);
    rate = p.nRate;
    return got;
  }
};

}  // namespace

TEST(MusicReads, ASongThatFallsBehindItsReadGivesSilenceAndGoesOnWhereItStopped) {
  // Five seconds, played once: what the pulls took, end to end, is the song.
  const size_t frames = 5 * 44100;
  const std::string bytes = testsupport::EncodeOgg(testsupport::SineFrames(441, 0.5, 44100, 1, frames), 44100, 1);
  plat::OggDecoder alone;
  ASSERT_TRUE(alone.Open(std::vector<uint8_t>(bytes.begin(), bytes.end())));
  std::vector<float> song(frames + 4096);
  size_t length = 0;
  while (size_t got = alone.Read(song.data() + length, 4096)) length += got;
  song.resize(length);

  auto gate = std::make_shared<HeldSource::Gate>();
  PulledHost host;
  plat::OggPlayer player;
  LetGoAtEnd letGo{gate};
  ASSERT_TRUE(player.Load(Song(bytes, gate)));
  ASSERT_TRUE(player.Play(host.Host()));
  std::vector<float> taken;
  std::vector<float> out(512);
  auto pull = [&] {
    const size_t got = host.Pull(out.data(), out.size());
    taken.insert(taken.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got));
    return got;
  };
  ASSERT_TRUE(testsupport::WaitUntil([&] { return pull() > 0; }));
  gate->Hold();
  // The decoder reads on as the pulls make room.
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    pull();
    return gate->Inside();
  }));
  // Behind: the pulls take what was decoded, then nothing, and never wait.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return pull() == 0; }));
  const size_t before = taken.size();
  EXPECT_LT(before, song.size());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(pull(), 0u);
  gate->Release();
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    pull();
    return taken.size() >= song.size();
  }));
  EXPECT_EQ(taken, song);
}
