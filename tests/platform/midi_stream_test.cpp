// The MIDI stream against the mix's clock: the frame each event lands on,
// pause, stop and their callbacks, pulled by hand into a recording
// synthesiser.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "platform/messages.h"
#include "platform/midi_out.h"
#include "platform/midi_stream.h"
#include "platform/mixer.h"

namespace plat {
// gtest finds this printer by argument-dependent lookup, so it sits in plat beside Message; a
// failed comparison then shows each message as its frame followed by its bytes in hex.
void PrintTo(const RecordingSynth::Message& m, std::ostream* os) {
  *os << "{" << m.frame << ",";
  // std::dec after each byte sets the stream back, so the next frame number prints in decimal.
  for (uint8_t b : m.bytes) *os << " " << std::hex << int(b) << std::dec;
  *os << "}";
}
}  // namespace plat

namespace {

using MidiBytes = std::vector<uint8_t>;
using Msg = plat::RecordingSynth::Message;

// An event whose word carries this flag makes the stream post a position callback when it reaches
// that event.
constexpr uint32_t CB = MEVT_F_CALLBACK;
// A closing event with the callback flag set; the long-event test shows that its bytes never reach
// the synth.
constexpr uint32_t kEnd = CB | 0x2FFF;

// Packs a short message low byte first: status in bits 0–7, the first data byte in 8–15, the
// second in 16–23, so Short(0x90, 60, 100) is 0x643C90.
uint32_t Short(uint8_t status, uint8_t d1, uint8_t d2 = 0) {
  return status | static_cast<uint32_t>(d1) << 8 | static_cast<uint32_t>(d2) << 16;
}
// The event type goes in the top byte and microseconds a quarter note in the low 24 bits, so the
// value must stay below 2^24.
uint32_t Tempo(uint32_t microseconds) { return static_cast<uint32_t>(MEVT_TEMPO) << 24 | microseconds; }

// One record as a Buffer writes it; delta is the number of ticks since the previous event.
struct Event {
  uint32_t delta;
  uint32_t word;
  MidiBytes tail = {};  // a long event's bytes, padded
};

// A stream buffer holding records written out here.
struct Buffer {
  // Each event becomes three little-endian 32-bit words (delta, a zero word, the event word) and
  // then its tail, so a short event takes 12 bytes and the long event in the callback test takes
  // 12 + 8.
  explicit Buffer(const std::vector<Event>& events) {
    for (const Event& e : events) {
      for (uint32_t v : {e.delta, 0u, e.word})
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(v >> (8 * i)));
      data.insert(data.end(), e.tail.begin(), e.tail.end());
    }
    // nLength counts these 16 spare bytes and nRecorded stops before them, so the stream has to
    // read only up to nRecorded.
    data.resize(data.size() + 16);  // room the records do not use
    // The header points into data and the stream is handed the header's address, so a Buffer must
    // stay where it was built; the tests keep them in a std::deque, whose emplace_back never moves
    // the elements already in it.
    header.lpData = data.data();
    header.nLength = static_cast<uint32_t>(data.size());
    header.nRecorded = static_cast<uint32_t>(data.size() - 16);
  }
  MidiBytes data;
  plat::MidiHeader header;
};

// The sixteen "all notes off" messages (with "sustain off" before each when
// the pedals go too) at one frame.
std::vector<Msg> NotesOff(uint64_t frame, bool pedals) {
  // On each channel the sustain release comes first, so a note held by the pedal stops too; this
  // gives 16 messages, or 32 with pedals.
  std::vector<Msg> out;
  for (uint8_t c = 0; c < 16; ++c) {
    if (pedals) out.push_back({frame, {static_cast<uint8_t>(0xB0 | c), 0x40, 0x00}});
    out.push_back({frame, {static_cast<uint8_t>(0xB0 | c), 0x7B, 0x00}});
  }
  return out;
}

