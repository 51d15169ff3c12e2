// What the commands of a get-item's list cost, which the frame's share of
// get-items weighs them by, and frames at that share. The heap keeps what
// is freed for the next allocations, as the game's does.
//
// ItemCommandWork/<row>: one command of each kind run 1,000 times in a row
// in an item list given by one get-item, on a small stage whose main window
// pumps on a thread of its own and starts each sound as the sound bank does;
// the figures are the ns a command (wall and processor time of the game
// thread; a sound's or a music request's wall time holds the main window's
// work for it), and the ns the frame's share counted for it, beside the
// reference row: a command that runs nothing. The music rows start a MIDI
// song of a minute or of 30 minutes, or an OGG song of 7.4 or 29.6 MB
// (song_bytes), again. A row that names a record of many frames writes it
// into the database first; one that names the hero's 65,536 flows gives the
// hero them. A row of message windows prints the ns of processor time a
// cell of the last window's text (MessageCellDots), beside the first touch
// of as much memory as the process never had, 4 bytes a cell, timed in the
// same run: a row made in fresh memory gives back to the system what the
// heap holds free before each run, so that its windows are made in memory
// faulted in and cleared anew, as the first windows after a stage's start
// are; one in memory freed before makes them where the run before left
// room, as later windows are (the 3D device maps each surface anew all the
// same). A window drawn in a box writes all of its surface; the 3D device
// leaves what no text covers of another unwritten.
// The rows on the player's sight run on the stage scene itself, whose
// drawing makes the sight's mask and stencil: each run ends as a frame's
// drawing begins, with the surfaces brought up to date (sight_makes counts
// the surfaces made a run).
// The vanish rows of shots file their shots anew before each run, the
// off-screen half ahead of the on-screen half in the group's list.
//
// FrameAtTheShare/<shape>: a frame in which the hero's flow asks for more
// get-items of one list than a frame gives (an editor's LOOP over a
// get-item without a wait; the flow is held at the first that waits), its
// flow pass then ended (the flow changes the lists queued made), with the
// frame's sounds sent together at its end as play sends them; the figures are the lists the frame gave and its
// milliseconds (wall and processor time) in the last run, and the longest
// frame of every run, wall and processor time (the first builds into
// memory the process never had),
// beside the 40 ms of a 50 ms frame the share is sized for. The shapes: an editor's [status, sound]; ten
// plain commands (six status operations, three sounds, a code of 24
// bytes); [status, ADD a flow of two waits]; the list that feeds
// itself while its flows grow ([status, ADD two ALWAYS flows of ID 5 that
// each get it, get it], got by the hero's flows frame after frame: the
// first frame whose get-items reach the share, and the longest frame); and
// [status, music] of each song the music rows start; lists whose
// commands cost what their records or texts hold; and the look-ups by ID
// among many shown entries: [status, close window ID 9] with 100, 1,000 and
// 20,000 windows on the stage, [status, message with ID 9] with 20,000, and
// [status, picture off by ID 9] with 1,000 and 4,096 pictures; and
// a list that changes the player's sight and changes it back, on the stage
// scene, its frame ending as the drawing brings the sight's surfaces up to
// date, beside the same list of status operations on HP; and
// a vanish of a group's on-screen shots with 8,000 off screen ahead of
// 8,000, the frame erasing the shots gone at its end as a pass does.
//
// LineTurns/<shape>: the stage's line holding flow operations on held
// flows, its turns run as a frame of play runs them first: the turns the
// frame made and its milliseconds beside the same 40 ms, the ns a turn and
// the ns the share counted for it.
#include <benchmark/benchmark.h>
#include <unistd.h>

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
#include "bench/fresh_memory.h"
#include "bench/item_list_stage.h"
#include "bench/midi_song.h"
#include "bench/ogg_song.h"
#include "game/action_commands.h"
#include "game/block_charas.h"
#include "game/characters.h"
#include "game/display_commands.h"
#include "game/flow_budget.h"
#include "game/game.h"
#include "game/get_item_work.h"
#include "game/gone_objects.h"
#include "game/item_commands.h"
#include "game/message_budget.h"
#include "game/other_commands.h"
#include "game/shot.h"
#include "game/stage_data.h"
#include "game/waiting_flows.h"
#include "media/bgm.h"
#include "media/dd_layer.h"
#include "media/font.h"
#include "media/system_surfaces.h"
#include "media/vox.h"
#include "platform/heap_reuse.h"
#include "platform/messages.h"
#include "platform/midi_out.h"
#include "platform/midi_synth.h"
#include "records/arrange.h"
#include "records/database.h"
#include "records/move.h"
#include "stage/scene_stage.h"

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

// The stage scene itself, for the rows on the player's sight: its drawing
// makes the sight's mask and stencil. Counts the times they are made.
struct SightStage : cSceneStage {
  void CreateWorkSurfaces() override {
    ++makes;
    cSceneStage::CreateWorkSurfaces();
  }
  int64_t makes = 0;
};

// The hero's sight on a row's stage: mode 0..4 and sight 0..40 (half
// blocks); a mode of -1 leaves the hero without one, on the stage's data.
struct HEROSIGHT {
  int nMode = -1;
  int nSight = 0;
};

