#include "base/window_messages.h"

#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"

std::atomic<plat::WindowHandle> hWndMain{plat::WindowHandle{}};
std::atomic<int> bQuit{0};
std::atomic<int> bAppActive{0};
std::atomic<int> bNameDone{0};
std::atomic<int> FileDlgDone{0};
std::atomic<int> FileDlgResult{0};

// Sound.dat's records follow the 16 system sounds in the bank.
constexpr int kUserSeFirstSlot = 16;

namespace {

// The calling thread's open batches and the sounds waiting in them.
struct SEBATCH {
  int nOpen = 0;
  std::vector<plat::Message> vWaiting;
};
thread_local SEBATCH t_seBatch;

}  // namespace

void PlaySe(int slot) {
  const plat::Message message{hWndMain.load(), WM_GAME_PLAYSE, static_cast<uintptr_t>(slot), 0};
  if (t_seBatch.nOpen > 0) {
    // A main window that goes meanwhile plays them no more, as it would not one by one.
    if (!t_seBatch.vWaiting.empty() && t_seBatch.vWaiting.front().window != message.window) FlushSeBatch();
    if (t_seBatch.vWaiting.size() >= SEBATCH_MAX_SOUNDS) FlushSeBatch();
    t_seBatch.vWaiting.push_back(message);
    return;
  }
  plat::Send(message.window, message.message, message.wParam, message.lParam);
}

cSeBatch::cSeBatch() { ++t_seBatch.nOpen; }

cSeBatch::~cSeBatch() {
  if (--t_seBatch.nOpen == 0) FlushSeBatch();
}

void FlushSeBatch() {
  if (t_seBatch.vWaiting.empty()) return;
  std::vector<plat::Message> waiting;
  waiting.swap(t_seBatch.vWaiting);
  // A batch of one sound (a list that plays one) costs what a sound alone does.
  if (waiting.size() == 1)
    plat::Send(waiting[0].window, waiting[0].message, waiting[0].wParam, waiting[0].lParam);
  else
    plat::SendAll(waiting);
  // Its room serves the next batch.
  waiting.clear();
  if (t_seBatch.vWaiting.empty()) t_seBatch.vWaiting.swap(waiting);
}

void PlayUserSe(int16_t number) {
  if (number == 0) return;
  PlaySe(number + kUserSeFirstSlot);
}

bool ProgramClosing() { return bQuit.load() || plat::IsCancelled(); }

bool WaitForDone(const std::atomic<int>& done) {
  while (!done.load()) {
    if (ProgramClosing()) return false;
    plat::Sleep(1);
  }
  return true;
}

bool SendRequest(uint32_t message, uintptr_t wParam, intptr_t lParam, std::atomic<int>& done) {
  FlushSeBatch();
  done = 0;
  plat::Send(hWndMain.load(), message, wParam, lParam);
  return WaitForDone(done);
}
