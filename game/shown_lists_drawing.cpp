#include "game/shown_lists_drawing.h"

#include <iterator>

#include "game/stage_data.h"
#include "media/dd_surface.h"
#include "media/system_surfaces.h"

void DrawStagePictures(cSceneStageData& stage, DDSURFACEDATA* target, int layer, int bFrozen) {
  // The n-th picture draws the n-th image; both lists and the definitions
  // lose an ended picture together.
  auto image = Off_Picture.begin();
  auto def = Off_PictureDef.begin();
  for (auto it = stage.m_Pictures.begin(); it != stage.m_Pictures.end();) {
    DDSURFACEDATA* surface = image != Off_Picture.end() ? &*image : nullptr;
    if (it->m_nLayer != layer || !surface) {
      ++it;
      if (image != Off_Picture.end()) ++image;
      if (def != Off_PictureDef.end()) ++def;
      continue;
    }
    if (!it->Draw(target, surface, bFrozen)) {
      ++it;
      ++image;
      if (def != Off_PictureDef.end()) ++def;
      continue;
    }
    DDReleaseSurface(surface);
    image = Off_Picture.erase(image);
    if (def != Off_PictureDef.end()) def = Off_PictureDef.erase(def);
    it = stage.m_Pictures.erase(it);
  }
}

void DrawStageMessages(cSceneStageData& stage, DDSURFACEDATA* target, int bFrozen) {
  for (auto it = stage.m_Messages.begin(); it != stage.m_Messages.end();) {
    const int32_t settled = it->m_bSettled;
    if (it->Draw(target, bFrozen)) {
      it = stage.m_Messages.erase(it);
      continue;
    }
    // Now that its place and look are known, whether it hides older
    // windows or newer ones hide it.
    if (!settled && it->m_bSettled && it->PastOpening() && WindowCanGo(*it)) MessageSettled(stage, *it);
    ++it;
  }
}
