// Arrange operations: the table of arrangeable parameters and ApplyArrange
// with its operators, operands, bounds and the cases that change nothing.
#include <gtest/gtest.h>

#include <climits>

#include "base/report_log.h"
#include "base/text_format.h"
#include "platform/close_request.h"
#include "records/arrange.h"
#include "records/command_types.h"
#include "records/command_vocab.h"
#include "support/test_support.h"

using testsupport::Sjis;

namespace {

// Each test starts from a freshly built parameter table and a close-request count of zero, so
// TearDown can check that nothing run inside the test asked to close, whatever its operands.
class Arrange : public ::testing::Test {
 protected:
  void SetUp() override {
    // ApplyArrange takes each parameter's bounds from this table, so it has to be built before any
    // case runs.
    BuildArrangeParamTable();
    plat::ResetCloseRequests();
  }
  // No operation, however wrong, asks the program to close.
  void TearDown() override { EXPECT_EQ(plat::CloseRequestCount(), 0u); }
};

// Speed starts at 10, the value most kCases rows measure against; the other shot fields keep what
// CreateEdShot gives them.
cEdCommand Shot() {
  cEdCommand c;
  c.m_nType = ACTCMDTYPE_SHOT;
  CreateEdShot(c.m_spShot);
  c.m_spShot->m_nSpeed = 10;
  return c;
}

// Type, formation and trajectory are narrowed to bytes, so the "formation byte 255" case reaches
// ApplyArrange as 255 unchanged.
cEdCommand WithShot(int type, int form, int path) {
  cEdCommand c;
  c.m_nType = static_cast<uint8_t>(type);
  CreateEdShot(c.m_spShot);
  c.m_spShot->m_nForm = static_cast<uint8_t>(form);
  c.m_spShot->m_nPath = static_cast<uint8_t>(path);
  return c;
}

// Every parameter starts at 5 and there is no shot or move record, so a case that reads back 5
// shows the operation left that parameter alone.
cEdCommand WithParams(int item, int type, int count) {
  cEdCommand c;
  c.m_bItemCommand = static_cast<uint8_t>(item);
  c.m_nType = static_cast<uint8_t>(type);
  c.m_vParams.assign(count, 5);
  return c;
}

cEdCommand Move(int type) {
  cEdCommand c;
  c.m_nType = static_cast<uint8_t>(type);
  CreateEdMove(c.m_spMove);
  return c;
}

// Each reader widens one field to int64_t, so one table can compare fields of any width against a
// single wanted value.
int64_t Speed(const cEdCommand& c) { return c.m_spShot->m_nSpeed; }
int64_t Power(const cEdCommand& c) { return c.m_spShot->m_nPower; }
int64_t Z(const cEdCommand& c) { return c.m_spShot->m_nZ; }
int64_t Count(const cEdCommand& c) { return c.m_spShot->m_nCount; }
int64_t Form2(const cEdCommand& c) { return c.m_spShot->m_nFormParam[1]; }
int64_t Form1(const cEdCommand& c) { return c.m_spShot->m_nFormParam[0]; }
int64_t Form3(const cEdCommand& c) { return c.m_spShot->m_nFormParam[2]; }
int64_t Path3(const cEdCommand& c) { return c.m_spShot->m_nPathParam[2]; }
int64_t Range(const cEdCommand& c) { return c.m_spShot->m_nRange; }
int64_t Angle(const cEdCommand& c) { return c.m_spMove->m_nAngle; }
// Reads 0 when the command still has no move record, showing that ApplyArrange did not create one
// for a command that lacked it.
int64_t HasMove(const cEdCommand& c) { return c.m_spMove ? 1 : 0; }
template <int N>
int64_t P(const cEdCommand& c) {
  // No bounds check here: the case's make function must give at least N+1 parameters; the indices
  // used (0, 1, 2, 3, 7, 13) all fit the counts passed to WithParams.
  return c.m_vParams[N];
}

// One row of the table: build a command, apply op with every usable variable set to operand, read
// one field and compare it with want. The op is written as command type, parameter index in that
// type's row, operator, variable kind and variable index.
struct ArrangeCase {
  const char* what;
  cEdCommand (*make)();
  ARRANGEOP op;
  int32_t operand;  // the value of every variable the operation may read (index 0 of the
                    // common and stage variables holds 99, which an operation never takes)
  int64_t (*read)(const cEdCommand&);
  int64_t want;
};

// Short names for the variable kinds keep each row of kCases on a line or two.
constexpr int COMMON = VARKIND_COMMON, STAGE = VARKIND_STAGE, CHARA = VARKIND_CHARA;

// Worked examples: speed 10 + 300 = 310 clamps to the row's 200; 7 × 50% = 3.5 rounds to 4 and
// −3.5 to −4; power 100000 × 30000 = 3×10⁹ exceeds 32 bits yet clamps to 999999; 65536 × 65536 is
// 2³² and would wrap to 0 in 32 bits, but still clamps; count 200 − 100 = 100 only because the
// byte is read as 200, not −56.
const ArrangeCase kCases[] = {
    // Operators on the shot speed (-200..200), current 10.
    {"add, clamped to the row", Shot, {11, 18, CALCOP_ADD, COMMON, 5}, 300, Speed, 200},
    {"add", Shot, {11, 18, CALCOP_ADD, COMMON, 5}, -3, Speed, 7},
    {"set", Shot, {11, 18, CALCOP_SET, STAGE, 2}, -150, Speed, -150},
    {"subtract, clamped", Shot, {11, 18, CALCOP_SUB, COMMON, 1}, 500, Speed, -200},
    {"divide", Shot, {11, 18, CALCOP_DIV, COMMON, 1}, 3, Speed, 3},
    {"divide by 0 keeps the value", Shot, {11, 18, CALCOP_DIV, COMMON, 5}, 0, Speed, 10},
    {"remainder", Shot, {11, 18, CALCOP_MOD, COMMON, 5}, 3, Speed, 1},
    {"remainder by 0 keeps the value", Shot, {11, 18, CALCOP_MOD, COMMON, 5}, 0, Speed, 10},
    {"unknown operator keeps the value", Shot, {11, 18, 7, COMMON, 5}, 3, Speed, 10},
    {"percent rounds 3.5 up", [] { auto c = Shot(); c.m_spShot->m_nSpeed = 7; return c; },
     {11, 18, CALCOP_PERCENT, COMMON, 1}, 50, Speed, 4},
    {"percent rounds -3.5 down", [] { auto c = Shot(); c.m_spShot->m_nSpeed = 7; return c; },
     {11, 18, CALCOP_PERCENT, COMMON, 1}, -50, Speed, -4},
    {"percent of a product past 32 bits", [] { auto c = Shot(); c.m_spShot->m_nSpeed = 200; return c; },
     {11, 18, CALCOP_PERCENT, COMMON, 1}, INT32_MAX, Speed, 200},
    // Multiplying the power (-999999..999999): the product is taken whole.
    {"product past 32 bits clamps to the maximum", [] { auto c = Shot(); c.m_spShot->m_nPower = 100000; return c; },
     {11, 27, CALCOP_MUL, COMMON, 1}, 30000, Power, 999999},
    {"negative product past 32 bits clamps to the minimum",
     [] { auto c = Shot(); c.m_spShot->m_nPower = 100000; return c; }, {11, 27, CALCOP_MUL, COMMON, 1}, -30000,
     Power, -999999},
    {"a product that wraps to 0 in 32 bits still clamps",
     [] { auto c = Shot(); c.m_spShot->m_nPower = 65536; return c; }, {11, 27, CALCOP_MUL, COMMON, 1}, 65536,
     Power, 999999},
    {"small product", [] { auto c = Shot(); c.m_spShot->m_nPower = -12; return c; },
     {11, 27, CALCOP_MUL, CHARA, 0}, 3, Power, -36},
    {"INT_MIN / -1", [] { auto c = Shot(); c.m_spShot->m_nPower = INT32_MIN; return c; },
     {11, 27, CALCOP_DIV, COMMON, 1}, -1, Power, 999999},
    {"INT_MIN % -1", [] { auto c = Shot(); c.m_spShot->m_nPower = INT32_MIN; return c; },
     {11, 27, CALCOP_MOD, COMMON, 1}, -1, Power, 0},
    {"INT_MIN - INT_MAX", [] { auto c = Shot(); c.m_spShot->m_nPower = INT32_MIN; return c; },
     {11, 27, CALCOP_SUB, COMMON, 1}, INT32_MAX, Power, -999999},
    {"a byte field is kept in its row", Shot, {11, 1, CALCOP_SET, COMMON, 1}, 9, Z, 7},
    {"a count byte past 127 is read without sign", [] { auto c = Shot(); c.m_spShot->m_nCount = 200; return c; },
     {11, 5, CALCOP_SUB, COMMON, 1}, 100, Count, 100},
    // Operands.
    {"common variable 0 is never used", Shot, {11, 18, CALCOP_SET, COMMON, 0}, 50, Speed, 10},
    {"stage variable 0 is never used", Shot, {11, 18, CALCOP_SET, STAGE, 0}, 50, Speed, 10},
    {"character variable 0 is used", Shot, {11, 18, CALCOP_SET, CHARA, 0}, 50, Speed, 50},
    {"common variable past the list", Shot, {11, 18, CALCOP_SET, COMMON, 6}, 50, Speed, 10},
    {"character variable past the list", Shot, {11, 18, CALCOP_SET, CHARA, 2}, 50, Speed, 10},
    {"negative variable index", Shot, {11, 18, CALCOP_SET, CHARA, -1}, 50, Speed, 10},
    {"unknown operand kind", Shot, {11, 18, CALCOP_SET, 3, 1}, 50, Speed, 10},
    // Which command and which parameter.
    {"another type", Shot, {12, 0, CALCOP_SET, COMMON, 1}, 50, Speed, 10},
    {"a move's angle", [] { return Move(ACTCMDTYPE_MOVE_CHARGE); }, {5, 4, CALCOP_SET, COMMON, 1}, -9000, Angle, -7200},
    {"a move command without its move", [] { return WithParams(0, ACTCMDTYPE_MOVE_STRAIGHT, 0); },
     {2, 4, CALCOP_SET, COMMON, 1}, 9, HasMove, 0},
    {"a message ID", [] { return WithParams(0, ACTCMDTYPE_MESSAGE, 18); }, {19, 0, CALCOP_SET, COMMON, 1}, 1500, P<13>,
     999},
    {"an item message by its action type", [] { return WithParams(1, ITEMCMDTYPE_MESSAGE, 18); },
     {19, 2, CALCOP_ADD, COMMON, 1}, 20, P<2>, 15},
    {"an item screen effect (action 31) is not a shot", [] { return WithParams(1, ITEMCMDTYPE_SCREEN_EFFECT, 3); },
     {11, 0, CALCOP_SET, COMMON, 1}, 50, P<0>, 5},
    {"the picture ID changes nothing", [] { return WithParams(0, ACTCMDTYPE_SHOW_PICTURE, 15); },
     {32, 0, CALCOP_SET, COMMON, 1}, 50, P<0>, 5},
    {"the picture zoom", [] { return WithParams(0, ACTCMDTYPE_SHOW_PICTURE, 15); }, {32, 5, CALCOP_SET, COMMON, 1}, 0,
     P<7>, 1},
    {"a parameter the command lacks", [] { return WithParams(0, ACTCMDTYPE_SCREEN_COLOR, 2); },
     {33, 3, CALCOP_SET, COMMON, 1}, 50, P<1>, 5},
    {"screen colour strength", [] { return WithParams(0, ACTCMDTYPE_SCREEN_COLOR, 8); },
     {33, 3, CALCOP_ADD, COMMON, 1}, 200, P<3>, 100},
    // Formation and trajectory parameters take their bounds from the tables.
    {"lightning columns 1..50", [] { return WithShot(ACTCMDTYPE_SHOT, SHOTFORM_LIGHTNING, 0); },
     {11, 3, CALCOP_SET, COMMON, 1}, 100, Form2, 50},
    {"lightning columns at least 1", [] { return WithShot(ACTCMDTYPE_SHOT, SHOTFORM_LIGHTNING, 0); },
     {11, 3, CALCOP_SET, COMMON, 1}, 0, Form2, 1},
    {"an unused formation parameter stays 0", [] { return WithShot(ACTCMDTYPE_SHOT, SHOTFORM_SPREAD, 0); },
     {11, 3, CALCOP_SET, COMMON, 1}, 9, Form2, 0},
    {"a formation outside the table", [] { return WithShot(ACTCMDTYPE_SHOT, 6, 0); }, {11, 3, CALCOP_SET, COMMON, 1},
     9, Form2, 0},
    {"formation byte 255", [] { return WithShot(ACTCMDTYPE_SHOT, 255, 0); }, {11, 2, CALCOP_SET, COMMON, 1}, 9,
     Form1, 0},
    {"wave start angle 0..359", [] { return WithShot(ACTCMDTYPE_SHOT, 0, SHOTPATH_WAVE); },
     {11, 17, CALCOP_SET, COMMON, 1}, 400, Path3, 359},
    {"a trajectory outside the table", [] { return WithShot(ACTCMDTYPE_SHOT, 0, 10); }, {11, 17, CALCOP_SET, COMMON, 1},
     9, Path3, 0},
    {"block summon: surround distance 0..40", [] { return WithShot(ACTCMDTYPE_SUMMON_BLOCK, SHOTFORM_SURROUND, 0); },
     {13, 0, CALCOP_SET, COMMON, 1}, 99, Form1, 40},
    {"character summon: formation parameter 3", [] { return WithShot(ACTCMDTYPE_SUMMON_CHARA, SHOTFORM_LIGHTNING, 0); },
     {14, 4, CALCOP_SET, COMMON, 1}, 99, Form3, 40},
    {"character summon: life in the range field", [] { return WithShot(ACTCMDTYPE_SUMMON_CHARA, 0, 0); },
     {14, 0, CALCOP_SET, COMMON, 1}, 20000, Range, 9999},
    {"item summon: formation parameter 1", [] { return WithShot(ACTCMDTYPE_SUMMON_ITEM, SHOTFORM_STRAIGHT_A, 0); },
     {15, 1, CALCOP_SET, COMMON, 1}, 41, Form1, 40},
    // Item type 0 stands for action type 15, which lives in a shot record it lacks.
    {"an item command of type 0", [] { return WithParams(1, 0, 0); }, {15, 0, CALCOP_SET, COMMON, 1}, 9, HasMove, 0},
};

}  // namespace

