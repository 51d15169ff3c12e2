// LOOP expansion: the result of the first-LOOP-first rule for counts,
// ranges, nesting and overlap, item lists, copies that share their records,
// an editor's LOOP in full, the room that ends a list that would grow for
// ever, and what a copy of a command costs; nested LOOPs, chains of LOOPs
// repeating each other and lists drawn at random against the rule carried
// out copy by copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow_budget.h"
#include "game/flow_instance.h"
#include "game/flow_loops.h"
#include "records/command.h"
#include "support/flow_builders.h"
#include "support/game_world.h"

using namespace testsupport;

namespace {

// "A B L(3,2) C": letters are WAITs told apart by their use time, small
// letters naming an animation (a copy costs its schedule entry more),
// L(t,r) LOOPs, l(t,r) LOOPs naming an animation.
cCommandList Parse(const std::string& text) {
  cCommandList list;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    int times = 0, range = 0;
    if (std::sscanf(token.c_str(), "L(%d,%d)", &times, &range) == 2)
      list.push_back(LoopDef(times, range));
    else if (std::sscanf(token.c_str(), "l(%d,%d)", &times, &range) == 2)
      list.push_back(LoopDef(times, range).Anime(1));
    else if (token[0] >= 'a')
      list.push_back(CommandDef(ACTCMDTYPE_WAIT).UseTime(token[0] - 'a' + 1).Anime(1));
    else
      list.push_back(CommandDef(ACTCMDTYPE_WAIT).UseTime(token[0] - 'A' + 1));
  }
  return list;
}

std::string TokenOf(const cEdCommand& c) {
  if (c.m_nType == ACTCMDTYPE_LOOP)
    return (c.m_nAnime ? "l(" : "L(") + std::to_string(c.m_vParams[0]) + "," + std::to_string(c.m_vParams[1]) + ")";
  return std::string(1, static_cast<char>((c.m_nAnime ? 'a' : 'A') + c.m_nUseTime - 1));
}

