// The message command: a text window of the stage, found again by its ID,
// that may stop the game until a key or for a time.
#include <cstdint>
#include <iterator>
#include <string>

#include "base/window_messages.h"
#include "game/action_commands.h"
#include "game/characters.h"
#include "game/display_commands.h"
#include "game/flow_instance.h"
#include "game/get_item_work.h"
#include "game/message_budget.h"
#include "game/stage_data.h"
#include "records/anime_step.h"

namespace {

// The system sound of a key-wait message that opens fresh.
constexpr int kOpeningSound = 11;

// The character and the flow that showed it, for the logs.
std::string MessageOwner(cCharaBase& chara) {
  const cFlowInstance* flow = StageData().m_lpCurFlow;
  return flow && flow->m_pFlow && StageData().m_lpCurChara == &chara
             ? chara.FlowOwner(*flow->m_pFlow, flow->m_nIndex, "flow")
             : "chara " + std::to_string(chara.m_nId) + " \"" + chara.m_Def.m_strName + "\" item list";
}

// Whether the stage's last window already shows what a new window of the
// command would, and would for as long: it has never been drawn, nothing
// waits on it, no ID names it, the new one would be it again, and no pixel
// of it mixes with what is below, so that two of it look as one. Past the
// budget the older of two such windows gives way, hidden under the newer:
// the last one stands for the new one, and no surface is made for it.
bool LastWindowShowsTheSame(const cSceneStageData& stage, const cEdCommand& command, int bContinue, int frames,
                      int anchor) {
  if (stage.m_Messages.empty()) return false;
  const cMessageWindow& last = stage.m_Messages.back();
  auto p = [&command](int i) { return CmdParam(command, i); };
  if (!WindowCanGo(last) || last.m_bDrawn || p(12) || (p(8) && p(6) != MESSAGEDISPLAY_STAGE) ||
      StageMessageRoom(last.m_SurfaceShare.Amount()))
    return false;
  const int opening = p(6) == MESSAGEDISPLAY_KEY && !bContinue ? 1 : 0;
  if (last.m_strSource != command.m_strText || last.m_nPlacement != p(0) || last.m_nCellX != p(1) ||
      last.m_nCellY != p(2) || last.m_nOffX != p(3) || last.m_nOffY != p(4) || last.m_bKeepOnScreen != p(5) ||
      last.m_nDisplayMode != p(6) || last.m_nFrames != frames || last.m_bStopsGame != p(8) ||
      last.m_bSubstitute != p(9) || last.m_bFixed != p(10) || last.m_bRefresh != p(11) || last.m_bFramed != p(14) ||
      last.m_nRefreshFrames != p(16) || last.m_nAnchorId != anchor || last.m_bOpening != opening)
    return false;
  if (p(9)) {
    std::string text = command.m_strText;
    SubstituteVariables(text);
    if (text != last.m_strText) return false;
  }
  return last.Cover().StacksAsOne();
}

}  // namespace

void CmdMessage(cCharaBase& chara, const cEdCommand& command, int bContinue) {
  cSceneStageData& stage = StageData();
  if (stage.m_bCloseRequested.load()) return;
  auto p = [&command](int i) { return CmdParam(command, i); };
  const int bUseId = p(12), bClose = p(15);

  cMessageList::iterator at = stage.m_Messages.end();  // where a new window goes
  cMessageWindow* inPlace = nullptr;
  if (bUseId) {
    const auto found = stage.m_Messages.Find(p(13));
    if (found != stage.m_Messages.end()) {
      if (bClose) {
        stage.RemoveMessage(&*found);
        return;
      }
      std::string text = command.m_strText;
      if (p(9)) SubstituteVariables(text);
      int w = 0, h = 0;
      MeasureMessageText(w, h, text.c_str());
      if (w == found->m_nWidth && h == found->m_nHeight) {
        inPlace = &*found;  // the same size: its surface takes the new text
      } else {
        at = std::next(found);
        stage.RemoveMessage(&*found);
      }
    } else if (bClose) {
      return;
    }
  } else if (bClose) {
    return;
  }

  const int frames = p(17) ? 1 : SaturatedTicks(p(7), TICKS_PER_TENTH);
  const int placement = p(0);
  int anchor = 0;
  if (placement >= 4 && placement <= 6)
    anchor = Player.empty() ? OBJECT_NONE : Player[0].m_nId;
  else if (placement >= 1 && placement <= 3)
    anchor = chara.m_nId;

  const cMessageWindow* window = inPlace;
  if (inPlace) {
    inPlace->Init(MESSAGEMODE_TEXT, command.m_strText.c_str(), 0, 0, 0, p(0), p(1), p(2), p(3), p(4), p(5), p(10),
                  p(6), frames, p(8), anchor, bContinue, p(9), p(11), p(16), p(14), p(12), p(13), 1);
  } else if (at == stage.m_Messages.end() && LastWindowShowsTheSame(stage, command, bContinue, frames, anchor)) {
    // Counted as made, so that a frame's get-items do not hang on the budget.
    const int64_t dots = stage.m_Messages.back().m_nCellDots;
    CountGetItemWork(dots * (kMessageMadeDotPs + kMessageFilledDotPs) / 1000);
    stage.m_MessageWay.StoodFor();
    TellMessagesGaveWay([&] { return MessageOwner(chara); }, 0);
    return;
  } else {
    const auto made = stage.m_Messages.emplace(at, MESSAGEMODE_TEXT, command.m_strText.c_str(), 0, 0, 0, p(0), p(1),
                                               p(2), p(3), p(4), p(5), p(10), p(6), frames, p(8), anchor, bContinue,
                                               p(9), p(11), p(16), p(14), p(12), p(13));
    // A window larger than the whole budget is not shown, and nothing waits for it.
    if (made->m_bRefused) {
      const int64_t bytes = made->m_nCellDots * kMessageDotBytes;
      stage.m_Messages.erase(made);
      TellMessageRefused(MessageOwner(chara), bytes);
      return;
    }
    // The newest shows: older windows give way for it, and what still does
    // not fit shows all the same.
    const int gave = MakeMessageRoom(stage);
    if (gave != GAVEWAY_NONE) TellMessagesGaveWay([&] { return MessageOwner(chara); }, gave & GAVEWAY_VISIBLE);
    if (WindowCanGo(*made) && std::next(made) == stage.m_Messages.end()) MessageJoined(stage, *made);
    window = &*made;
  }

  if (!p(8)) return;
  switch (p(6)) {
    case MESSAGEDISPLAY_KEY:
      stage.m_Wait.Set(1, 1, 0, bContinue);
      if (!bContinue) PlaySe(kOpeningSound);
      break;
    case MESSAGEDISPLAY_TIME:
      stage.m_Wait.Set(1, 0, frames, bContinue);
      break;
    default:
      // A window until the stage ends has no end to wait for: play goes on
      // with it on screen.
      return;
  }
  stage.RunPauseLoop(1);
  stage.RemoveMessage(window);
}

int ActMessage(cCharaBase& chara, cCommandInstance& instance) {
  if (!instance.Command()) return 0;
  const cFlowInstance* flow = StageData().m_lpCurFlow;
  CmdMessage(chara, *instance.Command(), flow ? flow->m_bMessageChain : 0);
  return 0;
}
