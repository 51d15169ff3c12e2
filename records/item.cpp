/*
 * Gives an item record its defaults, its file layout and its checks. Load reads the registered
 * members, position, inherit flags and lists, upgrades older shot graphics, copies the inherited
 * groups and then validates. Save validates before writing the same layout. GetItemPaletteEntry
 * looks up a palette's item by kind and index.
 */
#include "records/item.h"

#include <cstdint>

#include "records/database.h"
#include "records/palette_ref.h"

cEdItem::cEdItem() { Reset(); }

void cEdItem::Reset() {
  Clear();
  // One flag per ITEMGROUP, all 0, so a reset item inherits nothing.
  m_vInherit.assign(ITEMGROUP_COUNT, 0);
  m_nGraphicKind = GRAPHICKIND_ITEM;
  m_nGraphic = 0;
  m_bPickupPopup = 1;
  m_nScale = 1;
  m_nSpareC = 6;
}

// Every version stores all seventeen; the pop-up flag comes before the mode.
void cEdItem::RegisterFields(int) {
  ClearFields();
  AddByte(&m_nPaletteKind);
  AddWord(&m_nPaletteIndex);
  AddString(&m_strName);
  AddByte(&m_nCondMode);
  AddByte(&m_bCondOnce);
  AddWord(&m_nSpareA);
  AddWord(&m_nSpareB);
  AddWord(&m_nGraphic);
  AddByte(&m_nGraphicKind);
  AddWord(&m_nGraphicFrame);
  AddByte(&m_nSpareC);
  AddByte(&m_bTransparent);
  AddByte(&m_bShowIcon);
  AddWord(&m_nIcon);
  AddByte(&m_bPickupPopup);
  AddByte(&m_nPickupMode);
  AddByte(&m_nScale);
  AddWord(&m_nPickupSound);
}

void cEdItem::Load(cDataReader& r) {
  cRecord::Load(r);
  m_nX = r.ReadI16();
  m_nY = r.ReadI16();
  ReadInheritFlags(r, m_vInherit);
  LoadRecordList(m_vConditions, r);
  LoadRecordList(m_vCommands, r);
  // This runs before ApplyInheritance, so it touches the item's own graphic; a graphic group
  // flagged for inheritance is then overwritten by the entry's.
  if (r.Version() < SHOT_SHEET_FIRST_CELL_VERSION && m_nGraphicKind == GRAPHICKIND_SHOT)
    m_nGraphic = ShotSheetGraphicUpgrade(m_nGraphic);
  ApplyInheritance();
  Validate();
}

void cEdItem::Save(cDataWriter& w) {
  Validate();
  cRecord::Save(w);
  w.WriteI16(m_nX);
  w.WriteI16(m_nY);
  WriteInheritFlags(w, m_vInherit);
  SaveRecordList(m_vConditions, w);
  SaveRecordList(m_vCommands, w);
}

void cEdItem::Validate() {
  FitPaletteRef(m_nPaletteKind, m_nPaletteIndex, PALETTELIST_ITEM);
  if (m_nScale == 0) m_nScale = 1;
  // A negative sound becomes a large unsigned value, so -1 fails the same bound as an index past
  // the Sound table and is set to 0.
  if (static_cast<uint32_t>(int32_t{m_nPickupSound}) >= static_cast<uint32_t>(Database.m_vSound.Size()))
    m_nPickupSound = 0;
  m_vCommands.NormaliseOwn();
}

void cEdItem::NormaliseCommands() { m_vCommands.ValidatePaletteRefs(); }

const cEdItem* GetItemPaletteEntry(int8_t kind, int16_t index) {
  return PaletteEntryAs<cEdItem>(kind, PALETTELIST_ITEM, index);
}
