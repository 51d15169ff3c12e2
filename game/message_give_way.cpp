// The stage's message windows that give way for a new one.
#include "game/message_give_way.h"

#include "game/stage_data.h"

namespace {

// A window's place: its frame of reference and its rectangle in it.
struct WINDOWPLACE {
  int nFrame = MESSAGEFRAME_NONE;
  int64_t nRef = 0;
  int64_t x = 0, y = 0, w = 0, h = 0;
};

WINDOWPLACE WindowPlaceOf(const cMessageWindow& window) {
  WINDOWPLACE place;
  place.nFrame = window.PlaceFrame(place.x, place.y, place.nRef);
  place.w = window.m_lpSurface ? window.m_lpSurface->nWidth : 0;
  place.h = window.m_lpSurface ? window.m_lpSurface->nHeight : 0;
  return place;
}

bool SameWindowPlace(const WINDOWPLACE& a, const WINDOWPLACE& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool WindowContains(const WINDOWPLACE& outer, const WINDOWPLACE& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
         outer.y + outer.h >= inner.y + inner.h;
}

bool WindowFollows(const cMessageWindow& window) { return window.m_nPlacement >= 1 && window.m_nPlacement <= 6; }

// The newer window lives at least as long as the older.
bool WindowOutlives(const cMessageWindow& newer, const cMessageWindow& older) {
  // One beside a character goes with it.
  if (WindowFollows(newer) && (!WindowFollows(older) || older.m_nAnchorId != newer.m_nAnchorId)) return false;
  if (newer.m_nDisplayMode != MESSAGEDISPLAY_TIME) return true;
  return older.m_nDisplayMode == MESSAGEDISPLAY_TIME && older.m_bStopsGame == newer.m_bStopsGame &&
         newer.m_nFrames >= older.m_nFrames;
}

// A view position or a stage position moved onto the screen may move
// apart from the other window's: only two at one place move alike.
bool WindowsKeptAlike(const cMessageWindow& newer, const cMessageWindow& older, const WINDOWPLACE& n,
               const WINDOWPLACE& o) {
  if (n.nFrame == MESSAGEFRAME_SCREEN) return true;
  if (newer.m_bKeepOnScreen != older.m_bKeepOnScreen) return false;
  return !newer.m_bKeepOnScreen || SameWindowPlace(n, o);
}

// The rules of cGiveWay for the stage's windows.
struct MESSAGERULES {
  cSceneStageData& stage;
  bool Fits() const { return StageMessageRoom(0); }
  bool CanGo(const cMessageWindow& window) const { return WindowCanGo(window); }
  bool Settled(const cMessageWindow& window) const { return window.m_bSettled && window.PastOpening(); }
  bool NeverShows(const cMessageWindow& window) const {
    const bool placed = window.m_nPlacement >= 0 && window.m_nPlacement <= MESSAGEPLACE_MAP_CELL;
    return !placed || (window.m_strText.empty() && !window.Refreshes());
  }
  bool Covers(const cMessageWindow& newer, const cMessageWindow& older) const { return WindowCovers(newer, older); }
  void Remove(cMessageList::iterator it) {
    it->EraseSurface();
    stage.m_Messages.erase(it);
  }
};

}  // namespace

bool WindowCanGo(const cMessageWindow& window) {
  return window.m_nMode == MESSAGEMODE_TEXT && window.m_lpSurface && !window.m_bUseId && !window.Waited();
}

bool WindowCovers(const cMessageWindow& newer, const cMessageWindow& older) {
  if (!WindowCanGo(newer) || !WindowCanGo(older) || !newer.m_bSettled || !newer.PastOpening() ||
      !older.PastOpening() || newer.Refreshes() || older.Refreshes() || !WindowOutlives(newer, older))
    return false;
  const WINDOWPLACE n = WindowPlaceOf(newer), o = WindowPlaceOf(older);
  if (n.nFrame == MESSAGEFRAME_NONE || n.nFrame != o.nFrame || n.nRef != o.nRef || !WindowsKeptAlike(newer, older, n, o))
    return false;
  // On a map cell a position is truncated after the scroll: only the same
  // top-left stays the same.
  if (n.nFrame == MESSAGEFRAME_MAP && (n.x != o.x || n.y != o.y)) return false;
  if (WindowContains(n, o) && newer.Opaque()) return true;
  // At one place, by the pixels: a glyph's edge or a frame's keyed texel.
  return SameWindowPlace(n, o) && newer.Cover().Hides(older.Cover());
}

int MessageHiddenGiveWay = 1;

int MakeMessageRoom(cSceneStageData& stage) {
  MESSAGERULES rules{stage};
  // Windows hidden for good go first, needed or not: a flow that shows a
  // window over the last each frame would otherwise draw the budget's
  // worth of unseen windows every frame.
  const int dropped = MessageHiddenGiveWay ? stage.m_MessageWay.DropHidden(stage.m_Messages, rules) : GAVEWAY_NONE;
  return dropped | stage.m_MessageWay.MakeRoom(stage.m_Messages, rules);
}

void MessageJoined(cSceneStageData& stage, const cMessageWindow& window) {
  MESSAGERULES rules{stage};
  stage.m_MessageWay.Joined(stage.m_Messages, window, rules);
}

void MessageSettled(cSceneStageData& stage, const cMessageWindow& window) {
  MESSAGERULES rules{stage};
  stage.m_MessageWay.Settled(stage.m_Messages, window, rules);
}
