// Building a character's flow instances from its flow records, the command
// animation schedule, and pointing instances at the records again after the
// records moved.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/checked_convert.h"
#include "base/window_messages.h"
#include "game/action_commands.h"
#include "game/carried_flow_build.h"
#include "game/chara_base.h"
#include "game/flow_budget.h"
#include "game/flow_loops.h"
#include "game/get_item_work.h"
#include "platform/prefault.h"
#include "records/anime_step.h"
#include "records/database.h"
#include "records/stage.h"

namespace {


// The commands set up between two looks at a close, less one: about a
// millisecond's.
constexpr int kCloseLookCommands = (1 << 16) - 1;

// (growth × N + base) in 64 bits, saturated.
int32_t GrownValue(int16_t base, int16_t growth, int16_t n) {
  return SaturateToInt(static_cast<int64_t>(growth) * n + base);
}

void SetUpCommand(cCharaBase& chara, cCommandInstance& instance, cCommandSlot& slot) {
  instance.m_pSlot = &slot;
  const cEdCommand& command = slot.Get();
  const int s = Stage.StepsPerFrame();
  const int16_t n = chara.m_sCloneNo;
  instance.m_nDuration = SaturatedTicks(GrownValue(command.m_nUseTime, command.m_nUseTimeGrowth, n),
                                        static_cast<int64_t>(s) * TICKS_PER_TENTH);
  if (const cEdMove* move = command.m_spMove.get()) {
    MOVESTATE& state = instance.SetUpMoving();
    state.m_dSpeed = static_cast<double>(GrownValue(move->m_nSpeed, move->m_nSpeedStep, n)) * 0.1 / s;
    if (move->m_bInertia) state.m_dMaxSpeed = static_cast<double>(move->m_nMaxSpeed) * 0.1 / s;
    state.m_nDirCode = move->m_nDirCode;
  }
  SetupActionCommand(chara, instance);
}

// The set-up of one character's commands, made once for each record: the
// copies of a record (a LOOP's repetitions) get the same values, so they
// share the first one's, and the record it may have written (a jump's use
// time) in place of their own. The first instance of each record is kept in
// a small table by the record's address, looked up in a few places from a
// mixed hash of it (records of one size lie at strides that would share a
// place); a record whose places others took is set up again, to the same
// values. (A record a set-up replaced may go while the others are set up;
// its address can then come back only to a record made here, which no copy
// still to be set up holds.)
class cCommandSetUps {
 public:
  cCommandSetUps(cCharaBase& chara, COMMANDSETUPTABLE& first) : m_chara(chara), m_first(first) {}
  void SetUp(cCommandInstance& instance, cCommandSlot& slot) {
    const cEdCommand* record = &slot.Get();
    const size_t at = static_cast<size_t>((reinterpret_cast<uintptr_t>(record) * 0x9E3779B97F4A7C15u) >> 55);
    COMMANDSETUPFIRST* free = nullptr;
    for (size_t probe = 0; probe < kProbes; ++probe) {
      COMMANDSETUPFIRST& first = m_first[(at + probe) % m_first.size()];
      if (first.pRecord == record) {
        if (!slot.Shares(*first.pInstance->m_pSlot)) slot = *first.pInstance->m_pSlot;
        instance.m_pSlot = &slot;
        instance.ShareSetUp(*first.pInstance);
        return;
      }
      if (!free && !first.pRecord) free = &first;
    }
    SetUpCommand(m_chara, instance, slot);
    COMMANDSETUPFIRST& first = free ? *free : m_first[at % m_first.size()];
    if (!first.pRecord) m_vWritten.push_back(static_cast<uint16_t>(&first - m_first.data()));
    first.pRecord = record;
    first.pInstance = &instance;
  }
  // Empties the places it wrote, for the table to serve the next build.
  void Clear() {
    for (uint16_t at : m_vWritten) m_first[at] = COMMANDSETUPFIRST();
    m_vWritten.clear();
  }

