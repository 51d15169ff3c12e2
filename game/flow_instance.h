#pragma once
// The run-time state of a character's flows: one cFlowInstance per flow of
// its definition copy and one cCommandInstance per command. A flow, once
// started by its trigger (cCharaBase::FireTrigger) or by a flow operation,
// is stepped once per logic step by the character's flow pass
// (cCharaBase::RunFlows); each step runs the command it waits on and the
// no-wait commands before it that still run.
//
// Everything here runs on the game thread inside a logic step. The stage's
// current character, flow and command (cSceneStageData::m_lpCurChara, ...)
// are set by the trigger, the flow pass and the steps, and read here and by
// the command executors.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/container.h"
#include "base/shared_value.h"
#include "game/flow_budget.h"
#include "records/arrange.h"
#include "records/command_vocab.h"
#include "records/flow.h"

class cCharaBase;

// A target point a homing move still has to aim at, world dots.
struct TRAILPOINT {
  double dX = 0;
  double dY = 0;
};

// The movement state of a move command's instance: what BuildFlows derives
// for the character from the command's move record (direction code, speed,
// maximum speed, the circle's and the homing move's values, a timed move's
// speed), and what the move executors keep from one step of a run to the
// next (velocity, target offset, angle, trail, phases). The copies of one
// record on one character share the set-up state of the first; a run
// writes to a state of its own (Moving), dropped when the run ends. What a
// later run reads before it writes is kept apart, by the flow (CARRIEDMOVE).
struct MOVESTATE {
  int32_t m_nDirCode = 0;
  int32_t m_nTargetX = 0;  // target offset, dots
  int32_t m_nTargetY = 0;
  double m_dSpeed = 0;     // dots per step (circle: degrees per step)
  int32_t m_nAngle = 0;
  int32_t m_nParam = 0;
  int32_t m_nStartAngle = 0;
  int32_t m_nEndAngle = 0;
  cList<TRAILPOINT> m_lTrail;
  double m_dVx = 0;  // velocity of the current step, dots per step
  double m_dVy = 0;
  int32_t m_nFacingHint = 0;  // 0 keep, 1 face left, 2 face right
  double m_dPhaseX = 0;
  double m_dPhaseY = 0;
  double m_dMaxSpeed = 0;
  int32_t m_nLastFacing = 0;
};

// What a charge's run leaves to its next run: the velocity it aimed and the
// facing hint that came with it, which the next run moves by when its first
// step has no living target to aim at. Held by the flow, one per charge
// command that has run, written by each of its steps; the build counts one
// for each charge command of the flow (CommandCopyBytes), so that the
// stage's budget holds no more as they are made.
struct CARRIEDMOVE {
  int32_t nCommand = 0;  // the command's index in its flow
  int32_t nFacingHint = 0;
  double dVx = 0;
  double dVy = 0;
};

// Whether a run of `command` leaves a CARRIEDMOVE to its next run.
bool CarriesMove(const cEdCommand& command);

// A flow's CARRIEDMOVEs, by command: room for one per charge command is
// taken when the flow is built, as the budget counts it, and each is made
// when its command first runs. A copy takes as much room.
class cCarriedMoves {
 public:
  cCarriedMoves() = default;
  cCarriedMoves(const cCarriedMoves& other) {
    m_v.reserve(other.m_v.capacity());
    m_v = other.m_v;
  }
  cCarriedMoves(cCarriedMoves&& other) noexcept = default;
  cCarriedMoves& operator=(const cCarriedMoves& other) {
    if (this == &other) return *this;
    cCarriedMoves copy(other);
    m_v.swap(copy.m_v);
    return *this;
  }
  cCarriedMoves& operator=(cCarriedMoves&& other) noexcept = default;

  void Reserve(size_t n) { m_v.reserve(n); }
  // The place of command `index`, made (all zero) when it has none.
  CARRIEDMOVE& Take(int32_t index);
  // The place of command `index`; null when it has none.
  const CARRIEDMOVE* Find(int32_t index) const;

 private:
  // Where the place of command `index` is or would go.
  size_t Where(int32_t index) const;
  std::vector<CARRIEDMOVE> m_v;
};

// A movement state as an instance holds it, counted in the running stage's
// budget (MoveStateBytes) while it lives: the set-up state of a record's
// first copy, which the other copies share, or a run's own state, made
// from the set-up state it names.
struct HELDMOVE {
  MOVESTATE state;
  cExpansionShare share{MoveStateBytes()};
  cShared<HELDMOVE> setUp;  // a run's: the set-up state it was made from (none: all zero)
  uint8_t bRun = 0;
};

