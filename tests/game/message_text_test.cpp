// The texts of message windows: variable codes replaced by the values of
// common and stage variables, and the size a text takes in the message font.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <string>

#include "display_objects_env.h"
#include "base/number_text.h"
#include "game/message_window.h"

namespace {

using testsupport::EventKind;

// The fixture gives the variables that the cases read. Common variables 1, 5, 6, 7 and 8 hold 120,
// 42, 0, INT_MAX and INT_MIN, common 255 holds 3, and stage variables 2 and 5 hold -7 and 99.
// TearDown resets PlayData so these values end with each test.
class MessageText : public DisplayObjects {
 protected:
  void SetUp() override {
    DisplayObjects::SetUp();
    PlayData.m_vCommonVar.At(1) = 120;
    PlayData.m_vCommonVar.At(5) = 42;
    PlayData.m_vCommonVar.At(6) = 0;
    PlayData.m_vCommonVar.At(7) = INT_MAX;
    PlayData.m_vCommonVar.At(8) = INT_MIN;
    PlayData.m_vCommonVar.At(255) = 3;
    world.Scene().m_vStageVars.At(2) = -7;
    world.Scene().m_vStageVars.At(5) = 99;
  }
  void TearDown() override {
    PlayData.Reset();
    DisplayObjects::TearDown();
  }
};

struct SubstCase {
  const char* what;
  const char* text;
  const char* expected;
};

TEST_F(MessageText, SubstitutesTheVariableCodesOfAText) {
  const SubstCase cases[] = {
      {"common variable", "#C5", "42"},
      {"lower-case letter", "#c5 and #s2", "42 and -7"},
      {"stage variable", "HP #S5!", "HP 99!"},
      {"number before the letter", "#5S", "99"},
      {"both letters: common wins", "#S5C", "42"},
      {"both letters the other way", "#C5S", "42"},
      {"leading zeros of the number", "#C005", "42"},
      {"common variable 255", "#C255", "3"},
      {"width with blanks", "#C5_4.", "  42"},
      {"width with zeros", "#C5_4Z.", "0042"},
      {"the last width digit wins", "#C5_24.", "  42"},
      {"a later narrower width wins", "#C5_42.", "42"},
      {"width narrower than the number", "#C1_1.", "120"},
      {"width 0", "#C5_0.", "42"},
      {"plus after the underscore", "#C5_P.", "+42"},
      {"plus and zeros, either case and order", "#C5_z4p", "+0042"},
      {"plus before the underscore stays", "#C5P.", "42P."},
      {"zero letter before the underscore stays", "#C5Z4", "42Z4"},
      {"the dot ends the code", "#C5.5", "425"},
      {"no dot: the next character stays", "#C5x", "42x"},
      {"only one dot belongs to the code", "#C5_3..", " 42."},
      {"another letter after the underscore ends the code", "#C5_3C", " 42C"},
      {"a second underscore ends the code", "#C5__3", "42_3"},
      {"negative", "#S2", "-7"},
      {"negative with blanks: the sign first", "#S2_3", "-  7"},
      {"negative with zeros", "#S2_3Z", "-007"},
      {"no plus on a negative value", "#S2_P", "-7"},
      {"zero", "#C6", "0"},
      {"zero with width", "#C6_3.", "  0"},
      {"zero with plus", "#C6_P.", "+0"},
      {"zero with zeros", "#C6_3Z.", "000"},
      {"largest int", "#C7", "2147483647"},
      {"smallest int", "#C8", "-2147483648"},
      {"smallest int with a width of 9", "#C8_9Z.", "-2147483648"},
      {"no letter", "#5.", "#5."},
      {"no number", "#C.", "#C."},
      {"variable 0", "#C0", "#C0"},
      {"variable 256", "#C256", "#C256"},
      {"a number past the int range", "#C99999999999999999999", "#C99999999999999999999"},
      {"another letter", "#X5", "#X5"},
      {"width without a variable", "#_3.", "#_3."},
      {"# at the end", "ab#", "ab#"},
      {"# alone", "#", "#"},
      {"codes back to back", "#C5#S2", "42-7"},
      {"codes back to back with dots", "#C5.#C5.", "4242"},
      {"a # before a code", "##C5", "#42"},
      {"a # after a code", "#C5#", "42#"},
      {"a left code before a code", "#C0#C5", "#C042"},
      {"# as the trail byte of a double-byte character", "\x81#C5", "\x81#C5"},
      {"a double-byte character before a code", "\x82\xA0#C5", "\x82\xA0" "42"},
      {"a lead byte at the end", "#C5\x81", "42\x81"},
      {"a lead byte alone", "\x82", "\x82"},
      {"no code", "text", "text"},
      {"empty", "", ""},
  };
  // Each case substitutes its own copy, so no case sees another's result.
  for (const SubstCase& c : cases) {
    std::string text = c.text;
    SubstituteVariables(text);
    EXPECT_EQ(text, c.expected) << c.what;
  }
  // None of these codes writes a log line; only stage variable 255, tested below, does.
  EXPECT_TRUE(world.events.Texts(EventKind::Log).empty());
}

// The replacement as it was made in place, kept plainly as the reference
// of the one pass: each code read where it stands and its value written
// over it, the rest of the text moved, the scan going on after the value.
std::string ReplacedCodeByCodeInPlace(std::string text, const cVector<int32_t>& stageVars) {
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // A lead byte of a double-byte character takes the byte after it along, so a '#' there is
    // never read as a code. In "\x81#C5" the scan jumps from 0 to 2 and the text stays. A lead
    // byte at the very end moves on by one.
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
      i += i + 1 < text.size() ? 2 : 1;
      continue;
    }
    if (b != '#') {
      ++i;
      continue;
    }
    // Before the '_', digits build the variable number and C or S picks the kind. After it, digits
    // set the width, and P and Z ask for a plus and for zero fill. Any other character ends the
    // code.
    bool common = false, stage = false, number = false, width = false, plus = false, zero = false;
    int64_t n = 0;
    int digits = 0;
    size_t end = i + 1;
    for (; end < text.size(); ++end) {
      const char c = text[end];
      const bool digit = c >= '0' && c <= '9';
      if (!width && digit) {
        // Capping at 256 keeps a long run of digits from overflowing, and 256 is still rejected
        // below. So "#C99999999999999999999" is left as written.
        n = std::min<int64_t>(n * 10 + (c - '0'), 256);
        number = true;
      } else if (!width && (c == 'C' || c == 'c')) {
        common = true;
      } else if (!width && (c == 'S' || c == 's')) {
        stage = true;
      } else if (!width && c == '_') {
        width = true;
      } else if (width && digit) {
        // Only the last width digit counts, so "#C5_24." pads to 4 and gives "  42".
        digits = c - '0';
      } else if (width && (c == 'P' || c == 'p')) {
        plus = true;
      } else if (width && (c == 'Z' || c == 'z')) {
        zero = true;
      } else {
        break;
      }
    }
    if (end < text.size() && text[end] == '.') ++end;
    // An unusable code stays in the text, and the scan goes on after it. In "#C0#C5" the scan
    // moves from 0 to 3 and then replaces "#C5", giving "#C042".
    if (!number || n < 1 || n >= 256 || (!common && !stage)) {
      i = end;
      continue;
    }
    // The common variable is chosen whenever C appears, so "#S5C" reads common 5 and gives 42.
    const int32_t v = common ? PlayData.m_vCommonVar[static_cast<size_t>(n)] : stageVars[static_cast<size_t>(n)];
    std::string value;
    IntToText(value, v, digits, zero, plus);
    // After the value is written over the code, the scan goes on past the value, so the inserted
    // characters are never read again.
    text.replace(i, end - i, value);
    i += value.size();
  }
  return text;
}