// Joins the expected messages of several steps in the order given.
std::vector<Msg> Cat(std::initializer_list<std::vector<Msg>> parts) {
  std::vector<Msg> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class MidiStreamClock : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before any stream opens, so every message a stream sends is recorded with its
    // frame.
    m_synth = std::make_shared<plat::RecordingSynth>();
    plat::SetMidiSynth(m_synth);
  }
  void TearDown() override {
    // The stream is destroyed while the recording synth is still installed.
    m_stream.reset();
    plat::SetMidiSynth(nullptr);
    Callbacks();  // none left for other tests of this thread
  }

  // A stream owned by this thread, with the division, its buffers queued.
  void Open(uint32_t division, std::deque<Buffer>& buffers) {
    // ASSERT_EQ in a void helper returns only from the helper, and the test itself goes on after a
    // failure.
    m_stream = std::make_unique<plat::MidiStream>();
    ASSERT_EQ(m_stream->Open(plat::CurrentThreadId()), MMSYSERR_NOERROR);
    ASSERT_EQ(m_stream->SetTimeDivision(division), MMSYSERR_NOERROR);
    for (Buffer& b : buffers) Queue(b);
  }
  void Queue(Buffer& b) {
    ASSERT_EQ(m_stream->Prepare(&b.header), MMSYSERR_NOERROR);
    ASSERT_EQ(m_stream->Out(&b.header), MMSYSERR_NOERROR);
  }

  // Two floats a frame; the filler and the samples are thrown away, because these tests read only
  // the synth's record.
  void Pull(size_t frames) {
    std::vector<float> out(frames * 2, 1.0f);
    plat::RenderMidi(out.data(), frames);
  }

  // The callbacks posted to this thread so far.
  std::vector<plat::Message> Callbacks() {
    // Loops while Peek yields a message and keeps only the position callbacks.
    std::vector<plat::Message> out;
    plat::Message msg;
    while (plat::Peek(msg))
      if (msg.message == MM_MOM_POSITIONCB) out.push_back(msg);
    return out;
  }

  std::shared_ptr<plat::RecordingSynth> m_synth;
  std::unique_ptr<plat::MidiStream> m_stream;
};

}  // namespace

TEST_F(MidiStreamClock, QuarterNoteTicksFollowTheTempoWithTheRemainderCarried) {
  // 96 ticks a quarter note at 500000 µs: 229.6875 frames a tick.
  std::deque<Buffer> buffers;
  buffers.emplace_back(std::vector<Event>{
      {0, Short(0x90, 60, 100)},
      {96, Short(0x90, 62, 100)},  // 22050
      {1, Short(0x90, 64, 100)},   // 97 ticks: 22279.6875
      {1, Short(0x90, 65, 100)},   // 98 ticks: 22509.375
      {0, Tempo(250000)},
      {96, Short(0x80, 60, 0)},    // + 11025: 33534.375
      {0, kEnd},
  });
  // Open queues the buffer, but nothing plays until Restart.
  Open(96, buffers);
  ASSERT_EQ(m_stream->Restart(), MMSYSERR_NOERROR);
  // 40000 frames reach past the last event at 33534.
  Pull(40000);
  // Each frame is the floor of the exact running position, not a sum of rounded deltas: 98 ticks
  // are 22509.375 frames, giving 22509, where adding 229 for each single tick to 22050 would give
  // 22508; after the tempo halves, 96 ticks add 11025 to 22509.375.
  EXPECT_EQ(m_synth->Messages(), (std::vector<Msg>{
                                     {0, {0x90, 60, 100}},
                                     {22050, {0x90, 62, 100}},
                                     {22279, {0x90, 64, 100}},
                                     {22509, {0x90, 65, 100}},
                                     {33534, {0x80, 60, 0}},
                                 }));
}

