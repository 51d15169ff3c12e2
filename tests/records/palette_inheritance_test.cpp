// Palette inheritance: for blocks, characters and items, each flag copies
// exactly its group's members from the entry named, and nothing else; how
// references that name nothing, do not resolve or name the record itself
// behave; inheritance while a placement is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "records/definition_bytes.h"

namespace {

using PaletteInheritance = DefinitionTest;
using Ptrs = std::vector<const void*>;

// Bits saying which non-numeric parts a group's flag also carries over: the name, the condition
// list or the behaviour list. kNumbersOnly means none of these.
enum Lists { kNumbersOnly = 0, kName = 1, kConditionList = 2, kBehaviour = 4 };  // behaviour: flows or commands

// Describes one inherit flag: its index in m_vInherit, a function giving the addresses of the
// numeric members it copies, and its Lists bits. The addresses are taken inside the record passed
// in, so they can be matched against that record's own descriptors.
template <class T>
struct Group {
  int flag;
  Ptrs (*members)(const T&);  // the numeric members the flag copies
  int lists;
};

// Overloads are chosen by pointer type alone; CheckEveryGroup passes a typed nullptr so the
// template reaches the stage list for its record type.
cVector<cEdBlock>& StageList(const cEdBlock*) { return TestStagePalette().m_vPaletteBlock; }
cVector<cEdChara>& StageList(const cEdChara*) { return TestStagePalette().m_vPaletteChara; }
cVector<cEdItem>& StageList(const cEdItem*) { return TestStagePalette().m_vPaletteItem; }

// Every registered number of the record, sign-extended, in file order.
template <class T>
std::vector<int64_t> Numbers(T& r) {
  // Registering at 734 fixes the descriptor order. Each descriptor's first element is then read as
  // a signed value of its width (1, 2 or 4 bytes), so wider members compare by their full value.
  r.RegisterFields(734);
  std::vector<int64_t> v;
  for (const FIELDDESC& d : r.Fields()) {
    int64_t x = 0;
    if (d.cbSize == 1) x = *static_cast<int8_t*>(d.lpData);
    if (d.cbSize == 2) x = *static_cast<int16_t*>(d.lpData);
    if (d.cbSize == 4) x = *static_cast<int32_t*>(d.lpData);
    v.push_back(x);
  }
  return v;
}

// Field i takes base + i.
template <class T>
void Fill(T& r, int base) {
  // Gives field i the value base + i. With base 0x10 the source's third field holds 0x12, and with
  // base 0x60 the target's holds 0x62, so source and target differ in every field at any width.
  r.RegisterFields(734);
  int i = 0;
  for (const FIELDDESC& d : r.Fields()) {
    int32_t x = base + i++;
    std::memcpy(d.lpData, &x, static_cast<size_t>(d.cbSize));  // little-endian: the low bytes
  }
}

// Gives a character n flows or an item n commands, each marked 10 * n + i; blocks have no
// behaviour list to fill.
void Behaviour(cEdBlock&, int) {}
void Behaviour(cEdChara& c, int n) {
  c.m_vFlows.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) c.m_vFlows[i].m_nId = static_cast<uint8_t>(10 * n + i);
}
void Behaviour(cEdItem& k, int n) {
  k.m_vCommands.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) k.m_vCommands.Edit(i).m_nUseTime = static_cast<int16_t>(10 * n + i);
}
// Sums up the behaviour list as size * 100 + first mark. The source's two entries give 2 * 100 +
// 20 = 220 and the target's three give 3 * 100 + 30 = 330. An empty list gives -1, and a block
// always gives 0.
int BehaviourMark(const cEdBlock&) { return 0; }
int BehaviourMark(const cEdChara& c) { return c.m_vFlows.empty() ? -1 : c.m_vFlows.Size() * 100 + c.m_vFlows[0].m_nId; }
int BehaviourMark(const cEdItem& k) {
  return k.m_vCommands.empty() ? -1 : k.m_vCommands.Size() * 100 + k.m_vCommands[0].m_nUseTime;
}

