// The files start-up cannot go on without: a damaged one is found and named
// in the report log, quietly, so that start-up can stop with its own box.
#include <gtest/gtest.h>

#include <string>

#include "record_test_env.h"
#include "records/common_palette.h"
#include "records/project_file.h"
#include "records/system.h"
#include "records/world_map.h"

namespace {

class ProjectFile : public RecordTest {};

// Returns the bytes a default-constructed T writes through its own Save; each kind uses these as
// its whole, readable file, and every damaged case below starts from them.
template <class T>
std::string Saved() {
  T record;
  cDataWriter w;
  record.Save(w);
  return w.Bytes();
}

}  // namespace

TEST_F(ProjectFile, ADamagedFileIsNamedAndNothingAsksToClose) {
  struct Kind {
    const char* path;
    std::string bytes;
  };
  const Kind kinds[] = {{"data\\System.dat", Saved<cEdSystem>()},
                        {"data\\WorldMap.dat", Saved<cEdWorldMap>()},
                        {"data\\CommonPalette.cplt4", Saved<cEdCommonPalette>()}};
  // Takes the bytes by value, so it returns a copy with the four bytes at offset at replaced by
  // the first four chars of word, and the kind's sample stays unchanged.
  auto with = [](std::string bytes, size_t at, const char* word) { return bytes.replace(at, 4, word, 4); };
  for (const Kind& kind : kinds) {
    const std::string& b = kind.bytes;
    struct Case {
      const char* what;
      std::string bytes;  // none when empty
      int result;
    };
    // Result 1 means the file was taken, 0 that it is absent, and -1 that it is damaged. The "one
    // more" case raises the low byte of the little-endian word at offset 4 by one and zeroes its
    // upper three bytes.
    const Case cases[] = {
        {"whole", b, 1},
        {"with bytes after its end", b + "tail", 1},
        {"missing", "", 0},
        {"cut in half", b.substr(0, b.size() / 2), -1},
        {"one byte short", b.substr(0, b.size() - 1), -1},
        {"its version word alone", b.substr(0, 4), -1},
        {"shorter than its version word", b.substr(0, 2), -1},
        {"its first count made huge", with(b, 4, "\xFF\xFF\xFF\x7F"), -1},
        {"its first count one more", with(b, 4, std::string(1, static_cast<char>(b[4] + 1)).append(3, '\0').c_str()),
         -1},
        {"its version an old one of another layout", with(b, 0, "\x37\x00\x00\x00"), -1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.path) + ": " + c.what);
      // A fresh working folder for each case keeps an earlier case's file and report lines from
      // leaking into this one.
      testsupport::ScopedWorkDir dir;
      ASSERT_EQ(ReportOpen("Report_Game.txt"), 1);
      std::string host = kind.path;
      // Game paths use a backslash, but the host file needs '/'; each path has exactly one
      // backslash.
      host.replace(host.find('\\'), 1, "/");
      if (!c.bytes.empty()) dir.WriteFile(host, c.bytes);
      cEdSystem system;
      cEdWorldMap map;
      cEdCommonPalette palette;
      // Index 5 is the letter after "data\\": 'S' picks the system record, 'W' the world map, and
      // anything else the palette. All three live for the whole case, so the reference stays
      // valid.
      cRecord& record = kind.path[5] == 'S'   ? static_cast<cRecord&>(system)
                        : kind.path[5] == 'W' ? static_cast<cRecord&>(map)
                                              : static_cast<cRecord&>(palette);
      EXPECT_EQ(LoadProjectRecord(record, kind.path), c.result);
      EXPECT_EQ(plat::CloseRequestCount(), 0u);
      const std::string report = dir.ReadFile("Report_Game.txt");
      EXPECT_EQ(report.find("err V"), std::string::npos) << report;
      // The damage line must appear exactly when the result is negative, so a missing file (0) or
      // a taken one is never named.
      EXPECT_EQ(report.find(std::string(kind.path) + " : the file is damaged or cut short") != std::string::npos,
                c.result < 0)
          << report;
    }
  }
}
