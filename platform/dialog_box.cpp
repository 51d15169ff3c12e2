/*
 * Runs modal dialogs. DialogBoxParam builds a DialogWindow on its own stack from a registered
 * template, enters it and its widgets in main-thread tables keyed by handle and SDL window id, and
 * then pumps messages until EndDialog sets its ended flag. Dialogs and controls are message
 * windows, and their WindowOps (DialogOps, ControlOps) let the generic window calls move, size and
 * restyle them. Text and focus calls find their target through those tables, so they answer only
 * while the dialog runs; Destroy clears every entry before the stack object goes. Changes only set
 * the dirty flag, and the pump repaints when nothing else is waiting.
 */
#include "platform/dialog_box.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/dialog_internal.h"
#include "platform/keyboard_hook.h"
#include "platform/message_box.h"
#include "platform/message_numbers.h"
#include "platform/script_run.h"
#include "platform/sdl_window.h"
#include "platform/text_encoding.h"
#include "platform/window_title.h"

namespace plat {
namespace detail {
namespace {

// Main thread only.
std::unordered_map<int, const DialogTemplate*> g_resources;
// The pointers refer to DialogWindow objects on DialogBoxParam's stack; Destroy erases them before
// that frame returns.
std::unordered_map<uint32_t, DialogWindow*> g_dialogs;          // by handle
std::unordered_map<uint32_t, DialogWindow*> g_dialogsBySdl;     // by SDL window id
std::unordered_map<uint32_t, Widget*> g_widgets;                // by control handle
// Keyed by (handle id, bar). Entries exist for any window that passed IsWindow once SetScrollInfo
// set them; Destroy drops only a dialog's own entries.
std::map<std::pair<uint32_t, int>, ScrollInfo> g_windowBars;    // SB_HORZ / SB_VERT values
DialogShowHook g_showHook;

constexpr int kCloseBoxSize = 16;

// The outer rectangle is the SDL window's screen position and size, and the client area is
// whatever the style's frame leaves inside it.
class DialogOps : public WindowOps {
 public:
  explicit DialogOps(DialogWindow& d) : m_d(d) {}
  Rect OuterRect() override {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(m_d.sdl, &x, &y);
    SDL_GetWindowSize(m_d.sdl, &w, &h);
    return {x, y, x + w, y + h};
  }
  Point ClientOrigin() override { return m_d.ClientOrigin(); }
  int ClientWidth() override { return m_d.clientWidth; }
  int ClientHeight() override { return m_d.clientHeight; }
  // A width or height of zero or less keeps the size, so Place(x, y, 0, 0) only moves. Relayout
  // runs before the comparison so that WM_SIZE carries the new client size, and WM_MOVE and
  // WM_SIZE are sent only for real changes.
  void Place(int x, int y, int width, int height) override {
    Rect before = OuterRect();
    SDL_SetWindowPosition(m_d.sdl, x, y);
    if (width > 0 && height > 0) SDL_SetWindowSize(m_d.sdl, width, height);
    Relayout();
    Rect after = OuterRect();
    if (after.left != before.left || after.top != before.top) SendMove();
    if (after.Width() != before.Width() || after.Height() != before.Height()) SendSize();
  }
  uint32_t Style() override { return m_d.style; }
  void SetStyle(uint32_t style) override {
    uint32_t old = m_d.style;
    m_d.style = style;
    // The XOR finds the toggled bits, so setting WS_VISIBLE when it is already set does not show
    // the window again.
    if ((old ^ style) & WS_VISIBLE) {
      if (style & WS_VISIBLE)
        SDL_ShowWindow(m_d.sdl);
      else
        SDL_HideWindow(m_d.sdl);
    }
    // A caption or thick frame changes the frame thickness, so the client size is recomputed from
    // the unchanged outer size.
    if ((old ^ style) & (WS_CAPTION | WS_THICKFRAME)) {
      Relayout();
      SendSize();
    }
    m_d.dirty = true;
  }