// Long texts of many codes, joined from the cases above (codes at the
// ends of each, lead bytes meeting the next one's first byte), back to back
// by the thousand, among double-byte characters, with values longer and
// shorter than their codes: each comes out as the replacement in place
// gives it.
TEST_F(MessageText, LongTextsOfManyCodesComeOutAsReplacingEachInPlaceGives) {
  // Each piece is taken from the cases above. The last one adds a double-byte character whose
  // trail byte is 0x5C, just before a code.
  const char* const pieces[] = {
      "#C5",      "#c5 and #s2", "HP #S5!",  "#5S",       "#S5C",    "#C005",   "#C255",      "#C5_4.",
      "#C5_4Z.",  "#C5_24.",     "#C5_42.",  "#C1_1.",    "#C5_P.",  "#C5_z4p", "#C5P.",      "#C5Z4",
      "#C5.5",    "#C5x",        "#C5_3..",  "#C5__3",    "#S2_3Z",  "#C6_3Z.", "#C7",        "#C8_9Z.",
      "#5.",      "#C.",         "#C0",      "#C256",     "#X5",     "#_3.",    "ab#",        "#",
      "##C5",     "#C5#",        "\x81#C5",  "\x82\xA0#C5", "#C5\x81", "\x82",  "text",       "\x83\x5C#S5"};
  std::string joined, reversed, thousands, mixed, grown, shrunk;
  for (const char* piece : pieces) joined += piece;
  // Reversed, a piece that ends in a lead byte ("#C5\x81") meets a different first byte than it
  // does in the joined text.
  for (size_t i = std::size(pieces); i-- > 0;) reversed += pieces[i];
  for (int i = 0; i < 5000; ++i) thousands += i % 3 ? "#C5" : "#S2.";
  for (int i = 0; i < 2000; ++i) mixed += i % 2 ? "\x82\xA0#C1_9Z." : "\x88\xA4#S5_P";
  // The mixed text ends on a lone lead byte.
  mixed += "\x82";
  // Each 3-byte "#C8" becomes the 11 bytes of "-2147483648", so the 9000 bytes grow to 33000.
  for (int i = 0; i < 3000; ++i) grown += "#C8";
  // Each 8-byte "#C005_0." becomes "42", so the 24000 bytes shrink to 6000.
  for (int i = 0; i < 3000; ++i) shrunk += "#C005_0.";
  const std::string texts[] = {joined, reversed, thousands, mixed, grown, shrunk, joined + thousands + "#",
                               "#C5" + reversed + mixed + "#S5"};
  for (const std::string& text : texts) {
    std::string substituted = text;
    SubstituteVariables(substituted);
    // Only the first 60 bytes are printed, because these texts run to thousands of bytes.
    EXPECT_EQ(substituted, ReplacedCodeByCodeInPlace(text, world.Scene().m_vStageVars)) << text.substr(0, 60);
  }
  EXPECT_TRUE(world.events.Texts(EventKind::Log).empty());
}

