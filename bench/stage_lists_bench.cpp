// What the entries of each list a flow's commands append to cost a frame of
// play: a whole frame of the stage scene (cSceneStage::Play: the logic step
// over the hero, the characters, the shots, items and stage rules, then the
// drawing on the software display at 32 bits) on a 40 x 30 map, with the
// hero and 300 walking characters that run four ALWAYS flows each, all on
// screen, beside the same frame with many entries of one list:
//   effects    effect instances of a 32 x 32 burst of four frames
//   shots      shots of one bullet, piercing, slow, on screen; and as many
//              whose life ends in the frame's first step, each frame
//   pictures   pictures shown until the stage ends, 640 x 480 and 192 x 144,
//              each loaded by the picture command
//   items      items that do nothing, out of the hero's reach
//   animations the hero's attached animations, by the play-anime command
// and a frame of 1,000 to 8,000 walking characters beside the hero alone.
// Reported for each: milliseconds a frame, the reference frame's, the
// nanoseconds an entry adds, how many of them 40 ms of a frame holds
// (kListFrameNs), and the bound in force (game/stage_list_bounds.h). The
// bounds are lifted here so that the rows can pass them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "bench/bmp8_images.h"
#include "game/characters.h"
#include "game/display_commands.h"
#include "game/effect_instance.h"
#include "game/game.h"
#include "game/graphic_source.h"
#include "game/other_commands.h"
#include "game/shot.h"
#include "game/stage_list_bounds.h"
#include "media/dd_layer.h"
#include "media/input.h"
#include "media/system_surfaces.h"
#include "platform/host_path.h"
#include "records/command_types.h"
#include "records/database.h"
#include "records/map_cell.h"
#include "records/save_data.h"
#include "records/stage.h"
#include "records/system.h"
#include "stage/scene_stage.h"

