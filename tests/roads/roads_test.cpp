// The roads: the game executable driven by scripts over a fresh copy of the
// sample project, the way a player goes through it. Each road checks the
// trace's scenes and written files in order and the files it leaves behind;
// the shots of its key points are kept in build/roads/. A failure names the
// road, the script's step and the last lines of the trace. Every script
// ends with Escape, which closes the game as a player's key press does.
//
// The runs use SDL's dummy video and audio drivers: a script polls the
// input itself, so no key timing of a window system is involved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "records/save_bytes.h"
#include "records/save_data.h"
#include "records/system.h"
#include "records/world_map.h"
#include "road.h"
#include "support/png_image.h"
#include "support/sample_scripts.h"
#include "support/test_support.h"
#include "tools/sample/sample_project.h"
#include "tools/sample/sample_stages.h"

using namespace roads;
using testsupport::Tap;

namespace {

// From the title's first entry, new story, to the first stage cleared and
// back on the map; then saved to slot 1 from the map menu.
std::string StoryScript() {
  return "expect 600 scene 0\n"
         "wait 30\n"
         "shot title\n"
         "wait 2\n" +
         Tap("Z") +  // new story
         "expect 300 scene 1\n"
         "wait 30\n"
         "shot map_start\n"
         "hold 60 0x27\n"  // east along the road onto the bridge's entrance
         "wait 10\n" +
         Tap("0x26") + Tap("Z") +  // yes to the stage
         "expect 300 scene 4\n"
         "expect 600 stage play\n"
         "hold 900 0x27\n"  // the hero walks to the goal star
         "expect 10 stage clear\n"
         "wait 210\n"
         "shot results\n"
         "wait 2\n" +
         Tap("Z") +
         "expect 300 scene 1\n"
         "wait 60\n"
         "shot map_cleared\n"
         "wait 2\n" +
         Tap("X") +  // the map menu
         "expect 300 scene 2\n"
         "wait 30\n" +
         Tap("Z") +  // save
         "wait 5\n" + Tap("Z") +  // slot 1
         "wait 5\n"
         "shot slots\n"
         "wait 2\n" +
         Tap("0x26") + Tap("Z") +  // yes
         "expect 60 file user_data\\story\\Story01.dat\n"
         "wait 10\n";
}

std::string ContinueScript() {
  return "expect 600 scene 0\n"
         "wait 30\n" +
         Tap("0x28") + Tap("Z") +  // continue
         "wait 5\n"
         "shot continue_slots\n"
         "wait 2\n" +
         Tap("Z") +  // slot 1
         "expect 300 scene 1\n"
         "wait 30\n"
         "shot map_continued\n"
         "wait 2\n";
}

// From the title's challenge entry: stage 1 of the list played and cleared,
// the ranking entered with F3 under a typed name, its view closed and the
// results left, back on the list.
std::string ChallengeScript() {
  return testsupport::ChallengeToResultsScript() +
         Tap("0x72") +  // F3: into the ranking
         "type abc\n"
         "expect 60 file user_data\\challenge\\c01.rkg\n"
         "wait 30\n"
         "shot ranking\n"
         "expect 30 shot ranking\n" +
         Tap("Z") +  // the ranking view closed
         "wait 5\n" + Tap("Z") +  // the results left
         "expect 60 file user_data\\challenge\\Challenge.dat\n"
         "expect 300 scene 3\n"
         "wait 30\n"
         "shot select_cleared\n"
         "expect 30 shot select_cleared\n" +
         Tap("C") +  // the stage's ranking shown (button value 4)
         "wait 5\n"
         "shot select_ranking\n"
         "expect 30 shot select_ranking\n" +
         Tap("V") +  // its other category (button value 8)
         "wait 5\n"
         "shot select_ranking_next\n"
         "expect 30 shot select_ranking_next\n" +
         Tap("C") +  // and hidden again
         "wait 5\n"
         "shot select_hidden\n"
         "expect 30 shot select_hidden\n";
}

// From the title to the options: the volume raised from 7 to 8 and the
// registration mode moved from 0 to 3 (automatic, the registered name).
std::string OptionsScript() {
  return "expect 600 scene 0\n"
         "wait 30\n" +
         Tap("0x28", 5) + Tap("Z") +  // options
         "expect 300 scene 5\n"
         "wait 60\n"
         "shot options_before\n"
         "expect 30 shot options_before\n" +
         Tap("0x28", 2) + Tap("Z") + Tap("0x26") + Tap("Z") +  // the volume, up
         Tap("0x28") + Tap("Z") + Tap("0x28") + Tap("Z") +      // the registration mode, down
         "wait 5\n"
         "shot options\n"
         "expect 30 shot options\n" +
         Tap("X") +
         "expect 300 file user_data\\Option.dat\n"
         "expect 300 scene 0\n"
         "wait 5\n";
}

// After a restart: the options shown and left as they are.
std::string OptionsAgainScript() {
  return "expect 600 scene 0\n"
         "wait 30\n" +
         Tap("0x28", 5) + Tap("Z") +
         "expect 300 scene 5\n"
         "wait 60\n"
         "shot options_kept\n"
         "expect 30 shot options_kept\n" +
         Tap("X") +
         "expect 300 file user_data\\Option.dat\n"
         "expect 300 scene 0\n"
         "wait 5\n";
}

// Free play of stage 1 from the title's file dialog: a shot 60 polls into
// play, then F1 saves the replay under the name it proposes.
std::string ReplayAttemptScript() {
  return "expect 600 scene 0\n"
         "wait 30\n" +
         Tap("0x28", 3) + Tap("Z") +  // free play
         "type s01-1.stg4_000\n"
         "expect 300 scene 4\n"
         "expect 600 stage play\n"
         "hold 59 0x27\n"
         "shot attempt\n"
         "hold 60 0x27\n" +
         Tap("0x70") +  // F1
         "type\n"      // the proposed name taken
         "expect 60 file user_data\\rpl4\\s01_00.rpl4_734\n"
         "wait 10\n";
}

// The replay loaded from the title and its frame at the same poll taken.
std::string ReplayPlaybackScript() {
  return "expect 600 scene 0\n"
         "wait 30\n" +
         Tap("0x28", 4) + Tap("Z") +  // replay
         "type s01_00.rpl4_734\n"
         "expect 300 scene 4\n"
         "expect 600 stage play\n"
         "wait 59\n"
         "shot playback\n"
         "expect 30 shot playback\n";
}

// Pixels of the shots where the sample's own images are drawn unchanged.
const SamplePoint kSamplePoints[] = {
    // The title picture around the menu.
    {"title", "Title", 275, 125, 275, 125},
    {"title", "Title", 555, 85, 555, 85},
    {"title", "Title", 180, 120, 180, 120},
    {"title", "Title", 320, 205, 320, 205},
    {"title", "Title", 305, 90, 305, 90},
    {"title", "Title", 575, 160, 575, 160},
    // Sea, trees, road, bridge and shore chips of the map.
    {"map_cleared", "WorldMapChip", 0, 4, 0, 4},
    {"map_cleared", "WorldMapChip", 112, 22, 16, 310},
    {"map_cleared", "WorldMapChip", 32, 48, 96, 240},
    {"map_cleared", "WorldMapChip", 64, 36, 320, 228},
    {"map_cleared", "WorldMapChip", 96, 48, 0, 112},
    // The slot list's box at (152, 160), below its numbers.
    {"slots", "Window", 200, 100, 352, 260},
    {"slots", "Window", 200, 140, 352, 300},
    {"slots", "Window", 308, 98, 460, 258},
    {"slots", "Window", 308, 138, 460, 298},
    {"slots", "Window", 202, 100, 354, 260},
    // The ranking view's box at (185, 65) over the stage and its status bar.
    {"ranking", "Window", 140, 104, 325, 169},
    {"ranking", "Window", 140, 254, 325, 319},
    {"ranking", "Window", 20, 180, 205, 245},
    {"ranking", "Window", 138, 104, 323, 169},
    {"ranking", "Window", 138, 254, 323, 319},
    {"ranking", "StatusWindow", 135, 18, 135, 18},
    // The options' full-screen box at (1, 1), below the rows.
    {"options", "Window", 0, 330, 1, 331},
    {"options", "Window", 42, 414, 43, 415},
    {"options", "Window", 628, 328, 629, 329},
    {"options", "Window", 44, 414, 45, 415},
    {"options", "Window", 2, 330, 3, 331},
    // The playback's status bar and the ground's grass and earth blocks.
    {"playback", "StatusWindow", 265, 18, 265, 18},
    {"playback", "StatusWindow", 265, 19, 265, 19},
    {"playback", "Block", 30, 21, 30, 437},
    {"playback", "Block", 16, 8, 16, 424},
    {"playback", "Block", 11, 47, 11, 463},
    {"playback", "Block", 0, 48, 0, 464},
};

std::string SampledPointsDiffer(const Road& road, const char* shot, const char* step) {
  return roads::SampledPointsDiffer(road, shot, step, kSamplePoints);
}

// The seeds the runs' stages started with, in order.
std::vector<std::string> Seeds(const Road& road) { return road.Lines({"seed "}); }

}  // namespace

