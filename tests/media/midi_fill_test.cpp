// Stream buffers filled from a song's image: one record per event, the
// callback on the last record of a buffer, and what is left for the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/report_log.h"
#include "media/midi.h"
#include "support/test_support.h"

using testsupport::Sjis;

namespace {

using MidiBytes = std::vector<uint8_t>;

// Writes v low byte first: 0x2FFF becomes FF 2F 00 00.
void Append(MidiBytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One record: delta, stream id 0, event word (little-endian), then any bytes.
MidiBytes Rec(uint32_t delta, uint32_t word, const MidiBytes& tail = {}) {
  // Twelve bytes of header, then the tail as given; the tests pass tails already padded to a
  // multiple of four.
  MidiBytes out;
  Append(out, delta);
  Append(out, 0);
  Append(out, word);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

MidiBytes Joined(std::initializer_list<MidiBytes> parts) {
  MidiBytes out;
  for (const MidiBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The flag is ORed into the event word of the record that ends a buffer.
constexpr uint32_t CB = MEVT_F_CALLBACK;

class MidiFill : public ::testing::Test {
 protected:
  // The report is opened per test so that Report() sees only this test's lines.
  void SetUp() override { ASSERT_EQ(ReportOpen("Report_Game.txt"), 1); }

  // A player holding the image of these events (written here as the
  // converter writes them).
  void SetSong(const MidiBytes& events) {
    // 18 bytes: MThd, length 6, format 0, one track, division 96, then MTrk. With the 4-byte
    // length below, the events start at offset 22, which is why the fills begin there.
    MidiBytes image = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
    uint32_t n = static_cast<uint32_t>(events.size());
    // The chunk length is written high byte first, as in the file.
    image.insert(image.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                               static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
    image.insert(image.end(), events.begin(), events.end());
    // The name used in the player's report lines.
    m_player.m_strName = "bgm\\song.mid";
    m_player.m_lpImage = std::make_unique<std::vector<uint8_t>>(image);
  }

  // Fills a buffer of `length` bytes from image offset `position`; returns
  // the bytes consumed and keeps the records in `m_records`.
  uint32_t Fill(uint32_t position, uint32_t length) {
    // The buffer is filled with 0xEE, and the header gets stale flags and offset 7, so the checks
    // below can show that FillBuffer clears the unused bytes and resets the header.
    m_buffer.assign(length, 0xEE);
    m_header.lpData = m_buffer.data();
    m_header.nLength = length;
    m_header.nFlags = MHDR_PREPARED | MHDR_DONE;
    m_header.nOffset = 7;
    // FillBuffer returns the image bytes it consumed; nRecorded counts the record bytes it wrote.
    uint32_t consumed = m_player.FillBuffer(position, &m_header);
    m_records.assign(m_buffer.begin(), m_buffer.begin() + m_header.nRecorded);
    // The rest of the buffer is cleared; the header starts afresh.
    for (uint32_t i = m_header.nRecorded; i < length; ++i) EXPECT_EQ(m_buffer[i], 0) << i;
    EXPECT_EQ(m_header.nFlags.load(), 0u);
    EXPECT_EQ(m_header.nOffset, 0u);
    return consumed;
  }

  std::string Report() const { return m_dir.ReadFile("Report_Game.txt"); }

  testsupport::ScopedWorkDir m_dir;
  cMidi m_player;
  MidiBytes m_buffer;
  plat::MidiHeader m_header;
  MidiBytes m_records;
};

}  // namespace

// Every event is one 12-byte record. A short event packs status, data1 and data2 from the low byte
// up (90 3C 64 gives 0x00643C90). A tempo puts 0x01 above the 24-bit value. Delta 81 00 is 128 =
// 0x80. The end record gets the callback flag because it is the last in the buffer.
TEST_F(MidiFill, ShortEventsTempoAndTheEndBecomeOneRecordEach) {
  MidiBytes events = {
      0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo 500000
      0x00, 0xC0, 0x05,                          //
      0x10, 0x90, 0x3C, 0x64,                    //
      0x81, 0x00, 0x80, 0x3C, 0x00,              // delta 128
      0x00, 0xFF, 0x2F, 0x00,
  };
  SetSong(events);
  EXPECT_EQ(Fill(22, 100), events.size());
  EXPECT_EQ(m_records, Joined({
                           Rec(0, 0x0107A120),
                           Rec(0, 0x000005C0),
                           Rec(0x10, 0x00643C90),
                           Rec(0x80, 0x00003C80),
                           Rec(0, CB | 0x2FFF),
                       }));
}

// F0 plus 5 data bytes gives 6 bytes, padded to 8. The escape keeps F7 with its 2 bytes, giving 3
// bytes padded to 4. The records total 20 + 16 + 12.
TEST_F(MidiFill, SysexOfFiveDataBytesTakesTwelvePlusEightBytes) {
  MidiBytes events = {
      0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7,  //
      0x04, 0xF7, 0x02, 0xF3, 0x01,                    // escape: the status goes with the bytes
      0x00, 0xFF, 0x2F, 0x00,
  };
  SetSong(events);
  EXPECT_EQ(Fill(22, 64), events.size());
  EXPECT_EQ(m_records, Joined({
                           Rec(0, MEVT_F_LONG | 6, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0, 0}),
                           Rec(4, MEVT_F_LONG | 3, {0xF7, 0xF3, 0x01, 0}),
                           Rec(0, CB | 0x2FFF),
                       }));
  EXPECT_EQ(m_records.size(), 20u + 16u + 12u);
}

// Skipped events still add their deltas: 0x10 + 0x08 + 0x20 = 0x38 before the note off.
TEST_F(MidiFill, SkippedMetaEventsLeaveNoRecordButKeepTheirTime) {
  MidiBytes events = {
      0x00, 0x90, 0x3C, 0x40,                    //
      0x10, 0xFF, 0x01, 0x02, 'h', 'i',          // text: skipped
      0x08, 0xFF, 0x51, 0x02, 0x01, 0x02,        // a tempo too short to read: skipped
      0x20, 0x80, 0x3C, 0x00,                    // due 0x38 after the note
      0x00, 0xFF, 0x2F, 0x00,
  };
  SetSong(events);
  EXPECT_EQ(Fill(22, 100), events.size());
  EXPECT_EQ(m_records, Joined({Rec(0, 0x00403C90), Rec(0x38, 0x00003C80), Rec(0, CB | 0x2FFF)}));
}

// 36 bytes hold three records. The third record takes the callback flag, and only its three 4-byte
// events (12 bytes) are consumed. The next fill starts at 22 + 12 and writes the last two records.
TEST_F(MidiFill, AFullBufferPutsTheCallbackOnItsLastRecordAndLeavesTheRest) {
  MidiBytes events = {
      0x00, 0x90, 0x3C, 0x40,  // 4 bytes each
      0x01, 0x90, 0x3E, 0x40,  //
      0x02, 0x90, 0x40, 0x40,  //
      0x03, 0x80, 0x3C, 0x00,  //
      0x00, 0xFF, 0x2F, 0x00,
  };
  SetSong(events);
  EXPECT_EQ(Fill(22, 36), 12u);
  EXPECT_EQ(m_records, Joined({Rec(0, 0x00403C90), Rec(1, 0x00403E90), Rec(2, CB | 0x00404090)}));
  EXPECT_EQ(Fill(22 + 12, 36), 8u);
  EXPECT_EQ(m_records, Joined({Rec(3, 0x00003C80), Rec(0, CB | 0x2FFF)}));
}

// 30 bytes hold two records (24), but the end would need 36, so it is left. The next fill starts
// at 22 + 8 = 30 and writes the end alone with its own delta 7.
TEST_F(MidiFill, AnEndThatDoesNotFitWaitsForTheNextBuffer) {
  MidiBytes events = {0x00, 0x90, 0x3C, 0x40, 0x05, 0x80, 0x3C, 0x00, 0x07, 0xFF, 0x2F, 0x00};
  SetSong(events);
  EXPECT_EQ(Fill(22, 30), 8u);
  EXPECT_EQ(m_records, Joined({Rec(0, 0x00403C90), Rec(5, CB | 0x00003C80)}));
  EXPECT_EQ(Fill(30, 30), 4u);
  EXPECT_EQ(m_records, Rec(7, CB | 0x2FFF));
}

// 24 bytes hold two records. The marker after them is not counted as consumed because the note
// after it does not fit, so the second fill reads it again and adds its delta: 5 + 7 = 12.
TEST_F(MidiFill, AMetaEventBeforeAFullBufferIsReadAgainWithTheNextOne) {
  MidiBytes events = {
      0x00, 0x90, 0x3C, 0x40,              //
      0x01, 0x80, 0x3C, 0x00,              //
      0x05, 0xFF, 0x06, 0x01, 'A',         // marker: skipped
      0x07, 0x90, 0x3E, 0x40,              // does not fit
      0x00, 0xFF, 0x2F, 0x00,
  };
  SetSong(events);
  EXPECT_EQ(Fill(22, 24), 8u);
  EXPECT_EQ(m_records, Joined({Rec(0, 0x00403C90), Rec(1, CB | 0x00003C80)}));
  EXPECT_EQ(Fill(30, 24), events.size() - 8);
  EXPECT_EQ(m_records, Joined({Rec(12, 0x00403E90), Rec(0, CB | 0x2FFF)}));
}

// The oversized sysex is dropped with one report line, and its delta 3 is added to the next
// event's 4, giving 7. The end does not fit after two records, so it comes alone in the next fill.
TEST_F(MidiFill, AnEventLargerThanABufferIsSkippedWithAReportLine) {
  MidiBytes events = {0x00, 0x90, 0x3C, 0x40, 0x03, 0xF0, 0x10};
  for (int i = 0; i < 15; ++i) events.push_back(static_cast<uint8_t>(i));
  events.push_back(0xF7);
  events.insert(events.end(), {0x04, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00});
  SetSong(events);
  // 12 + 17 bytes padded to 20: more than the buffer's 24.
  EXPECT_EQ(Fill(22, 24), events.size() - 4);
  EXPECT_EQ(m_records, Joined({Rec(0, 0x00403C90), Rec(7, CB | 0x00003C80)}));
  EXPECT_EQ(Report(), "Midi bgm\\song.mid " + Sjis("Buffer バッファより大きいイベントを飛ばした") + "\r\n");
  EXPECT_EQ(Fill(22 + static_cast<uint32_t>(events.size()) - 4, 24), 4u);
  EXPECT_EQ(m_records, Rec(0, CB | 0x2FFF));
}