// For each group: source and target differ in every field; the target
// names the source (stage entry 1) and sets only that group's flag.
template <class T>
void CheckEveryGroup(const std::vector<Group<T>>& groups, int groupCount) {
  // The caller's list must hold one group per flag the record defines.
  ASSERT_EQ(static_cast<int>(groups.size()), groupCount);
  // The groups and the reference cover every number exactly once.
  {
    T r;
    // A multiset counts each address. A member listed by two groups, or missed by all of them,
    // therefore makes it differ from the registered descriptors, as does any registered field
    // outside the groups and the reference.
    std::multiset<const void*> covered = {&r.m_nPaletteKind, &r.m_nPaletteIndex};
    for (const Group<T>& g : groups)
      for (const void* p : g.members(r)) covered.insert(p);
    r.RegisterFields(734);
    std::multiset<const void*> fields;
    for (const FIELDDESC& d : r.Fields()) fields.insert(d.lpData);
    EXPECT_EQ(covered, fields);
  }
  for (const Group<T>& g : groups) {
    T source;
    Fill(source, 0x10);
    source.m_strName = "entry";
    source.m_vConditions.resize(2);
    source.m_vConditions[0].m_nConst = 77;
    Behaviour(source, 2);
    cVector<T>& list = StageList(static_cast<const T*>(nullptr));
    // Two slots, so that index 1, the one the target names, exists.
    list.resize(2);
    list[1] = source;

    T target;
    Fill(target, 0x60);
    target.m_nPaletteKind = PALETTEKIND_STAGE;
    target.m_nPaletteIndex = 1;
    target.m_strName = "own";
    target.m_vConditions.resize(1);
    target.m_vConditions[0].m_nConst = 11;
    Behaviour(target, 3);
    // Every flag is 0 except this group's, so any change beyond the group's members shows as a
    // mismatch.
    target.m_vInherit.assign(static_cast<size_t>(groupCount), 0);
    target.m_vInherit[g.flag] = 1;
    // Members outside the group must still equal this copy taken before inheritance.
    T before = target;
    target.ApplyInheritance();

    // Numbers registers each record again at 734, so target.Fields() below lists the same
    // descriptors in the same order as now.
    const std::vector<int64_t> now = Numbers(target), was = Numbers(before), from = Numbers(list[1]);
    const Ptrs members = g.members(target);
    for (size_t i = 0; i < now.size(); ++i) {
      // A field counts as copied when its address in the target is one the group names.
      const bool copied = std::count(members.begin(), members.end(), target.Fields()[i].lpData) > 0;
      EXPECT_EQ(now[i], copied ? from[i] : was[i]) << "flag " << g.flag << ", field #" << i + 1;
    }
    EXPECT_EQ(target.m_strName, g.lists & kName ? "entry" : "own") << "flag " << g.flag;
    // The condition lists differ in both size and first constant: 2 and 77 in the source, 1 and 11
    // in the target.
    EXPECT_EQ(std::make_pair(target.m_vConditions.Size(), target.m_vConditions[0].m_nConst),
              g.lists & kConditionList ? std::make_pair(2, 77) : std::make_pair(1, 11))
        << "flag " << g.flag;
    EXPECT_EQ(BehaviourMark(target), BehaviourMark(g.lists & kBehaviour ? source : before)) << "flag " << g.flag;
    // The X and Y position is neither a registered number nor in any group, so no flag may change
    // it.
    EXPECT_EQ(std::make_pair(target.m_nX, target.m_nY), std::make_pair(before.m_nX, before.m_nY));
  }
}

}  // namespace