std::filesystem::path ScratchDir();

void RemoveScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(ScratchDir(), ec);
}

// The scratch folder of the pictures and the songs, the process's own, so
// that a run beside another never reads a song the other is writing; it
// goes at exit (registered once it is named, so before the name goes).
std::filesystem::path ScratchDir() {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("get_item_share_bench_" + std::to_string(::getpid()));
  static const bool removedAtExit = std::atexit(RemoveScratchDir) == 0;
  (void)removedAtExit;
  return dir;
}

// The songs a music request starts again, by their file's name in the
// scratch folder: MIDI songs of 16 channels of a minute (40 KB) and of 30
// minutes (1.2 MB), and OGG songs of 7.4 and 29.6 MB.
const char kMidiSong[] = "song.mid";
const char kLongMidiSong[] = "song_30_minutes.mid";
const char kOggSong7[] = "song_7_4mb.ogg";
const char kOggSong30[] = "song_29_6mb.ogg";

// Writes the songs once a run of the bench, and tells a song's size.
uintmax_t SongBytes(const std::string& name) {
  static const bool written = [] {
    std::filesystem::create_directories(ScratchDir());
    for (const int minutes : {1, 30}) {
      const std::vector<uint8_t> midi = SixteenChannelSong(60 * minutes);
      std::ofstream((ScratchDir() / (minutes == 1 ? kMidiSong : kLongMidiSong)).string(), std::ios::binary)
          .write(reinterpret_cast<const char*>(midi.data()), static_cast<std::streamsize>(midi.size()));
    }
    std::ofstream((ScratchDir() / kOggSong7).string(), std::ios::binary) << OggSongOfBytes(7'400'000);
    std::ofstream((ScratchDir() / kOggSong30).string(), std::ios::binary) << OggSongOfBytes(29'600'000);
    return true;
  }();
  (void)written;
  return std::filesystem::file_size(ScratchDir() / name);
}

