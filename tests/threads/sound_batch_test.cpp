// The sounds a game thread plays within a batch (a chain of flow starts, an
// item list): they wait for the batch's end and then reach the main window
// in order, all with one wait.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "base/window_messages.h"
#include "game/characters.h"
#include "game/item_effect.h"
#include "game/other_commands.h"
#include "platform/messages.h"
#include "platform/thread.h"
#include "records/command_types.h"
#include "records/command_vocab.h"
#include "records/common_palette.h"
#include "records/stage.h"
#include "stage/scene_stage.h"
#include "support/builders.h"
#include "support/flow_builders.h"
#include "support/game_world.h"
#include "support/map_builder.h"
#include "support/recording_renderer.h"
#include "threads/wait_until.h"

using testsupport::WaitUntil;

namespace {

cEdCommand ItemCommandOf(int type, std::initializer_list<int32_t> params) {
  cEdCommand command;
  command.m_bItemCommand = 1;
  command.m_nType = static_cast<uint8_t>(type);
  command.m_vParams.assign(CommandParamCount(1, type), 0);
  int i = 0;
  for (int32_t p : params) command.m_vParams[i++] = p;
  return command;
}

// Plays project sound n, wherever the hero stands.
cEdCommand ListSound(int n) {
  cEdCommand command = ItemCommandOf(ITEMCMDTYPE_PLAY_SE, {n});
  command.m_bSeOnScreenOnly = 0;
  return command;
}

}  // namespace

TEST(SoundBatches, TheSoundsOfABatchReachTheMainWindowInOrderAtItsEndWithOneWait) {
  std::mutex mutex;
  std::vector<uintptr_t> played;
  const plat::WindowHandle window = plat::CreateMessageWindow(
      [&](plat::WindowHandle, uint32_t msg, uintptr_t w, intptr_t) -> intptr_t {
        std::lock_guard<std::mutex> lock(mutex);
        if (msg == WM_GAME_PLAYSE) played.push_back(w);
        return 0;
      });
  const plat::WindowHandle previous = hWndMain.load();
  hWndMain = window;
  std::atomic<bool> allPlayed{false};
  plat::Thread game;
  ASSERT_TRUE(game.Start([&] {
    {
      cSeBatch outer;
      for (int slot = 1; slot <= 50; ++slot) {
        cSeBatch inner;  // the batches within end with the outermost
        PlaySe(slot);
      }
      for (int slot = 51; slot <= 100; ++slot) PlaySe(slot);
      allPlayed = true;
    }
    PlaySe(7);  // no batch: sent at once
    return 0u;
  }));
  // No sound waited for the main window, which has not pumped yet.
  ASSERT_TRUE(WaitUntil([&] { return allPlayed.load(); }));
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(played.empty());
  }
  // One pump serves the whole batch.
  ASSERT_TRUE(WaitUntil([&] {
    plat::WaitForMessage(10);
    std::lock_guard<std::mutex> lock(mutex);
    return !played.empty();
  }));
  std::vector<uintptr_t> expected;
  for (uintptr_t slot = 1; slot <= 100; ++slot) expected.push_back(slot);
  {
    // (The next sound, sent alone, may come in the same pump.)
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_GE(played.size(), expected.size());
    EXPECT_EQ(std::vector<uintptr_t>(played.begin(), played.begin() + 100), expected);
  }
  expected.push_back(7);
  ASSERT_TRUE(WaitUntil([&] {
    plat::WaitForMessage(10);
    return game.Join(0);
  }));
  EXPECT_EQ(played, expected);
  hWndMain = previous;
  plat::DestroyMessageWindow(window);
}

// A batch of more sounds than it may hold sends what it holds first, then
// goes on: the main window has had exactly SEBATCH_MAX_SOUNDS once the one
// after them is played, and gets all of them in order by the batch's end.
TEST(SoundBatches, ABatchPastItsBoundSendsWhatItHoldsAndGoesOnInOrder) {
  std::mutex mutex;
  std::vector<uintptr_t> played;
  const plat::WindowHandle window = plat::CreateMessageWindow(
      [&](plat::WindowHandle, uint32_t msg, uintptr_t w, intptr_t) -> intptr_t {
        std::lock_guard<std::mutex> lock(mutex);
        if (msg == WM_GAME_PLAYSE) played.push_back(w);
        return 0;
      });
  const plat::WindowHandle previous = hWndMain.load();
  hWndMain = window;
  const size_t n = 2 * SEBATCH_MAX_SOUNDS + 10;
  std::atomic<size_t> seenAtBound{0};
  plat::Thread game;
  ASSERT_TRUE(game.Start([&] {
    cSeBatch batch;
    for (size_t i = 0; i < n; ++i) {
      PlaySe(static_cast<int>(i % 100) + 1);
      if (i == SEBATCH_MAX_SOUNDS) {
        std::lock_guard<std::mutex> lock(mutex);
        seenAtBound = played.size();
      }
    }
    return 0u;
  }));
  ASSERT_TRUE(WaitUntil([&] {
    plat::WaitForMessage(10);
    return game.Join(0);
  }));
  EXPECT_EQ(seenAtBound.load(), SEBATCH_MAX_SOUNDS);
  std::vector<uintptr_t> expected;
  for (size_t i = 0; i < n; ++i) expected.push_back(i % 100 + 1);
  EXPECT_TRUE(played == expected) << played.size() << " played of " << expected.size();
  hWndMain = previous;
  plat::DestroyMessageWindow(window);
}

