/*
 * Sets up a project and a display for tests and drives the stage scene frame by frame. The
 * constructor resets timers and the scene manager, writes the project into the current folder,
 * starts drawing and installs a hook on presents; the destructor releases surfaces and display and
 * puts the program globals back. Frame, Frames and RunUntil run through OnGameThread, either on
 * the caller or on thGame while the caller pumps messages. FrameHere turns the input words into
 * key presses and releases, counts the frame and calls Game.Frame, recording each change of the
 * stage's phase as an event when a game thread is used.
 */
#include "support/stage_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "app/game.h"
#include "base/thread.h"
#include "base/window_messages.h"
#include "base/timers.h"
#include "game/game.h"
#include "media/dd_frame.h"
#include "media/dd_layer.h"
#include "media/dd_surface.h"
#include "media/input.h"
#include "media/surface_table.h"
#include "media/system_surfaces.h"
#include "platform/d3d_device.h"
#include "platform/host_path.h"
#include "platform/message_box.h"
#include "platform/presenter.h"
#include "platform/soft_display.h"
#include "records/common_palette.h"
#include "records/database.h"
#include "records/ranking.h"
#include "records/stage.h"
#include "records/stage_load.h"
#include "records/system.h"
#include "stage/scene_stage.h"
#include "support/kept_sample.h"
#include "support/passed_on_frames.h"
#include "support/program_globals.h"
#include "support/start_project.h"
#include "tools/sample/sample_files.h"
#include "threads/wait_until.h"
#include "tools/sample/sample_stages.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

void CopyInto(const fs::path& from) {
  std::error_code ec;
  // ADD_FAILURE records the failure but lets the test go on.
  fs::copy(from, fs::current_path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) ADD_FAILURE() << "cannot copy " << from << ": " << ec.message();
}

// Folders the sample's images lie in.
const char* const kImageFolders[] = {"bmp", "bmp\\plt", "bmp\\chara_sp", "bmp\\sword", "bmp\\effect",
                                     "bmp\\picture"};

// Button n uses kButtonKeys[n - 1]; directions by bit: 0 left, 1 right, 2 up, 3 down.
const int kButtonKeys[8] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};
const int kDirKeys[4] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};

// Character sheet n (from 1) of the images.
std::string CharaSheetFile(int n) { return "bmp\\Character" + std::to_string(n) + ".bmp"; }

// A character sheet past the first `sheets`.
bool SheetLeftOut(const std::string& path, int sheets) {
  // With sheets at SURFACE_CHARA_SHEETS or above, the loop never runs and nothing is left out.
  for (int n = sheets + 1; n <= SURFACE_CHARA_SHEETS; ++n)
    if (path == CharaSheetFile(n)) return true;
  return false;
}

// Unlike PutBackProgramGlobals, this deletes the scenes and sets frame rate 60 and fade step 10, a
// state to run frames in.
void ResetGame() {
  Game.DeleteScenes();
  Game.m_nScene = Game.m_nNextScene = Game.m_nPrevScene = 0;
  Game.m_nPlayCommand = Game.m_nPlayKind = 0;
  Game.m_bRanking = 0;
  Game.m_nFps = 60;
  Game.m_nFadeStep = 10;
  Game.m_nBgm = 0;
  Game.m_pSceneMaker = nullptr;
  Ranking.Reset();
}

}  // namespace

// The runner's hook at each present of the frame loop.
class StageRunner::PresentHook : public PassedOnFrames {
 public:
  explicit PresentHook(StageRunner& runner) : m_runner(runner) {}

 private:
  void Presented() override {
    // Only one frame loop runs at a time; the game thread waits for the others.
    const std::string loop = thPause.HasThread() ? "pause" : thRanking.HasThread() ? "ranking" : "game";
    // The count restarts at each change of loop: game 1, 2, 3, then pause 1, 2, then game 1 again.
    if (loop != m_loop) {
      m_loop = loop;
      m_count = 0;
    }
    ++m_count;
    if (m_runner.onPresent) m_runner.onPresent(loop, m_count);
  }
  StageRunner& m_runner;
  std::string m_loop = "game";
  int m_count = 0;
};

StageRunner::StageRunner() : StageRunner(Options()) {}

