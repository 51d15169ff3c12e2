// The edit control: Shift-JIS bytes, one line or CR LF separated lines, a
// selection whose ends never fall inside a double-byte character, the
// clipboard, and the input method's composition shown underlined at the
// caret until its text arrives. Every change of the text notifies EN_UPDATE,
// then EN_CHANGE.
#include <SDL.h>

#include <algorithm>

#include "platform/clipboard.h"
#include "platform/dialog_internal.h"
#include "platform/host_path.h"
#include "platform/message_numbers.h"
#include "platform/text_encoding.h"
#include "platform/virtual_keys.h"

namespace plat::detail {
namespace {

// Keeps the text as Shift-JIS bytes in m_text with two byte positions, the anchor and the caret,
// and every edit goes through ReplaceSelection, which replaces the span between them and then
// calls Changed to scroll the caret into view and notify the dialog. Line geometry is worked out
// again on each call by scanning for CR LF pairs, so nothing about lines is cached and it stays
// right after any change. Caret movement goes through CharStart, PrevChar and NextChar, so it
// steps over whole double-byte pairs and whole line breaks. The input method's composition lives
// apart in m_composition: it is drawn at the caret, never enters m_text, and is dropped when
// committed text arrives or the focus leaves.
constexpr int kTextMargin = 2;  // between the text and the frame

class EditWidget : public Widget {
 public:
  using Widget::Widget;

  bool TakesFocus() const override { return true; }
  bool WantsArrows() const override { return true; }
  int CompositionBytes() const override { return static_cast<int>(m_composition.size()); }

  Rect CaretRect() const override {
    Rect area = TextArea();
    auto [line, column] = LineOf(m_caret);
    int x = area.left + DialogTextWidth(LineText(line), column) - m_scrollX;
    int y = area.top + (line - m_topLine) * DialogLineHeight();
    return {m_rect.left + x, m_rect.top + y, m_rect.left + x + 1, m_rect.top + y + DialogLineHeight()};
  }

  intptr_t Proc(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    switch (message) {
      case WM_SETTEXT:
        // A null text empties the control; the selection and both scrolls go back to the start,
        // and Changed notifies even though the program set the text itself.
        m_text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        m_anchor = m_caret = 0;
        m_scrollX = 0;
        m_topLine = 0;
        Changed();
        return 1;
      case EM_GETSEL: {
        size_t lo = std::min(m_anchor, m_caret), hi = std::max(m_anchor, m_caret);
        if (wParam) *reinterpret_cast<int*>(wParam) = static_cast<int>(lo);
        if (lParam) *reinterpret_cast<int*>(lParam) = static_cast<int>(hi);
        // The return value packs each end into 16 bits, capped at 0xFFFF (ends 3 and 70000 give 3
        // | 0xFFFF << 16); only the out pointers carry larger positions exactly.
        return static_cast<intptr_t>(std::min<size_t>(lo, 0xFFFF) | (std::min<size_t>(hi, 0xFFFF) << 16));
      }
      case EM_SETSEL:
        // The detour through intptr_t keeps the sign, so a start of -1 reaches SetSelection as
        // negative.
        SetSelection(static_cast<int>(static_cast<intptr_t>(wParam)), static_cast<int>(lParam));
        return 0;
      case WM_KEYDOWN:
        // While the input method composes, the keys are its own.
        if (m_composition.empty()) Key(static_cast<int>(wParam));
        return 0;
      case WM_CUT:
        // Copy must come first, since ReplaceSelection removes the selected bytes.
        Copy();
        ReplaceSelection("");
        return 0;
      case WM_COPY:
        Copy();
        return 0;
      case WM_PASTE:
        Paste();
        return 0;
      case WM_SETFOCUS:
        Invalidate();
        Notify(EN_SETFOCUS);
        return 0;
      case WM_KILLFOCUS:
        // Whatever was being composed is thrown away, never committed.
        m_composition.clear();
        Invalidate();
        Notify(EN_KILLFOCUS);
        return 0;
      default: return Widget::Proc(message, wParam, lParam);
    }
  }

  void MouseDown(Point local) override {
    // A click collapses the selection to the character boundary nearest the point.
    m_caret = m_anchor = PositionAt(local);
    Shown();
  }

  void TextInput(const std::string& utf8) override {
    m_composition.clear();
    std::string typed;
    // Byte by byte, control bytes and DEL are dropped; Shift-JIS trail bytes are never below 0x40
    // or equal to 0x7F, so no double-byte character is split.
    for (char c : Utf8ToCp932Dropping(utf8))
      if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) typed += c;
    // With nothing left to insert, the repaint still clears the composition that was just dropped.
    if (!typed.empty())
      ReplaceSelection(typed);
    else
      Invalidate();
  }