TEST_F(Arrange, OperationsOnOneParameter) {
  for (const ArrangeCase& c : kCases) {
    cEdCommand command = c.make();
    const int32_t v = c.operand;
    // Common holds indices 0..5 and stage 0..2, with 99 at index 0 so that a wrongly taken index 0
    // would show as 99. The character list uses its index 0, so it holds v there. Common index 6
    // and character index 2 fall past these lists.
    const cVector<int32_t> common = {99, v, v, v, v, v};
    const cVector<int32_t> stage = {99, v, v};
    const cVector<int32_t> chara = {v, v};
    // The vars hold only pointers to these local lists, which stay alive until ApplyArrange
    // returns.
    ARRANGEVARS vars;
    vars.pCommon = &common;
    vars.pStage = &stage;
    vars.pChara = &chara;
    // ApplyArrange changes the command in place, and the case's reader then looks at that same
    // object.
    ApplyArrange(command, c.op, vars);
    EXPECT_EQ(c.read(command), c.want) << c.what;
  }
}

namespace {

// A parameter outside its row is a bad index of the row: reported as the
// checked containers report one, with the close request.
class ArrangeBadIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildArrangeParamTable();
    plat::ResetCloseRequests();
    // Errors from ApplyArrange are written to this report file, which Report() reads back from
    // m_dir.
    ASSERT_EQ(ReportOpen("Report_Game.txt"), 1);
  }
  std::string Report() const { return m_dir.ReadFile("Report_Game.txt"); }
  testsupport::ScopedWorkDir m_dir;
};

}  // namespace