TEST(Roads, StoryNewGameClearsStageOneSavesAndContinuesAfterARestart) {
  Road road("story");
  ASSERT_TRUE(road.Ok()) << road.Failure();
  ASSERT_TRUE(road.Run("play", StoryScript())) << road.Failure();
  EXPECT_EQ(road.Lines({"scene", "stage", "file"}),
            (std::vector<std::string>{"scene 0", "scene 1", "scene 4", "stage fadein", "stage start", "stage play",
                                      "stage clear", "stage fadeout", "scene 1", "scene 2",
                                      "file user_data\\story\\Story01.dat", "file user_data\\Window.dat"}))
      << road.Tail();
  for (const char* shot : {"title", "map_start", "results", "map_cleared", "slots"})
    EXPECT_TRUE(road.KeepShot(shot)) << "road story: shot " << shot;
  for (const char* shot : {"title", "map_cleared", "slots"})
    EXPECT_EQ(SampledPointsDiffer(road, shot, (std::string("shot ") + shot).c_str()), "");

  // The slot as the next start reads it: the walker on stage 1's entrance,
  // stage 1 cleared (which opens the route to stage 2), its tally kept.
  const std::string slot = road.GameFile("user_data/story/Story01.dat");
  ASSERT_FALSE(slot.empty()) << road.Tail();
  {
    testsupport::ScopedWorkDir dir;
    dir.WriteFile("user_data/story/Story01.dat", slot);
    FillSampleWorldMap(WorldMap);
    PlayData.Reset();
    ASSERT_TRUE(PlayData.LoadSlot(0));
    EXPECT_EQ(PlayData.m_nMapX, 14);
    EXPECT_EQ(PlayData.m_nMapY, 7);
    EXPECT_EQ(PlayData.m_nSlot, 0);
    ASSERT_GT(PlayData.m_vStageClear.Size(), 2);
    EXPECT_EQ(PlayData.m_vStageClear[1], 1);
    EXPECT_EQ(PlayData.m_vStageClear[2], 0);
    EXPECT_EQ(PlayData.m_vTally.Size(), 1);
    PlayData.Reset();
    WorldMap.Reset();
  }

  ASSERT_TRUE(road.Run("continue", ContinueScript())) << road.Failure();
  EXPECT_EQ(road.Lines({"scene", "file"}),
            (std::vector<std::string>{"scene 0", "scene 1", "file user_data\\Window.dat"}))
      << road.Tail();
  EXPECT_TRUE(road.KeepShot("continue_slots"));
  EXPECT_TRUE(road.KeepShot("map_continued"));
  // The continued map is the one left: the walker on the saved cell, the
  // route to stage 2 open.
  EXPECT_EQ(DifferingPixels(Shot(road, "map_cleared"), Shot(road, "map_continued")), 0)
      << "road story, step shot map_continued: not the map as it was saved\n" << road.Tail();
  // Every image, sound and record that the start, the title, the map, the
  // stage and the map menu load is there and whole.
  EXPECT_EQ(road.ReportFaults(), "");
}

