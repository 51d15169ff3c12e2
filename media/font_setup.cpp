// The system fonts and their digit sheets: made at start-up, redrawn after a
// loss, released at shutdown.
#include <algorithm>
#include <cstring>

#include "base/report_log.h"
#include "media/dd_layer.h"
#include "media/fast_font.h"
#include "media/font.h"
#include "media/system_surfaces.h"
#include "platform/soft_display.h"
#include "records/system.h"
#include "records/system_ini.h"

namespace {

// Returns null for any index outside the table, so a definition with no box image or icon sheet
// hands null to Font::Create.
DDSURFACEDATA* TableSurface(int index) {
  if (!lpSurfaceTable || index < 0 || index >= nSurfaceCount) return nullptr;
  return &lpSurfaceTable[index];
}

}  // namespace

// Keeps creating the remaining fonts after one fails. Returns 0 if any font failed and 1
// otherwise.
int CreateFonts(Font fonts[], const FONTDEF defs[], int n) {
  int result = 1;
  for (int i = 0; i < n; ++i) {
    const FONTDEF& d = defs[i];
    if (!fonts[i].Create(d.szFaceName, d.nWidth, d.nHeight, d.nCellWidth, d.nCellHeight, d.nTextColor,
                         TableSurface(d.nBoxImage), d.nFrameThick, d.nFrameColor, TableSurface(d.nIconSheet), d.nCache))
      result = 0;
  }
  return result;
}

// Clears the sheet to 0 and draws the ten digits at the origin, so each digit sits in its own cell
// in order.
void DrawDigitStrip(DDSURFACEDATA* lpSD, Font& font) {
  DDFillSurface(lpSD, 0);
  font.DrawText(lpSD, 0, 0, "0123456789", 0);
}

int CreateDigitSurfaces(DDSURFACEDATA out[], const DDSURFACEDEF defs[], int n, Font fonts[], const FONTDEF fontDefs[]) {
  for (int i = 0; i < n; ++i) {
    // Ten cells wide, computed in 64 bits and clamped to 0..INT32_MAX so that a huge or negative
    // cell width cannot overflow. For example, a cell width of 12 gives 120.
    const int w = static_cast<int>(std::clamp<int64_t>(int64_t{fontDefs[i].nCellWidth} * 10, 0, INT32_MAX));
    DDCreateSurface(&out[i], w, fontDefs[i].nCellHeight, defs[i].bColorKey, defs[i].nDDMemType, defs[i].nDTMemType, nullptr,
                    0);
    // Sheet i is drawn with font i, so defs, fontDefs and fonts must line up index by index.
    DrawDigitStrip(&out[i], fonts[i]);
  }
  return 1;
}

int RestoreDigitSurfaces(DDSURFACEDATA sheets[], Font fonts[], int n) {
  for (int i = 0; i < n; ++i) {
    DDSURFACEDATA& sd = sheets[i];
    // Only sheets whose surface reports itself lost are restored and possibly redrawn. All other
    // sheets are left as they are.
    if (!sd.lpDDS || !sd.lpDDS->lpSurface || sd.lpDDS->lpSurface->IsLost() != plat::DDERR_SURFACELOST) continue;
    sd.lpDDS->lpSurface->Restore();
    if (sd.nDDMemType == 0) DrawDigitStrip(&sd, fonts[i]);
  }
  return 1;
}

// Every definition gets the system face name, zero-filled and copied at most size - 1 bytes so
// that it always ends in a terminator. A null name gives an empty one.
bool CreateSystemFonts() {
  const char* face = SystemData.FontName();
  for (FONTDEF& def : FontSpec) {
    std::memset(def.szFaceName, 0, sizeof def.szFaceName);
    std::strncpy(def.szFaceName, face ? face : "", sizeof def.szFaceName - 1);
    // A cache setting of 2 is replaced by the ini value for the 3D device when lpDTCon is set, and
    // by the software display's value otherwise.
    if (def.nCache == 2) def.nCache = lpDTCon ? SystemIni.nD3D_FontCache : SystemIni.nDD_FontCache;
  }
  if (!CreateFonts(SysFont, FontSpec, SYSTEM_FONT_COUNT)) return false;
  // After the fonts are made: the glyphs font 1's caches hold from the start
  // keep the plain places, and only characters cached later are centred.
  SysFont[1].m_bIcon = SystemData.m_bIconLetters;
  SysFont[1].m_bCentre = SystemData.m_bCentreGlyphs;
  // The digit sheets are drawn with the fonts just created, so they must come after CreateFonts.
  if (!CreateDigitSurfaces(Off_Digit, DigitSurfaceDefs, DIGIT_SHEET_COUNT, SysFont, FontSpec)) return false;
  DebugLogPuts("3");
  return true;
}

void ReportFontCacheUse() {
  // Reports nothing until the display is ready.
  if (!bDDReady) return;
  if (SysFont[0].m_lpFastFont_FullAdd) ReportPrintf("Font10 : %d", SysFont[0].CachedFullChars());
  if (SysFont[1].m_lpFastFont_FullAdd) ReportPrintf("Font16 : %d", SysFont[1].CachedFullChars());
}

void ReleaseSystemFonts() {
  for (Font& font : SysFont) font.Release();
  for (DDSURFACEDATA& sheet : Off_Digit) DDReleaseSurface(&sheet);
}