namespace {

constexpr int kMapW = 40, kMapH = 30;
constexpr int kCharas = 300;
constexpr int kEffect = 1, kAnime = 1, kScreenPicture = 1, kSmallPicture = 2;
using Clock = std::chrono::steady_clock;

enum LISTROW { ROW_NONE, ROW_EFFECTS, ROW_SHOTS, ROW_ENDING_SHOTS, ROW_PICTURES, ROW_SMALL_PICTURES, ROW_ITEMS, ROW_ANIMES, ROW_CHARAS };

struct ROW {
  const char* name;
  LISTROW kind;
  int entries;
  int charas;     // the walking characters beside the hero
  int reference;  // the row it is measured beside
  int bound;      // STAGELIST, or -1
};
const ROW kRows[] = {
    {"300 characters", ROW_NONE, 0, kCharas, -1, -1},
    {"the hero alone", ROW_NONE, 0, 0, -1, -1},
    {"100,000 effects", ROW_EFFECTS, 100000, kCharas, 0, STAGELIST_EFFECTS},
    {"16,000 shots", ROW_SHOTS, 16000, kCharas, 0, STAGELIST_SHOTS},
    {"16,000 shots that end", ROW_ENDING_SHOTS, 16000, kCharas, 0, STAGELIST_SHOTS},
    {"64 pictures 640x480", ROW_PICTURES, 64, kCharas, 0, STAGELIST_PICTURE_DOTS},
    {"64 pictures 192x144", ROW_SMALL_PICTURES, 64, kCharas, 0, STAGELIST_PICTURES},
    {"60,000 items", ROW_ITEMS, 60000, kCharas, 0, STAGELIST_ITEMS},
    {"200,000 animations", ROW_ANIMES, 200000, kCharas, 0, STAGELIST_ANIMES},
    {"1,000 characters", ROW_CHARAS, 1000, 1000, 1, STAGELIST_CHARAS},
    {"2,000 characters", ROW_CHARAS, 2000, 2000, 1, STAGELIST_CHARAS},
    {"4,000 characters", ROW_CHARAS, 4000, 4000, 1, STAGELIST_CHARAS},
    {"8,000 characters", ROW_CHARAS, 8000, 8000, 1, STAGELIST_CHARAS},
};
constexpr int kRowCount = static_cast<int>(std::size(kRows));

// --- the images ---

using benchimages::Disc;
using benchimages::WriteBmp8;

void WriteImages() {
  plat::CreateDirectory("bmp");
  WriteBmp8("bmp\\Palette.bmp", 16, 24, [](int x, int y) { return static_cast<uint8_t>(y >= 8 ? (y - 8) * 16 + x : 0); });
  WriteBmp8("bmp\\Block.bmp", 480, 480, [](int x, int y) { return static_cast<uint8_t>(1 + (x / 4 + y / 4) % 200); });
  WriteBmp8("bmp\\Character1.bmp", 640, 480, [](int x, int y) { return Disc(x, y, 32); });
  WriteBmp8("bmp\\Shot.bmp", 128, 480, [](int x, int y) { return Disc(x, y, 16); });
  WriteBmp8("bmp\\Item.bmp", 640, 480, [](int x, int y) { return Disc(x, y, 32); });
  WriteBmp8("bmp\\Mark.bmp", 480, 480, [](int x, int y) { return x % 32 < 8 && y % 32 < 8 ? 200 : 0; });
  WriteBmp8("bmp\\StatusWindow.bmp", 640, 40, [](int x, int y) { return static_cast<uint8_t>(1 + (x + y) % 9); });
  WriteBmp8("bmp\\Accessory.bmp", 128, 176, [](int x, int y) { return static_cast<uint8_t>(1 + (x ^ y) % 100); });
  WriteBmp8("bmp\\Word.bmp", 320, 192, [](int x, int y) { return Disc(x, y, 32); });
  WriteBmp8("bmp\\Burst.bmp", 128, 32, [](int x, int y) { return Disc(x, y, 32); });
  WriteBmp8("bmp\\Screen.bmp", 640, 480, [](int x, int y) { return static_cast<uint8_t>(x % 64 < 60 ? 1 + (x ^ y) % 200 : 0); });
  WriteBmp8("bmp\\Sign.bmp", 192, 144, [](int x, int y) { return static_cast<uint8_t>(x % 16 < 14 ? 1 + (x + y) % 200 : 0); });
}

// --- the stage ---

cEdCommand Command(int type, std::initializer_list<int32_t> params) {
  cEdCommand c;
  c.m_nType = static_cast<uint8_t>(type);
  c.m_vParams.assign(static_cast<size_t>(std::max(CommandParamCount(0, type), 0)), 0);
  size_t i = 0;
  for (int32_t p : params) c.m_vParams[i++] = p;
  return c;
}

// Four ALWAYS flows: waits of different lengths, two of them on switch
// letters (as the play-step benchmark's walkers), after a walk.
cEdChara WalkerDef(int group) {
  cEdChara def;
  def.m_nOperator = 1;
  def.m_nFaction = static_cast<uint8_t>(group);
  def.m_nFlyMode = FLYMODE_WALK;
  def.m_nGraphic = 0;
  for (int n = 0; n < 4; ++n) {
    cEdFlow f;
    f.m_nTrigger = 0;
    f.m_nSwitch = static_cast<uint8_t>(n < 2 ? 1 + n : 0);
    cEdCommand wait = Command(ACTCMDTYPE_WAIT, {});
    wait.m_nUseTime = static_cast<int16_t>(1 + n);
    f.m_vCommands.push_back(wait);
    wait.m_nUseTime = 0;
    wait.m_bNoWait = 1;
    f.m_vCommands.push_back(wait);
    wait.m_nUseTime = static_cast<int16_t>(n);
    wait.m_bNoWait = 0;
    f.m_vCommands.push_back(wait);
    def.m_vFlows.push_back(f);
  }
  return def;
}

class World {
 public:
  explicit World(const ROW& row) : m_row(row) {
    SystemData.Reset();
    Database.Reset();
    cEdEffect& burst = Database.m_vEffect.At(kEffect);
    burst.m_strFile = "bmp\\Burst.bmp";
    burst.m_nWidth = burst.m_nHeight = 32;
    burst.m_vFrame.clear();
    // Long enough to last the run: each entry is drawn every frame.
    for (int f = 0; f < 4; ++f) {
      cEdEffectFrame frame;
      frame.m_nCell = f;
      frame.m_nTime = 1000;
      burst.m_vFrame.push_back(frame);
    }
    cEdAnime& anime = Database.m_vAnime.At(kAnime);
    anime.m_vFrame.clear();
    for (int f = 0; f < 2; ++f) {
      cEdAnimeFrame frame;
      frame.m_nCell = f;
      frame.m_nTime = 1000;
      anime.m_vFrame.push_back(frame);
    }
    Database.m_vPicture.resize(3);
    Database.m_vPicture[kScreenPicture].m_strFile = "bmp\\Screen.bmp";
    Database.m_vPicture[kSmallPicture].m_strFile = "bmp\\Sign.bmp";
    BuildDatabaseRunTables();
    PlayData.Reset();
    Stage.Reset();
    Stage.SetSpeedLevel(1);
    Stage.m_nWidth = kMapW;
    Stage.m_nHeight = kMapH;
    Stage.m_nWidthDots = kMapW * 32;
    Stage.m_nHeightDots = kMapH * 32;
    Stage.m_vBackground.clear();

    DDInit(0, plat::WindowHandle{}, 640, 480, 32, 0, 0, 1, 60, 0, SurfaceTable, SurfaceDefs, SURFACE_TABLE_SIZE, 0);
    DDLoadPaletteFromFile(CurPalette, "bmp\\Palette.bmp", nBpp);
    for (int i = 0; i < 256; ++i) BasePalette[i] = CurPalette[i];
    DDSetTransmit("bmp\\Palette.bmp");
    static const int kImages[] = {2, 3, 4, 5, 20, 21, 22, 23, 38, 39, 40, 41, 43, 44, 46, 49, 51,
                                  63, 64, 65, 66, 67, 68, 69, 70};
    ok = DDLoadSurfaces(SurfaceTable, kImages, static_cast<int>(std::size(kImages)));

    m_scene = new cSceneStage();
    CurStage = m_scene;
    m_scene->SetUpScrollAxes(Stage);
    m_scene->m_ScrollX.m_dPos = 320 + 10 * 32;
    m_scene->m_ScrollY.m_dPos = 320 + 10 * 32;
    m_scene->m_nPhase = STAGESTATE_PLAY;
    m_scene->m_bNoTimeLimit = 1;
    m_scene->m_vStageVars.assign(STAGE_VAR_COUNT, 0);
    SelectCharaSurfaces();
    m_scene->BuildTileCache();
    m_scene->LoadEffectImages();
    MAPCELL empty;
    empty.Block.m_nGraphic = 0;
    empty.Block.m_nHit = BLOCKHIT_NONE;
    MapCell.assign(static_cast<size_t>(m_scene->m_ScrollX.m_nPitch) * m_scene->m_ScrollY.m_nCells, empty);
    for (int x = 0; x < kMapW; ++x)
      for (int y = kMapH - 2; y < kMapH; ++y) {
        MAPCELL& cell = MapCell[(x + 10) + (static_cast<size_t>(y + 10) << m_scene->m_ScrollX.m_nShift)];
        cell.Block.m_nGraphic = 1;
        cell.Block.m_nHit = BLOCKHIT_SOLID;
      }
    Input.At(0) = cInput();
    Input.At(0).ResetRunHistories();
    Player.clear();
    CharaList.clear();
    ItemList.clear();
    Player.resize(1);
    cEdChara heroDef;
    heroDef.m_nOperator = 0;
    Player[0].SetUp(m_scene->m_nCharaSerial++, heroDef, 0, 0);
    Player[0].SetCellPos(20, kMapH - 3);
    Player[0].ClampX(2);
    Player[0].ClampY(2);
    m_scene->m_CharaGroups.At(0).push_back(&Player[0]);
    for (int k = 0; k < row.charas; ++k) AddChara(k);
    Fill();
  }
  ~World() {
    m_scene->m_Shots.clear();
    m_scene->m_Effects.clear();
    m_scene->ClearPictures();
    for (auto& group : m_scene->m_ShotGroups) group.clear();
    for (auto& group : m_scene->m_CharaGroups) group.clear();
    CharaList.clear();
    ItemList.clear();
    Player.clear();
    MapCell.clear();
    CurStage = nullptr;
    delete m_scene;
    DDRelease();
    for (int i = 0; i < SURFACE_TABLE_SIZE; ++i) SurfaceTable[i].lpAlias = SurfaceDefs[i].lpAlias = nullptr;
  }

