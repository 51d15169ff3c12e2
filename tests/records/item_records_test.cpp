// The item definition: its layout (pop-up flag before the pick-up mode), the
// shot sheet upgrade, validation and normalisation of its commands, and the
// look-up of palette items.
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "records/definition_bytes.h"
#include "records/item.h"

namespace {

using ItemRecord = DefinitionTest;

// The 17 fields in file order.
struct ItemValues {
  // Defaults give a record that loads unchanged at version 734. Palette kind 0 names no entry, and
  // scale 1 and sound 0 pass validation. Graphic kind 2 is outside the shot-sheet renumbering that
  // kind 3 gets in older files.
  int kind = 0, index = 0, condMode = 0, condOnce = 0, spareA = 0, spareB = 0;
  int graphic = 0, graphicKind = 2, frame = 0, spareC = 6, transparent = 0, showIcon = 0, icon = 0;
  int popup = 1, mode = 0, scale = 1, sound = 0;
  std::string name;
};

// Writes the count 17 and then each field at the width the record stores it, with the pop-up byte
// directly before the pick-up mode byte. After that come one string (the name), the X and Y
// position 3 and 4, and the inherit flags with their count. The cast to uint8_t keeps only the low
// byte, so spareC -6 goes out as 250 and reads back as -6 because the record holds it signed.
void PutItemHead(Bytes& b, const ItemValues& v, const std::vector<uint8_t>& flags) {
  b.u32(17).u8(static_cast<uint8_t>(v.kind)).i16(static_cast<int16_t>(v.index));
  b.u8(static_cast<uint8_t>(v.condMode)).u8(static_cast<uint8_t>(v.condOnce));
  b.i16(static_cast<int16_t>(v.spareA)).i16(static_cast<int16_t>(v.spareB)).i16(static_cast<int16_t>(v.graphic));
  b.u8(static_cast<uint8_t>(v.graphicKind)).i16(static_cast<int16_t>(v.frame)).u8(static_cast<uint8_t>(v.spareC));
  b.u8(static_cast<uint8_t>(v.transparent)).u8(static_cast<uint8_t>(v.showIcon)).i16(static_cast<int16_t>(v.icon));
  b.u8(static_cast<uint8_t>(v.popup)).u8(static_cast<uint8_t>(v.mode)).u8(static_cast<uint8_t>(v.scale));
  b.i16(static_cast<int16_t>(v.sound));
  b.u32(1).str(v.name);
  b.i16(3).i16(4);
  b.u32(static_cast<uint32_t>(flags.size()));
  for (uint8_t f : flags) b.u8(f);
}

// Wraps the head in a whole file: the version, then 13 zero inherit flags, one per item group, so
// nothing is inherited. A zero count follows, then the command count and the command bytes exactly
// as given. By default there are 0 commands and no command bytes.
std::string ItemFile(int version, const ItemValues& v, uint32_t commands = 0, const std::string& commandBytes = "") {
  Bytes b;
  b.u32(static_cast<uint32_t>(version));
  PutItemHead(b, v, std::vector<uint8_t>(13, 0));
  b.u32(0).u32(commands).raw(commandBytes);
  return b.s;
}

}  // namespace

// A fresh cEdItem must save as the version word 734 followed by exactly the bytes PutDefaultItem
// writes, so any change to field order, width or default shows up here.
TEST_F(ItemRecord, NewItemSavesTheLayoutOfItsDescription) {
  cEdItem item;
  Bytes want;
  want.u32(734);
  PutDefaultItem(want);
  EXPECT_EQ(SaveOne(item), want.s);
}

