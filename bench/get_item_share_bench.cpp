// What the commands of a get-item's list cost, which the frame's share of
// get-items weighs them by, and frames at that share.
//
// ItemCommandWork/<row>: one command of each kind run 1,000 times in a row
// in an item list given by one get-item, on a small stage whose main window
// pumps on a thread of its own and starts each sound as the sound bank does;
// the figures are the ns a command (wall and processor time of the game
// thread; a sound's or a music request's wall time holds the main window's
// work for it), beside the reference row: a command that runs nothing. The
// vanish rows of shots file their shots anew before each run, the
// off-screen half ahead of the on-screen half in the group's list.
//
// FrameAtTheShare/<shape>: a frame in which the hero's flow asks for more
// get-items of one list than a frame gives (an editor's LOOP over a
// get-item without a wait; the flow is held at the first that waits), its
// flow pass then ended (the flow changes the lists queued made), with the
// frame's sounds sent together at its end as play sends them; the figures are the lists the frame gave and its
// milliseconds (wall and processor time) in the last run, and the longest
// frame of every run (the first builds into memory the process never had),
// beside the 40 ms of a 50 ms frame the share is sized for. The shapes: an editor's [status, sound]; ten
// plain commands (six status operations, three sounds, a code of 24
// bytes); [status, ADD a flow of two waits]; and the list that feeds
// itself while its flows grow ([status, ADD two ALWAYS flows of ID 5 that
// each get it, get it], got by the hero's flows frame after frame: the
// first frame whose get-items reach the share, and the longest frame); and
// a vanish of a group's on-screen shots with 8,000 off screen ahead of
// 8,000, the frame erasing the shots gone at its end as a pass does.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/window_messages.h"
#include "bench/counting_main_window.h"
#include "bench/item_list_stage.h"
#include "bench/midi_song.h"
#include "game/action_commands.h"
#include "game/block_charas.h"
#include "game/characters.h"
#include "game/flow_budget.h"
#include "game/game.h"
#include "game/get_item_work.h"
#include "game/gone_objects.h"
#include "game/item_commands.h"
#include "game/message_budget.h"
#include "game/other_commands.h"
#include "game/shot.h"
#include "game/stage_data.h"
#include "media/bgm.h"
#include "media/dd_layer.h"
#include "media/font.h"
#include "media/system_surfaces.h"
#include "media/vox.h"
#include "platform/messages.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "records/arrange.h"
#include "records/database.h"
#include "records/move.h"