// Eleven block groups cover every registered number except the palette kind and index.
TEST_F(PaletteInheritance, EachBlockFlagCopiesExactlyItsGroup) {
  using B = const cEdBlock&;
  CheckEveryGroup<cEdBlock>(
      {
          {0, [](B) { return Ptrs{}; }, kName},
          {1, [](B b) { return Ptrs{&b.m_nCondMode, &b.m_bCondOnce}; }, kConditionList},
          {2, [](B b) { return Ptrs{&b.m_nGraphicKind, &b.m_nGraphic, &b.m_nGraphicFrame}; }, kNumbersOnly},
          {3, [](B b) { return Ptrs{&b.m_nLayer}; }, kNumbersOnly},
          {4, [](B b) { return Ptrs{&b.m_bTransparent}; }, kNumbersOnly},
          {5, [](B b) { return Ptrs{&b.m_bShowIcon, &b.m_nIcon}; }, kNumbersOnly},
          {6, [](B b) { return Ptrs{&b.m_nHit}; }, kNumbersOnly},
          {7, [](B b) { return Ptrs{&b.m_nPassFaction}; }, kNumbersOnly},
          {8, [](B b) { return Ptrs{&b.m_nEffect, &b.m_nEffectValue}; }, kNumbersOnly},
          {9, [](B b) { return Ptrs{&b.m_nItemKind, &b.m_nItemIndex}; }, kNumbersOnly},
          {10, [](B b) { return Ptrs{&b.m_bProtected}; }, kNumbersOnly},
      },
      BLOCKGROUP_COUNT);
}

// Thirty-seven character groups; the last one carries only the flows and no numbers.
TEST_F(PaletteInheritance, EachCharacterFlagCopiesExactlyItsGroup) {
  using C = const cEdChara&;
  CheckEveryGroup<cEdChara>(
      {
          {0, [](C) { return Ptrs{}; }, kName},
          {1, [](C c) { return Ptrs{&c.m_nOperator, &c.m_nPlayer}; }, kNumbersOnly},
          {2, [](C c) { return Ptrs{&c.m_nFaction}; }, kNumbersOnly},
          {3, [](C c) { return Ptrs{&c.m_nCharaId}; }, kNumbersOnly},
          {4, [](C c) { return Ptrs{&c.m_nCondMode, &c.m_bCondOnce}; }, kConditionList},
          {5, [](C c) { return Ptrs{&c.m_nDirection}; }, kNumbersOnly},
          {6, [](C c) { return Ptrs{&c.m_nCopies}; }, kNumbersOnly},
          {7, [](C c) { return Ptrs{&c.m_nCopyOffsetX, &c.m_nCopyStepX, &c.m_bCopyMirrorX}; }, kNumbersOnly},
          {8, [](C c) { return Ptrs{&c.m_nCopyOffsetY, &c.m_nCopyStepY, &c.m_bCopyMirrorY}; }, kNumbersOnly},
          {9, [](C c) { return Ptrs{&c.m_nGraphicKind, &c.m_nGraphic, &c.m_nGraphicOffset}; }, kNumbersOnly},
          {10, [](C c) { return Ptrs{&c.m_nAnimeSet}; }, kNumbersOnly},
          {11, [](C c) { return Ptrs{&c.m_nZ}; }, kNumbersOnly},
          {12, [](C c) { return Ptrs{&c.m_bTransparent}; }, kNumbersOnly},
          {13, [](C c) { return Ptrs{&c.m_nStartEffect, &c.m_nStartEffectMode, &c.m_bStartEffectLoop}; },
           kNumbersOnly},
          {14, [](C c) { return Ptrs{&c.m_nDeathEffect, &c.m_nDeathEffectMode}; }, kNumbersOnly},
          {15, [](C c) { return Ptrs{&c.m_bShowIcon, &c.m_nIcon}; }, kNumbersOnly},
          {16, [](C c) { return Ptrs{&c.m_bFixDirection}; }, kNumbersOnly},
          {17, [](C c) { return Ptrs{&c.m_nFlyMode}; }, kNumbersOnly},
          {18, [](C c) { return Ptrs{&c.m_bInvincible, &c.m_nInvincibleBlink}; }, kNumbersOnly},
          {19, [](C c) { return Ptrs{&c.m_bBlockChara}; }, kNumbersOnly},
          {20, [](C c) { return Ptrs{&c.m_nScale}; }, kNumbersOnly},
          {21, [](C c) { return Ptrs{&c.m_bScrollSync}; }, kNumbersOnly},
          {22, [](C c) { return Ptrs{&c.m_nSightMode, &c.m_nSight}; }, kNumbersOnly},
          {23, [](C c) { return Ptrs{&c.m_nMaxHp}; }, kNumbersOnly},
          {24, [](C c) { return Ptrs{&c.m_nMaxSp}; }, kNumbersOnly},
          {25, [](C c) { return Ptrs{&c.m_nHitBoxMode}; }, kNumbersOnly},
          {26, [](C c) { return Ptrs{&c.m_nPower}; }, kNumbersOnly},
          {27, [](C c) { return Ptrs{&c.m_nImpact}; }, kNumbersOnly},
          {28, [](C c) { return Ptrs{&c.m_nHitEffect}; }, kNumbersOnly},
          {29, [](C c) { return Ptrs{&c.m_nDefence}; }, kNumbersOnly},
          {30, [](C c) { return Ptrs{&c.m_nImpactResist}; }, kNumbersOnly},
          {31, [](C c) { return Ptrs{&c.m_nStop}; }, kNumbersOnly},
          {32, [](C c) { return Ptrs{&c.m_nActivityRange, &c.m_nActivation}; }, kNumbersOnly},
          {33, [](C c) { return Ptrs{&c.m_nGroup, &c.m_bJoinGroup}; }, kNumbersOnly},
          {34, [](C c) { return Ptrs{&c.m_nScore}; }, kNumbersOnly},
          {35, [](C c) { return Ptrs{&c.m_nExtra}; }, kNumbersOnly},
          {36, [](C) { return Ptrs{}; }, kBehaviour},
      },
      CHARAGROUP_COUNT);
}

