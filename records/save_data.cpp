/*
 * Keeps the player's progress: the world map position, round and stage, lives, scores and
 * per-stage tallies, carried hero status, stage clear flags and common variables, plus a
 * stage-start snapshot that Save does not write. A file holds the registered fields, whose set
 * depends on its version, then the save time and the lists, in the order that Load and Save both
 * follow. Load fills in values for fields an older version lacked, then FitLists and Normalize
 * bring every list to its fixed size and every index into range. StoreHeroStatus, ApplyHeroStatus
 * and ApplyHeroHpSp move hero values in and out through the carry table, gated by the system's
 * carry switches and the stored carried marks.
 */
#include "records/save_data.h"

#include <algorithm>
#include <cstring>

#include "base/dbcs_text.h"
#include "records/chara.h"
#include "records/path_table.h"
#include "records/save_slots.h"
#include "records/stage.h"
#include "records/started_by_editor.h"
#include "records/system.h"
#include "records/user_file.h"
#include "records/world_map.h"

namespace {

// Versions that added fields.
constexpr int kBgmLoopVersion = 166;
constexpr int kAutoSaveVersion = 169;
constexpr int kHpSpSumVersion = 182;
constexpr int kBackFromRetryVersion = 190;
constexpr int kPrevCellVersion = 191;
constexpr int kWalkDirVersion = 194;
constexpr int kHeroStartVersion = 678;
constexpr int kHeroStartDirVersion = 679;
constexpr int kReservedVersion = 724;
// Files up to this version have no carried flags; everything was carried.
constexpr int kNoCarriedFlagsVersion = 500;

// Saturates instead of wrapping: a best total of 2147483000 plus 1000 gives INT32_MAX.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The numeric fields of the hero's definition (by position) that an item
// carries; items 11, 12 and 21 to 24 carry other things.
struct CARRYFIELDS {
  int nCount;
  int anPos[3];
};
// Indexed by item number; only the first nCount positions of anPos are used, so an entry with
// count 0 copies nothing on the default path of StoreHeroStatus and ApplyHeroStatus.
constexpr CARRYFIELDS kCarryFields[CARRY_ITEM_COUNT] = {
    {3, {13, 12, 14}}, {1, {15}}, {1, {16}}, {1, {17}}, {3, {18, 19, 20}}, {1, {30}}, {1, {29}},
    {1, {31}},         {1, {34}}, {1, {35}}, {2, {36, 37}}, {0, {}},        {0, {}},   {1, {38}},
    {1, {39}},         {1, {41}}, {1, {42}}, {1, {43}},     {1, {45}},      {1, {46}}, {1, {40}},
    {0, {}},           {0, {}},   {0, {}},   {0, {}},
};
// Item 0's graphic: a stored graphic 0 comes back as 1.
constexpr int kGraphicField = 12;

// An index past the end reads as not set, so a short flag list, from the system or from a file,
// turns the missing items off instead of reading past the list.
bool Flag(const cVector<uint8_t>& flags, int i) { return i < flags.Size() && flags[i] != 0; }
bool Flag(const cVector<int32_t>& flags, int i) { return i < flags.Size() && flags[i] != 0; }

// Where the file name of a path starts: after its last separator that is not
// the trail byte of a double-byte character.
size_t FileNameStart(const std::string& path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsDbcsPair(path.c_str() + i)) {
      ++i;
      continue;
    }
    if (path[i] == '\\' || path[i] == '/') start = i + 1;
  }
  // 0 when the path has no separator, so the whole path is the file name.
  return start;
}

// Eight 16-bit words in the same order as WriteTime; the two must stay in step, or every list read
// after the time is misread.
void ReadTime(cDataReader& r, plat::SYSTEMTIME& t) {
  uint16_t* parts[] = {&t.wYear, &t.wMonth, &t.wDayOfWeek, &t.wDay, &t.wHour, &t.wMinute, &t.wSecond,
                       &t.wMilliseconds};
  for (uint16_t* p : parts) *p = static_cast<uint16_t>(r.ReadI16());
}

void WriteTime(cDataWriter& w, const plat::SYSTEMTIME& t) {
  for (uint16_t v : {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds})
    w.WriteI16(static_cast<int16_t>(v));
}

}  // namespace