// The music manager as start-up makes it (the OGG plug-in built beside the
// bench, MIDI into a synthesiser that plays silence), on the main window's
// side: a request for the stage's music starts `song` again, as the main
// window does.
struct MusicBox {
  explicit MusicBox(const char* song) : path((ScratchDir() / song).string()), bytes(SongBytes(song)) {
    SetVoxLibraryPath(VOX_LIBRARY_FILE);
    plat::SetMidiSynth(std::make_shared<plat::RecordingSynth>());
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
    bgm.SetFile(BGMKIND_STAGE, path.c_str());
    started += bgm.Play(0, BGMKIND_STAGE, 1, 0, 1);
  }
  static constexpr int kSlots = 5;
  const std::string path;
  const uintmax_t bytes;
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
// and the hero targets the last of them (itself when there are none); the
// stage's music 1 is `song`, a song of the scratch folder. With a sight
// the stage is the stage scene, which makes the hero's sight surfaces as
// its set-up does.
struct CommandStage {
  explicit CommandStage(int charas, int display = kSoftware16, int bBlocks = 0, const char* song = kMidiSong,
                        HEROSIGHT sight = {})
      : owned(sight.nMode >= 0 ? std::unique_ptr<cSceneStageData>(new SightStage) : std::make_unique<MusicStage>()),
        scene(*owned) {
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
    Database.m_vBgm.resize(2);
    Database.m_vBgm[1].m_strFile = (dir / song).string();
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
    def.m_bBlockChara = static_cast<uint8_t>(bBlocks);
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
    if (sight.nMode >= 0) {
      cHero& hero = Player[0];
      hero.m_Def.m_nSightMode = static_cast<uint8_t>(sight.nMode);
      hero.m_Def.m_nSight = static_cast<int8_t>(sight.nSight);
      hero.m_nSightDots = cCharaBase::HblToDots(hero.m_Def.m_nSight);
      if (sight.nMode != 0) scene.CreateWorkSurfaces();
    }
  }
  ~CommandStage() {
    ClearStage(scene);
    ClearMessages();
    scene.m_Effects.clear();
    scene.m_Pictures.clear();
    CurStage = nullptr;
  }
  // What the stage scene does as its drawing begins: the sight's surfaces
  // brought up to date. The surfaces made so far (0 on the stage's data).
  int64_t DrawnSight() {
    auto* stage = dynamic_cast<SightStage*>(&scene);
    if (!stage) return 0;
    stage->UpdateWorkSurfaces();
    return stage->makes;
  }
  // The stage's message windows go, with their surfaces.
  void ClearMessages() {
    scene.m_Messages.clear();
    DDReleaseSurfaceList(Off_Msg);
    Off_Msg.clear();
    Off_MsgDef.clear();
  }
  std::unique_ptr<cSceneStageData> owned;
  cSceneStageData& scene;
};

cEdCommand StatusOp(std::initializer_list<int32_t> params) { return Item(ITEMCMDTYPE_STATUS_OP, params); }

// What stands on the stage before a row runs: `windows` message windows of
// one letter and `pictures` pictures of 64 x 64, each by an ID of 100 and
// on, none of ID 9.
void ShowOnStage(cSceneStageData& scene, int windows, int pictures) {
  for (int i = 0; i < windows; ++i)
    scene.m_Messages.emplace(scene.m_Messages.end(), MESSAGEMODE_TEXT, "W", 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,
                             MESSAGEDISPLAY_STAGE, 0, 0, 0, 0, 0, 0, 0, 0, 1, 100 + i);
  cEdCommand picture = Item(ITEMCMDTYPE_SHOW_PICTURE, {1});
  picture.m_vParams[7] = 100;
  picture.m_vParams[8] = 1;
  picture.m_vParams[12] = 1;
  for (int i = 0; i < pictures; ++i) {
    picture.m_vParams[13] = 100 + i;
    CmdShowPicture(Player[0], picture);
  }
}

// The message command on window ID 9: closing it, or showing "AB" in it.
cEdCommand WindowNine(int bClose) {
  cEdCommand message = Item(ITEMCMDTYPE_MESSAGE, {});
  message.m_vParams[6] = 1;
  message.m_vParams[12] = 1;
  message.m_vParams[13] = 9;
  message.m_vParams[15] = bClose;
  message.m_strText = "AB";
  return message;
}

// The picture command closing picture ID 9.
cEdCommand PictureNineOff() {
  cEdCommand picture = Item(ITEMCMDTYPE_SHOW_PICTURE, {0});
  picture.m_vParams[12] = 1;
  picture.m_vParams[13] = 9;
  return picture;
}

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

// The window drawn in a box, which covers its whole surface.
cEdCommand Framed(cEdCommand message) {
  message.m_vParams[14] = 1;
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

cEdCommand OwnHpPlusZero() {
  return StatusOp({VALUEKIND_STATUS, 0, 0, SUBJECT_SELF, STATUS_HP, CALCOP_ADD, OPERAND_CONST, 0});
}

// The status operation on the hero's own sight: `op` (CALCOP) by `n` half blocks.
cEdCommand HeroSight(int op, int n) {
  return StatusOp({VALUEKIND_STATUS, 0, 0, SUBJECT_SELF, STATUS_SIGHT, op, OPERAND_CONST, n});
}

cEdCommand SightCode() {
  cEdCommand code = Item(ITEMCMDTYPE_RUN_CODE, {});
  code.m_strText = "sight = sight + 0";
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

// The stage's music 1, looping.
cEdCommand Music() { return Item(ITEMCMDTYPE_PLAY_BGM, {1, 1}); }

cEdCommand AddFlowOf(int commands) {
  cEdCommand change = Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_ADD, 0});
  cEdFlow flow;
  flow.m_nId = 5;
  for (int i = 0; i < commands; ++i) flow.m_vCommands.push_back(Action(ACTCMDTYPE_WAIT, {}));
  change.m_vFlows.push_back(flow);
  return change;
}

// Animation 1 and effect 1 of the database hold `frames` frames, and
// animation sets 1 and 2 ten animations of frames / 10 each (cells 0 to 7
// in turn, a tenth of a second each), the run tables built from them: an
// editor's records have a few frames; a file may hold any number.
void RecordsOf(int frames) {
  cEdAnimeFrame animeFrame;
  cEdEffectFrame effectFrame;
  Database.m_vAnime.resize(2);
  Database.m_vAnime[1].m_vFrame.clear();
  Database.m_vEffect[1].m_vFrame.clear();
  for (int f = 0; f < frames; ++f) {
    animeFrame.m_nCell = f % 8;
    effectFrame.m_nCell = f % 8;
    Database.m_vAnime[1].m_vFrame.push_back(animeFrame);
    Database.m_vEffect[1].m_vFrame.push_back(effectFrame);
  }
  Database.m_vAnimeSet.resize(3);
  for (int set = 1; set <= 2; ++set) {
    cVector<cEdAnime>& animes = Database.m_vAnimeSet[set].m_vSetAnime;
    animes.resize(10);
    for (cEdAnime& anime : animes) {
      anime.m_vFrame.clear();
      for (int f = 0; f < std::max(1, frames / 10); ++f) {
        animeFrame.m_nCell = f % 8;
        anime.m_vFrame.push_back(animeFrame);
      }
    }
  }
  BuildDatabaseRunTables();
}

cEdCommand PlayAnimeOf(int frames) {
  RecordsOf(frames);
  return Item(ITEMCMDTYPE_PLAY_ANIME, {1});
}

cEdCommand EffectOf(int frames) {
  RecordsOf(frames);
  return Item(ITEMCMDTYPE_PLAY_EFFECT, {1});
}

// Basic animation set 1; the rows give sets 1 and 2 in turn, so that each
// command builds its set.
cEdCommand AnimeSetOf(int frames) {
  RecordsOf(frames * 10);
  return Item(ITEMCMDTYPE_CHANGE_BASIC_ANIMESET, {1});
}

// Code of some `bytes`: a sum of ones, or that sum inside rand(1, ...)
// nested `depth` deep.
cEdCommand CodeOf(size_t bytes, int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) open += "rand(1,", close += ")";
  std::string sum = "1";
  while (5 + open.size() + sum.size() + close.size() + 4 <= bytes) sum += " + 1";
  cEdCommand code = Item(ITEMCMDTYPE_RUN_CODE, {});
  code.m_strText = "S1 = " + open + sum + close;
  return code;
}

