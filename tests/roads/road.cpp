// The runs use SDL's dummy video and audio drivers: a script polls the
// input itself, so no key timing of a window system is involved.
#include "road.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/bmp_image.h"
#include "platform/text_encoding.h"
#include "support/kept_sample.h"

extern char** environ;

using testsupport::ScopedEnv;

namespace roads {

namespace {
// Beside a kept run's game folder's own files.
const char kKeptTrace[] = "kept-run.trace";
const char kKeptStamp[] = "kept-run.stamp";
}  // namespace

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

Road::Road(const char* name) : m_name(name) {
  m_game = m_dir.Path() + "/game";
  std::string error;
  m_ok = testsupport::CopySampleProject(m_game, error);
  if (!m_ok) m_failure = "road " + m_name + ": the sample was not written: " + error;
}

Road::Road(const char* name, const std::string& keptFolder) : m_name(name) {
  m_game = keptFolder;
  m_trace = ReadHostFile(keptFolder + "/" + kKeptTrace);
  m_ok = true;
  m_exitCode = 0;
}

Road::~Road() {
  if (m_running <= 0) return;
  kill(m_running, SIGKILL);
  waitpid(m_running, nullptr, 0);
}

bool Road::Run(const std::string& runName, const std::string& script) {
  const std::string scriptPath = m_dir.Path() + "/" + runName + ".txt";
  const std::string tracePath = m_dir.Path() + "/" + runName + ".trace";
  // Escape on the screen the script ends on closes the game.
  std::ofstream(scriptPath) << script << "hold 1 0x1B\nwait 60\n";
  const int code = m_exitCode = Spawn(scriptPath.c_str(), tracePath);
  m_trace = ReadHostFile(tracePath);
  const std::string faults = FaultLines(GameFile("Report_Game.txt"));
  if (!faults.empty()) m_reportFaults += "road " + m_name + ", run " + runName + ", Report_Game.txt:\n" + faults;
  if (code == 0) return true;
  std::ostringstream why;
  why << "road " << m_name << ", run " << runName << ": "
      << (code == kNotClosed ? std::string("the game did not close after its script")
                             : "exit code " + std::to_string(code))
      << "\n"
      << "step: " << MissedStep() << "\nlast trace lines:\n"
      << LastLines(m_trace, 12);
  m_failure = why.str();
  return false;
}

bool Road::Start(const std::string& runName) {
  const std::string tracePath = m_dir.Path() + "/" + runName + ".trace";
  m_running = Launch(nullptr, tracePath);
  struct stat st;
  for (int waited = 0; m_running > 0 && waited <= 60000; waited += 10) {
    if (stat(tracePath.c_str(), &st) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  m_failure = "road " + m_name + ", run " + runName + ": the game did not start\n" +
              LastLines(ReadHostFile(m_game + "/stderr.txt"), 8);
  return false;
}

std::vector<std::string> Road::Lines(const std::vector<std::string>& kinds) const {
  std::vector<std::string> lines;
  std::istringstream in(m_trace);
  for (std::string line; std::getline(in, line);)
    for (const std::string& kind : kinds)
      if (line.rfind(kind, 0) == 0) lines.push_back(line);
  return lines;
}

bool Road::KeepShot(const std::string& name) const {
  const std::string from = m_game + "/" + name + ".png";
  testsupport::RgbImage image;
  if (!testsupport::ReadPng(from, image) || image.width != 640 || image.height != 480) return false;
  mkdir(ROADS_OUT_DIR, 0755);
  std::ofstream(std::string(ROADS_OUT_DIR) + "/" + m_name + "-" + name + ".png", std::ios::binary)
      << ReadHostFile(from);
  return true;
}

std::string Road::Tail() const { return "road " + m_name + ", last trace lines:\n" + LastLines(m_trace, 12); }

pid_t Road::Launch(const char* script, const std::string& tracePath) {
  ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
  ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
  ScopedEnv scriptEnv{"TAVRIK_SCRIPT", script};
  ScopedEnv traceEnv{"TAVRIK_TRACE", tracePath.c_str()};
  // The lock of the one running copy lies here: roads run side by side.
  ScopedEnv runtime{"XDG_RUNTIME_DIR", m_dir.Path().c_str()};
  const std::string err = m_game + "/stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 2) < 0 || chdir(m_game.c_str()) != 0) _exit(127);
    char* const argv[] = {const_cast<char*>(GAME_FILE), nullptr};
    execve(GAME_FILE, argv, environ);
    _exit(127);
  }
  return pid < 0 ? -1 : pid;
}

int Road::Spawn(const char* script, const std::string& tracePath) {
  const pid_t pid = Launch(script, tracePath);
  if (pid < 0) return -1;
  // The script closes the game; one that ended and left it running fails.
  int afterEnd = -1;
  for (int waited = 0; waited <= 180000 && afterEnd < 10000; waited += 10) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (afterEnd >= 0)
      afterEnd += 10;
    else if (ReadHostFile(tracePath).find("\nscript end") != std::string::npos)
      afterEnd = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return afterEnd >= 0 ? kNotClosed : -1;
}

std::string Road::MissedStep() const {
  const std::string err = ReadHostFile(m_game + "/stderr.txt");
  const size_t at = err.find("script line ");
  if (at == std::string::npos) return "(none missed; see stderr)\n" + LastLines(err, 8);
  return err.substr(at, err.find('\n', at) - at);
}

namespace {

// What marks a report line as a fault. The hardware report, the fonts and
// SoundFont chosen, a machine without a sound device and the temporary
// files a start removes are not faults.
const char* const kFaultMarks[] = {
    "Err",                       // the drawing layer's failures ("LoadImage Err bmp\...")
    "err V[", "err L[",          // a checked access out of range
    "\x8E\xB8\x94\x73",          // "失敗": a load, save or creation that failed
    "\x82\xDC\x82\xB9\x82\xF1",  // "ません": a file that cannot be opened or read
    "\x94\x6A\x91\xB9",          // "破損": a damaged stage file
    "Midi ",                     // the MIDI reader's complaints about a file
    "cannot", "could not", "not read", "damaged", "ends early", "no surface", "longer than",
    "of 65536 bytes", "outside the map", "no hero", "drops item", "cut after",
};

}  // namespace

std::string FaultLines(const std::string& report) {
  std::string faults;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (const char* mark : kFaultMarks)
      if (line.find(mark) != std::string::npos) {
        faults += "  " + plat::Cp932ToUtf8(line) + "\n";
        break;
      }
  }
  return faults;
}

namespace {

// What makes a kept run stale: the game and the test program (which writes
// the sample and holds the scripts), each by its file's identity and time.
std::string ProgramsStamp() {
  const std::string game = testsupport::FileStamp(GAME_FILE);
  const std::string self = testsupport::FileStamp("/proc/self/exe");
  return game.empty() || self.empty() ? "" : game + self;
}

}  // namespace

std::unique_ptr<Road> SharedRun(const std::string& name, const std::function<std::string(Road&)>& play,
                                std::string& failure) {
  namespace fs = std::filesystem;
  const std::string stamp = ProgramsStamp();
  // The folder is named for the programs, so the tests of one build never
  // remove what another of them keeps; those of earlier builds go.
  const std::string hash = testsupport::StampHash(stamp);
  const std::string prefix = "kept-" + name + "-";
  const std::string kept = std::string(ROADS_OUT_DIR) + "/" + prefix + hash;
  if (!stamp.empty() && ReadHostFile(kept + "/" + kKeptStamp) == stamp)
    return std::make_unique<Road>(name.c_str(), kept);

  auto road = std::make_unique<Road>(name.c_str());
  failure = play(*road);
  if (failure.empty()) failure = road->ReportFaults();
  if (!failure.empty()) return nullptr;
  if (stamp.empty()) return road;
  std::error_code ec;
  fs::create_directories(ROADS_OUT_DIR, ec);
  testsupport::RemoveOtherStamps(ROADS_OUT_DIR, prefix, hash);
  // Kept whole under a name of its own, then renamed into place: a test
  // beside this one sees no folder or the whole of one.
  const std::string building = kept + ".tmp" + std::to_string(getpid());
  ec.clear();
  fs::copy(road->GameFolder(), building, fs::copy_options::recursive, ec);
  std::ofstream(building + "/" + kKeptTrace, std::ios::binary) << road->Trace();
  std::ofstream(building + "/" + kKeptStamp, std::ios::binary) << stamp;
  if (!ec) fs::rename(building, kept, ec);
  if (ec) fs::remove_all(building, ec);  // another test kept the same run first
  return road;
}

std::string LastLines(const std::string& text, int n) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string out;
  for (size_t i = lines.size() > static_cast<size_t>(n) ? lines.size() - n : 0; i < lines.size(); ++i)
    out += "  " + lines[i] + "\n";
  return out;
}