TEST_F(ArrangeBadIndex, AParameterOutsideItsRowIsReportedAndChangesNothing) {
  // The expected message ends with the element size, so each case builds its text from sizeof
  // rather than from a fixed number.
  const int element = static_cast<int>(sizeof(ARRANGEPARAM));
  struct Case {
    const char* what;
    cEdCommand (*make)();
    ARRANGEOP op;
    int64_t (*read)(const cEdCommand&);
    int64_t want;
    std::string report;  // "" none
  };
  // The first number in each message is the row's size: 29 for type 11, and 0 for the circling
  // move, whose row is empty even though the type has operations. Parameter 29 in a row of 29 is
  // one past the end.
  const Case cases[] = {
      {"parameter past the row", Shot, {11, 29, CALCOP_SET, COMMON, 1}, Speed, 10,
       FormatText("err V[29] ( 29 , %d )\r\n", element)},
      {"negative parameter", Shot, {11, -1, CALCOP_SET, COMMON, 1}, Speed, 10,
       FormatText("err V[-1] ( 29 , %d )\r\n", element)},
      {"empty row of a move with operations", [] { return Move(ACTCMDTYPE_MOVE_CIRCLE); },
       {ACTCMDTYPE_MOVE_CIRCLE, 0, CALCOP_SET, COMMON, 1}, HasMove, 1, FormatText("err V[0] ( 0 , %d )\r\n", element)},
      {"a command without the record still has its row tested", [] { return WithParams(0, ACTCMDTYPE_SHOT, 0); },
       {11, 40, CALCOP_SET, COMMON, 1}, HasMove, 0, FormatText("err V[40] ( 29 , %d )\r\n", element)},
      // The operand is taken before the bounds: one out of range ends it first.
      {"an operand out of range comes first", Shot, {11, 29, CALCOP_SET, COMMON, 0}, Speed, 10, ""},
  };
  for (const Case& c : cases) {
    // The report is reopened for each case, so Report() shows only this case's lines, and the last
    // case can expect an empty text.
    ASSERT_EQ(ReportOpen("Report_Game.txt"), 1);
    plat::ResetCloseRequests();
    cEdCommand command = c.make();
    // Only a common list is given: index 1 yields 50, and index 0 is the one an operation never
    // takes.
    const cVector<int32_t> common = {99, 50};
    ARRANGEVARS vars;
    vars.pCommon = &common;
    ApplyArrange(command, c.op, vars);
    EXPECT_EQ(c.read(command), c.want) << c.what;
    EXPECT_EQ(Report(), c.report) << c.what;
    // A close request is expected exactly when a report line is, one for each bad index.
    EXPECT_EQ(plat::CloseRequestCount(), c.report.empty() ? 0u : 1u) << c.what;
  }
}