// "#S255" is replaced by stage variable 0 (here 11). The report line goes both to the log events
// and to Report_Game.txt.
TEST_F(MessageText, StageVariable255IsReportedAndReadsVariable0) {
  world.Scene().m_vStageVars.At(0) = 11;
  std::string text = "[#S255]";
  SubstituteVariables(text);
  EXPECT_EQ(text, "[11]");
  // The report line; the game goes on (a close request would fail the test).
  EXPECT_EQ(world.events.Texts(EventKind::Log), std::vector<std::string>{"err V[255] ( 255 , 4 )"});
  EXPECT_NE(ReadFile("Report_Game.txt").find("err V[255] ( 255 , 4 )"), std::string::npos);
}

struct MeasureCase {
  const char* what;
  const char* text;
  int fixedW, fixedH;  // 16 × 16 cells
  int propW, propH;    // the face: 8 dots a half-width character, 16 a line
};

// With cells of 16 × 16, each character is one cell, a double-byte one included. The width is 16
// times the widest line plus 2, and the height is 16 a line plus 2. "A\x82\xA0" is 2 cells, so 34
// wide. Here an empty text has no line and a trailing line feed adds none.
TEST_F(MessageText, MeasuresByCellsOrLineByLinePlusTwo) {
  const MeasureCase cases[] = {
      {"empty", "", 2, 2, 2, 18},
      {"one line", "AgA", 50, 18, 26, 18},
      {"double-byte characters", "A\x82\xA0", 34, 18, 26, 18},
      {"two lines, the widest counts", "A\nAgA", 50, 34, 26, 34},
      {"an empty line between", "A\n\nA", 18, 50, 10, 50},
      {"a trailing line feed", "Ag\n", 34, 18, 18, 34},
      {"only a line feed", "\n", 2, 18, 2, 34},
  };
  ASSERT_TRUE(Start(16));
  MakeMessageFont(16);
  for (const MeasureCase& c : cases) {
    int w = -1, h = -1;
    MeasureMessageText(w, h, c.text);
    EXPECT_EQ(w, c.fixedW) << c.what;
    EXPECT_EQ(h, c.fixedH) << c.what;
  }
  SysFont[1].Release();
  MakeMessageFont(0);
  // After MakeMessageFont(0), widths follow the face: "AgA" is 8 × 3 + 2 = 26. An empty text, and
  // each trailing line feed, counts as a line of 16, so "\n" is 2 × 16 + 2 = 34 high.
  for (const MeasureCase& c : cases) {
    int w = -1, h = -1;
    MeasureMessageText(w, h, c.text);
    EXPECT_EQ(w, c.propW) << c.what;
    EXPECT_EQ(h, c.propH) << c.what;
  }
}

}  // namespace
