// The bounds of the running stage's lists, and the word a refusal leaves.
#include "game/stage_list_bounds.h"

#include <string>

#include "base/report_log.h"
#include "game/chara_base.h"
#include "game/flow_budget.h"
#include "game/flow_instance.h"
#include "game/stage_data.h"
#include "records/flow.h"

LISTLIMITS ListLimits;

namespace {

struct LISTWORDS {
  const char* szList;     // the report line's first word
  const char* szRefused;  // what the refusal leaves undone
  const char* szHeld;     // what the bound counts
};
const LISTWORDS kListWords[STAGELIST_COUNT] = {
    {"Effects", "not shown", "effects"},
    {"Shots", "not fired", "shots and swords"},
    {"Pictures", "the oldest shown gave way for new ones", "pictures"},
    {"Pictures", "the oldest shown gave way for new ones", "dots of pictures' images"},
    {"Summons", "characters not summoned", "characters beside those it places"},
    {"Summons", "items not summoned", "items beside those it places"},
    {"Animations", "", "attached animations of a character"},  // never refused: TellAttachedAnimes
    {"Arranges", "not kept", "arrange operations waiting for the hero's next item command"},
};

// Told in which start of the stage (the report log) and in which frame of it (the debug log).
struct LISTTOLD {
  int32_t nStage = -1;
  int32_t nFrameStage = -1;
  int32_t nFrame = -1;
};
LISTTOLD listTold[STAGELIST_COUNT];

std::string ListAsker(const cCharaBase* chara, const cFlowInstance* flow, const char* how) {
  if (!chara) return how;
  if (flow && flow->m_pFlow) return chara->FlowOwner(*flow->m_pFlow, flow->m_nIndex, "flow");
  return "chara " + std::to_string(chara->m_nId) + " \"" + chara->m_Def.m_strName + "\" " + how;
}

// Which lines are due for `list`: once a frame and once a start of the
// stage (`reportable` 0: the debug log's alone), marked as written. A
// runaway is told millions of times, and names its asker only where a
// line is written.
struct LINESDUE {
  bool report = false;
  bool debug = false;
};
LINESDUE ListLinesDue(int list, bool reportable) {
  LISTTOLD& told = listTold[list];
  const int32_t stage = StageExpansionSerial();
  const int32_t frame = StageData().m_nFrameCount;
  LINESDUE due;
  due.report = reportable && told.nStage != stage;
  due.debug = DebugLogEnabled() && (told.nFrameStage != stage || told.nFrame != frame);
  if (due.report) told.nStage = stage;
  if (due.debug) {
    told.nFrameStage = stage;
    told.nFrame = frame;
  }
  return due;
}

}  // namespace

int ListTakesOne(int list, int64_t held, const cCharaBase* chara, const cFlowInstance* flow, const char* how) {
  if (list < 0 || list >= STAGELIST_COUNT || held < ListLimits.nMax[list]) return 1;
  const LINESDUE due = ListLinesDue(list, true);
  if (!due.report && !due.debug) return 0;
  const LISTWORDS& words = kListWords[list];
  const std::string asker = ListAsker(chara, flow, how);
  if (due.debug)
    DebugLogPrintf("%s: %s: %s, %lld held", words.szList, asker.c_str(), words.szRefused, static_cast<long long>(held));
  if (due.report)
    ReportPrintf("%s: %s: %s, for a stage holds at most %d %s at once", words.szList, asker.c_str(), words.szRefused,
                 ListLimits.nMax[list], words.szHeld);
  return 0;
}

void TellAttachedAnimes(int64_t held, int64_t ended, int64_t kept, const cCharaBase& chara,
                        const cFlowInstance* flow, const char* how) {
  const bool past = held >= ListLimits.nMax[STAGELIST_ANIMES];
  if (!past && ended == 0) return;
  const LINESDUE due = ListLinesDue(STAGELIST_ANIMES, past);
  if (!due.report && !due.debug) return;
  const std::string asker = ListAsker(&chara, flow, how);
  const long long n = held, gone = ended, left = kept;
  if (due.debug && past)
    DebugLogPrintf("Animations: %s: one more past the bound, %lld held, %lld ended", asker.c_str(), n, gone);
  else if (due.debug)
    DebugLogPrintf("Animations: %s: %lld that could no longer show ended, %lld held", asker.c_str(), gone, n);
  if (due.report)
    ReportPrintf("Animations: %s: one more past the bound of %d attached animations of a character, for %lld of "
                 "the %lld held may each still decide the frame shown",
                 asker.c_str(), ListLimits.nMax[STAGELIST_ANIMES], left, n);
}

int ListTakesOne(int list, int64_t held, const cCharaBase& chara) {
  if (list < 0 || list >= STAGELIST_COUNT || held < ListLimits.nMax[list]) return 1;
  const cSceneStageData& stage = StageData();
  const cFlowInstance* flow = stage.m_lpCurChara == &chara ? stage.m_lpCurFlow : nullptr;
  return ListTakesOne(list, held, &chara, flow, "item list");
}