TEST_F(Arrange, MissingVariableListsChangeNothing) {
  cEdCommand command = Shot();
  // A default ARRANGEVARS has no lists to read, so neither a common nor a character operand
  // changes the speed.
  ApplyArrange(command, {11, 18, CALCOP_SET, COMMON, 1}, ARRANGEVARS());
  ApplyArrange(command, {11, 18, CALCOP_SET, CHARA, 0}, ARRANGEVARS());
  EXPECT_EQ(command.m_spShot->m_nSpeed, 10);
}

// Traced: 10 + 5 = 15, then × 2 = 30; the third op targets type 12 and is skipped. Applied in the
// other order the result would be 25, so 30 shows first-to-last order.
TEST_F(Arrange, PendingListsApplyFirstToLast) {
  const cVector<int32_t> common = {0, 5, 2};
  ARRANGEVARS vars;
  vars.pCommon = &common;
  const cVector<ARRANGEOP> pending = {{11, 18, CALCOP_ADD, COMMON, 1}, {11, 18, CALCOP_MUL, COMMON, 2},
                                      {12, 0, CALCOP_SET, COMMON, 1}};
  cEdCommand flowShot = Shot();
  ApplyFlowArranges(flowShot, vars, &pending);
  EXPECT_EQ(flowShot.m_spShot->m_nSpeed, 30);
  cEdCommand outsideFlow = Shot();
  // Outside a flow there is no pending list, and the shot keeps its speed of 10.
  ApplyFlowArranges(outsideFlow, vars, nullptr);
  EXPECT_EQ(outsideFlow.m_spShot->m_nSpeed, 10);
  cEdCommand heroShot = Shot();
  ApplyCharaArranges(heroShot, vars, pending);
  EXPECT_EQ(heroShot.m_spShot->m_nSpeed, 30);
  // Applying the list does not use it up: all three operations remain afterwards.
  EXPECT_EQ(pending.size(), 3u);
}

