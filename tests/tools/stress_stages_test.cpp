// The stress stages as mkstress writes them into the sample project: each
// comes back from its file through the stage loader whole, with its hero,
// the same under data\stg4\ as under default\stg4\, and holds what its line
// says once the records' Save has fitted it: the characters it places, the
// flows they were given, its LOOPs, and get-items that name the item it
// added to the stage's palette.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/host_path.h"
#include "records/command_types.h"
#include "records/stage_load.h"
#include "tests/tools/sample_fixture.h"
#include "tools/stress/stress_stages.h"

namespace {

// What a stage holds, as far as the stress stages change it.
struct SHAPE {
  int nPlaced = 0;      // characters placed
  int nHeroFlows = 0;   // the hero's flows
  int nOtherFlows = 0;  // the other placed characters' flows together
  // Each kind of LOOP, "times/count xN", in the placed characters' flows
  // and in the flows the flow changes of the palette's items carry.
  std::string strLoops;
  // The stage palette's items the get-items name there and in the items'
  // lists, "name xN"; "?" stands for an item the stage does not hold.
  std::string strGets;
};

bool operator==(const SHAPE& a, const SHAPE& b) {
  return a.nPlaced == b.nPlaced && a.nHeroFlows == b.nHeroFlows && a.nOtherFlows == b.nOtherFlows &&
         a.strLoops == b.strLoops && a.strGets == b.strGets;
}

void PrintTo(const SHAPE& s, std::ostream* os) {
  *os << "{" << s.nPlaced << ", " << s.nHeroFlows << ", " << s.nOtherFlows << ", \"" << s.strLoops << "\", \""
      << s.strGets << "\"}";
}

template <class K>
std::string Counted(const std::map<K, int>& counts, std::string (*name)(const K&)) {
  std::string out;
  for (const auto& [key, n] : counts) out += (out.empty() ? "" : ", ") + name(key) + " x" + std::to_string(n);
  return out;
}

SHAPE ShapeOf(const cEdStage& stage) {
  std::map<std::pair<int32_t, int32_t>, int> loops;
  std::map<std::string, int> gets;
  auto look = [&](const cEdCommand& c) {
    const int type = c.m_bItemCommand ? c.ArrangeType() : c.m_nType;
    if (type == ACTCMDTYPE_LOOP) ++loops[{c.m_vParams[0], c.m_vParams[1]}];
    if (type != ACTCMDTYPE_GET_ITEM) return;
    const int item = c.m_vParams[1];
    const bool held = c.m_vParams[0] == 1 && item > 0 && item < stage.m_vPaletteItem.Size();
    ++gets[held ? stage.m_vPaletteItem[item].m_strName : "?"];
  };
  SHAPE shape;
  const int hero = const_cast<cEdStage&>(stage).FindHero();
  shape.nPlaced = stage.m_vPlacedChara.Size();
  for (int i = 0; i < stage.m_vPlacedChara.Size(); ++i) {
    const cEdChara& chara = stage.m_vPlacedChara[i];
    (i == hero ? shape.nHeroFlows : shape.nOtherFlows) += chara.m_vFlows.Size();
    for (const cEdFlow& f : chara.m_vFlows)
      for (const cEdCommand& c : f.m_vCommands) look(c);
  }
  for (const cEdItem& item : stage.m_vPaletteItem)
    for (const cEdCommand& c : item.m_vCommands) {
      look(c);
      for (const cEdFlow& f : c.m_vFlows)
        for (const cEdCommand& carried : f.m_vCommands) look(carried);
    }
  shape.strLoops = Counted<std::pair<int32_t, int32_t>>(loops, [](const std::pair<int32_t, int32_t>& k) {
    return std::to_string(k.first) + "/" + std::to_string(k.second);
  });
  shape.strGets = Counted<std::string>(gets, [](const std::string& k) { return k; });
  return shape;
}

class StressStageFiles : public SampleProject {
 protected:
  // The stage file as the game reads it; null (and a failure) when it does not load.
  std::unique_ptr<cEdStage> Load(const std::string& relative) {
    STAGELOAD load;
    load.strBytes = Read(relative);
    auto stage = std::make_unique<cEdStage>();
    load.pStage = stage.get();
    if (load.strBytes.empty() || !LoadStageWorker(&load)) {
      ADD_FAILURE() << relative << " does not load: " << load.strFault;
      return nullptr;
    }
    return stage;
  }
};

struct STRESSCASE {
  const char* szFile;
  SHAPE shape;
};

// The LOOPs the stages of drawn chains put in front of each of `flows`
// flows: `loops` drawn by the system's generator from `seed`, each of 2 or
// 3 over 1 to `most` commands.
std::string DrawnLoops(int loops, int most, uint32_t seed, int flows) {
  std::map<std::pair<int32_t, int32_t>, int> kinds;
  uint32_t r = seed;
  for (int l = 0; l < loops; ++l) {
    r = r * 214013 + 2531011;
    const int32_t times = 2 + static_cast<int32_t>((r >> 16) & 1);
    ++kinds[{times, 1 + static_cast<int32_t>((r >> 20) % static_cast<uint32_t>(most))}];
  }
  std::string out;
  for (const auto& [kind, n] : kinds)
    out += (out.empty() ? "" : ", ") + std::to_string(kind.first) + "/" + std::to_string(kind.second) + " x" +
           std::to_string(n * flows);
  return out;
}

// The sample's first story stage places the hero (3 flows) and a slime (1);
// its palette holds items 0 and 1, so an added item is item 2. The showcase
// places the hero (4 flows) and 4 characters (8 flows together); with the
// flow its gem adds, 8 of these 13 flows hold one command, 3 two and 2
// three, and the gunner's two flows and the gem's hold one shot each. The
// first challenge stage places the hero and a slime as the story stage
// does, their four flows inherited from the common palette, each of one
// command.
const STRESSCASE kCases[] = {
    {"x01-shot-loops.stg4_000", {5, 4, 8, "100000/1 x3, 100000/2 x1, 100000/3 x1, 100000/4 x1", ""}},
    {"x01-loop-max-front.stg4_000", {5, 4, 8, "2147483647/1 x8, 2147483647/2 x3, 2147483647/3 x2", ""}},
    {"x01-loop-8-nested.stg4_000",
     {5, 4, 8,
      "1000/1 x8, 1000/2 x11, 1000/3 x13, 1000/4 x13, 1000/5 x13, 1000/6 x13, 1000/7 x13, 1000/8 x13, "
      "1000/9 x5, 1000/10 x2",
      ""}},
    {"x01-loop-max-2-nested.stg4_000",
     {5, 4, 8, "2147483647/1 x8, 2147483647/2 x11, 2147483647/3 x5, 2147483647/4 x2", ""}},
    {"x01-loop-max-4-nested.stg4_000",
     {5, 4, 8,
      "2147483647/1 x8, 2147483647/2 x11, 2147483647/3 x13, 2147483647/4 x13, 2147483647/5 x5, 2147483647/6 x2",
      ""}},
    {"x01-loop-max-8-nested.stg4_000",
     {5, 4, 8,
      "2147483647/1 x8, 2147483647/2 x11, 2147483647/3 x13, 2147483647/4 x13, 2147483647/5 x13, 2147483647/6 x13, "
      "2147483647/7 x13, 2147483647/8 x13, 2147483647/9 x5, 2147483647/10 x2",
      ""}},
    // The story stage's four flows hold one command each.
    {"s01-loop-max-front.stg4_000", {2, 3, 1, "2147483647/1 x4", ""}},
    {"s01-loop-max-2-nested.stg4_000", {2, 3, 1, "2147483647/1 x4, 2147483647/2 x4", ""}},
    {"s01-loop-max-4-nested.stg4_000",
     {2, 3, 1, "2147483647/1 x4, 2147483647/2 x4, 2147483647/3 x4, 2147483647/4 x4", ""}},
    {"s01-loop-max-8-nested.stg4_000",
     {2, 3, 1,
      "2147483647/1 x4, 2147483647/2 x4, 2147483647/3 x4, 2147483647/4 x4, 2147483647/5 x4, 2147483647/6 x4, "
      "2147483647/7 x4, 2147483647/8 x4",
      ""}},
    {"x01-loop-chain-1000.stg4_000", {5, 4, 8, "2/1 x13000", ""}},
    {"s01-loop-chain-25.stg4_000", {2, 3, 1, "2/1 x100", ""}},
    {"s01-loop-chain-100.stg4_000", {2, 3, 1, "2/1 x400", ""}},
    {"s01-loop-chain-1000.stg4_000", {2, 3, 1, "2/1 x4000", ""}},
    {"s01-loop-alt-25.stg4_000", {2, 3, 1, "2/2 x100, 3/2 x100", ""}},
    {"s01-loop-alt-100.stg4_000", {2, 3, 1, "2/2 x400, 3/2 x400", ""}},
    {"s01-loop-alt-1000.stg4_000", {2, 3, 1, "2/2 x4000, 3/2 x4000", ""}},
    {"s01-loop-mix-25.stg4_000", {2, 3, 1, "2/2 x100, 2/3 x100", ""}},
    {"s01-loop-mix-100.stg4_000", {2, 3, 1, "2/2 x400, 2/3 x400", ""}},
    {"s01-loop-mix-1000.stg4_000", {2, 3, 1, "2/2 x4000, 2/3 x4000", ""}},
    {"x01-loop-alt-25.stg4_000", {5, 4, 8, "2/2 x325, 3/2 x325", ""}},
    {"x01-loop-alt-100.stg4_000", {5, 4, 8, "2/2 x1300, 3/2 x1300", ""}},
    {"x01-loop-alt-1000.stg4_000", {5, 4, 8, "2/2 x13000, 3/2 x13000", ""}},
    {"x01-loop-mix-25.stg4_000", {5, 4, 8, "2/2 x325, 2/3 x325", ""}},
    {"x01-loop-mix-100.stg4_000", {5, 4, 8, "2/2 x1300, 2/3 x1300", ""}},
    {"x01-loop-mix-1000.stg4_000", {5, 4, 8, "2/2 x13000, 2/3 x13000", ""}},
    {"s01-loop-drawn-16.stg4_000", {2, 3, 1, DrawnLoops(1000, 16, 3, 4), ""}},
    {"s01-loop-drawn-33.stg4_000", {2, 3, 1, DrawnLoops(1000, 33, 3, 4), ""}},
    {"s01-loop-drawn-40.stg4_000", {2, 3, 1, DrawnLoops(1000, 40, 5, 4), ""}},
    {"s01-loop-drawn-100.stg4_000", {2, 3, 1, DrawnLoops(1000, 100, 1, 4), ""}},
    {"s01-loop-drawn-1000.stg4_000", {2, 3, 1, DrawnLoops(1000, 1000, 7, 4), ""}},
    {"x01-loop-drawn-16.stg4_000", {5, 4, 8, DrawnLoops(1000, 16, 3, 13), ""}},
    {"x01-loop-drawn-33.stg4_000", {5, 4, 8, DrawnLoops(1000, 33, 3, 13), ""}},
    {"x01-loop-drawn-40.stg4_000", {5, 4, 8, DrawnLoops(1000, 40, 5, 13), ""}},
    {"x01-loop-drawn-100.stg4_000", {5, 4, 8, DrawnLoops(1000, 100, 1, 13), ""}},
    {"x01-loop-drawn-1000.stg4_000", {5, 4, 8, DrawnLoops(1000, 1000, 7, 13), ""}},
    {"s01-64-start-chains.stg4_000", {2, 3 + 64, 1 + 64, "100000/2 x128", ""}},
    {"s01-30-shot-loops.stg4_000", {2, 3 + 30, 1 + 30, "10000/7 x60", ""}},
    {"s01-60-walkers.stg4_000", {2 + 60, 3, 1 + 60, "10000/7 x60", ""}},
    {"s01-item-adds-loop-max.stg4_000", {2, 3 + 1, 1, "2147483647/1 x1", "adds flows x1"}},
    {"s01-item-adds-loop-2m.stg4_000", {2, 3 + 1, 1, "2000000/1 x1", "adds flows x1"}},
    // The hero's flow, the ten walkers', the item's own and its two flows'.
    {"s01-self-feeding-add.stg4_000", {2 + 10, 3 + 1, 1 + 20, "", "feeds itself x14"}},
    {"s01-self-feeding-replace.stg4_000", {2 + 10, 3 + 1, 1 + 20, "10000/2 x2", "feeds itself x14"}},
    {"s01-1300-getitems-clear.stg4_000", {2 + 1, 3, 1 + 1, "1300/1 x1", "counts x1"}},
    {"s01-5000-getitems-a-frame.stg4_000", {2 + 1, 3, 1 + 1, "5000/1 x1", "counts x1"}},
    {"s01-5000-silent-getitems-a-frame.stg4_000", {2 + 1, 3, 1 + 1, "5000/1 x1", "counts silently x1"}},
    // Get-items written one by one: a palette item's list runs as written.
    {"s01-100-fresh-windows.stg4_000", {2, 3 + 1, 1, "", "gets the windows x1, shows a window x100"}},
    {"s01-9999-fresh-windows.stg4_000",
     {2, 3 + 1, 1, "", "gets the windows x1, shows a window x100, shows a window and gets more x99"}},
    // The score each frame; with the key-wait message, a flow that waits to
    // show it and a stage-start flow that starts that one.
    {"s01-score-window.stg4_000", {2, 3 + 1, 1, "", ""}},
    {"s01-score-then-key-wait.stg4_000", {2, 3 + 3, 1, "", ""}},
    // A window of one text each frame; a large score each frame.
    {"s01-same-text-each-frame.stg4_000", {2, 3 + 1, 1, "", ""}},
    {"s01-big-score-each-frame.stg4_000", {2, 3 + 1, 1, "", ""}},
    {"s01-change-behind-large.stg4_000", {2, 3 + 1, 1, "10000/200 x1", "adds flows x1"}},
    {"s01-nested-getitem-messages.stg4_000",
     {2, 3 + 1, 1, "", "gets the message 100 times x99, gets those 99 times x1, shows 2,000 bytes x100"}},
    {"s01-loop-max-sounds.stg4_000", {2, 3 + 1, 1, "2147483647/1 x1", ""}},
    {"c01-loop-max-front.stg4_000", {2, 3, 1, "2147483647/1 x4", ""}},
    // The hero's flow of a LOOP over one no-wait command, then a wait.
    {"s01-loop-max-effects.stg4_000", {2, 3 + 1, 1, "2147483647/1 x1", ""}},
    {"s01-loop-max-shots.stg4_000", {2, 3 + 1, 1, "2147483647/1 x1", ""}},
    {"s01-loop-max-swords.stg4_000", {2, 3 + 1, 1, "2147483647/1 x1", ""}},
    {"s01-loop-max-animes.stg4_000", {2, 3 + 1, 1, "2147483647/1 x1", ""}},
    {"s01-loop-max-command-animes.stg4_000", {2, 3 + 1, 1, "2147483647/1 x1", ""}},
    {"s01-loop-max-pictures.stg4_000", {2, 3 + 1, 1, "2147483647/1 x1", ""}},
    {"s01-loop-max-summon-charas.stg4_000", {2, 3 + 1, 1, "2147483647/1 x1", ""}},
    {"s01-loop-max-summon-items.stg4_000", {2, 3 + 1, 1, "2147483647/1 x1", ""}},
};

}  // namespace

