// One frame's pieces against the drawing layer's stand-in: restore, input,
// the frame-rate display, the present, and the pacing on the fake clock.
#include <vector>

#include "base/window_messages.h"
#include "game/game_test_env.h"
#include "platform/messages.h"
#include "records/stage.h"

using gametest::FrameLoop;
using gametest::SceneScript;

namespace {

using Calls = std::vector<std::string>;

class FramePieces : public FrameLoop {
 protected:
  // Makes a stage scene exist (the present looks at it).
  void MakeStage() {
    // An empty script for the stage scene lets the switch build it, and draining the events
    // afterwards keeps the switch's own events out of each case's check.
    maker.scripts[SCENE_STAGE] = SceneScript{};
    Game.SwitchScene(SCENE_STAGE);
    TakeEvents();
  }
};

}  // namespace

TEST_F(FramePieces, PresentPacesAndShowsAsTheBackEndAsks) {
  // fps is the loop's rate, stageFps the running stage's own. The stage
  // puts the loop back at 60 in the frame its fade-out ends, which is still
  // shown as that stage's frames are.
  struct Case {
    const char* what;
    int direct3D, windowed, timerPacing;
    bool stage;
    int fps, stageFps;
    Calls calls;
  };
  const Case cases[] = {
      {"Direct3D presents at the frame rate", 1, 1, 0, false, 60, 60, {"DDPresent 60 0"}},
      {"Direct3D in a fast stage", 1, 0, 0, true, 120, 120, {"DDPresent 120 0"}},
      {"Direct3D as the fast stage ends", 1, 1, 0, true, 60, 120, {"DDPresent 60 0"}},
      {"window: wait for the blank, then copy", 0, 1, 0, false, 60, 60, {"DDShowFrame 1"}},
      {"window, stage at 60", 0, 1, 0, true, 60, 60, {"DDShowFrame 1"}},
      {"window, stage at 61: no wait", 0, 1, 0, true, 61, 61, {"DDShowFrame 0"}},
      {"window, a stage at 120 as it ends: no wait", 0, 1, 0, true, 60, 120, {"DDShowFrame 0"}},
      {"window, 61 outside a stage still waits", 0, 1, 0, false, 61, 61, {"DDShowFrame 1"}},
      {"full screen flips", 0, 0, 0, false, 60, 60, {"DDShowFrame 1"}},
      {"full screen paced by the timer copies", 0, 0, 1, false, 60, 60, {"DDShowFrame 0"}},
      {"full screen, stage at 61 copies", 0, 0, 0, true, 61, 61, {"DDShowFrame 0"}},
      {"full screen, a stage at 120 as it ends copies", 0, 0, 0, true, 60, 120, {"DDShowFrame 0"}},
  };
  // Every case overwrites the stage's rate, so it is saved here and put back once the loop ends.
  const int32_t savedStageFps = Stage.m_nFps;
  for (const Case& c : cases) {
    // Scenes are dropped before each case; only the cases marked `stage` build a stage scene
    // again, so the present sees a stage exactly where the case says.
    Game.DeleteScenes();
    if (c.stage) MakeStage();
    DDFrameStandIn.bDirect3D = c.direct3D;
    // Vertical sync stays on in every case, so the choice between waiting for the blank and
    // copying depends only on the back end, the window mode, timer pacing and the two rates. For
    // example, a window with a stage at 61 gives "DDShowFrame 0".
    DDFrameStandIn.bVSync = 1;
    DDFrameStandIn.bWindowed = c.windowed;
    bTimerPacing = c.timerPacing;
    Game.m_nFps = c.fps;
    Stage.m_nFps = c.stageFps;
    Game.Present();
    EXPECT_EQ(TakeDrawCalls(), c.calls) << c.what;
  }
  Stage.m_nFps = savedStageFps;
}