TEST(Roads, ChallengeStageOneClearedFromTheListIsRankedUnderATypedName) {
  Road road("challenge");
  ASSERT_TRUE(road.Ok()) << road.Failure();
  ASSERT_TRUE(road.Run("play", ChallengeScript())) << road.Failure();
  EXPECT_EQ(road.Lines({"scene", "stage", "dialog", "file"}),
            (std::vector<std::string>{"scene 0", "scene 3", "scene 4", "stage fadein", "stage start", "stage play",
                                      "stage clear", "dialog ", "file user_data\\challenge\\c01.rkg",
                                      "file user_data\\challenge\\Challenge.dat", "stage fadeout", "scene 3",
                                      "file user_data\\Window.dat"}))
      << road.Tail();
  for (const char* shot :
       {"select", "results", "ranking", "select_cleared", "select_ranking", "select_ranking_next", "select_hidden"})
    EXPECT_TRUE(road.KeepShot(shot)) << "road challenge: shot " << shot;
  EXPECT_EQ(SampledPointsDiffer(road, "ranking", "shot ranking"), "");
  // Button value 4 on the list shows the stage's ranking beside it and hides
  // it again; the list itself stays as it was.
  const testsupport::RgbImage listed = Shot(road, "select_cleared");
  EXPECT_GT(DifferingPixels(listed, Shot(road, "select_ranking"), 100, 460, 292, 640), 500)
      << "road challenge, step shot select_ranking: no ranking beside the list\n" << road.Tail();
  EXPECT_EQ(DifferingPixels(listed, Shot(road, "select_ranking"), 0, 480, 0, 280), 0)
      << "road challenge, step shot select_ranking: the list changed";
  // The sample ranks two categories: the next one is another table.
  EXPECT_GT(DifferingPixels(Shot(road, "select_ranking"), Shot(road, "select_ranking_next"), 100, 460, 292, 640), 0)
      << "road challenge, step shot select_ranking_next: the category did not change\n" << road.Tail();
  EXPECT_EQ(DifferingPixels(listed, Shot(road, "select_hidden")), 0)
      << "road challenge, step shot select_hidden: the ranking stayed\n" << road.Tail();

  // Challenge.dat: row 1 cleared, so two stages open, under the typed name.
  const std::string record = road.GameFile("user_data/challenge/Challenge.dat");
  ASSERT_FALSE(record.empty()) << road.Tail();
  int32_t values[5] = {};
  {
    testsupport::ScopedWorkDir dir;
    dir.WriteFile("user_data/challenge/Challenge.dat", record);
    const int32_t stages = SystemData.m_nChallengeStages;
    SystemData.m_nChallengeStages = SAMPLE_CHALLENGE_STAGES;
    PlayData.Reset();
    const bool loaded = PlayData.LoadChallenge();
    SystemData.m_nChallengeStages = stages;
    ASSERT_TRUE(loaded);
    ASSERT_EQ(PlayData.m_vChallenge.Size(), SAMPLE_CHALLENGE_STAGES);
    EXPECT_EQ(PlayData.m_vChallenge[0].m_bCleared, 1);
    EXPECT_EQ(PlayData.m_vChallenge[1].m_bCleared, 0);
    EXPECT_EQ(PlayData.m_nUnlocked, 2);
    EXPECT_EQ(PlayData.m_strRankingName, "abc");
    EXPECT_GT(PlayData.m_nClearTimeSum, 0);
    values[0] = PlayData.m_nTotalScore;
    values[1] = PlayData.m_nTimeLeftSum;
    values[2] = PlayData.m_nClearTimeSum;
    values[3] = PlayData.m_nHpSum;
    values[4] = PlayData.m_nSpSum;
    PlayData.Reset();
  }

  // The ranking file: five tables (clear times smaller first); the two the
  // sample ranks, time left and clear time, hold the run's value under the
  // typed name in row 1, the others nothing.
  Bytes expected;
  expected.u32(734).u32(0).u32(0).u32(5);
  const int32_t orders[5] = {1, 1, 0, 1, 1};
  for (int i = 0; i < 5; ++i)
    PutTable(expected, orders[i], i == 1 || i == 2 ? std::vector<RankingRow>{{values[i], "abc"}} : std::vector<RankingRow>{});
  EXPECT_EQ(road.GameFile("user_data/challenge/c01.rkg"), expected.s);
  EXPECT_EQ(road.ReportFaults(), "");
}