TEST_F(StressStageFiles, EachLoadsBackFromDefaultAndDataWithWhatItsLineSays) {
  // A project the game has started once: data\ beside default\.
  ASSERT_TRUE(plat::CreateDirectory("data") && plat::CreateDirectory("data\\stg4"));
  const std::string story = Read("default/stg4/s01-1.stg4_000");
  const std::string showcase = Read("default/stg4/x01-1.stg4_000");
  const std::string challenge = Read("default/stg4/c01-1.stg4_000");
  std::string error;
  ASSERT_TRUE(WriteStressStages(m_dir.Path() + "/game", error)) << error;

  const std::vector<STRESSSTAGE> listed = StressStages();
  ASSERT_EQ(listed.size(), std::size(kCases));
  for (size_t i = 0; i < listed.size(); ++i) {
    const STRESSCASE& c = kCases[i];
    SCOPED_TRACE(c.szFile);
    EXPECT_EQ(listed[i].strFile, c.szFile);
    const std::string file = std::string("default/stg4/") + c.szFile;
    EXPECT_TRUE(Read(file) == Read(std::string("data/stg4/") + c.szFile));
    std::unique_ptr<cEdStage> stage = Load(file);
    if (!stage) continue;
    EXPECT_TRUE(stage->HasHero());
    EXPECT_EQ(ShapeOf(*stage), c.shape);
  }
  // The stages they were made from stay as the sample wrote them.
  EXPECT_TRUE(Read("default/stg4/s01-1.stg4_000") == story);
  EXPECT_TRUE(Read("default/stg4/x01-1.stg4_000") == showcase);
  EXPECT_TRUE(Read("default/stg4/c01-1.stg4_000") == challenge);
}
