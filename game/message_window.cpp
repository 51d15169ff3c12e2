/*
 * Builds and draws the stage's message entries. Init records the parameters, substitutes variable
 * codes, measures the text and, if the budget allows, makes and fills an Off_Msg surface. Draw
 * then runs each frame: it counts down timed windows, re-substitutes text at its interval, turns
 * the placement into view pixels, pins and clamps it, and blits the surface or a rising 16 × 16
 * icon. The surface's iterators, pointers, cover and budget share change together: CreateSurface
 * sets them and EraseSurface clears them all. The free helpers parse "#" codes and size a text in
 * the message font.
 */
#include "game/message_window.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/boxes.h"
#include "base/checked_convert.h"
#include "base/number_text.h"
#include "base/window_messages.h"
#include "game/characters.h"
#include "game/get_item_work.h"
#include "game/graphic_source.h"
#include "game/play_drawing.h"
#include "game/stage_data.h"
#include "media/dd_blit.h"
#include "media/dd_layer.h"
#include "media/font.h"
#include "media/surface_table.h"
#include "media/system_surfaces.h"
#include "records/save_data.h"

namespace {

// Variable numbers a code may name.
constexpr int64_t kFirstVariable = 1;
// Exclusive bound. ReadCode caps a growing number here so a long digit run cannot overflow, and
// FormatCode then rejects it.
constexpr int64_t kVariableEnd = 256;

// One parsed code; bNumber is set as soon as any digit is read, so a code without digits is told
// apart from variable 0.
struct VARCODE {
  bool bCommon = false;
  bool bStage = false;
  bool bNumber = false;
  int64_t nNumber = 0;  // held at kVariableEnd once it passes it
  int nWidth = 0;
  bool bPlus = false;
  bool bZero = false;
};

// The lead-byte ranges of Shift_JIS double-byte characters.
bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Reads the code after a "#" from `at`; returns where it ends (past its ".").
size_t ReadCode(const std::string& text, size_t at, VARCODE& code) {
  // Once "_" is read, digits set the width and C/S no longer count; a second "_" ends the code.
  bool width = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    const bool digit = c >= '0' && c <= '9';
    if (!width) {
      if (digit) {
        // For example "#C99999" saturates at 256, so FormatCode rejects it and the code stays as
        // text.
        code.nNumber = std::min(code.nNumber * 10 + (c - '0'), kVariableEnd);
        code.bNumber = true;
      } else if (c == 'C' || c == 'c') {
        code.bCommon = true;
      } else if (c == 'S' || c == 's') {
        code.bStage = true;
      } else if (c == '_') {
        width = true;
      } else {
        break;
      }
    } else {
      // Only one digit is kept, so "_45" gives width 5.
      if (digit)
        code.nWidth = c - '0';
      else if (c == 'P' || c == 'p')
        code.bPlus = true;
      else if (c == 'Z' || c == 'z')
        code.bZero = true;
      else
        break;
    }
  }
  // The "." is taken only right at the stop; any other stopping character is left for the caller
  // to copy.
  if (at < text.size() && text[at] == '.') ++at;
  return at;
}

// Variable n of a list; a number beyond the list is reported and variable 0
// read, and play goes on.
int32_t ReadVariable(const cVector<int32_t>& vars, int n) {
  // n is at least 1 here, since FormatCode has checked the range.
  if (n < vars.Size()) return vars[static_cast<size_t>(n)];
  ReportBadIndexOnly('V', n, vars.Size(), static_cast<int>(sizeof(int32_t)));
  // An empty list yields 0.
  return vars.empty() ? 0 : vars[0];
}

