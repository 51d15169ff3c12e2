// Standard MIDI files: variable-length numbers, the conversion into one
// format-0 track, and the files that are refused with their report lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/report_log.h"
#include "media/midi_data.h"
#include "support/test_support.h"

using testsupport::Sjis;

namespace {

using MidiBytes = std::vector<uint8_t>;

// Joins the parts in the order given; an empty list gives an empty vector.
MidiBytes Cat(std::initializer_list<MidiBytes> parts) {
  MidiBytes out;
  for (const MidiBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Writes the four bytes of v high byte first: 6 gives 00 00 00 06, and 0x12345678 gives 12 34 56
// 78.
MidiBytes Be32(uint32_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v)};
}

// "MThd" with its length 6, the format, the track count and the division.
MidiBytes Header(uint16_t format, uint16_t tracks, uint16_t division) {
  // Fourteen bytes: the tag, the length 6, then three 16-bit fields each written high byte first,
  // so a division of 480 (0x01E0) becomes 01 E0.
  return Cat({{'M', 'T', 'h', 'd'}, Be32(6),
              {static_cast<uint8_t>(format >> 8), static_cast<uint8_t>(format), static_cast<uint8_t>(tracks >> 8),
               static_cast<uint8_t>(tracks), static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)}});
}

// The chunk length is taken from the events themselves, so it always matches what follows; a chunk
// whose length disagrees must be built by hand.
MidiBytes Track(const MidiBytes& events) { return Cat({{'M', 'T', 'r', 'k'}, Be32(static_cast<uint32_t>(events.size())), events}); }

// The image the converter writes: the 22-byte head, then the events.
MidiBytes Image(uint16_t division, const MidiBytes& events) {
  // Whatever the input's format and track count, the expected output always claims format 0 with
  // one track and keeps the input's division.
  return Cat({Header(0, 1, division), Track(events)});
}

// Each test gets a fresh work folder and report file, and one converter whose name appears in
// every report line.
class MidiFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // m_dir is declared before m_data, so it is already built when SetUp opens the report; the
    // tests take 1 to mean the report opened.
    ASSERT_EQ(ReportOpen("Report_Game.txt"), 1);
    // The backslash is kept as written and appears verbatim after "Midi " in each report line.
    m_data.m_strName = "bgm\\song.mid";
  }
  // Reads the whole report file, so an empty string means nothing was reported.
  std::string Report() const { return m_dir.ReadFile("Report_Game.txt"); }
  // The image of a file, or an empty vector when it was refused.
  MidiBytes Convert(const MidiBytes& file) {
    // Check reads the bytes in place and returns null when it refuses the file.
    std::unique_ptr<std::vector<uint8_t>> image = m_data.Check(file.data(), file.size());
    // An empty vector cannot be confused with a real result, because every image the tests expect
    // holds at least the 22-byte head.
    return image ? *image : MidiBytes{};
  }

  // Declared before m_data, so it is built first and destroyed last.
  testsupport::ScopedWorkDir m_dir;
  cMidiData m_data;
};

}  // namespace

// Each byte gives 7 bits, high group first, and a set top bit means another byte follows: 81 80 00
// is (1 << 14) = 0x4000 and FF 7F is (0x7F << 7) | 0x7F = 0x3FFF. A return of 0 means refused.
TEST(MidiVarLen, ReadsOneToFourBytesAndRefusesLongerOrCutNumbers) {
  struct Case {
    MidiBytes bytes;
    int used;
    uint32_t value;
  };
  // Reading stops at the first byte without its top bit, so 7F 55 uses one byte and leaves the 55.
  const Case cases[] = {
      {{0x00}, 1, 0},
      {{0x7F, 0x55}, 1, 0x7F},
      {{0x81, 0x00}, 2, 0x80},
      {{0xFF, 0x7F}, 2, 0x3FFF},
      {{0x81, 0x80, 0x00}, 3, 0x4000},
      {{0xFF, 0xFF, 0x7F}, 3, 0x1FFFFF},
      {{0x81, 0x80, 0x80, 0x00}, 4, 0x200000},
      {{0xFF, 0xFF, 0xFF, 0x7F}, 4, 0x0FFFFFFF},
      {{0x80, 0x80, 0x80, 0x80, 0x00}, 0, 0},  // a fifth byte
      {{0x81, 0x80}, 0, 0},                    // cut by the end
      {{}, 0, 0},
  };
  for (const Case& c : cases) {
    // The value is seeded with a marker and is only compared when a number was read; after a
    // refusal its content is not checked.
    uint32_t value = 0xDEAD;
    int used = cMidiData::ReadVarLen(c.bytes.data(), c.bytes.size(), &value);
    EXPECT_EQ(used, c.used) << ::testing::PrintToString(c.bytes);
    if (c.used) {
      EXPECT_EQ(value, c.value) << ::testing::PrintToString(c.bytes);
    }
  }
}