TEST_F(Arrange, TableRowsAndTheirBounds) {
  // One row per action command type: the 40 sizes below are indexed by type, and row 11 has the 29
  // entries seen in the bad-index messages.
  ASSERT_EQ(ArrangeParamTable.Size(), ACTCMDTYPE_COUNT);
  std::vector<int> sizes;
  for (const cVector<ARRANGEPARAM>& row : ArrangeParamTable) sizes.push_back(row.Size());
  const std::vector<int> want = {0, 0, 6, 0, 0, 6, 6, 0, 0, 0, 0, 29, 4, 6, 8, 7, 0, 5, 0, 5,
                                 6, 2, 2, 0, 1, 0, 2, 0, 0, 5, 0, 0, 6, 4, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(sizes, want);
  struct Entry {
    int type, n;
    const char* label;
    int32_t min, max;
  } entries[] = {
      {2, 5, "分身値による増加角度", -7200, 7200},
      {6, 0, "誘導性能の悪さ", 0, 10},
      {11, 0, "グラフィック", 1, 120},
      {11, 17, "移動タイプ固有3", 0, INT32_MAX},
      {11, 25, "分身値よる増加存在時間", -99, 99},
      {11, 27, "威力", -999999, 999999},
      {14, 0, "存在時間(1/10s)", 1, 9999},
      {17, 3, "クリア後のワールドマップの位置X", 0, 999},
      {20, 4, "目標Xのズレ(dot)", -640, 640},
      {26, 0, "グラフィック", 1, 119},
      {32, 5, "表示倍率(%)", 1, 1000},
      {34, 0, "背景番号", 1, 8},
  };
  for (const Entry& e : entries) {
    const ARRANGEPARAM& p = ArrangeParamTable[e.type][e.n];
    // The labels are compared after Sjis converts them, the form in which the table stores them.
    EXPECT_EQ(p.strName, Sjis(e.label)) << e.type << "/" << e.n;
    EXPECT_EQ(std::make_pair(p.nMin, p.nMax), std::make_pair(e.min, e.max)) << e.type << "/" << e.n;
  }
  // The circling move counts as having operations even though its row has no entries, so
  // HasArrangeOps cannot be read off row sizes.
  for (int t : {ACTCMDTYPE_MOVE_GROUND_TURN, ACTCMDTYPE_MOVE_CIRCLE, ACTCMDTYPE_MOVE_AVOID_OFFSCREEN, ACTCMDTYPE_SHOT})
    EXPECT_TRUE(HasArrangeOps(t)) << t;
  // Types −1 and 40 lie outside the 40 rows, and HasArrangeOps answers false for them as for the
  // listed types.
  for (int t : {int{ACTCMDTYPE_NONE}, int{ACTCMDTYPE_FLOW_OPERATION}, int{ACTCMDTYPE_ARRANGE}, int{ACTCMDTYPE_LOOP}, -1, 40})
    EXPECT_FALSE(HasArrangeOps(t)) << t;
}