TEST_F(MidiStreamClock, SmpteTicksCountFramesPerSecondAndIgnoreTheTempo) {
  struct Case {
    uint32_t division;
    uint32_t first, second;  // deltas
    uint64_t at1, at2;       // frames
  };
  const Case cases[] = {
      {0xE728, 10, 1, 441, 485},         // 25 × 40 ticks a second: 44.1 frames a tick
      {0xE250, 2400, 1200, 44100, 66150},  // 30 × 80
      {0xE801, 24, 12, 44100, 66150},     // 24 × 1
      {0xE350, 2400, 2, 44144, 44180},    // 29.97 × 80: 2400 ticks = 1.001 s
  };
  for (const Case& c : cases) {
    // The record is cleared, but the synth's frame count keeps growing from case to case, so each
    // case measures from start.
    m_synth->Clear();
    uint64_t start = m_synth->FramesRendered();
    std::deque<Buffer> buffers;
    // The tempo event at tick 0 shows that an SMPTE division takes no notice of it.
    buffers.emplace_back(std::vector<Event>{
        {0, Tempo(100000)},
        {c.first, Short(0x90, 60, 1)},
        {c.second, Short(0x80, 60, 0)},
    });
    Open(c.division, buffers);
    m_stream->Restart();
    // 70000 frames cover the latest event in any case, 66150.
    Pull(70000);
    EXPECT_EQ(m_synth->Messages(),
              (std::vector<Msg>{{start + c.at1, {0x90, 60, 1}}, {start + c.at2, {0x80, 60, 0}}}))
        << std::hex << c.division;
    // This destroys the stream while this case's buffers still exist; the next case opens a new
    // one.
    m_stream.reset();
  }
}

TEST_F(MidiStreamClock, PullsOfAnySizePlayEveryEventAtTheSameFrame) {
  // Each run builds its own synth and stream starting at frame 0, so the runs differ only in how
  // their frames are cut.
  auto run = [](const std::vector<size_t>& pulls) {
    auto synth = std::make_shared<plat::RecordingSynth>();
    // Replaces the fixture's synth; TearDown detaches it.
    plat::SetMidiSynth(synth);
    std::vector<Event> events;
    // Deltas run from 0 to 10 ticks, so many events share a tick and some land inside any pull; a
    // tempo change 5 ticks later and 200 note-offs follow.
    for (uint32_t i = 0; i < 200; ++i) events.push_back({(i * 37) % 11, Short(0x90, static_cast<uint8_t>(i % 128), 64)});
    events.push_back({5, Tempo(123457)});
    for (uint32_t i = 0; i < 200; ++i) events.push_back({(i * 13) % 7, Short(0x80, static_cast<uint8_t>(i % 128), 0)});
    Buffer buffer(events);
    plat::MidiStream stream;
    stream.Open(plat::CurrentThreadId());
    stream.SetTimeDivision(480);
    stream.Prepare(&buffer.header);
    stream.Out(&buffer.header);
    stream.Restart();
    std::vector<float> out;
    for (size_t n : pulls) {
      // Sized to each pull; a pull of 0 frames also comes up and must play nothing.
      out.assign(n * 2, 0.0f);
      plat::RenderMidi(out.data(), n);
    }
    return synth->Messages();
  };
  std::vector<Msg> one = run({100000});
  // 200 note-ons and 200 note-offs; the tempo event is not passed on to the synth.
  ASSERT_EQ(one.size(), 400u);
  // The song runs past 20000 frames, so the cuts below fall inside it.
  EXPECT_GT(one.back().frame, 20000u);
  // These sum to 100000 frames like the single pull, with a zero-frame pull among them.
  EXPECT_EQ(run({1, 7, 13, 999, 4096, 0, 333, 94551}), one);
  // 1000 pulls of 100 frames, again 100000 in all.
  EXPECT_EQ(run(std::vector<size_t>(1000, 100)), one);
}

