// The sounds a game thread plays within a batch (a chain of flow starts):
// they wait for the batch's end and then reach the main window in order,
// all with one wait.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "base/window_messages.h"
#include "platform/messages.h"
#include "platform/thread.h"
#include "threads/wait_until.h"

using testsupport::WaitUntil;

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