// A window of some `bytes` of variable codes ("#S1.", 40 a line), their
// values put in.
cEdCommand CodedMessage(size_t bytes) {
  std::string text;
  while (text.size() + 41 * 4 <= bytes) {
    for (int i = 0; i < 40; ++i) text += "#S1.";
    text += '\n';
  }
  cEdCommand message = MessageOf(text);
  message.m_vParams[9] = 1;  // the variable codes' values put in
  return message;
}

// The same with the stage's budget for windows spent: the window is refused
// once its text is read, and the row times that reading alone.
cEdCommand CodedMessagePastTheBudget(size_t bytes) {
  MessageBudgetBytes = 0;
  return CodedMessage(bytes);
}

// A flow of ID 3 that the bench never starts (a wait).
cEdFlow IdleFlow() {
  cEdFlow flow;
  flow.m_nId = 3;
  flow.m_nTrigger = FLOWTRIGGER_DEATH;
  flow.m_vCommands.push_back(Action(ACTCMDTYPE_WAIT, {}));
  return flow;
}

// The hero holds `flows` such flows from now on, the first of them of ID
// `firstId`.
void HeroFlows(int flows, int firstId = 3) {
  cHero& hero = Player[0];
  hero.m_Def.m_vFlows.assign(static_cast<size_t>(flows), IdleFlow());
  hero.m_Def.m_vFlows[0].m_nId = static_cast<uint8_t>(firstId);
  hero.BuildFlows(hero.m_Def.m_vFlows, 0, -1);
}

// A flow change that deletes the flows of ID 7, which none holds, or
// replaces the first flow (the only one of ID 2) with a flow of ID 2, of
// the hero holding 65,536 flows.
cEdCommand DeleteAmongFlows() {
  HeroFlows(65536);
  return Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_DELETE, 7});
}

cEdCommand ReplaceFirstOfFlows() {
  HeroFlows(65536, 2);
  cEdCommand change = AddFlowOf(1);
  change.m_vParams[0] = FLOWCHANGE_REPLACE;
  change.m_vParams[1] = 2;
  change.m_vFlows[0].m_nId = 2;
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
  const char* song = kMidiSong;  // what the music command starts
  int turns = 0;   // every second copy names the next record (parameter 0 + 1)
  int windows = 0;   // message windows on the stage (ShowOnStage)
  int pictures = 0;  // pictures on the stage
  HEROSIGHT sight = {};  // the hero's, on the stage scene
  int shots = 0;   // filed before each run, not timed (FileShots)
  int fresh = 0;   // what the heap holds free goes back to the system before each run, not timed
};