// Registered at the current version, so the record carries the newest field set; Reset then gives
// it a new game's values.
cSaveData::cSaveData() {
  Register(DATA_VERSION);
  Reset();
}

// The order of the Add calls is the file layout. A field that came with a version sits behind a
// test, so an older file, which lacks it, still lines up field by field.
void cSaveData::RegisterFields(int version) {
  ClearFields();
  AddDword(&m_bHeroStored);
  AddDword(&m_nMapX);
  AddDword(&m_nMapY);
  AddDword(&m_nEnteredRouteWord);
  AddDword(&m_nRound);
  AddDword(&m_nStageNo);
  AddDword(&m_nAreaNo);
  AddDword(&m_nStartLives);
  AddDword(&m_nLives);
  AddDword(&m_nStageScore);
  AddDword(&m_nTotalScore);
  AddDword(&m_nBestTotal);
  AddDword(&m_nTimeLeftSum);
  AddDword(&m_nClearTimeSum);
  if (version >= kHpSpSumVersion) {
    AddDword(&m_nHpSum);
    AddDword(&m_nSpSum);
  }
  AddDword(&m_bNumberedStage);
  AddDword(&m_nStageBgm);
  if (version >= kBgmLoopVersion) AddDword(&m_bStageBgmLoop);
  if (version >= kWalkDirVersion) AddDword(&m_nWalkDir);
  if (version >= kBackFromRetryVersion) AddDword(&m_bBackFromRetry);
  if (version >= kPrevCellVersion) {
    AddDword(&m_nPrevCellX);
    AddDword(&m_nPrevCellY);
  }
  AddDword(&m_nUnlocked);
  AddDword(&m_nSlot);
  if (version >= kAutoSaveVersion) AddDword(&m_bAutoSave);
  AddDword(&m_bRankingView);
  AddDword(&m_nRankingCat);
  if (version >= kHeroStartVersion) {
    AddDword(&m_bHeroStart);
    AddDword(&m_nHeroStartX);
    AddDword(&m_nHeroStartY);
  }
  if (version >= kHeroStartDirVersion) AddDword(&m_nHeroStartDir);
  AddString(&m_strStagePath);
  if (version >= kReservedVersion) AddString(&m_strReserved);
  AddString(&m_strRankingName);
}

void cSaveData::Load(cDataReader& r) {
  cRecord::Load(r);
  const int version = r.Version();
  m_nEnteredRouteWord = 0;  // a run-time reference of the writer: meaningless here
  ReadTime(r, m_SaveTime);
  // Files up to version 500 store no carried list; the version block below then marks every item
  // carried.
  if (version > kNoCarriedFlagsVersion) LoadIntList(m_vCarried, r);
  LoadHeroStatusList(r);
  LoadTallies(r);
  LoadChallengeRecords(r);
  LoadIntList(m_vStageClear, r);
  LoadIntList(m_vCommonVar, r);
  // Fields that the file's version lacked were not read and still hold what this record had before
  // the load; these set the values an old file stands for.
  if (version < DATA_VERSION) {
    if (version < kBgmLoopVersion) m_bStageBgmLoop = 1;
    if (version < kAutoSaveVersion) m_bAutoSave = 0;
    if (version < kHpSpSumVersion) m_nHpSum = m_nSpSum = 0;
    if (version < kBackFromRetryVersion) m_bBackFromRetry = 0;
    if (version <= kBackFromRetryVersion) m_nPrevCellX = m_nPrevCellY = 0;
    if (version < kWalkDirVersion) m_nWalkDir = 0;
    if (version <= kNoCarriedFlagsVersion) m_vCarried.assign(CARRY_ITEM_COUNT, 1);
  }
  // Lists from the file that are short or long are padded or cut to their fixed sizes, then the
  // map position and the challenge list are brought into range.
  FitLists();
  Normalize();
}

void cSaveData::Save(cDataWriter& w) {
  // Normalize runs first, so no out-of-range position is written; the route word is zeroed because
  // it refers to run-time data, which Load discards as well.
  Normalize();
  m_nEnteredRouteWord = 0;
  cRecord::Save(w);
  WriteTime(w, m_SaveTime);
  SaveIntList(m_vCarried, w);
  SaveRecordList(m_vHeroStatus, w);
  SaveRecordList(m_vTally, w);
  SaveRecordList(m_vChallenge, w);
  SaveIntList(m_vStageClear, w);
  SaveIntList(m_vCommonVar, w);
}