 private:
  void Relayout() {
    Rect r = OuterRect();
    m_d.frame = FrameForStyle(m_d.style);
    // For example, an outer width of 300 with frame sides of 3 and 3 gives a client width of 294,
    // and the value never goes below 0.
    m_d.clientWidth = std::max(0, r.Width() - m_d.frame.left - m_d.frame.right);
    m_d.clientHeight = std::max(0, r.Height() - m_d.frame.top - m_d.frame.bottom);
    m_d.dirty = true;
  }
  void SendMove() {
    Point o = m_d.ClientOrigin();
    Send(m_d.handle, WM_MOVE, 0, static_cast<intptr_t>(MakeWParam(o.x, o.y)));
  }
  void SendSize() {
    Send(m_d.handle, WM_SIZE, 0, static_cast<intptr_t>(MakeWParam(m_d.clientWidth, m_d.clientHeight)));
  }
  DialogWindow& m_d;
};

// m_rect is in the dialog's client pixels. OuterRect shifts it by the client origin to give screen
// pixels, and the control's client area is its whole rectangle.
class ControlOps : public WindowOps {
 public:
  explicit ControlOps(Widget& w) : m_w(w) {}
  Rect OuterRect() override {
    Point o = m_w.m_dialog.ClientOrigin();
    return {o.x + m_w.m_rect.left, o.y + m_w.m_rect.top, o.x + m_w.m_rect.right, o.y + m_w.m_rect.bottom};
  }
  Point ClientOrigin() override {
    Rect r = OuterRect();
    return {r.left, r.top};
  }
  int ClientWidth() override { return m_w.m_rect.Width(); }
  int ClientHeight() override { return m_w.m_rect.Height(); }
  void Place(int x, int y, int width, int height) override {
    // Takes client coordinates. Negative sizes become zero, and no WM_MOVE or WM_SIZE is sent,
    // only a repaint.
    m_w.m_rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
    m_w.Invalidate();
  }
  uint32_t Style() override { return m_w.m_style; }
  void SetStyle(uint32_t style) override {
    bool wasEnabled = m_w.Enabled();
    m_w.m_style = style;
    // Disabling the focused control leaves the dialog with no focus, so keys stop going to a
    // control that is now disabled.
    if (wasEnabled && !m_w.Enabled() && m_w.m_dialog.focus == &m_w) MoveFocus(m_w.m_dialog, nullptr);
    m_w.Invalidate();
  }