// A command on the player's sight (the status operation + 0 unless
// another is given) on `display`, with the hero's `sight`.
CommandRow SightRow(const char* name, int display, HEROSIGHT sight,
                    std::function<cEdCommand()> command = [] { return HeroSight(CALCOP_ADD, 0); }) {
  CommandRow row{name, std::move(command)};
  row.display = display;
  row.sight = sight;
  return row;
}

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
    {"code of 20,000 bytes, a sum", [] { return CodeOf(20000, 0); }, 0, 0, 10},
    {"code of 20,000 bytes, rand nested 250 deep around a sum", [] { return CodeOf(20000, 250); }, 0, 0, 10},
    {"set target: the nearest of none", [] { return Item(ITEMCMDTYPE_SET_TARGET, {2, 0, 1}); }},
    {"set target: the nearest of 200", [] { return Item(ITEMCMDTYPE_SET_TARGET, {2, 0, 1}); }, 200},
    {"vanish: characters of 200", [] { return Item(ITEMCMDTYPE_VANISH, {0, 0, 1}); }, 200},
    {"vanish: shots, 8,000 on screen behind 8,000", [] { return Item(ITEMCMDTYPE_VANISH, {1, 0, 0}); }, 0, 0, 1,
     kSoftware16, 0, 0, kMidiSong, 0, 0, 0, {}, 16000},
    {"vanish: shots, none on screen among 8,000 (the first of a run takes 8,000 behind them)",
     [] { return Item(ITEMCMDTYPE_VANISH, {1, 0, 0}); }, 0, 0, kCopies, kSoftware16, 0, 0, kMidiSong, 0, 0, 0, {},
     16000},
    {"graphic", [] { return Item(ITEMCMDTYPE_CHANGE_GRAPHIC, {0, 1, 0}); }},
    {"basic animation set, sets of 10 x 10 frames in turn", [] { return AnimeSetOf(10); }, 0, 0, kCopies, kSoftware16,
     0, 0, kMidiSong, 1},
    {"basic animation set, sets of 10 x 10,000 frames in turn", [] { return AnimeSetOf(10000); }, 0, 0, 20,
     kSoftware16, 0, 0, kMidiSong, 1},
    {"play animation of 10 frames", [] { return PlayAnimeOf(10); }},
    {"play animation of 10,000 frames", [] { return PlayAnimeOf(10000); }, 0, 0, 100},
    {"play animation of 100,000 frames", [] { return PlayAnimeOf(100000); }, 0, 0, 20},
    {"effect of 10 frames", [] { return EffectOf(10); }},
    {"effect of 10,000 frames", [] { return EffectOf(10000); }, 0, 0, 100},
    {"effect of 100,000 frames", [] { return EffectOf(100000); }, 0, 0, 20},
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
    {"music: a minute's MIDI song of 16 channels started again", Music, 0, 0, 20},
    {"music: a MIDI song of 16 channels, 30 minutes, started again", Music, 0, 0, 20, kSoftware16, 0, 0, kLongMidiSong},
    {"music: an OGG song of 7.4 MB started again", Music, 0, 0, 20, kSoftware16, 0, 0, kOggSong7},
    {"music: an OGG song of 29.6 MB started again", Music, 0, 0, 20, kSoftware16, 0, 0, kOggSong30},
    {"message of 20 bytes", [] { return Message(20); }},
    {"message of 200 bytes", [] { return Message(200); }},
    {"message of 2,000 bytes", [] { return Message(2000); }},
    {"message of 20,000 bytes of variable codes, put in, past the budget",
     [] { return CodedMessagePastTheBudget(20000); }, 0, 0, 20},
    {"message of 200,000 bytes of variable codes, put in, past the budget",
     [] { return CodedMessagePastTheBudget(200000); }, 0, 0, 2},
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
    {"flow change: DELETE an ID none holds, the hero holding 65,536 flows", DeleteAmongFlows, 0, 0, 100},
    {"flow change: REPLACE the first of the hero's 65,536 flows", ReplaceFirstOfFlows, 0, 0, 20},
    {"game wait of 0", [] { return Item(ITEMCMDTYPE_GAME_WAIT, {0}); }},
    {"message: close window ID 9 among 20,000 windows", [] { return WindowNine(1); }, 0, 0, kCopies, kSoftware16, 0,
     0, kMidiSong, 0, 20000},
    {"picture: off by ID 9 among 4,096 pictures", PictureNineOff, 0, 0, kCopies, kSoftware16, 0, 0, kMidiSong, 0, 0, 4096},
    SightRow("status: the hero's sight + 0, no sight mode, sight 0", kSoftware16, {0, 0}),
    SightRow("status: the hero's sight + 0, a disc, sight 0", kSoftware16, {1, 0}),
    SightRow("status: the hero's sight + 0, a disc, sight 10", kSoftware16, {1, 10}),
    SightRow("status: the hero's sight + 0, a disc, sight 40", kSoftware16, {1, 40}),
    SightRow("status: the hero's sight + 0, a square, sight 10", kSoftware16, {3, 10}),
    SightRow("status: the hero's sight + 0, a square, sight 40", kSoftware16, {3, 40}),
    SightRow("status: the hero's sight + 0, no sight mode, sight 0, 3D device", kDevice32, {0, 0}),
    SightRow("status: the hero's sight + 0, a disc, sight 0, 3D device", kDevice32, {1, 0}),
    SightRow("status: the hero's sight + 0, a disc, sight 10, 3D device", kDevice32, {1, 10}),
    SightRow("status: the hero's sight + 0, a disc, sight 40, 3D device", kDevice32, {1, 40}),
    SightRow("status: the hero's sight + 0, a square, sight 10, 3D device", kDevice32, {3, 10}),
    SightRow("status: the hero's sight + 0, a square, sight 40, 3D device", kDevice32, {3, 40}),
    SightRow("code \"sight = sight + 0\", a disc, sight 40, 3D device", kDevice32, {1, 40}, SightCode),
    {.name = "message of 100 'W' then 100 line breaks, made in fresh memory",
     .command = [] { return MessageOf(TallText()); },
     .copies = 10,
     .fresh = 1},
    {.name = "message of 100 'W' then 100 line breaks, made in fresh memory, 3D device",
     .command = [] { return MessageOf(TallText()); },
     .copies = 10,
     .display = kDevice32,
     .fresh = 1},
    {.name = "message of 100 'W' then 100 line breaks, framed, made in fresh memory",
     .command = [] { return Framed(MessageOf(TallText())); },
     .copies = 10,
     .fresh = 1},
    {.name = "message of 100 'W' then 100 line breaks, framed, made in fresh memory, 3D device",
     .command = [] { return Framed(MessageOf(TallText())); },
     .copies = 10,
     .display = kDevice32,
     .fresh = 1},
    {.name = "message of 100 'W' then 100 line breaks, framed, made in memory freed before",
     .command = [] { return Framed(MessageOf(TallText())); },
     .copies = 5},
    {.name = "message of 100 'W' then 100 line breaks, framed, made in memory freed before, 3D device",
     .command = [] { return Framed(MessageOf(TallText())); },
     .copies = 5,
     .display = kDevice32},
};