class cCommandInstance {
 public:
  // The command's place in its flow record (the character's definition
  // copy): the record is read through it, and written through it alone.
  cCommandSlot* m_pSlot = nullptr;
  int32_t m_nDuration = 0;  // logic steps
  int32_t m_nTimer = 0;     // logic steps left; 0 not started
  // Steps the executor has run since the command started (for repeating
  // executors: since its last action).
  int32_t m_nCount = 0;
  uint8_t m_bDone = 0;   // finished in the current run of its flow
  uint8_t m_bBegun = 0;  // the executor's first step is done

  // The command record; null for an instance of no command.
  const cEdCommand* Command() const { return m_pSlot ? &m_pSlot->Get() : nullptr; }
  // The record to write to, detached from the copies that share it (the
  // instance must have a command).
  cEdCommand& EditCommand() { return m_pSlot->Edit(); }
  // The movement state as it stands (all zero for a command that has none).
  const MOVESTATE& Look() const;
  // The movement state a run writes to: the run's own, copied from the
  // set-up state when the run first writes (made for a command without one).
  MOVESTATE& Moving();
  // The set-up state to write to, while the command's flow is built (made
  // for a command without one).
  MOVESTATE& SetUpMoving();
  // The command's run has ended: its state goes, and the instance shares its
  // set-up state again.
  void EndRun();
  // The set-up of `other`, an instance of the same record on the same
  // character: its duration and movement state, shared.
  void ShareSetUp(const cCommandInstance& other);

  // Called by the flow step when the command (re)starts: the timer takes the
  // duration, the per-run state is cleared (what was left of an earlier run
  // ends), and the current flow's pending arrange operations are applied to
  // the command record and emptied (an arrange command leaves them for the
  // commands after it).
  void Reset();
  // One logic step: the executor of the command's type runs for the stage's
  // current character, then the timer counts down. 1 when the command has
  // finished (a duration of 0 or 1 runs one step, d runs d steps), its run
  // ended.
  int Run();

  // The command's move record; null when it has none.
  const cEdMove* Move() const { return m_pSlot ? m_pSlot->Get().m_spMove.get() : nullptr; }
  // Parameter i of the command; 0 when the vector is shorter.
  int32_t Param(int i) const {
    const cEdCommand* command = Command();
    return command && i >= 0 && i < command->m_vParams.Size() ? command->m_vParams[i] : 0;
  }
  // The move set-up of the timed moves (cCharaBase::BuildFlows, clone
  // number n): time mode 1 turns the distance into the speed over the
  // duration, time mode 2 into the duration at the speed; mode 0 gives both.
  void ResolveMoveTiming(const cEdCommand& command, int16_t n);

 private:
  cShared<HELDMOVE> m_Move;
};

// A command animation that a flow starts at one of its steps.
struct FLOWANIMEENTRY {
  int32_t nStart = 0;  // the flow's step (m_nStep) it starts on
  int32_t nAnime = 0;  // Anime.dat entry
  int32_t nSkip = 0;   // frames skipped at the start
  int32_t nLength = 0; // frames played
  int32_t nHold = 0;   // the command's use time in frames
  int32_t bHold = 0;   // the action frame is held for nHold (not for jumps and swords)
};

class cFlowInstance {
 public:
  static constexpr int32_t kStepDone = INT32_MAX;
  int32_t m_nIndex = 0;   // position in the character's flows and in its definition copy's flow list
  int32_t m_nSerial = 0;  // unique per character; tags the attached animations it starts
  cEdFlow* m_pFlow = nullptr;  // in the character's definition copy
  int32_t m_bCondLatched = 0;  // its conditions held once
  cVector<cEdKeyCondition*> m_vKeyConds;  // the flow record's key conditions
  int32_t m_bKeyLatched = 0;   // the key sequence matched when last tried (edge mode)
  cVector<cCommandInstance> m_vCommands;  // one per command of the flow
  cVector<FLOWANIMEENTRY> m_vAnimeSchedule;
  int32_t m_bRunning = 0;
  int32_t m_bPaused = 0;
  int32_t m_bStopped = 0;  // for good: never steps or fires again
  int32_t m_bDeleted = 0;  // removed at the end of the flow pass
  int32_t m_nCurrent = 0;  // the command the flow waits on
  int32_t m_nStep = 0;     // logic steps run since it started
  int32_t m_nHeldDir = 0;  // GetHeldDirection when it was triggered
  int32_t m_bChecked = 0;  // tried by a trigger in this frame
  int32_t m_bStarted = 0;  // started in this frame
  int32_t m_bMessageChain = 0;  // a key-wait message of it has just ended
  int32_t m_bAbort = 0;         // a flow operation changed it while it stepped
  // The commands before it are the only ones whose m_bDone or m_nTimer may
  // be set: a start or a stop clears those alone.
  int32_t m_nTouched = 0;
  // A get-item of it waits in the stage's line (cGetItemWaits): the flow is
  // held, none of its commands runs, until the line has given it and the
  // flow has gone on from where it was held.
  int64_t m_nGetItemTicket = -1;
  // Flow operations on it wait on the line (asked while it was held): it
  // stays held, neither stepping nor firing, until they are made.
  int32_t m_nOpsWaiting = 0;
  int32_t m_nResumeAt = -1;     // a held step goes on from this command (kStepDone: only its end)
  int32_t m_nInstantFrom = -1;  // a held stage-start flow's instant work goes on from this command
  cVector<ARRANGEOP> m_lArranges;  // pending arrange operations, in order
  cCarriedMoves m_Carried;          // what the runs of its charge commands leave to the next
  cExpansionShare m_Share;         // what its flow holds of the stage's expanded commands