 private:
  Widget& m_w;
};

// The lambda holds a raw pointer. It stays valid because d.widgets owns the widget until the
// DialogWindow itself goes, and RemoveWidget destroys the handle first. Appending keeps template
// order, which FirstTabStop and GetDlgItem scan.
Widget* AddWidget(DialogWindow& d, const DialogItem& item, const Rect& rect) {
  std::unique_ptr<Widget> widget = MakeWidget(d, item, rect);
  Widget* w = widget.get();
  w->m_handle = CreateMessageWindow([w](WindowHandle, uint32_t m, uintptr_t wp, intptr_t lp) {
    return w->Proc(m, wp, lp);
  });
  g_widgets[w->m_handle.id] = w;
  w->m_ops = std::make_unique<ControlOps>(*w);
  RegisterWindowOps(w->m_handle, w->m_ops.get());
  d.widgets.push_back(std::move(widget));
  return w;
}

// Undoes the registration only; the Widget object stays in d.widgets until the DialogWindow is
// destroyed.
void RemoveWidget(Widget& w) {
  UnregisterWindowOps(w.m_handle);
  g_widgets.erase(w.m_handle.id);
  DestroyMessageWindow(w.m_handle);
}

// Returns the first widget in creation order that is a tab stop, enabled, visible and able to take
// focus, or nullptr.
Widget* FirstTabStop(const DialogWindow& d) {
  for (auto& w : d.widgets)
    if ((w->m_style & WS_TABSTOP) && w->Enabled() && w->Visible() && w->TakesFocus()) return w.get();
  return nullptr;
}

// Points are window-relative, as CaptionRect is. Only the caption outside the close box drags the
// borderless window, so clicks on the close box and the client area still reach the dialog's input
// handling.
SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* area, void* data) {
  auto* d = static_cast<DialogWindow*>(data);
  Rect caption = d->CaptionRect();
  Rect close = d->CloseBox();
  auto inside = [&](const Rect& r) {
    return area->x >= r.left && area->x < r.right && area->y >= r.top && area->y < r.bottom;
  };
  if (inside(caption) && !inside(close)) return SDL_HITTEST_DRAGGABLE;
  return SDL_HITTEST_NORMAL;
}

// The dialog window's own procedure, behind any subclass: queued events and
// then the dialog procedure.
intptr_t DialogWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // An unknown handle answers 0, and the wake message only breaks a wait; neither reaches the
  // dialog procedure.
  DialogWindow* d = FindDialog(window);
  if (!d) return 0;
  if (message == kDialogWakeMessage) return 0;
  // The title is stored and shown before the procedure sees the message, which is still passed on.
  if (message == WM_SETTEXT) {
    d->title = lParam ? reinterpret_cast<const char*>(lParam) : "";
    SetSdlWindowTitle(d->sdl, Cp932ToUtf8(d->title).c_str());
    d->dirty = true;
  }
  WindowProc proc = d->proc;  // the dialog may end inside
  return proc ? proc(window, message, wParam, lParam) : 0;
}

// Control rectangles are client-relative, so they are shifted by the frame offsets into window
// pixels: a control at 10,10 with frame left 3 and top 22 is reported at 13,32.
void ReportShown(DialogWindow& d) {
  if (TraceOn()) Trace("dialog %s", Cp932ToUtf8(d.title).c_str());
  if (!g_showHook) return;
  DialogShown shown;
  shown.dialog = d.handle;
  shown.windowId = d.windowId;
  shown.client = {d.frame.left, d.frame.top, d.frame.left + d.clientWidth, d.frame.top + d.clientHeight};
  shown.closeBox = d.CloseBox();
  for (auto& w : d.widgets) {
    Rect r = w->m_rect;
    shown.items.push_back({w->m_id, w->m_handle,
                           {r.left + d.frame.left, r.top + d.frame.top, r.right + d.frame.left,
                            r.bottom + d.frame.top}});
  }
  // Calls a copy, so a hook that replaces itself through SetDialogShowHook does not destroy the
  // function while it is running.
  DialogShowHook hook = g_showHook;
  hook(shown);
}

// WM_DESTROY reaches the dialog and every control while all are still registered. Focus and
// capture are cleared before the widgets are unregistered, so nothing later follows a pointer to a
// removed control.
void Destroy(DialogWindow& d) {
  Send(d.handle, WM_DESTROY, 0, 0);
  for (auto& w : d.widgets) Send(w->m_handle, WM_DESTROY, 0, 0);
  d.focus = d.capture = nullptr;
  for (auto& w : d.widgets) RemoveWidget(*w);
  DropDialogInput(d.handle);
  UnregisterWindowOps(d.handle);
  g_dialogs.erase(d.handle.id);
  g_dialogsBySdl.erase(d.windowId);
  for (auto it = g_windowBars.begin(); it != g_windowBars.end();)
    it = it->first.first == d.handle.id ? g_windowBars.erase(it) : std::next(it);
  DestroyMessageWindow(d.handle);
  // The SDL window goes last, after nothing can find the dialog through its id, because HitTest
  // holds a pointer to d.
  SDL_DestroyWindow(d.sdl);
  d.sdl = nullptr;
}

}  // namespace

// --- DialogWindow and Widget -------------------------------------------------

Rect DialogWindow::CaptionRect() const {
  // Every bit of WS_CAPTION must be set. The caption sits in the top frame, just above the client
  // area, and is SM_CYCAPTION tall.
  if ((style & WS_CAPTION) != WS_CAPTION) return {};
  int left = frame.left, right = frame.left + clientWidth;
  int bottom = frame.top;
  int top = bottom - GetSystemMetrics(SM_CYCAPTION);
  return {left, top, right, bottom};
}