// The first touch of fresh memory on this machine, a window's cells of
// kMessageDotBytes each, in ns of processor time a cell: the least a
// window of `cells` costs made in memory the process never had.
double FreshTouchNsPerCell(int64_t cells) {
  constexpr int kTimes = 5;
  double ms = 0;
  for (int i = 0; i < kTimes; ++i) ms += fresh_memory::TouchFresh(cells * kMessageDotBytes, ThreadCpuMs);
  return ms * 1e6 / kTimes / static_cast<double>(cells);
}

void ItemCommandWork(benchmark::State& state) {
  const CommandRow& row = kCommandRows[state.range(0)];
  CountingMainWindow mainWindow(true, true);
  MusicBox music(row.song);
  mainWindow.SetMusic([&music](intptr_t) { music.Start(); });
  double ns = 0;
  double cpuNs = 0;
  double countedNs = 0;
  int64_t sounds = 0;
  int64_t dots = 0;  // of the last message window
  int64_t cells = 0;  // its MessageCellDots
  int64_t sightMakes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CommandStage stage(row.charas, row.display, row.blocks, row.song, row.sight);
    cSceneStageData& scene = stage.scene;
    std::vector<cEdCommand> copies(static_cast<size_t>(row.copies), row.command());
    if (row.turns)
      for (size_t i = 1; i < copies.size(); i += 2) ++copies[i].m_vParams[0];
    ShowOnStage(scene, row.windows, row.pictures);
    CommonPalette.m_vPaletteItem[1].m_vCommands = cCommandList(copies.begin(), copies.end());
    CommonPalette.m_vPaletteItem[2].m_vCommands = {Item(ITEMCMDTYPE_NONE, {})};
    cHero& hero = Player[0];
    const cEdCommand get = Item(ITEMCMDTYPE_GET_ITEM, {0, 1});
    const int64_t setUpMakes = stage.DrawnSight();
    state.ResumeTiming();
    double ms = 0;
    double cpuMs = 0;
    int64_t counted = 0;
    for (int run = 0; run < kRuns; ++run) {
      if (row.shots) FileShots(scene, row.shots);
      if (row.fresh) plat::GiveBackFreedMemory();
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
      const int64_t made = stage.DrawnSight();
      ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      cpuMs += ThreadCpuMs() - cpu;
      counted += scene.m_GetItemWaits.FrameWork() - kGetItemListNs;
      sightMakes = made - setUpMakes;
      if (!scene.m_Messages.empty()) {
        dots = int64_t{scene.m_Messages.back().m_nWidth} * scene.m_Messages.back().m_nHeight;
        // Of a window the row made, not of one shown before it.
        if (!row.windows) cells = scene.m_Messages.back().m_nCellDots;
      }
      // The windows of a run go before the next (not timed), unless kept.
      if (!row.keep) stage.ClearMessages();
    }
    state.PauseTiming();
    scene.m_lpCurChara = nullptr;
    ns = ms * 1e6 / (kRuns * row.copies);
    cpuNs = cpuMs * 1e6 / (kRuns * row.copies);
    countedNs = static_cast<double>(counted) / (kRuns * row.copies);
    sounds = mainWindow.Sounds();
    state.ResumeTiming();
  }
  state.SetLabel(std::string(row.name) + " (reference: none)");
  state.counters["ns_per_command"] = ns;
  state.counters["cpu_ns_per_command"] = cpuNs;
  state.counters["counted_ns_per_command"] = countedNs;
  state.counters["sounds"] = static_cast<double>(sounds);
  state.counters["songs"] = static_cast<double>(music.started);
  state.counters["song_bytes"] = static_cast<double>(music.bytes);
  if (dots) state.counters["window_dots"] = static_cast<double>(dots);
  if (cells) {
    state.counters["cpu_ns_per_cell"] = cpuNs / static_cast<double>(cells);
    state.counters["fresh_ns_per_cell"] = FreshTouchNsPerCell(cells);
  }
  if (row.sight.nMode >= 0) state.counters["sight_makes"] = static_cast<double>(sightMakes) / kRuns;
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
  const char* song = nullptr;  // what a music command starts
  int heroFlows = 0;  // the hero holds so many idle flows after the one that asks
  std::vector<int> windows = {};   // played with these numbers of windows on the stage (ShowOnStage)
  std::vector<int> pictures = {};  // and of pictures
  HEROSIGHT sight = {};  // the hero's, on the stage scene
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
    {"[status, music: a minute's MIDI song]", [] { return cCommandList{CountOne(), Music()}; }, 0, kSoftware16, 0, 0,
     kMidiSong},
    {"[status, music: a MIDI song of 30 minutes]", [] { return cCommandList{CountOne(), Music()}; }, 0, kSoftware16, 0,
     0, kLongMidiSong},
    {"[status, music: an OGG song of 7.4 MB]", [] { return cCommandList{CountOne(), Music()}; }, 0, kSoftware16, 0, 0,
     kOggSong7},
    {"[status, music: an OGG song of 29.6 MB]", [] { return cCommandList{CountOne(), Music()}; }, 0, kSoftware16, 0, 0,
     kOggSong30},
    {"[status, play animation of 100,000 frames]", [] { return cCommandList{CountOne(), PlayAnimeOf(100000)}; }},
    {"[status, effect of 100,000 frames]", [] { return cCommandList{CountOne(), EffectOf(100000)}; }},
    {"[status, basic animation sets 1 and 2 of 10 x 10,000 frames]",
     [] {
       cEdCommand other = AnimeSetOf(10000);
       other.m_vParams[0] = 2;
       return cCommandList{CountOne(), AnimeSetOf(10000), other};
     }},
    {"[status, code of 20,000 bytes, a sum]", [] { return cCommandList{CountOne(), CodeOf(20000, 0)}; }},
    {"[status, code of 20,000 bytes, rand nested 250 deep around a sum]",
     [] { return cCommandList{CountOne(), CodeOf(20000, 250)}; }},
    {"[status, message of 20,000 bytes of variable codes, put in]",
     [] { return cCommandList{CountOne(), CodedMessage(20000)}; }},
    {"[status, DELETE an ID none holds], the hero holding 65,536 flows",
     [] { return cCommandList{CountOne(), Item(ITEMCMDTYPE_FLOW_CHANGE, {FLOWCHANGE_DELETE, 7})}; }, 0, kSoftware16, 0,
     0, nullptr, 65535},
    {"[status, close window ID 9]", [] { return cCommandList{CountOne(), WindowNine(1)}; }, 0, kSoftware16, 0, 0,
     nullptr, 0, {100, 1000, 20000}},
    {"[status, message with ID 9]", [] { return cCommandList{CountOne(), WindowNine(0)}; }, 0, kSoftware16, 0, 0,
     nullptr, 0, {20000}},
    {"[status, picture off by ID 9]", [] { return cCommandList{CountOne(), PictureNineOff()}; }, 0, kSoftware16, 0, 0,
     nullptr, 0, {}, {1000, 4096}},
    {.name = "[status, its HP + 0, its HP + 0], 3D device",
     .list = [] { return cCommandList{CountOne(), OwnHpPlusZero(), OwnHpPlusZero()}; },
     .display = kDevice32},
    {.name = "[status, the hero's sight + 1, its sight - 1], a disc, sight 39, 3D device",
     .list = [] { return cCommandList{CountOne(), HeroSight(CALCOP_ADD, 1), HeroSight(CALCOP_SUB, 1)}; },
     .display = kDevice32,
     .sight = {1, 39}},
    {.name = "[status, vanish: on-screen shots], 8,000 behind 8,000",
     .list = [] { return cCommandList{CountOne(), Item(ITEMCMDTYPE_VANISH, {1, 0, 0})}; },
     .shots = 16000},
};