std::string Hex(uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", colour & 0xFFFFFFu);
  return text;
}

std::string SampledPointsDiffer(const Road& road, const char* shot, const char* step,
                                std::span<const SamplePoint> points) {
  testsupport::RgbImage image;
  if (!testsupport::ReadPng(road.GameFolder() + "/" + shot + ".png", image) || image.width != 640 ||
      image.height != 480)
    return road.Name() + ", step " + step + ": no 640x480 shot " + shot + "\n";
  std::string differ;
  int count = 0;
  for (const SamplePoint& point : points) {
    if (std::string(point.shot) != shot) continue;
    ++count;
    plat::BmpImage bmp;
    const std::string file = road.GameFolder() + "/bmp/" + point.image + ".bmp";
    if (plat::LoadBmp(file, bmp) != plat::BmpStatus::Ok) return "the sample's " + file + " does not load\n";
    const uint32_t want = bmp.Colour(point.sx, point.sy);
    const uint32_t got = image.pixels[static_cast<size_t>(point.y) * 640 + point.x] & 0xFFFFFFu;
    if (want != got)
      differ += road.Name() + ", step " + step + ": shot " + shot + " at (" + std::to_string(point.x) + ", " +
                std::to_string(point.y) + ") is " + Hex(got) + ", " + point.image + ".bmp at (" +
                std::to_string(point.sx) + ", " + std::to_string(point.sy) + ") is " + Hex(want) + "\n";
  }
  if (count == 0) return std::string("no sampled points for the shot ") + shot + "\n";
  return differ;
}

int DifferingPixels(const testsupport::RgbImage& a, const testsupport::RgbImage& b, int top, int bottom, int left,
                    int right) {
  int differ = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      if (y >= 460 && x >= 490) continue;  // "FPS" counts real time
      const size_t i = static_cast<size_t>(y) * 640 + x;
      if (a.pixels[i] != b.pixels[i]) ++differ;
    }
  return differ;
}

testsupport::RgbImage Shot(const Road& road, const std::string& name) {
  testsupport::RgbImage image;
  if (!testsupport::ReadPng(road.GameFolder() + "/" + name + ".png", image) || image.width != 640 ||
      image.height != 480)
    image.pixels.assign(640 * 480, 0xFF000000u);  // differs from every shot
  image.width = 640;
  image.height = 480;
  return image;
}

}  // namespace roads