namespace {

constexpr int kCopies = 1000;
constexpr int kRuns = 10;
const char kFace[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

// An 8-bit picture of w x h dots written to `path`.
void WritePicture(const std::string& path, int w, int h) {
  const int stride = (w + 3) & ~3;
  const uint32_t data = 14 + 40 + 1024;
  const uint32_t size = data + static_cast<uint32_t>(stride * h);
  std::string b;
  auto u16 = [&b](uint32_t v) { b += static_cast<char>(v & 0xFF), b += static_cast<char>((v >> 8) & 0xFF); };
  auto u32 = [&u16](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  b += "BM";
  u32(size), u32(0), u32(data);
  u32(40), u32(static_cast<uint32_t>(w)), u32(static_cast<uint32_t>(h)), u16(1), u16(8), u32(0),
      u32(static_cast<uint32_t>(stride * h)), u32(2835), u32(2835), u32(256), u32(0);
  for (int i = 0; i < 256; ++i) u32(static_cast<uint32_t>(i * 0x010101));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < stride; ++x) b += static_cast<char>((x + y) & 0xFF);
  std::ofstream(path, std::ios::binary) << b;
}

// The stage's data with its music asked for as the stage scene asks: the
// main window is sent the request, and the game thread waits while it
// starts the song.
struct MusicStage : cSceneStageData {
  void RequestStageBgm(int number, int) override {
    FlushSeBatch();
    plat::Send(hWndMain.load(), WM_GAME_PLAYBGM, BGMKIND_STAGE, number);
  }
};

// The scratch folder of the pictures and the song.
std::filesystem::path ScratchDir() { return std::filesystem::temp_directory_path() / "get_item_share_bench"; }

// The music manager as start-up makes it (the OGG plug-in built beside the
// bench, MIDI into a synthesiser that plays silence), on the main window's
// side: a request for the stage's music starts a minute's song of 16
// channels again, as the main window does.
struct MusicBox {
  MusicBox() {
    SetVoxLibraryPath(VOX_LIBRARY_FILE);
    plat::SetMidiSynth(std::make_shared<plat::RecordingSynth>());
    const std::vector<uint8_t> song = SixteenChannelSong();
    std::filesystem::create_directories(ScratchDir());
    std::ofstream((ScratchDir() / "song.mid").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size()));
    for (int i = 0; i < kSlots; ++i) {
      std::snprintf(ogg[i], sizeof ogg[i], "%s", "none.ogg");
      std::snprintf(midi[i], sizeof midi[i], "%s", "none.mid");
    }
    bgm.Init(1, ogg, midi, kSlots);
  }
  ~MusicBox() {
    bgm.UnInit();
    plat::SetMidiSynth(nullptr);
    SetVoxLibraryPath("");
  }
  // On the main window's thread.
  void Start() {
    bgm.SetFile(BGMKIND_STAGE, (ScratchDir() / "song.mid").string().c_str());
    started += bgm.Play(0, BGMKIND_STAGE, 1, 0, 1);
  }
  static constexpr int kSlots = 5;
  BGMOGGNAME ogg[kSlots];
  BGMMIDINAME midi[kSlots];
  cBgm bgm;
  std::atomic<int64_t> started{0};
};

// The displays the commands draw on: the software one at 16 bits, or the
// 3D device at 32 (a project's System.ini with Direct3D, as the sample's).
enum BENCHDISPLAY { kSoftware16, kDevice32 };

// Starts `display` (and font 1, which measures and draws messages, on it)
// unless it runs already.
// The font's caches go before the display they were made on.
void ReleaseDisplay() {
  SysFont[1].Release();
  DDRelease();
}

void UseDisplay(int display) {
  static int current = -1;
  if (current == display) return;
  if (current >= 0)
    ReleaseDisplay();
  else
    std::atexit(ReleaseDisplay);
  current = display;
  DDInit(display == kDevice32 ? 1 : 0, plat::WindowHandle{}, 640, 480, display == kDevice32 ? 32 : 16, 0, 0, 1, 60, 0,
         nullptr, nullptr, 0, 0);
  SysFont[1].Create(kFace, 0, 16, 0, 0, 255, nullptr, 1, 240, nullptr, 1);
}

// The stage the commands run on: the database holds an animation, an
// effect and two pictures (64 x 64 and 320 x 240 dots, in a scratch
// folder); font 1 is made on `display`; `charas` characters stand on the
// stage (block characters, in a corner away from the hero, with bBlocks),
// and the hero targets the last of them (itself when there are none).
struct CommandStage {
  explicit CommandStage(int charas, int display = kSoftware16, int bBlocks = 0) {
    UseDisplay(display);
    const std::filesystem::path dir = ScratchDir();
    std::filesystem::create_directories(dir);
    WritePicture((dir / "small.bmp").string(), 64, 64);
    WritePicture((dir / "large.bmp").string(), 320, 240);
    Database.Reset();
    Database.m_vEffect.resize(2);
    Database.m_vEffect[1].m_nWidth = 32;
    Database.m_vEffect[1].m_nHeight = 32;
    Database.m_vPicture.resize(3);
    Database.m_vPicture[1].m_strFile = (dir / "small.bmp").string();
    Database.m_vPicture[2].m_strFile = (dir / "large.bmp").string();
    BuildDatabaseRunTables();
    BuildArrangeParamTable();
    CurStage = &scene;
    SetUpStage(scene, {});
    scene.m_bCloseRequested = 0;
    scene.m_vStageVars.resize(STAGE_VAR_COUNT, 0);
    BeginStageExpansion("bench");
    // Every window is made: the rows time what windows cost, not the budget.
    MessageBudgetBytes = INT64_MAX / 4;
    cEdChara def;
    def.m_nMaxHp = 10;
    def.m_bBlockChara = static_cast<int8_t>(bBlocks);
    // Open cells: the place a warp tests is blocked by characters alone.
    for (MAPCELL& cell : MapCell) cell.Block.m_nHit = BLOCKHIT_NONE;
    for (int i = 0; i < charas; ++i) {
      CharaList.emplace_back();
      cChara& chara = CharaList.back();
      chara.Reset(&def, 0, 0, 0);
      chara.m_nId = i + 1;
      if (bBlocks)
        chara.SetCellPos(17, 12);
      else
        chara.SetCellPos(1 + i % 18, 1 + i / 18 % 13);
      chara.m_nHp = 10;
      chara.m_bPresent = 1;
      scene.m_CharaGroups.At(0).push_back(&chara);
    }
    Player[0].m_nTargetId = charas > 0 ? charas : Player[0].m_nId;
  }
  ~CommandStage() {
    ClearStage(scene);
    ClearMessages();
    scene.m_Effects.clear();
    scene.m_Pictures.clear();
    CurStage = nullptr;
  }
  // The stage's message windows go, with their surfaces.
  void ClearMessages() {
    scene.m_Messages.clear();
    DDReleaseSurfaceList(Off_Msg);
    Off_Msg.clear();
    Off_MsgDef.clear();
  }
  MusicStage scene;
};

cEdCommand StatusOp(std::initializer_list<int32_t> params) { return Item(ITEMCMDTYPE_STATUS_OP, params); }

cEdCommand Code(int terms) {
  cEdCommand code = Item(ITEMCMDTYPE_RUN_CODE, {});
  code.m_strText = "S1 = S1";
  for (int i = 0; i < terms; ++i) code.m_strText += " + 1";
  return code;
}

cEdCommand Sound() {
  cEdCommand sound = Item(ITEMCMDTYPE_PLAY_SE, {1});
  sound.m_bSeOnScreenOnly = 0;
  return sound;
}

cEdCommand Message(size_t bytes) {
  cEdCommand message = Item(ITEMCMDTYPE_MESSAGE, {});
  message.m_vParams[6] = 2;  // until the stage ends: it does not wait
  message.m_strText.assign(bytes, 'A');
  return message;
}

// A window of `text`; with bId, window ID 1, which the next such command
// takes again in place.
cEdCommand MessageOf(const std::string& text, int bId = 0) {
  cEdCommand message = Message(0);
  message.m_strText = text;
  message.m_vParams[12] = bId;
  message.m_vParams[13] = bId;
  return message;
}

// Wide and high for its bytes: 100 'W', then 100 line breaks.
std::string TallText() { return std::string(100, 'W') + std::string(100, '\n'); }

// 2,000 bytes in 40 lines.
std::string FortyLines() {
  std::string text;
  for (int i = 0; i < 40; ++i) text += std::string(49, 'W') + '\n';
  return text;
}

// The status operation on the hero's target, and code that reads and
// writes it.
cEdCommand TargetHp() {
  return StatusOp({VALUEKIND_STATUS, 0, 0, SUBJECT_TARGET, STATUS_HP, CALCOP_ADD, OPERAND_CONST, 0});
}

cEdCommand TargetCode() {
  cEdCommand code = Item(ITEMCMDTYPE_RUN_CODE, {});
  code.m_strText = "tg.hp = tg.hp + 0";
  return code;
}

cEdCommand Picture(int number) {
  cEdCommand picture = Item(ITEMCMDTYPE_SHOW_PICTURE, {number});
  picture.m_vParams[7] = 100;
  return picture;
}

cEdCommand Warp() {
  cEdCommand warp = Item(ITEMCMDTYPE_WARP, {});
  auto move = std::make_shared<cEdMove>();
  move->m_nSpec = 2;  // to a point
  warp.m_spMove = move;
  return warp;
}

cEdCommand AddFlowOf(int commands) {
  cEdCommand change = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_ADD, 0});
  cEdFlow flow;
  flow.m_nId = 5;
  for (int i = 0; i < commands; ++i) flow.m_vCommands.push_back(Action(ACTCMDTYPE_WAIT, {}));
  change.m_vFlows.push_back(flow);
  return change;
}

