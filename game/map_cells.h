#pragma once
// The running map as the game objects see it: the cell at a cell position
// of MapCell (world cells, counted from the outer edge of the 10-cell
// border; row pitch from the horizontal axis) and a cell's collision for an
// object's group. A position outside the map is an empty cell: null here,
// attribute 0.
#include <cstdint>
#include <string>

struct MAPCELL;
class cEdStage;
class cScrollAxis;

// The cell at world cell (cx, cy); null outside MapCell.
MAPCELL* CellAt(int cx, int cy);
// The cell under world dot (x, y).
MAPCELL* CellAtDots(double x, double y);

// What the block in `cell` is to an object of `group` (BLOCKHIT: 0 none,
// 1 solid, 2 deadly): 0 while its conditions fail or when it lets the group
// pass; 0 for no cell.
uint8_t GetHitAttr(MAPCELL* cell, int group);

// The condition gate of a cell with conditions: 1 when the block is there.
// Once the conditions pass, the cell's latch is set.
int CheckBlockConditions(MAPCELL& cell);

// The most cells a map may have (the border and the row padding counted).
// A cell takes about 200 bytes: some 100 MB, 1,700 screens of 20 x 15
// cells (2,000 x 200 of them, or 1,000 x 490), which the set-up fills in
// well under a second. Only a damaged file that keeps its sizes in cells
// and in dots in agreement asks for more.
constexpr int64_t MAP_MAX_CELLS = int64_t{1} << 19;

// What keeps a map of width x height cells from being built, in words for
// the report log and the box ("its width 0"); empty when it can be: both at
// least 1, a row pitch that an int32 holds (MapRowShift), and at most
// MAP_MAX_CELLS cells with the borders and the row padding.
std::string MapSizeFault(int32_t width, int32_t height);

// What keeps the stage's map from being built: a width or height below 1 or
// without a row pitch; a width or height that its size in dots, which the
// editor stores beside it as the size x 32, does not match ("its height
// 65295 against its height in dots 480 (15 cells)"); more than MAP_MAX_CELLS
// cells; or the first placed block or character whose cell lies off the
// map ("the block at 20, 3"). Empty when the map can be built. The stage
// set-up asks before it allocates or indexes anything; the fault comes from
// a damaged file. Character placement `skipChara` is not looked at (the
// hero's, when it holds the start cell that a command chose instead of the
// file's).
std::string MapDamage(const cEdStage& stage, int skipChara = -1);

// Builds MapCell for `stage` on the axes set up for it: every cell empty
// (no graphic, no collision, latch clear), then each placed block copied
// whole into its cell. 0, with MapCell empty, when memory runs out, or when
// the map's size has a fault or the axes do not fit it (then nothing is
// allocated); else 1. A block off the map is left out with a line in the
// report log (the set-up refuses such a stage before it gets here).
int FillMapCells(const cEdStage& stage, const cScrollAxis& ax, const cScrollAxis& ay);