Rect DialogWindow::CloseBox() const {
  if (!(style & WS_SYSMENU)) return {};
  Rect c = CaptionRect();
  if (c.Height() <= 0) return {};
  // The box is at most 16 pixels and shrinks to the caption height minus 2. With a 20-pixel
  // caption it is 16 square, 2 pixels below the caption top and 2 pixels in from the right.
  int size = std::min(kCloseBoxSize, c.Height() - 2);
  int top = c.top + (c.Height() - size) / 2;
  return {c.right - size - 2, top, c.right - 2, top + size};
}

Point DialogWindow::ClientOrigin() const {
  int x = 0, y = 0;
  // Before the SDL window exists, or after Destroy nulls it, the origin is just the frame offsets.
  if (sdl) SDL_GetWindowPosition(sdl, &x, &y);
  return {x + frame.left, y + frame.top};
}

// Controls always start visible whatever the template says, and a null text becomes an empty
// string.
Widget::Widget(DialogWindow& dialog, const DialogItem& item, const Rect& rect)
    : m_dialog(dialog), m_id(item.id), m_kind(item.kind), m_style(item.style | WS_VISIBLE),
      m_text(item.text ? item.text : ""), m_rect(rect) {}

// Holds the text for WM_SETTEXT and WM_GETTEXTLENGTH; any other message answers 0 here.
intptr_t Widget::Proc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_SETTEXT:
      m_text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      Invalidate();
      return 1;
    case WM_GETTEXTLENGTH:
      return static_cast<intptr_t>(m_text.size());
    default:
      return 0;
  }
}

bool Widget::Contains(Point p) const {
  return p.x >= m_rect.left && p.x < m_rect.right && p.y >= m_rect.top && p.y < m_rect.bottom;
}

// wParam carries the id in the low word and the code in the high word; lParam carries the
// control's handle id.
void Widget::Notify(int code) {
  Send(m_dialog.handle, WM_COMMAND, MakeWParam(static_cast<uint32_t>(m_id), static_cast<uint32_t>(code)),
       static_cast<intptr_t>(m_handle.id));
}

void Widget::Invalidate() { m_dialog.dirty = true; }

DialogWindow* FindDialog(WindowHandle dialog) {
  auto it = g_dialogs.find(dialog.id);
  return it == g_dialogs.end() ? nullptr : it->second;
}

DialogWindow* FindDialogBySdlId(uint32_t windowId) {
  auto it = g_dialogsBySdl.find(windowId);
  return it == g_dialogsBySdl.end() ? nullptr : it->second;
}

Widget* FindWidget(WindowHandle control) {
  auto it = g_widgets.find(control.id);
  return it == g_widgets.end() ? nullptr : it->second;
}

// d.focus changes before any message is sent, so handlers already see the new focus. Because the
// WM_KILLFOCUS handler can move it again, WM_SETFOCUS goes out only if the focus is still `to`.
void MoveFocus(DialogWindow& d, Widget* to) {
  Widget* from = d.focus;
  if (from == to) return;
  d.focus = to;
  d.dirty = true;
  if (from) Send(from->m_handle, WM_KILLFOCUS, to ? to->m_handle.id : 0, 0);
  // The focus may have moved on inside.
  if (to && d.focus == to) Send(to->m_handle, WM_SETFOCUS, from ? from->m_handle.id : 0, 0);
  UpdateTextInputRect(d);
}

// The IME rectangle is the caret rectangle shifted into window pixels and at least 1×1. Text input
// runs only while an edit has the focus.
void UpdateTextInputRect(DialogWindow& d) {
  Widget* f = d.focus;
  if (!f || f->m_kind != ItemKind::Edit) {
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
    return;
  }
  Rect c = f->CaretRect();
  SDL_Rect r{c.left + d.frame.left, c.top + d.frame.top, std::max(1, c.Width()), std::max(1, c.Height())};
  SDL_SetTextInputRect(&r);
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

int ClampScrollPos(const ScrollInfo& info, int pos) {
  // The highest position is max - (page - 1), where a page of 0 counts as 1. It is computed in 64
  // bits so that extreme values do not overflow. For min 0, max 100 and page 10, top is 91, so pos
  // 95 becomes 91. When the page exceeds the range, top falls back to min.
  int64_t top = static_cast<int64_t>(info.max) - std::max<int64_t>(static_cast<int64_t>(info.page) - 1, 0);
  if (top < info.min) top = info.min;
  if (pos > top) pos = static_cast<int>(top);
  if (pos < info.min) pos = info.min;
  return pos;
}

}  // namespace detail

