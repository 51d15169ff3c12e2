#pragma once
// One entry of the stage's message list (m_Messages): a text window of the
// message command, the silent entry of a game wait, or the rising icon of a
// pick-up or an extra life. A text window renders its text once into a
// surface of Off_Msg with the message font (SysFont[1]); Draw puts it on the
// screen every frame where its placement says, following a character, the
// hero, the screen or a map cell, and can substitute its variables again at
// an interval.
//
// Made by the commands and the stage on the game thread; Draw runs on the
// thread that runs the frame loop (the game thread, or the pause thread while
// a wait runs). Positions are view pixels, sizes dots, times frames.
#include <cstdint>
#include <string>

#include "base/container.h"
#include "game/message_budget.h"
#include "media/dd_cover.h"
#include "media/dd_surface.h"

// m_nMode.
constexpr int MESSAGEMODE_WAIT = 0;       // draws nothing
constexpr int MESSAGEMODE_TEXT = 1;
constexpr int MESSAGEMODE_PICKUP = 2;     // a 16 × 16 item icon
constexpr int MESSAGEMODE_EXTRALIFE = 3;  // a 16 × 16 icon of the accessory image

// m_nDisplayMode.
constexpr int MESSAGEDISPLAY_KEY = 0;    // until a key
constexpr int MESSAGEDISPLAY_STAGE = 1;  // until the stage ends
constexpr int MESSAGEDISPLAY_TIME = 2;   // for m_nFrames frames

// m_nPlacement: 0 the screen centre; 1..3 above, below or on the character
// that ran the message, 4..6 the same on the hero; 7 a screen cell; 8 a map
// cell. Another value has no position: the entry draws nothing.
constexpr int MESSAGEPLACE_CENTRE = 0;
constexpr int MESSAGEPLACE_SCREEN_CELL = 7;
constexpr int MESSAGEPLACE_MAP_CELL = 8;

// The frame of reference a window's place is fixed in (PlaceFrame): two
// windows of one frame keep their offset from each other while they live.
enum MESSAGEFRAME {
  MESSAGEFRAME_NONE,    // not yet known, or none
  MESSAGEFRAME_SCREEN,  // a view position that never changes (keeping on screen applied)
  MESSAGEFRAME_WORLD,   // a stage position, less the scroll
  MESSAGEFRAME_FOLLOW,  // beside a character, on one side of it
  MESSAGEFRAME_MAP,     // a map cell's offset, less the scroll
};

// A variable code is "#", a variable letter (C common: PlayData's
// m_vCommonVar; S stage: the running stage's m_vStageVars; either case)
// and a number 1..255 in any order, then optionally "_" with width digits
// (the last one counts), P (plus sign) and Z (zero fill), and an optional "."
// that ends it:
//   #C5 → "42"   #C5_4. → "  42"   #C5_4Z. → "0042"   #C5_P. → "+42"
// Any other code stays in the text as it is.

// Replaces every variable code of `text` in place. A "#" that is the second
// byte of a double-byte character is no code.
void SubstituteVariables(std::string& text);

// The window size of a text in dots: its extent in the message font plus 2
// each way. A cell font measures by its cells; a proportional one line by
// line, an empty text or a last empty line counting a line.
void MeasureMessageText(int& w, int& h, const char* text);

// The dots of a text's window as the message font's size defines them, the
// same on every machine whatever face stands in for it: its lines times its
// widest line's bytes, each byte a cell of the font (of half its height
// unless it has cells), plus 2 each way. What a window weighs in a frame's
// get-items and holds of the stage's budget.
int64_t MessageCellDots(const char* text);

class cMessageWindow {
 public:
  DDSURFACEDATA* m_lpSurface = nullptr;  // the text's surface in Off_Msg (mode 1)
  DDSURFACEDEF* m_lpSurfaceDef = nullptr;
  int32_t m_nMode = MESSAGEMODE_WAIT;
  std::string m_strText;    // as shown
  std::string m_strSource;  // as given, with its variable codes
  int32_t m_nIconKind = 0;  // mode 2: DrawItemIcon's kind, number and frame
  int32_t m_nIconNumber = 0;
  int32_t m_nIconParam = 0;
  int32_t m_bSubstitute = 0;
  int32_t m_bRefresh = 0;       // substitute again while shown
  int32_t m_nRefreshFrames = 0;  // every this many stage frames
  int32_t m_bFramed = 0;
  int32_t m_nPlacement = MESSAGEPLACE_CENTRE;
  int32_t m_nCellX = 0;  // placements 7 and 8
  int32_t m_nCellY = 0;
  int32_t m_nOffX = 0;
  int32_t m_nOffY = 0;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_bKeepOnScreen = 0;
  int32_t m_nDisplayMode = MESSAGEDISPLAY_KEY;
  int32_t m_bFixed = 0;
  int32_t m_bPosSaved = 0;
  int32_t m_nSavedX = 0;
  int32_t m_nSavedY = 0;
  int32_t m_bUseId = 0;  // the message command finds the window by m_nWindowId
  int32_t m_nWindowId = 0;
  int32_t m_nAnchorId = 0;  // m_nId of the character followed
  int32_t m_nFrames = 0;    // display mode 2: frames left; stops at −1
  int32_t m_bStopsGame = 0;
  int32_t m_bOpening = 0;  // a fresh key-wait window opens over 9 frames
  double m_dOpening = 0;
  int64_t m_nCellDots = 0;    // MessageCellDots of m_strText (mode 1)
  int32_t m_bRefused = 0;     // past the stage's budget: no surface, not to be shown
  cMessageShare m_SurfaceShare;  // what its surface holds of the stage's budget
  int32_t m_bDrawn = 0;          // Draw has run since Init
  int32_t m_bSettled = 0;        // its text has been drawn where it stays

