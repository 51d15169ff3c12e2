// The list box: lines of Shift-JIS text, one of them selected, or several
// with LBS_EXTENDEDSEL (Shift extends from the anchor, Ctrl with a click or
// Space adds or takes away one line, Ctrl with a key only moves the caret). A caret line follows the keys; the lines that do not fit
// scroll, with a strip on the right showing where the view is. With
// LBS_NOTIFY the dialog hears LBN_SELCHANGE when the player changes the
// selection and LBN_DBLCLK on a double click on a line.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/dialog_internal.h"
#include "platform/input.h"
#include "platform/message_numbers.h"
#include "platform/virtual_keys.h"

namespace plat::detail {
namespace {

// Keeps the lines in m_lines, each with its own selected flag, plus three indices: the caret line
// the keys move from (-1 for none), the anchor where Shift ranges start, and the first shown line.
// Clicks, keys and messages change the selection through SelectOnly and SelectRange, and Reveal
// then keeps the caret line in view. Clicks and keys compare a snapshot of the flags taken before
// with the flags after, and send LBN_SELCHANGE only on a real change and only with LBS_NOTIFY; the
// LB_ messages handled here never notify. The strip shows only when lines outnumber rows, and its
// width then narrows the drawn lines, the item rectangles and the rows a click can hit.
constexpr int kBorder = 2;
// Taken from the lines' width whenever the strip shows.
constexpr int kStripWidth = 10;

class ListWidget : public Widget {
 public:
  using Widget::Widget;

  bool TakesFocus() const override { return true; }
  bool WantsArrows() const override { return true; }

  intptr_t Proc(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    const int count = Count();
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
      case LB_ADDSTRING:
        // A new line is appended unselected and touches neither the caret nor the scroll.
        m_lines.push_back({lParam ? reinterpret_cast<const char*>(lParam) : "", false});
        Invalidate();
        // The count before adding is the new line's index.
        return count;
      case LB_RESETCONTENT:
        m_lines.clear();
        // -1 means no line for both indices.
        m_caret = m_anchor = -1;
        m_top = 0;
        Invalidate();
        return 0;
      case LB_GETCOUNT: return count;
      case LB_GETCURSEL:
        // With extended selection this is the caret line, which may be -1 or unselected.
        if (Several()) return m_caret;
        for (int i = 0; i < count; ++i)
          if (m_lines[i].selected) return i;
        return LB_ERR;
      case LB_SETCURSEL: {
        const bool valid = index >= 0 && index < count;
        // An index out of range, such as -1, clears every selection, leaves the caret alone and
        // still returns LB_ERR.
        SelectOnly(valid ? index : -1);
        if (valid) {
          m_caret = m_anchor = index;
          Reveal(index);
        }
        return valid ? index : LB_ERR;
      }
      case LB_GETSEL:
        if (index < 0 || index >= count) return LB_ERR;
        return m_lines[index].selected ? 1 : 0;
      case LB_SETSEL: {
        if (!Several()) return LB_ERR;
        const int at = static_cast<int>(lParam);
        if (at < -1 || at >= count) return LB_ERR;
        for (int i = 0; i < count; ++i)
          if (at == -1 || i == at) m_lines[i].selected = wParam != 0;
        if (at >= 0) m_caret = m_anchor = at;
        Invalidate();
        return 0;
      }
      case LB_GETSELCOUNT: {
        if (!Several()) return LB_ERR;
        return std::count_if(m_lines.begin(), m_lines.end(), [](const Line& l) { return l.selected; });
      }
      case LB_GETSELITEMS: {
        if (!Several() || !lParam) return LB_ERR;
        int* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // wParam is the room in the caller's array: at most that many selected indices go out, in
        // rising order, and a capacity of 0 gives 0.
        for (int i = 0; i < count && n < index; ++i)
          if (m_lines[i].selected) out[n++] = i;
        return n;
      }
      case LB_GETTEXTLEN:
        if (index < 0 || index >= count) return LB_ERR;
        return static_cast<intptr_t>(m_lines[index].text.size());
      case LB_GETTEXT: {
        if (index < 0 || index >= count || !lParam) return LB_ERR;
        const std::string& text = m_lines[index].text;
        // The caller's buffer needs LB_GETTEXTLEN plus one bytes for the terminating NUL.
        std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        return static_cast<intptr_t>(text.size());
      }
      case LB_GETTOPINDEX: return m_top;
      case LB_SETTOPINDEX:
        // An empty list still accepts 0.
        if (index < 0 || index >= std::max(count, 1)) return LB_ERR;
        // The last page stays full: with 10 lines and 4 rows, index 8 gives a top of 6.
        m_top = std::clamp(index, 0, std::max(0, count - Rows()));
        Invalidate();
        return 0;
      case LB_GETITEMRECT: {
        if (index < 0 || index >= count || !lParam) return LB_ERR;
        // Relative to the control; a line scrolled out of view gets a rectangle outside it, above
        // the top for lines before m_top.
        const int y = kBorder + (index - m_top) * RowHeight();
        *reinterpret_cast<Rect*>(lParam) = {kBorder, y, m_rect.Width() - kBorder - StripWidth(),
                                            y + RowHeight()};
        return 0;
      }
      case WM_KEYDOWN:
        Key(static_cast<int>(wParam));
        return 0;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        // Only the repaint is needed, to show or hide the dotted frame.
        Invalidate();
        return 0;
      default: return Widget::Proc(message, wParam, lParam);
    }
  }