 private:
  static_assert(std::tuple_size<COMMANDSETUPTABLE>::value == 512, "the hash's 9 bits");
  static constexpr size_t kProbes = 4;
  cCharaBase& m_chara;
  COMMANDSETUPTABLE& m_first;
  std::vector<uint16_t> m_vWritten;
};

// The table of the one-go builds, kept empty between them: clearing all of
// it costs a small flow more than its set-up does. A build inside a build
// (none is known) gets one of its own.
struct SETUPTABLEHOLD {
  COMMANDSETUPTABLE table{};
  int bInUse = 0;
};

// Frames of animation a before its first frame with the action flag.
int64_t FramesBeforeAction(int a) {
  int64_t tenths = 0;
  for (const cEdAnimeFrame& frame : Database.m_vAnime.At(a).m_vFrame) {
    if (frame.m_bLock) break;
    tenths += frame.m_nTime;
  }
  return tenths * TICKS_PER_TENTH;
}

// Each command animation plays before its command so that it reaches its
// action frame on the step the command starts; a flow that has not run long
// enough before the command starts it at once with its first frames cut.
// Command v of the flow, the commands before it scheduled (`at`).
void ScheduleCommandAnime(cFlowInstance& flow, int v, ANIMESCHEDULING& at) {
  const int64_t s = Stage.StepsPerFrame();
  // nWaited: the waiting time of the commands before v; nLongest: the
  // longest waiting time of the commands from some w up to v − 1 (durations
  // may be negative), which decides whether the flow has run long enough
  // before v.
  const cCommandInstance& cv = flow.m_vCommands[v];
  const cEdCommand& command = *cv.Command();
  if (command.m_nAnime != 0) {
    const int64_t c = SaturateToInt(FramesBeforeAction(command.m_nAnime));
    const int64_t a = c * s;
    FLOWANIMEENTRY entry;
    entry.nAnime = command.m_nAnime;
    entry.nLength = static_cast<int32_t>(c);
    entry.nHold = command.m_nUseTime * TICKS_PER_TENTH;
    entry.bHold = command.m_nType != ACTCMDTYPE_JUMP && command.m_nType != ACTCMDTYPE_SWORD;
    if (v > 0 && at.nLongest >= a) {
      entry.nStart = SaturateToInt(at.nWaited - a);
    } else {
      entry.nStart = 0;
      entry.nSkip = static_cast<int32_t>(std::min((a - at.nWaited) / s, c));
      entry.nLength = static_cast<int32_t>(c - entry.nSkip);
    }
    flow.m_vAnimeSchedule.push_back(entry);
  }
  const int64_t d = command.m_bNoWait ? 0 : cv.m_nDuration;
  at.nLongest = v == 0 ? d : d + std::max<int64_t>(at.nLongest, 0);
  at.nWaited += d;
}

void BuildAnimeSchedule(cFlowInstance& flow) {
  flow.m_vAnimeSchedule.clear();
  ANIMESCHEDULING at;
  for (int v = 0; v < flow.m_vCommands.Size(); ++v) ScheduleCommandAnime(flow, v, at);
}

}  // namespace