// The code's text; false for a code that names no variable.
bool FormatCode(const VARCODE& code, std::string& out) {
  // A code with no digits, number 0, or number 256 or more is not replaced.
  if (!code.bNumber || code.nNumber < kFirstVariable || code.nNumber >= kVariableEnd) return false;
  const int n = static_cast<int>(code.nNumber);
  int32_t value;
  // When both C and S are given, the common variable wins; with neither letter, as in "#5", the
  // code stays.
  if (code.bCommon)
    value = ReadVariable(PlayData.m_vCommonVar, n);
  else if (code.bStage)
    value = ReadVariable(StageData().m_vStageVars, n);
  else
    return false;
  IntToText(out, value, code.nWidth, code.bZero, code.bPlus);
  return true;
}

// The extra-life icon: 16 × 16 at (48, 0) of the accessory image.
constexpr int kExtraLifeIconX = 48;

// Frames a pop-up rises over, one dot every 4.
constexpr int kPopupFrames = 30;

// The message font.
Font& MessageFont() { return SysFont[1]; }

// The scroll's double position as an integer, used to move between view and stage coordinates.
int64_t ScrollX() { return ToIntChecked(StageData().m_ScrollX.m_dPos); }
int64_t ScrollY() { return ToIntChecked(StageData().m_ScrollY.m_dPos); }

}  // namespace

cMessageWindow::cMessageWindow(int mode, const char* text, int iconKind, int iconNumber, int iconParam,
                               int placement, int cellX, int cellY, int offX, int offY, int keepOnScreen, int fixed,
                               int displayMode, int frames, int stopsGame, int anchorId, int bContinue,
                               int substitute, int refresh, int refreshFrames, int framed, int useId, int windowId) {
  // bNoSurface is 0, so a text window made here always tries for a new surface.
  Init(mode, text, iconKind, iconNumber, iconParam, placement, cellX, cellY, offX, offY, keepOnScreen, fixed,
       displayMode, frames, stopsGame, anchorId, bContinue, substitute, refresh, refreshFrames, framed, useId,
       windowId, 0);
}

void cMessageWindow::Init(int mode, const char* text, int iconKind, int iconNumber, int iconParam, int placement,
                          int cellX, int cellY, int offX, int offY, int keepOnScreen, int fixed, int displayMode,
                          int frames, int stopsGame, int anchorId, int bContinue, int substitute, int refresh,
                          int refreshFrames, int framed, int useId, int windowId, int bNoSurface) {
  m_nMode = mode;
  // Re-Init with a null text keeps both the shown and the source text.
  if (text) {
    m_strText = text;
    // The unsubstituted source is kept so Refresh can substitute it again.
    m_strSource = text;
  }
  m_nIconKind = iconKind;
  m_nIconNumber = iconNumber;
  m_nIconParam = iconParam;
  m_nPlacement = placement;
  m_nCellX = cellX;
  m_nCellY = cellY;
  m_nOffX = offX;
  m_nOffY = offY;
  m_bKeepOnScreen = keepOnScreen;
  m_bFixed = fixed;
  m_nDisplayMode = displayMode;
  m_nFrames = frames;
  m_bStopsGame = stopsGame;
  m_nAnchorId = anchorId;
  m_bSubstitute = substitute;
  m_bRefresh = refresh;
  m_nRefreshFrames = refreshFrames;
  m_bFramed = framed;
  m_bUseId = useId;
  m_nWindowId = windowId;
  // Pinning is cleared, so the next Draw saves a new position.
  m_bPosSaved = 0;
  m_dOpening = 0;
  // Substitution comes first, so the size and dot count below are those of the text as shown.
  if (substitute) SubstituteVariables(m_strText);
  if (mode == MESSAGEMODE_TEXT) {
    MeasureMessageText(m_nWidth, m_nHeight, m_strText.c_str());
    m_nCellDots = MessageCellDots(m_strText.c_str());
  } else if (mode == MESSAGEMODE_PICKUP || mode == MESSAGEMODE_EXTRALIFE) {
    m_nWidth = 16;
    m_nHeight = 16;
  }
  // A fresh key-wait window opens with the animation; a continued one and
  // every timed or permanent window appear at once.
  m_bOpening = displayMode == MESSAGEDISPLAY_KEY && !bContinue ? 1 : 0;
  m_bRefused = 0;
  m_bDrawn = 0;
  m_bSettled = 0;
  if (mode == MESSAGEMODE_TEXT) {
    // The caller keeps the old surface when the new text measures the same, so only the budget
    // share is updated.
    if (bNoSurface) {
      // The same surface, held at the new text's count.
      if (m_lpSurface) m_SurfaceShare.Hold(m_nCellDots * kMessageDotBytes);
    } else if (m_nCellDots * kMessageDotBytes <= MessageBudgetBytes) {
      // Room is made by the one who adds the window (message_give_way.h);
      // what still does not fit shows all the same.
      CreateSurface();
    } else {
      // A refused window has no surface; RenderText below and Draw then do nothing for it.
      m_lpSurface = nullptr;
      m_lpSurfaceDef = nullptr;
      m_bRefused = 1;
    }
    RenderText(m_lpSurface);
  } else {
    m_lpSurface = nullptr;
    m_lpSurfaceDef = nullptr;
  }
}