  void TextEditing(const std::string& utf8) override {
    // Shown only; characters without a CP932 form show as '?'.
    m_composition = Utf8ToCp932(utf8);
    Invalidate();
    UpdateTextInputRect(m_dialog);
  }

  void Paint(const Canvas& c, bool focused) override {
    const int w = m_rect.Width(), h = m_rect.Height();
    c.Fill(0, 0, w, h, Enabled() ? kColorWindow : kColorFace);
    if (m_style & WS_BORDER) c.Edge(0, 0, w, h, true);
    Rect area = TextArea();
    Canvas inner = c.Inside(area.left, area.top, area.Width(), area.Height());
    const size_t lo = std::min(m_anchor, m_caret), hi = std::max(m_anchor, m_caret);
    const int lines = LineCount();
    for (int line = m_topLine; line < lines; ++line) {
      const int y = (line - m_topLine) * DialogLineHeight();
      if (y >= area.Height()) break;
      const size_t start = LineStart(line);
      std::string text = LineText(line);
      const uint32_t ink = Enabled() ? kColorText : kColorGrayText;
      auto [caretLine, caretColumn] = LineOf(m_caret);
      // While composing, the caret's line is drawn in three pieces: the text before the caret, the
      // composition underlined, then the rest; no selection highlight is drawn on that line.
      if (!m_composition.empty() && caretLine == line) {
        std::string before = text.substr(0, caretColumn);
        int x = inner.Text(-m_scrollX, y, before, ink);
        x += inner.Text(x - m_scrollX, y, m_composition, ink, true);
        inner.Text(x - m_scrollX, y, text.substr(caretColumn), ink);
      } else {
        inner.Text(-m_scrollX, y, text, ink);
        // The selection is clamped to this line's bytes, so a selection over several lines
        // highlights each line's share: a line starting at 10 with 5 bytes and a selection 12..30
        // gives 12..15, columns 2 to 5.
        size_t a = std::clamp(lo, start, start + text.size()), b = std::clamp(hi, start, start + text.size());
        if (b > a) {
          int x0 = DialogTextWidth(text, a - start), x1 = DialogTextWidth(text, b - start);
          inner.Fill(x0 - m_scrollX, y, x1 - x0, DialogLineHeight(), kColorHighlight);
          // The selected bytes are drawn again in the window colour over the highlight.
          inner.Text(x0 - m_scrollX, y, text.substr(a - start, b - a), kColorWindow);
        }
      }
    }
    if (focused) {
      Rect caret = CaretRect();
      int x = caret.left - m_rect.left - area.left;
      // The composition is drawn at the caret, so the caret is shown after it.
      if (!m_composition.empty()) x += DialogTextWidth(m_composition);
      inner.Fill(x, caret.top - m_rect.top - area.top, 1, DialogLineHeight(), kColorText);
    }
  }

 private:
  bool Multiline() const { return (m_style & ES_MULTILINE) != 0; }

  Rect TextArea() const {
    // The extra 2 clears the sunken edge, which is two pixels wide.
    int inset = (m_style & WS_BORDER) ? 2 + kTextMargin : kTextMargin;
    int w = std::max(0, m_rect.Width() - 2 * inset), h = std::max(0, m_rect.Height() - 2 * inset);
    if (!Multiline()) {
      // A single line gets one line height centred vertically: a height of 20 with lines of 12
      // gives a top of 4.
      int top = std::max(0, (m_rect.Height() - DialogLineHeight()) / 2);
      return {inset, top, inset + w, top + std::min(DialogLineHeight(), m_rect.Height())};
    }
    return {inset, inset, inset + w, inset + h};
  }