TEST(Roads, OptionsChangedAreKeptOverARestartAndWrittenAsTheyStand) {
  Road road("options");
  ASSERT_TRUE(road.Ok()) << road.Failure();
  ASSERT_TRUE(road.Run("change", OptionsScript())) << road.Failure();
  const std::vector<std::string> order{"scene 0", "scene 5", "file user_data\\Option.dat", "scene 0",
                                       "file user_data\\Window.dat"};
  EXPECT_EQ(road.Lines({"scene", "file"}), order) << road.Tail();
  EXPECT_TRUE(road.KeepShot("options_before"));
  EXPECT_TRUE(road.KeepShot("options"));
  EXPECT_EQ(SampledPointsDiffer(road, "options", "shot options"), "");
  const testsupport::RgbImage before = Shot(road, "options_before");
  const testsupport::RgbImage changed = Shot(road, "options");

  // Version, four numbers (palette 0, music on, volume 8, registration
  // mode 3), one text: the ranking name.
  Bytes expected;
  expected.u32(734).u32(4).i32(0).i32(1).i32(8).i32(3).u32(1).str("aaa");
  EXPECT_EQ(road.GameFile("user_data/Option.dat"), expected.s);

  ASSERT_TRUE(road.Run("again", OptionsAgainScript())) << road.Failure();
  EXPECT_EQ(road.Lines({"scene", "file"}), order) << road.Tail();
  EXPECT_TRUE(road.KeepShot("options_kept"));
  EXPECT_EQ(road.GameFile("user_data/Option.dat"), expected.s);

  // The values at x 208 of the volume row (y 128) and the registration mode
  // row (y 144): after the restart as they were shown once changed, and not
  // as before the change.
  const testsupport::RgbImage kept = Shot(road, "options_kept");
  for (int row : {128, 144}) {
    EXPECT_EQ(DifferingPixels(changed, kept, row, row + 16, 208, 638), 0)
        << "road options, step shot options_kept: the row at y " << row << " differs from the changed one";
    EXPECT_GT(DifferingPixels(before, kept, row, row + 16, 208, 638), 0)
        << "road options, step shot options_kept: the row at y " << row << " shows the old value";
  }
  EXPECT_EQ(road.ReportFaults(), "");
}

