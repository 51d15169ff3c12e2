#pragma once
// What a test that runs the program (a start by InitGame or WinMain, a stage
// on the stage runner) leaves in the process, put back for the next test: a
// test program runs many of them in one process, where the program runs once.

namespace testsupport {

// Empties the main thread's queue of what the window left there (its quit
// message above all, which would end the next modal loop at once), and puts
// back as a new process has them: System.ini's settings, the boot, window,
// key and option settings, the project's records and the player's progress,
// the scene manager's state, the start and close flags, the display mode,
// the links of the alias surfaces to their sources, and the pointer's show
// count.
void PutBackProgramGlobals();

// Takes every message from the main thread's queue: what a window posted
// there (its moves, a quit) stays for the next test otherwise.
void EmptyMainThreadQueue();

// Puts the pointer's show count back to 0: a full-screen start hides the
// pointer until the count is below 0, one step further down each time.
void PutBackPointer();

// Calls PutBackProgramGlobals when it goes, for a test without a fixture.
class ProgramGlobalsPutBack {
 public:
  ProgramGlobalsPutBack() = default;
  ProgramGlobalsPutBack(const ProgramGlobalsPutBack&) = delete;
  ProgramGlobalsPutBack& operator=(const ProgramGlobalsPutBack&) = delete;
  ~ProgramGlobalsPutBack() { PutBackProgramGlobals(); }
};

}  // namespace testsupport
