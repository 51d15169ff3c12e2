#include "tools/stress/stress_stages.h"

#include <climits>
#include <memory>
#include <string>

#include "platform/host_path.h"
#include "records/command_types.h"
#include "records/command_vocab.h"
#include "records/common_palette.h"
#include "records/data_file.h"
#include "records/database.h"
#include "records/path_table.h"
#include "records/shot.h"
#include "records/shot_tables.h"
#include "records/stage_load.h"
#include "tools/sample/sample_stages.h"
#include "tools/sample/working_directory.h"
#include "tools/stress/stress_records.h"

namespace {

constexpr int32_t kEndless = INT32_MAX;
constexpr int kSound = 1;    // the project's first sound
constexpr int kFeedsId = 5;  // the flow ID the self-feeding lists add and replace
constexpr int kWalkerX = 8;  // the first column of the placed copies: on screen, clear of the hero

enum BASE { BASE_STORY, BASE_SHOWCASE, BASE_CHALLENGE, BASE_COUNT };

cEdCommand Wait() { return ActionCommand(ACTCMDTYPE_WAIT); }

cEdCommand PlaySe(bool noWait) {
  cEdCommand c = ActionCommand(ACTCMDTYPE_PLAY_SE, {kSound}, noWait);
  c.m_bSeOnScreenOnly = 0;  // heard wherever its character stands
  return c;
}

cEdCommand StartFlows(int target, int id) {
  return ActionCommand(ACTCMDTYPE_FLOW_OPERATION, {FLOWOP_START, target, id}, true);
}

// A flow of `trigger`: a LOOP of `times` over `count` copies of `command`.
cEdFlow LoopOver(int trigger, int32_t times, int count, const cEdCommand& command) {
  cEdFlow f = MakeFlow(trigger, 0, {LoopCommand(times, count)});
  for (int i = 0; i < count; ++i) f.m_vCommands.push_back(command);
  return f;
}

// ---- LOOPs in the flows a stage has ----

// `loops` LOOPs of `times` at the front of every flow, each over all that
// follows it.
void LoopsInFront(cEdStage& stage, int loops, int32_t times) {
  ForEachFlow(stage, [&](cEdFlow& flow) {
    const int n = flow.m_vCommands.Size();
    if (n == 0) return;
    for (int l = loops - 1; l >= 0; --l) PushFront(flow, LoopCommand(times, loops - l - 1 + n));
  });
}

bool ShotLoops(cEdStage& stage) {
  ForEachFlow(stage, [](cEdFlow& flow) {
    bool shoots = false;
    RebuildCommands(flow, [&](const cEdCommand& c, cCommandList& out) {
      if (!c.m_bItemCommand && c.m_nType == ACTCMDTYPE_SHOT) {
        out.push_back(LoopCommand(100000, 1));
        shoots = true;
      }
      out.push_back(c);
    });
    if (shoots) PushFront(flow, LoopCommand(100000, flow.m_vCommands.Size()));
  });
  return true;
}

bool EndlessInFront(cEdStage& stage) {
  LoopsInFront(stage, 1, kEndless);
  return true;
}

bool NestedInFront(cEdStage& stage) {
  LoopsInFront(stage, 8, 1000);
  return true;
}

// D nested LOOPs that never end as written: each stage takes the whole budget.
template <int D>
bool EndlessNestedInFront(cEdStage& stage) {
  LoopsInFront(stage, D, kEndless);
  return true;
}

// The same on the story stage, whose characters take their flows from the
// common palette, which a stage does not hold: placed, they hold them as
// their own first.
template <int D>
bool EndlessNestedInOwnFlows(cEdStage& stage) {
  for (cEdChara& placed : stage.m_vPlacedChara) OwnFlows(placed);
  return EndlessNestedInFront<D>(stage);
}

// `n` LOOPs of 2, each over the one command after it, in front of every
// flow: each repeats the next, 2^n times as written. The first LOOP of a
// list is expanded first, so that they copy each other and never end: the
// stage's budget cuts them.
template <int N>
bool ChainInFront(cEdStage& stage) {
  ForEachFlow(stage, [](cEdFlow& flow) {
    if (flow.m_vCommands.Size() == 0) return;
    for (int l = 0; l < N; ++l) PushFront(flow, LoopCommand(2, 1));
  });
  return true;
}

// The same on the story stage, whose placed characters hold their flows as
// their own for it.
template <int N>
bool ChainInOwnFlows(cEdStage& stage) {
  for (cEdChara& placed : stage.m_vPlacedChara) OwnFlows(placed);
  return ChainInFront<N>(stage);
}

// `n` pairs [LOOP 2 over 2, LOOP T over R] in front of every flow: each
// LOOP repeats the next ones, of two kinds in turn, and the list grows a
// few commands a pass until the stage's budget cuts it.
template <int N, int T, int R>
bool PairsInFront(cEdStage& stage) {
  ForEachFlow(stage, [](cEdFlow& flow) {
    if (flow.m_vCommands.Size() == 0) return;
    for (int l = 0; l < N; ++l) {
      PushFront(flow, LoopCommand(T, R));
      PushFront(flow, LoopCommand(2, 2));
    }
  });
  return true;
}

template <int N, int T, int R>
bool PairsInOwnFlows(cEdStage& stage) {
  for (cEdChara& placed : stage.m_vPlacedChara) OwnFlows(placed);
  return PairsInFront<N, T, R>(stage);
}

// `n` LOOPs in front of every flow, each of 2 or 3 over 1 to H commands as
// the system's generator draws them from the seed, the same for each flow:
// each repeats some of the next ones, in rounds that recur only after
// long passes, or in none.
template <int N, int H, int Seed>
bool DrawnInFront(cEdStage& stage) {
  ForEachFlow(stage, [](cEdFlow& flow) {
    if (flow.m_vCommands.Size() == 0) return;
    uint32_t r = Seed;
    for (int l = 0; l < N; ++l) {
      r = r * 214013 + 2531011;
      PushFront(flow, LoopCommand(2 + ((r >> 16) & 1), 1 + static_cast<int>((r >> 20) % H)));
    }
  });
  return true;
}

template <int N, int H, int Seed>
bool DrawnInOwnFlows(cEdStage& stage) {
  for (cEdChara& placed : stage.m_vPlacedChara) OwnFlows(placed);
  return DrawnInFront<N, H, Seed>(stage);
}

// ---- challenge stage 1: LOOPs in the flows its characters inherit ----

bool PlacedEndlessInFront(cEdStage& stage) {
  for (cEdChara& placed : stage.m_vPlacedChara) OwnFlows(placed);
  return EndlessInFront(stage);
}

// ---- story stage 1: flows given to its characters ----

// Each placed character gets `flows` of its own after the ones it has.
template <class F>
void GiveEachPlaced(cEdStage& stage, int flows, F&& flow) {
  for (cEdChara& placed : stage.m_vPlacedChara) {
    OwnFlows(placed);
    for (int k = 0; k < flows; ++k) placed.m_vFlows.push_back(flow(k));
  }
}

// The hero gets `flow` of its own after the ones it has.
bool GiveHero(cEdStage& stage, const cEdFlow& flow) {
  const int hero = stage.FindHero();
  if (hero < 0) return false;
  cEdChara& placed = stage.m_vPlacedChara[hero];
  OwnFlows(placed);
  placed.m_vFlows.push_back(flow);
  return true;
}

bool StartChains(cEdStage& stage) {
  GiveEachPlaced(stage, 64, [](int k) {
    const int id = k % 26 + 1;
    const int next = (k + 1) % 26 + 1;
    return MakeFlow(FLOWTRIGGER_STAGE_START, id,
                    {LoopCommand(100000, 2), PlaySe(true), StartFlows(FLOWOPTARGET_BY_ID, next),
                     StartFlows(FLOWOPTARGET_OTHERS, 0)});
  });
  return true;
}

// Started by no trigger: they are built whole and held, and never shoot.
bool ShotFlows(cEdStage& stage) {
  GiveEachPlaced(stage, 30, [](int) { return LoopOver(FLOWTRIGGER_NONE, 10000, 7, ShotCommand()); });
  return true;
}

bool Walkers(cEdStage& stage) {
  const cEdChara* model = FirstOtherChara(stage);
  if (!model) return false;
  const cEdChara walker = *model;  // a copy: placing more moves the list
  for (int i = 0; i < 60; ++i)
    PlaceCopy(stage, walker, kWalkerX + i % 12, {LoopOver(FLOWTRIGGER_ALWAYS, 10000, 7, WalkCommand())});
  return true;
}

// A flow the hero gets, no-wait as the stage starts, an item of the stage's
// palette whose list is `changes`.
bool HeroGetsItemThatAdds(cEdStage& stage, std::initializer_list<cEdCommand> changes) {
  const int item = AddStageItem(stage, "adds flows", changes);
  return GiveHero(stage, MakeFlow(FLOWTRIGGER_STAGE_START, 0, {GetStageItem(item, true)}));
}

bool ItemAddsEndless(cEdStage& stage) {
  return HeroGetsItemThatAdds(
      stage, {FlowChange(FLOWCHANGE_ADD, 0, {MakeFlow(FLOWTRIGGER_ALWAYS, 0, {LoopCommand(kEndless, 1), Wait()})})});
}

bool ItemAddsTwoMillion(cEdStage& stage) {
  return HeroGetsItemThatAdds(
      stage, {FlowChange(FLOWCHANGE_ADD, 0, {MakeFlow(FLOWTRIGGER_ALWAYS, 0, {LoopCommand(2000000, 1), Wait()})})});
}

bool ChangeBehindLarge(cEdStage& stage) {
  return HeroGetsItemThatAdds(
      stage, {FlowChange(FLOWCHANGE_ADD, 0, {LoopOver(FLOWTRIGGER_ALWAYS, 10000, 200, Wait())}),
              FlowChange(FLOWCHANGE_ADD, 0, {MakeFlow(FLOWTRIGGER_ALWAYS, 0, {Wait(), Wait(), Wait()})})});
}

// An item whose list changes the hero's flows of ID kFeedsId (`op`) to two
// that each get the item again, then gets it itself; the hero and ten
// walkers each get it from an ALWAYS flow.
bool SelfFeeding(cEdStage& stage, int op, std::initializer_list<cEdCommand> front) {
  const cEdChara* model = FirstOtherChara(stage);
  if (!model) return false;
  const cEdChara walker = *model;
  const int item = stage.m_vPaletteItem.Size();  // where AddStageItem puts it
  cEdFlow feeds = MakeFlow(FLOWTRIGGER_ALWAYS, kFeedsId, front);
  feeds.m_vCommands.push_back(GetStageItem(item, true));
  feeds.m_vCommands.push_back(Wait());
  const int replaced = op == FLOWCHANGE_ADD ? 0 : kFeedsId;
  AddStageItem(stage, "feeds itself", {FlowChange(op, replaced, {feeds, feeds}), ItemGetsStageItem(item)});
  const cEdFlow gets = MakeFlow(FLOWTRIGGER_ALWAYS, 0, {GetStageItem(item, false)});
  for (int i = 0; i < 10; ++i)
    PlaceCopy(stage, walker, kWalkerX + i, {MakeFlow(FLOWTRIGGER_ALWAYS, 0, {WalkCommand()}), gets});
  return GiveHero(stage, gets);
}

bool FeedingAdd(cEdStage& stage) { return SelfFeeding(stage, FLOWCHANGE_ADD, {}); }

bool FeedingReplace(cEdStage& stage) { return SelfFeeding(stage, FLOWCHANGE_REPLACE, {LoopCommand(10000, 2)}); }

// An item of the stage's palette that adds 1 to stage variable 0 and plays
// a sound (or, silent, only counts); its index there.
int CountingItem(cEdStage& stage, bool silent = false) {
  const cEdCommand count =
      ItemCommand(ITEMCMDTYPE_STATUS_OP, {VALUEKIND_VARIABLE, VARKIND_STAGE, 0, 0, 0, CALCOP_ADD, OPERAND_CONST, 1});
  if (silent) return AddStageItem(stage, "counts silently", {count});
  cEdCommand sound = ItemCommand(ITEMCMDTYPE_PLAY_SE, {kSound});
  sound.m_bSeOnScreenOnly = 0;
  return AddStageItem(stage, "counts", {count, sound});
}

// A character on screen whose flow gets, all at once, 1,300 times an item
// that adds 1 to stage variable 0 and plays a sound, then clears the stage.
bool GetItemsThenClear(cEdStage& stage) {
  const cEdChara* model = FirstOtherChara(stage);
  if (!model) return false;
  const cEdChara clerk = *model;
  const int item = CountingItem(stage);
  PlaceCopy(
      stage, clerk, kWalkerX,
      {MakeFlow(FLOWTRIGGER_ALWAYS, 0,
                {LoopCommand(1300, 1), GetStageItem(item, true), ActionCommand(ACTCMDTYPE_STAGE_CLEAR, {}, true)})});
  return true;
}

// The same item got 5,000 times a frame, by a character's flow that waits a
// frame between its rounds; or the item that only counts.
template <bool Silent>
bool GetItemsEveryFrame(cEdStage& stage) {
  const cEdChara* model = FirstOtherChara(stage);
  if (!model) return false;
  const cEdChara clerk = *model;
  const int item = CountingItem(stage, Silent);
  PlaceCopy(stage, clerk, kWalkerX,
            {MakeFlow(FLOWTRIGGER_ALWAYS, 0, {LoopCommand(5000, 1), GetStageItem(item, true), Wait()})});
  return true;
}

// An item of the stage's palette whose list gets item `leaf` `times` times
// (written out: a palette item's list runs its LOOPs as nothing).
int GetsTimes(cEdStage& stage, const char* name, int leaf, int times) {
  const int index = AddStageItem(stage, name, {});
  cEdItem& item = stage.m_vPaletteItem.At(index);
  for (int i = 0; i < times; ++i) item.m_vCommands.push_back(ItemGetsStageItem(leaf));
  return index;
}

// The hero's flow gets TOP each frame; TOP gets MID 99 times, MID gets LEAF
// 100 times, and LEAF shows a message of 2,000 bytes in 40 lines in the
// window of ID 1 until the stage ends: 9,999 lists below one get-item, each
// measuring and drawing the text into the window again.
bool NestedGetItemMessages(cEdStage& stage) {
  std::string text;
  for (int line = 0; line < 40; ++line) text += std::string(48, 'W') + "\r\n";
  cEdCommand message = ItemCommand(ITEMCMDTYPE_MESSAGE, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1});
  message.m_strText = text;
  const int leaf = AddStageItem(stage, "shows 2,000 bytes", {message});
  const int mid = GetsTimes(stage, "gets the message 100 times", leaf, 100);
  const int top = GetsTimes(stage, "gets those 99 times", mid, 99);
  return GiveHero(stage, MakeFlow(FLOWTRIGGER_ALWAYS, 0, {GetStageItem(top, true), Wait()}));
}

