#pragma once
// What the real-window tests share: programs started with pipes on their
// standard input and output (a program is told to go by closing its input,
// and says it is ready by a line), a virtual X server that says its display
// once it takes connections, screenshots, and keys and pointer moves sent
// through the server's test extension. Every wait is on a line or an exit;
// the time given is only a bound for a program that never answers.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/png_image.h"

namespace smoke {

// The program's full path found on PATH; empty when not installed.
std::string FindProgram(const std::string& name);

class Child {
 public:
  Child() = default;
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Starts args[0] with exactly `env`; stdin and stdout are pipes of ours,
  // stderr goes to `stderrFile` (or nowhere). `extraFd`, when not negative,
  // is the child's end of one more pipe, passed on as the same number.
  bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env,
             const std::string& stderrFile = "", int* extraRead = nullptr, int extraFd = -1);
  // The working directory of the next Start (the caller's by default).
  void SetWorkingDirectory(const std::string& dir) { m_cwd = dir; }
  // Reads the output until a line starting with `prefix` comes; the whole
  // line, or empty when the output ends first or after `boundMs`.
  std::string WaitLine(const std::string& prefix, int boundMs);
  // Waits for the end; false when still running after `boundMs`.
  bool WaitExit(int boundMs);
  int ExitCode() const;  // the exit status, or 128 + signal
  // Closes its input (the request to go), then SIGTERM, then SIGKILL after
  // the bound; waits for it.
  void Stop(int boundMs = 10000);
  void CloseInput();
  void Signal(int sig);
  pid_t Pid() const { return m_pid; }
  bool Running() const { return m_pid > 0 && !m_ended; }

 private:
  pid_t m_pid = -1;
  int m_in = -1, m_out = -1;
  bool m_ended = false;
  int m_status = 0;
  std::string m_buffered;
  std::string m_cwd;
};

// A virtual screen of w x h at `depth` bits (8 has a map of 256 colours) on
// a display number the server picks.
class XServer {
 public:
  ~XServer() { Stop(); }
  bool Start(int width, int height, int depth = 24);
  void Stop();
  void Kill();  // ends the server at once, as a lost connection
  const std::string& Display() const { return m_display; }
  Child& Process() { return m_server; }

  // The whole screen through xwd; false when it cannot be taken.
  bool Screenshot(const std::string& xwdFile, testsupport::RgbImage& shot);

  // Moves the pointer and presses and releases a key (an X keysym) there,
  // held for `holdMs` (a program that reads its keys once a frame needs a
  // few frames).
  bool PressKeyAt(int x, int y, unsigned long keysym, int holdMs = 0);
  // Moves the pointer and holds the key down there until `seen` holds
  // (asked every few milliseconds) or `boundMs` passed, then releases it:
  // a program that reads which keys are down once a frame sees it however
  // late its frame comes. Whether `seen` held.
  bool HoldKeyUntil(int x, int y, unsigned long keysym, const std::function<bool()>& seen, int boundMs);
  // Moves the pointer and clicks the left button there.
  bool ClickAt(int x, int y);

  // The top-level windows that show on the screen, bottom to top.
  struct TopWindow {
    unsigned long id;
    int x, y, width, height;
    bool Holds(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
  };
  std::vector<TopWindow> TopLevelWindows();
  // The window's WM_NAME as a reader of that property sees it, in UTF-8
  // (Xlib converting from the type it is stored in, named in `type`); empty
  // without one.
  std::string WindowName(unsigned long window, std::string* type = nullptr);
  // The window that has the keyboard (0 for none, 1 for the pointer's).
  unsigned long InputFocus();
  // Whether a connection from this process is made within kConnectSeconds.
  bool TakesConnections();

