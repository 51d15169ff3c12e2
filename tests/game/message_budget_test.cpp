// The stage's budget of message-window bytes: a window past it is not
// shown and the report log says so once a start of the stage; the windows
// that fit stay; a window taken again in place or replaced holds its bytes
// once; closing one, or the stage's new start, gives them back.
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

  // A window of n 'A' until the stage ends, by ID when id > 0; close closes that ID.
  void Show(int n, int id = 0, int close = 0) {
    cEdCommand c = CommandDef(ACTCMDTYPE_MESSAGE)
                       .Param(6, MESSAGEDISPLAY_STAGE)
                       .Param(12, id > 0)
                       .Param(13, id)
                       .Param(15, close);
    c.m_strText = std::string(static_cast<size_t>(n), 'A');
    CmdMessage(*chara, c, 0);
  }

  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const cMessageWindow& w : world.Scene().m_Messages) texts.push_back(w.m_strText);
    return texts;
  }

  // The report log's lines of refused windows.
  static std::vector<std::string> Refusals() {
    std::vector<std::string> lines;
    const std::string report = ReadFile("Report_Game.txt");
    for (size_t at = report.find("CmdMessage: stage"); at != std::string::npos;
         at = report.find("CmdMessage: stage", at + 1))
      lines.push_back(report.substr(at, report.find('\n', at) - at));
    return lines;
  }

  cChara* chara = nullptr;
};

// Room for two windows of 3 bytes: the third and fourth are not shown, one
// report line names the stage, the character and the budget; the two
// shown stay as they were, and a smaller window that still fits is shown.
TEST_F(MessageBudget, AWindowPastTheBudgetIsNotShownAndTheReportSaysSoOnce) {
  MessageBudgetBytes = 2 * BytesOf(3) + BytesOf(1);
  Show(3);
  Show(3);
  ASSERT_EQ(StageMessageBytes(), 2 * BytesOf(3));
  Show(3);
  Show(2);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"AAA", "AAA"}));
  EXPECT_EQ(Off_Msg.size(), 2u) << "no surface is made for a refused window";
  EXPECT_EQ(StageMessageBytes(), 2 * BytesOf(3));
  const std::vector<std::string> lines = Refusals();
  ASSERT_EQ(lines.size(), 1u) << ReadFile("Report_Game.txt");
  EXPECT_NE(lines[0].find("stage \"data\\stg4\\s01-1.stg4_000\", chara " + std::to_string(chara->m_nId)),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("may hold " + std::to_string(MessageBudgetBytes) + " bytes"), std::string::npos) << lines[0];
  Show(1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"AAA", "AAA", "A"})) << "a window that fits is shown";
  EXPECT_EQ(StageMessageBytes(), MessageBudgetBytes);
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
  Show(4);
  ASSERT_EQ(Refusals().size(), 1u);
  BeginStageMessages("data\\stg4\\s01-1.stg4_000");
  EXPECT_EQ(StageMessageBytes(), 0);
  Show(4);
  EXPECT_EQ(StageMessageBytes(), BytesOf(4)) << "the earlier window still shows, but counts no more";
  world.Scene().RemoveMessage(&world.Scene().m_Messages.front());
  EXPECT_EQ(StageMessageBytes(), BytesOf(4)) << "the earlier start's window takes nothing from this one";
  Show(4);
  EXPECT_EQ(Refusals().size(), 2u) << "a refusal of the new start is told again";
  world.Scene().m_Messages.clear();
  EXPECT_EQ(StageMessageBytes(), 0) << "the stage's end frees them";
}

}  // namespace