// The hero's ALWAYS flow: an endless LOOP over a no-wait sound, then a
// wait: the stage's budget cuts it at some ten million sounds, all played
// in the flow's first step.
bool LoopOfSounds(cEdStage& stage) {
  return GiveHero(stage, MakeFlow(FLOWTRIGGER_ALWAYS, 0, {LoopCommand(kEndless, 1), PlaySe(true), Wait()}));
}

// ---- story stage 1: message windows ----

// A window of 2,000 bytes in 40 lines, shown until the stage ends, with no
// ID: each one is a fresh window beside the others.
cEdCommand FreshWindow() {
  cEdCommand message = ItemCommand(ITEMCMDTYPE_MESSAGE, {});
  message.m_vParams[6] = 1;  // until the stage ends; play goes on beside it
  for (int i = 0; i < 40; ++i) message.m_strText += std::string(49, 'W') + '\n';
  return message;
}

// An item whose list gets item `index` `times` times, after `first` when
// it is given.
cEdItem ItemGetting(const char* name, int index, int times, const cEdCommand* first) {
  cEdItem item;
  item.m_strName = name;
  if (first) item.m_vCommands.push_back(*first);
  for (int i = 0; i < times; ++i) item.m_vCommands.push_back(ItemGetsStageItem(index));
  return item;
}