 private:
  Child m_server;
  std::string m_display;
};

// What a test's "within a second" gives the program: a second of its own
// time (support/held_back.h), less what a busy machine kept it waiting.
constexpr std::chrono::milliseconds kAtOnce{1000};

constexpr unsigned long kKeyReturn = 0xFF0D;
constexpr unsigned long kKeyEscape = 0xFF1B;
constexpr unsigned long kKeyUp = 0xFF52;
constexpr unsigned long kKeyDown = 0xFF54;
constexpr unsigned long kKeyZ = 0x7A;  // the first button (decide)

// Where `pattern` lies whole in `image` (each channel within `tolerance`),
// searched in the area given (the whole image by default); false if nowhere.
bool FindImage(const testsupport::RgbImage& image, const testsupport::RgbImage& pattern, int& atX, int& atY,
               int tolerance = 0, int left = 0, int top = 0, int right = -1, int bottom = -1);

// The dialogs' face and caption colours.
constexpr uint32_t kDialogFaceColour = 0xD4D0C8;
constexpr uint32_t kDialogCaptionColour = 0x0A246A;

// A Shift-JIS string as the text layer draws it in a dialog: `ink` on
// `paper`; cropped to its inked pixels when asked (a button's focus frame
// may cross the rest of its cell).
testsupport::RgbImage DialogText(const std::string& sjis, uint32_t ink = 0x000000,
                                 uint32_t paper = kDialogFaceColour, bool cropToInk = false);

// The sample's title in `shot`, a frame of 640 x 480 shown from `left`,
// `top` on, `scale` screen pixels to a frame pixel, each frame pixel on the
// screen pixel under its centre: its sky, ground, trees, the menu's frame
// and the hand on the first entry as in `golden`, each channel within 8.
bool ShowsTitleAt(const testsupport::RgbImage& shot, const testsupport::RgbImage& golden, int left, int top,
                  double scale = 1.0);

// Holds every cell of the screen's colour map that is free but `leave`, on
// a connection of its own, until it is destroyed: a screen of 8 bits whose
// other programs took the colours.
class ColourCellHog {
 public:
  ColourCellHog(const std::string& display, int leave);
  ~ColourCellHog();
  ColourCellHog(const ColourCellHog&) = delete;
  ColourCellHog& operator=(const ColourCellHog&) = delete;
  int Held() const { return m_held; }

 private:
  void* m_x11 = nullptr;
  void* m_connection = nullptr;
  int m_held = 0;
};

// `pattern` as a screen of 256 colours shows it: each pixel in the nearest
// of the colours `shot` shows, as a dialog draws there with the few colours
// it took.
testsupport::RgbImage AsShownOn(const testsupport::RgbImage& pattern, const testsupport::RgbImage& shot);

// An X window dump as colours.
bool ReadXwd(const std::string& path, testsupport::RgbImage& out);

// The whole file as it is; empty when it cannot be read.
std::string FileText(const std::string& path);

// Writes the sample project into the new folder `folder` with the program
// `mkproject`, and data\ beside default\ as after a first start, so that
// no box asks first; false when either fails.
bool WriteStartedSample(const std::string& mkproject, const std::string& folder);

// The sample's System.ini in `folder` set to the back end (Direct3D), the
// window mode and the depth given.
void SetDisplayIni(const std::string& folder, int direct3d, int windowMode, int bpp);

// A folder named for the running test under `outDir`, made anew with the
// sample in it as WriteStartedSample writes it and an empty run/ for the
// lock of the one running copy; empty when it cannot be written.
std::string FreshSampleFolder(const std::string& outDir, const std::string& mkproject);

// Sends an event to a window id the server has never given, on a connection
// of its own in this process, and waits for the server's answer (BadWindow):
// Sent when the process is still here afterwards; NoConnection when the
// connection could not be made within kConnectSeconds of tries (the test's
// premise, not the answer's effect).
enum class SendResult { Sent, NoConnection };
constexpr int kConnectSeconds = 30;
SendResult SendToNoWindow(const std::string& display);

// The environment a program under the server gets: the display, the X11
// driver, no leak report (the window system's libraries keep memory to the
// end), HOME, no session bus, and the extra entries given.
std::vector<std::string> XEnvironment(const std::string& display, const std::vector<std::string>& extra = {});

}  // namespace smoke
