/*
 * Puts back what a run of the program leaves in the process so the next test starts as a new
 * process would. PutBackProgramGlobals empties the main thread's queue first, then zeroes or
 * rebuilds each record, the scene manager's fields and the start and display flags, drops each
 * alias surface's link before the surface definitions are made again, and ends by bringing the
 * pointer's show count back to 0.
 */
#include "support/program_globals.h"

#include <cstring>

#include "app/display_mode.h"
#include "app/win_main.h"
#include "base/window_messages.h"
#include "game/game.h"
#include "media/dd_layer.h"
#include "media/dd_surface.h"
#include "media/key_config.h"
#include "media/system_surfaces.h"
#include "platform/messages.h"
#include "platform/presenter.h"
#include "records/common_palette.h"
#include "records/database.h"
#include "records/save_data.h"
#include "records/stage.h"
#include "records/started_by_editor.h"
#include "records/system.h"
#include "records/system_ini.h"
#include "records/user_settings.h"
#include "records/window_data.h"
#include "records/world_map.h"

namespace testsupport {

void PutBackProgramGlobals() {
  EmptyMainThreadQueue();
  // Zeroed byte by byte rather than rebuilt by a constructor.
  std::memset(&SystemIni, 0, sizeof SystemIni);
  BootData = cBootData();
  WindowData = cWindowData();
  KeyConfig = KEYCONFIG{};
  OptionData = cOptionData();
  // Fresh records, not Reset: a load registers the fields of its file's
  // version, which Reset keeps, and the world map's Reset asks about the
  // cells it already has.
  SystemData = cEdSystem();
  Database = cEdDatabase();
  WorldMap = cEdWorldMap();
  CommonPalette = cEdCommonPalette();
  Stage = cEdStage();
  StageCopy = cEdStage();
  PlayData = cSaveData();
  // Only these fields of the scene manager are zeroed; its scenes are left as they are.
  Game.m_nScene = Game.m_nNextScene = Game.m_nPrevScene = Game.m_nPlayCommand = Game.m_nPlayKind = 0;
  Game.m_bRanking = Game.m_nFps = Game.m_nFadeStep = Game.m_nBgm = 0;
  Game.m_pSceneMaker = nullptr;
  bQuit = 0;
  bWndReady = 0;
  bAppActive = 0;
  bFromEditor = 0;
  bTestPlay = 0;
  bTimerPacing = 0;
  nColorBits = 0;
  nBpp = 0;
  bWindowMode = 0;
  // Each link dropped before InitSurfaceDefs defines the table again.
  for (DDSURFACEDATA& surface : SurfaceTable) surface.lpAlias = nullptr;
  InitSurfaceDefs();
  PutBackPointer();
}

void EmptyMainThreadQueue() {
  plat::Message msg;
  // Each Peek takes one message, so the loop ends at the first call that finds none.
  while (plat::Peek(msg)) {
  }
}

void PutBackPointer() {
  // The first call only reads the count, at the cost of one step down that the loops undo: from 0
  // it gives -1 and one step up returns to 0; from 2 it gives 1 and one more step down reaches 0.
  int shown = plat::ShowCursor(false);
  while (shown < 0) shown = plat::ShowCursor(true);
  while (shown > 0) shown = plat::ShowCursor(false);
}

}  // namespace testsupport
