#pragma once
// The stage drawing's passes over its lists of shown entries, on the
// thread that runs the frame loop: the pictures of one layer and the
// message windows, each drawn in list order, an entry that reports its end
// leaving its list (a picture with its image, at its place in Off_Picture
// and Off_PictureDef).
struct DDSURFACEDATA;
class cSceneStageData;

void DrawStagePictures(cSceneStageData& stage, DDSURFACEDATA* target, int layer, int bFrozen);
void DrawStageMessages(cSceneStageData& stage, DDSURFACEDATA* target, int bFrozen);
