/*
 * Describes, per action type, which parameters of a command an arrange operation may change: each
 * row entry has a label, a range and a locator that finds the field inside the command's move
 * record, shot record or parameter list. The same rows feed ArrangeParamTable, which
 * BuildArrangeParamTable copies out for labels and bounds, and the locators used by
 * GetArrangeParam and SetArrangeParam. ApplyArrange ties them together: it reads the field, takes
 * the operand from a variable list, checks the index against ArrangeParamTable, computes in 64
 * bits, clamps to a range and writes back narrowed to the field's width. The table must be built
 * before any operation is applied, or each one is reported as a bad index.
 */
#include "records/arrange.h"

#include <cmath>

#include "records/command_types.h"
#include "records/command_vocab.h"
#include "records/shot_tables.h"

// Row t has one entry per source entry of action type t, in the same order; types without arrange
// operations keep an empty row.
cVector<cVector<ARRANGEPARAM>> ArrangeParamTable;

// A null label is stored as an empty string.
void ARRANGEPARAM::Set(const char* label, int32_t min, int32_t max) {
  strName = label ? label : "";
  nMin = min;
  nMax = max;
}

namespace {

// One field of a command: where it is, how wide (1, 2 or 4 bytes) and
// whether its bytes are unsigned; width 0 when the command lacks it.
struct FIELDREF {
  void* p = nullptr;
  int width = 0;
  bool bUnsigned = false;
};

// The overload chosen by the field's type sets the width; only uint8_t is marked unsigned. These
// take non-const references of exact types, so a locator naming a field of any other type does not
// compile.
FIELDREF Ref(int8_t& v) { return {&v, 1}; }
FIELDREF Ref(uint8_t& v) { return {&v, 1, true}; }
FIELDREF Ref(int16_t& v) { return {&v, 2}; }
FIELDREF Ref(int32_t& v) { return {&v, 4}; }

using LOCATE = FIELDREF (*)(cEdCommand&);

// Member is a pointer to a cEdMove member; a command without a move record gives width 0, which
// GetArrangeParam and SetArrangeParam turn into false.
template <auto Member>
FIELDREF Move(cEdCommand& c) {
  return c.m_spMove ? Ref((*c.m_spMove).*Member) : FIELDREF{};
}
template <auto Member>
FIELDREF Shot(cEdCommand& c) {
  return c.m_spShot ? Ref((*c.m_spShot).*Member) : FIELDREF{};
}
template <int I>
FIELDREF FormParam(cEdCommand& c) {
  return c.m_spShot ? Ref(c.m_spShot->m_nFormParam[I]) : FIELDREF{};
}
template <int I>
FIELDREF PathParam(cEdCommand& c) {
  return c.m_spShot ? Ref(c.m_spShot->m_nPathParam[I]) : FIELDREF{};
}
// N is the position in the command's own parameter list, checked against its size: Param<13> on a
// command with 10 parameters gives width 0.
template <int N>
FIELDREF Param(cEdCommand& c) {
  return N < c.m_vParams.Size() ? Ref(c.m_vParams[N]) : FIELDREF{};
}
// An entry that holds a place in its row (so its index is valid and has a label and bounds) but
// reaches no field: reading fails and ApplyArrange stops after its index check.
FIELDREF Nothing(cEdCommand&) { return {}; }

// label, min and max are copied into ArrangeParamTable; locate stays here and is reached through
// FindRow.
struct ARRANGESOURCE {
  const char* label;
  int32_t min, max;
  LOCATE locate;
};

// Equals INT32_MAX; on the formation and trajectory entries ShotKindBounds replaces both bounds
// with the shot table's.
constexpr int32_t kAny = 2147483647;  // formation and trajectory bounds come from their tables

// 目標X(bl), 目標X(dot), 目標Y(bl), 目標Y(dot)
const char kTargetXBl[] = "\x96\xDA\x95\x57X(bl)";
const char kTargetXDot[] = "\x96\xDA\x95\x57X(dot)";
const char kTargetYBl[] = "\x96\xDA\x95\x57Y(bl)";
const char kTargetYDot[] = "\x96\xDA\x95\x57Y(dot)";
const char kAngle[] = "\x8A\x70\x93\x78";  // 角度
// 分身値による増加角度
const char kAngleStep[] = "\x95\xAA\x90\x67\x92\x6C\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x8A\x70\x93\x78";
const char kGraphic[] = "\x83\x4F\x83\x89\x83\x74\x83\x42\x83\x62\x83\x4E";  // グラフィック
const char kZ[] = "Z\x8D\xC0\x95\x57";                                       // Z座標
// フォーメーション固有1..3
const char kForm1[] = "\x83\x74\x83\x48\x81\x5B\x83\x81\x81\x5B\x83\x56\x83\x87\x83\x93\x8C\xC5\x97\x4C" "1";
const char kForm2[] = "\x83\x74\x83\x48\x81\x5B\x83\x81\x81\x5B\x83\x56\x83\x87\x83\x93\x8C\xC5\x97\x4C" "2";
const char kForm3[] = "\x83\x74\x83\x48\x81\x5B\x83\x81\x81\x5B\x83\x56\x83\x87\x83\x93\x8C\xC5\x97\x4C" "3";
const char kSide[] = "\x90\xA8\x97\xCD";                 // 勢力
const char kPower[] = "\x88\xD0\x97\xCD";                // 威力
const char kImpact[] = "\x8F\xD5\x8C\x82";               // 衝撃
const char kCount[] = "\x90\x94";                        // 数
// 存在時間(1/10s)
const char kLife[] = "\x91\xB6\x8D\xDD\x8E\x9E\x8A\xD4(1/10s)";
// 召喚位置のズレX(dot), 召喚位置のズレY(dot)
const char kSummonX[] = "\x8F\xA2\x8A\xAB\x88\xCA\x92\x75\x82\xCC\x83\x59\x83\x8CX(dot)";
const char kSummonY[] = "\x8F\xA2\x8A\xAB\x88\xCA\x92\x75\x82\xCC\x83\x59\x83\x8CY(dot)";
const char kPosXBl[] = "\x8D\xC0\x95\x57X(bl)";  // 座標X(bl)
const char kPosYBl[] = "\x8D\xC0\x95\x57Y(bl)";  // 座標Y(bl)
// 表示位置のズレX(dot), 表示位置のズレY(dot)
const char kShowX[] = "\x95\x5C\x8E\xA6\x88\xCA\x92\x75\x82\xCC\x83\x59\x83\x8CX(dot)";
const char kShowY[] = "\x95\x5C\x8E\xA6\x88\xCA\x92\x75\x82\xCC\x83\x59\x83\x8CY(dot)";
const char kZoom[] = "\x95\x5C\x8E\xA6\x94\x7B\x97\xA6(%)";       // 表示倍率(%)
const char kTargetSide[] = "\x91\xCE\x8F\xDB\x90\xA8\x97\xCD";    // 対象勢力

// Straight and charge moves.
const ARRANGESOURCE kMoveRow[] = {
    {kTargetXBl, -640, 640, Move<&cEdMove::m_nTargetX>},
    {kTargetXDot, -640, 640, Move<&cEdMove::m_nTargetDotX>},
    {kTargetYBl, -640, 640, Move<&cEdMove::m_nTargetY>},
    {kTargetYDot, -640, 640, Move<&cEdMove::m_nTargetDotY>},
    {kAngle, -7200, 7200, Move<&cEdMove::m_nAngle>},
    {kAngleStep, -7200, 7200, Move<&cEdMove::m_nAngleStep>},
};

const ARRANGESOURCE kHomingRow[] = {
    {"\x97\x55\x93\xB1\x90\xAB\x94\x5C\x82\xCC\x88\xAB\x82\xB3", 0, 10,  // 誘導性能の悪さ
     Move<&cEdMove::m_nHomingLag>},
    // 分身値による増加誘導性能の悪さ
    {"\x95\xAA\x90\x67\x92\x6C\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x97\x55\x93\xB1\x90\xAB\x94\x5C\x82\xCC"
     "\x88\xAB\x82\xB3",
     0, 10, Move<&cEdMove::m_nHomingLagStep>},
    {kTargetXBl, -640, 640, Move<&cEdMove::m_nTargetX>},
    {kTargetXDot, -640, 640, Move<&cEdMove::m_nTargetDotX>},
    {kTargetYBl, -640, 640, Move<&cEdMove::m_nTargetY>},
    {kTargetYDot, -640, 640, Move<&cEdMove::m_nTargetDotY>},
};

// An entry's position is the parameter index op[1]. ShotKindBounds hard-codes 2..4 as formation
// and 15..17 as trajectory parameters here, so inserting or moving an entry before them breaks
// that match.
const ARRANGESOURCE kShotRow[] = {
    {kGraphic, 1, 120, Shot<&cEdShot::m_nGraphic>},
    {kZ, 0, 7, Shot<&cEdShot::m_nZ>},
    {kForm1, 0, kAny, FormParam<0>},
    {kForm2, 0, kAny, FormParam<1>},
    {kForm3, 0, kAny, FormParam<2>},
    {"\x94\xAD\x8E\xCB\x90\x94", 1, 127, Shot<&cEdShot::m_nCount>},  // 発射数
    // 発射数に対する分身数
    {"\x94\xAD\x8E\xCB\x90\x94\x82\xC9\x91\xCE\x82\xB7\x82\xE9\x95\xAA\x90\x67\x90\x94", 0, 20,
     Shot<&cEdShot::m_nClones>},
    {"\x8A\x70\x93\x78\x82\xCC\x83\x59\x83\x8C", -7200, 7200, Shot<&cEdShot::m_nAngle>},  // 角度のズレ
    // 分身値による角度のズレ
    {"\x95\xAA\x90\x67\x92\x6C\x82\xC9\x82\xE6\x82\xE9\x8A\x70\x93\x78\x82\xCC\x83\x59\x83\x8C", -7200, 7200,
     Shot<&cEdShot::m_nAngleStep>},
    {"\x95\xAA\x8E\x55\x8A\x70\x93\x78", 0, 180, Shot<&cEdShot::m_nSpread>},  // 分散角度
    // 発射位置のズレX(dot), 分身値による発射位置のズレX(dot), the same for Y
    {"\x94\xAD\x8E\xCB\x88\xCA\x92\x75\x82\xCC\x83\x59\x83\x8CX(dot)", -640, 640, Shot<&cEdShot::m_nOffsetX>},
    {"\x95\xAA\x90\x67\x92\x6C\x82\xC9\x82\xE6\x82\xE9\x94\xAD\x8E\xCB\x88\xCA\x92\x75\x82\xCC\x83\x59\x83\x8C"
     "X(dot)",
     -640, 640, Shot<&cEdShot::m_nOffsetXStep>},
    {"\x94\xAD\x8E\xCB\x88\xCA\x92\x75\x82\xCC\x83\x59\x83\x8CY(dot)", -640, 640, Shot<&cEdShot::m_nOffsetY>},
    {"\x95\xAA\x90\x67\x92\x6C\x82\xC9\x82\xE6\x82\xE9\x94\xAD\x8E\xCB\x88\xCA\x92\x75\x82\xCC\x83\x59\x83\x8C"
     "Y(dot)",
     -640, 640, Shot<&cEdShot::m_nOffsetYStep>},
    {kSide, 0, 7, Shot<&cEdShot::m_nSide>},
    // 移動タイプ固有1..3
    {"\x88\xDA\x93\xAE\x83\x5E\x83\x43\x83\x76\x8C\xC5\x97\x4C" "1", 0, kAny, PathParam<0>},
    {"\x88\xDA\x93\xAE\x83\x5E\x83\x43\x83\x76\x8C\xC5\x97\x4C" "2", 0, kAny, PathParam<1>},
    {"\x88\xDA\x93\xAE\x83\x5E\x83\x43\x83\x76\x8C\xC5\x97\x4C" "3", 0, kAny, PathParam<2>},
    {"\x91\xAC\x93\x78", -200, 200, Shot<&cEdShot::m_nSpeed>},  // 速度
    // 分身値による増加速度
    {"\x95\xAA\x90\x67\x92\x6C\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x91\xAC\x93\x78", -200, 200,
     Shot<&cEdShot::m_nSpeedStep>},
    {"\x89\xC1\x91\xAC\x93\x78", -200, 200, Shot<&cEdShot::m_nAccel>},  // 加速度
    // 分身値による増加加速度
    {"\x95\xAA\x90\x67\x92\x6C\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x89\xC1\x91\xAC\x93\x78", -200, 200,
     Shot<&cEdShot::m_nAccelStep>},
    {"\x94\xF2\x8B\x97\x97\xA3(hbl)", 0, 64, Shot<&cEdShot::m_nRange>},  // 飛距離(hbl)
    // 分身値による増加飛距離
    {"\x95\xAA\x90\x67\x92\x6C\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x94\xF2\x8B\x97\x97\xA3", -40, 40,
     Shot<&cEdShot::m_nRangeStep>},
    {kLife, 1, 999, Shot<&cEdShot::m_nLife>},
    // 分身値よる増加存在時間
    {"\x95\xAA\x90\x67\x92\x6C\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x91\xB6\x8D\xDD\x8E\x9E\x8A\xD4", -99, 99,
     Shot<&cEdShot::m_nLifeStep>},
    {"\x8F\xC1\x96\xC5\x92\x6C", 1, 9, Shot<&cEdShot::m_nVanish>},  // 消滅値
    {kPower, -999999, 999999, Shot<&cEdShot::m_nPower>},
    {kImpact, -20, 20, Shot<&cEdShot::m_nImpact>},
};

const ARRANGESOURCE kSwordRow[] = {
    {kSide, 0, 7, Shot<&cEdShot::m_nSide>},
    {kZ, 0, 7, Shot<&cEdShot::m_nZ>},
    {kPower, -999999, 999999, Shot<&cEdShot::m_nPower>},
    {kImpact, -20, 20, Shot<&cEdShot::m_nImpact>},
};

// Formation parameters sit at 0..2 here, at 2..4 in the character summon row and at 1..3 in the
// item summon row, matching the first index ShotKindBounds chooses per type.
const ARRANGESOURCE kSummonBlockRow[] = {
    {kForm1, 0, kAny, FormParam<0>},
    {kForm2, 0, kAny, FormParam<1>},
    {kForm3, 0, kAny, FormParam<2>},
    {kCount, 1, 127, Shot<&cEdShot::m_nCount>},
    {kSummonX, -640, 640, Shot<&cEdShot::m_nOffsetX>},
    {kSummonY, -640, 640, Shot<&cEdShot::m_nOffsetY>},
};

// A summoned character's or item's life is the shot record's range.
const ARRANGESOURCE kSummonCharaRow[] = {
    {kLife, 1, 9999, Shot<&cEdShot::m_nRange>},
    {kSide, 0, 7, Shot<&cEdShot::m_nSide>},
    {kForm1, 0, kAny, FormParam<0>},
    {kForm2, 0, kAny, FormParam<1>},
    {kForm3, 0, kAny, FormParam<2>},
    {kCount, 1, 127, Shot<&cEdShot::m_nCount>},
    {kSummonX, -640, 640, Shot<&cEdShot::m_nOffsetX>},
    {kSummonY, -640, 640, Shot<&cEdShot::m_nOffsetY>},
};

const ARRANGESOURCE kSummonItemRow[] = {
    {kLife, 1, 9999, Shot<&cEdShot::m_nRange>},
    {kForm1, 0, kAny, FormParam<0>},
    {kForm2, 0, kAny, FormParam<1>},
    {kForm3, 0, kAny, FormParam<2>},
    {kCount, 1, 127, Shot<&cEdShot::m_nCount>},
    {kSummonX, -640, 640, Shot<&cEdShot::m_nOffsetX>},
    {kSummonY, -640, 640, Shot<&cEdShot::m_nOffsetY>},
};

// Row order and Param order differ: the row position is what an operation names, while Param<N> is
// where the value sits in the command's parameter list.
const ARRANGESOURCE kStageClearRow[] = {
    {"\x8E\x9F\x82\xCC\x83\x58\x83\x65\x81\x5B\x83\x57\x82\xCC\x94\xD4\x8D\x86", 1, 99, Param<1>},  // 次のステージの番号
    // 次のステージの初期位置X(bl), 次のステージの初期位置Y(bl)
    {"\x8E\x9F\x82\xCC\x83\x58\x83\x65\x81\x5B\x83\x57\x82\xCC\x8F\x89\x8A\xFA\x88\xCA\x92\x75X(bl)", 0, 999,
     Param<6>},
    {"\x8E\x9F\x82\xCC\x83\x58\x83\x65\x81\x5B\x83\x57\x82\xCC\x8F\x89\x8A\xFA\x88\xCA\x92\x75Y(bl)", 0, 999,
     Param<7>},
    // クリア後のワールドマップの位置X, クリア後のワールドマップの位置Y
    {"\x83\x4E\x83\x8A\x83\x41\x8C\xE3\x82\xCC\x83\x8F\x81\x5B\x83\x8B\x83\x68\x83\x7D\x83\x62\x83\x76\x82\xCC"
     "\x88\xCA\x92\x75X",
     0, 999, Param<3>},
    {"\x83\x4E\x83\x8A\x83\x41\x8C\xE3\x82\xCC\x83\x8F\x81\x5B\x83\x8B\x83\x68\x83\x7D\x83\x62\x83\x76\x82\xCC"
     "\x88\xCA\x92\x75Y",
     0, 999, Param<4>},
};

const ARRANGESOURCE kMessageRow[] = {
    {"\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57ID", 0, 999, Param<13>},  // メッセージID
    {kPosXBl, 0, 20, Param<1>},
    {kPosYBl, 0, 15, Param<2>},
    {kShowX, -999, 999, Param<3>},
    {kShowY, -999, 999, Param<4>},
};

const ARRANGESOURCE kWarpRow[] = {
    {"\x8B\x97\x97\xA3(hbl)", 0, 64, Move<&cEdMove::m_nDistance>},  // 距離(hbl)
    // 分身値による増加距離(hbl)
    {"\x95\xAA\x90\x67\x92\x6C\x82\xC9\x82\xE6\x82\xE9\x91\x9D\x89\xC1\x8B\x97\x97\xA3(hbl)", -40, 40,
     Move<&cEdMove::m_nDistanceStep>},
    {kTargetXBl, -640, 640, Move<&cEdMove::m_nTargetX>},
    {kTargetYBl, -640, 640, Move<&cEdMove::m_nTargetY>},
    // 目標Xのズレ(dot), 目標Yのズレ(dot)
    {"\x96\xDA\x95\x57X\x82\xCC\x83\x59\x83\x8C(dot)", -640, 640, Move<&cEdMove::m_nTargetDotX>},
    {"\x96\xDA\x95\x57Y\x82\xCC\x83\x59\x83\x8C(dot)", -640, 640, Move<&cEdMove::m_nTargetDotY>},
};

const ARRANGESOURCE kSetTargetRow[] = {
    {kTargetSide, 0, 7, Param<1>},
    {"\x91\xCE\x8F\xDB\x83\x4C\x83\x83\x83\x89ID", 0, 99, Param<9>},  // 対象キャラID
};

const ARRANGESOURCE kStatusOpRow[] = {
    {"\x97\x90\x90\x94\x82\xCC\x8D\xC5\x8F\xAC\x92\x6C", -999999, 999999, Param<8>},  // 乱数の最小値
    {"\x97\x90\x90\x94\x82\xCC\x8D\xC5\x91\xE5\x92\x6C", -999999, 999999, Param<9>},  // 乱数の最大値
};

const ARRANGESOURCE kVanishRow[] = {
    {kTargetSide, 0, 7, Param<1>},
};

const ARRANGESOURCE kGraphicRow[] = {
    {kGraphic, 1, 119, Param<1>},
    {"\x83\x59\x83\x8C", -999, 999, Param<2>},  // ズレ
};

const ARRANGESOURCE kEffectRow[] = {
    {kPosXBl, 0, 511, Param<2>},
    {kPosYBl, 0, 511, Param<3>},
    {kShowX, -999, 999, Param<4>},
    {kShowY, -999, 999, Param<5>},
    {kZoom, 1, 1000, Param<6>},
};

// The first entry reaches no field, so an operation on it changes nothing; the later entries keep
// their indexes 1..5.
const ARRANGESOURCE kPictureRow[] = {
    {"\x83\x73\x83\x4E\x83\x60\x83\x83\x81\x5BID", 0, 999, Nothing},  // ピクチャーID
    {kPosXBl, 0, 511, Param<2>},
    {kPosYBl, 0, 511, Param<3>},
    {kShowX, -999, 999, Param<4>},
    {kShowY, -999, 999, Param<5>},
    {kZoom, 1, 1000, Param<7>},
};

const ARRANGESOURCE kScreenColorRow[] = {
    {"R", 0, 255, Param<0>},
    {"G", 0, 255, Param<1>},
    {"B", 0, 255, Param<2>},
    {"%", 0, 100, Param<3>},
};

const ARRANGESOURCE kBackgroundRow[] = {
    {"\x94\x77\x8C\x69\x94\xD4\x8D\x86", 1, 8, Param<0>},  // 背景番号
};

// bHasOps separates types with operations (possibly with no parameters) from the
// default-initialised rows, which have none.
struct ARRANGEROW {
  const ARRANGESOURCE* params = nullptr;
  int count = 0;
  bool bHasOps = false;
};

// The count comes from the array's size, so a row can never disagree with its source array.
template <size_t N>
constexpr ARRANGEROW Row(const ARRANGESOURCE (&params)[N]) {
  return {params, static_cast<int>(N), true};
}
// For these types HasArrangeOps is true but the row is empty, so any operation whose operand is
// found is reported as a bad index: n = 0 is already >= size 0.
constexpr ARRANGEROW kOpsWithoutParams = {nullptr, 0, true};

// Indexed by action type; types not named have no arrange operations.
struct ARRANGEROWS {
  ARRANGEROW rows[ACTCMDTYPE_COUNT];
  // Every row not assigned below keeps the member defaults: no parameters and bHasOps false.
  ARRANGEROWS() {
    rows[ACTCMDTYPE_MOVE_STRAIGHT] = Row(kMoveRow);
    rows[ACTCMDTYPE_MOVE_GROUND_TURN] = kOpsWithoutParams;
    rows[ACTCMDTYPE_MOVE_CIRCLE] = kOpsWithoutParams;
    rows[ACTCMDTYPE_MOVE_CHARGE] = Row(kMoveRow);
    rows[ACTCMDTYPE_MOVE_HOMING] = Row(kHomingRow);
    rows[ACTCMDTYPE_MOVE_AVOID_OFFSCREEN] = kOpsWithoutParams;
    rows[ACTCMDTYPE_SHOT] = Row(kShotRow);
    rows[ACTCMDTYPE_SWORD] = Row(kSwordRow);
    rows[ACTCMDTYPE_SUMMON_BLOCK] = Row(kSummonBlockRow);
    rows[ACTCMDTYPE_SUMMON_CHARA] = Row(kSummonCharaRow);
    rows[ACTCMDTYPE_SUMMON_ITEM] = Row(kSummonItemRow);
    rows[ACTCMDTYPE_STAGE_CLEAR] = Row(kStageClearRow);
    rows[ACTCMDTYPE_MESSAGE] = Row(kMessageRow);
    rows[ACTCMDTYPE_WARP] = Row(kWarpRow);
    rows[ACTCMDTYPE_SET_TARGET] = Row(kSetTargetRow);
    rows[ACTCMDTYPE_STATUS_OP] = Row(kStatusOpRow);
    rows[ACTCMDTYPE_VANISH] = Row(kVanishRow);
    rows[ACTCMDTYPE_CHANGE_GRAPHIC] = Row(kGraphicRow);
    rows[ACTCMDTYPE_PLAY_EFFECT] = Row(kEffectRow);
    rows[ACTCMDTYPE_SHOW_PICTURE] = Row(kPictureRow);
    rows[ACTCMDTYPE_SCREEN_COLOR] = Row(kScreenColorRow);
    rows[ACTCMDTYPE_CHANGE_BACKGROUND] = Row(kBackgroundRow);
  }
};

const ARRANGEROW* FindRow(int type) {
  // Built once, on the first call from any of the functions below.
  static const ARRANGEROWS kRows;
  // The range check comes before the array access, so any int, negative included, is a valid
  // argument.
  if (type < 0 || type >= ACTCMDTYPE_COUNT || !kRows.rows[type].bHasOps) return nullptr;
  return &kRows.rows[type];
}

// An unknown type or an index outside the row gives width 0, the same result as a field the
// command lacks.
FIELDREF Locate(int type, int n, cEdCommand& command) {
  const ARRANGEROW* row = FindRow(type);
  if (!row || n < 0 || n >= row->count) return {};
  return row->params[n].locate(command);
}

int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// The operand variable; false when the kind is unknown or the index outside
// the variables it may use.
bool Operand(const ARRANGEOP& op, const ARRANGEVARS& vars, int64_t& out) {
  // Common and stage lists are read from index 1, so index 0 is rejected for them; the character
  // list starts at 0. Example: a common list of size 5 accepts 1..4.
  const cVector<int32_t>* list = nullptr;
  int first = 1;
  switch (op[3]) {
    case VARKIND_COMMON:
      list = vars.pCommon;
      break;
    case VARKIND_STAGE:
      list = vars.pStage;
      break;
    case VARKIND_CHARA:
      list = vars.pChara;
      first = 0;
      break;
    default:
      return false;
  }
  const int32_t v = op[4];
  // A null list fails like an out-of-range index.
  if (!list || v < first || v >= list->Size()) return false;
  out = (*list)[v];
  return true;
}

// The formation and trajectory parameters of the shot rows take the range of
// the shot's own formation or trajectory; false when that lies outside its
// table. Rows and indexes: shot 2..4, block summon 0..2, character summon
// 2..4, item summon 1..3 are formation parameters; shot 15..17 trajectory.
bool ShotKindBounds(int type, int n, const cEdCommand& command, int64_t& min, int64_t& max) {
  // Stays -1 for all other types, so the formation branch below never runs for them.
  int first = -1;
  if (type == ACTCMDTYPE_SHOT || type == ACTCMDTYPE_SUMMON_CHARA) first = 2;
  if (type == ACTCMDTYPE_SUMMON_BLOCK) first = 0;
  if (type == ACTCMDTYPE_SUMMON_ITEM) first = 1;
  const cEdShot* shot = command.m_spShot.get();
  // Maps the row index to the formation's own parameter: a shot with n = 3 reads aParam[1], an
  // item summon with n = 3 reads aParam[2].
  if (first >= 0 && n >= first && n < first + SHOTKIND_PARAMS) {
    // A formation number at or past SHOTFORM_COUNT, or a missing shot record, makes ApplyArrange
    // leave the command unchanged.
    if (!shot || shot->m_nForm >= SHOTFORM_COUNT) return false;
    const PARAMDESC& d = ShotFormTable[shot->m_nForm].aParam[n - first];
    min = d.nMin;
    max = d.nMax;
  }
  // Only the shot row has trajectory parameters: n = 16 reads aParam[1] of the shot's trajectory.
  if (type == ACTCMDTYPE_SHOT && n >= 15 && n < 15 + SHOTKIND_PARAMS) {
    if (!shot || shot->m_nPath >= SHOTPATH_COUNT) return false;
    const PARAMDESC& d = ShotPathTable[shot->m_nPath].aParam[n - 15];
    min = d.nMin;
    max = d.nMax;
  }
  // For every other parameter the row bounds passed in are left as they are.
  return true;
}

// Half away from zero.
int64_t RoundHalfAway(double x) {
  // Adding or subtracting 0.5 before truncating rounds halves outward: 49.5 gives 50, -49.5 gives
  // -50, 49.4 gives 49.
  double r = x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
  // A product of two int32 values times 0.01 stays far inside int64.
  return static_cast<int64_t>(r);
}

}  // namespace