// The sounds of an item list, those of the lists its get-items run and a
// touched item's pick-up sound wait for the end of the outermost list and
// then reach the main window in order, together: once the game thread
// waits for the main window, one pump plays them all.
TEST(SoundBatches, AnItemListsSoundsReachTheMainWindowTogetherInOrderAtItsEnd) {
  struct Case {
    const char* name;
    std::function<void(cHero&)> run;
    std::vector<std::string> sounds;  // bank slots
  } cases[] = {
      {"a get-item", [](cHero& hero) { CmdGetItem(hero, ItemCommandOf(ITEMCMDTYPE_GET_ITEM, {0, 2})); },
       {"17", "18", "19", "20"}},
      {"a touched item",
       [](cHero& hero) {
         cEdItem def = CommonPalette.m_vPaletteItem[2];
         def.m_nGraphic = 1;
         def.m_nPickupSound = 5;
         cItem item;
         item.Init(7, def, 0);
         item.m_bPresent = 1;
         ApplyItemEffect(&item, hero);
       },
       {"21", "17", "18", "19", "20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::GameWorld world;
    testsupport::MapBuilder(std::vector<std::string>(15, std::string(40, '.'))).Build();
    cHero& hero = world.AddHero(testsupport::CharaDef().PlayerOperated().Hp(10), {5, 5});
    CommonPalette.m_vPaletteItem.resize(3);
    CommonPalette.m_vPaletteItem[1].m_vCommands = {ListSound(2), ListSound(3)};
    CommonPalette.m_vPaletteItem[2].m_vCommands = {ListSound(1), ItemCommandOf(ITEMCMDTYPE_GET_ITEM, {0, 1}),
                                                   ListSound(4)};
    world.events.Clear();
    plat::Thread game;
    ASSERT_TRUE(game.Start([&] {
      c.run(hero);
      return 0u;
    }));
    // Held where it waits for the main window, then let go: it waits on.
    ASSERT_TRUE(game.Suspend(5000));
    game.Resume();
    plat::WaitForMessage(0);
    EXPECT_EQ(world.events.Texts(testsupport::EventKind::Sound), c.sounds);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return game.Join(0); }));
    EXPECT_EQ(world.events.Texts(testsupport::EventKind::Sound), c.sounds);
  }
}

// A frame of play: the sounds of every flow and of every item list its
// steps run, in both of its logic steps, reach the main window together at
// the frame's end, in their order; the game thread waits for the main
// window once a frame, not once a sound. The hero's flow gets an item of
// one sound 5,000 times in its step, then plays a sound; a character's flow
// plays one; in the second step a waiting flow of the hero plays one.
TEST(SoundBatches, AFramesSoundsReachTheMainWindowTogetherInOrderAtItsEnd) {
  using namespace testsupport;
  cSceneStage scene;
  GameWorld world(scene, 2);
  RecordingRenderer renderer;
  MapBuilder({"..........", "..........", "##########"}).BuildForPlay(scene);
  Stage.SetSpeedLevel(2);
  CommonPalette.m_vPaletteItem.resize(2);
  CommonPalette.m_vPaletteItem[1].m_vCommands = {ListSound(2)};
  FlowDef gets;
  gets.Command(LoopDef(5000, 1))
      .Command(CommandDef(ACTCMDTYPE_GET_ITEM).Param(0, 0).Param(1, 1).NoWait())
      .Command(CommandDef(ACTCMDTYPE_PLAY_SE).Param(0, 3).NoWait())
      .Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(0))
      .Command(CommandDef(ACTCMDTYPE_PLAY_SE).Param(0, 5).NoWait())
      .Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(9999));
  FlowDef sounds;
  sounds.Command(CommandDef(ACTCMDTYPE_PLAY_SE).Param(0, 4).NoWait()).Command(CommandDef(ACTCMDTYPE_WAIT).UseTime(9999));
  world.AddHero(CharaDef().PlayerOperated().Flow(gets.Def()), {1, 1});
  world.AddChara(CharaDef().Flow(sounds.Def()), {6, 1});
  world.events.Clear();
  plat::Thread game;
  ASSERT_TRUE(game.Start([&] {
    scene.Play();
    return 0u;
  }));
  // Held where it first waits for the main window, then let go: one pump
  // plays the frame's sounds.
  ASSERT_TRUE(game.Suspend(5000));
  EXPECT_TRUE(world.events.Texts(EventKind::Sound).empty());
  game.Resume();
  plat::WaitForMessage(0);
  std::vector<std::string> expected(5000, "18");
  expected.insert(expected.end(), {"19", "20", "21"});
  EXPECT_EQ(testsupport::Runs(world.events.Texts(EventKind::Sound)), testsupport::Runs(expected));
  ASSERT_TRUE(PumpUntil([&] { return game.Join(0); }));
  EXPECT_EQ(testsupport::Runs(world.events.Texts(EventKind::Sound)), testsupport::Runs(expected));
}
