#pragma once
// A road: the game executable driven by a script over a fresh copy of the
// sample project, and what its runs leave to check: the trace, the shots
// (kept in build/roads/) and the files it wrote. Shared by the road tests.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "support/png_image.h"
#include "support/sample_scripts.h"
#include "support/test_support.h"

namespace roads {

std::string ReadHostFile(const std::string& path);

// One road: the sample written once, then runs of the game in it.
class Road {
 public:
  explicit Road(const char* name);
  // The game folder a run left and kept (see SharedRun), with that run's
  // trace: its shots, files and trace to check, and nothing run.
  Road(const char* name, const std::string& keptFolder);
  ~Road();
  Road(const Road&) = delete;
  Road& operator=(const Road&) = delete;

  // Runs the game under `script`; true when it ended in order (exit 0): the
  // script's Escape closed it.
  bool Run(const std::string& runName, const std::string& script);
  // The last run's exit status: -1 when a signal ended it, -2 when it did
  // not close after its script.
  int ExitCode() const { return m_exitCode; }
  // The last run's whole trace.
  const std::string& Trace() const { return m_trace; }

  // The game started without a script, paced as a player's, and left
  // running until the road ends; true once it runs (it opened its trace).
  bool Start(const std::string& runName);
  // The process id of the game Start began.
  pid_t Running() const { return m_running; }

  // The trace lines of the last run that start with one of `kinds`.
  std::vector<std::string> Lines(const std::vector<std::string>& kinds) const;

  // The shot NAME.png of the game folder copied to build/roads/ as
  // ROAD-NAME.png; false when the game did not write it as a 640x480 PNG.
  bool KeepShot(const std::string& name) const;

  std::string GameFile(const std::string& relative) const { return ReadHostFile(m_game + "/" + relative); }
  // The fault lines (FaultLines) that the report log of each run held when
  // it ended: "" when the sample loaded whole and every save went through.
  const std::string& ReportFaults() const { return m_reportFaults; }
  const std::string& GameFolder() const { return m_game; }
  bool Ok() const { return m_ok; }
  const std::string& Failure() const { return m_failure; }
  std::string Tail() const;
  std::string Name() const { return "road " + m_name; }

 private:
  // The game started in the road's folder on the dummy drivers under
  // `script` (null: none), writing `tracePath`; its process id, or -1.
  pid_t Launch(const char* script, const std::string& tracePath);
  int Spawn(const char* script, const std::string& tracePath);
  static constexpr int kNotClosed = -2;
  std::string MissedStep() const;

  std::string m_name;
  testsupport::ScopedWorkDir m_dir;
  std::string m_game;
  std::string m_trace;
  std::string m_failure;
  std::string m_reportFaults;
  bool m_ok = false;
  pid_t m_running = -1;  // the game Start began
  int m_exitCode = -1;
};

// The lines of a report log that tell of a fault: a file that did not load
// or is damaged, a surface or texture not made, a checked access out of
// range, a save that failed; in UTF-8, each on its own line indented by two
// blanks.
std::string FaultLines(const std::string& report);

// A run that every test of a road compares with, played once for a build of
// the game and the tests: the first test that needs it plays it with `play`
// (which returns "" when the run went as it should) and keeps its game
// folder as build/roads/kept-NAME, stamped with the two programs; the tests
// after it take that folder instead of playing again. A run that failed or
// wrote a fault line in its report is not kept. Null, and `failure` set,
// when the run failed.
std::unique_ptr<Road> SharedRun(const std::string& name, const std::function<std::string(Road&)>& play,
                                std::string& failure);

// The last n lines of a text, each indented by two blanks.
std::string LastLines(const std::string& text, int n);

// A pixel of a shot where one of the sample's own images is drawn unchanged.
using SamplePoint = testsupport::IMAGEPOINT;

std::string Hex(uint32_t colour);

// The shot's points of `points` against the sample's images: an empty text
// when all match, else a line per point that does not.
std::string SampledPointsDiffer(const Road& road, const char* shot, const char* step,
                                std::span<const SamplePoint> points);

// The pixels of two shots that differ outside the frame-rate box.
int DifferingPixels(const testsupport::RgbImage& a, const testsupport::RgbImage& b, int top = 0, int bottom = 480,
                    int left = 0, int right = 640);

// The road's shot NAME.png; one that differs from every shot when it is
// missing or not 640x480.
testsupport::RgbImage Shot(const Road& road, const std::string& name);

}  // namespace roads