// Clearing first makes a second call rebuild from scratch rather than keep stale rows.
void BuildArrangeParamTable() {
  ArrangeParamTable.clear();
  ArrangeParamTable.resize(ACTCMDTYPE_COUNT);
  for (int t = 0; t < ACTCMDTYPE_COUNT; ++t) {
    const ARRANGEROW* row = FindRow(t);
    if (!row) continue;
    cVector<ARRANGEPARAM>& entries = ArrangeParamTable[t];
    entries.resize(row->count);
    // Copies label and bounds per entry; the row index and the entry index match FindRow's rows.
    for (int n = 0; n < row->count; ++n) entries[n].Set(row->params[n].label, row->params[n].min, row->params[n].max);
  }
}

bool HasArrangeOps(int type) { return FindRow(type) != nullptr; }

bool GetArrangeParam(int type, int n, const cEdCommand& command, int32_t& out) {
  FIELDREF f = Locate(type, n, const_cast<cEdCommand&>(command));  // only read
  switch (f.width) {
    case 1:
      // An unsigned byte of 200 reads as 200; a signed byte is sign-extended, so its bit pattern
      // of 200 reads as -56.
      out = f.bUnsigned ? *static_cast<uint8_t*>(f.p) : *static_cast<int8_t*>(f.p);
      return true;
    case 2:
      out = *static_cast<int16_t*>(f.p);
      return true;
    case 4:
      out = *static_cast<int32_t*>(f.p);
      return true;
    default:
      return false;
  }
}