int cMessageWindow::Draw(DDSURFACEDATA* surface, int bFrozen) {
  m_bDrawn = 1;
  // A timed window that does not stop the game pauses its clock while
  // something else freezes play; one that stops it counts in the pause loop.
  if (m_nDisplayMode == MESSAGEDISPLAY_TIME && (m_bStopsGame || !bFrozen)) {
    // With m_nFrames 3, the window draws at 2, 1 and 0, and the next call goes to −1, erases and
    // returns 1. A value of 0 finishes on the first call.
    m_nFrames = m_nFrames > 0 ? m_nFrames - 1 : -1;
    if (m_nFrames < 0) {
      EraseSurface();
      return 1;
    }
  }
  const cSceneStageData& stage = StageData();
  // With an interval of 30, the text is refreshed at stage frames 0, 30, 60 and so on.
  if (m_bRefresh && m_nRefreshFrames != 0 && int64_t{stage.m_nFrameCount} % m_nRefreshFrames == 0 &&
      m_nMode == MESSAGEMODE_TEXT && m_bSubstitute)
    Refresh();

  int64_t x = 0, y = 0;
  // A following text window whose character is gone is finished. An icon, or an unknown placement,
  // only skips this frame.
  if (!PlacementPosition(x, y)) {
    const bool anchorGone = m_nPlacement >= 1 && m_nPlacement <= 6;
    if (anchorGone && m_nMode == MESSAGEMODE_TEXT) {
      EraseSurface();
      return 1;
    }
    return 0;
  }

  // An unfixed screen placement stores its first position in stage coordinates. For example, shown
  // at x 320 with scroll 100, it saves 420, and at scroll 150 it is drawn at 270.
  if (m_nPlacement == MESSAGEPLACE_CENTRE || m_nPlacement == MESSAGEPLACE_SCREEN_CELL) {
    // Without the fixed flag the window keeps its spot of the stage.
    if (!m_bFixed) {
      if (!m_bPosSaved) {
        m_nSavedX = SaturateToInt(x + ScrollX());
        m_nSavedY = SaturateToInt(y + ScrollY());
        m_bPosSaved = 1;
      }
      x = m_nSavedX - ScrollX();
      y = m_nSavedY - ScrollY();
    }
  } else if (m_bFixed) {
    // The window stops following its object where it first showed.
    if (!m_bPosSaved) {
      // Following and map placements that are fixed keep their first view position; clamping is
      // applied after, not saved.
      m_nSavedX = SaturateToInt(x);
      m_nSavedY = SaturateToInt(y);
      m_bPosSaved = 1;
    }
    x = m_nSavedX;
    y = m_nSavedY;
  }

  KeepOnScreen(x, y);

  switch (m_nMode) {
    case MESSAGEMODE_TEXT: {
      if (!m_lpSurface) return 0;
      // A lost surface is drawn anew before it is blitted.
      if (m_lpSurface->bLost) {
        RenderText(m_lpSurface);
        m_lpSurface->bLost = 0;
      }
      if (m_strText.empty()) return 0;
      if (m_bOpening) {
        // m_dOpening counts frames; frames 1 to 9 draw a box scaled by 0.1 to 0.9 about the
        // window's centre, and from frame 10 the surface is blitted.
        m_dOpening += 1;
        const double v = m_dOpening * 0.1;
        if (m_dOpening < 10) {
          if (m_bFramed) {
            const int64_t halfW = m_nWidth >> 1, halfH = m_nHeight >> 1;
            // For example, width 100 on frame 3: v 0.3 gives a box 30 wide starting at x + 50 − 15
            // = x + 35. An unframed window shows nothing while opening.
            PlayDrawing->DrawBox(MessageFont(), surface, ToIntChecked(static_cast<double>(x + halfW) - v * halfW),
                                 ToIntChecked(static_cast<double>(y + halfH) - v * halfH),
                                 ToIntChecked(v * m_nWidth), ToIntChecked(v * m_nHeight));
          }
          return 0;
        }
      }
      PlayDrawing->DDBlt(surface, SaturateToInt(x), SaturateToInt(y), m_lpSurface->nWidth, m_lpSurface->nHeight,
                         m_lpSurface, 0, 0, 1);
      m_bSettled = 1;
      break;
    }
    case MESSAGEMODE_PICKUP:
      // The icon rises a dot every 4 frames: at 30 frames left the offset is 0, at 10 it is 5.
      y -= (kPopupFrames - int64_t{m_nFrames}) >> 2;
      DrawItemIcon(surface, SaturateToInt(x), SaturateToInt(y), m_nIconKind, m_nIconNumber, m_nIconParam);
      break;
    case MESSAGEMODE_EXTRALIFE:
      y -= (kPopupFrames - int64_t{m_nFrames}) >> 2;
      PlayDrawing->DDBlt(surface, SaturateToInt(x), SaturateToInt(y), 16, 16, &SurfaceTable[SURFACE_ACCESSORY],
                         kExtraLifeIconX, 0, 1);
      break;
    default:
      break;
  }
  return 0;
}