// `count` shots of group 0 at rest, the off-screen half filed ahead of the
// on-screen half, in place of the stage's shots. They are made twice, so
// that they stand in the memory the first ones left, out of their list's
// order, as the shots of a stage where many came and went do.
void FileShots(cSceneStageData& scene, int count) {
  for (int pass = 0; pass < 2; ++pass) {
    scene.m_Shots.clear();
    for (cList<cShot*>& group : scene.m_ShotGroups) group.clear();
    cEdShot def;
    def.m_nScale = 1;
    for (int k = 0; k < count; ++k) {
      SHOTSPAWN sp;
      sp.nX = 100;
      sp.nY = 100;
      cShot built;
      built.Init(scene.m_nShotSerial++, Player[0], SHOTMAKER_SHOT, def, sp);
      built.m_nGroup = 0;
      built.m_nTargetId = OBJECT_NONE;
      cShot& added = scene.AddShot(built);
      added.m_bPresent = 1;
      added.m_bOnScreen = k >= count / 2 ? 1 : 0;
    }
  }
}

struct CommandRow {
  const char* name;
  std::function<cEdCommand()> command;
  int charas = 0;
  int queued = 0;  // the hero's flows are stepping: flow changes queue
  int copies = kCopies;
  int display = kSoftware16;
  int blocks = 0;  // the characters are block characters
  int keep = 0;    // the windows stay from run to run, each in memory of its own
  int shots = 0;   // filed before each run, not timed (FileShots)
};

