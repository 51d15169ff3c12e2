// A stage file of any bytes (its last four taken as the trailer word),
// started as free play starts one in the sample project: the load, the stage scene's whole set-up (its images, the map,
// the hero, characters and items) and up to 60 frames of play with the hero
// walking right and jumping. It never crashes or hangs; a stage the loader
// or the set-up refuses ends in its box and a close request, and then the
// run stops as the program would.
//
// The project is the sample, written once into the scratch folder and
// started as the replay player starts a game folder (software display, no
// window, no sound), on a fake clock so that frames are not paced. Waits
// that freeze play (messages, game waits, the extra-life notice) end at
// once; rankings are off, so no name is asked for.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "game/game.h"
#include "platform/clock.h"
#include "platform/close_request.h"
#include "platform/input.h"
#include "records/new_run.h"
#include "records/stage.h"
#include "records/system.h"
#include "stage/scene_stage.h"
#include "tools/replaytrace/replay_player.h"
#include "tools/sample/sample_project.h"

namespace {

constexpr int kPlayFrames = 60;
// The fade-in and two start banners take about 190 frames; a restart after
// a death shows the banners again.
constexpr int kMaxFrames = 600;
const char kStageFile[] = "data\\stg4\\fuzz.stg4_000";

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// A stage whose waits end as soon as they start.
class cUnwaitedStage : public cSceneStage {
 public:
  int PauseLoop() override { return 1; }
};

class cFuzzSceneMaker : public cSceneMaker {
 public:
  cScene* Create(int scene) override {
    if (scene != SCENE_STAGE) return nullptr;
    cSceneStage* stage = new cUnwaitedStage;
    CurStage = stage;
    return stage;
  }
  bool ReloadFreeStage(const char*) override { return true; }
};

cFuzzSceneMaker Maker;

const std::string& GameFolder() {
  static const std::string* const folder = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static plat::FakeClock clock(1000);
    const int home = ::open(".", O_RDONLY | O_DIRECTORY);
    auto* path = new std::string(fuzz::ScratchFolder() + "/game");
    std::string error;
    Check(WriteSampleProject(*path, error));
    Check(OpenGameFolder(*path, false, error));
    Check(home >= 0 && ::fchdir(home) == 0);
    ::close(home);
    return path;
  }();
  return *folder;
}

// The game folder is the working directory while one input runs.
class InGameFolder {
 public:
  InGameFolder() {
    static const int home = ::open(".", O_RDONLY | O_DIRECTORY);
    m_home = home;
    if (::chdir(GameFolder().c_str()) != 0) std::abort();
  }
  ~InGameFolder() {
    if (m_home < 0 || ::fchdir(m_home) != 0) std::abort();
  }
  InGameFolder(const InGameFolder&) = delete;
  InGameFolder& operator=(const InGameFolder&) = delete;

 private:
  int m_home = -1;
};

// Right held throughout, button 1 (Z) pressed for 8 frames of every 32.
void PressKeys(plat::ScriptedInput& keys, int frame) {
  keys.Press(VK_RIGHT);
  if (frame % 32 < 8)
    keys.Press('Z');
  else
    keys.Release('Z');
}

void LeaveStage() {
  Game.DeleteScenes();
  Game.m_nScene = Game.m_nNextScene = Game.m_nPrevScene = 0;
  Game.m_pSceneMaker = nullptr;
  Game.m_nFps = 60;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InGameFolder here;
  // The last four bytes are the trailer word, so that a mutation past the
  // set-up's first question, whether the file ends in it, reaches the load.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() >= 8)
    for (size_t i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>(STAGE_FILE_TRAILER >> (8 * i));
  fuzz::WriteFile(kStageFile, bytes);
  const uint32_t closes = plat::CloseRequestCount();
  if (!StartFromStageFile(kStageFile, 0)) return 0;

  Game.m_nPlayCommand = GAMEMODE_FREE;
  Game.m_nPlayKind = PLAYKIND_FREE;
  Game.m_bRanking = 0;
  Game.m_pSceneMaker = &Maker;
  Game.m_nPrevScene = SCENE_TITLE;
  Game.m_nScene = SCENE_STAGE;
  plat::ScriptedInput keys;
  int played = 0;
  for (int frame = 0; frame < kMaxFrames && played < kPlayFrames; ++frame) {
    const auto* stage = dynamic_cast<const cSceneStage*>(Game.m_pStage);
    if (stage && stage->m_nPhase == STAGESTATE_PLAY) ++played;
    PressKeys(keys, frame);
    Game.Frame();
    // A refused set-up asks for the close; the program would end here.
    if (plat::CloseRequestCount() != closes || Game.m_nScene != SCENE_STAGE) break;
  }
  LeaveStage();
  return 0;
}
