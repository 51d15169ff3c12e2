// The stage's pictures that give way for a new one.
#include "game/picture_give_way.h"

#include "base/checked_convert.h"
#include "game/stage_data.h"
#include "game/stage_list_bounds.h"

namespace {

// Its place on the screen, or on the stage less the scroll.
struct PICTUREPLACE {
  int64_t x = 0, y = 0, w = 0, h = 0;
};

PICTUREPLACE PicturePlaceOf(const cPictureInstance& picture) {
  PICTUREPLACE place;
  place.x = picture.m_bScreenFixed ? int64_t{picture.m_nScreenX} : ToIntChecked(picture.m_dX);
  place.y = picture.m_bScreenFixed ? int64_t{picture.m_nScreenY} : ToIntChecked(picture.m_dY);
  place.w = picture.m_nWidth;
  place.h = picture.m_nHeight;
  return place;
}

// The newer picture lives at least as long as the older.
bool PictureOutlives(const cPictureInstance& newer, const cPictureInstance& older) {
  if (newer.m_nDisplayMode != 2) return true;
  return older.m_nDisplayMode == 2 && older.m_bStopsGame == newer.m_bStopsGame && newer.m_nFrames >= older.m_nFrames;
}

// The rules of cGiveWay for the stage's pictures.
struct PICTURERULES {
  cSceneStageData& stage;
  int64_t nNewDots;  // the newest's, listed already: the room it needed
  bool Fits() const {
    return stage.m_Pictures.Size() <= ListLimits.nMax[STAGELIST_PICTURES] &&
           PictureDotsTally().nHeld - nNewDots < ListLimits.nMax[STAGELIST_PICTURE_DOTS];
  }
  bool CanGo(const cPictureInstance& picture) const { return PictureCanGo(picture); }
  bool Settled(const cPictureInstance&) const { return true; }
  bool NeverShows(const cPictureInstance&) const { return false; }
  bool Covers(const cPictureInstance& newer, const cPictureInstance& older) const {
    return PictureCovers(newer, older);
  }
  void Remove(cPictureList::iterator it) { stage.RemovePicture(&*it); }
};

}  // namespace

bool PictureCanGo(const cPictureInstance& picture) {
  return picture.m_bHasImage && !picture.m_bUseId && !picture.Waited();
}

bool PictureCovers(const cPictureInstance& newer, const cPictureInstance& older) {
  if (!PictureCanGo(newer) || !PictureCanGo(older) || newer.m_bScreenFixed != older.m_bScreenFixed ||
      newer.m_nLayer < older.m_nLayer || !PictureOutlives(newer, older))
    return false;
  const PICTUREPLACE n = PicturePlaceOf(newer), o = PicturePlaceOf(older);
  // At one place, by the pixels: images of one size drawn alike put each
  // pixel where the other puts its own.
  if (n.x == o.x && n.y == o.y && n.w == o.w && n.h == o.h && newer.m_bScaled == older.m_bScaled &&
      newer.Cover().Hides(older.Cover()))
    return true;
  return n.x <= o.x && n.y <= o.y && n.x + n.w >= o.x + o.w && n.y + n.h >= o.y + o.h && newer.Opaque();
}

bool PictureRoom(const cSceneStageData& stage) {
  return stage.m_Pictures.Size() < ListLimits.nMax[STAGELIST_PICTURES] &&
         PictureDotsTally().nHeld < ListLimits.nMax[STAGELIST_PICTURE_DOTS];
}

int MakePictureRoom(cSceneStageData& stage, const cPictureInstance& newest, int64_t newDots) {
  PICTURERULES rules{stage, newDots};
  return stage.m_PictureWay.MakeRoom(stage.m_Pictures, rules, &newest);
}

void PictureJoined(cSceneStageData& stage, const cPictureInstance& picture) {
  PICTURERULES rules{stage, 0};
  stage.m_PictureWay.Joined(stage.m_Pictures, picture, rules);
}