void cMessageWindow::KeepOnScreen(int64_t& x, int64_t& y) const {
  if (!m_bKeepOnScreen) return;
  // A window wider than the view ends at x 0, because the left check comes first.
  if (x < 0)
    x = 0;
  else if (x + m_nWidth > 638)
    x = 640 - int64_t{m_nWidth};
  if (y < 20)
    y = 20;
  else if (y + m_nHeight > 478)
    y = 480 - int64_t{m_nHeight};
}

bool cMessageWindow::Waited() const {
  // Both the key and the time modes stop play only when m_bStopsGame is set.
  return m_bStopsGame && (m_nDisplayMode == MESSAGEDISPLAY_KEY || m_nDisplayMode == MESSAGEDISPLAY_TIME);
}

// The same conditions as Draw's refresh, less the frame-count phase and the text mode.
bool cMessageWindow::Refreshes() const { return m_bRefresh && m_nRefreshFrames != 0 && m_bSubstitute; }

// The 10 matches the frame at which Draw first blits.
bool cMessageWindow::PastOpening() const { return !m_bOpening || m_dOpening >= 10; }

const cSurfaceCover& cMessageWindow::Cover() const {
  // Learned lazily; RenderText on its own surface and EraseSurface clear m_bCoverRead, so the next
  // call reads again.
  if (!m_bCoverRead) {
    m_Cover.Learn(m_lpSurface);
    m_bCoverRead = 1;
  }
  return m_Cover;
}