StageRunner::StageRunner(const Options& options)
    : clock(options.clockStart), m_options(options), m_world(std::make_unique<GameWorld>(options.speedLevel)) {
  // Timers and the scene manager are reset before the project is written and drawing starts.
  ResetTimers();
  ResetGame();
  WriteProject(options.project);
  StartDrawing(options.bpp, options.d3d);
  if (options.drawing == Drawing::Recorded) m_renderer = std::make_unique<RecordingRenderer>();
  m_presentHook = std::make_unique<PresentHook>(*this);
  if (options.gameThread) {
    m_world->events.TrackThreads(true);
    bAppActive = 1;
  }
}

StageRunner::~StageRunner() {
  // The hook goes first: its destructor puts the previous drawing back before the display it
  // passes calls to is released.
  m_presentHook.reset();
  ResetGame();
  m_renderer.reset();
  // Every surface is released before DDRelease.
  for (DDSURFACEDATA& sd : SurfaceTable) DDReleaseSurface(&sd);
  DDRelease();
  lpDTCon = nullptr;
  bDDEverInited = 0;
  std::fill(std::begin(CurPalette), std::end(CurPalette), PALETTEENTRY{});
  std::fill(std::begin(BasePalette), std::end(BasePalette), PALETTEENTRY{});
  plat::ClearDisplayFailures();
  plat::ResetD3DHooks();
  plat::ResetPresenter();
  ResetTimers();
  // Last, after the display and presenter are reset.
  PutBackProgramGlobals();
}

// A failed ASSERT here returns from WriteProject only; the constructor carries on.
void StageRunner::WriteProject(Project project) {
  if (project == Project::Sample) {
    // Written once for the build by mkproject and copied for each runner.
    std::string error;
    const std::string& sample = KeptSampleFolder(error);
    ASSERT_FALSE(sample.empty()) << error;
    CopyInto(sample);
    // Sheets past charaSheets are removed from the copy.
    for (int n = m_options.charaSheets + 1; n <= SURFACE_CHARA_SHEETS; ++n)
      ASSERT_TRUE(plat::RemoveTree(CharaSheetFile(n)));
    ASSERT_TRUE(plat::CopyTree("default", "data"));
    ASSERT_TRUE(Database.LoadAll());
    ASSERT_EQ(SystemData.LoadFromFile("data\\System.dat"), 1);
    ASSERT_EQ(CommonPalette.LoadFromFile("data\\CommonPalette.cplt4"), 1);
    BuildDatabaseRunTables();
    return;
  }
  ASSERT_TRUE(WriteStartProjectWithData());
  for (const char* folder : kImageFolders) ASSERT_TRUE(plat::CreateDirectory(folder));
  // Made once per test program: they are the same bytes every time.
  static const std::vector<SAMPLEFILE> images = SampleImages();
  for (const SAMPLEFILE& file : images) {
    // As with the sample, sheets past charaSheets are not written.
    if (SheetLeftOut(file.strPath, m_options.charaSheets)) continue;
    ASSERT_TRUE(plat::WriteFileAtomic(file.strPath, file.strBytes.data(), file.strBytes.size()));
  }
  BuildDatabaseRunTables();
}

void StageRunner::StartDrawing(int bpp, bool d3d) {
  plat::ClearDisplayFailures();
  plat::ResetD3DHooks();
  // 256 MiB, 268,435,456 bytes.
  plat::SetVideoMemoryBudget(uint64_t{256} << 20);
  plat::SetDesktopBpp(32);
  plat::ResetPresenter();
  ASSERT_TRUE(DDInit(d3d ? 1 : 0, plat::WindowHandle{}, 640, 480, bpp, 0, 0, 1, 60, 0, SurfaceTable, SurfaceDefs,
                     SURFACE_TABLE_SIZE, 0));
  if (d3d) LinkSurfaceSources();
  // Entry n is (n, 255 - n, n / 2): 200 gives (200, 55, 100); the base palette starts equal to it.
  for (int n = 0; n < 256; ++n) CurPalette[n] = PALETTEENTRY{uint8_t(n), uint8_t(255 - n), uint8_t(n / 2), 0};
  std::copy(std::begin(CurPalette), std::end(CurPalette), std::begin(BasePalette));
}

void StageRunner::TakeStage() {
  StageCopy.CopySettingsFrom(Stage);
  StageCopy.ClearDefinitions();
}