  // One frame of play, drawn; what ended is put back first, outside the timing.
  double Frame() {
    TopUp();
    const Clock::time_point start = Clock::now();
    m_scene->Play();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }

  bool ok = false;

 private:
  // Somewhere on the screen, the k-th spot of a spread.
  double SpotX(int k) const { return m_scene->m_ScrollX.m_dPos + (k * 37) % 600; }
  double SpotY(int k) const { return m_scene->m_ScrollY.m_dPos + (k * 53) % 400; }

  void AddChara(int k) {
    cChara c;
    c.SetUp(m_scene->m_nCharaSerial++, WalkerDef(1 + k % (STAGE_GROUP_COUNT - 1)), nullptr, 0, 0, 0);
    c.SetCellPos(10 + (k * 7) % 19, 10 + (k * 3) % 12);
    c.ClampX(2);
    c.ClampY(2);
    c.m_dInertiaX = k % 2 ? 1.5 : -1.5;
    CharaList.push_back(c);
    m_scene->m_CharaGroups.At(CharaList.back().m_nGroup).push_back(&CharaList.back());
  }

  void Fill() {
    switch (m_row.kind) {
      case ROW_PICTURES:
      case ROW_SMALL_PICTURES: {
        const int number = m_row.kind == ROW_PICTURES ? kScreenPicture : kSmallPicture;
        // At the screen's cell (0, 0), fixed there, in front, until the stage ends.
        const cEdCommand show = Command(ACTCMDTYPE_SHOW_PICTURE, {number, 3, 0, 0, 0, 0, 1, 100, 1, 0, 0, 1});
        for (int k = 0; k < m_row.entries; ++k) CmdShowPicture(Player[0], show);
        break;
      }
      case ROW_ANIMES: {
        const cEdCommand play = Command(ACTCMDTYPE_PLAY_ANIME, {kAnime});
        for (int k = 0; k < m_row.entries; ++k) CmdPlayAnime(Player[0], play);
        break;
      }
      case ROW_ITEMS:
        for (int k = 0; k < m_row.entries; ++k) {
          cEdItem def;
          def.m_nGraphic = static_cast<int16_t>(k % 20);
          cItem& item = ItemList.emplace_back();
          item.Init(m_scene->m_nItemSerial++, def, 0);
          // Above the hero's row, out of its reach.
          item.PlaceAtCell(10 + (k * 7) % 19, 10 + (k * 3) % 12);
        }
        break;
      default:
        break;
    }
  }