int cMessageWindow::PlaceFrame(int64_t& x, int64_t& y, int64_t& ref) const {
  ref = 0;
  const bool follows = m_nPlacement >= 1 && m_nPlacement <= 6;
  const bool onScreen = m_nPlacement == MESSAGEPLACE_CENTRE || m_nPlacement == MESSAGEPLACE_SCREEN_CELL;
  // A placement outside 0 to 8 has no frame.
  if (!follows && !onScreen && m_nPlacement != MESSAGEPLACE_MAP_CELL) return MESSAGEFRAME_NONE;
  // A fixed screen placement always computes the same spot, so its frame is known before the first
  // Draw.
  if (onScreen && m_bFixed) {
    PlacementPosition(x, y);
    KeepOnScreen(x, y);
    return MESSAGEFRAME_SCREEN;
  }
  // Unfixed screen placements give the saved stage position (WORLD), not clamped. Fixed follow or
  // map placements give the saved view position, clamped as Draw shows it (SCREEN).
  if (m_bFixed || onScreen) {
    // Where it first showed, on the screen or (unfixed) on the stage.
    if (!m_bPosSaved) return MESSAGEFRAME_NONE;
    x = m_nSavedX;
    y = m_nSavedY;
    if (onScreen) return MESSAGEFRAME_WORLD;
    KeepOnScreen(x, y);
    return MESSAGEFRAME_SCREEN;
  }
  const int64_t w = m_nWidth, h = m_nHeight;
  if (m_nPlacement == MESSAGEPLACE_MAP_CELL) {
    // The cell position without the scroll border and scroll terms that PlacementPosition adds.
    x = int64_t{m_nCellX} * 32 + m_nOffX;
    y = int64_t{m_nCellY} * 32 + m_nOffY;
    return MESSAGEFRAME_MAP;
  }
  // The terms of PlacementPosition that are the window's own.
  const int side = (m_nPlacement - 1) % 3;  // above, below, on the centre
  // For example, anchor id 7 with side 1 (below) gives ref 29.
  ref = int64_t{m_nAnchorId} * 4 + side;
  x = m_nOffX - (w >> 1);
  // Only the window's own terms: "below" leaves out the character's height and the 1-dot gap used
  // by PlacementPosition.
  y = side == 0 ? m_nOffY - h : side == 1 ? int64_t{m_nOffY} : m_nOffY - (h >> 1);
  return MESSAGEFRAME_FOLLOW;
}

bool cMessageWindow::PlacementPosition(int64_t& x, int64_t& y) const {
  const int64_t w = m_nWidth, h = m_nHeight;
  switch (m_nPlacement) {
    case MESSAGEPLACE_CENTRE:
      // The centre of a 640 × 480 view. A 100 × 40 window with zero offsets lands at (270, 220).
      x = m_nOffX - (w >> 1) + 320;
      y = m_nOffY - (h >> 1) + 240;
      return true;
    case MESSAGEPLACE_SCREEN_CELL:
      // Cells are 32 dots.
      x = m_nOffX + int64_t{m_nCellX} * 32;
      y = m_nOffY + int64_t{m_nCellY} * 32;
      return true;
    case MESSAGEPLACE_MAP_CELL: {
      const cSceneStageData& stage = StageData();
      // The cell is counted from the scroll border in cells, then the scroll position is taken
      // off.
      x = ToIntChecked(static_cast<double>((m_nCellX + int64_t{stage.m_ScrollX.m_nBorder}) * 32 + m_nOffX) -
                       stage.m_ScrollX.m_dPos);
      y = ToIntChecked(static_cast<double>((m_nCellY + int64_t{stage.m_ScrollY.m_nBorder}) * 32 + m_nOffY) -
                       stage.m_ScrollY.m_dPos);
      return true;
    }
    default:
      break;
  }
  if (m_nPlacement < 1 || m_nPlacement > 6) return false;
  const cCharaBase* anchor = FindCharaById(m_nAnchorId);
  // A missing character gives false, and Draw then erases a text window.
  if (!anchor) return false;
  // The object's graphic rectangle in view pixels, from its hit box.
  const int64_t left = ToIntChecked(anchor->m_rcHit.dLeft - ScrollX()) - int64_t{anchor->m_nOffsetX};
  const int64_t top = ToIntChecked(anchor->m_rcHit.dTop - ScrollY()) - int64_t{anchor->m_nOffsetY};
  const int64_t gw = anchor->m_nGfxWidth, gh = anchor->m_nGfxHeight;
  // Centred on the graphic: left 100, graphic width 32, window 60 and offset 0 give x = 100 + 16 −
  // 30 = 86.
  x = left + (gw >> 1) + m_nOffX - (w >> 1);
  switch (m_nPlacement) {
    case 1:
    case 4:
      y = top - h + m_nOffY;
      break;
    case 2:
    case 5:
      // Below, with a 1-dot gap under the graphic.
      y = top + gh + 1 + m_nOffY;
      break;
    default:
      y = top + (gh >> 1) - (h >> 1) + m_nOffY;
      break;
  }
  return true;
}