void cSaveData::LoadHeroStatusList(cDataReader& r) { LoadRecordList(m_vHeroStatus, r); }

void cSaveData::LoadTallies(cDataReader& r) { LoadRecordList(m_vTally, r); }

void cSaveData::LoadChallengeRecords(cDataReader& r) { LoadRecordList(m_vChallenge, r); }

// Missing carried marks are padded with 0 (not carried). An empty hero list gets one default
// entry, so index 0 exists after any load. A ranking category outside 0 to RESULT_CATEGORY_COUNT -
// 1 becomes 0.
void cSaveData::FitLists() {
  m_vCarried.resize(CARRY_ITEM_COUNT, 0);
  if (m_vHeroStatus.empty()) ResetHeroStatusList(m_vHeroStatus, 1);
  m_vStageClear.resize(STAGE_CLEAR_FLAG_COUNT, 0);
  m_vCommonVar.resize(COMMON_VAR_COUNT, 0);
  if (m_nRankingCat < 0 || m_nRankingCat >= RESULT_CATEGORY_COUNT) m_nRankingCat = 0;
}

// The list is cleared first, so no earlier entry survives; an n of 0 or less leaves it empty.
void ResetHeroStatusList(cVector<cHeroStatus>& list, int n) {
  list.clear();
  list.resize(n > 0 ? static_cast<size_t>(n) : 0);
}

// A new game: only stage clear flag 0 is set, one challenge is unlocked, there is no slot (-1), no
// snapshot, and nothing is carried.
void cSaveData::Reset() {
  Clear();
  m_SaveTime = plat::SYSTEMTIME();
  m_vCarried.assign(CARRY_ITEM_COUNT, 0);
  ResetHeroStatusList(m_vHeroStatus, 1);
  m_vStageClear.assign(STAGE_CLEAR_FLAG_COUNT, 0);
  m_vStageClear[0] = 1;
  m_vCommonVar.assign(COMMON_VAR_COUNT, 0);
  m_vTally.clear();
  m_vChallenge.clear();
  m_nUnlocked = 1;
  m_nSlot = -1;
  m_strRankingName = "aaa";
  m_lpEnteredRoute = ENTEREDROUTE();
  m_vSnapVars.clear();
  m_nSnapLives = m_nSnapTotal = m_bSnapTaken = 0;
}

void cSaveData::ClearTotals() {
  m_nTotalScore = 0;
  m_nTimeLeftSum = 0;
  m_nClearTimeSum = 0;
  m_nHpSum = 0;
  m_nSpSum = 0;
}

// With 0 challenge stages the challenge list empties and m_nUnlocked drops from 1 to 0; a negative
// count is treated as 0.
void cSaveData::Normalize() {
  if (m_nMapX < 0 || m_nMapX >= WorldMap.m_nWidth) m_nMapX = WorldMap.m_nStartX;
  if (m_nMapY < 0 || m_nMapY >= WorldMap.m_nHeight) m_nMapY = WorldMap.m_nStartY;
  const int challenges = std::max(SystemData.m_nChallengeStages, 0);
  m_vChallenge.resize(static_cast<size_t>(challenges));
  m_nUnlocked = std::min(m_nUnlocked, challenges);
}

// Reads into a temporary, so a failed or partial read leaves this record as it was; only a result
// of 1 counts as read.
bool cSaveData::LoadFile(const std::string& path) {
  cSaveData loaded;
  if (LoadUserRecord(loaded, path, PROGRESS_FILE_MAX) != 1) return false;
  *this = loaded;
  return true;
}

// The save time is stamped before writing so that the file carries it, and it stays stamped even
// when the write fails. The slot summary changes only after a successful write.
bool cSaveData::SaveSlot(int n) {
  if (n < 0 || n >= SAVE_SLOT_COUNT) return false;
  m_SaveTime = plat::LocalTime();
  std::string path;
  MakeSlotFileName(path, n);
  if (!SaveUserRecord(*this, path)) return false;
  if (n < SlotSummary.Size()) {
    SlotSummary[n].CopyTimeFrom(*this);
    SlotSummary[n].m_bUsed = 1;
  }
  return true;
}