// Thirteen item groups; the pop-up flag and the pick-up mode are separate groups, and the last
// carries only the commands.
TEST_F(PaletteInheritance, EachItemFlagCopiesExactlyItsGroup) {
  using I = const cEdItem&;
  CheckEveryGroup<cEdItem>(
      {
          {0, [](I) { return Ptrs{}; }, kName},
          {1, [](I k) { return Ptrs{&k.m_nCondMode, &k.m_bCondOnce}; }, kConditionList},
          {2, [](I k) { return Ptrs{&k.m_nSpareA}; }, kNumbersOnly},
          {3, [](I k) { return Ptrs{&k.m_nSpareB}; }, kNumbersOnly},
          {4, [](I k) { return Ptrs{&k.m_nGraphicKind, &k.m_nGraphic, &k.m_nGraphicFrame}; }, kNumbersOnly},
          {5, [](I k) { return Ptrs{&k.m_nSpareC}; }, kNumbersOnly},
          {6, [](I k) { return Ptrs{&k.m_bTransparent}; }, kNumbersOnly},
          {7, [](I k) { return Ptrs{&k.m_bShowIcon, &k.m_nIcon}; }, kNumbersOnly},
          {8, [](I k) { return Ptrs{&k.m_nScale}; }, kNumbersOnly},
          {9, [](I k) { return Ptrs{&k.m_nPickupMode}; }, kNumbersOnly},
          {10, [](I k) { return Ptrs{&k.m_bPickupPopup}; }, kNumbersOnly},
          {11, [](I k) { return Ptrs{&k.m_nPickupSound}; }, kNumbersOnly},
          {12, [](I) { return Ptrs{}; }, kBehaviour},
      },
      ITEMGROUP_COUNT);
}