void cCharaBase::BuildFlows(cVector<cEdFlow>& flows, int bInsert, int nPos, int bTake) {
  // Each flow's LOOPs take what the stage's budget leaves beside the flows
  // before it (the copies a flow change made are expanded already).
  int64_t left = StageExpansionLeft();
  for (int k = 0; k < flows.Size(); ++k) {
    cEdFlow& flow = flows[k];
    EXPANSIONSIZE room;
    room.nBytes = left - FlowPartBytes(flow) - PlainSize(flow.m_vCommands).nBytes;
    if (ExpandLoops(flow.m_vCommands, room) != EXPANSIONCUT_NONE)
      TellStageExpansion("ExpandLoops", FlowOwner(flow, k, "flow"), "LOOPs cut");
    left -= FlowCopyBytes(flow);
  }

  const int count = flows.Size();
  int base = 0;
  int rebindFrom = 0;
  FLOWPLACEMOVE move;
  const std::vector<uint8_t> every;
  if (!bInsert) {
    // The instances always point into the definition copy.
    if (&flows != &m_Def.m_vFlows) m_Def.m_vFlows = flows;
    m_vFlows.clear();
    m_vFlows.resize(count);
    move.pLeft = &every;
  } else {
    // Copied first: `flows` may be the definition copy itself.
    cVector<cEdFlow> copies;
    if (bTake)
      copies.assign(std::make_move_iterator(flows.begin()), std::make_move_iterator(flows.end()));
    else
      copies.assign(flows.begin(), flows.end());
    base = nPos >= 0 && nPos < m_Def.m_vFlows.Size() ? nPos : m_vFlows.Size();
    base = std::min({base, m_Def.m_vFlows.Size(), m_vFlows.Size()});
    // The flows before the new ones keep their bindings while their records stay where they are.
    const cEdFlow* const held = m_Def.m_vFlows.data();
    m_Def.m_vFlows.insert(m_Def.m_vFlows.begin() + base, std::make_move_iterator(copies.begin()),
                          std::make_move_iterator(copies.end()));
    m_vFlows.insert(m_vFlows.begin() + base, count, cFlowInstance());
    rebindFrom = m_Def.m_vFlows.data() == held ? base + count : 0;
    // The flows after them moved: a frame's get-items weigh them.
    CountGetItemWork(kMovedFlowNs * (m_vFlows.Size() - base - count));
    move.nAt = base;
    move.nCame = count;
  }
  FlowPlacesMoved(move);

  thread_local SETUPTABLEHOLD held;
  COMMANDSETUPTABLE own;
  const bool nested = held.bInUse;
  if (nested) own.fill(COMMANDSETUPFIRST());
  held.bInUse = 1;
  cCommandSetUps setUps(*this, nested ? own : held.table);
  bool closing = false;
  for (int k = 0; k < count; ++k) {
    cFlowInstance& flow = m_vFlows[base + k];
    cEdFlow& record = m_Def.m_vFlows[base + k];
    flow.m_nIndex = base + k;
    flow.m_pFlow = &record;
    flow.m_nSerial = m_nFlowSerial;
    if (m_nFlowSerial < INT32_MAX) ++m_nFlowSerial;
    flow.m_vKeyConds.clear();
    for (cEdKeyCondition& key : record.m_vKeyConditions) flow.m_vKeyConds.push_back(&key);
    flow.m_vCommands.clear();
    if (closing) record.m_vCommands.clear();
    // Each instance set up as it is made, in one pass over fresh memory
    // (mapped at once: page by page, a flow built to the stage's budget
    // takes seconds to fault in); all the room at once, for the set-ups
    // keep pointers to the first ones.
    flow.m_vCommands.reserve(record.m_vCommands.size());
    plat::PrefaultLargeForWrite(flow.m_vCommands.data(), record.m_vCommands.size() * sizeof(cCommandInstance),
                                [] { return !ProgramClosing(); });
    size_t carriers = 0;
    for (int j = 0; j < record.m_vCommands.Size(); ++j) {
      // A close stops a long build where it stands (the set-up then fails):
      // this flow keeps the commands set up so far, the flows after it none.
      if ((j & kCloseLookCommands) == kCloseLookCommands && ProgramClosing()) {
        closing = true;
        record.m_vCommands.erase(record.m_vCommands.begin() + j, record.m_vCommands.end());
        break;
      }
      flow.m_vCommands.emplace_back();
      setUps.SetUp(flow.m_vCommands.back(), record.m_vCommands.Slot(j));
      carriers += CarriesMove(record.m_vCommands[static_cast<size_t>(j)]);
    }
    flow.m_Carried.Reserve(carriers);
    if (bInsert && !record.m_bKeyRepeat) flow.m_bKeyLatched = 1;
    flow.m_Share.Hold(FlowCopyBytes(record));
  }
  setUps.Clear();
  held.bInUse = nested;
  if (bInsert) RebindFlows(rebindFrom);
  for (int k = 0; k < count && !closing; ++k) BuildAnimeSchedule(m_vFlows[base + k]);
}

int64_t cCarriedFlowBuild::SetUpSome(cCharaBase& chara, int64_t work) {
  cCommandList& commands = m_Flow.m_vCommands;
  cVector<cCommandInstance>& instances = m_Instance.m_vCommands;
  // All the room at once: the set-ups keep pointers to the first instances.
  if (instances.capacity() < commands.size()) instances.reserve(commands.size());
  cCommandSetUps setUps(chara, m_SetUpFirsts);
  int64_t done = 0;
  while (instances.size() < commands.size() && done < work) {
    const size_t j = instances.size();
    instances.emplace_back();
    setUps.SetUp(instances.back(), commands.Slot(j));
    ScheduleCommandAnime(m_Instance, static_cast<int>(j), m_Schedule);
    m_nCarriers += CarriesMove(commands[j]);
    ++done;
  }
  if (instances.size() == commands.size()) m_Instance.m_Carried.Reserve(m_nCarriers);
  return done;
}

