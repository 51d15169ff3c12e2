#pragma once
// The program's main window, for the sounds that commands play: a thread of
// its own owns it and pumps, as the main thread does, while the bench's
// thread plays the game thread; or the bench's thread owns it, and a sound
// costs no wait. Its procedure counts the sounds it is sent and, with
// bPlay, starts each as the sound-effect bank does (a buffer of the mixer
// stopped, rewound and played under the bank's lock), so that a figure
// holds the main window's work for a sound too; a request for the stage's
// music runs what SetMusic gave it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/window_messages.h"
#include "platform/messages.h"
#include "platform/mixer.h"

class CountingMainWindow {
 public:
  explicit CountingMainWindow(bool ownThread, bool bPlay = false) {
    if (bPlay) {
      plat::PcmFormat format;
      format.rate = 22050;
      format.channels = 1;
      format.bits = 8;
      const std::vector<uint8_t> data(2205, 128);
      m_buffer = m_mixer.CreateBuffer(format, data.data(), data.size());
    }
    if (ownThread) {
      m_thread = std::thread([this] {
        Create();
        plat::Message m;
        while (!m_stop) {
          plat::WaitForMessage(20);
          while (plat::Peek(m)) plat::Dispatch(m);
        }
        plat::DestroyMessageWindow(m_window);
      });
      while (!m_ready) std::this_thread::yield();
    } else {
      Create();
    }
    m_previous = hWndMain.load();
    hWndMain = m_window;
  }
  ~CountingMainWindow() {
    hWndMain = m_previous;
    m_stop = true;
    if (m_thread.joinable())
      m_thread.join();
    else
      plat::DestroyMessageWindow(m_window);
  }
  CountingMainWindow(const CountingMainWindow&) = delete;
  CountingMainWindow& operator=(const CountingMainWindow&) = delete;
  int64_t Sounds() const { return m_nSounds; }
  // What a request for the stage's music does (its number); set before one comes.
  void SetMusic(std::function<void(intptr_t)> music) { m_music = std::move(music); }

 private:
  void Create() {
    m_window = plat::CreateMessageWindow([this](plat::WindowHandle, uint32_t msg, uintptr_t, intptr_t lParam) -> intptr_t {
      if (msg == WM_GAME_PLAYBGM && m_music) m_music(lParam);
      if (msg != WM_GAME_PLAYSE) return 0;
      ++m_nSounds;
      if (m_buffer) {
        std::lock_guard<std::mutex> lock(m_bankLock);
        m_buffer->Stop();
        m_buffer->SetPosition(0);
        m_buffer->Play(false);
      }
      return 0;
    });
    m_ready = true;
  }
  std::thread m_thread;
  std::atomic<bool> m_ready{false};
  std::atomic<bool> m_stop{false};
  std::atomic<int64_t> m_nSounds{0};
  plat::Mixer m_mixer;
  plat::SoundBuffer* m_buffer = nullptr;
  std::mutex m_bankLock;
  std::function<void(intptr_t)> m_music;
  plat::WindowHandle m_window{};
  plat::WindowHandle m_previous{};
};
