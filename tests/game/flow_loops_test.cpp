// LOOP expansion: the result of the first-LOOP-first rule for counts,
// ranges, nesting and overlap, item lists, copies that share their records,
// an editor's LOOP in full, the room that ends a list that would grow for
// ever, and what a copy of a command costs.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "game/flow_instance.h"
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
    ExpandLoops(list, EXPANSIONSIZE{});
    EXPECT_EQ(Show(list), c.out) << c.in;
    // Made at its size, never grown on the way (and held twice as it grew).
    if (std::string(c.in).find('L') != std::string::npos) {
      EXPECT_EQ(list.capacity(), list.size()) << c.in;
    }
  }
  EXPECT_EQ(ReportLog().find("ExpandLoops"), std::string::npos);
}

TEST(ExpandLoops, ItemListsLoopOnTheirOwnTypeAndCopiesShareUntilWritten) {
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
  ExpandLoops(list, EXPANSIONSIZE{});
  ASSERT_EQ(list.Size(), 4);
  EXPECT_EQ(list[0].m_nType, ITEMCMDTYPE_GET_ITEM);
  EXPECT_EQ(list[1].m_nType, ITEMCMDTYPE_GET_ITEM);
  EXPECT_EQ(list[2].m_nType, ACTCMDTYPE_VANISH);

  cCommandList moves = Parse("L(3,1)");
  moves.push_back(CommandDef(ACTCMDTYPE_MOVE_STRAIGHT).Speed(30, 0));
  ExpandLoops(moves, EXPANSIONSIZE{});
  ASSERT_EQ(moves.Size(), 3);
  EXPECT_EQ(moves[0].m_spMove.get(), moves[2].m_spMove.get());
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
    ExpandLoops(list, EXPANSIONSIZE{});
    ASSERT_EQ(list.size(), c.size) << c.in.substr(0, 40);
    if (c.size == 70000) {
      for (size_t i = 0; i < list.size(); ++i) ASSERT_EQ(list[i].m_nUseTime, static_cast<int16_t>(1 + i % 7)) << i;
    }
  }
  EXPECT_EQ(ReportLog().find("ExpandLoops"), std::string::npos);
}

// Past its room a LOOP keeps as many whole repetitions as still fit and
// goes, never taking its range with it; lists that would grow for ever end
// there. The room counts the copies the expansion makes, in bytes and in
// number, and the answer says which of the two cut first.
TEST(ExpandLoops, PastItsRoomALoopKeepsWholeRepetitions) {
  const int64_t copy = CommandCopyBytes(Parse("A")[0]);
  const std::string seven = " A B C D E F G";
  struct Case {
    std::string in;
    EXPANSIONSIZE room;
    int64_t size;  // -1: only "more than 1,000"
    std::string tail;
    int cut;
  } cases[] = {
      {"L(101,7)" + seven, {100 * 7 * copy, INT64_MAX}, 7 * 101, "F G", EXPANSIONCUT_NONE},  // exactly the room
      {"L(101,7)" + seven, {INT64_MAX, 700}, 7 * 101, "F G", EXPANSIONCUT_NONE},
      // Past it, as many as fit; a LOOP whose range cannot be repeated leaves it once.
      {"L(2147483647,7)" + seven + " L(3,8) H H H H H H H H", {100 * 7 * copy + 6 * copy, INT64_MAX}, 7 * 101 + 8,
       "G H H H H H H H H", EXPANSIONCUT_BYTES},
      {"L(2147483647,7)" + seven, {INT64_MAX, 706}, 7 * 101, "F G", EXPANSIONCUT_COMMANDS},
      {"L(2147483647,7)" + seven, {-5, INT64_MAX}, 7, "F G", EXPANSIONCUT_BYTES},
      // Two LOOPs reaching the end copy each other for ever: both go, A stays.
      {"A L(2,5) L(2,5)", {64 * copy, INT64_MAX}, 1, "A", EXPANSIONCUT_BYTES},
      // A LOOP whose range holds a copy of itself gains one A a pass.
      {"L(2,2) A L(2,2) B C", {4000 * copy, INT64_MAX}, -1, "A A A B C", EXPANSIONCUT_BYTES},
  };
  for (const Case& c : cases) {
    cCommandList list = Parse(c.in);
    EXPECT_EQ(ExpandLoops(list, c.room), c.cut) << c.in.substr(0, 40);
    if (c.size >= 0) {
      EXPECT_EQ(static_cast<int64_t>(list.size()), c.size) << c.in.substr(0, 40);
    } else {
      EXPECT_GT(list.size(), 1000u) << c.in;
    }
    for (const cEdCommand& each : list) ASSERT_NE(each.m_nType, ACTCMDTYPE_LOOP);
    EXPECT_EQ(list.capacity(), list.size()) << c.in.substr(0, 40);
    const std::string shown = Show(list);
    EXPECT_EQ(shown.substr(shown.size() - c.tail.size()), c.tail) << c.in.substr(0, 40);
    if (c.size > 7) {
      EXPECT_EQ(shown.substr(0, 28), "A B C D E F G A B C D E F G ");
    }
    if (c.size < 0) {
      EXPECT_EQ(shown.find_first_not_of("A "), shown.size() - 3);
    }
  }
}