  void MouseDown(Point local) override {
    const int width = m_rect.Width();
    if (StripWidth() > 0 && local.x >= width - kBorder - StripWidth()) {
      // The strip pages towards the click.
      auto [start, end] = Thumb();
      // A click above the thumb pages up, below it pages down, and on it does nothing.
      if (local.y < start)
        Scroll(-Rows());
      else if (local.y >= end)
        Scroll(Rows());
      return;
    }
    // The top border hits no line, and rows below the last line are ignored.
    const int row = local.y < kBorder ? -1 : m_top + (local.y - kBorder) / RowHeight();
    if (row < 0 || row >= Count()) return;
    const bool doubleClick = m_dialog.clicks >= 2;
    const std::vector<bool> before = Selection();
    // A double click always falls to the plain case, so the line clicked ends up selected alone.
    if (Several() && IsKeyDown(VK_CONTROL) && !doubleClick) {
      m_lines[row].selected = !m_lines[row].selected;
      m_anchor = row;
    } else if (Several() && IsKeyDown(VK_SHIFT) && m_anchor >= 0 && !doubleClick) {
      SelectRange(m_anchor, row);
    } else {
      SelectOnly(row);
      m_anchor = row;
    }
    m_caret = row;
    Reveal(row);
    // The selection change is told before the double click.
    if (Selection() != before) Tell(LBN_SELCHANGE);
    if (doubleClick) Tell(LBN_DBLCLK);
  }

  void Paint(const Canvas& c, bool focused) override {
    const int w = m_rect.Width(), h = m_rect.Height();
    c.Fill(0, 0, w, h, Enabled() ? kColorWindow : kColorFace);
    c.Edge(0, 0, w, h, true);
    const int strip = StripWidth();
    // The inner area leaves out the borders and the strip.
    Canvas inner = c.Inside(kBorder, kBorder, w - 2 * kBorder - strip, h - 2 * kBorder);
    const int rowH = RowHeight(), lineW = w - 2 * kBorder - strip;
    const uint32_t ink = Enabled() ? kColorText : kColorGrayText;
    for (int i = m_top; i < Count(); ++i) {
      const int y = (i - m_top) * rowH;
      if (y >= h - 2 * kBorder) break;
      const bool selected = m_lines[i].selected;
      if (selected) inner.Fill(0, y, lineW, rowH, kColorHighlight);
      // Rows are two pixels taller than a text line; the text is centred in its row and indented
      // by 2.
      inner.Text(2, y + (rowH - DialogLineHeight()) / 2, m_lines[i].text, selected ? kColorWindow : ink);
      // The caret's frame shows only while focused.
      if (focused && i == m_caret) inner.DottedFrame(0, y, lineW, rowH);
    }
    if (strip > 0) {
      c.Fill(w - kBorder - strip, kBorder, strip, h - 2 * kBorder, kColorTrack);
      auto [start, end] = Thumb();
      c.Fill(w - kBorder - strip, start, strip, end - start, kColorFace);
      // The thumb is raised on the lighter track.
      c.Edge(w - kBorder - strip, start, strip, end - start, false);
    }
  }

 private:
  struct Line {
    std::string text;
    bool selected;
  };

