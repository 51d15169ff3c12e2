/*
 * Copies, moves, reads and writes a command record. Copying gives the new command its own move and
 * shot records through CopyMove and CopyShot, while moving hands the holders over instead. Load
 * reads the registered segment first. It then reads a presence word and record for each of move
 * and shot, the carried flows (limited by a per-thread nesting depth), and the parameters.
 * Upgrade, removal of test-only flows and Normalise follow. Save normalises and then writes the
 * same layout.
 */
#include "records/command.h"

#include <utility>

#include "records/flow.h"

namespace {
// How deep the command being read sits in carried flows (one file is read at
// a time per thread).
thread_local int t_nesting = 0;
}  // namespace

cEdCommand::cEdCommand() { Reset(); }

cEdCommand::cEdCommand(const cEdCommand& source)
    : cRecord(source),
      m_bItemCommand(source.m_bItemCommand),
      m_nType(source.m_nType),
      m_vParams(source.m_vParams),
      m_strText(source.m_strText),
      m_nUseTime(source.m_nUseTime),
      m_nUseTimeGrowth(source.m_nUseTimeGrowth),
      m_bNoWait(source.m_bNoWait),
      m_nSe(source.m_nSe),
      m_bSeOnScreenOnly(source.m_bSeOnScreenOnly),
      m_nAnime(source.m_nAnime),
      m_vFlows(source.m_vFlows) {
  // The holders are not in the initialiser list. Copying them as they are would leave both
  // commands on one record, so fresh copies are made here.
  CopyMove(source.m_spMove);
  CopyShot(source.m_spShot);
}

cEdCommand& cEdCommand::operator=(const cEdCommand& source) {
  // Self-assignment returns early, before any member is overwritten.
  if (this == &source) return *this;
  cRecord::operator=(source);
  m_bItemCommand = source.m_bItemCommand;
  m_nType = source.m_nType;
  m_nUseTime = source.m_nUseTime;
  m_nUseTimeGrowth = source.m_nUseTimeGrowth;
  m_bNoWait = source.m_bNoWait;
  m_nSe = source.m_nSe;
  m_bSeOnScreenOnly = source.m_bSeOnScreenOnly;
  m_nAnime = source.m_nAnime;
  m_strText = source.m_strText;
  m_vParams = source.m_vParams;
  CopyMove(source.m_spMove);
  CopyShot(source.m_spShot);
  m_vFlows = source.m_vFlows;
  return *this;
}

// The move and shot holders are moved, so no record is copied.
cEdCommand::cEdCommand(cEdCommand&& source) noexcept
    : cRecord(std::move(source)),
      m_bItemCommand(source.m_bItemCommand),
      m_nType(source.m_nType),
      m_vParams(std::move(source.m_vParams)),
      m_strText(std::move(source.m_strText)),
      m_spMove(std::move(source.m_spMove)),
      m_spShot(std::move(source.m_spShot)),
      m_nUseTime(source.m_nUseTime),
      m_nUseTimeGrowth(source.m_nUseTimeGrowth),
      m_bNoWait(source.m_bNoWait),
      m_nSe(source.m_nSe),
      m_bSeOnScreenOnly(source.m_bSeOnScreenOnly),
      m_nAnime(source.m_nAnime),
      m_vFlows(std::move(source.m_vFlows)) {}

cEdCommand& cEdCommand::operator=(cEdCommand&& source) {
  if (this == &source) return *this;
  cRecord::operator=(source);
  m_bItemCommand = source.m_bItemCommand;
  m_nType = source.m_nType;
  m_nUseTime = source.m_nUseTime;
  m_nUseTimeGrowth = source.m_nUseTimeGrowth;
  m_bNoWait = source.m_bNoWait;
  m_nSe = source.m_nSe;
  m_bSeOnScreenOnly = source.m_bSeOnScreenOnly;
  m_nAnime = source.m_nAnime;
  m_strText = std::move(source.m_strText);
  m_vParams = std::move(source.m_vParams);
  m_spMove = std::move(source.m_spMove);
  m_spShot = std::move(source.m_spShot);
  m_vFlows = std::move(source.m_vFlows);
  return *this;
}

cEdCommand::~cEdCommand() = default;

void cEdCommand::Reset() {
  Clear();
  m_spMove.reset();
  m_spShot.reset();
  m_bSeOnScreenOnly = 1;
}

// The layout is the same for every version, so the argument is ignored.
void cEdCommand::RegisterFields(int) {
  ClearFields();
  AddByte(&m_bItemCommand);
  AddByte(&m_nType);
  AddWord(&m_nUseTime);
  AddWord(&m_nUseTimeGrowth);
  AddByte(&m_bNoWait);
  AddWord(&m_nSe);
  AddByte(&m_bSeOnScreenOnly);
  AddWord(&m_nAnime);
  AddString(&m_strText);
}

void cEdCommand::CopyMove(const cHeldRecord<cEdMove>& source) {
  // An empty source leaves this holder empty too.
  if (!source) {
    m_spMove.reset();
    return;
  }
  // Copy-constructed: the copy takes the source's layout instead of registering anew.
  m_spMove = std::make_shared<cEdMove>(*source);
}

void cEdCommand::CopyShot(const cHeldRecord<cEdShot>& source) {
  if (!source) {
    m_spShot.reset();
    return;
  }
  m_spShot = std::make_shared<cEdShot>(*source);
}

void cEdCommand::Load(cDataReader& r) {
  cRecord::Load(r);
  // A nonzero word means a move record follows. A new record is created so there is something to
  // read into. A zero word leaves the holder empty.
  if (r.ReadU32()) {
    CreateEdMove(m_spMove);
    m_spMove->Load(r);
  } else {
    m_spMove.reset();
  }
  if (r.ReadU32()) {
    CreateEdShot(m_spShot);
    m_spShot->Load(r);
  } else {
    m_spShot.reset();
  }
  // The depth counts carried flows being read on this thread. A command at depth 8 reads none; if
  // its stored count is not 0, the reader is ended there.
  if (t_nesting < COMMAND_MAX_NESTING) {
    ++t_nesting;
    LoadRecordList(m_vFlows, r);
    --t_nesting;
  } else {
    m_vFlows.clear();
    // The count is read even when it is zero, so the next read (the parameters) starts at the
    // right place.
    if (r.ReadU32() != 0) r.End();  // flows nested deeper come from a damaged file
  }
  LoadIntList(m_vParams, r);
  // The upgrade runs after the parameters are read, since it rewrites type and parameters.
  // Normalise comes last so the parameter count fits the upgraded type.
  Upgrade(r.Version());
  if (!KeepTestOnlyFlows()) RemoveFlaggedFlows(m_vFlows);
  Normalise();
}

void cEdCommand::Save(cDataWriter& w) {
  Normalise();
  cRecord::Save(w);
  // A presence word of 1 or 0 comes before each optional record, matching the checks in Load.
  w.WriteU32(m_spMove ? 1 : 0);
  if (m_spMove) m_spMove->Save(w);
  w.WriteU32(m_spShot ? 1 : 0);
  if (m_spShot) m_spShot->Save(w);
  SaveRecordList(m_vFlows, w);
  SaveIntList(m_vParams, w);
}