// Every field gets a value different from its default, so a field read into the wrong slot or at
// the wrong width fails at least one comparison. Graphic kind 0 keeps the shot-sheet renumbering
// out of the way.
TEST_F(ItemRecord, PopupFlagComesBeforeThePickupModeAndEveryFieldRoundTrips) {
  ItemValues v;
  v.condMode = 1;
  v.condOnce = 1;
  v.spareA = -300;
  v.spareB = 301;
  v.graphic = 45;
  v.graphicKind = 0;
  v.frame = 7;
  v.spareC = -6;
  v.transparent = 1;
  v.showIcon = 1;
  v.icon = 88;
  v.popup = 0;
  v.mode = 2;
  v.scale = 4;
  v.sound = 3;
  v.name = "coin";
  Bytes commands;
  PutPlainCommand(commands, 1, ITEMCMDTYPE_GAME_WAIT, {12});
  const std::string file = ItemFile(734, v, 1, commands.s);
  cEdItem k = LoadOne<cEdItem>(file);
  // Popup 0 and mode 2 differ, so swapping the two bytes in the layout would read popup 2 and mode
  // 0 and fail here.
  EXPECT_EQ(std::make_tuple(k.m_bPickupPopup, k.m_nPickupMode, k.m_nScale, k.m_nPickupSound),
            std::make_tuple(int8_t{0}, int8_t{2}, int8_t{4}, int16_t{3}));
  EXPECT_EQ(std::make_tuple(k.m_nSpareA, k.m_nSpareB, k.m_nGraphic, k.m_nGraphicKind, k.m_nGraphicFrame,
                            k.m_nSpareC, k.m_bTransparent, k.m_bShowIcon, k.m_nIcon),
            std::make_tuple(-300, 301, 45, 0, 7, -6, 1, 1, 88));
  EXPECT_EQ(std::make_tuple(k.m_strName, k.m_nX, k.m_nY), std::make_tuple(std::string("coin"), int16_t{3}, int16_t{4}));
  ASSERT_EQ(k.m_vCommands.size(), 1u);
  EXPECT_EQ(k.m_vCommands[0].m_vParams.at(0), 12);
  // Saving what was loaded must give back the file byte for byte, the one wait command included.
  EXPECT_EQ(SaveOne(k), file);
}

// Files before version 219 with graphic kind 3 have their graphic raised by one: version 218, kind
// 3, graphic 4 loads as 5. Version 219 and graphic kind 2 both leave 4 alone, and graphic 119
// stays 119 even at 218.
TEST_F(ItemRecord, OlderFilesNumberTheShotSheetFromItsSecondCell) {
  struct Case {
    int version, kind, graphic, want;
  } cases[] = {{218, 3, 4, 5}, {219, 3, 4, 4}, {218, 2, 4, 4}, {218, 3, 119, 119}};
  for (const Case& c : cases) {
    ItemValues v;
    v.graphicKind = c.kind;
    v.graphic = c.graphic;
    EXPECT_EQ(LoadOne<cEdItem>(ItemFile(c.version, v)).m_nGraphic, c.want) << c.version << " " << c.kind;
  }
}

// Each case is checked twice: once loaded from a file, and once written by SaveOne from a record
// set directly. Sound must lie in 0..3 or becomes 0, so 4 and -1 both give 0. Scale 0 becomes 1,
// while 252 is kept because scale is an unsigned byte. A common reference must be below 3 and a
// stage one below 2; otherwise kind and index both drop to 0. Kind 7 is left as it is.
TEST_F(ItemRecord, ValidationFitsSoundScaleReferenceAndCommands) {
  // Database: 4 sounds, 3 animations. Common palette 3 items, stage palette 2.
  CommonPalette.m_vPaletteItem.resize(3);
  TestStagePalette().m_vPaletteItem.resize(2);
  struct Case {
    const char* what;
    int kind, index, scale, sound;
    int wantKind, wantIndex, wantScale, wantSound;
  } cases[] = {
      {"sound = count", 0, 0, 1, 4, 0, 0, 1, 0},
      {"last sound", 0, 0, 1, 3, 0, 0, 1, 3},
      {"negative sound", 0, 0, 1, -1, 0, 0, 1, 0},
      {"scale 0", 0, 0, 0, 0, 0, 0, 1, 0},
      {"scale 252, an unsigned byte: kept", 0, 0, 252, 0, 0, 0, 252, 0},
      {"common item 2", 1, 2, 1, 0, 1, 2, 1, 0},
      {"common item 3 of 3", 1, 3, 1, 0, 0, 0, 1, 0},
      {"stage item 2 of 2", 2, 2, 1, 0, 0, 0, 1, 0},
      {"other kind", 7, 2, 1, 0, 7, 2, 1, 0},
  };
  for (const Case& c : cases) {
    ItemValues v;
    v.kind = c.kind;
    v.index = c.index;
    v.scale = c.scale;
    v.sound = c.sound;
    cEdItem loaded = LoadOne<cEdItem>(ItemFile(734, v));
    EXPECT_EQ(std::make_tuple(int(loaded.m_nPaletteKind), int(loaded.m_nPaletteIndex), int(loaded.m_nScale),
                              int(loaded.m_nPickupSound)),
              std::make_tuple(c.wantKind, c.wantIndex, c.wantScale, c.wantSound))
        << c.what << " (load)";
    // The values are compared on this same object after SaveOne, so saving must fit the record in
    // place and not only the bytes it writes.
    cEdItem saved;
    saved.m_nPaletteKind = static_cast<int8_t>(c.kind);
    saved.m_nPaletteIndex = static_cast<int16_t>(c.index);
    saved.m_nScale = static_cast<uint8_t>(c.scale);
    saved.m_nPickupSound = static_cast<int16_t>(c.sound);
    SaveOne(saved);
    EXPECT_EQ(std::make_tuple(int(saved.m_nPaletteKind), int(saved.m_nPaletteIndex), int(saved.m_nScale),
                              int(saved.m_nPickupSound)),
              std::make_tuple(c.wantKind, c.wantIndex, c.wantScale, c.wantSound))
        << c.what << " (save)";
  }

  // Commands are normalised on load; their palette references only when the
  // palettes ask (NormaliseCommands).
  Bytes commands;
  // A get-item command written with the three parameters 0, 9 and 5.
  PutPlainCommand(commands, 1, ITEMCMDTYPE_GET_ITEM, {0, 9, 5});
  cEdItem k = LoadOne<cEdItem>(ItemFile(734, ItemValues(), 1, commands.s));
  ASSERT_EQ(k.m_vCommands.size(), 1u);
  // Loading keeps only the first two parameters and leaves 9 as it stood; only the explicit
  // NormaliseCommands call below turns it into 1.
  EXPECT_EQ(std::vector<int32_t>(k.m_vCommands[0].m_vParams.begin(), k.m_vCommands[0].m_vParams.end()),
            (std::vector<int32_t>{0, 9}));
  k.NormaliseCommands();
  EXPECT_EQ(k.m_vCommands[0].m_vParams[1], 1);
}

