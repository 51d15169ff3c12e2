// The map's two block layers (behind and in front of the objects) and the
// pictures of the display commands, each on its side of the map.
#include "stage/map_drawing.h"

#include <iterator>

#include "base/checked_convert.h"
#include "game/graphic_source.h"
#include "game/map_cells.h"
#include "game/play_drawing.h"
#include "game/shown_lists_drawing.h"
#include "media/surface_table.h"
#include "media/system_surfaces.h"
#include "records/map_cell.h"
#include "stage/scene_stage.h"

namespace {

constexpr int kCell = 32;
constexpr int kViewRows = 16;     // 480 / 32 + the row a fractional scroll shows
constexpr int kViewColumns = 21;  // 640 / 32 + 1
// The marks surface holds icons in columns of this many: icon 17 sits in column 1, row 2, so its
// source is at dots (32, 64).
constexpr int kIconsPerColumn = 15;

}  // namespace

// Draws the block's picture, then, only when m_bShowIcon is 1, its icon on top in the same 32-dot
// square.
void DrawCell(DDSURFACEDATA* target, const cEdBlock& block, int x, int y) {
  GRAPHICSOURCE source;
  SetGraphicSource(source, GRAPHICMODE_PLAIN, block.m_nGraphicKind, block.m_nGraphic, block.m_nGraphicFrame, nullptr,
                   0);
  if (source.lpFirstA) PlayDrawing->DDBlt(target, x, y, kCell, kCell, source.lpFirstA, source.nSrcX, source.nSrcY, 1);
  if (block.m_bShowIcon != 1) return;
  const int n = block.m_nIcon;
  PlayDrawing->DDBlt(target, x, y, kCell, kCell, &SurfaceTable[SURFACE_MARKS], (n / kIconsPerColumn) * kCell,
                     (n % kIconsPerColumn) * kCell, 1);
}

void cSceneStage::DrawMapLayer(DDSURFACEDATA* target, int layer) {
  const int sx = ToIntChecked(m_ScrollX.m_dPos);
  const int sy = ToIntChecked(m_ScrollY.m_dPos);
  // Shifting by 5 divides by the cell size: with sx = 100 the first column is 3, and since 100 &
  // 31 = 4 that column is drawn at x = -4.
  const int firstColumn = sx >> 5, firstRow = sy >> 5;
  PlayDrawing->DDBeginBatch(1);
  // The batch is keyed to the marks surface, which is where the icons come from.
  PlayDrawing->DDBatchKey(&SurfaceTable[SURFACE_MARKS]);
  for (int r = 0; r < kViewRows; ++r) {
    // Widened to 64 bits so that adding r cannot overflow; rows outside the map are skipped one by
    // one.
    const int64_t row = int64_t{firstRow} + r;
    if (row < 0 || row >= m_ScrollY.m_nCells) continue;
    for (int c = 0; c < kViewColumns; ++c) {
      const int64_t column = int64_t{firstColumn} + c;
      if (column < 0 || column >= m_ScrollX.m_nCells) continue;
      MAPCELL* cell = CellAt(static_cast<int>(column), static_cast<int>(row));
      if (!cell) continue;
      const cEdBlock& block = cell->Block;
      if (block.m_nGraphic == 0 || block.m_nLayer != layer) continue;
      if (!CheckBlockConditions(*cell) || block.m_bTransparent) continue;
      DrawCell(target, block, kCell * c - (sx & 31), kCell * r - (sy & 31));
    }
  }
  PlayDrawing->DDFlushBatch();
}

void cSceneStage::DrawPictures(DDSURFACEDATA* target, int layer, int bFrozen) {
  DrawStagePictures(*this, target, layer, bFrozen);
}