// A copy of a command costs its place in the list and its instance, 40
// bytes, a schedule entry for an animation, and for a charge the place
// where its runs leave their velocity to each other. The record, with all
// it owns, is shared by the copies, and so is a move's or a jump's
// movement state until a copy runs: that counts by itself, when it is made.
TEST(ExpandLoops, ACopyCostsItsPlaceAndItsInstanceNotItsRecord) {
  const int64_t plain = CommandCopyBytes(CommandDef(ACTCMDTYPE_WAIT));
  EXPECT_EQ(plain, 40);
  EXPECT_EQ(plain, static_cast<int64_t>(sizeof(cCommandSlot) + sizeof(cCommandInstance)));
  EXPECT_EQ(plain, kExpandedCommandBytes);
  EXPECT_EQ(CommandCopyBytes(CommandDef(ACTCMDTYPE_MOVE_STRAIGHT).Speed(30, 0)), plain);
  EXPECT_EQ(CommandCopyBytes(CommandDef(ACTCMDTYPE_JUMP)), plain);
  EXPECT_EQ(CommandCopyBytes(CommandDef(ACTCMDTYPE_MOVE_CHARGE).Speed(30, 0)),
            plain + static_cast<int64_t>(sizeof(CARRIEDMOVE)));
  EXPECT_EQ(CommandCopyBytes(CommandDef(ACTCMDTYPE_MOVE_CHARGE)), plain) << "without a move it never moves";
  EXPECT_GT(MoveStateBytes(), static_cast<int64_t>(sizeof(MOVESTATE)));
  EXPECT_EQ(CommandCopyBytes(CommandDef(ACTCMDTYPE_WAIT).Anime(1)), plain + static_cast<int64_t>(sizeof(FLOWANIMEENTRY)));
  cEdCommand text = CommandDef(ACTCMDTYPE_RUN_CODE);
  text.m_strText = std::string(1000, 'x');
  EXPECT_EQ(CommandCopyBytes(text), plain);
  cEdCommand carrying = CommandDef(ACTCMDTYPE_WAIT);
  cEdFlow flow;
  for (int i = 0; i < 10; ++i) flow.m_vCommands.push_back(CommandDef(ACTCMDTYPE_WAIT));
  carrying.m_vFlows.push_back(flow);
  EXPECT_EQ(CommandCopyBytes(carrying), plain);
  EXPECT_EQ(FlowCopyBytes(flow), FlowPartBytes(flow) + 10 * plain);
}

TEST(ExpandLoops, TheWorstCaseIsQuick) {
  // 4000 passes that copy nothing over a list near 64,000 commands: each pass costs only what it inserts.
  GameWorld world;
  std::string text = Repeat("L(1,0) ", 4000) + "L(16,3000) " + Repeat("A ", 3000) + Repeat("B ", 16000);
  cCommandList list = Parse(text);
  ExpandLoops(list, EXPANSIONSIZE{});
  EXPECT_EQ(list.Size(), 16 * 3000 + 16000);
}

// Taken up in steps of a little work each, the expansion makes the list the
// expansion in one go makes, with the same cut, and its count gives that
// list's size; no step does more than it was given and the command it
// stopped at.
TEST(ExpandLoops, TakenUpInStepsItMakesWhatOneGoMakesAndCountsItFirst) {
  const int64_t copy = CommandCopyBytes(Parse("A")[0]);
  struct Case {
    std::string in;
    EXPANSIONSIZE room;
  } cases[] = {
      {"L(3,2) A B C", {}},
      {"L(2,5) A B", {}},
      {"A B L(3,2)", {}},
      {"L(2,3) A L(3,1) B C", {}},
      {"L(2,2) A L(2,1) B C", {}},
      {"L(2,2) L(2,1) A B", {}},
      {"L(40,3) L(30,1) A B C", {}},
      {"A B C", {}},
      {"", {}},
      {"L(2147483647,7) A B C D E F G L(3,8) H H H H H H H H", {100 * 7 * copy + 6 * copy, INT64_MAX}},
      {"L(2147483647,7) A B C D E F G", {INT64_MAX, 706}},
      {"A L(2,5) L(2,5)", {64 * copy, INT64_MAX}},
      {"L(2,2) A L(2,2) B C", {400 * copy, INT64_MAX}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.substr(0, 40));
    cCommandList once = Parse(c.in);
    const int cut = ExpandLoops(once, c.room);
    for (int64_t step : {int64_t{1}, copy * 5 + 1}) {
      cLoopExpansion count(Parse(c.in), c.room, 1);
      cLoopExpansion steps(Parse(c.in), c.room);
      for (cLoopExpansion* e : {&count, &steps}) {
        for (int calls = 0; !e->Done(); ++calls) {
          ASSERT_LT(calls, 100000);
          const int64_t before = e->Work();
          e->Run(step);
          EXPECT_LE(e->Work() - before, step + copy);
        }
        EXPECT_EQ(e->Cut(), cut);
        EXPECT_EQ(e->Made().nCommands, static_cast<int64_t>(once.size()));
        EXPECT_EQ(e->Made().nBytes, ListCopyBytes(once));
      }
      EXPECT_EQ(Show(steps.Result()), Show(once)) << "steps of " << step;
      EXPECT_LE(count.Work(), steps.Work()) << "a count does no more than the expansion";
    }
  }
}