// Narrow fields are clamped to their type's range before the cast: 300 into an int8_t field stores
// 127, -5 into a uint8_t field stores 0. A 4-byte field takes the value unchanged.
bool SetArrangeParam(int type, int n, cEdCommand& command, int32_t value) {
  FIELDREF f = Locate(type, n, command);
  switch (f.width) {
    case 1:
      if (f.bUnsigned)
        *static_cast<uint8_t*>(f.p) = static_cast<uint8_t>(Clamp(value, 0, UINT8_MAX));
      else
        *static_cast<int8_t*>(f.p) = static_cast<int8_t>(Clamp(value, INT8_MIN, INT8_MAX));
      return true;
    case 2:
      *static_cast<int16_t*>(f.p) = static_cast<int16_t>(Clamp(value, INT16_MIN, INT16_MAX));
      return true;
    case 4:
      *static_cast<int32_t*>(f.p) = value;
      return true;
    default:
      return false;
  }
}

void ApplyArrange(cEdCommand& command, const ARRANGEOP& op, const ARRANGEVARS& vars) {
  const int type = command.ArrangeType();
  // An operation naming another action type is skipped without any report.
  if (op[0] != type || !HasArrangeOps(type)) return;
  const int n = op[1];
  int32_t stored = 0;
  // Whether the field exists is only acted on after the index checks, so an entry in the row that
  // the command lacks returns quietly while an index outside the row is reported.
  const bool mapped = GetArrangeParam(type, n, command, stored);
  int64_t c;
  // A failed operand returns before the index checks, so a bad operand kind or variable index
  // hides a bad parameter index.
  if (!Operand(op, vars, c)) return;
  // The bounds are a checked access of the row: a parameter outside it is a
  // bad index, reported with the close request; the command stays.
  if (type >= ArrangeParamTable.Size()) {
    ReportBadIndex('V', type, ArrangeParamTable.Size(), static_cast<int>(sizeof(cVector<ARRANGEPARAM>)));
    return;
  }
  const cVector<ARRANGEPARAM>& row = ArrangeParamTable[type];
  if (n < 0 || n >= row.Size()) {
    ReportBadIndex('V', n, row.Size(), static_cast<int>(sizeof(ARRANGEPARAM)));
    return;
  }
  if (!mapped) return;
  int64_t min = row[n].nMin;
  int64_t max = row[n].nMax;
  // The row's bounds are the default; for formation and trajectory entries they are replaced or
  // the operation is abandoned.
  if (!ShotKindBounds(type, n, command, min, max)) return;

  int64_t current = stored;
  // An unknown operator leaves current at the stored value, which is still clamped and written
  // back below: a stored 250 in a -200..200 row becomes 200.
  switch (op[2]) {
    case CALCOP_SET:
      current = c;
      break;
    case CALCOP_ADD:
      current += c;
      break;
    case CALCOP_SUB:
      current -= c;
      break;
    case CALCOP_MUL:
      // Both factors come from int32 values, so the product's magnitude is at most 2^62 and fits
      // int64.
      current *= c;
      break;
    case CALCOP_DIV:
      // Division truncates toward zero: -7 / 2 gives -3. A zero operand skips the step; the value
      // is only clamped.
      if (c != 0) current /= c;
      break;
    case CALCOP_MOD:
      // The result takes the sign of the stored value: -7 % 3 gives -1.
      if (c != 0) current %= c;
      break;
    case CALCOP_PERCENT:
      // Multiplies, then scales by 1/100 and rounds: stored 150 with operand 33 gives 4950 * 0.01
      // = 49.5, then 50.
      current = RoundHalfAway(static_cast<double>(current * c) * 0.01);
      break;
    default:
      break;
  }
  // Range clamp: a speed of 150 plus 100 gives 250, stored as 200.
  if (current < min)
    current = min;
  else if (current > max)
    current = max;
  // The int32 clamp keeps the cast well defined whatever the bounds; SetArrangeParam then narrows
  // to the field's own width.
  SetArrangeParam(type, n, command, static_cast<int32_t>(Clamp(current, INT32_MIN, INT32_MAX)));
}

// Repeats the two conditions that make ApplyArrange act at all, without reading the command's
// fields.
bool ArrangesReach(const cEdCommand& command, const cVector<ARRANGEOP>& pending) {
  const int type = command.ArrangeType();
  if (!HasArrangeOps(type)) return false;
  for (const ARRANGEOP& op : pending)
    if (op[0] == type) return true;
  return false;
}

// Operations run in list order and each sees the previous result: stored 10 with ADD 5 then MUL 2
// gives 30, with the two swapped 25.
void ApplyFlowArranges(cEdCommand& command, const ARRANGEVARS& vars, const cVector<ARRANGEOP>* pPending) {
  if (!pPending) return;
  for (const ARRANGEOP& op : *pPending) ApplyArrange(command, op, vars);
}

// Unlike the flow version the list is always present; the same ordering rule holds.
void ApplyCharaArranges(cEdCommand& command, const ARRANGEVARS& vars, const cVector<ARRANGEOP>& pending) {
  for (const ARRANGEOP& op : pending) ApplyArrange(command, op, vars);
}