// The hero's stage-start flow gets an item whose list gets another `outer`
// times, each of which shows a window (with bOuterWindow) and gets the
// last `inner` times, which shows one: all below one get-item (a palette
// item's list runs as written, its get-items one by one).
bool FreshWindows(cEdStage& stage, int outer, int inner, bool bOuterWindow) {
  const cEdCommand window = FreshWindow();
  int middle = AddStageItem(stage, "shows a window", {window});
  if (inner > 0) {
    stage.m_vPaletteItem.push_back(
        ItemGetting("shows a window and gets more", middle, inner, bOuterWindow ? &window : nullptr));
    middle = stage.m_vPaletteItem.Size() - 1;
  }
  stage.m_vPaletteItem.push_back(ItemGetting("gets the windows", middle, outer, nullptr));
  const int top = stage.m_vPaletteItem.Size() - 1;
  return GiveHero(stage, MakeFlow(FLOWTRIGGER_STAGE_START, 0, {GetStageItem(top, true)}));
}

bool HundredWindows(cEdStage& stage) { return FreshWindows(stage, 100, 0, false); }

bool ManyWindows(cEdStage& stage) { return FreshWindows(stage, 99, 100, true); }
// ---- story stage 1: a window shown each frame ----

// A framed window of `text` at the screen's centre until the stage ends,
// with no ID, its variables substituted when bSubstitute.
cEdCommand FramedWindow(const std::string& text, int bSubstitute) {
  cEdCommand window =
      ActionCommand(ACTCMDTYPE_MESSAGE, {0, 0, 0, 0, 0, 0, 1, 0, 0, bSubstitute, 0, 0, 0, 0, 1}, true);
  window.m_strText = text;
  return window;
}

