// LOOP expansion: the result of the first-LOOP-first rule for counts,
// ranges, nesting and overlap, item lists, deep copies, an editor's LOOP in
// full, and the memory cap that ends a list that would grow for ever.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "game/flow_loops.h"
#include "records/command.h"
#include "support/flow_builders.h"
#include "support/game_world.h"

using namespace testsupport;

namespace {

// "A B L(3,2) C": letters are WAITs told apart by their use time, L(t,r) LOOPs.
cCommandList Parse(const std::string& text) {
  cCommandList list;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    int times = 0, range = 0;
    if (std::sscanf(token.c_str(), "L(%d,%d)", &times, &range) == 2)
      list.push_back(LoopDef(times, range));
    else
      list.push_back(CommandDef(ACTCMDTYPE_WAIT).UseTime(token[0] - 'A' + 1));
  }
  return list;
}

std::string Show(const cCommandList& list) {
  std::string text;
  for (const cEdCommand& c : list) {
    if (!text.empty()) text += ' ';
    if (c.m_nType == ACTCMDTYPE_LOOP)
      text += "L(" + std::to_string(c.m_vParams[0]) + "," + std::to_string(c.m_vParams[1]) + ")";
    else
      text += static_cast<char>('A' + c.m_nUseTime - 1);
  }
  return text;
}

std::string Repeat(const std::string& unit, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += unit;
  return text;
}

std::string ReportLog() {
  std::ifstream in("Report_Game.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(ExpandLoops, RepeatsTheRangeFirstLoopFirst) {
  GameWorld world;
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"L(3,2) A B C", "A B A B A B C"},
      {"L(1,2) A B C", "A B C"},
      {"L(0,2) A B C", "A B C"},
      {"L(-4,2) A B C", "A B C"},
      {"A L(2,1) B", "A B B"},
      {"A B L(3,2)", "A B"},              // a LOOP last just goes
      {"L(2,5) A B", "A B A B"},          // a range past the end repeats what exists
      {"L(3,0) A", "A"},
      {"L(3,-2) A", "A"},
      {"L(2,3) A L(3,1) B C", "A B B B A B B B C"},  // nested: multiplied by both counts
      {"L(2,2) A L(2,1) B C", "A A A B B C"},        // overlapping: the inner copy's range shifts
      {"L(2,2) L(2,1) A B", "A A A A B"},
      {"A B C", "A B C"},
      {"", ""},
  };
  for (const Case& c : cases) {
    cCommandList list = Parse(c.in);
    ExpandLoops(list, "test");
    EXPECT_EQ(Show(list), c.out) << c.in;
  }
  EXPECT_EQ(ReportLog().find("ExpandLoops"), std::string::npos);
}

TEST(ExpandLoops, ItemListsLoopOnTheirOwnTypeAndCopiesAreDeep) {
  GameWorld world;
  cCommandList list;
  CommandDef loop(ITEMCMDTYPE_LOOP);
  loop.Def().m_bItemCommand = 1;
  loop.Param(0, 2).Param(1, 1);
  CommandDef give(ITEMCMDTYPE_GET_ITEM);
  give.Def().m_bItemCommand = 1;
  list.push_back(loop);
  list.push_back(give);
  list.push_back(CommandDef(ACTCMDTYPE_VANISH).Param(0, 2).Param(1, 1));  // action type 24 is no LOOP
  list.push_back(CommandDef(ACTCMDTYPE_WAIT).Speed(30, 0));
  ExpandLoops(list, "item");
  ASSERT_EQ(list.Size(), 4);
  EXPECT_EQ(list[0].m_nType, ITEMCMDTYPE_GET_ITEM);
  EXPECT_EQ(list[1].m_nType, ITEMCMDTYPE_GET_ITEM);
  EXPECT_EQ(list[2].m_nType, ACTCMDTYPE_VANISH);

  cCommandList moves = Parse("L(3,1)");
  moves.push_back(CommandDef(ACTCMDTYPE_MOVE_STRAIGHT).Speed(30, 0));
  ExpandLoops(moves, "moves");
  ASSERT_EQ(moves.Size(), 3);
  moves.Edit(0).m_spMove->m_nSpeed = 99;
  EXPECT_NE(moves[0].m_spMove.get(), moves[1].m_spMove.get());
  EXPECT_EQ(moves[1].m_spMove->m_nSpeed, 30);
  EXPECT_EQ(moves[2].m_spMove->m_nSpeed, 30);
}

// An editor's LOOP is expanded in full, however many commands it makes.
TEST(ExpandLoops, AnEditorsLoopExpandsInFull) {
  GameWorld world;
  struct Case {
    std::string in;
    size_t size;
  } cases[] = {
      {"L(10000,7) A B C D E F G", 70000},
      {Repeat("L(2,1) A ", 4097), 8194},  // more passes than the old cap allowed
      {"L(100,3) L(100,2) L(2,1) A B", 20001},
  };
  for (const Case& c : cases) {
    cCommandList list = Parse(c.in);
    ExpandLoops(list, "chara 7 flow 2");
    ASSERT_EQ(list.size(), c.size) << c.in.substr(0, 40);
    if (c.size == 70000) {
      for (size_t i = 0; i < list.size(); ++i) ASSERT_EQ(list[i].m_nUseTime, static_cast<int16_t>(1 + i % 7)) << i;
    }
  }
  EXPECT_EQ(ReportLog().find("ExpandLoops"), std::string::npos);
}

