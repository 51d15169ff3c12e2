// The stage's budget of message-window bytes: past it the newest window
// shows and the oldest that nothing waits on and no ID names give way, the
// report log saying so once a start of the stage; windows named by an ID
// never give way; a window larger than the whole budget is not shown; a
// window taken again in place or replaced holds its bytes once; closing
// one, or the stage's new start, gives them back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_objects_env.h"
#include "game/display_commands.h"
#include "game/message_budget.h"
#include "game/message_window.h"
#include "support/flow_builders.h"

namespace {

using testsupport::CommandDef;

// A window of n 'A' is (16n + 2) x 18 dots in cells of 16 x 16: 4 bytes a dot.
int64_t BytesOf(int n) { return (16 * int64_t{n} + 2) * 18 * 4; }

class MessageBudget : public DisplayObjects {
 protected:
  void SetUp() override {
    DisplayObjects::SetUp();
    ASSERT_TRUE(Start(16));
    MakeMessageFont(16);
    PlaceHero(400, 300);
    chara = &world.AddChara(testsupport::CharaDef(), {5, 5});
    BeginStageMessages("data\\stg4\\s01-1.stg4_000");
  }
  void TearDown() override {
    MessageBudgetBytes = STAGE_MESSAGE_BYTES;
    DisplayObjects::TearDown();
  }

  // A window of n `letter` until the stage ends, by ID when id > 0; close closes that ID.
  void Show(int n, int id = 0, int close = 0, char letter = 'A') {
    cEdCommand c = CommandDef(ACTCMDTYPE_MESSAGE)
                       .Param(6, MESSAGEDISPLAY_STAGE)
                       .Param(12, id > 0)
                       .Param(13, id)
                       .Param(15, close);
    c.m_strText = std::string(static_cast<size_t>(n), letter);
    CmdMessage(*chara, c, 0);
  }

  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const cMessageWindow& w : world.Scene().m_Messages) texts.push_back(w.m_strText);
    return texts;
  }

  // The report log's lines of the budget that hold `what`.
  static std::vector<std::string> Lines(const char* what) {
    std::vector<std::string> lines;
    const std::string report = ReadFile("Report_Game.txt");
    for (size_t at = report.find("CmdMessage: stage"); at != std::string::npos;
         at = report.find("CmdMessage: stage", at + 1)) {
      const std::string line = report.substr(at, report.find('\n', at) - at);
      if (line.find(what) != std::string::npos) lines.push_back(line);
    }
    return lines;
  }
  static std::vector<std::string> Refusals() { return Lines("windows not shown"); }
  static std::vector<std::string> GaveWay() { return Lines("gave way"); }

  cChara* chara = nullptr;
};

// Room for two windows of 3 and one of 1: the third of 3 and then one of 2
// show, the oldest giving way for each; one report line names the stage,
// the character and the budget. A window larger than the whole budget is
// not shown, and says so in its own line.
TEST_F(MessageBudget, PastTheBudgetTheOldestGiveWayForTheNewestAndTheReportSaysSoOnce) {
  MessageBudgetBytes = 2 * BytesOf(3) + BytesOf(1);
  Show(3, 0, 0, 'A');
  Show(3, 0, 0, 'B');
  ASSERT_EQ(StageMessageBytes(), 2 * BytesOf(3));
  Show(3, 0, 0, 'C');
  EXPECT_EQ(Texts(), (std::vector<std::string>{"BBB", "CCC"}));
  Show(2, 0, 0, 'D');
  EXPECT_EQ(Texts(), (std::vector<std::string>{"CCC", "DD"}));
  EXPECT_EQ(Off_Msg.size(), 2u) << "a window that gave way took its surface along";
  EXPECT_EQ(StageMessageBytes(), BytesOf(3) + BytesOf(2));
  const std::vector<std::string> lines = GaveWay();
  ASSERT_EQ(lines.size(), 1u) << ReadFile("Report_Game.txt");
  EXPECT_NE(lines[0].find("stage \"data\\stg4\\s01-1.stg4_000\", chara " + std::to_string(chara->m_nId)),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("may hold " + std::to_string(MessageBudgetBytes) + " bytes"), std::string::npos) << lines[0];
  EXPECT_TRUE(Refusals().empty());
  Show(20, 0, 0, 'E');
  EXPECT_EQ(Texts(), (std::vector<std::string>{"CCC", "DD"})) << "larger than the budget: not shown, nothing gave way";
  EXPECT_EQ(Refusals().size(), 1u);
  EXPECT_EQ(Off_Msg.size(), 2u) << "no surface is made for it";
}