// The hero's ALWAYS flow, once a frame: stage variable 1 + 1, then a
// framed window of `text`: each frame a new window over the last.
bool CountedWindowEachFrame(cEdStage& stage, const std::string& text) {
  return GiveHero(stage,
                  MakeFlow(FLOWTRIGGER_ALWAYS, 0,
                           {ActionCommand(ACTCMDTYPE_STATUS_OP,
                                          {VALUEKIND_VARIABLE, VARKIND_STAGE, 1, 0, 0, CALCOP_ADD, OPERAND_CONST, 1}, true),
                            FramedWindow(text, 1), Wait()}));
}

bool ScoreEachFrame(cEdStage& stage) { return CountedWindowEachFrame(stage, "Score: #S1_5Z."); }

// The score in a window of 40 lines of 50 bytes.
bool BigScoreEachFrame(cEdStage& stage) {
  std::string text;
  for (int line = 0; line < 40; ++line) text += (line ? "\n" : "") + std::string(35, 'W') + " Score #S1_8Z.";
  return CountedWindowEachFrame(stage, text);
}

// The hero's ALWAYS flow, once a frame: a framed window of one text.
bool SameTextEachFrame(cEdStage& stage) {
  return GiveHero(stage, MakeFlow(FLOWTRIGGER_ALWAYS, 0, {FramedWindow("HELLO, the same text", 0), Wait()}));
}

// The same, and 10 minutes 10 seconds into play a message that stops the
// game until a key. A stage-start flow runs only its no-wait flow
// operations at set-up: it starts the hero's flow of ID Z, which no trigger
// starts, and which waits 6,100 tenths, then shows the message at screen
// cell (6, 4), above the score, which stays in sight while the game waits.
bool ScoreThenKeyWait(cEdStage& stage) {
  constexpr int kLaterId = 26;
  cEdCommand later = Wait();
  later.m_nUseTime = 6100;
  cEdCommand message = ActionCommand(ACTCMDTYPE_MESSAGE, {7, 6, 4, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1});
  message.m_strText = "Ten minutes: press Z";
  return ScoreEachFrame(stage) && GiveHero(stage, MakeFlow(FLOWTRIGGER_NONE, kLaterId, {later, message})) &&
         GiveHero(stage, MakeFlow(FLOWTRIGGER_STAGE_START, 0, {StartFlows(FLOWOPTARGET_BY_ID, kLaterId)}));
}

