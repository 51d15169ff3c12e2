// The picture command: a picture of the database loaded into Off_Picture and
// shown by the stage (m_Pictures, parallel to Off_Picture and
// Off_PictureDef), found again by its ID, that may stop the game.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "base/boxes.h"
#include "base/checked_convert.h"
#include "base/report_log.h"
#include "base/window_messages.h"
#include "game/action_commands.h"
#include "game/calc_ops.h"
#include "game/display_commands.h"
#include "game/display_position_in.h"
#include "game/flow_instance.h"
#include "game/get_item_work.h"
#include "game/stage_data.h"
#include "game/stage_list_bounds.h"
#include "media/dd_layer.h"
#include "media/dd_surface.h"
#include "media/system_surfaces.h"
#include "records/anime_step.h"
#include "records/database.h"

namespace {

// The command's parameters, each read once: a LOOP of pictures past the
// bounds runs the command for every copy.
struct PICTUREPARAMS {
  int32_t v[15];
  explicit PICTUREPARAMS(const cEdCommand& command) {
    if (command.m_vParams.Size() >= 15) {
      std::copy_n(command.m_vParams.data(), 15, v);
      return;
    }
    for (int i = 0; i < 15; ++i) v[i] = CmdParam(command, i);
  }
  int32_t operator[](int i) const { return v[i]; }
};

// "%s 読み込み失敗！"
constexpr char kLoadFailed[] = "%s \x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94\x73\x81\x49";

// The 3D device keeps a picture in system memory when it is drawn zoomed or
// video memory runs low (under a fifth free).
int PictureMemType(int zoom) {
  if (!lpDTCon) return DTMEMORYTYPE_VIDEO_RT;
  if (zoom != 100) return DTMEMORYTYPE_SYSTEM;
  uint32_t total = 0, free = 0;
  GetVideoMemory(total, free);
  return total > 0 && uint64_t{free} * 100 / total < 20 ? DTMEMORYTYPE_SYSTEM : DTMEMORYTYPE_VIDEO_RT;
}

void ClearPictures(cSceneStageData& stage) {
  DDReleaseSurfaceList(Off_Picture);
  Off_Picture.clear();
  Off_PictureDef.clear();
  stage.m_Pictures.clear();
}

// Where a new picture's image goes in Off_Picture and Off_PictureDef: at
// the place of the image of the picture it goes before (`next`), or at the
// end.
void PictureImagePlace(cSceneStageData& stage, cPictureList::iterator next, cList<DDSURFACEDATA>::iterator& image,
                cList<DDSURFACEDEF>::iterator& def) {
  image = Off_Picture.end();
  def = Off_PictureDef.end();
  if (next == stage.m_Pictures.end()) return;
  if (next->m_bHasImage) {
    image = next->m_itImage;
    def = next->m_itImageDef;
    return;
  }
  // One made without the picture command pairs by its place in the list.
  image = Off_Picture.begin();
  def = Off_PictureDef.begin();
  for (auto at = stage.m_Pictures.begin(); at != next && image != Off_Picture.end(); ++at) {
    ++image;
    if (def != Off_PictureDef.end()) ++def;
  }
}

// The report of pictures that gave way for a new one past `bound`: a debug
// line a frame, and when shown ones gave way, the bound's report line once
// a start of the stage.
void TellPicturesGaveWay(const cSceneStageData& stage, int gave, int bound, cCharaBase& chara) {
  if (gave & GAVEWAY_VISIBLE) {
    ListTakesOne(bound, ListLimits.nMax[bound], chara);
    return;
  }
  // Once a frame at most: a LOOP of pictures past the bound comes here
  // for each, and asking the debug log takes its lock.
  static int32_t told = -1;
  const int32_t frame = stage.m_nFrameCount;
  if (told == frame) return;
  told = frame;
  if (!DebugLogEnabled()) return;
  DebugLogPrintf("Pictures: chara %d: hidden pictures gave way for a new one, %d held", chara.m_nId,
                 stage.m_Pictures.Size());
}

// Whether the stage's last picture already shows what a new picture of the
// command would, and would for as long: nothing waits on either and no ID
// names either, the new one would be it again (the same picture of the
// database, whose file its image came from, at the same size and place),
// and no texel of its image mixes with what is below, so that two of it
// look as one. Past the bounds the older of two such pictures gives way,
// hidden under the newer: the last one stands for the new one, and no image
// is loaded. A LOOP of one picture comes here for each copy, so the cheap
// compares go first.
bool LastPictureShowsTheSame(const cSceneStageData& stage, const PICTUREPARAMS& p, cCharaBase& chara, int zoom,
                             int frames) {
  if (stage.m_Pictures.empty()) return false;
  const cPictureInstance& last = stage.m_Pictures.back();
  if (!last.m_bHasImage || last.m_bUseId || last.m_nPicture != p[0] || last.m_nPictureId != p[13] ||
      last.m_nLayer != p[6] || last.m_bScreenFixed != p[11] || last.m_nDisplayMode != p[8] ||
      last.m_nFrames != frames || last.m_bStopsGame != p[10] || last.m_bScaled != (zoom != 100 ? 1 : 0))
    return false;
  const DDSURFACEDATA& image = *last.m_itImage;
  const int w = zoom == 100 ? image.nWidth : PercentRound(image.nWidth, zoom);
  const int h = zoom == 100 ? image.nHeight : PercentRound(image.nHeight, zoom);
  if (w != last.m_nWidth || h != last.m_nHeight) return false;
  double x = 0, y = 0;
  DisplayPositionIn(stage, x, y, w, h, chara, p[1], p[2], p[3], p[4], p[5]);
  if (p[11]) {
    // Fixed to the screen where the view is now, as Init keeps it.
    const int64_t sx = int64_t{ToIntChecked(x)} - ToIntChecked(stage.m_ScrollX.m_dPos);
    const int64_t sy = int64_t{ToIntChecked(y)} - ToIntChecked(stage.m_ScrollY.m_dPos);
    if (SaturateToInt(sx) != last.m_nScreenX || SaturateToInt(sy) != last.m_nScreenY) return false;
  } else if (ToIntChecked(x) != ToIntChecked(last.m_dX) || ToIntChecked(y) != ToIntChecked(last.m_dY)) {
    return false;
  }
  return last.Cover().StacksAsOne();
}

}  // namespace

