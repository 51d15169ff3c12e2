#pragma once
// Which of the stage's pictures give way for a new one past the stage's
// bounds of pictures and of their images' dots (stage_list_bounds.h), and
// when a picture hides an older one for good.
//
// A picture may give way when no ID names it and nothing waits on it (one
// that stops the game until a key or for a time is waited on). A newer one
// hides it when, for as long as the older lives, every pixel of it lies
// under the newer's: both are fixed to the screen or both to the stage;
// the newer is drawn on the same layer or in front; it lives at least as
// long (no ID, nothing waits on it, until removed, or timed no shorter and
// counted alike); and either its image is opaque and covers the older's
// place, or at the same size and place, from an image of the same size, it
// covers whole each pixel where the older's shows.
#include <cstdint>

#include "base/id_list.h"
#include "game/give_way.h"
#include "game/picture_instance.h"

using cPictureList = cIdList<cPictureInstance, cPictureInstance::IdOf>;
using cPictureGiveWay = cGiveWay<cPictureInstance, cPictureList>;

class cSceneStageData;

// Whether the picture may give way.
bool PictureCanGo(const cPictureInstance& picture);
// Whether `newer`, after `older` in the list, hides it for good.
bool PictureCovers(const cPictureInstance& newer, const cPictureInstance& older);
// Makes room in the stage's pictures for `newest`, listed already with
// `newDots` in its image: older ones give way until the others are below
// both bounds, or none that may is left. The GAVEWAY flags of what gave way.
int MakePictureRoom(cSceneStageData& stage, const cPictureInstance& newest, int64_t newDots);
// A picture that may give way was appended (the picture command): its
// place is known, and it is tested at once.
void PictureJoined(cSceneStageData& stage, const cPictureInstance& picture);
// Whether a new picture fits under both bounds now (it is not yet listed).
bool PictureRoom(const cSceneStageData& stage);