// The hero's ALWAYS flow: an endless LOOP over `command` made no-wait, then
// a wait: the stage's budget cuts it at some ten million commands, all run
// in the flow's first step, and the flow runs again a frame or so later.
bool HeroLoopsOver(cEdStage& stage, cEdCommand command) {
  command.m_bNoWait = 1;
  return GiveHero(stage, MakeFlow(FLOWTRIGGER_ALWAYS, 0, {LoopCommand(kEndless, 1), command, Wait()}));
}

// Effect 1 (the hit burst) at the hero's centre, at its size.
bool LoopOfEffects(cEdStage& stage) {
  return HeroLoopsOver(stage, ActionCommand(ACTCMDTYPE_PLAY_EFFECT, {1, 2, 0, 0, 0, 0, 100}));
}

bool LoopOfShots(cEdStage& stage) { return HeroLoopsOver(stage, ShotCommand()); }

// A sword of the first type, swung once a run of its command.
bool LoopOfSwords(cEdStage& stage) {
  cEdCommand sword = ActionCommand(ACTCMDTYPE_SWORD);
  CreateEdShot(sword.m_spShot);
  return HeroLoopsOver(stage, sword);
}

bool LoopOfAnimations(cEdStage& stage) { return HeroLoopsOver(stage, ActionCommand(ACTCMDTYPE_PLAY_ANIME, {1})); }

// A command that only names animation 1: the flow attaches it to the hero
// for each copy, all on the flow's first step.
bool LoopOfCommandAnimations(cEdStage& stage) {
  cEdCommand named = Wait();
  named.m_nAnime = 1;
  return HeroLoopsOver(stage, named);
}

// The map picture (192 x 144) at the screen's centre until the stage ends,
// each loaded from its file.
bool LoopOfPictures(cEdStage& stage) {
  return HeroLoopsOver(stage, ActionCommand(ACTCMDTYPE_SHOW_PICTURE, {1, 0, 0, 0, 0, 0, 1, 100, 1, 0, 0, 1}));
}

// A summon of one object of the common palette (`palette` 0) or the stage's
// (1), eight cells in front of the hero, clear of it.
cEdCommand SummonCommand(int type, int palette, int index) {
  cEdCommand c = ActionCommand(type);
  CreateEdShot(c.m_spShot);
  c.m_spShot->m_nCount = 1;
  c.m_spShot->m_nForm = SHOTFORM_SPREAD;
  c.m_spShot->m_nDirCode = DIRCODE_FRONT;
  c.m_spShot->m_nOffsetX = 8 * 32;
  c.m_spShot->m_nSummonPalette = static_cast<uint8_t>(palette);
  c.m_spShot->m_nSummonIndex = static_cast<int16_t>(index);
  return c;
}

// The slime of the common palette.
bool LoopOfSummonedCharas(cEdStage& stage) {
  return HeroLoopsOver(stage, SummonCommand(ACTCMDTYPE_SUMMON_CHARA, 0, 2));
}

// An item of the stage's palette that does nothing.
bool LoopOfSummonedItems(cEdStage& stage) {
  const int item = AddStageItem(stage, "summoned", {});
  return HeroLoopsOver(stage, SummonCommand(ACTCMDTYPE_SUMMON_ITEM, 1, item));
}

struct VARIANT {
  const char* szFile;
  BASE nBase;
  const char* szWhat;
  bool (*Edit)(cEdStage&);
};

