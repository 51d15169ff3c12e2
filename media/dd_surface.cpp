/*
 * Ties each surface record's lifetime to the restore list. Destroying, releasing or move-assigning
 * a record removes the list entry keyed by its 3D part's id, and moving a record rebinds that
 * entry to the new address, so the list never names a dead or moved record. The container helpers
 * append a record and its definition together and erase them by matching position. That works only
 * while the surface list and the definition list stay in the same order.
 */
#include "media/dd_surface.h"

#include "media/dd_layer.h"

cRestoreList& RestoreList = *new cRestoreList();

PALETTEENTRY CurPalette[256];
PALETTEENTRY BasePalette[256];

// --- the record ---

namespace {

// A listed record that goes away or moves must not leave the list pointing at it.
void Unlist(DDSURFACEDATA* lpSD) {
  // The entry goes only when it still names this record. A moved-from record has a null lpDT, so
  // its destructor leaves the list alone.
  if (lpSD->lpDT && RestoreList.Find(lpSD->lpDT->id) == lpSD) RestoreList.Remove(lpSD->lpDT->id);
}

// Owned parts and strings are moved and scalars copied. lpAlias is copied as a plain pointer, with
// no ownership, so the source and the target both keep pointing at the same aliased surface.
void TakeFields(DDSURFACEDATA& to, DDSURFACEDATA& from) {
  to.lpDT = std::move(from.lpDT);
  to.lpDDS = std::move(from.lpDDS);
  to.szSurfaceType = std::move(from.szSurfaceType);
  to.nWidth = from.nWidth;
  to.nHeight = from.nHeight;
  to.nTexWidth = from.nTexWidth;
  to.nTexHeight = from.nTexHeight;
  to.szFileName = std::move(from.szFileName);
  to.nDDMemType = from.nDDMemType;
  to.nMirrorW = from.nMirrorW;
  to.nMirrorH = from.nMirrorH;
  to.lpAlias = from.lpAlias;
  to.bLost = from.bLost;
  // Example: a record at A listed as id 7 moves to B. Find(7) returns A, so entry 7 now names B.
  // A's later destructor sees a null lpDT and removes nothing.
  if (to.lpDT && RestoreList.Find(to.lpDT->id) == &from) RestoreList.Rebind(to.lpDT->id, &to);
}

}  // namespace

DDSURFACEDATA::~DDSURFACEDATA() { Unlist(this); }

DDSURFACEDATA::DDSURFACEDATA(DDSURFACEDATA&& other) noexcept { TakeFields(*this, other); }

DDSURFACEDATA& DDSURFACEDATA::operator=(DDSURFACEDATA&& other) noexcept {
  if (this != &other) {
    // Destroying first removes this record's own entry and parts before it takes over the other
    // record's id and parts.
    DDDestroySurface(this);
    TakeFields(*this, other);
  }
  return *this;
}

// An existing part is kept, so a second call loses nothing. Only the running back end's part is
// made.
void DDSURFACEDATA::DDAllocSurfaceRecord() {
  if (bUseD3D) {
    if (!lpDT) lpDT = std::make_unique<DTDATA>();
  } else {
    if (!lpDDS) lpDDS = std::make_unique<DDDATA>();
  }
}

// --- the restore list ---

void cRestoreList::Add(DDSURFACEDATA* lpSD) {
  // Records without a 3D part are not listed. A second Add with the same id replaces the earlier
  // record.
  if (lpSD && lpSD->lpDT) m_byId[lpSD->lpDT->id] = lpSD;
}

void cRestoreList::Remove(int32_t id) { m_byId.erase(id); }

void cRestoreList::Rebind(int32_t id, DDSURFACEDATA* lpSD) {
  auto it = m_byId.find(id);
  if (it != m_byId.end()) it->second = lpSD;
}

DDSURFACEDATA* cRestoreList::Find(int32_t id) const {
  auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : it->second;
}