TEST_F(FramePieces, ALostDeviceAsksTheMainWindowToResetItBeforeTheFrameGoesOn) {
  std::vector<uint32_t> received;
  plat::WindowHandle window = plat::CreateMessageWindow(
      [&](plat::WindowHandle, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
        received.push_back(message);
        return 0;
      });
  // The real main window handle is saved and restored so later tests do not post messages to a
  // destroyed window.
  const plat::WindowHandle saved = hWndMain.load();
  hWndMain = window;
  DDFrameStandIn.bDirect3D = 1;
  DDFrameStandIn.bVSync = 1;
  // A present result of 0 counts as a lost device in the first frame. The second frame presents
  // successfully, so the single expected message must come from the failed present.
  DDFrameStandIn.nPresentResult = 0;
  Frames(1);
  DDFrameStandIn.nPresentResult = 1;
  Frames(1);
  hWndMain = saved;
  plat::DestroyMessageWindow(window);
  EXPECT_EQ(received, (std::vector<uint32_t>{WM_GAME_RESTOREDEVICE}));
}

TEST_F(FramePieces, LostSurfacesAreRestoredUnderDirectDrawOnly) {
  struct Case {
    const char* what;
    int direct3D, lost, restoreOk, setsOk;
    int result;
    Calls calls;
  };
  // The result is 0 whenever the primary or a surface set fails to restore. The Direct3D case
  // makes no call even with the primary lost, and a failed primary restore stops before the
  // surface sets.
  const Case cases[] = {
      {"nothing lost", 0, 0, 1, 1, 1, {}},
      {"Direct3D recovers elsewhere", 1, 1, 1, 1, 1, {}},
      {"restored", 0, 1, 1, 1, 1, {"DDRestore", "DDRestoreSurfaceSets"}},
      {"the primary cannot be restored", 0, 1, 0, 1, 0, {"DDRestore"}},
      {"a surface set cannot be restored", 0, 1, 1, 0, 0, {"DDRestore", "DDRestoreSurfaceSets"}},
  };
  for (const Case& c : cases) {
    DDFrameStandIn.bDirect3D = c.direct3D;
    DDFrameStandIn.bPrimaryLost = c.lost;
    DDFrameStandIn.bRestoreOk = c.restoreOk;
    DDFrameStandIn.bSurfaceSetsOk = c.setsOk;
    EXPECT_EQ(Game.RestoreLostSurfaces(), c.result) << c.what;
    EXPECT_EQ(TakeDrawCalls(), c.calls) << c.what;
  }
}

TEST_F(FramePieces, AFrameWhoseSurfacesCannotBeRestoredEndsThere) {
  maker.scripts[SCENE_TITLE] = SceneScript{};
  DDFrameStandIn.bPrimaryLost = 1;
  DDFrameStandIn.bRestoreOk = 0;
  // A frame that cannot restore its surfaces returns 0, runs no scene (no events) and presents
  // nothing: only the restore attempt is drawn.
  EXPECT_EQ(Game.Frame(), 0);
  EXPECT_TRUE(TakeEvents().empty());
  EXPECT_EQ(TakeDrawCalls(), (Calls{"DDRestore"}));
}

TEST_F(FramePieces, PollsTheFirstRecordThroughTheKeyConfiguration) {
  m_devices.Press(VK_LEFT);
  m_devices.Press('J');
  Frames(1);
  EXPECT_EQ(Input.At(0).m_wDir, INPUT_LEFT);
  EXPECT_EQ(Input.At(0).m_nJoyRetry[0], 120);  // no joystick: again in 120 frames

  // With assignment on, left is read only through Key[0]. Holding VK_LEFT alone now gives no
  // direction, and 'J' gives left.
  KeyConfig.bAssign = 1;
  KeyConfig.Key[0] = {KEYDEVICE_KEYBOARD, 'J', 0};
  m_devices.Release('J');
  Frames(1);
  EXPECT_EQ(Input.At(0).m_wDir, 0);
  m_devices.Press('J');
  Frames(1);
  EXPECT_EQ(Input.At(0).m_wDir, INPUT_LEFT);
}