// m_nSlot is set after the load because the loaded file's own slot value has replaced the
// record's.
bool cSaveData::LoadSlot(int n) {
  if (n < 0 || n >= SAVE_SLOT_COUNT) return false;
  std::string path;
  MakeSlotFileName(path, n);
  if (!LoadFile(path)) return false;
  m_nSlot = n;
  ApplyLivesRule(PLAYKIND_STORY);
  return true;
}

bool cSaveData::LoadChallenge() {
  if (!LoadFile(PathTable[42])) return false;
  ApplyLivesRule(PLAYKIND_CHALLENGE);
  return true;
}

bool cSaveData::SaveChallenge() { return SaveUserRecord(*this, PathTable[42]); }

// kind must index both system lists. Infinite lives set both counts to LIVES_INFINITE. Otherwise a
// record still holding infinite lives, for example one saved under an infinite rule, gets the
// kind's start lives, and m_nStartLives is left as it is.
void cSaveData::ApplyLivesRule(int kind) {
  if (kind < 0 || kind >= SystemData.m_vInfiniteLives.Size() || kind >= SystemData.m_vStartLives.Size()) return;
  if (SystemData.m_vInfiniteLives[kind]) {
    m_nStartLives = m_nLives = LIVES_INFINITE;
  } else if (m_nLives == LIVES_INFINITE) {
    m_nLives = SystemData.m_vStartLives[kind];
  }
}

// Turns a stage path into the prefix of its stage group. When the file name holds "-1", the path
// is cut at the last one and its '-' becomes '.': maps/forest-1.stg gives maps/forest. with
// m_bNumberedStage 1. Otherwise the path is cut after the last '.' of the file name, so
// maps/bonus.stg gives maps/bonus.; with no such dot the path becomes empty.
void cSaveData::SetStagePath(const char* name) {
  std::string path = name ? name : "";
  m_bNumberedStage = 0;
  const size_t start = FileNameStart(path);
  size_t area = std::string::npos;
  // The search stops at the start of the file name, so a "-1" in a directory name is ignored. end
  // never drops below start + 2, which keeps path[end - 2] in range.
  for (size_t end = path.size(); end >= start + 2; --end) {
    if (path[end - 2] == '-' && path[end - 1] == '1') {
      area = end - 2;
      break;
    }
  }
  if (area != std::string::npos) {
    m_bNumberedStage = 1;
    path[area] = '.';
    path.resize(area + 1);
  } else {
    size_t dot = path.rfind('.');
    path.resize(dot != std::string::npos && dot >= start ? dot + 1 : 0);
  }
  m_strStagePath = path;
}

// Keeps one best value per stage, with m_nBestTotal as their sum. A stage at 300 that now scores
// 500 adds 200; a score of 300 or less changes nothing; an unknown stage adds its whole value. A
// null name counts as the empty name.
void cSaveData::AddStageTally(const char* name, int32_t value) {
  const char* text = name ? name : "";
  for (cStageTally& tally : m_vTally) {
    if (tally.m_strStage != text) continue;
    if (tally.m_nValue >= value) return;
    m_nBestTotal = Clamp32(int64_t{m_nBestTotal} + value - tally.m_nValue);
    tally.m_nValue = value;
    return;
  }
  cStageTally added;
  added.m_strStage = text;
  added.m_nValue = value;
  m_vTally.push_back(added);
  m_nBestTotal = Clamp32(int64_t{m_nBestTotal} + value);
}

// 0 when the stage has no tally, the same as a stored 0.
int32_t cSaveData::FindStageTally(const char* name) const {
  const char* text = name ? name : "";
  for (const cStageTally& tally : m_vTally)
    if (tally.m_strStage == text) return tally.m_nValue;
  return 0;
}

// Rebuilds m_nBestTotal from only the tallies of stages on the world map, summed in 64 bits and
// then clamped.
void cSaveData::SumMapTallies() {
  int64_t sum = 0;
  for (const cStageTally& tally : m_vTally)
    if (WorldMap.HasStage(tally.m_strStage.c_str())) sum += tally.m_nValue;
  m_nBestTotal = Clamp32(sum);
}