const CommandRow kCommandRows[] = {
    {"none (reference)", [] { return Item(ITEMCMDTYPE_NONE, {}); }},
    {"status: stage variable + 1",
     [] { return StatusOp({VALUEKIND_VARIABLE, VARKIND_STAGE, 0, 0, 0, CALCOP_ADD, OPERAND_CONST, 1}); }},
    {"status: its HP + 0",
     [] { return StatusOp({VALUEKIND_STATUS, 0, 0, SUBJECT_SELF, STATUS_HP, CALCOP_ADD, OPERAND_CONST, 0}); }},
    {"status 2: transparent", [] { return Item(ITEMCMDTYPE_STATUS_OP2, {0, 1, 1}); }},
    {"sound", Sound},
    {"code of 24 bytes", [] { return Code(4); }},
    {"code \"S1 = S1 + rand(1,10) * 2\"",
     [] {
       cEdCommand code = Item(ITEMCMDTYPE_RUN_CODE, {});
       code.m_strText = "S1 = S1 + rand(1,10) * 2";
       return code;
     }},
    {"code of 247 bytes", [] { return Code(60); }},
    {"code of 2,407 bytes", [] { return Code(600); }},
    {"set target: the nearest of none", [] { return Item(ITEMCMDTYPE_SET_TARGET, {2, 0, 1}); }},
    {"set target: the nearest of 200", [] { return Item(ITEMCMDTYPE_SET_TARGET, {2, 0, 1}); }, 200},
    {"vanish: characters of 200", [] { return Item(ITEMCMDTYPE_VANISH, {0, 0, 1}); }, 200},
    {"vanish: shots, 8,000 on screen behind 8,000", [] { return Item(ITEMCMDTYPE_VANISH, {1, 0, 0}); }, 0, 0, 1,
     kSoftware16, 0, 0, 16000},
    {"vanish: shots, none on screen among 8,000 (the first of a run takes 8,000 behind them)",
     [] { return Item(ITEMCMDTYPE_VANISH, {1, 0, 0}); }, 0, 0, kCopies, kSoftware16, 0, 0, 16000},
    {"graphic", [] { return Item(ITEMCMDTYPE_CHANGE_GRAPHIC, {0, 1, 0}); }},
    {"basic animation set", [] { return Item(ITEMCMDTYPE_CHANGE_BASIC_ANIMESET, {1}); }},
    {"play animation", [] { return Item(ITEMCMDTYPE_PLAY_ANIME, {0}); }},
    {"effect", [] { return Item(ITEMCMDTYPE_PLAY_EFFECT, {1}); }},
    {"character effect", [] { return Item(ITEMCMDTYPE_CHARA_EFFECT, {1, 10, 0}); }},
    {"screen effect", [] { return Item(ITEMCMDTYPE_SCREEN_EFFECT, {1, 10, 0}); }},
    {"screen colour", [] { return Item(ITEMCMDTYPE_SCREEN_COLOR, {0, 10, 0, 0, 0}); }},
    {"background", [] { return Item(ITEMCMDTYPE_CHANGE_BACKGROUND, {1, 2}); }},
    {"arrange", [] { return Item(ITEMCMDTYPE_ARRANGE, {}); }},
    {"LOOP", [] { return Item(ITEMCMDTYPE_LOOP, {2, 1}); }},
    {"warp", Warp},
    {"warp among 1,000 block characters", Warp, 1000, 0, kCopies, kSoftware16, 1},
    {"status: the target's HP + 0, the hero", TargetHp},
    {"status: the target's HP + 0, the last of 1,000 characters", TargetHp, 1000},
    {"code \"tg.hp = tg.hp + 0\", the hero", TargetCode},
    {"code \"tg.hp = tg.hp + 0\", the last of 1,000 characters", TargetCode, 1000},
    {"music: a minute's MIDI song of 16 channels started again", [] { return Item(ITEMCMDTYPE_PLAY_BGM, {1, 1}); },
     0, 0, 20},
    {"message of 20 bytes", [] { return Message(20); }},
    {"message of 200 bytes", [] { return Message(200); }},
    {"message of 2,000 bytes", [] { return Message(2000); }},
    {"message of 100 'W' then 100 line breaks, kept", [] { return MessageOf(TallText()); }, 0, 0, 10, kSoftware16,
     0, 1},
    {"message of 100 'W' then 100 line breaks, kept, 3D device", [] { return MessageOf(TallText()); }, 0, 0, 10,
     kDevice32, 0, 1},
    {"message of 100 'W' then 100 line breaks, in place", [] { return MessageOf(TallText(), 1); }, 0, 0, 10},
    {"message of 100 'W' then 100 line breaks, in place, 3D device", [] { return MessageOf(TallText(), 1); }, 0, 0,
     10, kDevice32},
    {"message of 2,000 bytes in 40 lines, kept", [] { return MessageOf(FortyLines()); }, 0, 0, 20, kSoftware16, 0, 1},
    {"message of 2,000 bytes in 40 lines, kept, 3D device", [] { return MessageOf(FortyLines()); }, 0, 0, 20,
     kDevice32, 0, 1},
    {"picture of 64 x 64", [] { return Picture(1); }},
    {"picture of 320 x 240", [] { return Picture(2); }},
    {"get-item of [none]", [] { return Item(ITEMCMDTYPE_GET_ITEM, {0, 2}); }},
    {"flow change: ADD a 2-command flow, built", [] { return AddFlowOf(2); }},
    {"flow change: ADD a 2-command flow, queued", [] { return AddFlowOf(2); }, 0, 1},
    {"flow change: ADD a 20-command flow, built", [] { return AddFlowOf(20); }},
    {"game wait of 0", [] { return Item(ITEMCMDTYPE_GAME_WAIT, {0}); }},
};