using namespace detail;

Rect MapDialogRect(const Rect& u) {
  // Integer division truncates: 10 units become 10*6/4 = 15 pixels across and 10*12/8 = 15 pixels
  // down, while 1 unit across becomes 1.
  auto x = [](int v) { return v * kDialogBaseUnitX / 4; };
  auto y = [](int v) { return v * kDialogBaseUnitY / 8; };
  return {x(u.left), y(u.top), x(u.right), y(u.bottom)};
}

void AddDialogResource(int id, const DialogTemplate* dialog) {
  // A null template removes the id's registration.
  if (dialog)
    g_resources[id] = dialog;
  else
    g_resources.erase(id);
}

const DialogTemplate* FindDialogResource(int id) {
  auto it = g_resources.find(id);
  return it == g_resources.end() ? nullptr : it->second;
}

intptr_t DialogBoxParam(int resourceId, WindowHandle owner, WindowProc proc, intptr_t param) {
  const DialogTemplate* t = FindDialogResource(resourceId);
  // Returns -1 when the template is missing, when called off the main thread, or when SDL video is
  // not initialised.
  if (!t || !IsMainThread() || !SDL_WasInit(SDL_INIT_VIDEO)) return -1;

  // Lives on this stack frame; every table entry made below points at it until Destroy.
  DialogWindow d;
  d.owner = owner;
  d.style = t->style | WS_VISIBLE;
  // A modal frame is a dialog frame, also without a caption.
  if ((d.style & DS_MODALFRAME) && !(d.style & WS_THICKFRAME)) d.style |= WS_DLGFRAME;
  d.frame = FrameForStyle(d.style);
  Rect client = MapDialogRect({0, 0, t->cx, t->cy});
  d.clientWidth = client.Width();
  d.clientHeight = client.Height();
  d.title = t->title ? t->title : "";
  int outerW = d.clientWidth + d.frame.left + d.frame.right;
  int outerH = d.clientHeight + d.frame.top + d.frame.bottom;
  // Centred over the owner (or the desktop) until the dialog places itself.
  Rect over = GetDesktopRect();
  GetWindowRect(owner, over);
  // For example, a 1920-wide area and an outer width of 300 give x = 810.
  int x = over.left + (over.Width() - outerW) / 2, y = over.top + (over.Height() - outerH) / 2;
  // Created hidden, so WM_INITDIALOG can set things up unseen, and borderless because the frame
  // and caption are drawn here.
  d.sdl = CreateDialogWindow(Cp932ToUtf8(d.title).c_str(), x, y, outerW, outerH,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!d.sdl) return -1;
  d.windowId = SDL_GetWindowID(d.sdl);
  d.handle = CreateMessageWindow(DialogWindowProc);
  d.ops = std::make_unique<DialogOps>(d);
  RegisterWindowOps(d.handle, d.ops.get());
  g_dialogs[d.handle.id] = &d;
  g_dialogsBySdl[d.windowId] = &d;
  SDL_SetWindowHitTest(d.sdl, HitTest, &d);
  if (SDL_Window* ownerSdl = FindAppSdlWindow(owner)) SDL_SetWindowModalFor(d.sdl, ownerSdl);
  // Saved because MoveFocus starts and stops text input; the caller's state is restored after the
  // dialog closes.
  const bool textInputWasOn = SDL_IsTextInputActive();
  for (int i = 0; i < t->itemCount; ++i) {
    const DialogItem& item = t->items[i];
    // Template items are given in dialog units, whereas CreateDialogControl takes pixels.
    AddWidget(d, item, MapDialogRect({item.x, item.y, item.x + item.cx, item.y + item.cy}));
  }
  // The procedure is installed only after the controls exist, so no message reaches it before they
  // are in place.
  d.proc = std::move(proc);

  Widget* first = FirstTabStop(d);
  intptr_t wantsFocus = Send(d.handle, WM_INITDIALOG, first ? first->m_handle.id : 0, param);
  // The first tab stop gets the focus only on a non-zero answer, and only if the procedure neither
  // ended the dialog nor placed the focus itself.
  if (wantsFocus && !d.ended && first && !d.focus) MoveFocus(d, first);

  WindowHandle previousActive = GetActiveWindow();
  if (!d.ended) {
    // The owner takes the mode asked for it first (a full-screen window
    // leaves the screen to the dialog), so that it does not come up over it.
    ApplyPresenterSettings();
    SDL_ShowWindow(d.sdl);
    SDL_RaiseWindow(d.sdl);
    SetActiveWindow(d.handle);
    PaintDialog(d);
    ReportShown(d);
  }
  // Each turn handles queued messages first, then the dialog's own input, then a repaint if one is
  // pending, and sleeps only when all three are idle.
  while (!d.ended) {
    Message msg;
    if (Peek(msg)) {
      if (msg.message == WM_QUIT) {
        // The program is ending: so is the dialog, and the outer loop hears it too.
        d.ended = true;
        d.result = 0;
        PostQuit(static_cast<int>(msg.wParam));
        break;
      }
      Dispatch(msg);
      continue;
    }
    if (HandleNextDialogInput(d)) continue;
    if (d.dirty) PaintDialog(d);
    WaitForMessage();
  }
  intptr_t result = d.result;
  // Measured before the dialog is hidden and destroyed, since the answer depends on the handle
  // still being active.
  const bool hadFocus = GetActiveWindow() == d.handle;
  SDL_HideWindow(d.sdl);
  Destroy(d);
  // The focus moves only if this dialog was active or nothing is. It goes to the owner if that
  // still exists, else to the window active before the dialog, else to no window.
  if (hadFocus || !GetActiveWindow())
    SetActiveWindow(IsWindow(owner) ? owner : (IsWindow(previousActive) ? previousActive : WindowHandle{}));
  if (hadFocus) ReturnFocus(GetActiveWindow());
  if (textInputWasOn)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
  return result;
}