void cCharaBase::AddBuiltFlow(cCarriedFlowBuild& built, int nPos) {
  int base = nPos >= 0 && nPos < m_Def.m_vFlows.Size() ? nPos : m_vFlows.Size();
  base = std::min({base, m_Def.m_vFlows.Size(), m_vFlows.Size()});
  const cEdFlow* const held = m_Def.m_vFlows.data();
  const cCommandList& commands = built.Flow().m_vCommands;
  const cCommandSlot* const slots = commands.empty() ? nullptr : &commands.Slot(0);
  m_Def.m_vFlows.insert(m_Def.m_vFlows.begin() + base, std::move(built.Flow()));
  m_vFlows.insert(m_vFlows.begin() + base, std::move(built.Instance()));
  CountGetItemWork(kMovedFlowNs * (m_vFlows.Size() - base - 1));
  cFlowInstance& flow = m_vFlows[base];
  cEdFlow& record = m_Def.m_vFlows[base];
  // The flows after it move; its own commands stay where they were set up.
  int rebindFrom = m_Def.m_vFlows.data() == held ? base + 1 : 0;
  if (!record.m_vCommands.empty() && &record.m_vCommands.Slot(0) != slots) rebindFrom = std::min(rebindFrom, base);
  flow.m_nIndex = base;
  flow.m_pFlow = &record;
  flow.m_nSerial = m_nFlowSerial;
  if (m_nFlowSerial < INT32_MAX) ++m_nFlowSerial;
  flow.m_vKeyConds.clear();
  for (cEdKeyCondition& key : record.m_vKeyConditions) flow.m_vKeyConds.push_back(&key);
  if (!record.m_bKeyRepeat) flow.m_bKeyLatched = 1;
  flow.m_Share.Hold(built.Bytes());
  RebindFlows(rebindFrom);
  FLOWPLACEMOVE move;
  move.nAt = base;
  move.nCame = 1;
  FlowPlacesMoved(move);
}

std::string cCharaBase::FlowOwner(const cEdFlow& flow, int k, const char* what) const {
  char text[64];
  std::snprintf(text, sizeof text, "chara %d \"", m_nId);
  std::string owner = text + m_Def.m_strName;
  std::snprintf(text, sizeof text, "\" %s %d", what, k);
  owner += text;
  if (flow.m_nId >= 1 && flow.m_nId <= 26)
    owner += std::string(" (ID ") + static_cast<char>('A' + flow.m_nId - 1) + ")";
  return owner;
}

void cCharaBase::RebindFlows(int first) {
  if (first < 0) first = 0;
  if (first < m_vFlows.Size()) m_nFlowWork += (m_vFlows.Size() - first) * kFlowMoveWork;
  for (int i = first; i < m_vFlows.Size(); ++i) {
    cFlowInstance& flow = m_vFlows[i];
    cEdFlow* record = i < m_Def.m_vFlows.Size() ? &m_Def.m_vFlows[i] : nullptr;
    flow.m_nIndex = i;
    flow.m_pFlow = record;
    for (int j = 0; j < flow.m_vKeyConds.Size(); ++j)
      flow.m_vKeyConds[j] =
          record && j < record->m_vKeyConditions.Size() ? &record->m_vKeyConditions[j] : nullptr;
    // A record moved keeps its commands' places: only a list that moved
    // (or another character's, copied) is pointed at again.
    const bool same = record && !flow.m_vCommands.empty() &&
                      flow.m_vCommands.Size() == record->m_vCommands.Size() &&
                      flow.m_vCommands[0].m_pSlot == &record->m_vCommands.Slot(0);
    if (same) continue;
    for (int j = 0; j < flow.m_vCommands.Size(); ++j)
      flow.m_vCommands[j].m_pSlot = record && j < record->m_vCommands.Size() ? &record->m_vCommands.Slot(j) : nullptr;
  }
}

void cCharaBase::AssignFlows(const cCharaBase& other) {
  m_vFlows = other.m_vFlows;
  RebindFlows();
}