void ItemCommandWork(benchmark::State& state) {
  const CommandRow& row = kCommandRows[state.range(0)];
  CountingMainWindow mainWindow(true, true);
  MusicBox music;
  mainWindow.SetMusic([&music](intptr_t) { music.Start(); });
  double ns = 0;
  double cpuNs = 0;
  int64_t sounds = 0;
  int64_t dots = 0;  // of the last message window
  for (auto _ : state) {
    state.PauseTiming();
    CommandStage stage(row.charas, row.display, row.blocks);
    cSceneStageData& scene = stage.scene;
    const std::vector<cEdCommand> copies(static_cast<size_t>(row.copies), row.command());
    CommonPalette.m_vPaletteItem[1].m_vCommands = cCommandList(copies.begin(), copies.end());
    CommonPalette.m_vPaletteItem[2].m_vCommands = {Item(ITEMCMDTYPE_NONE, {})};
    cHero& hero = Player[0];
    const cEdCommand get = Item(ITEMCMDTYPE_GET_ITEM, {0, 1});
    state.ResumeTiming();
    double ms = 0;
    double cpuMs = 0;
    for (int run = 0; run < kRuns; ++run) {
      if (row.shots) FileShots(scene, row.shots);
      // The block characters kept, as a logic step of play keeps them.
      const cBlockCharas::cKeep keep;
      const double cpu = ThreadCpuMs();
      const auto start = std::chrono::steady_clock::now();
      // A frame each, so that the frame's share never holds one back.
      scene.m_nFrameCount = run + 1;
      scene.m_lpCurChara = row.queued ? &hero : nullptr;
      {
        const cSeBatch frameSounds;
        CmdGetItem(hero, get);
      }
      ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      cpuMs += ThreadCpuMs() - cpu;
      if (!scene.m_Messages.empty()) dots = int64_t{scene.m_Messages.back().m_nWidth} * scene.m_Messages.back().m_nHeight;
      // The windows of a run go before the next (not timed), unless kept.
      if (!row.keep) stage.ClearMessages();
    }
    state.PauseTiming();
    scene.m_lpCurChara = nullptr;
    ns = ms * 1e6 / (kRuns * row.copies);
    cpuNs = cpuMs * 1e6 / (kRuns * row.copies);
    sounds = mainWindow.Sounds();
    state.ResumeTiming();
  }
  state.SetLabel(std::string(row.name) + " (reference: none)");
  state.counters["ns_per_command"] = ns;
  state.counters["cpu_ns_per_command"] = cpuNs;
  state.counters["sounds"] = static_cast<double>(sounds);
  state.counters["songs"] = static_cast<double>(music.started);
  if (dots) state.counters["window_dots"] = static_cast<double>(dots);
}

