/*
 * Helpers for the smoke tests that run real programs against a virtual X screen. Child forks and
 * execs a program with piped stdin and stdout, stderr sent to a file, and an optional extra pipe.
 * It can read stdout line by line, poll for exit, and stop the program step by step. XServer
 * starts Xvfb through a Child and learns its display number from that extra pipe. Screenshots,
 * fake input and window queries then go to that display, each call over its own dlopen'd Xlib
 * connection, so Start must succeed first. The remaining functions build sample folders and
 * environments and compare pixels of screenshots, golden images and rendered text.
 */
#include "smoke/x_session.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/text.h"

namespace smoke {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds until `end`, clamped at 0 so a past deadline gives 0 rather than a negative poll
// timeout, which poll would treat as waiting forever.
int MsLeft(Clock::time_point end) {
  return static_cast<int>(std::max<int64_t>(
      0, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
}

}  // namespace

// Searches PATH the way a shell does and returns the first executable match, or an empty string
// when there is none.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  // With PATH unset only the two system directories are searched.
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // `<=` lets a trailing colon yield one last empty entry. Empty entries, such as the middle of
  // "a::b", are skipped rather than read as the current directory.
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string full = dir + "/" + name;
    if (!dir.empty() && access(full.c_str(), X_OK) == 0) return full;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// --- Child ---------------------------------------------------------------------

Child::~Child() { Stop(); }

// Returns false with no child when a pipe or the fork fails. On success the Child owns the
// parent's ends of the stdin and stdout pipes. With `extraRead`, the caller receives and owns the
// read end of a pipe whose write end the child sees as `extraFd`.
bool Child::Start(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::string& stderrFile, int* extraRead, int extraFd) {
  // Index 0 of each pipe is its read end and index 1 its write end. The child reads `in[0]` as
  // stdin and writes `out[1]` as stdout.
  int in[2], out[2], extra[2] = {-1, -1};
  if (pipe(in) != 0) return false;
  if (pipe(out) != 0) return false;
  if (extraRead && pipe(extra) != 0) return false;
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    // Without a stderr file the child's stderr is discarded; with one, the file is created or
    // truncated on every start.
    const int err = stderrFile.empty() ? open("/dev/null", O_WRONLY)
                                       : open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    if (extraRead) dup2(extra[1], extraFd);
    // Closes every other inherited descriptor, including the parent's pipe ends, so the child
    // holds only 0, 1, 2 and `extraFd`. Otherwise our stdin pipe would never reach EOF for it.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != extraFd) close(fd);
    // Exit codes 126 (cannot enter the directory) and 127 (exec failed) reach the parent through
    // ExitCode, like a shell's codes.
    if (!m_cwd.empty() && chdir(m_cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The child's ends are closed in the parent even when the fork failed, so no descriptor is left
  // behind on either path.
  close(in[0]);
  close(out[1]);
  if (extraRead) {
    close(extra[1]);
    *extraRead = extra[0];
  }
  if (pid < 0) {
    close(in[1]);
    close(out[0]);
    return false;
  }
  // Our ends must not leak into later children, or their input never closes.
  fcntl(in[1], F_SETFD, FD_CLOEXEC);
  fcntl(out[0], F_SETFD, FD_CLOEXEC);
  // A new start resets the exit state and drops unread output from any earlier run.
  m_pid = pid;
  m_in = in[1];
  m_out = out[0];
  m_ended = false;
  m_buffered.clear();
  return true;
}

// Returns the first complete stdout line that begins with `prefix`, without its newline, or an
// empty string on timeout or EOF. Complete lines that do not match are discarded. A partial last
// line stays buffered for the next call.
std::string Child::WaitLine(const std::string& prefix, int boundMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(boundMs);
  for (;;) {
    size_t lineStart = 0, nl;
    while ((nl = m_buffered.find('\n', lineStart)) != std::string::npos) {
      std::string line = m_buffered.substr(lineStart, nl - lineStart);
      lineStart = nl + 1;
      if (line.rfind(prefix, 0) == 0) {
        m_buffered.erase(0, lineStart);
        return line;
      }
    }
    // Only the lines scanned so far are removed, so a line still missing its newline survives the
    // next read.
    m_buffered.erase(0, lineStart);
    if (m_out < 0) return {};
    pollfd p{m_out, POLLIN, 0};
    const int left = MsLeft(end);
    // A timeout gives an empty string even if a matching line later arrives. The next call can
    // still find it.
    if (left == 0 || poll(&p, 1, left) <= 0) return {};
    char buf[512];
    const ssize_t n = read(m_out, buf, sizeof buf);
    if (n <= 0) {
      close(m_out);
      m_out = -1;
      continue;  // the lines already read may hold it
    }
    m_buffered.append(buf, static_cast<size_t>(n));
  }
}

// A Child never started counts as ended. Otherwise waitpid is polled with WNOHANG every 5 ms until
// the bound passes. A bound of 0 means exactly one check.
bool Child::WaitExit(int boundMs) {
  if (m_pid <= 0) return true;
  if (m_ended) return true;
  const auto end = Clock::now() + std::chrono::milliseconds(boundMs);
  for (;;) {
    int st = 0;
    if (waitpid(m_pid, &st, WNOHANG) == m_pid) {
      // The status is kept because it can be reaped only once. Later calls return true from
      // `m_ended` without another waitpid.
      m_status = st;
      m_ended = true;
      return true;
    }
    if (MsLeft(end) == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A death by signal is reported as 128 plus the signal number, as shells do. For example, SIGTERM
// (15) gives 143.
int Child::ExitCode() const {
  if (WIFEXITED(m_status)) return WEXITSTATUS(m_status);
  if (WIFSIGNALED(m_status)) return 128 + WTERMSIG(m_status);
  return -1;
}

void Child::CloseInput() {
  if (m_in >= 0) close(m_in);
  m_in = -1;
}

void Child::Signal(int sig) {
  if (Running()) kill(m_pid, sig);
}

// Shuts the child down in rising steps. First its stdin is closed and it gets 200 ms to exit. Then
// SIGTERM is sent with `boundMs` to exit, and finally SIGKILL. Its pipes are closed in every case,
// so calling Stop twice is harmless.
void Child::Stop(int boundMs) {
  if (m_pid > 0 && !m_ended) {
    CloseInput();
    if (!WaitExit(200)) {
      kill(m_pid, SIGTERM);
      if (!WaitExit(boundMs)) {
        kill(m_pid, SIGKILL);
        WaitExit(60000);
      }
    }
  }
  CloseInput();
  if (m_out >= 0) close(m_out);
  m_out = -1;
}

// --- XServer -------------------------------------------------------------------

bool XServer::Start(int width, int height, int depth) {
  // Returns false when Xvfb is not on PATH or does not report a display within 120 s.
  const std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty()) return false;
  // Xvfb's -displayfd option makes the server write the number it picked to this descriptor. Start
  // maps the extra pipe's write end onto it, so concurrent servers need no agreed numbers.
  constexpr int kDisplayFd = 9;
  int ready = -1;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  // Without -noreset the server resets when its last client leaves and drops
  // the connections that come meanwhile: a test's own connection made as a
  // program it started ends would fail now and then.
  if (!m_server.Start({xvfb, "-displayfd", std::to_string(kDisplayFd), "-screen", "0", screen, "-nolisten", "tcp",
                       "-noreset"},
                      {}, "", &ready, kDisplayFd))
    return false;
  // The server writes its display number once it takes connections.
  std::string number;
  // The number may arrive in pieces, so reading continues until a newline is seen, EOF or an error
  // occurs, or the time runs out.
  const auto end = Clock::now() + std::chrono::seconds(120);
  while (number.find('\n') == std::string::npos) {
    pollfd p{ready, POLLIN, 0};
    if (poll(&p, 1, MsLeft(end)) <= 0) break;
    char buf[32];
    const ssize_t n = read(ready, buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  close(ready);
  // With no full line, the server is taken down again so no half-started Xvfb stays running.
  if (number.find('\n') == std::string::npos) {
    m_server.Stop();
    return false;
  }
  // For example, "1\n" read from the pipe gives the display ":1".
  m_display = ":" + number.substr(0, number.find('\n'));
  return true;
}

void XServer::Stop() { m_server.Stop(); }

// Kills the server at once without closing its input first, so that tests can observe clients
// losing their display.
void XServer::Kill() {
  m_server.Signal(SIGKILL);
  m_server.WaitExit(60000);
}

// Dumps the whole root window with xwd into `xwdFile`, then decodes it into `shot`. Returns false
// when xwd is missing, fails or writes nothing readable, in which case `shot` may be left
// unchanged or partly filled.
bool XServer::Screenshot(const std::string& xwdFile, testsupport::RgbImage& shot) {
  const std::string xwd = FindProgram("xwd");
  if (xwd.empty()) return false;
  Child dump;
  if (!dump.Start({xwd, "-root", "-silent", "-display", m_display, "-out", xwdFile}, {})) return false;
  dump.CloseInput();
  return dump.WaitExit(60000) && dump.ExitCode() == 0 && ReadXwd(xwdFile, shot);
}

namespace {

// The X libraries opened at run time (the tests need no headers of theirs),
// with a connection to the server's display; `ok` when all of it is there.
struct XLink {
  using Open = void* (*)(const char*);
  using CloseFn = int (*)(void*);
  using ToCode = unsigned char (*)(void*, unsigned long);
  using SyncFn = int (*)(void*, int);
  using RootFn = unsigned long (*)(void*);
  using TreeFn = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*);
  using FreeFn = int (*)(void*);
  using Motion = int (*)(void*, int, int, int, unsigned long);
  using KeyFn = int (*)(void*, unsigned, int, unsigned long);
  using ButtonFn = int (*)(void*, unsigned, int, unsigned long);
  using FocusFn = int (*)(void*, unsigned long*, int*);
  // Xlib's window attributes, member for member.
  struct Attributes {
    // Fields must keep Xlib's order and types exactly, because XGetWindowAttributes writes through
    // a pointer to this struct.
    int x, y, width, height, border_width, depth;
    void* visual;
    unsigned long root;
    int c_class, bit_gravity, win_gravity, backing_store;
    unsigned long backing_planes, backing_pixel;
    int save_under;
    unsigned long colormap;
    int map_installed, map_state;
    long all_event_masks, your_event_mask, do_not_propagate_mask;
    int override_redirect;
    void* screen;
  };
  using AttributesFn = int (*)(void*, unsigned long, Attributes*);
  // Xlib's IsViewable value for map_state: the window and all its ancestors are mapped.
  static constexpr int kIsViewable = 2;

  // Each entry point is looked up by name. A connection is opened only when all of them resolve,
  // so `ok()` also guarantees that every pointer below is usable.
  explicit XLink(const std::string& display) {
    x11 = dlopen("libX11.so.6", RTLD_NOW);
    xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11 || !xtst) return;
    auto open = reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
    closeDisplay = reinterpret_cast<CloseFn>(dlsym(x11, "XCloseDisplay"));
    toCode = reinterpret_cast<ToCode>(dlsym(x11, "XKeysymToKeycode"));
    sync = reinterpret_cast<SyncFn>(dlsym(x11, "XSync"));
    root = reinterpret_cast<RootFn>(dlsym(x11, "XDefaultRootWindow"));
    tree = reinterpret_cast<TreeFn>(dlsym(x11, "XQueryTree"));
    freeData = reinterpret_cast<FreeFn>(dlsym(x11, "XFree"));
    attributes = reinterpret_cast<AttributesFn>(dlsym(x11, "XGetWindowAttributes"));
    focus = reinterpret_cast<FocusFn>(dlsym(x11, "XGetInputFocus"));
    motion = reinterpret_cast<Motion>(dlsym(xtst, "XTestFakeMotionEvent"));
    key = reinterpret_cast<KeyFn>(dlsym(xtst, "XTestFakeKeyEvent"));
    button = reinterpret_cast<ButtonFn>(dlsym(xtst, "XTestFakeButtonEvent"));
    if (open && closeDisplay && toCode && sync && root && tree && freeData && attributes && focus && motion && key &&
        button)
      connection = open(display.c_str());
  }
  ~XLink() {
    if (connection) {
      // Flushing before closing makes the server process the fake events queued on this connection
      // before it goes away.
      sync(connection, 0);
      closeDisplay(connection);
    }
    if (xtst) dlclose(xtst);
    if (x11) dlclose(x11);
  }
  XLink(const XLink&) = delete;
  XLink& operator=(const XLink&) = delete;
  bool ok() const { return connection != nullptr; }

  void* x11 = nullptr;
  void* xtst = nullptr;
  void* connection = nullptr;
  CloseFn closeDisplay = nullptr;
  ToCode toCode = nullptr;
  SyncFn sync = nullptr;
  RootFn root = nullptr;
  TreeFn tree = nullptr;
  FreeFn freeData = nullptr;
  AttributesFn attributes = nullptr;
  FocusFn focus = nullptr;
  Motion motion = nullptr;
  KeyFn key = nullptr;
  ButtonFn button = nullptr;
};

}  // namespace

// Moves the pointer to (x, y) and presses the key. With `holdMs` it waits before releasing, then
// releases it. Returns false for a keysym without a keycode or for a failed request.
bool XServer::PressKeyAt(int x, int y, unsigned long keysym, int holdMs) {
  XLink link(m_display);
  if (!link.ok()) return false;
  const unsigned code = link.toCode(link.connection, keysym);
  // Screen -1 tells XTest to use the current screen. The press is synced so the hold time starts
  // only once the server has it.
  if (code == 0 || !link.motion(link.connection, -1, x, y, 0) || !link.key(link.connection, code, 1, 0)) return false;
  link.sync(link.connection, 0);
  if (holdMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
  return link.key(link.connection, code, 0, 0) != 0;
}

// Presses the key at (x, y) and keeps it down while `seen` is polled every 5 ms, for up to
// `boundMs`. Once the key has been pressed, the release is sent whatever the outcome. Returns
// whether `seen` became true while the key was held.
bool XServer::HoldKeyUntil(int x, int y, unsigned long keysym, const std::function<bool()>& seen, int boundMs) {
  XLink link(m_display);
  if (!link.ok()) return false;
  const unsigned code = link.toCode(link.connection, keysym);
  if (code == 0 || !link.motion(link.connection, -1, x, y, 0) || !link.key(link.connection, code, 1, 0)) return false;
  link.sync(link.connection, 0);
  const auto end = Clock::now() + std::chrono::milliseconds(boundMs);
  bool held = seen();
  while (!held && MsLeft(end) > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    held = seen();
  }
  link.key(link.connection, code, 0, 0);
  return held;
}

// Returns NoConnection when libX11 or the display cannot be reached within kConnectSeconds.
// Otherwise the event is sent and the connection synced, so the server's error reply reaches the
// client before Sent is returned.
SendResult SendToNoWindow(const std::string& display) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  if (!x11) return SendResult::NoConnection;
  using Open = void* (*)(const char*);
  using CloseFn = int (*)(void*);
  using SendFn = int (*)(void*, unsigned long, int, long, void*);
  using SyncFn = int (*)(void*, int);
  auto open = reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
  auto closeDisplay = reinterpret_cast<CloseFn>(dlsym(x11, "XCloseDisplay"));
  auto send = reinterpret_cast<SendFn>(dlsym(x11, "XSendEvent"));
  auto sync = reinterpret_cast<SyncFn>(dlsym(x11, "XSync"));
  void* connection = nullptr;
  if (open && closeDisplay && send && sync) {
    // The connection is the test's own premise: it is tried again for a
    // while before the send is given up as not made.
    const auto end = Clock::now() + std::chrono::seconds(kConnectSeconds);
    while (!(connection = open(display.c_str())) && MsLeft(end) > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!connection) {
    dlclose(x11);
    return SendResult::NoConnection;
  }
  // An XEvent is 24 longs: a client message (type 33, format 32 at byte 48)
  // to a window no client has.
  long event[24] = {};
  // Writes the fields as ints into a buffer of longs, so the bytes line up with an XEvent union on
  // a 64-bit layout.
  reinterpret_cast<int*>(event)[0] = 33;
  reinterpret_cast<int*>(event)[12] = 32;
  constexpr unsigned long kNoSuchWindow = 0x1fffff0;
  send(connection, kNoSuchWindow, 0, 0, event);
  sync(connection, 0);  // the error comes back here
  closeDisplay(connection);
  dlclose(x11);
  return SendResult::Sent;
}

// Left-button press and release at (x, y). The `&&` chain stops at the first failed request.
bool XServer::ClickAt(int x, int y) {
  XLink link(m_display);
  return link.ok() && link.motion(link.connection, -1, x, y, 0) && link.button(link.connection, 1, 1, 0) &&
         link.button(link.connection, 1, 0, 0);
}

// Returns 0 when the display cannot be reached. The revert-to mode that XGetInputFocus reports is
// ignored.
unsigned long XServer::InputFocus() {
  XLink link(m_display);
  unsigned long window = 0;
  int revert = 0;
  if (link.ok()) link.focus(link.connection, &window, &revert);
  return window;
}

// Retries a fresh connection every 50 ms for up to kConnectSeconds. True means a client could
// connect at that moment.
bool XServer::TakesConnections() {
  const auto end = Clock::now() + std::chrono::seconds(kConnectSeconds);
  for (;;) {
    if (XLink(m_display).ok()) return true;
    if (MsLeft(end) == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Returns the window's WM_NAME as text from a UTF-8 conversion. When `type` is given, it also
// returns the name of the property's encoding atom. Returns an empty string when the name cannot
// be read.
std::string XServer::WindowName(unsigned long window, std::string* type) {
  // Xlib's text property, member for member.
  struct TextProperty {
    unsigned char* value;
    unsigned long encoding;
    int format;
    unsigned long nitems;
  };
  using GetName = int (*)(void*, unsigned long, TextProperty*);
  using ToList = int (*)(void*, TextProperty*, char***, int*);
  using FreeList = void (*)(char**);
  using AtomName = char* (*)(void*, unsigned long);
  XLink link(m_display);
  if (!link.ok()) return "";
  auto getName = reinterpret_cast<GetName>(dlsym(link.x11, "XGetWMName"));
  auto toList = reinterpret_cast<ToList>(dlsym(link.x11, "Xutf8TextPropertyToTextList"));
  auto freeList = reinterpret_cast<FreeList>(dlsym(link.x11, "XFreeStringList"));
  auto atomName = reinterpret_cast<AtomName>(dlsym(link.x11, "XGetAtomName"));
  TextProperty name{};
  if (!getName || !toList || !freeList || !atomName || !getName(link.connection, window, &name)) return "";
  if (type) {
    char* typeName = atomName(link.connection, name.encoding);
    *type = typeName ? typeName : "";
    if (typeName) link.freeData(typeName);
  }
  std::string text;
  char** list = nullptr;
  int count = 0;
  if (toList(link.connection, &name, &list, &count) >= 0 && list) {
    // A name split into several list items is joined with nothing between them.
    for (int i = 0; i < count; ++i) text += list[i];
    freeList(list);
  }
  if (name.value) link.freeData(name.value);
  return text;
}

// Lists the root's direct children that are viewable, with their position relative to the root and
// their size. Unmapped or unreadable windows are left out.
std::vector<XServer::TopWindow> XServer::TopLevelWindows() {
  std::vector<TopWindow> windows;
  XLink link(m_display);
  if (!link.ok()) return windows;
  unsigned long rootOut = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!link.tree(link.connection, link.root(link.connection), &rootOut, &parent, &children, &count)) return windows;
  for (unsigned i = 0; i < count; ++i) {
    XLink::Attributes a{};
    if (link.attributes(link.connection, children[i], &a) && a.map_state == XLink::kIsViewable)
      windows.push_back({children[i], a.x, a.y, a.width, a.height});
  }
  if (children) link.freeData(children);
  return windows;
}

// Allocates read-write cells of the default colour map one at a time until the server refuses or
// 256 are held. It then frees the last `leave` of them back. For example, 200 cells taken with
// `leave` 3 leaves 197 held; a negative `leave` frees none.
ColourCellHog::ColourCellHog(const std::string& display, int leave) {
  m_x11 = dlopen("libX11.so.6", RTLD_NOW);
  if (!m_x11) return;
  using Open = void* (*)(const char*);
  using ScreenFn = int (*)(void*);
  using MapFn = unsigned long (*)(void*, int);
  using CellsFn = int (*)(void*, unsigned long, int, unsigned long*, unsigned, unsigned long*, unsigned);
  using SyncFn = int (*)(void*, int);
  auto open = reinterpret_cast<Open>(dlsym(m_x11, "XOpenDisplay"));
  auto screen = reinterpret_cast<ScreenFn>(dlsym(m_x11, "XDefaultScreen"));
  auto map = reinterpret_cast<MapFn>(dlsym(m_x11, "XDefaultColormap"));
  auto cells = reinterpret_cast<CellsFn>(dlsym(m_x11, "XAllocColorCells"));
  auto sync = reinterpret_cast<SyncFn>(dlsym(m_x11, "XSync"));
  if (!open || !screen || !map || !cells || !sync || !(m_connection = open(display.c_str()))) return;
  // One cell at a time until none is left, then `leave` of them back.
  const unsigned long colours = map(m_connection, screen(m_connection));
  std::vector<unsigned long> taken;
  unsigned long pixel = 0;
  while (taken.size() < 256 && cells(m_connection, colours, 0, nullptr, 0, &pixel, 1)) taken.push_back(pixel);
  using FreeFn = int (*)(void*, unsigned long, unsigned long*, int, unsigned long);
  auto freeColours = reinterpret_cast<FreeFn>(dlsym(m_x11, "XFreeColors"));
  const size_t back = std::min(taken.size(), static_cast<size_t>(std::max(leave, 0)));
  if (freeColours && back > 0)
    freeColours(m_connection, colours, taken.data() + taken.size() - back, static_cast<int>(back), 0);
  sync(m_connection, 0);
  // When XFreeColors cannot be found, nothing was freed, so every cell taken is still counted as
  // held.
  m_held = static_cast<int>(taken.size() - (freeColours ? back : 0));
}

ColourCellHog::~ColourCellHog() {
  if (m_connection) {
    using CloseFn = int (*)(void*);
    if (auto closeDisplay = reinterpret_cast<CloseFn>(dlsym(m_x11, "XCloseDisplay"))) closeDisplay(m_connection);
  }
  if (m_x11) dlclose(m_x11);
}

// --- Images --------------------------------------------------------------------

namespace {

// One named sample point. `what` is kept for naming the point; the comparison itself reads only
// `x` and `y`.
struct TitlePoint {
  const char* what;
  int x, y;
};
// The sample's title, by position in the frame.
constexpr TitlePoint kTitlePoints[] = {
    {"sky", 20, 20},         {"ground", 20, 460},      {"trees", 600, 300},
    {"menu frame, top", 300, 240}, {"menu frame, right", 417, 300}, {"menu frame, bottom", 300, 465},
    {"menu inside", 200, 300}, {"hand on the first entry", 204, 256}, {"no hand on the second", 204, 288},
};

}  // namespace

// Checks each sample point of the golden title against the screenshot placed at (left, top) and
// scaled by `scale`. The point is taken at the pixel's centre, so with scale 2 the sky point (20,
// 20) is read at left + 41, top + 41. A channel differing by more than 8, or a point falling
// outside the shot, fails the match. The golden image must cover every point.
bool ShowsTitleAt(const testsupport::RgbImage& shot, const testsupport::RgbImage& golden, int left, int top,
                  double scale) {
  for (const TitlePoint& p : kTitlePoints) {
    const int sx = left + static_cast<int>((p.x + 0.5) * scale), sy = top + static_cast<int>((p.y + 0.5) * scale);
    if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) return false;
    const uint32_t got = shot.pixels[static_cast<size_t>(sy) * shot.width + sx];
    const uint32_t want = golden.pixels[static_cast<size_t>(p.y) * golden.width + p.x];
    for (int shift : {16, 8, 0})
      if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 8) return false;
  }
  return true;
}

// Finds the first top-left position, scanning rows from the top and each row from the left, where
// every pattern pixel matches within `tolerance` per channel. The search window runs from left/top
// up to right/bottom, which are exclusive, and negative right/bottom mean the image edges. A
// pattern wider than the window never matches.
bool FindImage(const testsupport::RgbImage& image, const testsupport::RgbImage& pattern, int& atX, int& atY,
               int tolerance, int left, int top, int right, int bottom) {
  if (right < 0) right = image.width;
  if (bottom < 0) bottom = image.height;
  auto near = [tolerance](uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0}) {
      const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      if (d > tolerance || d < -tolerance) return false;
    }
    return true;
  };
  for (int y = std::max(0, top); y + pattern.height <= std::min(bottom, image.height); ++y)
    for (int x = std::max(0, left); x + pattern.width <= std::min(right, image.width); ++x) {
      bool all = true;
      for (int py = 0; py < pattern.height && all; ++py)
        for (int px = 0; px < pattern.width; ++px)
          if (!near(image.pixels[static_cast<size_t>(y + py) * image.width + x + px],
                    pattern.pixels[static_cast<size_t>(py) * pattern.width + px])) {
            all = false;
            break;
          }
      if (all) {
        atX = x;
        atY = y;
        return true;
      }
    }
  return false;
}

// Renders Shift-JIS text in the dialog face at its natural size, with `ink` on `paper`. With
// `cropToInk`, the result is trimmed to the bounding box of pixels that differ from paper. Text
// with no ink returns an image with no pixels.
testsupport::RgbImage DialogText(const std::string& sjis, uint32_t ink, uint32_t paper, bool cropToInk) {
  testsupport::RgbImage img;
  plat::text::MeasureText(plat::text::kDialogFace, plat::text::kDialogEmPixels, sjis, &img.width, &img.height);
  img.pixels.assign(static_cast<size_t>(img.width) * img.height, paper);
  plat::text::DrawTextPixels32(img.pixels.data(), img.width, img.height, img.width, 0, 0, plat::text::kDialogFace,
                               plat::text::kDialogEmPixels, sjis, ink);
  if (!cropToInk) return img;
  int left = img.width, top = img.height, right = -1, bottom = -1;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.pixels[static_cast<size_t>(y) * img.width + x] != paper) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  testsupport::RgbImage out;
  if (right < 0) return out;
  out.width = right - left + 1;
  out.height = bottom - top + 1;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) out.pixels.push_back(img.pixels[static_cast<size_t>(y) * img.width + x]);
  return out;
}

// Maps each pattern pixel to the nearest colour found in `shot`, by squared RGB distance, so a
// pattern can be searched for on a screen of reduced depth. Ties keep the colour seen first. An
// empty shot leaves the pattern unchanged.
testsupport::RgbImage AsShownOn(const testsupport::RgbImage& pattern, const testsupport::RgbImage& shot) {
  std::vector<uint32_t> shown;
  uint32_t last = 0;
  for (uint32_t p : shot.pixels)
    if ((shown.empty() || p != last) && std::find(shown.begin(), shown.end(), p) == shown.end()) {
      shown.push_back(p);
      last = p;
    }
  auto distance = [](uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift : {16, 8, 0}) {
      const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
      sum += d * d;
    }
    return sum;
  };
  testsupport::RgbImage out = pattern;
  for (uint32_t& p : out.pixels) {
    uint32_t best = shown.empty() ? p : shown[0];
    for (uint32_t c : shown)
      if (distance(c, p) < distance(best, p)) best = c;
    p = best;
  }
  return out;
}

// Big-endian header of 25 words, the window name, the colour map (pixel,
// red, green, blue in 16 bits, flags, a pad byte), then rows of
// bytes_per_line: pixels of 3 or 4 bytes split by the masks, or of one byte
// shown through the colour map.
bool ReadXwd(const std::string& path, testsupport::RgbImage& out) {
  std::ifstream in(path, std::ios::binary);
  const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 100 bytes are needed for the header fields read below.
  if (d.size() < 100) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(d.data());
  auto word = [&](size_t at) {
    const uint8_t* p = bytes + at;
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  };
  auto half = [&](size_t at) { return static_cast<uint32_t>(bytes[at] << 8 | bytes[at + 1]); };
  // Header words are read at fixed byte offsets: size at 0, width at 16, height at 20, byte order
  // at 28, bits per pixel at 44, bytes per line at 48, the masks at 56 to 64, and the colour count
  // at 76.
  const uint32_t headerSize = word(0), width = word(16), height = word(20), byteOrder = word(28);
  const uint32_t bitsPerPixel = word(44), bytesPerLine = word(48), colours = word(76);
  const uint32_t rMask = word(56), gMask = word(60), bMask = word(64);
  const size_t pixelBytes = bitsPerPixel / 8;
  // Each colour map entry takes 12 bytes. For example, a header of 100 plus 256 entries puts the
  // pixels at byte 3172.
  const size_t start = headerSize + size_t{colours} * 12;
  if ((pixelBytes != 1 && pixelBytes != 3 && pixelBytes != 4) || start + size_t{height} * bytesPerLine > d.size())
    return false;
  uint32_t shown[256] = {};
  for (uint32_t i = 0; pixelBytes == 1 && i < colours; ++i) {
    const size_t at = headerSize + size_t{i} * 12;
    // Keeps the high byte of each 16-bit component. Entries for pixel values above 255 are
    // ignored.
    if (word(at) < 256) shown[word(at)] = (half(at + 4) >> 8) << 16 | (half(at + 6) >> 8) << 8 | half(at + 8) >> 8;
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.resize(size_t{width} * height);
  auto channel = [](uint32_t p, uint32_t mask) {
    if (!mask) return 0u;
    // Shifts the masked bits down to bit 0. For example, mask 0xFF0000 shifts by 16, so 0x123456
    // gives 0x12.
    return (p & mask) >> __builtin_ctz(mask);
  };
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* q = bytes + start + size_t{y} * bytesPerLine + x * pixelBytes;
      uint32_t p = 0;
      // A byte order of 0 means least significant byte first, so byte k goes to bits 8k; otherwise
      // the bytes are reversed.
      for (size_t k = 0; k < pixelBytes; ++k) p |= uint32_t{q[byteOrder == 0 ? k : pixelBytes - 1 - k]} << (8 * k);
      out.pixels[size_t{y} * width + x] =
          pixelBytes == 1 ? shown[p] : channel(p, rMask) << 16 | channel(p, gMask) << 8 | channel(p, bMask);
    }
  return true;
}

// Whole file contents as bytes; a missing file gives an empty string.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `mkproject` on `folder` with up to 120 s to exit 0, then copies the folder's "default" tree
// to "data" so the game starts from it.
bool WriteStartedSample(const std::string& mkproject, const std::string& folder) {
  Child writer;
  if (!writer.Start({mkproject, folder}, {})) return false;
  writer.CloseInput();
  if (!writer.WaitExit(120000) || writer.ExitCode() != 0) return false;
  std::error_code error;
  std::filesystem::copy(folder + "/default", folder + "/data", std::filesystem::copy_options::recursive, error);
  return !error;
}

// Rewrites the values of the Direct3D, WindowMode and Bpp lines in place and keeps all other
// lines. Keys missing from the file are not added, and a missing file becomes an empty one.
void SetDisplayIni(const std::string& folder, int direct3d, int windowMode, int bpp) {
  std::ifstream in(folder + "/System.ini");
  std::string ini;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Direct3D=", 0) == 0) line = "Direct3D=" + std::to_string(direct3d);
    if (line.rfind("WindowMode=", 0) == 0) line = "WindowMode=" + std::to_string(windowMode);
    if (line.rfind("Bpp=", 0) == 0) line = "Bpp=" + std::to_string(bpp);
    ini += line + "\n";
  }
  in.close();
  std::ofstream(folder + "/System.ini") << ini;
}

std::string FreshSampleFolder(const std::string& outDir, const std::string& mkproject) {
  // The folder is named after the running gtest test, so this must be called from inside a test.
  // Returns an empty string if the sample cannot be written or the run folder cannot be made.
  const std::string folder = outDir + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(outDir, error);
  if (!WriteStartedSample(mkproject, folder)) return "";
  std::filesystem::create_directories(folder + "/run", error);
  return error ? "" : folder;
}

std::vector<std::string> XEnvironment(const std::string& display, const std::vector<std::string>& extra) {
  // No session bus: without an address SDL's look for one starts a helper
  // from a fork of the program, which now and then never answers (the
  // start hangs reading its pipe) and otherwise costs a second a start.
  std::vector<std::string> env = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                  "ASAN_OPTIONS=detect_leaks=0",
                                  "HOME=" + std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp"),
                                  "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/session-bus"};
  // The list becomes the child's whole environment through execve, so nothing of the test's own
  // environment is passed on beyond HOME. Entries from `extra` are appended after the defaults.
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

}  // namespace smoke