// The copy lives only in memory: none of these fields is registered or written by Save.
void cSaveData::TakeStageStartSnapshot() {
  m_vSnapVars = m_vCommonVar;
  m_nSnapLives = m_nLives;
  m_nSnapTotal = m_nTotalScore;
  m_bSnapTaken = 1;
}

// bFull restores the common variables, lives and total score. Otherwise lives stay and the total
// score always goes back. The common variables go back always for a replay, else by the system
// switch for test play (checked before the play kind) or for the play kind; an unknown kind keeps
// them. With no snapshot taken, nothing changes.
void cSaveData::RestoreStageStartSnapshot(int bFull, int playKind) {
  if (!m_bSnapTaken) return;
  if (bFull) {
    m_vCommonVar = m_vSnapVars;
    m_nLives = m_nSnapLives;
    m_nTotalScore = m_nSnapTotal;
    return;
  }
  int32_t restoreVars = 0;
  if (playKind == PLAYKIND_REPLAY)
    restoreVars = 1;
  else if (bTestPlay)
    restoreVars = SystemData.m_bResetVarsTestPlay;
  else if (playKind == PLAYKIND_STORY)
    restoreVars = SystemData.m_bResetVarsStory;
  else if (playKind == PLAYKIND_CHALLENGE)
    restoreVars = SystemData.m_bResetVarsChallenge;
  else if (playKind == PLAYKIND_FREE)
    restoreVars = SystemData.m_bResetVarsFree;
  if (restoreVars) m_vCommonVar = m_vSnapVars;
  m_nTotalScore = m_nSnapTotal;
}

// A negative i does nothing; a larger i grows the hero list to hold it. Only items the system
// carries are stored and marked, and the marks of other items stay as they were. Items with a case
// keep their value in the status fields or in the stored flows; the rest copy the numeric fields
// at their table positions from hero. An item with neither a case nor table positions is marked
// without storing anything.
void cSaveData::StoreHeroStatus(int i, const cEdChara& hero, int32_t hp, int32_t sp, int32_t startEffect,
                                int32_t startEffectMode, int32_t startEffectLoop, int32_t time, int32_t lives,
                                int32_t bgm) {
  if (i < 0) return;
  if (i >= m_vHeroStatus.Size()) m_vHeroStatus.resize(static_cast<size_t>(i) + 1);
  m_vCarried.resize(CARRY_ITEM_COUNT, 0);
  m_bHeroStored = 1;
  cHeroStatus& status = m_vHeroStatus[i];
  cEdChara& stored = status.m_Chara;
  for (int k = 0; k < CARRY_ITEM_COUNT; ++k) {
    if (!Flag(SystemData.m_vCarry, k)) continue;
    switch (k) {
      case CARRY_START_EFFECT: {
        const int32_t values[3] = {startEffect, startEffectMode, startEffectLoop};
        for (int f = 0; f < 3; ++f) stored.SetNumericField(kCarryFields[k].anPos[f], values[f]);
        break;
      }
      case CARRY_HP: status.m_nHp = hp; break;
      case CARRY_SP: status.m_nSp = sp; break;
      case CARRY_FLOWS: stored.m_vFlows = hero.m_vFlows; break;
      case CARRY_TIME: status.m_nTime = time; break;
      case CARRY_LIVES: status.m_nLives = lives; break;
      case CARRY_BGM: status.m_nStageBgm = bgm; break;
      default:
        for (int f = 0; f < kCarryFields[k].nCount; ++f) {
          const int pos = kCarryFields[k].anPos[f];
          stored.SetNumericField(pos, hero.GetNumericField(pos));
        }
    }
    m_vCarried[k] = 1;
  }
}

// Gated by the stored carried marks only, not by the system's carry switches. HP and SP are left
// to ApplyHeroHpSp. Time and BGM go to the running Stage, lives to this record, and the rest to
// hero's numeric fields at the table positions.
void cSaveData::ApplyHeroStatus(int i, cEdChara& hero) {
  if (!m_bHeroStored || i < 0 || i >= m_vHeroStatus.Size()) return;
  const cHeroStatus& status = m_vHeroStatus[i];
  const cEdChara& stored = status.m_Chara;
  for (int k = 0; k < CARRY_ITEM_COUNT; ++k) {
    if (!Flag(m_vCarried, k) || k == CARRY_HP || k == CARRY_SP) continue;
    switch (k) {
      case CARRY_FLOWS: hero.m_vFlows = stored.m_vFlows; break;
      case CARRY_TIME: Stage.m_nTimeLimit = status.m_nTime; break;
      case CARRY_LIVES: m_nLives = status.m_nLives; break;
      case CARRY_BGM: Stage.m_nBgm = status.m_nStageBgm; break;
      default:
        for (int f = 0; f < kCarryFields[k].nCount; ++f) {
          const int pos = kCarryFields[k].anPos[f];
          int32_t value = stored.GetNumericField(pos);
          if (k == 0 && pos == kGraphicField && value == 0) value = 1;
          hero.SetNumericField(pos, value);
        }
    }
  }
}