  // The record's trigger (FLOWTRIGGER) and switch letter (0 none, 1..26).
  int Trigger() const { return m_pFlow ? m_pFlow->m_nTrigger : static_cast<int>(FLOWTRIGGER_NONE); }
  int SwitchLetter() const { return m_pFlow ? m_pFlow->m_nSwitch : 0; }

  // Starts the flow from its first command (the trigger, or a flow operation
  // that starts it whatever its gates). An ALWAYS flow takes its switch
  // letter on the stage's current character; a stage-start flow runs its
  // instant commands at once and stops again.
  void Start();
  // Whether Start runs commands at once (a stage-start flow with commands),
  // which may start flows again.
  bool StartsAtOnce() const { return Trigger() == FLOWTRIGGER_STAGE_START && !m_vCommands.empty(); }
  // A stage-start flow's Start without its instant work: started, and idle
  // again at once on `chara`, no command run. A chain of flow operations
  // starting each other that never ends leaves the flow it is cut at so.
  void StartIdle(cCharaBase& chara);
  // Only while running: idle again, pending arranges dropped, every command
  // timer 0, its switch letter released on `chara` at the end of the flow pass.
  void Stop(cCharaBase& chara);
  // Never steps or fires again; a running flow's timers end and its letter
  // is released as in Stop.
  void StopForever(cCharaBase& chara);
  void Pause() { m_bPaused = 1; }
  void Resume() { m_bPaused = 0; }
  // One logic step of a running flow, by the flow pass with the flow's
  // character current. 1 when its last command has finished. A held flow
  // steps not at all; one given while it was paused goes on where it was
  // held.
  int Step();
  // Holds the flow at its running command until the get-item of `ticket`
  // is given; the command counts as done, and the flow returns at once.
  void HoldForGetItem(int64_t ticket);
  bool HeldByGetItem() const { return m_nGetItemTicket >= 0; }
  // Held by a get-item or by operations that wait on the line.
  bool Held() const { return HeldByGetItem() || m_nOpsWaiting > 0; }
  // By the line that has given the get-item of `ticket`, with `chara` the
  // stage's current character: the flow, when that get-item still holds it,
  // goes on as far as the step it was held in would have gone (a
  // stage-start flow's instant work to its end, after which it is idle
  // again). 1 when its last command has finished (the caller stops it, as
  // the flow pass does), 0 when not, -1 when it did not go on: no longer
  // held by that ticket, or paused or stopped for good meanwhile (it goes on
  // at its next step, if ever).
  int GoOn(int64_t ticket);
  // What the runs of command `c` of this flow leave to each other, made
  // (all zero) the first time it is asked for; null when the flow does not
  // hold `c`. FindCarried only looks.
  CARRIEDMOVE* Carried(const cCommandInstance& c);
  const CARRIEDMOVE* FindCarried(const cCommandInstance& c) const;
  // The index of command `c` in the flow; -1 when the flow does not hold it.
  int32_t IndexOf(const cCommandInstance& c) const;

 private:
  // What every start does: running from the first command, this frame's start noted.
  void Begin();
  // Command i is visited in this run.
  void Touch(int i) {
    if (i >= m_nTouched) m_nTouched = i + 1;
  }
  // The instant commands from `from` on; a get-item that waits holds them.
  void RunInstantWork(int from);
  // The step's commands from `from` on, then its end; a get-item that
  // waits holds them. 1 when the last command has finished.
  int RunStepFrom(int from);
};