TEST_F(MidiStreamClock, PauseHoldsTheClockAndReleasesTheNotes) {
  std::deque<Buffer> buffers;
  buffers.emplace_back(std::vector<Event>{{0, Short(0x90, 60, 100)}, {96, Short(0x80, 60, 0)}});
  Open(96, buffers);
  m_stream->Restart();
  Pull(1000);
  // Pausing at frame 1000 sends the notes-off set without the sustain releases.
  ASSERT_EQ(m_stream->Pause(), MMSYSERR_NOERROR);
  Pull(5000);
  m_stream->Restart();
  // The 5000 paused frames do not count as song time: the note-off due at 22050 comes at 27050.
  Pull(30000);
  EXPECT_EQ(m_synth->Messages(),
            Cat({{{0, {0x90, 60, 100}}}, NotesOff(1000, false), {{22050 + 5000, {0x80, 60, 0}}}}));
}

TEST_F(MidiStreamClock, ABufferIsDoneBeforeTheCallbackOfItsLastEventAndTheEndIsNoReset) {
  std::deque<Buffer> buffers;
  // The long event's length, 6, sits in the word's low bits, and its six bytes are padded to 8 in
  // the record; the synth gets only the six.
  buffers.emplace_back(std::vector<Event>{
      {0, Short(0x90, 60, 100)},
      {0, MEVT_F_LONG | 6, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0, 0}},
      {10, CB | Short(0x80, 60, 0)},
  });
  // The second buffer holds only the closing event, 10 ticks after the first buffer's last event.
  buffers.emplace_back(std::vector<Event>{{10, kEnd}});
  Open(96, buffers);
  // Read before Restart; each callback carries this run number in wParam.
  uint32_t run = m_stream->RunNumber();
  m_stream->Restart();
  // 3000 frames pass the note-off at 2296 but not the closing event at 4593.
  Pull(3000);
  std::vector<plat::Message> calls = Callbacks();
  ASSERT_EQ(calls.size(), 1u);
  // lParam is the header of the buffer that holds the flagged event.
  EXPECT_EQ(calls[0].lParam, reinterpret_cast<intptr_t>(&buffers[0].header));
  EXPECT_EQ(calls[0].wParam, run);
  // The first buffer is already done, with INQUEUE cleared, when the callback of its last event is
  // posted.
  EXPECT_EQ(buffers[0].header.nFlags.load(), MHDR_PREPARED | MHDR_DONE);
  // 32 is where the last record starts: 12 bytes for the note-on and 20 for the long event.
  EXPECT_EQ(buffers[0].header.nOffset, 32u);
  EXPECT_EQ(buffers[1].header.nFlags.load(), MHDR_PREPARED | MHDR_INQUEUE);

  Pull(3000);
  calls = Callbacks();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].lParam, reinterpret_cast<intptr_t>(&buffers[1].header));
  EXPECT_EQ(buffers[1].header.nFlags.load(), MHDR_PREPARED | MHDR_DONE);
  // Its only record starts at 0.
  EXPECT_EQ(buffers[1].header.nOffset, 0u);
  EXPECT_EQ(m_stream->CallbacksPosted(), 2u);
  // 10 ticks: 2296.875 frames; the end's FF 2F 00 reaches nobody.
  EXPECT_EQ(m_synth->Messages(), (std::vector<Msg>{
                                     {0, {0x90, 60, 100}},
                                     {0, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
                                     {2296, {0x80, 60, 0}},
                                 }));
}