// hp and sp are overwritten only when the system carries the item and the record marks it carried;
// otherwise the caller's values stay.
void cSaveData::ApplyHeroHpSp(int i, int32_t& hp, int32_t& sp) const {
  if (!m_bHeroStored || i < 0 || i >= m_vHeroStatus.Size()) return;
  if (Flag(SystemData.m_vCarry, CARRY_HP) && Flag(m_vCarried, CARRY_HP)) hp = m_vHeroStatus[i].m_nHp;
  if (Flag(SystemData.m_vCarry, CARRY_SP) && Flag(m_vCarried, CARRY_SP)) sp = m_vHeroStatus[i].m_nSp;
}

// Only the marks are cleared. The stored values stay, but ApplyHeroStatus and ApplyHeroHpSp then
// skip them.
void cSaveData::DropCarriedOnDeath() {
  for (int k = 0; k < CARRY_ITEM_COUNT && k < m_vCarried.Size(); ++k)
    if (Flag(SystemData.m_vLoseOnMiss, k)) m_vCarried[k] = 0;
}

// The round saturates at INT32_MAX, every stage clear flag is cleared, and the map position
// returns to the world map's start.
void cSaveData::StartNextRound() {
  if (m_nRound < INT32_MAX) ++m_nRound;
  m_vStageClear.Fill(0);
  m_nMapX = WorldMap.m_nStartX;
  m_nMapY = WorldMap.m_nStartY;
}

// Moves to another category enabled for playKind. A steps of 0 keeps an enabled current category
// and otherwise goes to the next enabled one. Example with categories 1, 2 and 4 enabled and
// current 1: steps 4 gives moves = 1 + 3 % 3 = 1 and lands on 2, while steps -1 wraps round and
// lands on 4.
void cSaveData::CycleRankingCategory(int playKind, int steps) {
  if (playKind < 0 || playKind >= SystemData.m_vRankingModes.Size()) return;
  const cVector<uint8_t>& flags = SystemData.m_vRankingModes[playKind].m_vCategories;
  int enabled = 0;
  for (int c = 0; c < RESULT_CATEGORY_COUNT; ++c) enabled += Flag(flags, c) ? 1 : 0;
  if (enabled == 0) return;
  int cat = m_nRankingCat >= 0 && m_nRankingCat < RESULT_CATEGORY_COUNT ? m_nRankingCat : 0;
  if (steps == 0 && Flag(flags, cat)) return;
  const int dir = steps < 0 ? -1 : 1;
  // Moves past the first repeat over the enabled ones.
  int64_t moves = steps < 0 ? -int64_t{steps} : (steps == 0 ? 1 : steps);
  // Whole laps are dropped. The loop always ends because at least one category is enabled.
  moves = 1 + (moves - 1) % enabled;
  while (moves > 0) {
    cat = (cat + dir + RESULT_CATEGORY_COUNT) % RESULT_CATEGORY_COUNT;
    if (Flag(flags, cat)) --moves;
  }
  m_nRankingCat = cat;
}

// Null when the stored node or route index lies outside the world map's lists; otherwise the
// pointer goes into WorldMap's own route list.
cEdWorldRoute* cSaveData::EnteredRoute() const {
  const ENTEREDROUTE& at = m_lpEnteredRoute;
  if (at.nNode < 0 || at.nNode >= WorldMap.m_vNode.Size()) return nullptr;
  cEdWorldNode& node = WorldMap.m_vNode[at.nNode];
  if (at.nRoute < 0 || at.nRoute >= node.m_vRoute.Size()) return nullptr;
  return &node.m_vRoute[at.nRoute];
}
