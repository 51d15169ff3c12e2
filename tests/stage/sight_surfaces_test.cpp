// The hero's sight mask and stencil, made by the stage once before the
// drawing that shows them: frames drawn after changes of the sight, within
// and across frames, through a frozen drawing and losses of the display,
// show what making them at each change shows, on the software display and
// the 3D device; and they are made only when the sight they show changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "game/characters.h"
#include "game/code_eval.h"
#include "game/game.h"
#include "game/status_commands.h"
#include "media/dd_frame.h"
#include "media/dd_layer.h"
#include "media/dd_restore.h"
#include "media/surface_table.h"
#include "platform/d3d_device.h"
#include "platform/presenter.h"
#include "platform/soft_display.h"
#include "records/command.h"
#include "records/command_vocab.h"
#include "records/stage.h"
#include "stage/scene_stage.h"
#include "support/builders.h"
#include "support/flow_builders.h"
#include "support/shown_frame.h"
#include "support/stage_runner.h"

using namespace testsupport;

namespace {

// A stage scene that counts the sight's surfaces it makes; with bAtOnce it
// makes them at each change of a player's sight, where it ran.
class SightCountingStage : public cSceneStage {
 public:
  explicit SightCountingStage(bool bAtOnce) : m_bAtOnce(bAtOnce) {}
  void CreateWorkSurfaces() override {
    ++makes;
    cSceneStage::CreateWorkSurfaces();
  }
  void SightChanged() override {
    if (m_bAtOnce)
      CreateWorkSurfaces();
    else
      cSceneStage::SightChanged();
  }
  int makes = 0;

 private:
  bool m_bAtOnce;
};

class SightCountingMaker : public cSceneMaker {
 public:
  explicit SightCountingMaker(bool bAtOnce) : m_bAtOnce(bAtOnce) {}
  cScene* Create(int scene) override {
    if (scene != SCENE_STAGE) return nullptr;
    auto* stage = new SightCountingStage(m_bAtOnce);
    CurStage = stage;
    return stage;
  }