TEST(Roads, AFreePlaySavedWithF1PlaysBackFromTheTitleFrameForFrame) {
  Road road("replay");
  ASSERT_TRUE(road.Ok()) << road.Failure();
  ASSERT_TRUE(road.Run("attempt", ReplayAttemptScript())) << road.Failure();
  EXPECT_EQ(road.Lines({"scene", "stage", "dialog", "file"}),
            (std::vector<std::string>{"scene 0", "dialog \xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8"
                                      "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\xAE"
                                      "\xE8\xAA\xAD\xE3\x81\xBF\xE8\xBE\xBC\xE3\x81\xBF",
                                      "scene 4", "stage fadein", "stage start", "stage play",
                                      "dialog \xE3\x83\xAA\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4"
                                      "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\xAE"
                                      "\xE4\xBF\x9D\xE5\xAD\x98",
                                      "file user_data\\rpl4\\s01_00.rpl4_734", "file user_data\\Window.dat"}))
      << road.Tail();
  ASSERT_TRUE(road.KeepShot("attempt"));
  const std::vector<std::string> attemptSeed = Seeds(road);
  ASSERT_EQ(attemptSeed.size(), 1u) << road.Tail();

  ASSERT_TRUE(road.Run("playback", ReplayPlaybackScript())) << road.Failure();
  // The file loaded, its stage started with the attempt's seed.
  EXPECT_EQ(Seeds(road), attemptSeed) << road.Tail();
  const std::vector<std::string> lines = road.Lines({"scene", "stage", "shot"});
  ASSERT_GE(lines.size(), 6u) << road.Tail();
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
            (std::vector<std::string>{"scene 0", "scene 4", "stage fadein", "stage start", "stage play",
                                      "shot playback.png"}))
      << road.Tail();
  ASSERT_TRUE(road.KeepShot("playback"));
  EXPECT_EQ(SampledPointsDiffer(road, "playback", "shot playback"), "");
  testsupport::RgbImage attempt, playback;
  ASSERT_TRUE(testsupport::ReadPng(road.GameFolder() + "/attempt.png", attempt));
  ASSERT_TRUE(testsupport::ReadPng(road.GameFolder() + "/playback.png", playback));
  EXPECT_EQ(DifferingPixels(attempt, playback), 0) << "road replay: the playback's frame differs from the attempt's";
  EXPECT_EQ(road.ReportFaults(), "");
}