BENCHMARK(ItemCommandWork)
    ->DenseRange(0, static_cast<int>(std::size(kCommandRows)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

cEdCommand CountOne() {
  return StatusOp({VALUEKIND_VARIABLE, VARKIND_STAGE, 0, 0, 0, CALCOP_ADD, OPERAND_CONST, 1});
}

// The list that feeds itself: [status, ADD two ALWAYS flows of ID 5 that
// each get item 1 without a wait and then wait, get item 1].
cCommandList FeedingList() {
  cEdFlow f;
  f.m_nTrigger = FLOWTRIGGER_ALWAYS;
  f.m_nId = 5;
  cEdCommand get = Action(ACTCMDTYPE_GET_ITEM, {0, 1});
  get.m_bNoWait = 1;
  f.m_vCommands = {get, Action(ACTCMDTYPE_WAIT, {})};
  cEdCommand add = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_ADD, 0});
  add.m_vFlows = {f, f};
  return {CountOne(), add, Item(ITEMCMDTYPE_GET_ITEM, {0, 1})};
}

struct ShapeRow {
  const char* name;
  std::function<cCommandList()> list;
  int feeds = 0;
  int display = kSoftware16;
  int blocks = 0;  // the characters are block characters
  int charas = 0;  // played with 0, 200 and 1,000 characters too
  int shots = 0;   // on the stage (FileShots), the gone ones erased at the frame's end as a pass ends
};