std::string Show(const cCommandList& list) {
  std::string text;
  for (const cEdCommand& c : list) text += (text.empty() ? "" : " ") + TokenOf(c);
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

// What the rule as written makes of a list: the first LOOP's range copied
// and inserted after it (times − 1), the LOOP deleted, until none is left;
// once the copies inserted so far would pass the room, as many whole
// repetitions as still fit. The commands before the first LOOP are final,
// so the list is kept as what they make and what follows them, the next
// command last. Copy by copy, as slow as it is plain.
struct RULEMADE {
  std::string text;
  int cut = EXPANSIONCUT_NONE;
  EXPANSIONSIZE charged{0, 0};  // the copies inserted, LOOPs too
};

RULEMADE ByTheRule(const std::string& in, EXPANSIONSIZE room) {
  const cCommandList parsed = Parse(in);
  std::vector<const cEdCommand*> rest;
  for (size_t i = parsed.size(); i > 0; --i) rest.push_back(&parsed[i - 1]);
  int64_t madeBytes = 0;
  int64_t madeCommands = 0;
  RULEMADE made;
  while (!rest.empty()) {
    const cEdCommand* c = rest.back();
    rest.pop_back();
    if (c->m_nType != ACTCMDTYPE_LOOP) {
      made.text += (made.text.empty() ? "" : " ") + TokenOf(*c);
      continue;
    }
    const int64_t size = static_cast<int64_t>(rest.size());
    int64_t h = c->m_vParams[1];
    if (h >= size) h = size;
    int64_t copies = h > 0 && c->m_vParams[0] > 1 ? c->m_vParams[0] - 1 : 0;
    if (copies == 0) continue;
    // A copy costs kExpandedCommandBytes at least: a range of more commands
    // than that leaves room for fits no copy, whatever it holds.
    int64_t bytes = h * kExpandedCommandBytes;
    if (bytes <= room.nBytes - madeBytes) {
      bytes = 0;
      for (int64_t i = size - h; i < size; ++i) bytes += CommandCopyBytes(*rest[static_cast<size_t>(i)]);
    }
    const int64_t fitBytes = std::max<int64_t>(0, (room.nBytes - madeBytes) / bytes);
    const int64_t fitCommands = std::max<int64_t>(0, (room.nCommands - madeCommands) / h);
    if (std::min(fitBytes, fitCommands) < copies) {
      if (made.cut == EXPANSIONCUT_NONE) made.cut = fitCommands < fitBytes ? EXPANSIONCUT_COMMANDS : EXPANSIONCUT_BYTES;
      copies = std::min(fitBytes, fitCommands);
    }
    madeBytes += copies * bytes;
    madeCommands += copies * h;
    for (int64_t k = 0; k < copies; ++k)
      for (int64_t i = size - h; i < size; ++i) rest.push_back(rest[static_cast<size_t>(i)]);
  }
  made.charged = EXPANSIONSIZE{madeBytes, madeCommands};
  return made;
}

// The expansion of `in` in one go, and counted and expanded in steps of
// a little work, makes what the rule makes, with its cut, having charged
// the room what the rule's copies take; no step does more work than it was
// given.
void ExpectAsTheRule(const std::string& in, EXPANSIONSIZE room) {
  SCOPED_TRACE(in);
  const RULEMADE rule = ByTheRule(in, room);
  cCommandList once = Parse(in);
  EXPECT_EQ(ExpandLoops(once, room), rule.cut);
  EXPECT_EQ(Show(once), rule.text);
  for (int64_t step : {1, 7}) {
    cLoopExpansion count(Parse(in), room, 1);
    cLoopExpansion steps(Parse(in), room);
    for (cLoopExpansion* e : {&count, &steps}) {
      for (int calls = 0; !e->Done(); ++calls) {
        ASSERT_LT(calls, 1000000);
        const int64_t before = e->Work();
        e->Run(step);
        ASSERT_LE(e->Work() - before, step);
      }
      EXPECT_EQ(e->Cut(), rule.cut);
      EXPECT_EQ(e->Made().nCommands, static_cast<int64_t>(once.size()));
      EXPECT_EQ(e->Made().nBytes, ListCopyBytes(once));
      EXPECT_EQ(e->Charged().nCommands, rule.charged.nCommands);
      EXPECT_EQ(e->Charged().nBytes, rule.charged.nBytes);
    }
    EXPECT_EQ(Show(steps.Result()), rule.text) << "steps of " << step;
  }
  // Whole or not at all: refused, with the list kept as it was, exactly
  // when the rule cuts it.
  cLoopExpansion whole(Parse(in), room, 0, 1);
  whole.Run(INT64_MAX);
  EXPECT_TRUE(whole.Done());
  EXPECT_EQ(whole.Refused(), rule.cut != EXPANSIONCUT_NONE);
  EXPECT_EQ(whole.Cut(), rule.cut);
  EXPECT_EQ(Show(whole.Refused() ? whole.Source() : whole.Result()), whole.Refused() ? Show(Parse(in)) : rule.text);
}

// `loops` LOOPs drawn as the stress stages draw a damaged flow's, by the
// system's generator from `seed`, the last drawn first: each a count from
// `counts` and a range from 1 to `most` (`stride` apart), every `every`-th
// drawn (when not 0) `odd` instead, with %d for the range drawn (an
// endless LOOP, one naming an animation, a command that is no LOOP); then
// `tail`.
std::string DrawnChain(int loops, int most, std::vector<int> counts, uint32_t seed, int every = 0,
                       const std::string& odd = "", const std::string& tail = "A B", int stride = 1) {
  std::vector<std::string> drawn;
  uint32_t r = seed;
  for (int l = 0; l < loops; ++l) {
    r = r * 214013 + 2531011;
    const int times = counts[(r >> 16) % counts.size()];
    const int range = 1 + static_cast<int>((r >> 20) % static_cast<uint32_t>(most)) * stride;
    char token[64];
    if (every > 0 && l % every == every - 1)
      std::snprintf(token, sizeof(token), odd.c_str(), range);
    else
      std::snprintf(token, sizeof(token), "L(%d,%d)", times, range);
    drawn.push_back(token);
  }
  std::string text;
  for (size_t i = drawn.size(); i > 0; --i) text += drawn[i - 1] + " ";
  return text + tail;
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

// Nested LOOPs expand as the rule writes them: an inner LOOP multiplied by
// the outer counts, an inner range that reaches into the outer range's next
// repetition, or over whole repetitions of it, or past it into what follows;
// LOOPs that never end as written, nested 2, 4 and 8 deep over the whole
// flow as an author puts them in front of it, cut where the room ends, by
// bytes (commands naming an animation cost more) or by number.
TEST(ExpandLoops, NestedLoopsExpandAsTheRuleWritesThem) {
  GameWorld world;
  const int64_t copy = CommandCopyBytes(Parse("A")[0]);
  const std::string endless = "L(2147483647,";
  struct Case {
    std::string in;
    EXPANSIONSIZE room;
  } cases[] = {
      {"L(2,3) A L(3,1) B C", {}},
      {"L(3,4) L(2,3) L(2,2) A B C", {}},
      {"L(3,3) A L(2,2) L(2,1) B C D", {}},  // into the next LOOP's copy
      {"L(2,3) A L(2,2) B C D", {}},         // into the outer range's next repetition
      // An inner range that holds the next copy of its LOOP never ends as
      // written: into the outer range's next repetition, over two whole
      // repetitions of it, over one and a part, past it into what follows.
      {"L(3,2) L(2,3) A B C", {400 * copy, INT64_MAX}},
      {"L(4,2) L(2,4) A B", {400 * copy, INT64_MAX}},
      {"L(4,3) L(3,2) A L(2,4) B C", {400 * copy, INT64_MAX}},
      {"L(2,2) L(3,5) A B C D", {INT64_MAX, 400}},
      {endless + "3) " + endless + "2) A B", {300 * copy, INT64_MAX}},
      {endless + "3) " + endless + "2) A B", {INT64_MAX, 301}},
      {endless + "4) " + endless + "3) " + endless + "2) " + endless + "1) A", {1000 * copy + 3, INT64_MAX}},
      {endless + "9) " + endless + "8) " + endless + "7) " + endless + "6) " + endless + "5) " + endless + "4) " +
           endless + "3) " + endless + "2) A B",
       {2000 * copy, INT64_MAX}},
      {endless + "3) a " + endless + "1) B C", {500 * copy + 7, INT64_MAX}},
      {"L(3,9) " + endless + "2) A B C", {200 * copy, INT64_MAX}},
      {"L(2,2) A L(2,2) B C", {400 * copy, INT64_MAX}},
      {"A L(2,5) L(2,5)", {64 * copy, INT64_MAX}},
  };
  for (const Case& c : cases) ExpectAsTheRule(c.in, c.room);
}

// LOOPs that repeat each other, each over the next, copy one another pass
// after pass and put out nothing until the room cuts them: chains of
// LOOPs of 2 (which keep their number), of more (whose copies pile up and
// wait) and of mixed counts and ranges, in front of and behind plain
// commands, inside a repeated range, and of LOOPs that cost more (an
// animation), whose last range may still fit a plain command after the
// cut. The room cuts them by bytes and by number, at a pass's whole
// repetitions or within one.
TEST(ExpandLoops, ChainsOfLoopsRepeatingEachOtherExpandAsTheRuleWritesThem) {
  GameWorld world;
  const int64_t copy = CommandCopyBytes(Parse("A")[0]);
  const int64_t animated = CommandCopyBytes(Parse("a")[0]);
  const std::string two = Repeat("L(2,1) ", 6);
  const std::string three = Repeat("L(3,1) ", 5);
  struct Case {
    std::string in;
    EXPANSIONSIZE room;
  } cases[] = {
      {two + "A", {90 * copy, INT64_MAX}},
      {two + "A", {90 * copy + 39, INT64_MAX}},
      {two + "A", {INT64_MAX, 91}},
      {two + "A", {0, INT64_MAX}},
      {two + "A", {-5, INT64_MAX}},
      {"L(2,1) L(2,1) A", {2 * copy, INT64_MAX}},
      {"L(2,1) L(2,1) L(2,1) A B", {3 * copy, INT64_MAX}},  // one pass, then the cut
      {three + "A B", {301 * copy, INT64_MAX}},             // within a pass of two copies
      {three + "A B", {300 * copy, INT64_MAX}},
      {three + "A B", {INT64_MAX, 301}},
      {Repeat("L(5,1) ", 4) + "A", {INT64_MAX, 2002}},
      {Repeat("L(2147483647,1) ", 3) + "A", {200 * copy, INT64_MAX}},
      {"L(2,1) L(3,1) L(2,1) L(5,1) L(2,1) A B", {250 * copy, INT64_MAX}},  // mixed counts
      {"L(3,1) L(2,1) L(2,1) L(4,1) A", {INT64_MAX, 333}},
      {Repeat("L(2,2) ", 5) + "A B", {400 * copy, INT64_MAX}},  // mixed ranges
      {Repeat("L(2,2) ", 5) + "A B", {INT64_MAX, 401}},
      {Repeat("L(3,2) ", 4) + "A B C", {INT64_MAX, 601}},
      {Repeat("L(2,3) ", 6) + "A", {500 * copy + 1, INT64_MAX}},
      {"L(2,2) L(3,1) L(2,2) L(3,1) L(2,2) A B", {300 * copy, INT64_MAX}},
      {"A B " + two + "C D", {150 * copy, INT64_MAX}},  // behind plain commands
      {"A " + three + "B " + two + "C", {INT64_MAX, 222}},
      {"A B " + two, {60 * copy, INT64_MAX}},  // at the end: the last range is cut there
      {"L(3,4) L(2,1) L(2,1) L(2,1) A B", {100 * copy, INT64_MAX}},  // inside a repeated range
      {"L(2,6) A L(2,1) L(2,1) L(3,1) B C D", {INT64_MAX, 150}},
      {"L(3,2) A " + three + "B", {200 * copy, INT64_MAX}},
      // A LOOP of 1 (or none) over a LOOP repeats nothing: such a chain ends.
      {"L(2,1) L(1,1) L(1,1) A B L(3,1) C", {100 * copy, INT64_MAX}},
      {"L(3,1) L(0,1) L(0,1) L(2,2) A B", {INT64_MAX, 100}},
      {"L(2,2) L(1,2) L(1,2) L(1,2) A B", {100 * copy, INT64_MAX}},
      // LOOPs naming an animation cost more: past their cut a plain copy may still fit.
      {Repeat("l(2,1) ", 4) + "A B", {100 * animated + copy, INT64_MAX}},
      {Repeat("l(3,1) ", 4) + "L(3,1) A B", {100 * animated + 2 * copy, INT64_MAX}},
      {"l(2,1) L(2,1) l(2,1) L(2,1) A", {100 * copy, INT64_MAX}},
      {"L(2,1) " + Repeat("l(2,1) ", 3) + "A", {50 * animated + copy + 5, INT64_MAX}},
      {two + "A", {3000 * copy, INT64_MAX}},
      {three + "A", {INT64_MAX, 3001}},
  };
  for (const Case& c : cases) {
    ExpectAsTheRule(c.in, c.room);
    if (HasFatalFailure()) return;
  }
}

// Chains of LOOPs of several kinds, each repeating the next ones, whose
// passes settle into rounds that recur (the top standing again as it stood
// a few passes before, with a block left below it): alternating kinds,
// three kinds, counts of 0 and 1 among them (the list keeps its length),
// ranges reaching past the end, LOOPs naming an animation, plain commands
// in front, between and behind, inside a repeated range and in the block
// a round leaves, a long streak of LOOPs that repeat nothing. Each at rooms
// from none to a few thousand copies, by bytes and by number, so that the
// cut lands before the passes are looked at, while they are, within the
// rounds made at once or in the last one, and past the end of the chain.
TEST(ExpandLoops, ChainsOfSeveralKindsExpandAsTheRuleWritesThem) {
  GameWorld world;
  const int64_t copy = CommandCopyBytes(Parse("A")[0]);
  const std::string chains[] = {
      Repeat("L(2,2) L(3,2) ", 6) + "A B",
      Repeat("L(2,2) L(2,3) ", 5) + "A B",
      Repeat("L(2,2) L(3,2) L(2,3) ", 3) + "A",
      Repeat("L(2,2) L(1,1) ", 5) + "A B",
      Repeat("L(3,2) L(0,2) L(2,1) ", 3) + "A B",
      "A B " + Repeat("L(2,3) L(3,2) ", 4),
      "A L(2,5) L(3,5)",
      Repeat("l(2,2) L(3,2) ", 4) + "a B",
      "A " + Repeat("L(2,2) L(3,2) ", 3) + "B " + Repeat("L(2,2) L(2,3) ", 3) + "C D",
      "L(3,4) L(2,2) L(3,2) L(2,2) A B",
      Repeat("L(2,1) L(2,2) ", 4) + "A B C",
      Repeat("L(3,3) L(2,2) L(2,1) ", 3) + "A B C",
      // Plain commands in the block each round leaves.
      "L(2,2) L(2,4) L(2,2) B C L(0,2)",
      "L(3,1) B L(2,2) L(2,4) L(2,2) A L(2,3) a",
      // A long streak of LOOPs that repeat nothing, then ranges cut at the end.
      "A " + Repeat("L(1,1) ", 40) + "L(3,9) L(2,9)",
      Repeat("L(1,3) ", 70) + "L(2,2) L(3,2) A",
  };
  const int64_t copiesOf[] = {0, 3, 40, 90, 100, 104, 111, 160, 700, 2500};
  for (const std::string& in : chains) {
    for (int64_t copies : copiesOf) {
      ExpectAsTheRule(in, {copies * copy + (copies % 3 == 1 ? 39 : 0), INT64_MAX});
      ExpectAsTheRule(in, {INT64_MAX, copies + 1});
      if (HasFatalFailure()) return;
    }
  }
}

// Chains whose passes copy long ranges, drawn as a damaged stage holds
// them: ranges up to 33, 100 and 700 commands, large counts, endless LOOPs
// among them, counts of 0 and 1, commands that are no LOOP inside (some
// naming an animation, which cost more, so that a range's cost is summed),
// ranges reaching the end of the list. Their passes recur after long
// rounds, or never before the cut: at rooms from none to 20,000 copies,
// by bytes and by number, the cut lands before the top is taken out, in
// its passes, in the rounds made at once, in the last round, and past it
// among the rounds' blocks.
TEST(ExpandLoops, ChainsOfLongRangesAndLargeCountsExpandAsTheRuleWritesThem) {
  GameWorld world;
  const int64_t copy = CommandCopyBytes(Parse("A")[0]);
  const std::string chains[] = {
      DrawnChain(60, 33, {2, 3}, 3),
      DrawnChain(150, 100, {2, 3}, 1),
      DrawnChain(80, 20, {2, 3}, 7, 0, "", ""),  // reaching the end
      DrawnChain(60, 12, {2, 500, 1000}, 5),
      DrawnChain(60, 33, {2, 3}, 9, 10, "L(2147483647,%d)"),
      DrawnChain(80, 33, {0, 1, 2, 3}, 2),
      DrawnChain(80, 40, {2, 3}, 4, 6, "B"),
      DrawnChain(60, 33, {2, 3}, 11, 5, "b"),
      DrawnChain(80, 40, {2, 3}, 6, 4, "l(3,%d)", "a B"),
      DrawnChain(40, 100, {2, 3, 4}, 3, 0, "", "A B", 7),  // ranges of hundreds, copied a few times
      // A pass far larger than the top made among the runs.
      Repeat("L(2,1) L(1,1) ", 20) + "L(3000,2) " + DrawnChain(30, 20, {2, 3}, 8),
  };
  const int64_t copiesOf[] = {0, 40, 300, 1000, 3000, 8000, 20000, 60000};
  for (const std::string& in : chains) {
    for (int64_t copies : copiesOf) {
      ExpectAsTheRule(in, {copies * copy + (copies % 3 == 1 ? 39 : 0), INT64_MAX});
      ExpectAsTheRule(in, {INT64_MAX, copies + 1});
      if (HasFatalFailure()) return;
    }
  }
}

// At the stage's whole budget a chain costs the work of its commands, not
// of the ten million passes its LOOPs make copying each other: counted and
// expanded, in one go and in steps, with the cut where the room ends.
// Ranges of a hundred commands and more cost what the top holds when
// their rounds are seen to recur, up to some hundreds of thousands of
// places copied at a unit of work a line of them: a sixty-fourth of the
// budget at most.
TEST(ExpandLoops, AChainAtTheWholeBudgetCostsWhatItsCommandsDo) {
  GameWorld world;
  const EXPANSIONSIZE budget{STAGE_EXPANSION_BYTES, INT64_MAX};
  // Long ranges: a sixty-fourth of the budget's commands.
  const int64_t kLong = STAGE_EXPANSION_COMMANDS / 64;
  struct Case {
    std::string in;
    std::string out;   // "?": as the rule makes it
    int64_t most = 0;  // the most work; 0: 4 a command of the list
  } cases[] = {
      {Repeat("L(2,1) ", 1000) + "A", "A"},
      {Repeat("L(3,1) ", 1000) + "A B", "A B"},
      {Repeat("L(2147483647,1) ", 1000) + "A", "A"},
      {Repeat("L(2,2) ", 1000) + "A B", "A B"},
      {"A " + Repeat("L(2,1) L(5,1) ", 500) + "B C", "A B C"},
      {"L(3,1002) " + Repeat("L(2,1) ", 1000) + "A B", "A B A B A B"},
      // Of several kinds, whose passes recur in rounds.
      {Repeat("L(2,2) L(3,2) ", 500) + "A B", "A B"},
      {Repeat("L(2,2) L(2,3) ", 500) + "A B", "A B"},
      {"A " + Repeat("L(2,2) L(3,2) L(2,3) ", 333) + "B", "A B"},
      {Repeat("L(2,2) L(1,1) ", 500) + "A B", "A B"},
      {"A " + Repeat("L(2,2) L(3,2) ", 250) + "B " + Repeat("L(2,1) L(2,2) ", 250) + "C", "A B C"},
      {Repeat("B ", 999) + "A L(2,5) L(3,5)", Repeat("B ", 999) + "A"},  // reaching past the end
      // Drawn as a damaged stage holds them: ranges up to 33, 100 and
      // 1,000 commands, large counts, endless LOOPs and counts of 0 and 1
      // among them, reaching the end.
      {DrawnChain(1000, 33, {2, 3}, 3), "A B"},
      {DrawnChain(1000, 100, {2, 3}, 1), "A B", kLong},
      {DrawnChain(1000, 1000, {2, 3}, 7), "A B", kLong},
      {DrawnChain(1000, 12, {2, 500, 1000}, 5), "A B", kLong},
      {DrawnChain(1000, 33, {2, 3}, 1, 50, "L(2147483647,%d)"), "A B"},
      {DrawnChain(1000, 1000, {2, 3}, 1, 50, "L(2147483647,%d)"), "A B", kLong},
      {DrawnChain(1000, 33, {0, 1, 2, 3}, 1), "A B"},
      {DrawnChain(1000, 33, {2, 3}, 3, 0, "", ""), ""},
      {Repeat("L(1000,3) ", 1000) + "A B C", "A B C"},
      // Ranges of thousands of commands, copied a few times a pass: what
      // is left reaches into the last commands over and over.
      {DrawnChain(100, 400, {2, 3, 4}, 3, 0, "", "A B C D E", 7), "?", kLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.substr(0, 40));
    const int64_t commands = Parse(c.in).Size();
    const std::string out = c.out == "?" ? ByTheRule(c.in, budget).text : c.out;
    cCommandList once = Parse(c.in);
    EXPECT_EQ(ExpandLoops(once, budget), EXPANSIONCUT_BYTES);
    EXPECT_EQ(Show(once), out);
    for (int64_t step : {int64_t{1} << 40, int64_t{16}}) {
      cLoopExpansion count(Parse(c.in), budget, 1);
      cLoopExpansion steps(Parse(c.in), budget);
      for (cLoopExpansion* e : {&count, &steps}) {
        for (int calls = 0; !e->Done(); ++calls) {
          ASSERT_LT(calls, 100000);
          const int64_t before = e->Work();
          e->Run(step);
          ASSERT_LE(e->Work() - before, step);
        }
        EXPECT_EQ(e->Cut(), EXPANSIONCUT_BYTES);
        EXPECT_EQ(e->Made().nCommands, static_cast<int64_t>(once.size()));
        EXPECT_LE(e->Work(), c.most > 0 ? c.most : 4 * commands) << "steps of " << step;
      }
      EXPECT_EQ(Show(steps.Result()), out);
    }
  }
}

// Any list expands as the rule writes it: lists drawn with a fixed seed,
// LOOPs of every count and range among commands of two costs, with rooms
// from none to a few hundred copies.
TEST(ExpandLoops, AnyListExpandsAsTheRuleWritesIt) {
  GameWorld world;
  const int64_t copy = CommandCopyBytes(Parse("A")[0]);
  const int timesOf[] = {0, 1, 2, 3, 4, INT32_MAX};
  const int rangeOf[] = {-1, 0, 1, 2, 3, 4, 6, 20};
  const char* plainOf[] = {"A", "B", "C", "D", "a", "b"};
  const int64_t bytesOf[] = {-5, 0, 7 * copy, 100 * copy + 13, 300 * copy};
  const int64_t commandsOf[] = {INT64_MAX, INT64_MAX, 0, 5, 37, 250};
  // `lists` lists of 1 to `longest` entries drawn from `seed`: of `kinds`
  // draws, `pieces` take a piece of `pieceOf`, `loops` a LOOP of a count
  // from timesOf and a range from `ranges`, the rest a command; each at a
  // room drawn from `bytes` and `commands`.
  const auto drawLists = [&](uint32_t seed, int lists, uint32_t longest, uint32_t kinds, uint32_t pieces,
                             uint32_t loops, const auto& pieceOf, const auto& ranges, const auto& bytes,
                             const auto& commands) {
    std::mt19937 draw(seed);
    auto pick = [&](const auto& of) { return of[draw() % std::size(of)]; };
    for (int n = 0; n < lists; ++n) {
      std::string in;
      const int length = 1 + static_cast<int>(draw() % longest);
      for (int i = 0; i < length; ++i) {
        if (!in.empty()) in += ' ';
        const uint32_t kind = draw() % kinds;
        if (kind < pieces)
          in += pick(pieceOf);
        else if (kind < pieces + loops)
          in += "L(" + std::to_string(pick(timesOf)) + "," + std::to_string(pick(ranges)) + ")";
        else
          in += pick(plainOf);
      }
      ExpectAsTheRule(in, {pick(bytes), pick(commands)});
      if (::testing::Test::HasFatalFailure()) return false;
    }
    return true;
  };
  const std::string noPieces[] = {""};
  if (!drawLists(1234, 2000, 9, 5, 0, 2, noPieces, rangeOf, bytesOf, commandsOf)) return;
  // And lists with chains of LOOPs that repeat each other among them.
  const std::string chainOf[] = {"L(2,1) L(2,1) L(2,1)", "L(3,1) L(3,1) L(3,1) L(3,1)", "L(2,2) L(2,2) L(2,2)",
                           "L(4,1) L(2,1) L(4,1)", "l(2,1) l(2,1)", "L(3,2) L(3,2) L(3,2)",
                           // of several kinds
                           "L(2,2) L(3,2) L(2,2) L(3,2)", "L(2,2) L(2,3) L(2,2) L(2,3)", "L(2,2) L(1,1) L(2,2)",
                           "L(2,3) L(3,1) L(2,2) L(0,3)", "l(2,2) L(3,2) l(2,2)", "L(2,9) L(3,9)",
                           "L(2,2) L(2,4) L(2,2) B", Repeat("L(1,2) ", 40)};
  // Rooms up to a few thousand copies, where recurring passes are made at once.
  const int64_t chainBytesOf[] = {-5, 0, 7 * copy, 100 * copy + 13, 300 * copy, 1100 * copy + 7, 3000 * copy};
  const int64_t chainCommandsOf[] = {INT64_MAX, INT64_MAX, INT64_MAX, 0, 5, 37, 250, 1500};
  if (!drawLists(5678, 1500, 7, 6, 2, 1, chainOf, rangeOf, chainBytesOf, chainCommandsOf)) return;
  // And lists with long ranges and large counts among them, pieces of
  // chains drawn as a damaged stage holds them, at rooms up to 60,000
  // copies, where their rounds recur or the top grows flat to the cut.
  const std::string longOf[] = {DrawnChain(10, 30, {2, 3}, 1, 0, "", ""),
                                DrawnChain(16, 12, {2, 3}, 2, 0, "", ""),
                                DrawnChain(8, 40, {0, 1, 2, 3}, 4, 0, "", ""),
                                DrawnChain(12, 25, {2, 3}, 5, 3, "b", ""),
                                "L(1000,3) L(1000,3)",
                                "L(60,2) L(2,40)",
                                "L(2147483647,25)",
                                "l(2,33) L(3,20) b",
                                "L(3,17) L(2,9) L(3,17) L(2,9)"};
  const int rangeLongOf[] = {0, 1, 5, 17, 33, 60};
  const int64_t longBytesOf[] = {0, 300 * copy + 13, 3000 * copy, 20000 * copy + 7, 60000 * copy};
  const int64_t longCommandsOf[] = {INT64_MAX, INT64_MAX, 1000, 20000};
  drawLists(91011, 400, 6, 6, 3, 1, longOf, rangeLongOf, longBytesOf, longCommandsOf);
}