void cMessageWindow::Refresh() {
  std::string text = m_strSource;
  SubstituteVariables(text);
  // An unchanged text is neither re-measured nor rendered again.
  if (text == m_strText) return;
  m_strText = std::move(text);
  m_nCellDots = MessageCellDots(m_strText.c_str());
  int w, h;
  MeasureMessageText(w, h, m_strText.c_str());
  if (w != m_nWidth || h != m_nHeight) {
    // A window shown keeps showing: its new surface is held past the budget too.
    EraseSurface();
    m_nWidth = w;
    m_nHeight = h;
    // CreateSurface does not check the budget, and it can fail and leave no surface; RenderText is
    // then a no-op.
    CreateSurface();
  } else if (m_lpSurface) {
    // Same size: the surface is reused and only its share is updated for the new dot count.
    m_SurfaceShare.Hold(m_nCellDots * kMessageDotBytes);
  }
  RenderText(m_lpSurface);
}

void SubstituteVariables(std::string& text) {
  // Written into a new text in one pass: a replacement in place would move
  // the rest of the text for every code. A value is never read again.
  std::string out;
  out.reserve(text.size());
  std::string value;
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(b)) {
      // A lead byte takes the next byte with it; at the end it stands alone.
      const size_t n = i + 1 < text.size() ? 2 : 1;
      out.append(text, i, n);
      i += n;
      continue;
    }
    if (b != '#') {
      out += text[i];
      ++i;
      continue;
    }
    VARCODE code;
    // For "#X", ReadCode stops at once, so end is i + 1. The "#" is copied, and X is handled on
    // the next pass.
    const size_t end = ReadCode(text, i + 1, code);
    value.clear();
    if (FormatCode(code, value))
      out += value;
    else
      out.append(text, i, end - i);
    i = end;
  }
  text.swap(out);
}

void MeasureMessageText(int& w, int& h, const char* text) {
  const Font& font = SysFont[1];
  if (!text) text = "";
  int64_t width = 0, height = 0;
  int extent[2];
  // A cell font measures the whole text in one call.
  if (font.m_nCellW > 0) {
    font.GetTextExtentFixed(extent, text);
    width = extent[0];
    height = extent[1];
  } else {
    const int64_t lineHeight = font.GetLineHeight();
    for (const char* p = text;;) {
      // Each line is measured on its own; "ab\n" counts 2 lines, and an empty text counts 1.
      const size_t len = std::strcspn(p, "\n");
      font.GetTextExtentGdi(extent, std::string(p, len).c_str());
      width = std::max<int64_t>(width, extent[0]);
      height += lineHeight;
      p += len;
      if (!*p) break;
      ++p;
    }
  }
  // The 2 dots leave a 1-dot margin around the text that RenderText draws at (1, 1).
  w = SaturateToInt(width + 2);
  h = SaturateToInt(height + 2);
}