TEST_F(MidiStreamClock, StopReturnsTheBuffersRewindsAndStartsANewRun) {
  std::deque<Buffer> buffers;
  // At 1000000 µs a quarter note, 96 ticks are 44100 frames, so the flagged note-off is still far
  // off when Stop comes at frame 100.
  buffers.emplace_back(std::vector<Event>{{0, Short(0x90, 60, 100)}, {0, Tempo(1000000)}, {96, CB | Short(0x80, 60, 0)}});
  buffers.emplace_back(std::vector<Event>{{96, kEnd}});
  Open(96, buffers);
  uint32_t run = m_stream->RunNumber();
  m_stream->Restart();
  Pull(100);
  ASSERT_EQ(m_stream->Stop(), MMSYSERR_NOERROR);
  // Stop starts a new run, so wParam tells callbacks of the old run apart from new ones.
  EXPECT_NE(m_stream->RunNumber(), run);
  // Both buffers come back done although neither was played out, and no callback is posted for
  // them.
  for (Buffer& b : buffers) EXPECT_EQ(b.header.nFlags.load(), MHDR_PREPARED | MHDR_DONE);
  EXPECT_TRUE(Callbacks().empty());

  // Stopped: nothing plays until a restart, which starts from tick 0 at the
  // first tempo again.
  Pull(1000);
  Buffer again({{0, Short(0x90, 62, 100)}, {96, Short(0x80, 62, 0)}});
  Queue(again);
  // Queued while stopped, the buffer waits.
  Pull(1000);
  // Restart at frame 2100 plays from tick 0: the note-off at 96 ticks comes 22050 frames later,
  // the length of 96 ticks at 500000 µs, not at the 1000000 set before the stop.
  m_stream->Restart();
  Pull(30000);
  // Stop's notes-off set carries the sustain releases, while Pause's does not.
  EXPECT_EQ(m_synth->Messages(), Cat({
                                     {{0, {0x90, 60, 100}}},
                                     NotesOff(100, true),
                                     {{2100, {0x90, 62, 100}}, {2100 + 22050, {0x80, 62, 0}}},
                                 }));
}

TEST_F(MidiStreamClock, ALateBufferPlaysAtOnceAndTheSongKeepsItsSchedule) {
  std::deque<Buffer> buffers;
  // The only event is flagged, so the queue is empty after the first pull.
  buffers.emplace_back(std::vector<Event>{{0, CB | Short(0x90, 60, 100)}});
  Open(96, buffers);
  m_stream->Restart();
  Pull(30000);
  // Its first delta of 96 ticks, frame 22050, is already past when it is queued at 30000.
  Buffer late({{96, Short(0x80, 60, 0)}, {96, Short(0x90, 62, 100)}});
  Queue(late);
  Pull(30000);
  // The late note-off plays at once at 30000, but the next note keeps its place at 192 ticks,
  // frame 44100, rather than coming 22050 frames after the late one.
  EXPECT_EQ(m_synth->Messages(),
            (std::vector<Msg>{{0, {0x90, 60, 100}}, {30000, {0x80, 60, 0}}, {44100, {0x90, 62, 100}}}));
}