const VARIANT kVariants[] = {
    {"x01-shot-loops.stg4_000", BASE_SHOWCASE,
     "LOOP 100,000 before each shot command and over each flow that holds one", ShotLoops},
    {"x01-loop-max-front.stg4_000", BASE_SHOWCASE, "LOOP 2,147,483,647 in front of every flow", EndlessInFront},
    {"x01-loop-8-nested.stg4_000", BASE_SHOWCASE, "8 nested LOOP 1,000 in front of every flow", NestedInFront},
    {"x01-loop-max-2-nested.stg4_000", BASE_SHOWCASE, "2 nested LOOP 2,147,483,647 in front of every flow",
     EndlessNestedInFront<2>},
    {"x01-loop-max-4-nested.stg4_000", BASE_SHOWCASE, "4 nested LOOP 2,147,483,647 in front of every flow",
     EndlessNestedInFront<4>},
    {"x01-loop-max-8-nested.stg4_000", BASE_SHOWCASE, "8 nested LOOP 2,147,483,647 in front of every flow",
     EndlessNestedInFront<8>},
    {"s01-loop-max-front.stg4_000", BASE_STORY, "LOOP 2,147,483,647 in front of every flow",
     EndlessNestedInOwnFlows<1>},
    {"s01-loop-max-2-nested.stg4_000", BASE_STORY, "2 nested LOOP 2,147,483,647 in front of every flow",
     EndlessNestedInOwnFlows<2>},
    {"s01-loop-max-4-nested.stg4_000", BASE_STORY, "4 nested LOOP 2,147,483,647 in front of every flow",
     EndlessNestedInOwnFlows<4>},
    {"s01-loop-max-8-nested.stg4_000", BASE_STORY, "8 nested LOOP 2,147,483,647 in front of every flow",
     EndlessNestedInOwnFlows<8>},
    {"x01-loop-chain-1000.stg4_000", BASE_SHOWCASE,
     "1,000 LOOPs of 2 over one command in front of every flow, each repeating the next", ChainInFront<1000>},
    {"s01-loop-chain-25.stg4_000", BASE_STORY,
     "25 LOOPs of 2 over one command in front of every flow, each repeating the next", ChainInOwnFlows<25>},
    {"s01-loop-chain-100.stg4_000", BASE_STORY,
     "100 LOOPs of 2 over one command in front of every flow, each repeating the next", ChainInOwnFlows<100>},
    {"s01-loop-chain-1000.stg4_000", BASE_STORY,
     "1,000 LOOPs of 2 over one command in front of every flow, each repeating the next", ChainInOwnFlows<1000>},
    {"s01-loop-alt-25.stg4_000", BASE_STORY,
     "25 pairs [LOOP 2 over 2, LOOP 3 over 2] in front of every flow", PairsInOwnFlows<25, 3, 2>},
    {"s01-loop-alt-100.stg4_000", BASE_STORY,
     "100 pairs [LOOP 2 over 2, LOOP 3 over 2] in front of every flow", PairsInOwnFlows<100, 3, 2>},
    {"s01-loop-alt-1000.stg4_000", BASE_STORY,
     "1,000 pairs [LOOP 2 over 2, LOOP 3 over 2] in front of every flow", PairsInOwnFlows<1000, 3, 2>},
    {"s01-loop-mix-25.stg4_000", BASE_STORY,
     "25 pairs [LOOP 2 over 2, LOOP 2 over 3] in front of every flow", PairsInOwnFlows<25, 2, 3>},
    {"s01-loop-mix-100.stg4_000", BASE_STORY,
     "100 pairs [LOOP 2 over 2, LOOP 2 over 3] in front of every flow", PairsInOwnFlows<100, 2, 3>},
    {"s01-loop-mix-1000.stg4_000", BASE_STORY,
     "1,000 pairs [LOOP 2 over 2, LOOP 2 over 3] in front of every flow", PairsInOwnFlows<1000, 2, 3>},
    {"x01-loop-alt-25.stg4_000", BASE_SHOWCASE,
     "25 pairs [LOOP 2 over 2, LOOP 3 over 2] in front of every flow", PairsInFront<25, 3, 2>},
    {"x01-loop-alt-100.stg4_000", BASE_SHOWCASE,
     "100 pairs [LOOP 2 over 2, LOOP 3 over 2] in front of every flow", PairsInFront<100, 3, 2>},
    {"x01-loop-alt-1000.stg4_000", BASE_SHOWCASE,
     "1,000 pairs [LOOP 2 over 2, LOOP 3 over 2] in front of every flow", PairsInFront<1000, 3, 2>},
    {"x01-loop-mix-25.stg4_000", BASE_SHOWCASE,
     "25 pairs [LOOP 2 over 2, LOOP 2 over 3] in front of every flow", PairsInFront<25, 2, 3>},
    {"x01-loop-mix-100.stg4_000", BASE_SHOWCASE,
     "100 pairs [LOOP 2 over 2, LOOP 2 over 3] in front of every flow", PairsInFront<100, 2, 3>},
    {"x01-loop-mix-1000.stg4_000", BASE_SHOWCASE,
     "1,000 pairs [LOOP 2 over 2, LOOP 2 over 3] in front of every flow", PairsInFront<1000, 2, 3>},
    {"s01-loop-drawn-16.stg4_000", BASE_STORY,
     "1,000 LOOPs in front of every flow, each of 2 or 3 over 1 to 16 commands as the system's generator draws "
     "them from seed 3", DrawnInOwnFlows<1000, 16, 3>},
    {"s01-loop-drawn-33.stg4_000", BASE_STORY,
     "1,000 LOOPs in front of every flow, each of 2 or 3 over 1 to 33 commands as the system's generator draws "
     "them from seed 3", DrawnInOwnFlows<1000, 33, 3>},
    {"s01-loop-drawn-40.stg4_000", BASE_STORY,
     "1,000 LOOPs in front of every flow, each of 2 or 3 over 1 to 40 commands as the system's generator draws "
     "them from seed 5", DrawnInOwnFlows<1000, 40, 5>},
    {"s01-loop-drawn-100.stg4_000", BASE_STORY,
     "1,000 LOOPs in front of every flow, each of 2 or 3 over 1 to 100 commands as the system's generator draws "
     "them from seed 1", DrawnInOwnFlows<1000, 100, 1>},
    {"s01-loop-drawn-1000.stg4_000", BASE_STORY,
     "1,000 LOOPs in front of every flow, each of 2 or 3 over 1 to 1,000 commands as the system's generator draws "
     "them from seed 7", DrawnInOwnFlows<1000, 1000, 7>},
    {"x01-loop-drawn-16.stg4_000", BASE_SHOWCASE,
     "1,000 LOOPs in front of every flow, each of 2 or 3 over 1 to 16 commands as the system's generator draws "
     "them from seed 3", DrawnInFront<1000, 16, 3>},
    {"x01-loop-drawn-33.stg4_000", BASE_SHOWCASE,
     "1,000 LOOPs in front of every flow, each of 2 or 3 over 1 to 33 commands as the system's generator draws "
     "them from seed 3", DrawnInFront<1000, 33, 3>},
    {"x01-loop-drawn-40.stg4_000", BASE_SHOWCASE,
     "1,000 LOOPs in front of every flow, each of 2 or 3 over 1 to 40 commands as the system's generator draws "
     "them from seed 5", DrawnInFront<1000, 40, 5>},
    {"x01-loop-drawn-100.stg4_000", BASE_SHOWCASE,
     "1,000 LOOPs in front of every flow, each of 2 or 3 over 1 to 100 commands as the system's generator draws "
     "them from seed 1", DrawnInFront<1000, 100, 1>},
    {"x01-loop-drawn-1000.stg4_000", BASE_SHOWCASE,
     "1,000 LOOPs in front of every flow, each of 2 or 3 over 1 to 1,000 commands as the system's generator draws "
     "them from seed 7", DrawnInFront<1000, 1000, 7>},
    {"s01-64-start-chains.stg4_000", BASE_STORY,
     "each placed character: 64 stage-start flows [LOOP 100,000 over 2: sound, START the next ID; START OTHERS], "
     "all no-wait, IDs 1..26 in turn",
     StartChains},
    {"s01-30-shot-loops.stg4_000", BASE_STORY,
     "each placed character: 30 flows of LOOP 10,000 over 7 shots, started by no trigger", ShotFlows},
    {"s01-60-walkers.stg4_000", BASE_STORY, "60 walkers, each LOOP 10,000 over 7 ground turn-back moves", Walkers},
    {"s01-item-adds-loop-max.stg4_000", BASE_STORY,
     "the hero's stage-start flow gets an item that ADDs [LOOP 2,147,483,647 over 1, wait]", ItemAddsEndless},
    {"s01-item-adds-loop-2m.stg4_000", BASE_STORY,
     "the hero's stage-start flow gets an item that ADDs [LOOP 2,000,000 over 1, wait]", ItemAddsTwoMillion},
    {"s01-self-feeding-add.stg4_000", BASE_STORY,
     "an item [ADD two ALWAYS flows of ID 5 that each get it, no-wait, then wait; get it] got by ALWAYS flows of "
     "the hero and 10 walkers",
     FeedingAdd},
    {"s01-self-feeding-replace.stg4_000", BASE_STORY,
     "the same with REPLACE ID 5, each flow with LOOP 10,000 over 2 at its front", FeedingReplace},
    {"s01-1300-getitems-clear.stg4_000", BASE_STORY,
     "a character's flow: LOOP 1,300 over a no-wait get-item [stage variable + 1, sound], then a no-wait clear",
     GetItemsThenClear},
    {"s01-5000-getitems-a-frame.stg4_000", BASE_STORY,
     "a character's flow: LOOP 5,000 over a no-wait get-item [stage variable + 1, sound], then a wait; again each "
     "frame",
     GetItemsEveryFrame<false>},
    {"s01-5000-silent-getitems-a-frame.stg4_000", BASE_STORY,
     "the same with [stage variable + 1]: no sound", GetItemsEveryFrame<true>},
    {"s01-100-fresh-windows.stg4_000", BASE_STORY,
     "the hero's stage-start flow gets an item that gets 100 times one that shows a fresh window of 2,000 bytes in "
     "40 lines until the stage ends",
     HundredWindows},
    {"s01-9999-fresh-windows.stg4_000", BASE_STORY,
     "the same, 9,999 windows below the one get-item: 99 items that each show one and get 100 that do",
     ManyWindows},
    {"s01-score-window.stg4_000", BASE_STORY,
     "the hero's ALWAYS flow, once a frame: stage variable 1 + 1, then a framed \"Score: #S1_5Z.\" until the stage "
     "ends, no ID",
     ScoreEachFrame},
    {"s01-score-then-key-wait.stg4_000", BASE_STORY,
     "the same, and 10 min 10 s into play a message that stops the game until a key", ScoreThenKeyWait},
    {"s01-same-text-each-frame.stg4_000", BASE_STORY,
     "the hero's ALWAYS flow, once a frame: a framed \"HELLO, the same text\" until the stage ends, no ID",
     SameTextEachFrame},
    {"s01-big-score-each-frame.stg4_000", BASE_STORY,
     "the hero's ALWAYS flow, once a frame: stage variable 1 + 1, then a framed score window of 40 lines of 50 "
     "bytes until the stage ends, no ID",
     BigScoreEachFrame},
    {"s01-change-behind-large.stg4_000", BASE_STORY,
     "the hero's stage-start flow gets an item: ADD [LOOP 10,000 over 200 waits], then ADD [3 waits]",
     ChangeBehindLarge},
    {"s01-nested-getitem-messages.stg4_000", BASE_STORY,
     "the hero's ALWAYS flow gets an item that gets one 99 times that gets one 100 times that shows a message of "
     "2,000 bytes in 40 lines in window ID 1: 9,999 lists below one get-item a frame",
     NestedGetItemMessages},
    {"s01-loop-max-sounds.stg4_000", BASE_STORY,
     "the hero's ALWAYS flow: LOOP 2,147,483,647 over a no-wait sound, then a wait: some ten million sounds a frame",
     LoopOfSounds},
    {"c01-loop-max-front.stg4_000", BASE_CHALLENGE,
     "LOOP 2,147,483,647 in front of every flow of the placed characters, which had inherited them",
     PlacedEndlessInFront},
    {"s01-loop-max-effects.stg4_000", BASE_STORY,
     "the hero's ALWAYS flow: LOOP 2,147,483,647 over a no-wait effect, then a wait: some ten million effects a run",
     LoopOfEffects},
    {"s01-loop-max-shots.stg4_000", BASE_STORY,
     "the same over a no-wait shot of one bullet straight ahead", LoopOfShots},
    {"s01-loop-max-swords.stg4_000", BASE_STORY, "the same over a no-wait sword", LoopOfSwords},
    {"s01-loop-max-animes.stg4_000", BASE_STORY, "the same over a no-wait play-animation", LoopOfAnimations},
    {"s01-loop-max-command-animes.stg4_000", BASE_STORY,
     "the same over a no-wait wait that names an animation, which the flow attaches for each copy",
     LoopOfCommandAnimations},
    {"s01-loop-max-pictures.stg4_000", BASE_STORY,
     "the same over a no-wait picture (192 x 144, each loaded) shown until the stage ends", LoopOfPictures},
    {"s01-loop-max-summon-charas.stg4_000", BASE_STORY,
     "the same over a no-wait summon of a slime eight cells ahead", LoopOfSummonedCharas},
    {"s01-loop-max-summon-items.stg4_000", BASE_STORY,
     "the same over a no-wait summon of an item that does nothing, eight cells ahead", LoopOfSummonedItems},
};