bool StageRunner::LoadSampleStage(int n) {
  // True only when LoadStage returns exactly 1.
  return LoadStage(SampleStageName(n).c_str(), 1, &StageCopy) == 1;
}

void StageRunner::Enter(int from) {
  Game.m_pSceneMaker = &AppSceneMaker;
  Game.m_nPrevScene = from;
  Game.m_nScene = SCENE_STAGE;
  // Only fields are set here; frames counted from 0, so beforeFrame first sees 1.
  m_frames = 0;
}

void StageRunner::OnGameThread(const std::function<void()>& body) {
  if (!m_options.gameThread) {
    body();
    return;
  }
  // The job lives on this stack while thGame runs it; the atomic flag lets the pumping thread see
  // the body's end.
  struct Job {
    const std::function<void()>* body;
    std::atomic<bool> finished{false};
  } job;
  job.body = &body;
  const bool started = thGame.Start(
      [](void* arg) -> unsigned {
        auto* j = static_cast<Job*>(arg);
        (*j->body)();
        j->finished = true;
        return 0;
      },
      &job);
  if (!started) {
    ADD_FAILURE() << "thGame did not start";
    return;
  }
  const bool finished = PumpUntil(
      [&] {
        if (whilePumping) whilePumping();
        return job.finished.load();
      },
      // Only a hang comes near it: a golden replay plays some 1,400 frames,
      // some 20 s under the sanitizers beside a busy process.
      300000);
  EXPECT_TRUE(finished) << "the game thread did not finish its frames";
  // Waits for the thread only when it finished; otherwise Exit is called.
  if (finished)
    thGame.Wait();
  else
    thGame.Exit();
}

int StageRunner::Frame() {
  int result = 0;
  // Written on the game thread, read after OnGameThread returns.
  OnGameThread([&] { result = FrameHere(); });
  return result;
}

int StageRunner::FrameHere() {
  cInput words;
  keys.Feed(words);
  for (int i = 0; i < 4; ++i) {
    const bool down = (words.m_wDir >> i) & 1;
    // Presses and releases only on change: held 0b10, now 0b11, presses VK_LEFT alone.
    if (down != (((m_heldDir >> i) & 1) != 0)) down ? m_keys.Press(kDirKeys[i]) : m_keys.Release(kDirKeys[i]);
  }
  for (int i = 0; i < 8; ++i) {
    const bool down = (words.m_wButton >> i) & 1;
    if (down != (((m_heldButtons >> i) & 1) != 0))
      down ? m_keys.Press(kButtonKeys[i]) : m_keys.Release(kButtonKeys[i]);
  }
  m_heldDir = words.m_wDir;
  m_heldButtons = words.m_wButton;
  ++m_frames;
  if (beforeFrame) beforeFrame(m_frames);
  const int result = Game.Frame();
  if (m_options.gameThread) {
    const cSceneStage* scene = Scene();
    // -2 when no stage scene runs, so leaving the scene also records a State event.
    const int phase = scene ? scene->m_nPhase : -2;
    if (phase != m_lastPhase) {
      m_lastPhase = phase;
      m_world->events.Add(EventKind::State, std::to_string(phase));
    }
  }
  return result;
}

int StageRunner::Frames(int n) {
  int run = 0;
  OnGameThread([&] {
    // run stays 0 if thGame does not start.
    for (; run < n; ++run) FrameHere();
  });
  return run;
}

bool StageRunner::RunUntil(const std::function<bool()>& done, int limit) {
  bool held = false;
  OnGameThread([&] {
    // done is checked before each frame, so a condition already true runs none, and once more
    // after the limit.
    for (int i = 0; i < limit; ++i) {
      if (done()) {
        held = true;
        return;
      }
      FrameHere();
    }
    held = done();
  });
  return held;
}

bool StageRunner::EnterPlay(int from, int limit) {
  Enter(from);
  const bool playing = RunUntil([&] { return Scene() && Scene()->m_nPhase == STAGESTATE_PLAY; }, limit);
  EXPECT_TRUE(playing) << "the stage did not reach play in " << limit << " frames";
  return playing;
}

// Null when the current stage is not a cSceneStage.
cSceneStage* StageRunner::Scene() const { return dynamic_cast<cSceneStage*>(Game.m_pStage); }

}  // namespace testsupport