  cMessageWindow() = default;
  cMessageWindow(int mode, const char* text, int iconKind, int iconNumber, int iconParam, int placement, int cellX,
                 int cellY, int offX, int offY, int keepOnScreen, int fixed, int displayMode, int frames,
                 int stopsGame, int anchorId, int bContinue, int substitute, int refresh, int refreshFrames,
                 int framed, int useId, int windowId);
  cMessageWindow(const cMessageWindow&) = default;
  cMessageWindow& operator=(const cMessageWindow&) = default;
  // Frees the texts; the surface is erased by Draw or by the command that
  // removes the window.
  ~cMessageWindow();

  // Sets the window up, or anew in place: a null text keeps the texts.
  // bNoSurface keeps the text window's surface (the new text measures the
  // same) instead of making one. A text window whose surface the stage's
  // budget has no room for makes none and is m_bRefused.
  void Init(int mode, const char* text, int iconKind, int iconNumber, int iconParam, int placement, int cellX,
            int cellY, int offX, int offY, int keepOnScreen, int fixed, int displayMode, int frames, int stopsGame,
            int anchorId, int bContinue, int substitute, int refresh, int refreshFrames, int framed, int useId,
            int windowId, int bNoSurface);

  // Once per frame onto `surface`; bFrozen while play is frozen. 1 when the
  // window is finished (its surface already erased); the caller removes it.
  int Draw(DDSURFACEDATA* surface, int bFrozen);

  // A surface of the window's size appended to Off_Msg, in system memory
  // when the software display has less than a fifth of its video memory
  // free, held in the stage's budget. On failure the program is asked to
  // close and the window keeps none.
  void CreateSurface();
  // The text onto `surface` at (1, 1), in a framed box or on the
  // transparent colour; nothing without a surface.
  void RenderText(DDSURFACEDATA* surface);
  // The surface erased from Off_Msg, its share of the budget given back.
  void EraseSurface();

  // What the stage's budget asks of a shown window (message_give_way.h).
  // Its command waits for it: it stops the game until a key or for a time.
  bool Waited() const;
  // It substitutes its text again on an interval.
  bool Refreshes() const;
  // Its opening animation is over (or it has none).
  bool PastOpening() const;
  // What its surface's pixels do to what lies below them, read once after
  // its text is drawn (again after the text is drawn anew).
  const cSurfaceCover& Cover() const;
  // Every pixel of its surface covers what lies below.
  bool Opaque() const { return Cover().Opaque(); }
  // The frame of reference of its place and the top-left in it: a view
  // position (SCREEN), a stage position (WORLD), the offset from the
  // followed character's graphic centre and edge (FOLLOW, `ref` the
  // character's id times 4 plus the side), the map cell's offset (MAP).
  // NONE while it is not yet known (a position remembered at its first
  // drawing) or for no place.
  int PlaceFrame(int64_t& x, int64_t& y, int64_t& ref) const;

  // Finds a window by the ID it carries (cIdList).
  struct IdOf {
    static bool Of(const cMessageWindow& window, int32_t& id) {
      id = window.m_nWindowId;
      return window.m_bUseId != 0;
    }
  };

 private:
  cList<DDSURFACEDATA>::iterator m_itSurface;  // m_lpSurface's place in Off_Msg
  cList<DDSURFACEDEF>::iterator m_itSurfaceDef;
  mutable cSurfaceCover m_Cover;
  mutable int32_t m_bCoverRead = 0;  // m_Cover read since the text was drawn
  void Refresh();
  // The position of the placement before pinning; false when it has none
  // (its character is gone, or the placement is unknown).
  bool PlacementPosition(int64_t& x, int64_t& y) const;
  // Keeping on screen: the position moved inside the view.
  void KeepOnScreen(int64_t& x, int64_t& y) const;
};