// Only the conditions and maximum HP flags are set. The condition list comes over with its mode
// and once flag, and so does the 250 HP. Maximum SP keeps the placement's 5, the name stays its
// own, and the reference stays stage (2) entry 3. m_vInherit is indexed without sizing it first,
// so a fresh character must already hold a flag per group.
TEST_F(PaletteInheritance, ConditionsAndMaximumHitPointsOfStageEntry3) {
  cVector<cEdChara>& stage = TestStagePalette().m_vPaletteChara;
  stage.resize(4);
  stage[3].m_vConditions.resize(2);
  stage[3].m_nCondMode = 1;
  stage[3].m_bCondOnce = 1;
  stage[3].m_nMaxHp = 250;
  stage[3].m_nMaxSp = 40;
  stage[3].m_strName = "entry";
  cEdChara placed;
  placed.m_nPaletteKind = PALETTEKIND_STAGE;
  placed.m_nPaletteIndex = 3;
  placed.m_vInherit[CHARAGROUP_CONDITIONS] = 1;
  placed.m_vInherit[CHARAGROUP_MAX_HP] = 1;
  placed.m_nMaxSp = 5;
  placed.m_strName = "own";
  placed.ApplyInheritance();
  EXPECT_EQ(std::make_tuple(placed.m_vConditions.Size(), placed.m_nCondMode, placed.m_bCondOnce, placed.m_nMaxHp),
            std::make_tuple(2, int8_t{1}, int8_t{1}, 250));
  EXPECT_EQ(std::make_tuple(placed.m_nMaxSp, placed.m_strName, placed.m_nPaletteKind, placed.m_nPaletteIndex),
            std::make_tuple(5, std::string("own"), int8_t{2}, int16_t{3}));
}

// Each case sets every flag, then checks the reference afterwards and whether layer 1 came over
// from stage entry 4 or common entry 0. A stage index equal to the count, a negative stage index,
// or a common index past the end clears kind and index to 0. Kind 0, kind 3 and common index 0
// keep their reference but inherit nothing. Only stage entry 4 gives layer 1.
TEST_F(PaletteInheritance, ReferencesThatNameNothingOrDoNotResolve) {
  TestStagePalette().m_vPaletteBlock.resize(5);
  TestStagePalette().m_vPaletteBlock[4].m_nLayer = 1;
  CommonPalette.m_vPaletteBlock[0].m_nLayer = 1;
  struct Case {
    const char* what;
    int kind, index;
    int wantKind, wantIndex, wantLayer;
  } cases[] = {
      {"index 0 of the common palette", 1, 0, 1, 0, 0},
      {"kind 0", 0, 4, 0, 4, 0},
      {"last stage entry", 2, 4, 2, 4, 1},
      {"stage entry = count", 2, 5, 0, 0, 0},
      {"negative stage entry", 2, -3, 0, 0, 0},
      {"common entry past the end", 1, 1, 0, 0, 0},
      {"unknown kind", 3, 4, 3, 4, 0},
  };
  for (const Case& c : cases) {
    cEdBlock placed;
    placed.m_nGraphic = 2;
    placed.m_nPaletteKind = static_cast<int8_t>(c.kind);
    placed.m_nPaletteIndex = static_cast<int16_t>(c.index);
    placed.m_vInherit.assign(11, 1);
    placed.ApplyInheritance();
    EXPECT_EQ(std::make_tuple(int(placed.m_nPaletteKind), int(placed.m_nPaletteIndex), int(placed.m_nLayer)),
              std::make_tuple(c.wantKind, c.wantIndex, c.wantLayer))
        << c.what;
  }

  // A stage that answers for its sizes but not for its entries drops the
  // reference too.
  SetPaletteEntrySource(PALETTEKIND_STAGE, nullptr);
  // Stage index 4 resolved in the cases above; with the entry source removed, the same reference
  // is now cleared to kind 0, index 0.
  cEdBlock placed;
  placed.m_nPaletteKind = PALETTEKIND_STAGE;
  placed.m_nPaletteIndex = 4;
  placed.m_vInherit.assign(11, 1);
  placed.ApplyInheritance();
  EXPECT_EQ(std::make_pair(int(placed.m_nPaletteKind), int(placed.m_nPaletteIndex)), std::make_pair(0, 0));
}