  bool Several() const { return (m_style & LBS_EXTENDEDSEL) != 0; }
  int Count() const { return static_cast<int>(m_lines.size()); }
  // Two pixels of room around each line of text.
  static int RowHeight() { return DialogLineHeight() + 2; }
  // At least one row even when the control is too short for any.
  int Rows() const { return std::max(1, (m_rect.Height() - 2 * kBorder) / RowHeight()); }
  int StripWidth() const { return Count() > Rows() ? kStripWidth : 0; }

  // A snapshot for telling whether an action changed the selection.
  std::vector<bool> Selection() const {
    std::vector<bool> s;
    for (const Line& l : m_lines) s.push_back(l.selected);
    return s;
  }
  void SelectOnly(int index) {
    for (int i = 0; i < Count(); ++i) m_lines[i].selected = i == index;
    Invalidate();
  }
  void SelectRange(int a, int b) {
    const int lo = std::min(a, b), hi = std::max(a, b);
    for (int i = 0; i < Count(); ++i) m_lines[i].selected = i >= lo && i <= hi;
    Invalidate();
  }
  void Reveal(int index) {
    if (index < m_top) m_top = index;
    // Scrolls as little as needed: with 5 rows, a top of 0 and index 7, the top becomes 3.
    if (index >= m_top + Rows()) m_top = index - Rows() + 1;
    Invalidate();
  }
  void Scroll(int by) {
    // Kept between 0 and the top that shows the last page full.
    m_top = std::clamp(m_top + by, 0, std::max(0, Count() - Rows()));
    Invalidate();
  }
  void Tell(int code) {
    if (m_style & LBS_NOTIFY) Notify(code);
  }

  // Start and end of the strip's thumb, in the control's pixels.
  std::pair<int, int> Thumb() const {
    const int track = m_rect.Height() - 2 * kBorder;
    const int count = std::max(1, Count());
    // The thumb's size follows the share of lines shown, with at least 4 pixels: a track of 100
    // with 5 rows of 20 lines gives 25.
    const int size = std::max(4, track * Rows() / count);
    const int span = std::max(1, Count() - Rows());
    // Its offset follows the top's share of the largest top: with that track and top 15 of at most
    // 15, the offset is 75 and the thumb spans 77 to 102.
    const int offset = (track - size) * m_top / span;
    return {kBorder + offset, kBorder + offset + size};
  }

  void Key(int vk) {
    const bool shift = (m_dialog.keyMods & KMOD_SHIFT) != 0, ctrl = (m_dialog.keyMods & KMOD_CTRL) != 0;
    const int count = Count();
    // An empty list ignores every key.
    if (count == 0) return;
    // With no caret, Up and Down both land on the first line.
    int to = m_caret < 0 ? 0 : m_caret;
    switch (vk) {
      case VK_UP: to -= 1; break;
      case VK_DOWN: to += (m_caret < 0 ? 0 : 1); break;
      // Paging moves one row less than a page, so one line stays in view.
      case VK_PRIOR: to -= Rows() - 1; break;
      case VK_NEXT: to += Rows() - 1; break;
      case VK_HOME: to = 0; break;
      case VK_END: to = count - 1; break;
      case VK_SPACE:
        // Ctrl with Space toggles the caret line and makes it the anchor; without extended
        // selection Space does nothing.
        if (Several() && ctrl && m_caret >= 0) {
          m_lines[m_caret].selected = !m_lines[m_caret].selected;
          m_anchor = m_caret;
          Invalidate();
          Tell(LBN_SELCHANGE);
        }
        return;
      default: return;
    }
    to = std::clamp(to, 0, count - 1);
    const std::vector<bool> before = Selection();
    // Shift extends from the anchor, which stays put.
    if (Several() && shift && m_anchor >= 0) {
      SelectRange(m_anchor, to);
    } else if (!(Several() && ctrl)) {
      SelectOnly(to);
      m_anchor = to;
    }
    m_caret = to;
    Reveal(to);
    if (Selection() != before) Tell(LBN_SELCHANGE);
  }

  std::vector<Line> m_lines;
  int m_caret = -1;   // the line the keys move from
  int m_anchor = -1;  // where a Shift selection starts
  int m_top = 0;      // the first line shown
};

}  // namespace

// The only way from outside to the list box, whose class is local to this file.
std::unique_ptr<Widget> MakeListWidget(DialogWindow& dialog, const DialogItem& item, const Rect& rect) {
  return std::make_unique<ListWidget>(dialog, item, rect);
}

}  // namespace plat::detail