// WriteVarLen appends to the vector and returns how many bytes it added; 0x0FFFFFFF, which is 28
// bits, is the largest value that fits in four bytes.
TEST(MidiVarLen, WritesTheShortestFormUpToTwentyEightBits) {
  struct Case {
    uint32_t value;
    MidiBytes bytes;
  };
  const Case cases[] = {
      {0, {0x00}},
      {0x7F, {0x7F}},
      {0x80, {0x81, 0x00}},
      {0x3FFF, {0xFF, 0x7F}},
      {0x4000, {0x81, 0x80, 0x00}},
      {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
      {0x200000, {0x81, 0x80, 0x80, 0x00}},
      {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
      {0x10000000, {}},  // too large: nothing
      {0xFFFFFFFF, {}},
  };
  for (const Case& c : cases) {
    // The leading 0xAA shows that bytes are appended rather than overwritten, and that nothing at
    // all is added for a value that is too large.
    MidiBytes out = {0xAA};
    EXPECT_EQ(cMidiData::WriteVarLen(out, c.value), static_cast<int>(c.bytes.size())) << c.value;
    EXPECT_EQ(out, Cat({{0xAA}, c.bytes})) << c.value;
  }
}

// Running status is expanded: 00 40 64 after a 90 event becomes 00 90 40 64. A C0 event takes one
// data byte, so 10 07 is read as delta 0x10 and data 07.
TEST_F(MidiFiles, FormatZeroGetsAStatusByteOnEveryEvent) {
  MidiBytes file = Cat({Header(0, 1, 0x60), Track({
                                             0x00, 0x90, 0x3C, 0x64,  //
                                             0x00, 0x40, 0x64,        // running 90
                                             0x60, 0x80, 0x3C, 0x00,  //
                                             0x00, 0x40, 0x00,        // running 80
                                             0x00, 0xC0, 0x05,        //
                                             0x10, 0x07,              // running C0: one data byte
                                             0x00, 0xFF, 0x2F, 0x00,
                                         })});
  // Each of the three running events gains its status byte, so the output is three bytes longer
  // than the input track; deltas such as 0x60 (96 ticks) pass through unchanged.
  EXPECT_EQ(Convert(file), Image(0x60, {
                                           0x00, 0x90, 0x3C, 0x64,  //
                                           0x00, 0x90, 0x40, 0x64,  //
                                           0x60, 0x80, 0x3C, 0x00,  //
                                           0x00, 0x80, 0x40, 0x00,  //
                                           0x00, 0xC0, 0x05,        //
                                           0x10, 0xC0, 0x07,        //
                                           0x00, 0xFF, 0x2F, 0x00,
                                       }));
  // A file that converts cleanly writes no report line.
  EXPECT_EQ(Report(), "");
}

// Events are placed by absolute tick, and events on the same tick keep the order of their tracks.
// Only one end-of-track is written, at the latest end of any track.
TEST_F(MidiFiles, FormatOneMergesTracksByTickInTrackOrderEndingAtTheLatestEnd) {
  // 0x83 0x60 is (3 << 7) + 0x60 = 480, so the second tempo falls at tick 480.
  MidiBytes conductor = {
      0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        // tempo 500000 at 0
      0x83, 0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // tempo 1000000 at 480
      0x00, 0xFF, 0x2F, 0x00,                          // ends at 480
  };
  MidiBytes first = {
      0x00, 0x90, 0x3C, 0x40,        //
      0x83, 0x60, 0x80, 0x3C, 0x00,  // at 480
      0x83, 0x60, 0xFF, 0x2F, 0x00,  // ends at 960: the song's end
  };
  MidiBytes second = {
      0x00, 0x91, 0x40, 0x40,        //
      0x83, 0x60, 0x81, 0x40, 0x00,  // at 480
      0x00, 0xFF, 0x2F, 0x00,        // ends at 480
  };
  // Format 1 with three tracks: the first holds the tempo changes, and the other two each hold one
  // note.
  MidiBytes file = Cat({Header(1, 3, 480), Track(conductor), Track(first), Track(second)});
  // At tick 480 the tempo comes first because its track comes first. The ends at 480 are dropped,
  // and the one remaining end gets delta 960 - 480 = 480, written again as 83 60.
  EXPECT_EQ(Convert(file), Image(480, {
                                          0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        //
                                          0x00, 0x90, 0x3C, 0x40,                          //
                                          0x00, 0x91, 0x40, 0x40,                          //
                                          0x83, 0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  //
                                          0x00, 0x80, 0x3C, 0x00,                          //
                                          0x00, 0x81, 0x40, 0x00,                          //
                                          0x83, 0x60, 0xFF, 0x2F, 0x00,
                                      }));
}

// Sysex and meta data are copied as they are, with their lengths. An F0, F7 or FF status also
// becomes the running status, so a later event without a status byte is read as more of that kind.
TEST_F(MidiFiles, SysexAndMetaEventsPassAsTheyStandAndBecomeTheRunningStatus) {
  MidiBytes events = {
      0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7,  // GM on
      0x00, 0x90, 0x3C, 0x40,                          //
      0x00, 0xFF, 0x03, 0x04, 'S', 'o', 'n', 'g',      // name
      0x10, 0x01, 0x02, 'h', 'i',                      // running FF: a text event
      0x10, 0xF7, 0x02, 0xF3, 0x01,                    // escape
      0x10, 0x01, 0x7F,                                // running F7: one byte
      0x00, 0x90, 0x3C, 0x00,                          //
      0x10, 0x40, 0x00,                                // running 90
      0x00, 0xFF, 0x2F, 0x00,
  };
  // After FF, the bytes 01 02 'h' 'i' are read as text type 01 of length 2. After F7, 01 7F is
  // read as length 1 with the byte 7F. The 90 that follows takes over the running status.
  EXPECT_EQ(Convert(Cat({Header(0, 1, 96), Track(events)})),
            Image(96, {
                          0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7,  //
                          0x00, 0x90, 0x3C, 0x40,                          //
                          0x00, 0xFF, 0x03, 0x04, 'S', 'o', 'n', 'g',      //
                          0x10, 0xFF, 0x01, 0x02, 'h', 'i',                //
                          0x10, 0xF7, 0x02, 0xF3, 0x01,                    //
                          0x10, 0xF7, 0x01, 0x7F,                          //
                          0x00, 0x90, 0x3C, 0x00,                          //
                          0x10, 0x90, 0x40, 0x00,                          //
                          0x00, 0xFF, 0x2F, 0x00,
                      }));
  EXPECT_EQ(Report(), "");
}

// The first track's events fall at ticks 0, 16 and 16, and the second track's at 8, so the merge
// puts the second track's event between them with deltas 8 and 8.
TEST_F(MidiFiles, ATrackThatStartsWithoutAStatusPlaysStatus0WithTwoDataBytes) {
  // Each track starts without a running status: its first event takes status
  // 0 and two data bytes, and so do the events after it until a status byte.
  MidiBytes first = {0x00, 0x3C, 0x40, 0x10, 0x3E, 0x40, 0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
  // Delta 8 with no status byte, so 01 02 become the two data bytes of a status-0 event.
  MidiBytes second = {0x08, 0x01, 0x02, 0x00, 0xFF, 0x2F, 0x00};
  // Both tracks start without a status, yet the check below expects only one report line.
  EXPECT_EQ(Convert(Cat({Header(1, 2, 96), Track(first), Track(second)})),
            Image(96, {
                          0x00, 0x00, 0x3C, 0x40,  //
                          0x08, 0x00, 0x01, 0x02,  // the second track's, in tick order
                          0x08, 0x00, 0x3E, 0x40,  //
                          0x00, 0x90, 0x3C, 0x40,  //
                          0x00, 0xFF, 0x2F, 0x00,
                      }));
  // The report log names the file, once.
  EXPECT_EQ(Report(), "Midi bgm\\song.mid " + Sjis("Init ランニングステータスがない") + "\r\n");
}

// The chunk claims 100 bytes but holds 8. Conversion stops at the end of the file and writes the
// end-of-track at delta 0 after the last event, at tick 0x60.
TEST_F(MidiFiles, ATrackThatReachesTheFileEndWithoutItsEndEndsThere) {
  // The chunk length says more than there is; it is not used.
  MidiBytes file = Cat({Header(0, 1, 96), {'M', 'T', 'r', 'k'}, Be32(100), {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00}});
  EXPECT_EQ(Convert(file), Image(96, {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00}));
  EXPECT_EQ(Report(), "");
}

// Each refused file leaves exactly one report line, made of the converter's name and the text of
// its case.
TEST_F(MidiFiles, RefusedFilesNameTheirFaultInTheReport) {
  const MidiBytes end = {0x00, 0xFF, 0x2F, 0x00};
  struct Case {
    const char* what;
    MidiBytes file;
    const char* line;  // after "Midi bgm\song.mid "
  };
  // Formats 2 and 3 get different report lines. "no MTrk" has a valid header but the chunk tag is
  // 'MTrx'. "second track missing" claims two tracks but holds one, and "no track" claims zero.
  const Case cases[] = {
      {"not MThd", Cat({{'R', 'I', 'F', 'F'}, Be32(6), {0, 0, 0, 1, 0, 96}, Track(end)}), "Init 標準MIDIでない(4)"},
      {"three bytes", {'M', 'T', 'h'}, "Init 標準MIDIでない(4)"},
      {"header length 7", Cat({{'M', 'T', 'h', 'd'}, Be32(7), {0, 0, 0, 1, 0, 96, 0}, Track(end)}),
       "Init 標準MIDIでない(6)"},
      {"format 2", Cat({Header(2, 1, 96), Track(end)}), "Init 対応フォーマットが2でない"},
      {"format 3", Cat({Header(3, 1, 96), Track(end)}), "Init 対応フォーマットが0または1でない"},
      {"no MTrk", Cat({Header(0, 1, 96), {'M', 'T', 'r', 'x'}, Be32(4), end}), "Init 標準MIDIでない(4)"},
      // Mended: every read stays inside the file.
      {"header cut", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}, "Init ファイルが途中で切れている"},
      {"event cut", Cat({Header(0, 1, 96), Track({0x00, 0x90, 0x3C})}), "Init ファイルが途中で切れている"},
      {"delta without event", Cat({Header(0, 1, 96), Track({0x00, 0x90, 0x3C, 0x40, 0x10})}),
       "Init ファイルが途中で切れている"},
      {"delta cut", Cat({Header(0, 1, 96), Track({0x00, 0x90, 0x3C, 0x40, 0x81})}), "Init ファイルが途中で切れている"},
      {"meta data cut", Cat({Header(0, 1, 96), Track({0x00, 0xFF, 0x03, 0x05, 'a', 'b'})}),
       "Init ファイルが途中で切れている"},
      {"sysex length cut", Cat({Header(0, 1, 96), Track({0x00, 0xF0, 0x85})}), "Init ファイルが途中で切れている"},
      {"second track missing", Cat({Header(1, 2, 96), Track(end)}), "Init ファイルが途中で切れている"},
      {"five-byte delta", Cat({Header(0, 1, 96), Track({0x81, 0x81, 0x81, 0x81, 0x00, 0x90, 0x3C, 0x40})}),
       "Init 可変長数値が4バイトを超える"},
      {"five-byte sysex length", Cat({Header(0, 1, 96), Track({0x00, 0xF0, 0x80, 0x80, 0x80, 0x80, 0x01, 0xF7})}),
       "Init 可変長数値が4バイトを超える"},
      // The sysex status runs on: 0x3C is the length of a sysex the file does not hold.
      {"data byte after sysex only", Cat({Header(0, 1, 96), Track({0x00, 0xF0, 0x01, 0xF7, 0x00, 0x3C, 0x40})}),
       "Init ファイルが途中で切れている"},
      {"no track", Cat({Header(1, 0, 96), Track(end)}), "Init トラックがない"},
  };
  // The report is reopened for each case, and the test expects it to hold only that case's line,
  // so each opening starts the file afresh.
  for (const Case& c : cases) {
    ASSERT_EQ(ReportOpen("Report_Game.txt"), 1);
    EXPECT_EQ(Convert(c.file), MidiBytes{}) << c.what;
    EXPECT_EQ(Report(), "Midi bgm\\song.mid " + Sjis(c.line) + "\r\n") << c.what;
  }
}

// BuildFormat0 takes already merged events (tick, status, data pointer, data length) and writes
// only those events, with no end-of-track added. Each delta is the difference between two ticks.
TEST_F(MidiFiles, ADeltaThatNoVariableLengthNumberHoldsIsRefused) {
  // The merged entries only point at these bytes, so the array is kept alive for both calls.
  static const uint8_t on[2] = {0x3C, 0x40};
  // The gap from 0 to 0x10000000 is 2^28, one more than the largest four-byte variable-length
  // number.
  MidiTrack merged = {{0, 0x90, on, 2}, {0x10000000, 0x90, on, 2}};
  MidiBytes image;
  EXPECT_FALSE(m_data.BuildFormat0(96, merged, image));
  EXPECT_EQ(Report(), "Midi bgm\\song.mid " + Sjis("Init デルタタイムが大きすぎる") + "\r\n");

  // The gap is now exactly 0x0FFFFFFF, which is written as FF FF FF 7F.
  merged[1].nTick = 0x0FFFFFFF;
  ASSERT_TRUE(m_data.BuildFormat0(96, merged, image));
  EXPECT_EQ(image, Image(96, {0x00, 0x90, 0x3C, 0x40, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x40}));
}

// The file is stored as "bgm/Song.mid" and loaded as "bgm\\song.mid": the separator differs and so
// does the case of one letter.
TEST_F(MidiFiles, LoadConvertsAFileAndReportsOneThatCannotBeRead) {
  MidiBytes file = Cat({Header(0, 1, 96), Track({0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00})});
  m_dir.WriteFile("bgm/Song.mid", std::string(file.begin(), file.end()));
  // A separate converter, so its name comes only from what Load is given.
  cMidiData data;
  data.Load("bgm\\song.mid");  // the case of a project's path does not matter
  ASSERT_NE(data.m_lpImage, nullptr);
  EXPECT_EQ(*data.m_lpImage, Image(96, {0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}));
  // The name is kept as Load was given it, not as the file is named on disk.
  EXPECT_EQ(data.m_strName, "bgm\\song.mid");

  // Loading a missing file on the same object drops the image from the earlier load.
  data.Load("bgm\\missing.mid");
  EXPECT_EQ(data.m_lpImage, nullptr);
  EXPECT_EQ(Report(), "Midi bgm\\missing.mid " + Sjis("Create ファイルが開けません") + "\r\n");
}

TEST_F(MidiFiles, AFileOverSixtyFourMebibytesIsRefusedUnread) {
  // A sparse file: the size is all that is looked at.
  m_dir.WriteFile("big.mid", "MThd");
  // Extending the file with truncate makes it one byte larger than kMidiFileLimit without writing
  // the data; only the size can trigger the refusal.
  ASSERT_EQ(truncate((m_dir.Path() + "/big.mid").c_str(), static_cast<off_t>(kMidiFileLimit) + 1), 0);
  cMidiData data;
  data.Load("big.mid");
  EXPECT_EQ(data.m_lpImage, nullptr);
  EXPECT_EQ(Report(), "Midi big.mid " + Sjis("Create ファイルが64MBを超える") + "\r\n");
}