  // Lines run between CR LF pairs; one line without ES_MULTILINE.
  int LineCount() const {
    if (!Multiline()) return 1;
    int n = 1;
    // One more line than CR LF pairs, so "a\r\nb\r\n" has three lines, the last empty; a lone CR
    // or LF breaks nothing.
    for (size_t p = m_text.find("\r\n"); p != std::string::npos; p = m_text.find("\r\n", p + 2)) ++n;
    return n;
  }
  size_t LineStart(int line) const {
    if (!Multiline()) return 0;
    size_t p = 0;
    for (int i = 0; i < line; ++i) {
      size_t br = m_text.find("\r\n", p);
      // Asking past the last line gives the end of the text.
      if (br == std::string::npos) return m_text.size();
      p = br + 2;
    }
    return p;
  }
  std::string LineText(int line) const {
    size_t start = LineStart(line);
    // Without ES_MULTILINE the whole text is one line, CR LF pairs included.
    if (!Multiline()) return m_text;
    size_t end = m_text.find("\r\n", start);
    return m_text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
  // Line and byte column of a position.
  std::pair<int, size_t> LineOf(size_t pos) const {
    if (!Multiline()) return {0, std::min(pos, m_text.size())};
    int line = 0;
    size_t start = 0;
    for (size_t br = m_text.find("\r\n"); br != std::string::npos && br + 2 <= pos; br = m_text.find("\r\n", start)) {
      start = br + 2;
      ++line;
    }
    // The column is capped at the line's length, so a position inside a CR LF maps to the end of
    // its line.
    return {line, std::min(pos - start, LineText(line).size())};
  }

  size_t Step(size_t i) const {
    // The last byte is always a single step, so a lead byte there never reads past the text.
    return i + 1 < m_text.size() && IsSjisPair(&m_text[i]) ? 2 : 1;
  }
  // The start of the character that holds pos (a line feed restarts the scan:
  // no trail byte is a line feed).
  size_t CharStart(size_t pos) const {
    pos = std::min(pos, m_text.size());
    // Scanning restarts just after the last LF before pos; since no trail byte is an LF, no pair
    // can straddle it.
    size_t i = m_text.rfind('\n', pos == 0 ? 0 : pos - 1);
    i = (i == std::string::npos || i >= pos) ? 0 : i + 1;
    while (i < pos) {
      size_t next = i + Step(i);
      // If bytes 0 and 1 form a pair, position 1 lies inside it and maps back to 0.
      if (next > pos) return i;
      i = next;
    }
    return pos;
  }
  size_t PrevChar(size_t pos) const {
    if (pos == 0) return 0;
    size_t p = CharStart(pos - 1);
    // Stepping back onto the LF of a CR LF goes on to the CR, so Backspace and Left treat the
    // break as one character.
    if (p > 0 && m_text[p] == '\n' && m_text[p - 1] == '\r') --p;
    return p;
  }
  size_t NextChar(size_t pos) const {
    if (pos >= m_text.size()) return m_text.size();
    if (m_text[pos] == '\r' && pos + 1 < m_text.size() && m_text[pos + 1] == '\n') return pos + 2;
    return pos + Step(pos);
  }

  void SetSelection(int start, int end) {
    const size_t size = m_text.size();
    if (start < 0) {
      // A negative start collapses the selection onto the caret.
      m_anchor = m_caret;
    } else {
      m_anchor = CharStart(std::min<size_t>(static_cast<size_t>(start), size));
      // A negative end selects to the end of the text; each end is capped at the size and pulled
      // back to a character start.
      m_caret = end < 0 ? size : CharStart(std::min<size_t>(static_cast<size_t>(end), size));
    }
    Shown();
  }

  void MoveCaret(size_t to, bool extend) {
    m_caret = to;
    // Extending keeps the anchor where it was.
    if (!extend) m_anchor = to;
    Shown();
  }

  void ReplaceSelection(const std::string& with) {
    size_t lo = std::min(m_anchor, m_caret), hi = std::max(m_anchor, m_caret);
    // Nothing to delete and nothing to insert leaves the text alone and sends no notification.
    if (lo == hi && with.empty()) return;
    m_text.replace(lo, hi - lo, with);
    m_anchor = m_caret = lo + with.size();
    Changed();
  }

  void Changed() {
    // The scroll is settled before the dialog hears of the change.
    Shown();
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
  }

  // Keeps the caret in view and the input method's window at it.
  void Shown() {
    Rect area = TextArea();
    auto [line, column] = LineOf(m_caret);
    int x = DialogTextWidth(LineText(line), column);
    // Keeps the caret between m_scrollX and m_scrollX plus the width less one: a width of 100, a
    // caret at 130 and a scroll of 0 give a scroll of 31.
    if (x - m_scrollX >= area.Width()) m_scrollX = x - area.Width() + 1;
    if (x < m_scrollX) m_scrollX = x;
    if (!(m_style & ES_AUTOHSCROLL) && !Multiline()) m_scrollX = std::max(0, std::min(m_scrollX, x));
    int visible = std::max(1, area.Height() / DialogLineHeight());
    if (line < m_topLine) m_topLine = line;
    if (line >= m_topLine + visible) m_topLine = line - visible + 1;
    Invalidate();
    // Only the focused control moves the input method's window.
    if (m_dialog.focus == this) UpdateTextInputRect(m_dialog);
  }

  size_t PositionInLine(int line, int x) const {
    std::string text = LineText(line);
    size_t start = LineStart(line), i = 0;
    while (i < text.size()) {
      size_t next = i + (i + 1 < text.size() && IsSjisPair(&text[i]) ? 2 : 1);
      int mid = (DialogTextWidth(text, i) + DialogTextWidth(text, next)) / 2;
      // Stops before the first character whose middle lies right of x, giving the nearest
      // boundary: with widths 6 and 12, boundaries are 0, 6 and 18, and x = 13 passes the middle
      // at 12 and lands at the end.
      if (x < mid) break;
      i = next;
    }
    return start + i;
  }

  size_t PositionAt(Point local) const {
    Rect area = TextArea();
    // A point above the text area counts as the first shown line; one below the last line is
    // capped to it.
    int line = Multiline() ? m_topLine + std::max(0, local.y - area.top) / DialogLineHeight() : 0;
    line = std::min(line, LineCount() - 1);
    return PositionInLine(line, local.x - area.left + m_scrollX);
  }

  void Copy() {
    size_t lo = std::min(m_anchor, m_caret), hi = std::max(m_anchor, m_caret);
    // An empty selection leaves the clipboard as it was.
    if (hi > lo) SetClipboardCp932(m_text.substr(lo, hi - lo));
  }

  void Paste() {
    std::string pasted = GetClipboardCp932();
    std::string text;
    for (size_t i = 0; i < pasted.size(); ++i) {
      char c = pasted[i];
      if (c == '\r' || c == '\n') {
        // One line keeps what comes before the first line break.
        if (!Multiline()) break;
        // CR LF, a lone CR and a lone LF each become one CR LF.
        if (c == '\r' && i + 1 < pasted.size() && pasted[i + 1] == '\n') ++i;
        text += "\r\n";
        continue;
      }
      // Other control bytes, tab among them, are dropped.
      if (static_cast<unsigned char>(c) < 0x20) continue;
      text += c;
    }
    if (!text.empty()) ReplaceSelection(text);
  }

  void Key(int vk) {
    const bool shift = (m_dialog.keyMods & KMOD_SHIFT) != 0;
    const bool ctrl = (m_dialog.keyMods & KMOD_CTRL) != 0;
    const size_t lo = std::min(m_anchor, m_caret), hi = std::max(m_anchor, m_caret);
    switch (vk) {
      case VK_LEFT:
        // Left without Shift on a selection collapses it to its left end instead of moving.
        MoveCaret(!shift && hi > lo ? lo : PrevChar(m_caret), shift);
        break;
      case VK_RIGHT:
        MoveCaret(!shift && hi > lo ? hi : NextChar(m_caret), shift);
        break;
      case VK_UP:
      case VK_DOWN: {
        if (!Multiline()) {
          // On one line, Up and Down act as Left and Right.
          Key(vk == VK_UP ? VK_LEFT : VK_RIGHT);
          break;
        }
        auto [line, column] = LineOf(m_caret);
        int target = line + (vk == VK_UP ? -1 : 1);
        if (target < 0 || target >= LineCount()) break;
        // The caret's pixel x on its own line is matched on the target line; nothing remembers a
        // column, so crossing a short line pulls the caret left for good.
        MoveCaret(PositionInLine(target, DialogTextWidth(LineText(line), column)), shift);
        break;
      }
      // Ctrl with Home goes to the very start of the text.
      case VK_HOME: MoveCaret(ctrl ? 0 : LineStart(LineOf(m_caret).first), shift); break;
      case VK_END: {
        int line = ctrl ? LineCount() - 1 : LineOf(m_caret).first;
        // A line's end is before its CR LF.
        MoveCaret(LineStart(line) + LineText(line).size(), shift);
        break;
      }
      case VK_BACK:
        if (hi == lo) {
          if (m_caret == 0) break;
          // With no selection, the anchor steps back one character so the replacement deletes it,
          // a whole CR LF included.
          m_anchor = PrevChar(m_caret);
        }
        ReplaceSelection("");
        break;
      case VK_DELETE:
        // Shift with Delete cuts; on an empty selection both calls do nothing.
        if (shift) {
          Copy();
        } else if (hi == lo) {
          if (m_caret >= m_text.size()) break;
          m_anchor = NextChar(m_caret);
        }
        ReplaceSelection("");
        break;
      case VK_INSERT:
        // Ctrl with Insert copies and Shift with Insert pastes.
        if (ctrl) Copy();
        if (shift) Paste();
        break;
      case VK_RETURN:
        if (Multiline()) ReplaceSelection("\r\n");
        break;
      case 'C':
        if (ctrl) Copy();
        break;
      case 'X':
        if (ctrl) {
          Copy();
          ReplaceSelection("");
        }
        break;
      case 'V':
        if (ctrl) Paste();
        break;
      default: break;
    }
  }

  // Byte offsets into m_text, kept on character starts by every movement above.
  size_t m_anchor = 0, m_caret = 0;  // byte positions; the caret is the moving end
  std::string m_composition;          // Shift-JIS, shown only
  // Pixels of the line hidden left of the text area.
  int m_scrollX = 0;
  // The first line shown.
  int m_topLine = 0;
};

}  // namespace

// The only way from outside to the edit control, whose class is local to this file.
std::unique_ptr<Widget> MakeEditWidget(DialogWindow& dialog, const DialogItem& item, const Rect& rect) {
  return std::make_unique<EditWidget>(dialog, item, rect);
}

}  // namespace plat::detail