// Past the memory cap a LOOP keeps as many whole repetitions as still fit
// and goes, never taking its range with it; lists that would grow for ever
// end there; one report-log line names the owner. (The commands carry a
// long text, so that the cap is reached with few of them.)
TEST(ExpandLoops, AtTheMemoryCapLoopsKeepWholeRepetitions) {
  GameWorld world;
  auto heavy = [](const std::string& text) {
    cCommandList list = Parse(text);
    for (int i = 0; i < list.Size(); ++i)
      if (list[i].m_nType != ACTCMDTYPE_LOOP) list.Edit(i).m_strText.assign(4000, 'x');
    return list;
  };
  const int64_t command = CommandBytes(heavy("A")[0]);
  const int64_t loop = CommandBytes(Parse("L(2,1)")[0]);
  // Repetitions of 7 commands that fit beside what the list held at first.
  auto fits = [&](int64_t held) { return 1 + (LOOP_MAX_BYTES - held) / (7 * command); };
  const int64_t exact = fits(loop + 7 * command);
  const std::string seven = " A B C D E F G";
  struct Case {
    std::string in;
    int64_t size;  // -1: only "more than 10,000"
    std::string tail;
    bool reported;
  } cases[] = {
      {"L(" + std::to_string(exact) + ",7)" + seven, 7 * exact, "F G", false},  // exactly the cap
      // Past it, as many as fit; a LOOP whose range cannot be repeated leaves it once.
      {"L(2147483647,7)" + seven + " L(3,8) H H H H H H H H", 7 * fits(2 * loop + 15 * command) + 8,
       "G H H H H H H H H", true},
      // Two LOOPs reaching the end copy each other for ever: both go, A stays.
      {"A L(2,5) L(2,5)", 1, "A", true},
      // A LOOP whose range holds a copy of itself gains one A a pass.
      {"L(2,2) A L(2,2) B C", -1, "A A A B C", true},
  };
  for (const Case& c : cases) {
    std::ofstream("Report_Game.txt", std::ios::trunc).close();
    cCommandList list = heavy(c.in);
    ExpandLoops(list, "chara 7 \"Bat\" flow 2 (ID B)");
    if (c.size >= 0) {
      EXPECT_EQ(static_cast<int64_t>(list.size()), c.size) << c.in.substr(0, 40);
    } else {
      EXPECT_GT(list.size(), 10000u) << c.in;
    }
    int64_t bytes = 0;
    for (const cEdCommand& each : list) {
      ASSERT_NE(each.m_nType, ACTCMDTYPE_LOOP);
      bytes += CommandBytes(each);
    }
    EXPECT_LE(bytes, LOOP_MAX_BYTES) << c.in.substr(0, 40);
    const std::string shown = Show(list);
    EXPECT_EQ(shown.substr(shown.size() - c.tail.size()), c.tail) << c.in.substr(0, 40);
    if (c.size > 7) {
      EXPECT_EQ(shown.substr(0, 28), "A B C D E F G A B C D E F G ");
    }
    if (c.size < 0) {
      EXPECT_EQ(shown.find_first_not_of("A "), shown.size() - 3);
    }
    const std::string log = ReportLog();
    EXPECT_EQ(log.find("ExpandLoops: chara 7 \"Bat\" flow 2 (ID B): LOOPs cut after") != std::string::npos,
              c.reported)
        << c.in.substr(0, 40) << log;
  }
}

// What a command costs follows what its record holds.
TEST(ExpandLoops, ACommandCostsItsRecordWhatTheRecordOwnsAndItsInstance) {
  const int64_t plain = CommandBytes(CommandDef(ACTCMDTYPE_WAIT));
  EXPECT_GT(plain, 200);
  EXPECT_LT(plain, 300);
  EXPECT_GT(CommandBytes(CommandDef(ACTCMDTYPE_WAIT).Speed(30, 0)), plain + 100);  // a move record
  cEdCommand text = CommandDef(ACTCMDTYPE_RUN_CODE);
  text.m_strText = std::string(1000, 'x');
  EXPECT_GE(CommandBytes(text), plain + 1000);
  cEdCommand carrying = CommandDef(ACTCMDTYPE_WAIT);
  cEdFlow flow;
  for (int i = 0; i < 10; ++i) flow.m_vCommands.push_back(CommandDef(ACTCMDTYPE_WAIT));
  carrying.m_vFlows.push_back(flow);
  EXPECT_GT(CommandBytes(carrying), 11 * plain);
}

TEST(ExpandLoops, TheWorstCaseIsQuick) {
  // 4000 passes that copy nothing over a list near 64,000 commands: each pass costs only what it inserts.
  GameWorld world;
  std::string text = Repeat("L(1,0) ", 4000) + "L(16,3000) " + Repeat("A ", 3000) + Repeat("B ", 16000);
  cCommandList list = Parse(text);
  ExpandLoops(list, "worst");
  EXPECT_EQ(list.Size(), 16 * 3000 + 16000);
}