// Each shape with no character on the stage, and those that look at
// characters with 200 and 1,000 too; those that look up a window or a
// picture with the numbers of them they name (the third argument: windows,
// or pictures when negative).
void ShapeArgs(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < static_cast<int>(std::size(kShapeRows)); ++i) {
    const ShapeRow& row = kShapeRows[i];
    for (int n : row.windows) b->Args({i, 0, n});
    for (int n : row.pictures) b->Args({i, 0, -n});
    if (!row.windows.empty() || !row.pictures.empty()) continue;
    b->Args({i, 0, 0});
    if (!row.charas) continue;
    b->Args({i, 200, 0});
    b->Args({i, 1000, 0});
  }
}

// Asked for in the frame: past any shape's share.
constexpr int kAsked = 400000;
constexpr int kFeedingFrames = 60;

void FrameAtTheShare(benchmark::State& state) {
  const ShapeRow& row = kShapeRows[state.range(0)];
  const int charas = static_cast<int>(state.range(1));
  const int windows = state.range(2) > 0 ? static_cast<int>(state.range(2)) : 0;
  const int pictures = state.range(2) < 0 ? static_cast<int>(-state.range(2)) : 0;
  CountingMainWindow mainWindow(true, true);
  std::unique_ptr<MusicBox> music;
  if (row.song) {
    music = std::make_unique<MusicBox>(row.song);
    mainWindow.SetMusic([&music](intptr_t) { music->Start(); });
  }
  int64_t given = 0;
  int frame = 0;
  double ms = 0;
  double cpuMs = 0;
  double longestMs = 0;
  double longestCpuMs = 0;
  int flows = 0;
  int64_t sightMakes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CommandStage stage(charas, row.display, row.blocks, row.song ? row.song : kMidiSong, row.sight);
    cSceneStageData& scene = stage.scene;
    ShowOnStage(scene, windows, pictures);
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
    hero.m_Def.m_vFlows.assign(static_cast<size_t>(row.heroFlows) + 1, IdleFlow());
    hero.m_Def.m_vFlows[0] = asks;
    hero.BuildFlows(hero.m_Def.m_vFlows, 0, -1);
    if (row.shots) FileShots(scene, row.shots);
    state.ResumeTiming();
    for (frame = 1; frame <= (row.feeds ? kFeedingFrames : 1); ++frame) {
      scene.m_nFrameCount = frame;
      const int64_t before = scene.m_vStageVars[0];
      const int64_t madeBefore = stage.DrawnSight();
      const double cpu = ThreadCpuMs();
      const auto start = std::chrono::steady_clock::now();
      HeroFlowFrame(scene, hero);
      if (row.shots) SweepGoneObjects();
      const int64_t made = stage.DrawnSight();
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      cpuMs = ThreadCpuMs() - cpu;
      longestMs = std::max(longestMs, ms);
      longestCpuMs = std::max(longestCpuMs, cpuMs);
      given = scene.m_vStageVars[0] - before;
      flows = hero.m_vFlows.Size();
      sightMakes = made - madeBefore;
      if (!scene.m_GetItemWaits.Empty()) break;
    }
    state.PauseTiming();
    scene.m_lpCurChara = nullptr;
    state.ResumeTiming();
  }
  char label[256];
  char shown[64] = "";
  if (windows) std::snprintf(shown, sizeof shown, ", %d windows", windows);
  if (pictures) std::snprintf(shown, sizeof shown, ", %d pictures", pictures);
  std::snprintf(label, sizeof label,
                "%s, %d characters%s: %lld lists given in frame %d (reference 40 ms of a 50 ms frame)", row.name, charas,
                shown, static_cast<long long>(given), frame);
  state.SetLabel(label);
  state.counters["lists"] = static_cast<double>(given);
  state.counters["frame_ms"] = ms;
  state.counters["frame_cpu_ms"] = cpuMs;
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["longest_frame_cpu_ms"] = longestCpuMs;
  state.counters["hero_flows"] = flows;
  if (music) state.counters["songs"] = static_cast<double>(music->started);
  if (row.sight.nMode >= 0) state.counters["sight_makes"] = static_cast<double>(sightMakes);
}

