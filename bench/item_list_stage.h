#pragma once
// The small stage that the item-list benchmarks run on: 20 x 15 cells with
// the hero, every palette item carrying one list, and the commands and the
// editor's lists they give it.
#include <ctime>
#include <cstdint>
#include <initializer_list>

#include "base/window_messages.h"
#include "game/block_charas.h"
#include "game/characters.h"
#include "game/other_commands.h"
#include "game/stage_data.h"
#include "records/command_types.h"
#include "records/command_vocab.h"
#include "records/common_palette.h"
#include "records/map_cell.h"
#include "records/stage.h"

// An item (bItem 1) or action command of `type`, its parameters from
// `params` and the rest 0.
inline cEdCommand CommandOf(int bItem, int type, std::initializer_list<int32_t> params) {
  cEdCommand c;
  c.m_bItemCommand = static_cast<uint8_t>(bItem);
  c.m_nType = static_cast<uint8_t>(type);
  const int count = CommandParamCount(bItem, type);
  c.m_vParams.assign(count > 0 ? count : 0, 0);
  int i = 0;
  for (int32_t p : params) c.m_vParams[i++] = p;
  return c;
}
inline cEdCommand Item(int type, std::initializer_list<int32_t> params) { return CommandOf(1, type, params); }
inline cEdCommand Action(int type, std::initializer_list<int32_t> params) { return CommandOf(0, type, params); }

// A stage of 20 x 15 cells with the hero, every palette item carrying `list`.
inline void SetUpStage(cSceneStageData& scene, const cCommandList& list) {
  Stage.Reset();
  Stage.m_nWidth = 20;
  Stage.m_nHeight = 15;
  Stage.m_nWidthDots = 640;
  Stage.m_nHeightDots = 480;
  Stage.SetSpeedLevel(2);
  scene.SetUpScrollAxes(Stage);
  MAPCELL empty;
  MapCell.assign(static_cast<size_t>(scene.m_ScrollX.m_nPitch) * scene.m_ScrollY.m_nCells, empty);
  for (cList<cCharaBase*>& group : scene.m_CharaGroups) group.clear();
  scene.m_lpCurChara = nullptr;
  scene.m_bCloseRequested = 1;
  CommonPalette = cEdCommonPalette();
  CommonPalette.m_vPaletteItem.resize(3);
  Stage.m_vPaletteItem.resize(3);
  for (int i = 0; i < 3; ++i) {
    CommonPalette.m_vPaletteItem[i].m_vCommands = list;
    Stage.m_vPaletteItem[i].m_vCommands = list;
  }
  Player.clear();
  Player.resize(1);
  cEdChara heroDef;
  heroDef.m_nMaxHp = 10;
  heroDef.m_nOperator = 0;  // a stage's hero is the player's
  Player[0].SetUp(0, heroDef, 5 * 32 + 336, 5 * 32 + 336);
  Player[0].SetCellPos(5, 5);
  Player[0].m_nHp = 10;
  scene.m_CharaGroups.At(0).push_back(&Player[0]);
}

// The characters and the hero of the stage go, with what they hold and the
// get-items that wait.
inline void ClearStage(cSceneStageData& scene) {
  scene.m_GetItemWaits.Clear();
  CharaList.clear();
  scene.m_CharaGroups.At(0).clear();
  Player.clear();
}

// A frame of the hero's flows as play runs it: what waits on the stage's
// line first, then its ALWAYS trigger and its flow pass (which makes the
// flow changes its lists queued), the frame's sounds sent together at its
// end, the block characters kept as a logic step keeps them.
inline void HeroFlowFrame(cSceneStageData& scene, cHero& hero) {
  const cBlockCharas::cKeep keepBlockCharas;
  const cSeBatch frameSounds;
  RunWaitingGetItems();
  hero.ResetStepTriggers();
  hero.FireTrigger(FLOWTRIGGER_ALWAYS);
  scene.m_lpCurChara = &hero;
  hero.RunFlows(0);
}

// The thread's processor time, ms: what a frame costs beside the wall time
// that a loaded machine stretches.
inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// An editor's item list: a status operation (stage variable 0 + 1, which
// counts the lists run) and, for kind 0, a sound effect (sent to a main
// window pumping on a thread of its own, as in the game); kind 2 runs code
// as well (a short text).
inline cCommandList CoinList(int kind) {
  cEdCommand count = Item(ITEMCMDTYPE_STATUS_OP, {VALUEKIND_VARIABLE, VARKIND_STAGE, 0, 0, 0, CALCOP_ADD, OPERAND_CONST, 1});
  cCommandList list{count};
  if (kind != 1) {
    cEdCommand sound = Item(ITEMCMDTYPE_PLAY_SE, {1});
    sound.m_bSeOnScreenOnly = 0;
    list.push_back(sound);
  }
  if (kind == 2) {
    cEdCommand code = Item(ITEMCMDTYPE_RUN_CODE, {});
    code.m_strText = "S1 = S1 + rand(1,10) * 2";
    list.push_back(code);
  }
  return list;
}