// Windows named by an ID never give way: past the budget the newest shows
// all the same, and a window without an ID gives way among them.
TEST_F(MessageBudget, WindowsNamedByAnIdGiveNoWayAndTheNewestShowsAllTheSame) {
  MessageBudgetBytes = BytesOf(3) + BytesOf(1);
  Show(3, 1, 0, 'A');
  Show(3, 2, 0, 'B');
  Show(3, 0, 0, 'C');
  EXPECT_EQ(Texts(), (std::vector<std::string>{"AAA", "BBB", "CCC"}));
  Show(3, 0, 0, 'D');
  EXPECT_EQ(Texts(), (std::vector<std::string>{"AAA", "BBB", "DDD"}));
  EXPECT_EQ(StageMessageBytes(), 3 * BytesOf(3)) << "what is past the budget: the windows of IDs and the newest";
  EXPECT_EQ(GaveWay().size(), 1u);
}

// A window found by its ID and given a text of its size is filled again and
// holds its bytes once; one of another size replaces it and holds its own
// bytes alone; closing it gives them back. At the budget's edge the window
// taken again still fits.
TEST_F(MessageBudget, AnIdWindowHoldsItsBytesOnceUntilItIsClosed) {
  MessageBudgetBytes = BytesOf(5) + BytesOf(3);
  Show(3);
  Show(4, 1);
  ASSERT_EQ(StageMessageBytes(), BytesOf(3) + BytesOf(4));
  for (int again = 0; again < 3; ++again) Show(4, 1);
  EXPECT_EQ(StageMessageBytes(), BytesOf(3) + BytesOf(4)) << "in place, its bytes held once";
  Show(5, 1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"AAA", "AAAAA"})) << "replaced in its place, within the budget";
  EXPECT_EQ(StageMessageBytes(), BytesOf(3) + BytesOf(5));
  Show(0, 1, 1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"AAA"}));
  EXPECT_EQ(StageMessageBytes(), BytesOf(3)) << "closed, its bytes given back";
  EXPECT_TRUE(Refusals().empty());
}

// A new start of the stage begins with its budget empty and tells a refusal
// again; the windows of the start before, cleared after it began, give
// nothing back to it.
TEST_F(MessageBudget, EachStartOfTheStageBeginsEmpty) {
  MessageBudgetBytes = BytesOf(4);
  Show(4);
  Show(5);
  ASSERT_EQ(Refusals().size(), 1u);
  BeginStageMessages("data\\stg4\\s01-1.stg4_000");
  EXPECT_EQ(StageMessageBytes(), 0);
  Show(4, 0, 0, 'B');
  EXPECT_EQ(StageMessageBytes(), BytesOf(4)) << "the earlier window still shows, but counts no more";
  world.Scene().RemoveMessage(&world.Scene().m_Messages.front());
  EXPECT_EQ(StageMessageBytes(), BytesOf(4)) << "the earlier start's window takes nothing from this one";
  Show(5);
  EXPECT_EQ(Refusals().size(), 2u) << "a refusal of the new start is told again";
  world.Scene().m_Messages.clear();
  EXPECT_EQ(StageMessageBytes(), 0) << "the stage's end frees them";
}

}  // namespace