TEST_F(FramePieces, TheFrameRateTextShowsTheRateAndTheAverageWorkOf16Frames) {
  struct Case {
    int showFps;
    const char* call;
  };
  const Case cases[] = {
      {2, "FontDrawTextF 0 549 469 "},
      {1, "FontDrawTextBoxF 1 495 463 0 0 "},
      {7, "FontDrawTextBoxF 1 495 463 0 0 "},
  };
  for (const Case& c : cases) {
    // The fixture is rebuilt by hand for each case so that timers, draw calls and the frame-work
    // average start fresh.
    SetUp();
    SystemIni.nShowFps = c.showFps;
    SceneScript busy;
    busy.workMs = 5;  // every frame after the fade-in works 5 ms
    maker.scripts[SCENE_TITLE] = busy;
    Frames(17);
    const Calls calls = TakeDrawCalls();
    // 17 frames, each drawing one text call and one show call, make 34 calls. A ShowFps of 2 uses
    // the plain text at 549, 469, while 1 and 7 both use the box form.
    ASSERT_EQ(calls.size(), 34u);
    const std::string prefix = c.call;
    for (int f = 0; f < 17; ++f) {
      // The second number changes once every 16 frames: (0 + 15 x 5) / 16.
      const char* text = f < 15 ? "FPS 0( 0)" : "FPS 0( 4)";
      EXPECT_EQ(calls[2 * f], prefix + text) << c.showFps << " frame " << f;
      EXPECT_EQ(calls[2 * f + 1], "DDShowFrame 1");
    }
    TearDown();
  }
  // A fresh fixture keeps the default ShowFps of 0, and the fixture's own TearDown still runs
  // after this.
  SetUp();
  Frames(3);
  EXPECT_EQ(TakeDrawCalls(), (Calls(3, "DDShowFrame 1")));  // ShowFps 0: no text
}

namespace {

// The clock readings after each of `frames` frames.
std::vector<uint32_t> FrameEnds(plat::FakeClock& clock, int frames) {
  std::vector<uint32_t> ends;
  // Readings are taken relative to the clock at the start, and each frame must report success.
  const uint32_t start = clock.Now();
  for (int i = 0; i < frames; ++i) {
    EXPECT_EQ(Game.Frame(), 1);
    ends.push_back(clock.Now() - start);
  }
  return ends;
}

}  // namespace

TEST_F(FramePieces, Direct3DRunsExactlySixtyFramesASecond) {
  DDFrameStandIn.bDirect3D = 1;  // no vertical sync: the present paces
  bDirect3DBackEnd = 1;
  DDFrameStandIn.bRecord = 0;
  const std::vector<uint32_t> ends = FrameEnds(m_clock, 181);
  // Gaps of 16 and 17 ms average 1000/60, so every 60th reading lands on a whole second.
  EXPECT_EQ(ends[60], 1000u);
  EXPECT_EQ(ends[120], 2000u);
  EXPECT_EQ(ends[180], 3000u);
  for (size_t i = 1; i < ends.size(); ++i) {
    const uint32_t gap = ends[i] - ends[i - 1];
    EXPECT_TRUE(gap == 16 || gap == 17) << i << ": " << gap;
  }
  EXPECT_EQ(nMeasuredFps.load(), 59);  // the publishing call is not counted
}

TEST_F(FramePieces, DirectDrawLetsAFrameGoEvery1000OverFpsMilliseconds) {
  DDFrameStandIn.bRecord = 0;
  struct Case {
    int fps;
    uint32_t gap;
  };
  // The gap is 1000 / fps in whole milliseconds: 60 gives 16, 30 gives 33 and 120 gives 8.
  for (const Case& c : {Case{60, 16}, Case{30, 33}, Case{120, 8}}) {
    // Timers are reset so pacing from the previous rate does not carry into this one.
    ResetTimers();
    Game.m_nFps = c.fps;
    const std::vector<uint32_t> ends = FrameEnds(m_clock, 20);
    for (size_t i = 1; i < ends.size(); ++i) EXPECT_EQ(ends[i] - ends[i - 1], c.gap) << c.fps << " " << i;
  }
}