void CmdShowPicture(cCharaBase& chara, const cEdCommand& command) {
  cSceneStageData& stage = StageData();
  if (stage.m_bCloseRequested.load()) return;
  const PICTUREPARAMS p(command);
  const int number = p[0], bUseId = p[12];
  if (number == 0 && !bUseId) {
    ClearPictures(stage);
    return;
  }

  auto next = stage.m_Pictures.end();  // the new picture goes before it
  bool replaces = false;
  if (bUseId) {
    const auto found = stage.m_Pictures.Find(p[13]);
    if (found != stage.m_Pictures.end()) {
      next = std::next(found);
      stage.RemovePicture(&*found);
      if (number == 0) return;
      replaces = true;
    } else if (number == 0) {
      return;
    }
  }

  const cEdPicture& def = Database.m_vPicture.At(number);  // a bad number is reported; entry 0 stands in
  const int zoom = p[7];
  const int frames = p[14] ? 1 : SaturatedTicks(p[9], TICKS_PER_TENTH);
  const bool waited = p[10] && (p[8] == 0 || p[8] == 2);
  // Past the stage's bounds the newest shows all the same. One that takes
  // a shown one's place fits as it is; for another, when the last picture
  // shows it already and two of it look as one, that one stands for it (the
  // older of two alike gives way, hidden under the newer) and no image is
  // loaded; else older pictures give way for it.
  int full = -1;  // the bound the new one meets
  if (!replaces && !PictureRoom(stage)) {
    const int bound = stage.m_Pictures.Size() >= ListLimits.nMax[STAGELIST_PICTURES] ? STAGELIST_PICTURES
                                                                                     : STAGELIST_PICTURE_DOTS;
    if (!bUseId && !waited && LastPictureShowsTheSame(stage, p, chara, zoom, frames)) {
      const DDSURFACEDATA& image = *stage.m_Pictures.back().m_itImage;
      CountGetItemWork(kPictureNs + kPictureDotNs * int64_t{image.nWidth} * image.nHeight);
      stage.m_PictureWay.StoodFor();
      TellPicturesGaveWay(stage, GAVEWAY_HIDDEN, bound, chara);
      return;
    }
    full = bound;
  }

  DDSURFACEDEF surfaceDef;
  surfaceDef.szFileName = def.m_strFile;
  surfaceDef.bColorKey = 1;
  surfaceDef.nDTMemType = PictureMemType(zoom);
  cList<DDSURFACEDATA>::iterator imageAt;
  cList<DDSURFACEDEF>::iterator defAt;
  PictureImagePlace(stage, next, imageAt, defAt);
  const auto image = Off_Picture.emplace(imageAt);
  const auto imageDef = Off_PictureDef.insert(defAt, surfaceDef);
  DDSURFACEDATA* surface = &*image;
  surface->szFileName = def.m_strFile;
  if (DDCreateSurfaceFromFile(surface, def.m_strFile.c_str(), 1, nBpp, 0, surfaceDef.nDTMemType, nullptr, 0, 0, 0,
                              0) != 0) {
    // The program closes; meanwhile the picture is simply not shown.
    ErrorBoxPrintf(kLoadFailed, def.m_strFile.c_str());
    ReportPrintf(kLoadFailed, def.m_strFile.c_str());
    PostCloseMessage(hWndMain.load());
    DDEraseSurfaceAt(Off_Picture, Off_PictureDef, image, imageDef);
    return;
  }

  const int64_t dots = int64_t{surface->nWidth} * surface->nHeight;
  CountGetItemWork(kPictureNs + kPictureDotNs * dots);
  const int w = PercentRound(surface->nWidth, zoom);
  const int h = PercentRound(surface->nHeight, zoom);
  double x = 0, y = 0;
  GetDisplayPosition(x, y, w, h, chara, p[1], p[2], p[3], p[4], p[5]);
  // Made whole before it joins the list, whose index reads its ID then.
  cPictureInstance made;
  made.Init(number, x, y, w, h, p[11], p[6], zoom, p[8], frames, p[10], bUseId, p[13]);
  made.m_bHasImage = 1;
  made.m_itImage = image;
  made.m_itImageDef = imageDef;
  made.m_DotsShare.Hold(dots);
  cPictureInstance& picture = *stage.m_Pictures.insert(next, std::move(made));
  if (PictureCanGo(picture) && next == stage.m_Pictures.end()) PictureJoined(stage, picture);
  // Older pictures give way for it, first those it or another hides; what
  // still does not fit shows all the same.
  if (full >= 0) {
    const int gave = MakePictureRoom(stage, picture, dots);
    if (gave != GAVEWAY_NONE) TellPicturesGaveWay(stage, gave, full, chara);
  }

  if (!p[10]) return;
  switch (p[8]) {
    case 0:
      stage.m_Wait.Set(3, 1, 0, 0);
      break;
    case 2:
      stage.m_Wait.Set(3, 0, frames, 0);
      break;
    default:
      // A picture until the stage ends has no end to wait for: play goes on
      // with it on screen.
      return;
  }
  stage.RunPauseLoop(0);
  stage.RemovePicture(&picture);
}

int ActShowPicture(cCharaBase& chara, cCommandInstance& instance) {
  if (instance.Command()) CmdShowPicture(chara, *instance.Command());
  return 0;
}
