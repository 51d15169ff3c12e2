#include "tools/replaytrace/replay_player.h"

#include "app/game.h"
#include "base/thread.h"
#include "base/window_messages.h"
#include "game/game.h"
#include "media/dd_frame.h"
#include "media/dd_layer.h"
#include "media/surface_table.h"
#include "media/system_surfaces.h"
#include "platform/host_path.h"
#include "platform/input.h"
#include "platform/presenter.h"
#include "platform/soft_display.h"
#include "records/common_palette.h"
#include "records/database.h"
#include "records/replay_input.h"
#include "records/save_data.h"
#include "records/stage.h"
#include "records/system.h"
#include "stage/scene_stage.h"

namespace {

// Headless play draws every frame, as play does, but shows the software
// display's none: nobody would see it, and handing a frame over costs more
// than the frame's play. A replay holds no input for the waits that freeze
// play: where one waits for a key (a message), button 1 goes down and up as
// a watcher's would, one frame each.
class cWatchedFrames : public cFrameDrawing {
 public:
  explicit cWatchedFrames(cFrameDrawing* shown) : m_shown(shown) {}
  bool IsDirect3D() override { return m_shown->IsDirect3D(); }
  bool IsWindowed() override { return m_shown->IsWindowed(); }
  bool IsPrimaryLost() override { return m_shown->IsPrimaryLost(); }
  bool Restore() override { return m_shown->Restore(); }
  bool RestoreSurfaceSets() override { return m_shown->RestoreSurfaceSets(); }
  bool Present(int fps, int overlay, DDSURFACEDATA* sheet) override {
    const bool presented = m_shown->Present(fps, overlay, sheet);
    Watch();
    return presented;
  }
  void ShowFrame(int) override { Watch(); }
  void DrawText(int font, int x, int y, const char* text) override { m_shown->DrawText(font, x, y, text); }
  void DrawTextBox(int font, int x, int y, int w, int h, const char* text) override {
    m_shown->DrawTextBox(font, x, y, w, h, text);
  }

 private:
  void Watch() {
    // Only the waits run on thPause, and the game thread waits for them.
    const bool waiting = thPause.HasThread();
    if (waiting && !m_bDown) {
      m_keys.Press('Z');
    } else if (m_bDown) {
      m_keys.Release('Z');
    }
    m_bDown = waiting && !m_bDown;
  }
  cFrameDrawing* m_shown;
  plat::ScriptedInput m_keys;
  bool m_bDown = false;
};

}  // namespace

bool OpenGameFolder(const std::string& folder, bool d3d, std::string& error) {
  if (!plat::SetCurrentDirectory(folder)) {
    error = folder + ": no such folder";
    return false;
  }
  if (!plat::IsDirectory("data") && !plat::CopyTree("default", "data")) {
    error = "data\\ cannot be made from default\\";
    return false;
  }
  if (!Database.LoadAll()) {
    error = "the database does not load";
    return false;
  }
  if (SystemData.LoadFromFile("data\\System.dat") != 1 ||
      CommonPalette.LoadFromFile("data\\CommonPalette.cplt4") != 1) {
    error = "System.dat or CommonPalette.cplt4 does not load";
    return false;
  }
  BuildDatabaseRunTables();
  plat::SetVideoMemoryBudget(uint64_t{256} << 20);
  plat::SetDesktopBpp(32);
  if (!DDInit(d3d ? 1 : 0, plat::WindowHandle{}, 640, 480, d3d ? 32 : 16, 0, 0, 1, 60, 0, SurfaceTable, SurfaceDefs,
              SURFACE_TABLE_SIZE, 0)) {
    error = "the drawing layer does not start";
    return false;
  }
  if (d3d) LinkSurfaceSources();
  // As start-up leaves the frame loop.
  Game.m_nFadeStep = 10;
  Game.m_nFps = 60;
  return true;
}

bool TraceReplay(const std::string& path, int maxFrames, cPlayTrace& trace, int& frames, std::string& error) {
  frames = 0;
  if (!Replay.LoadFile(path, Stage, StageCopy, PlayData)) {
    error = path + ": the replay is refused (see the report log)";
    return false;
  }
  Stage.m_strPath = path;
  Game.m_nPlayCommand = GAMEMODE_REPLAY;
  Game.m_nPlayKind = PLAYKIND_REPLAY;
  Game.m_pSceneMaker = &AppSceneMaker;
  Game.m_nPrevScene = SCENE_TITLE;
  Game.m_nScene = SCENE_STAGE;
  cFrameDrawing* const shown = FrameDrawing;
  cWatchedFrames watched(shown);
  FrameDrawing = &watched;
  // The waits idle while the program is in the background; a watcher has it in front.
  const int active = bAppActive.exchange(1);
  while (frames < maxFrames) {
    trace.Before(dynamic_cast<cSceneStage*>(Game.m_pStage));
    Game.Frame();
    ++frames;
    if (trace.After(dynamic_cast<cSceneStage*>(Game.m_pStage)) && trace.LeftPlay()) break;
  }
  FrameDrawing = shown;
  bAppActive = active;
  return true;
}

void EndReplay() {
  Game.DeleteScenes();
  Game.m_nScene = Game.m_nNextScene = Game.m_nPrevScene = 0;
  Game.m_pSceneMaker = nullptr;
}