// The sample's stage a variant is made from, as its file under default\.
std::string BaseFile(BASE base) {
  switch (base) {
    case BASE_STORY: return SampleStageFile(0);
    case BASE_CHALLENGE: return SampleStageFile(SAMPLE_STORY_STAGES);
    default: return SampleStageFile(SAMPLE_SHOWCASE);
  }
}

// Its name under stg4\.
std::string BaseName(BASE base) {
  const std::string file = BaseFile(base);
  return file.substr(file.rfind('\\') + 1);
}

// The database and the common palette, as the stages' loads and saves fit
// their references to them.
bool LoadProject(std::string& error) {
  const bool database = Database.ForEachFileTable([&](auto& table, int file) {
    if (LoadRecordFile(table, DatabaseFilePath(file, 1))) return true;
    error = std::string("cannot read ") + DatabaseFilePath(file, 1);
    return false;
  });
  if (!database) return false;
  Database.ClearFirstEffects();
  if (CommonPalette.LoadFromFile(PathTable[8]) != 1) {
    error = std::string("cannot read ") + PathTable[8];
    return false;
  }
  return true;
}

bool LoadBase(BASE base, cEdStage& stage, std::string& error) {
  const std::string path = BaseFile(base);
  STAGELOAD load;
  if (!plat::ReadWholeFile(path, load.strBytes)) {
    error = "cannot read " + path;
    return false;
  }
  load.pStage = &stage;
  if (!LoadStageWorker(&load)) {
    error = path + " does not load: " + load.strFault;
    return false;
  }
  return true;
}

}  // namespace