TEST_F(PaletteInheritance, FlowGroupTakesTheEntrysFlowsOrOneDefaultFlow) {
  cVector<cEdChara>& stage = TestStagePalette().m_vPaletteChara;
  stage.resize(3);
  stage[2].m_vFlows.resize(2);
  stage[2].m_vFlows[0].m_nId = 4;
  stage[2].m_vFlows[1].m_vCommands.resize(3);
  cEdChara placed;
  placed.m_nPaletteKind = PALETTEKIND_STAGE;
  placed.m_vInherit[CHARAGROUP_FLOWS] = 1;
  placed.m_vFlows.resize(3);
  placed.m_vFlows[0].m_nKeySlack = 9;
  placed.m_nPaletteIndex = 2;
  placed.ApplyInheritance();
  // Flows are replaced as a whole. Entry 2's first flow arrives with id 4 and key slack 3 rather
  // than the placement's 9, and its second flow keeps its three commands.
  ASSERT_EQ(placed.m_vFlows.size(), 2u);
  EXPECT_EQ(std::make_tuple(placed.m_vFlows[0].m_nId, placed.m_vFlows[0].m_nKeySlack, placed.m_vFlows[1].m_vCommands.Size()),
            std::make_tuple(uint8_t{4}, uint8_t{3}, 3));

  placed.m_nPaletteIndex = 1;  // no flows there
  placed.ApplyInheritance();
  // An entry with no flows leaves exactly one flow with id 0, key slack 3 and no commands.
  ASSERT_EQ(placed.m_vFlows.size(), 1u);
  EXPECT_EQ(std::make_tuple(placed.m_vFlows[0].m_nId, placed.m_vFlows[0].m_nKeySlack, placed.m_vFlows[0].m_vCommands.Size()),
            std::make_tuple(uint8_t{0}, uint8_t{3}, 0));
}

// Flags at ITEMGROUP_COUNT and beyond select nothing, so stage entry 1's spare a of 42 is not
// copied. InheritGroup likewise ignores the group indices ITEMGROUP_COUNT and -1.
TEST_F(PaletteInheritance, SurplusFlagsSelectNothingAndAnEntryMayNameItself) {
  cVector<cEdItem>& stage = TestStagePalette().m_vPaletteItem;
  stage.resize(2);
  stage[1].m_nSpareA = 42;
  cEdItem placed;
  placed.m_nPaletteKind = PALETTEKIND_STAGE;
  placed.m_nPaletteIndex = 1;
  placed.m_vInherit.assign(40, 0);
  for (int f = ITEMGROUP_COUNT; f < 40; ++f) placed.m_vInherit[f] = 1;
  placed.ApplyInheritance();
  EXPECT_EQ(placed.m_nSpareA, 0);
  placed.InheritGroup(ITEMGROUP_COUNT, stage[1]);
  placed.InheritGroup(-1, stage[1]);
  EXPECT_EQ(placed.m_nSpareA, 0);

  // Stage entry 1 names itself with every flag set: nothing changes.
  stage[1].m_nPaletteKind = PALETTEKIND_STAGE;
  stage[1].m_nPaletteIndex = 1;
  stage[1].m_vInherit.assign(ITEMGROUP_COUNT, 1);
  stage[1].m_vCommands.resize(2);
  stage[1].m_vCommands.Edit(1).m_nSe = 3;
  stage[1].m_strName = "self";
  // Saving a copy first gives the bytes the entry must still produce after inheriting from itself,
  // with its commands and name included.
  cEdItem copy = stage[1];
  const std::string before = SaveOne(copy);
  stage[1].ApplyInheritance();
  EXPECT_EQ(SaveOne(stage[1]), before);
  cVector<cEdChara>& charas = TestStagePalette().m_vPaletteChara;
  charas.resize(2);
  charas[1].m_nPaletteKind = PALETTEKIND_STAGE;
  charas[1].m_nPaletteIndex = 1;
  charas[1].m_vInherit.assign(CHARAGROUP_COUNT, 1);
  charas[1].m_vFlows.resize(2);
  charas[1].m_vFlows[1].m_nId = 6;
  // A character naming itself keeps its own two flows rather than being reduced to one default
  // flow.
  charas[1].ApplyInheritance();
  ASSERT_EQ(charas[1].m_vFlows.size(), 2u);
  EXPECT_EQ(charas[1].m_vFlows[1].m_nId, 6);
}