BENCHMARK(FrameAtTheShare)
    ->Apply(ShapeArgs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The stage's line holding flow operations on held flows of one character
// (the hero, or the last of the characters on the stage), each flow held
// as behind a get-item that waits.
struct LineRow {
  const char* name;
  int charas;  // on the stage: the last one's flows are held, else the hero's
  int flows;   // held, operated on in turn from the first
  int ops;     // waiting
  int op;      // FLOWOP_PAUSE alternates with FLOWOP_RESUME
  int firstDeleted = 0;  // the first operation deletes the first flow: the others are found by their serials
};

const LineRow kLineRows[] = {
    {"PAUSE and RESUME a held flow of the hero in turn", 0, 1, 1000000, FLOWOP_PAUSE},
    {"PAUSE and RESUME a held flow of the last of 1,000 characters in turn", 1000, 1, 100000, FLOWOP_PAUSE},
    {"DELETE each of the hero's 16,384 held flows, the first first", 0, 16384, 16384, FLOWOP_DELETE},
    {"PAUSE each of the hero's 16,384 held flows after the first is deleted", 0, 16384, 16384, FLOWOP_PAUSE, 1},
};

void LineTurns(benchmark::State& state) {
  const LineRow& row = kLineRows[state.range(0)];
  int64_t turns = 0;
  double ms = 0;
  double cpuMs = 0;
  int64_t counted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CommandStage stage(row.charas);
    cSceneStageData& scene = stage.scene;
    cCharaBase& owner = row.charas ? static_cast<cCharaBase&>(CharaList.back()) : Player[0];
    owner.m_Def.m_vFlows.assign(static_cast<size_t>(row.flows), IdleFlow());
    owner.BuildFlows(owner.m_Def.m_vFlows, 0, -1);
    // Held behind a get-item that never comes: only the operations take turns.
    for (cFlowInstance& flow : owner.m_vFlows) flow.HoldForGetItem(int64_t{1} << 40);
    for (int k = 0; k < row.ops; ++k) {
      int op = row.op == FLOWOP_PAUSE && k % 2 ? FLOWOP_RESUME : row.op;
      if (row.firstDeleted) op = k == 0 ? FLOWOP_DELETE : row.op;
      WaitBehindHeldFlow(owner, owner.m_vFlows[k % row.flows], op);
    }
    const int64_t waiting = scene.m_GetItemWaits.Size();
    scene.m_nFrameCount = 1;
    state.ResumeTiming();
    const double cpu = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    {
      const cSeBatch frameSounds;
      RunWaitingGetItems();
    }
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    cpuMs = ThreadCpuMs() - cpu;
    state.PauseTiming();
    turns = waiting - scene.m_GetItemWaits.Size();
    counted = scene.m_GetItemWaits.FrameWork();
    state.ResumeTiming();
  }
  char label[200];
  std::snprintf(label, sizeof label, "%s: %lld turns in the frame (reference 40 ms of a 50 ms frame)", row.name,
                static_cast<long long>(turns));
  state.SetLabel(label);
  state.counters["turns"] = static_cast<double>(turns);
  state.counters["frame_ms"] = ms;
  state.counters["frame_cpu_ms"] = cpuMs;
  state.counters["ns_per_turn"] = turns ? ms * 1e6 / static_cast<double>(turns) : 0;
  state.counters["counted_ns_per_turn"] = turns ? static_cast<double>(counted) / static_cast<double>(turns) : 0;
}

BENCHMARK(LineTurns)
    ->DenseRange(0, static_cast<int>(std::size(kLineRows)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // As the game runs.
  plat::KeepFreedMemoryForReuse();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
