// The bounds of the characters and items summons add beside those the
// stage placed, on a small built stage whose hero summons from its flow:
// below a bound every object is
// made as before; at it the next is refused (the clones of one summon that
// do not fit too) and the report log says so once a start of the stage,
// naming the character and the flow; one that goes makes room again.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/characters.h"
#include "game/flow_budget.h"
#include "game/gone_objects.h"
#include "game/stage_list_bounds.h"
#include "records/common_palette.h"
#include "records/shot.h"
#include "stage/scene_stage.h"
#include "support/builders.h"
#include "support/flow_builders.h"
#include "support/flow_recorder.h"
#include "support/game_world.h"
#include "support/list_limits.h"

using namespace testsupport;

namespace {

constexpr int kSummonBound = 7;

int ReportLinesHolding(const std::string& text) {
  std::ifstream in("Report_Game.txt");
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
  return n;
}

// A summon of entry 1 of the common palette, in front of its user.
CommandDef SummonOfEntry1(int type) {
  CommandDef command(type);
  command.Def().m_spShot = std::make_shared<cEdShot>();
  command.Def().m_spShot->m_nCount = 1;
  command.Def().m_spShot->m_nSummonIndex = 1;
  return command.NoWait();
}

class SummonBounds : public ::testing::Test {
 protected:
  void TearDown() override {
    CharaList.clear();
    ItemList.clear();
    for (auto& group : scene.m_CharaGroups) group.clear();
  }

  cSceneStage scene;
  GameWorld world{scene};
};

}  // namespace

TEST_F(SummonBounds, BelowABoundAllIsSummonedAtItTheNextIsRefusedOnceToldAndAGoneOneMakesRoom) {
  struct Case {
    const char* what;
    int list, type;
    int clones;  // of the summoned character
    int placed;  // characters or items the set-up placed, beside which the bound counts
    int perRun;
    const char* refused;
  } cases[] = {
      {"character", STAGELIST_CHARAS, ACTCMDTYPE_SUMMON_CHARA, 0, 0, 5, "characters not summoned"},
      // Four clones a summon: of the second summon three fit.
      {"character's clones", STAGELIST_CHARAS, ACTCMDTYPE_SUMMON_CHARA, 3, 0, 4, "characters not summoned"},
      {"character beside placed ones", STAGELIST_CHARAS, ACTCMDTYPE_SUMMON_CHARA, 0, 3, 5, "characters not summoned"},
      {"item", STAGELIST_ITEMS, ACTCMDTYPE_SUMMON_ITEM, 0, 0, 5, "items not summoned"},
      {"item beside placed ones", STAGELIST_ITEMS, ACTCMDTYPE_SUMMON_ITEM, 0, 3, 5, "items not summoned"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BeginStageExpansion("case");
    const ListBoundFor bound(c.list, kSummonBound);
    MapBuilder(std::vector<std::string>(8, std::string(20, '.'))).Build(scene);
    CommonPalette.m_vPaletteChara.resize(2);
    CommonPalette.m_vPaletteChara[1] = CharaDef().Computer();
    CommonPalette.m_vPaletteChara[1].m_nCopies = static_cast<int8_t>(c.clones);
    CommonPalette.m_vPaletteItem.resize(2);
    CommonPalette.m_vPaletteItem[1] = cEdItem();
    const int times = c.clones ? 1 : 5;
    CharaDef def = CharaDef().PlayerOperated().Flow(FlowDef().Command(LoopDef(times, 1)).Command(SummonOfEntry1(c.type)));
    def.Def().m_strName = "hero";
    cHero& hero = world.AddHero(def, {3, 4});
    for (int i = 0; i < c.placed; ++i) {
      if (c.list == STAGELIST_CHARAS) {
        world.AddChara(CharaDef(), {10 + i, 4});
      } else {
        cItem& item = ItemList.emplace_back();
        item.Init(i, cEdItem(), 0);
        item.PlaceAtCell(10 + i, 4);
      }
    }
    scene.m_nPlacedCharas = c.list == STAGELIST_CHARAS ? c.placed : 0;
    scene.m_nPlacedItems = c.list == STAGELIST_ITEMS ? c.placed : 0;
    world.UpdatePresence();
    const auto held = [&] { return (c.list == STAGELIST_CHARAS ? CharaList.Size() : ItemList.Size()) - c.placed; };
    const std::string line = "Summons: chara " + std::to_string(hero.m_nId) + " \"hero\" flow 0: " + c.refused;
    for (int run = 1; run <= 3; ++run) {
      PlayFlowFrames(world, 1, {&hero});
      EXPECT_EQ(held(), std::min(run * c.perRun, kSummonBound)) << "run " << run;
      EXPECT_EQ(ReportLinesHolding(line), run * c.perRun > kSummonBound ? 1 : 0) << "run " << run;
    }
    if (c.list == STAGELIST_CHARAS)
      MarkCharaGone(CharaList.back());
    else
      MarkItemGone(ItemList.back());
    SweepGoneObjects();
    ASSERT_EQ(held(), kSummonBound - 1);
    PlayFlowFrames(world, 1, {&hero});
    EXPECT_EQ(held(), kSummonBound) << "room again";
    EXPECT_EQ(ReportLinesHolding(line), 1);
    Player.clear();
    TearDown();
  }
}