TEST_F(PaletteInheritance, PlacementsReadFromFilesHoldTheInheritedValues) {
  // Stage block entry 1: graphic 30 of the item sheet, deadly.
  cVector<cEdBlock>& blocks = TestStagePalette().m_vPaletteBlock;
  blocks.resize(2);
  blocks[1].m_nGraphicKind = 2;
  blocks[1].m_nGraphic = 30;
  blocks[1].m_nHit = BLOCKHIT_DEADLY;
  Bytes b;
  // Block head at 734: 18 fields follow, starting with palette kind 2 and index 1; the record's
  // own graphic is 0 among the zeros.
  b.u32(734).u32(18).u8(2).i16(1).u8(0).u8(0).i16(0).u8(0).i16(0).u8(0).u8(0).u8(0).i16(0);
  b.u8(0).u8(0xFF).u8(0).i32(0).u8(0).i16(0).u8(1);
  // One string, the empty name, then position 7 and 8.
  b.u32(1).str("").i16(7).i16(8);
  // Eleven inherit flags, with only 2 (graphic) and 6 (hit) set, matching the block groups above.
  b.u32(11).u8(0).u8(0).u8(1).u8(0).u8(0).u8(0).u8(1).u8(0).u8(0).u8(0).u8(0);
  b.u32(0);
  // LoadOne alone brings in graphic kind 2, graphic 30 and the deadly hit (2) from the entry;
  // ApplyInheritance is never called here.
  cEdBlock placed = LoadOne<cEdBlock>(b.s);
  // Without inheritance graphic 0 would clear the hit and protection.
  EXPECT_EQ(std::make_tuple(placed.m_nGraphicKind, placed.m_nGraphic, placed.m_nHit, placed.m_bProtected),
            std::make_tuple(int8_t{2}, int16_t{30}, int8_t{2}, int8_t{1}));

  // A version-167 character placement: its three new groups come from the
  // entry it names, whatever the fresh record held.
  cVector<cEdChara>& charas = TestStagePalette().m_vPaletteChara;
  charas.resize(2);
  charas[1].m_nDefence = 900;
  charas[1].m_nHitBoxMode = 3;
  charas[1].m_bScrollSync = 1;
  charas[1].m_nMaxHp = 77;
  Bytes c;
  c.u32(167);
  // All 34 stored flags are 0. Even so, defence, hit-box mode and scroll sync arrive from entry 1,
  // while maximum HP, set to 77 there, keeps the fresh record's 10.
  PutCharaHead(c, 167, With(CharaFields(), {{1, 2}, {2, 1}}), "", 0, 0, 0, std::vector<uint8_t>(34, 0));
  c.u32(0).u32(0);
  cEdChara old = LoadOne<cEdChara>(c.s);
  EXPECT_EQ(std::make_tuple(old.m_nDefence, old.m_nHitBoxMode, old.m_bScrollSync, old.m_nMaxHp),
            std::make_tuple(900, int8_t{3}, int8_t{1}, 10));
}