const ShapeRow kShapeRows[] = {
    {"[status, sound]", [] { return cCommandList{CountOne(), Sound()}; }},
    {"ten plain commands",
     [] {
       cEdCommand code = Item(ITEMCMDTYPE_RUN_CODE, {});
       code.m_strText = "S1 = S1 + rand(1,10) * 2";
       const cEdCommand other = StatusOp({VALUEKIND_VARIABLE, VARKIND_STAGE, 1, 0, 0, CALCOP_ADD, OPERAND_CONST, 1});
       return cCommandList{CountOne(), Sound(), other, other, Sound(), other, code, other, Sound(), other};
     }},
    {"[status, ADD a flow of two waits]", [] { return cCommandList{CountOne(), AddFlowOf(2)}; }},
    {"the list that feeds itself", FeedingList, 1},
    {"[status, message of 100 'W' then 100 line breaks]", [] { return cCommandList{CountOne(), MessageOf(TallText())}; },
     0, kSoftware16, 0, 1},
    {"[status, message of 100 'W' then 100 line breaks], 3D device",
     [] { return cCommandList{CountOne(), MessageOf(TallText())}; }, 0, kDevice32, 0, 1},
    {"[status, message of 2,000 bytes in 40 lines], 3D device",
     [] { return cCommandList{CountOne(), MessageOf(FortyLines())}; }, 0, kDevice32, 0, 1},
    {"[status, the target's HP + 0]", [] { return cCommandList{CountOne(), TargetHp()}; }, 0, kSoftware16, 0, 1},
    {"[status, code \"tg.hp = tg.hp + 0\"]", [] { return cCommandList{CountOne(), TargetCode()}; }, 0, kSoftware16, 0,
     1},
    {"[status, warp] among block characters", [] { return cCommandList{CountOne(), Warp()}; }, 0, kSoftware16, 1, 1},
    {"[status, vanish: on-screen shots], 8,000 behind 8,000",
     [] { return cCommandList{CountOne(), Item(ITEMCMDTYPE_VANISH, {1, 0, 0})}; }, 0, kSoftware16, 0, 0, 16000},
};

// Each shape with no character on the stage, and those that look at
// characters with 200 and 1,000 too.
void ShapeArgs(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < static_cast<int>(std::size(kShapeRows)); ++i) {
    b->Args({i, 0});
    if (!kShapeRows[i].charas) continue;
    b->Args({i, 200});
    b->Args({i, 1000});
  }
}

// Asked for in the frame: past any shape's share.
constexpr int kAsked = 400000;
constexpr int kFeedingFrames = 60;

void FrameAtTheShare(benchmark::State& state) {
  const ShapeRow& row = kShapeRows[state.range(0)];
  const int charas = static_cast<int>(state.range(1));
  CountingMainWindow mainWindow(true, true);
  int64_t given = 0;
  int frame = 0;
  double ms = 0;
  double cpuMs = 0;
  double longestMs = 0;
  int flows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CommandStage stage(charas, row.display, row.blocks);
    cSceneStageData& scene = stage.scene;
    CommonPalette.m_vPaletteItem[1].m_vCommands = row.list();
    cHero& hero = Player[0];
    cEdFlow asks = FeedingList()[1].m_vFlows[0];
    asks.m_nId = 0;
    if (!row.feeds) {
      // Past any list's share, once: the flow is held at the first that waits.
      cEdCommand wait = Action(ACTCMDTYPE_WAIT, {});
      wait.m_nUseTime = 30000;
      asks.m_vCommands = {Action(ACTCMDTYPE_LOOP, {kAsked, 1}), asks.m_vCommands[0], wait};
    }
    hero.m_Def.m_vFlows = {asks};
    hero.BuildFlows(hero.m_Def.m_vFlows, 0, -1);
    if (row.shots) FileShots(scene, row.shots);
    state.ResumeTiming();
    for (frame = 1; frame <= (row.feeds ? kFeedingFrames : 1); ++frame) {
      scene.m_nFrameCount = frame;
      const int64_t before = scene.m_vStageVars[0];
      const double cpu = ThreadCpuMs();
      const auto start = std::chrono::steady_clock::now();
      HeroFlowFrame(scene, hero);
      if (row.shots) SweepGoneObjects();
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      cpuMs = ThreadCpuMs() - cpu;
      longestMs = std::max(longestMs, ms);
      given = scene.m_vStageVars[0] - before;
      flows = hero.m_vFlows.Size();
      if (!scene.m_GetItemWaits.Empty()) break;
    }
    state.PauseTiming();
    scene.m_lpCurChara = nullptr;
    state.ResumeTiming();
  }
  char label[200];
  std::snprintf(label, sizeof label, "%s, %d characters: %lld lists given in frame %d (reference 40 ms of a 50 ms frame)",
                row.name, charas, static_cast<long long>(given), frame);
  state.SetLabel(label);
  state.counters["lists"] = static_cast<double>(given);
  state.counters["frame_ms"] = ms;
  state.counters["frame_cpu_ms"] = cpuMs;
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["hero_flows"] = flows;
}

BENCHMARK(FrameAtTheShare)
    ->Apply(ShapeArgs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