bool EndDialog(WindowHandle dialog, intptr_t result) {
  DialogWindow* d = FindDialog(dialog);
  // A second call, or a call for a dialog that is not running, returns false. The pump loop does
  // the teardown once it sees ended.
  if (!d || d->ended) return false;
  d->ended = true;
  d->result = result;
  SDL_HideWindow(d->sdl);
  return true;
}

WindowHandle GetDlgItem(WindowHandle dialog, int id) {
  DialogWindow* d = FindDialog(dialog);
  if (!d) return {};
  // Scans in creation order, so with duplicate ids the earliest control wins.
  for (auto& w : d->widgets)
    if (w->m_id == id) return w->m_handle;
  return {};
}

int GetDlgCtrlID(WindowHandle control) {
  Widget* w = FindWidget(control);
  return w ? w->m_id : 0;
}

WindowHandle CreateDialogControl(WindowHandle dialog, const DialogItem& item) {
  DialogWindow* d = FindDialog(dialog);
  if (!d) return {};
  // Pixels, unlike template items; the new control is only painted, with no message sent to the
  // dialog.
  Widget* w = AddWidget(*d, item, {item.x, item.y, item.x + item.cx, item.y + item.cy});
  d->dirty = true;
  return w->m_handle;
}

bool SetWindowText(WindowHandle window, const std::string& text) {
  if (!FindDialog(window) && !FindWidget(window)) return false;
  std::string copy = text;  // the text goes as a C string, so it ends at a NUL
  Send(window, WM_SETTEXT, 0, reinterpret_cast<intptr_t>(copy.c_str()));
  return true;
}

bool GetWindowText(WindowHandle window, std::string& out, size_t limit) {
  const std::string* text = nullptr;
  if (DialogWindow* d = FindDialog(window))
    text = &d->title;
  else if (Widget* w = FindWidget(window))
    text = &w->m_text;
  if (!text) return false;
  // A limit of 0 returns nothing. With limit 5 and the text "abcdefg", n is 4 and "abcd" comes
  // back.
  size_t n = std::min(text->size(), limit > 0 ? limit - 1 : 0);
  out.assign(*text, 0, n);
  return true;
}

