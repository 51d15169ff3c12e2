/*
 * Looks up and builds the running map's cells in MapCell. CellAt turns a world cell into an index
 * from the horizontal axis's pitch and shift, and GetHitAttr reads the block in a cell for a
 * group. MapDamage checks a stage's sizes and placements before anything is allocated.
 * FillMapCells checks the sizes again against the axes, then empties every cell and places each
 * block offset by the axes' borders.
 */
#include "game/map_cells.h"

#include <new>

#include "base/checked_convert.h"
#include "base/report_log.h"
#include "base/text_format.h"
#include "game/scroll_axis.h"
#include "game/stage_data.h"
#include "records/map_cell.h"
#include "records/stage.h"

// The position is bounded by the horizontal pitch and the vertical cell count, then indexed as cx
// + (cy << shift): with a shift of 6, cell (3, 2) is 3 + 128 = 131. The size test gives null while
// MapCell is smaller, as after a failed fill.
MAPCELL* CellAt(int cx, int cy) {
  const cSceneStageData& stage = StageData();
  const cScrollAxis& ax = stage.m_ScrollX;
  if (cx < 0 || cy < 0 || cx >= ax.m_nPitch || cy >= stage.m_ScrollY.m_nCells) return nullptr;
  const int64_t index = static_cast<int64_t>(cx) + (static_cast<int64_t>(cy) << ax.m_nShift);
  return index < MapCell.Size() ? &MapCell[static_cast<size_t>(index)] : nullptr;
}

// 32 dots a cell: x 100 gives cell 3.
MAPCELL* CellAtDots(double x, double y) { return CellAt(ToIntChecked(x) >> 5, ToIntChecked(y) >> 5); }

uint8_t GetHitAttr(MAPCELL* cell, int group) {
  if (!cell) return 0;
  const cEdBlock& block = cell->Block;
  // Only a block with conditions is gated; while they fail, the cell is empty to every group.
  if (!block.m_vConditions.empty() && !CheckBlockConditions(*cell)) return 0;
  // The block's own faction passes through it.
  if (block.m_nPassFaction == group) return 0;
  return block.m_nHit;
}

namespace {

bool CellOnMap(const cEdStage& stage, int x, int y) {
  return x >= 0 && y >= 0 && x < stage.m_nWidth && y < stage.m_nHeight;
}

// A size that no map has at all: below 1, or no row pitch.
std::string MapShapeFault(int32_t width, int32_t height) {
  if (width < 1) return FormatText("its width %d", width);
  if (height < 1) return FormatText("its height %d", height);
  // A negative shift means no row pitch fits this width.
  if (MapRowShift(width) < 0) return FormatText("its width %d, for which no row pitch fits", width);
  return std::string();
}

// A size in cells that its size in dots beside it does not give.
std::string DotsFault(const char* side, int32_t cells, int32_t dots) {
  // Widened to 64 bits so that cells x 32 cannot overflow: 15 cells match 480 dots, while 16 cells
  // against 480 dots reports 15 cells.
  if (int64_t{cells} * 32 == dots) return std::string();
  return FormatText("its %s %d against its %s in dots %d (%d cells)", side, cells, side, dots, dots / 32);
}

}  // namespace

std::string MapSizeFault(int32_t width, int32_t height) {
  std::string fault = MapShapeFault(width, height);
  if (!fault.empty()) return fault;
  // The row pitch times the height plus 20 border rows: a shift of 6 and a height of 15 give 64 x
  // 35 = 2,240 cells.
  const int64_t cells = (int64_t{1} << MapRowShift(width)) * (int64_t{height} + 20);
  if (cells > MAP_MAX_CELLS)
    return FormatText("its size %d x %d, which makes %lld cells, more than %lld", width, height,
                      static_cast<long long>(cells), static_cast<long long>(MAP_MAX_CELLS));
  return std::string();
}

std::string MapDamage(const cEdStage& stage, int skipChara) {
  // A damaged byte of the size makes a map the file's own dots disagree
  // with; that names the field before the count of cells would.
  std::string fault = MapShapeFault(stage.m_nWidth, stage.m_nHeight);
  if (fault.empty()) fault = DotsFault("width", stage.m_nWidth, stage.m_nWidthDots);
  if (fault.empty()) fault = DotsFault("height", stage.m_nHeight, stage.m_nHeightDots);
  if (fault.empty()) fault = MapSizeFault(stage.m_nWidth, stage.m_nHeight);
  if (!fault.empty()) return fault;
  const char* const off = "the %s at %d, %d, off the map of %d x %d";
  for (const cEdBlock& block : stage.m_vPlacedBlock)
    if (!CellOnMap(stage, block.m_nX, block.m_nY))
      return FormatText(off, "block", block.m_nX, block.m_nY, stage.m_nWidth, stage.m_nHeight);
  for (int i = 0; i < stage.m_vPlacedChara.Size(); ++i) {
    const cEdChara& chara = stage.m_vPlacedChara[static_cast<size_t>(i)];
    // Index skipChara is passed over whatever its cell.
    if (i != skipChara && !CellOnMap(stage, chara.m_nX, chara.m_nY))
      return FormatText(off, "character", chara.m_nX, chara.m_nY, stage.m_nWidth, stage.m_nHeight);
  }
  return std::string();
}

int FillMapCells(const cEdStage& stage, const cScrollAxis& ax, const cScrollAxis& ay) {
  const int64_t cells = static_cast<int64_t>(ax.m_nPitch) * ay.m_nCells;
  // The axes must also fit the stage: a pitch at least the width plus 20 border columns, and
  // exactly the height plus 20 rows.
  if (!MapSizeFault(stage.m_nWidth, stage.m_nHeight).empty() || ax.m_nPitch < int64_t{stage.m_nWidth} + 20 ||
      ay.m_nCells != int64_t{stage.m_nHeight} + 20 || cells > MAP_MAX_CELLS) {
    MapCell.clear();
    return 0;
  }
  MAPCELL empty;
  empty.Block.m_nGraphic = 0;
  empty.Block.m_nHit = BLOCKHIT_NONE;
  empty.Block.m_nPaletteIndex = 0;
  // An empty cell holds no block to inherit into: no list to copy per cell.
  empty.Block.m_vInherit.clear();
  try {
    // A restart of the same map reuses the cells and the lists inside them,
    // so that it allocates nothing.
    if (MapCell.Size() == cells) {
      for (MAPCELL& cell : MapCell) cell = empty;
    } else {
      MapCell.clear();
      MapCell.assign(static_cast<size_t>(cells), empty);
    }
    for (const cEdBlock& block : stage.m_vPlacedBlock) {
      // Skipped so that the index below stays inside MapCell.
      if (!CellOnMap(stage, block.m_nX, block.m_nY)) {
        ReportPrintf("SetStage : block (%d, %d) lies outside the map %d x %d", block.m_nX, block.m_nY,
                     stage.m_nWidth, stage.m_nHeight);
        continue;
      }
      const int64_t column = int64_t{block.m_nX} + ax.m_nBorder;
      const int64_t row = int64_t{block.m_nY} + ay.m_nBorder;
      MAPCELL& cell = MapCell[static_cast<size_t>(column + (row << ax.m_nShift))];
      cell.Block = block;
      // A freshly placed block starts unlatched, so its conditions are checked anew.
      cell.bLatched = 0;
    }
  } catch (const std::bad_alloc&) {
    // Clearing and shrinking releases what the failed fill took, leaving MapCell empty for the 0
    // result.
    MapCell.clear();
    MapCell.shrink_to_fit();
    return 0;
  }
  return 1;
}