int64_t MessageCellDots(const char* text) {
  const Font& font = SysFont[1];
  const int64_t height = std::max(1, font.m_nHeight);
  // Without cells, a 16-high font gives 8 × 16 cells.
  const int64_t cellW = font.m_nCellW > 0 ? font.m_nCellW : std::max<int64_t>(1, height / 2);
  const int64_t cellH = font.m_nCellH > 0 ? font.m_nCellH : height;
  int64_t lines = 1, widest = 0, line = 0;
  // Bytes are counted, so a double-byte character takes 2 cells.
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p != '\n') {
      ++line;
      continue;
    }
    widest = std::max(widest, line);
    line = 0;
    ++lines;
  }
  widest = std::max(widest, line);
  // With 8 × 16 cells, "abc\nde" gives (3·8 + 2) × (2·16 + 2) = 26 × 34 = 884. An empty text gives
  // 2 × 18 = 36.
  return (widest * cellW + 2) * (lines * cellH + 2);
}

void cMessageWindow::CreateSurface() {
  int bSystemMemory = 0;
  if (!lpDTCon) {
    uint32_t total = 0, free = 0;
    GetVideoMemory(total, free);
    // The 64-bit product avoids overflow. For example, 6 free of 32 is 18%, which is below 20, so
    // system memory is used.
    if (total > 0 && uint64_t{free} * 100 / total < 20) bSystemMemory = 1;
  }
  if (!DDAddSurfaceList(Off_Msg, Off_MsgDef, m_nWidth, m_nHeight, 1, bSystemMemory, 0, nullptr)) {
    // On failure, the last entries of both lists are erased, the pointers cleared, and the main
    // window is posted a close.
    DDEraseSurfaceAt(Off_Msg, Off_MsgDef, std::prev(Off_Msg.end()), std::prev(Off_MsgDef.end()));
    m_lpSurface = nullptr;
    m_lpSurfaceDef = nullptr;
    PostCloseMessage(hWndMain.load());
    return;
  }
  // The new surface is the last entry of both lists; its iterators are kept for EraseSurface.
  m_itSurface = std::prev(Off_Msg.end());
  m_itSurfaceDef = std::prev(Off_MsgDef.end());
  m_lpSurface = &*m_itSurface;
  m_lpSurfaceDef = &*m_itSurfaceDef;
  m_SurfaceShare.Hold(m_nCellDots * kMessageDotBytes);
  // The surface's making is charged to this frame's get-item work by its cell dots.
  CountGetItemWork(m_nCellDots * kMessageMadeDotPs / 1000);
}

void cMessageWindow::RenderText(DDSURFACEDATA* surface) {
  if (!surface) return;
  // Only a redraw of its own surface invalidates the learned cover.
  if (surface == m_lpSurface) m_bCoverRead = 0;
  CountGetItemWork(m_nCellDots * kMessageFilledDotPs / 1000);
  if (m_bFramed) {
    MessageFont().DrawTextBox(surface, 1, 1, 0, 0, m_strText.c_str(), 0);
  } else {
    // An unframed text is drawn onto a surface first filled with 0.
    DDFillSurface(surface, 0);
    MessageFont().DrawText(surface, 1, 1, m_strText.c_str(), 0);
  }
}

void cMessageWindow::EraseSurface() {
  // The stored iterators are used only when a surface exists, so a second call only clears again.
  if (m_lpSurface) DDEraseSurfaceAt(Off_Msg, Off_MsgDef, m_itSurface, m_itSurfaceDef);
  m_lpSurface = nullptr;
  m_lpSurfaceDef = nullptr;
  m_Cover.Forget();
  m_bCoverRead = 0;
  m_SurfaceShare.Hold(0);
}

cMessageWindow::~cMessageWindow() = default;
