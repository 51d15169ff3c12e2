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
    {"Animations", "the oldest ended for a new one", "attached animations of a character"},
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

}  // namespace

int ListTakesOne(int list, int64_t held, const cCharaBase* chara, const cFlowInstance* flow, const char* how) {
  if (list < 0 || list >= STAGELIST_COUNT || held < ListLimits.nMax[list]) return 1;
  // Told once a frame and once a start of the stage: a runaway is refused
  // millions of times, and names its asker only where a line is written.
  LISTTOLD& told = listTold[list];
  const int32_t stage = StageExpansionSerial();
  const int32_t frame = StageData().m_nFrameCount;
  const bool report = told.nStage != stage;
  const bool debug = DebugLogEnabled() && (told.nFrameStage != stage || told.nFrame != frame);
  if (!report && !debug) return 0;
  const LISTWORDS& words = kListWords[list];
  const std::string asker = ListAsker(chara, flow, how);
  if (debug) {
    told.nFrameStage = stage;
    told.nFrame = frame;
    DebugLogPrintf("%s: %s: %s, %lld held", words.szList, asker.c_str(), words.szRefused, static_cast<long long>(held));
  }
  if (report) {
    told.nStage = stage;
    ReportPrintf("%s: %s: %s, for a stage holds at most %d %s at once", words.szList, asker.c_str(), words.szRefused,
                 ListLimits.nMax[list], words.szHeld);
  }
  return 0;
}

int ListTakesOne(int list, int64_t held, const cCharaBase& chara) {
  if (list < 0 || list >= STAGELIST_COUNT || held < ListLimits.nMax[list]) return 1;
  const cSceneStageData& stage = StageData();
  const cFlowInstance* flow = stage.m_lpCurChara == &chara ? stage.m_lpCurFlow : nullptr;
  return ListTakesOne(list, held, &chara, flow, "item list");
}