bool SetDlgItemText(WindowHandle dialog, int id, const std::string& text) {
  return SetWindowText(GetDlgItem(dialog, id), text);
}

bool GetDlgItemText(WindowHandle dialog, int id, std::string& out, size_t limit) {
  return GetWindowText(GetDlgItem(dialog, id), out, limit);
}

WindowHandle SetFocus(WindowHandle window) {
  WindowHandle before = GetFocus();
  // A disabled control is ignored, and a dialog's own handle clears its focus. The value returned
  // is the active dialog's focus from before the call.
  if (Widget* w = FindWidget(window)) {
    if (w->Enabled()) MoveFocus(w->m_dialog, w);
  } else if (DialogWindow* d = FindDialog(window)) {
    MoveFocus(*d, nullptr);
  }
  return before;
}

WindowHandle GetFocus() {
  DialogWindow* d = FindDialog(GetActiveWindow());
  // Only the active dialog's focus counts; with no active dialog, the answer is an empty handle.
  return d && d->focus ? d->focus->m_handle : WindowHandle{};
}

bool SetScrollInfo(WindowHandle window, int bar, const ScrollInfo& info) {
  ScrollInfo* target = nullptr;
  Widget* barWidget = nullptr;
  // SB_CTL needs a widget that exposes scroll values. SB_HORZ and SB_VERT create the entry on the
  // first set.
  if (bar == SB_CTL) {
    barWidget = FindWidget(window);
    target = barWidget ? barWidget->ScrollValues() : nullptr;
    if (!target) return false;
  } else if (bar == SB_HORZ || bar == SB_VERT) {
    if (!IsWindow(window)) return false;
    target = &g_windowBars[{window.id, bar}];
  } else {
    return false;
  }
  if (info.mask & SIF_RANGE) {
    target->min = info.min;
    target->max = info.max;
  }
  if (info.mask & SIF_PAGE) target->page = info.page;
  if (info.mask & SIF_POS) target->pos = info.pos;
  // The position is clamped again even when only the range or page changed.
  target->pos = ClampScrollPos(*target, target->pos);
  if (barWidget) barWidget->Invalidate();
  return true;
}

bool GetScrollInfo(WindowHandle window, int bar, ScrollInfo& info) {
  if (bar == SB_CTL) {
    Widget* w = FindWidget(window);
    const ScrollInfo* values = w ? w->ScrollValues() : nullptr;
    if (!values) return false;
    info = *values;
  } else {
    auto it = g_windowBars.find({window.id, bar});
    if (it == g_windowBars.end()) return false;
    info = it->second;
  }
  // The stored values are returned with the mask set to SIF_ALL.
  info.mask = SIF_ALL;
  return true;
}

void SetDialogShowHook(DialogShowHook hook) { g_showHook = std::move(hook); }

namespace detail {

void RaiseDialogs() {
  // Only dialogs that exist, are not ending and are shown are raised.
  std::vector<DialogWindow*> open;
  for (const auto& [id, d] : g_dialogs)
    if (d->sdl && !d->ended && (SDL_GetWindowFlags(d->sdl) & SDL_WINDOW_SHOWN)) open.push_back(d);
  // Handles are made in order: the dialog opened last ends on top.
  std::sort(open.begin(), open.end(), [](const DialogWindow* a, const DialogWindow* b) {
    return a->handle.id < b->handle.id;
  });
  for (DialogWindow* d : open) SDL_RaiseWindow(d->sdl);
  // Raising can shift the window system's focus, so it is handed back to the active dialog.
  if (FindDialog(GetActiveWindow())) ReturnFocus(GetActiveWindow());
}

}  // namespace detail

int GetCompositionLength(WindowHandle window, bool* hasContext) {
  // hasContext reports only whether the window exists. The length comes from the focused control
  // of a dialog, and is 0 in every other case.
  if (hasContext) *hasContext = IsWindow(window);
  DialogWindow* d = FindDialog(window);
  return d && d->focus ? d->focus->CompositionBytes() : 0;
}

}  // namespace plat