// The same script plays the same game: the trace and the shot of two runs
// on fresh copies agree (but for the frame-rate box, which counts real time).
TEST(Roads, TheSameScriptRunsTheSameWayTwice) {
  Road first("twice-1"), second("twice-2");
  ASSERT_TRUE(first.Ok()) << first.Failure();
  ASSERT_TRUE(second.Ok()) << second.Failure();
  ASSERT_TRUE(first.Run("attempt", ReplayAttemptScript())) << first.Failure();
  ASSERT_TRUE(second.Run("attempt", ReplayAttemptScript())) << second.Failure();
  const std::vector<std::string> kinds{"scene", "stage", "seed", "dialog", "box", "file", "shot"};
  EXPECT_EQ(first.Lines(kinds), second.Lines(kinds)) << first.Tail() << second.Tail();
  EXPECT_EQ(DifferingPixels(Shot(first, "attempt"), Shot(second, "attempt")), 0)
      << "road twice, step shot attempt: the two runs' frames differ";
  EXPECT_EQ(first.ReportFaults() + second.ReportFaults(), "");
}

// The game was killed while it saved each kind of file it writes: one start
// takes away what those writes left, before it saves anything itself (the
// report counts them all), and leaves the file another copy, running at the
// time, is writing.
TEST(Roads, AStartRemovesWhatKilledSavesLeftAndKeepsALiveCopysTemp) {
  Road live("temps-live");
  ASSERT_TRUE(live.Ok()) << live.Failure();
  ASSERT_TRUE(live.Start("idle")) << live.Failure();
  Road road("temps");
  ASSERT_TRUE(road.Ok()) << road.Failure();
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  waitpid(dead, nullptr, 0);

  const char* const kinds[] = {"Window.dat",        "Option.dat",
                               "KeyConfig.dat",     "Boot.dat",
                               "story/Story01.dat", "challenge/Challenge.dat",
                               "challenge/c01.rkg", "rpl4/s01_00.rpl4_734"};
  std::vector<std::string> left;
  for (const char* kind : kinds)
    left.push_back("user_data/" + std::string(kind) + ".tmp" + std::to_string(dead) + "_3");
  const std::string writing = "user_data/Window.dat.tmp" + std::to_string(live.Running()) + "_0";
  std::vector<std::string> made = left;
  made.push_back(writing);
  for (const std::string& temp : made) {
    const std::filesystem::path path = road.GameFolder() + "/" + temp;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "half a save";
  }

  ASSERT_TRUE(road.Run("start", "expect 600 scene 0\nwait 5\n")) << road.Failure();
  EXPECT_EQ(road.Lines({"file"}), (std::vector<std::string>{"file user_data\\Window.dat"})) << road.Tail();
  for (const std::string& temp : left)
    EXPECT_FALSE(std::filesystem::exists(road.GameFolder() + "/" + temp)) << "road temps: " << temp << " stays";
  EXPECT_TRUE(std::filesystem::exists(road.GameFolder() + "/" + writing)) << "road temps: the live copy's is gone";
  EXPECT_NE(road.GameFile("Report_Game.txt")
                .find("user_data\\ : 8 temporary files of writes that never ended removed"),
            std::string::npos)
      << road.GameFile("Report_Game.txt");
  EXPECT_EQ(road.ReportFaults(), "");
}
