// The weights of the item commands in the frame's share of get-items.
#include "game/get_item_work.h"

#include "game/characters.h"
#include "game/command_params.h"
#include "game/stage_data.h"
#include "media/bgm.h"
#include "records/command_types.h"
#include "records/command_vocab.h"
#include "records/database.h"
#include "records/flow.h"

namespace {

// The message command's parameter that closes the window of its ID.
constexpr int kMessageCloseParam = 15;

// The characters on the stage: what a search may walk.
int64_t WalkedCharas() { return static_cast<int64_t>(CharaList.size() + Player.size()); }

int64_t FlowChangeWork(const cEdCommand& command) {
  int64_t ns = kFlowChangeNs;
  for (const cEdFlow& flow : command.m_vFlows)
    ns += kCarriedFlowNs + kCarriedCommandNs * static_cast<int64_t>(flow.m_vCommands.size());
  const int op = CmdParam(command, 0);
  if ((op == FLOWCHANGE_REPLACE || op == FLOWCHANGE_DELETE) && !Player.empty())
    ns += kRemovalFlowNs * Player[0].m_vFlows.Size();
  return ns;
}

// What a start of stage music `number` reads whole (Bgm.dat's file); none
// for 0, which stops the music, or a number outside the table.
int64_t MusicStartBytes(int number) {
  if (number <= 0 || static_cast<size_t>(number) >= Database.m_vBgm.size()) return 0;
  return BgmStartBytes(Database.m_vBgm[static_cast<size_t>(number)].m_strFile.c_str());
}

}  // namespace

int64_t ItemCommandWork(const cEdCommand& command) {
  switch (command.m_nType) {
    case ITEMCMDTYPE_FLOW_CHANGE:
      return FlowChangeWork(command);
    case ITEMCMDTYPE_MESSAGE:
      // One that closes a window measures nothing, and finds it through
      // the index.
      if (CmdParam(command, kMessageCloseParam)) return kPlainCommandNs;
      return kMessageNs + kMessageByteNs * static_cast<int64_t>(command.m_strText.size());
    case ITEMCMDTYPE_RUN_CODE:
      return kCodeNs + kCodeByteNs * static_cast<int64_t>(command.m_strText.size());
    case ITEMCMDTYPE_SET_TARGET:
      return kPlainCommandNs + kWalkedObjectNs * WalkedCharas();
    case ITEMCMDTYPE_PLAY_SE:
      return kSoundNs;
    case ITEMCMDTYPE_PLAY_BGM:
      return kMusicNs + kMusicByteNs * MusicStartBytes(CmdParam(command, 0));
    case ITEMCMDTYPE_WARP:
    case ITEMCMDTYPE_PLAY_ANIME:
    case ITEMCMDTYPE_PLAY_EFFECT:
    case ITEMCMDTYPE_SCREEN_COLOR:
      return kStartingCommandNs;
    default:
      // The game wait's pause, a picture's load and a vanish's walk count as
      // they happen.
      return kPlainCommandNs;
  }
}