std::vector<STRESSSTAGE> StressStages() {
  std::vector<STRESSSTAGE> stages;
  for (const VARIANT& v : kVariants) stages.push_back({v.szFile, BaseName(v.nBase), v.szWhat});
  return stages;
}

bool WriteStressStages(const std::string& folder, std::string& error) {
  cWorkingDirectory inside(folder);
  if (!inside.Entered()) {
    error = "cannot enter " + folder;
    return false;
  }
  CurVersion = DATA_VERSION;
  if (!LoadProject(error)) return false;
  std::unique_ptr<cEdStage> bases[BASE_COUNT];
  for (int b = 0; b < BASE_COUNT; ++b) {
    bases[b] = std::make_unique<cEdStage>();
    if (!LoadBase(static_cast<BASE>(b), *bases[b], error)) return false;
  }
  // A project the game has started once plays from data\, which it copied
  // from default\ then.
  std::vector<std::string> folders{std::string(PathTable[1]) + "stg4\\"};
  if (plat::IsDirectory(std::string(PathTable[0]) + "stg4")) folders.push_back(std::string(PathTable[0]) + "stg4\\");
  for (const VARIANT& v : kVariants) {
    auto stage = std::make_unique<cEdStage>(*bases[v.nBase]);
    if (!v.Edit(*stage)) {
      error = std::string(v.szFile) + ": " + BaseName(v.nBase) + " has no hero or no character besides it";
      return false;
    }
    for (const std::string& f : folders) {
      if (stage->SaveToFile(f + v.szFile) != 1) {
        error = "cannot write " + f + v.szFile;
        return false;
      }
    }
  }
  return true;
}