  void TopUp() {
    if (m_row.kind == ROW_EFFECTS)
      while (m_scene->m_Effects.Size() < m_row.entries) {
        const int k = m_added++;
        EFFECTSPAWN spawn;
        spawn.nEffect = kEffect;
        spawn.dX = SpotX(k);
        spawn.dY = SpotY(k);
        spawn.nWidth = spawn.nHeight = 32;
        m_scene->m_Effects.emplace_back(spawn);
      }
    if (m_row.kind == ROW_SHOTS || m_row.kind == ROW_ENDING_SHOTS)
      while (m_scene->m_Shots.Size() < m_row.entries) Shoot(m_added++);
  }

  void Shoot(int k) {
    cChara& owner = *std::next(CharaList.begin(), k % CharaList.Size());
    cEdShot def;
    def.m_nCount = 1;
    def.m_nSpeed = 5;
    def.m_bPierce = 1;
    def.m_bPassBlocks = 1;
    def.m_nZ = static_cast<uint8_t>(k % 8);
    // Their life ends in the frame's first step.
    def.m_bLifeLimit = m_row.kind == ROW_ENDING_SHOTS;
    SHOTSPAWN sp;
    const double angle = (k * 37 % 360) * (3.14159265358979 / 180);
    sp.dSpeed = 0.5;
    sp.dVx = -std::cos(angle) * sp.dSpeed;
    sp.dVy = -std::sin(angle) * sp.dSpeed;
    sp.nX = static_cast<int>(SpotX(k));
    sp.nY = static_cast<int>(SpotY(k));
    cShot built;
    built.Init(m_scene->m_nShotSerial++, owner, SHOTMAKER_SHOT, def, sp);
    m_scene->AddShot(built);
  }

  const ROW& m_row;
  cSceneStage* m_scene = nullptr;
  int m_added = 0;
};

void ListFrame(benchmark::State& state, int row) {
  World world(kRows[row]);
  if (!world.ok) {
    state.SkipWithError("the layer did not start");
    return;
  }
  for (int i = 0; i < 10; ++i) world.Frame();  // settle
  double total = 0;
  for (auto _ : state) total += world.Frame();
  state.counters["ms"] = total / static_cast<double>(state.iterations());
}


}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  char folder[] = "/tmp/stage_lists_bench.XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) return 1;
  WriteImages();
  // Lifted, so that the rows can hold more than a stage may.
  for (int32_t& bound : ListLimits.nMax) bound = INT32_MAX;
  for (int row = 0; row < kRowCount; ++row)
    benchmark::RegisterBenchmark(kRows[row].name, ListFrame, row)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  CounterReporter reporter("ms");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const LISTLIMITS bounds;
  std::printf("\nA frame of play, drawn (DD 32)  ms/frame  reference ms  ns an entry  in 40 ms  bound\n");
  for (const ROW& row : kRows) {
    const auto it = reporter.values.find(row.name);
    if (it == reporter.values.end()) continue;
    std::printf("  %-28s %9.3f", row.name, it->second);
    const auto ref = row.reference >= 0 ? reporter.values.find(kRows[row.reference].name) : reporter.values.end();
    if (ref != reporter.values.end() && row.entries > 0) {
      const double ns = (it->second - ref->second) * 1e6 / row.entries;
      // The dots' bound in whole screens, as the row's pictures are.
      const int32_t bound = bounds.nMax[row.bound] / (row.bound == STAGELIST_PICTURE_DOTS ? 640 * 480 : 1);
      std::printf(" %13.3f %12.1f %9.0f %6d", ref->second, ns, ns > 0 ? kListFrameNs / ns : 0.0, bound);
    }
    std::printf("\n");
  }
  std::printf("\nThe references: the hero and 300 walking characters for each list but the characters, the hero\n"
              "alone for them. A bound holds what 40 ms of a frame steps and draws (%.0f ms); the\n"
              "pictures' dots are bound in whole screens, their number by the small ones.\n",
              kListFrameNs / 1e6);
  return 0;
}