 private:
  bool m_bAtOnce;
};

// One change of the hero's sight: "=n", "+n" or "-n" a status operation on
// itself, anything else a code text the hero runs.
void ChangeHeroSight(cHero& hero, const std::string& change) {
  const char op = change.empty() ? ' ' : change[0];
  if (op != '=' && op != '+' && op != '-') {
    RunCode(change, hero);
    return;
  }
  cEdCommand command;
  command.m_nType = ACTCMDTYPE_STATUS_OP;
  command.m_vParams.assign(18, 0);
  command.m_vParams[3] = SUBJECT_SELF;
  command.m_vParams[4] = STATUS_SIGHT;
  command.m_vParams[5] = op == '=' ? CALCOP_SET : op == '+' ? CALCOP_ADD : CALCOP_SUB;
  command.m_vParams[7] = std::stoi(change.substr(1));
  CmdStatusOp(hero, command);
}

// The display lost and got back, as the frame loop gets it back before a
// frame's play: the 3D device reset, or the software display's surfaces
// restored with the scenes' sets.
void LoseAndRestoreDisplay(bool d3d) {
  if (d3d) {
    plat::LoseD3DDevice();
    plat::AllowD3DDeviceReset();
    ASSERT_EQ(DDRestoreSurface(), 1);
    return;
  }
  plat::LoseVideoSurfaces();
  ASSERT_TRUE(DDRestore());
  ASSERT_TRUE(FrameDrawing->RestoreSurfaceSets());
}

// The frame a frame of play shows, as the presenter gets it.
RgbImage FramePlayed(StageRunner& run) {
  RgbImage shown;
  plat::SetFrameCapture([&](const uint32_t* p, int w, int h) {
    shown.width = w;
    shown.height = h;
    shown.pixels.assign(p, p + static_cast<size_t>(w) * h);
  });
  run.Frame();
  plat::PresenterPump();
  plat::SetFrameCapture(nullptr);
  return shown;
}

struct SightStep {
  const char* what;
  bool lose;                         // the display lost and restored first
  std::vector<std::string> changes;  // of the hero's sight, then a drawing
  bool frozen;                       // drawn as a wait draws the frozen stage, else a frame of play
  int makes;                         // the sight's surfaces that drawing makes, with a sight mode
};

// From sight 8, which the hero's stage-start flow sets during the set-up,
// after the set-up made the surfaces for sight 4.
const SightStep kSightSteps[] = {
    {"a frame with no change", false, {}, false, 0},
    {"+ 0 changes nothing", false, {"+0"}, false, 0},
    {"a new sight", false, {"=10"}, false, 1},
    {"a change and a change back", false, {"=3", "=10"}, false, 0},
    {"three changes, made once", false, {"+2", "=7", "-1"}, false, 1},
    {"code", false, {"sight = 9"}, false, 1},
    {"code, then a status operation back", false, {"sight = 2", "+7"}, false, 0},
    {"a frozen drawing shows the change", false, {"=5"}, true, 1},
    {"and the next frame makes nothing", false, {}, false, 0},
    {"sight 0: the mask alone", false, {"=0"}, false, 1},
    {"a change across frames", false, {"=5"}, false, 1},
    {"a loss alone shows what the loss left", true, {}, false, 0},
    {"a loss, then + 0", true, {"+0"}, false, 1},
    {"a loss, then a new sight", true, {"=6"}, false, 1},
    {"after the loss, a change and a change back", false, {"=1", "sight = 6"}, false, 0},
    {"across frames again", false, {"=12"}, false, 1},
};

struct SightPlay {
  std::vector<RgbImage> entered;  // the frames up to play
  int firstFrameMakes = 0;        // by the end of the stage's first frame
  int enteredMakes = 0;
  std::vector<RgbImage> shown;  // after each step
  std::vector<int> makes;       // while the changes ran, then in the drawing
};

// The steps played on a stage whose hero has `mode`, sight 4 and a
// stage-start flow to sight 8, its scene making the sight's surfaces at
// each change (bAtOnce) or before the drawing that shows them.
SightPlay PlaySightSteps(bool d3d, int bpp, int mode, bool bAtOnce) {
  SightPlay play;
  StageRunner::Options options;
  options.drawing = StageRunner::Drawing::Layer;
  options.d3d = d3d;
  options.bpp = bpp;
  options.charaSheets = 1;
  StageRunner run(options);
  MapBuilder map({"....................", "..H.................", "####################"});
  map.Build();
  CommandDef toEight(ACTCMDTYPE_STATUS_OP);
  toEight.Param(3, SUBJECT_SELF).Param(4, STATUS_SIGHT).Param(5, CALCOP_SET).Param(7, 8).NoWait();
  CharaDef hero = CharaDef().PlayerOperated().Sight(4).Flow(FlowDef(FLOWTRIGGER_STAGE_START).Command(toEight));
  hero.Def().m_nSightMode = static_cast<uint8_t>(mode);
  map.PlaceCharas('H', hero);
  // A sky of a colour of its own, which the mask's hole shows.
  Stage.m_vBackground.clear();
  cEdBackground sky;
  sky.m_bFillColor = 1;
  sky.m_nColor = 100;
  Stage.m_vBackground.push_back(sky);
  run.TakeStage();
  SightCountingMaker maker(bAtOnce);
  run.Enter();
  Game.m_pSceneMaker = &maker;
  while (!run.Scene() || run.Scene()->m_nPhase != STAGESTATE_PLAY) {
    if (play.entered.size() == 400) {
      ADD_FAILURE() << "the stage did not reach play";
      return play;
    }
    play.entered.push_back(FramePlayed(run));
    if (auto* scene = dynamic_cast<SightCountingStage*>(run.Scene()); scene && play.entered.size() == 1)
      play.firstFrameMakes = scene->makes;
  }
  auto* scene = dynamic_cast<SightCountingStage*>(run.Scene());
  if (!scene) {
    ADD_FAILURE() << "no stage scene";
    return play;
  }
  play.enteredMakes = scene->makes;
  EXPECT_EQ(Player.at(0).m_Def.m_nSight, 8);
  for (const SightStep& step : kSightSteps) {
    if (step.lose) LoseAndRestoreDisplay(d3d);
    const int before = scene->makes;
    for (const std::string& change : step.changes) ChangeHeroSight(Player.at(0), change);
    play.makes.push_back(scene->makes - before);
    if (step.frozen) {
      scene->Draw(0, 1, 0, 1);
      play.shown.push_back(ShownFrame());
    } else {
      play.shown.push_back(FramePlayed(run));
    }
    play.makes.push_back(scene->makes - before - play.makes.back());
  }
  Game.m_pSceneMaker = nullptr;
  return play;
}

size_t SightPixelsApart(const RgbImage& a, const RgbImage& b) {
  if (a.pixels.size() != b.pixels.size()) return a.pixels.size() + b.pixels.size();
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

void CompareSightPlays(bool d3d, int bpp) {
  for (int mode : {1, 4, 0}) {
    SCOPED_TRACE("sight mode " + std::to_string(mode));
    const SightPlay drawn = PlaySightSteps(d3d, bpp, mode, false);
    const SightPlay atOnce = PlaySightSteps(d3d, bpp, mode, true);
    ASSERT_EQ(drawn.shown.size(), std::size(kSightSteps));
    ASSERT_EQ(atOnce.shown.size(), std::size(kSightSteps));
    // The set-up's, then the stage-start flow's in the first frame's drawing.
    EXPECT_EQ(drawn.firstFrameMakes, mode ? 2 : 0);
    EXPECT_EQ(drawn.enteredMakes, mode ? 2 : 0);
    ASSERT_EQ(drawn.entered.size(), atOnce.entered.size());
    for (size_t i = 0; i < drawn.entered.size(); ++i)
      EXPECT_EQ(SightPixelsApart(drawn.entered[i], atOnce.entered[i]), 0u) << "frame " << i + 1 << " of the entry";
    for (size_t i = 0; i < std::size(kSightSteps); ++i) {
      const SightStep& step = kSightSteps[i];
      SCOPED_TRACE(step.what);
      EXPECT_EQ(SightPixelsApart(drawn.shown[i], atOnce.shown[i]), 0u);
      EXPECT_EQ(drawn.makes[2 * i], 0) << "a change makes nothing where it runs";
      EXPECT_EQ(drawn.makes[2 * i + 1], mode ? step.makes : 0);
    }
    // The mask shows: sights 10, 0 and 5 are three pictures.
    if (mode) {
      EXPECT_GT(SightPixelsApart(drawn.shown[2], drawn.shown[9]), 0u);
      EXPECT_GT(SightPixelsApart(drawn.shown[9], drawn.shown[10]), 0u);
      EXPECT_GT(SightPixelsApart(drawn.shown[2], drawn.shown[10]), 0u);
    }
  }
}

}  // namespace

TEST(SightSurfaces, FramesAfterSightChangesShowWhatMakingThemAtEachChangeShowsOnTheSoftwareDisplay) {
  CompareSightPlays(false, 16);
}

TEST(SightSurfaces, FramesAfterSightChangesShowWhatMakingThemAtEachChangeShowsOnThe3DDevice) {
  CompareSightPlays(true, 32);
}
