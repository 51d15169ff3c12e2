/*
 * Places a picture or effect by GetDisplayPosition's rule, using the scroll of the running stage.
 */
#include "game/display_position.h"

#include "game/display_position_in.h"

void GetDisplayPosition(double& x, double& y, int w, int h, const cCharaBase& chara, int mode, int cx, int cy,
                        int dx, int dy) {
  DisplayPositionIn(StageData(), x, y, w, h, chara, mode, cx, cy, dx, dy);
}