TEST_F(MidiStreamClock, CallsAnswerWithTheirResultCodes) {
  // A bare stream that has never been opened.
  plat::MidiStream stream;
  Buffer b({{0, Short(0x90, 60, 1)}});
  EXPECT_EQ(stream.Restart(), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(stream.Out(&b.header), MMSYSERR_INVALHANDLE);
  // 0 is refused as a thread id.
  EXPECT_EQ(stream.Open(0), MMSYSERR_INVALPARAM);
  ASSERT_EQ(stream.Open(plat::CurrentThreadId()), MMSYSERR_NOERROR);
  EXPECT_EQ(stream.Open(plat::CurrentThreadId()), MMSYSERR_ALLOCATED);

  // Opening prepares no buffer; Out needs Prepare first.
  EXPECT_EQ(stream.Out(&b.header), MIDIERR_UNPREPARED);
  ASSERT_EQ(stream.Prepare(&b.header), MMSYSERR_NOERROR);
  ASSERT_EQ(stream.Out(&b.header), MMSYSERR_NOERROR);
  EXPECT_EQ(stream.Out(&b.header), MIDIERR_STILLPLAYING);
  EXPECT_EQ(stream.Unprepare(&b.header), MIDIERR_STILLPLAYING);
  // Reset takes the buffer out of the queue, after which Unprepare succeeds and leaves only DONE.
  ASSERT_EQ(stream.Reset(), MMSYSERR_NOERROR);
  EXPECT_EQ(stream.Unprepare(&b.header), MMSYSERR_NOERROR);
  EXPECT_EQ(b.header.nFlags.load(), MHDR_DONE);

  // With its top bit set, the high byte is read as minus the frames a second; refused are 0, -128
  // fps, zero ticks a frame, -32 fps, -26 fps and a value over 16 bits.
  for (uint32_t division : {0u, 0x8000u, 0xE800u, 0xE001u, 0xE701u - 0x100u, 0x10000u})
    EXPECT_EQ(stream.SetTimeDivision(division), MMSYSERR_INVALPARAM) << std::hex << division;
  // Accepted are positive tick counts up to 0x7FFF, and 24, 25, 29 and 30 fps with 1 or 255 ticks
  // a frame.
  for (uint32_t division : {1u, 0x7FFFu, 0xE8FFu, 0xE701u, 0xE301u, 0xE201u})
    EXPECT_EQ(stream.SetTimeDivision(division), MMSYSERR_NOERROR) << std::hex << division;

  EXPECT_EQ(stream.Close(), MMSYSERR_NOERROR);
  // A second Close finds no handle.
  EXPECT_EQ(stream.Close(), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(stream.RunNumber(), 0u);
  EXPECT_EQ(plat::MidiErrorText(MIDIERR_STILLPLAYING), "The buffer is still in the queue.");
}

namespace {

// Sounds 0.25 on both sides while any note is held: where the mix changes
// shows the frame a message came at.
class LevelSynth : public plat::MidiSynth {
 public:
  // Only a three-byte note-on with nonzero velocity holds a note; a note-off never takes the count
  // below zero.
  void Send(const uint8_t* bytes, size_t count) override {
    if ((bytes[0] & 0xF0) == 0x90 && count == 3 && bytes[2]) ++m_held;
    if ((bytes[0] & 0xF0) == 0x80 && m_held) --m_held;
  }
  void Render(float* out, size_t frames) override {
    // Writes both channels of every frame, so a change of level marks the exact frame.
    for (size_t i = 0; i < 2 * frames; ++i) out[i] = m_held ? 0.25f : 0.0f;
  }

 private:
  int m_held = 0;
};

}  // namespace

TEST_F(MidiStreamClock, TheMixerPullsEveryEventOntoItsExactFrame) {
  plat::Mixer mixer;
  plat::SetMidiMixer(&mixer);
  // Declared after the mixer, so its destructor runs first and detaches the mixer before the mixer
  // is destroyed, even when an ASSERT leaves the test early.
  struct Detach {
    ~Detach() { plat::SetMidiMixer(nullptr); }
  } detach;  // before the mixer goes, whatever happens
  // This replaces the recording synth, so m_synth sees nothing in this test.
  plat::SetMidiSynth(std::make_shared<LevelSynth>());
  std::deque<Buffer> buffers;
  // The events fall at ticks 96, 97 and 192; note 62 has velocity 1, which still counts as held.
  buffers.emplace_back(std::vector<Event>{{96, Short(0x90, 60, 100)}, {1, Short(0x80, 60, 0)}, {95, Short(0x90, 62, 1)}});
  Open(96, buffers);
  m_stream->Restart();

  std::vector<float> mix(2 * 50000);
  size_t done = 0;
  // Blocks of uneven size, a 1-frame one among them; the last render covers what is left of 50000.
  for (size_t n : {1000, 333, 1, 20000, 4096}) {
    mixer.Render(mix.data() + 2 * done, n);
    done += n;
  }
  mixer.Render(mix.data() + 2 * done, 50000 - done);
  // Held from 22050 (96 ticks) to 22279 (97), and again from 44100 (192).
  for (size_t k = 0; k < 50000; ++k) {
    float want = (k >= 22050 && k < 22279) || k >= 44100 ? 0.25f : 0.0f;
    ASSERT_EQ(mix[2 * k], want) << k;
    ASSERT_EQ(mix[2 * k + 1], want) << k;
  }
  plat::SetMidiMixer(nullptr);
  mixer.Render(mix.data(), 100);
  // Note 62 is still held, but once detached the mixer no longer pulls MIDI, so the sample is 0.
  EXPECT_EQ(mix[0], 0.0f);  // out of the mix
}