// Kind 1 looks in the common palette (3 items) and kind 2 in the stage palette (2 items). An index
// in range returns the address of that very element. Anything else returns nullptr: kind 0, kind
// 3, kind -1, an index equal to the count, or a negative index.
TEST_F(ItemRecord, PaletteItemsAreFoundByKindAndIndex) {
  CommonPalette.m_vPaletteItem.resize(3);
  CommonPalette.m_vPaletteItem[2].m_strName = "common 2";
  TestStagePalette().m_vPaletteItem.resize(2);
  TestStagePalette().m_vPaletteItem[1].m_strName = "stage 1";
  struct Case {
    int kind, index;
    const cEdItem* want;
  } cases[] = {
      {1, 0, &CommonPalette.m_vPaletteItem[0]},
      {1, 2, &CommonPalette.m_vPaletteItem[2]},
      {1, 3, nullptr},
      {2, 1, &TestStagePalette().m_vPaletteItem[1]},
      {2, 2, nullptr},
      {2, -1, nullptr},
      {3, 0, nullptr},
      {0, 0, nullptr},
      {-1, 1, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetItemPaletteEntry(static_cast<int8_t>(c.kind), static_cast<int16_t>(c.index)), c.want)
        << c.kind << "," << c.index;
}

// Fifty records get random bytes in every registered field. The members validation could change
// are then forced into range, so the first save already writes a fitted record, and the load and
// second save must reproduce it exactly. The fixed seed makes failures repeatable.
TEST_F(ItemRecord, RandomValidRecordsSaveLoadAndSaveTheSameBytes) {
  std::mt19937 rng(219);
  for (int round = 0; round < 50; ++round) {
    cEdItem k;
    k.RegisterFields(734);
    for (const FIELDDESC& d : k.Fields())
      for (int b = 0; b < d.cbSize * d.nCount; ++b) static_cast<uint8_t*>(d.lpData)[b] = static_cast<uint8_t>(rng());
    // Kind 0 names no palette entry, so the random index is kept as it is and no flag can pull
    // values from a palette.
    k.m_nPaletteKind = 0;
    k.m_nGraphicKind = static_cast<uint8_t>(rng() % 3);  // no shot-sheet upgrade at 734 either way
    // Scale 1..10 and sound 0..3 are values the validation cases above leave untouched; scale 0
    // would become 1 and a sound of 4 or more would become 0, changing the bytes between the two
    // saves.
    k.m_nScale = static_cast<uint8_t>(1 + rng() % 10);
    k.m_nPickupSound = static_cast<int16_t>(rng() % 4);
    k.m_strName = std::to_string(rng());
    k.m_vInherit.assign(rng() % 20, 1);  // kind 0: nothing is inherited
    k.m_vConditions.resize(rng() % 3);
    k.m_vCommands.resize(rng() % 3);
    for (int i = 0; i < k.m_vCommands.Size(); ++i) k.m_vCommands.Edit(i).m_bItemCommand = 1;
    const std::string once = SaveOne(k);
    cEdItem back = LoadOne<cEdItem>(once);
    EXPECT_EQ(SaveOne(back), once) << round;
  }
}