std::vector<DDSURFACEDATA*> cRestoreList::Surfaces() const {
  std::vector<DDSURFACEDATA*> out;
  out.reserve(m_byId.size());
  // std::map walks its keys in ascending order, so the vector lists surfaces by id, lowest first.
  for (const auto& entry : m_byId) out.push_back(entry.second);
  return out;
}

// --- release ---

void DDDestroySurface(DDSURFACEDATA* lpSD) {
  if (!lpSD) return;
  if (lpSD->lpDT) {
    // Unlist reads lpDT->id, so it must run before the reset.
    Unlist(lpSD);
    lpSD->lpDT.reset();
  }
  lpSD->lpDDS.reset();
}

void DDReleaseSurface(DDSURFACEDATA* lpSD) { DDDestroySurface(lpSD); }

void DDReleaseSurfaceVector(cVector<DDSURFACEDATA>& surfaces) {
  for (DDSURFACEDATA& sd : surfaces) DDReleaseSurface(&sd);
}

void DDReleaseSurfaceList(cList<DDSURFACEDATA>& surfaces) {
  for (DDSURFACEDATA& sd : surfaces) DDReleaseSurface(&sd);
}

// --- surfaces in the containers of their owners ---

namespace {

DDSURFACEDEF EmptyDef(int bColorKey, int ddMemType, int dtMemType, DDSURFACEDATA* lpAlias) {
  DDSURFACEDEF def;
  def.bColorKey = bColorKey;
  def.nDDMemType = ddMemType;
  def.nDTMemType = dtMemType;
  def.lpAlias = lpAlias;
  return def;
}

}  // namespace

bool DDAddSurface(cVector<DDSURFACEDATA>& surfaces, cVector<DDSURFACEDEF>& defs, int w, int h, int bColorKey,
                  int ddMemType, int dtMemType, DDSURFACEDATA* lpAlias) {
  surfaces.emplace_back();
  // The definition is pushed whatever DDCreateSurface returns, so the surface list and the
  // definition list stay the same length.
  defs.push_back(EmptyDef(bColorKey, ddMemType, dtMemType, lpAlias));
  return DDCreateSurface(&surfaces.back(), w, h, bColorKey, ddMemType, dtMemType, lpAlias, 0);
}

bool DDAddSurfaceList(cList<DDSURFACEDATA>& surfaces, cList<DDSURFACEDEF>& defs, int w, int h, int bColorKey,
                      int ddMemType, int dtMemType, DDSURFACEDATA* lpAlias) {
  surfaces.emplace_back();
  defs.push_back(EmptyDef(bColorKey, ddMemType, dtMemType, lpAlias));
  return DDCreateSurface(&surfaces.back(), w, h, bColorKey, ddMemType, dtMemType, lpAlias, 0);
}

int DDEraseSurface(cList<DDSURFACEDATA>& surfaces, cList<DDSURFACEDEF>& defs, DDSURFACEDATA* lpSD) {
  // The definitions are walked in step with the surfaces. If the definition list is shorter, the
  // surface is still erased and no definition goes.
  auto def = defs.begin();
  for (auto it = surfaces.begin(); it != surfaces.end(); ++it) {
    if (&*it == lpSD) {
      DDReleaseSurface(lpSD);
      surfaces.erase(it);
      if (def != defs.end()) defs.erase(def);
      return 1;
    }
    if (def != defs.end()) ++def;
  }
  return 0;
}

void DDEraseSurfaceAt(cList<DDSURFACEDATA>& surfaces, cList<DDSURFACEDEF>& defs, cList<DDSURFACEDATA>::iterator surface,
                      cList<DDSURFACEDEF>::iterator def) {
  // The record is released before it is erased, so its list entry is removed while the record
  // still holds its id.
  DDReleaseSurface(&*surface);
  surfaces.erase(surface);
  if (def != defs.end()) defs.erase(def);
}
