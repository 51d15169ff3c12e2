// Start and release of the back ends, dialog mode and the full-screen box.
#include <bit>
#include <string>

#include "base/boxes.h"
#include "base/report_log.h"
#include "media/dd_blit.h"
#include "media/dd_layer.h"
#include "media/dt_device.h"
#include "platform/d3d_device.h"
#include "platform/presenter.h"
#include "platform/soft_display.h"
#include "platform/window.h"

// bDDReady is cleared by DDRelease and set again only when DDInit passes every step, while
// bDDEverInited, once set, is never cleared here.
int bUseD3D = 0;
int bDDReady = 0;
int bDDEverInited = 0;
plat::WindowHandle hDDWnd;
int nScreenWidth = 0, nScreenHeight = 0;
int nBpp = 0;
int nBytesPerPixel = 0;
int bWindowMode = 0;
int nBackBufferMode = 0;
int bVSync = 0;
int nRefreshRate = 0, bSetRefreshRate = 0;
DDSURFACEDATA* lpSurfaceTable = nullptr;
DDSURFACEDEF* lpSurfaceDefs = nullptr;
int nSurfaceCount = 0;
std::unique_ptr<plat::DDObject> lpDD;
DTCONDATA* lpDTCon = nullptr;
DDCONDATA* lpDDCon = nullptr;
uint32_t TransmitPixel = 0;
int TextureChannels[8] = {};
int BackBufferChannels[8] = {};
std::shared_ptr<plat::DDPalette> DDPalette;
std::shared_ptr<plat::DDClipper> DDClipper;
int nDesktopBpp = 0;
int bScreenRefused = 0;

namespace {

// These own the back-end records that lpDDCon and lpDTCon point at; each is reset at the same
// point where its raw pointer is set to null.
std::unique_ptr<DDCONDATA> s_ddCon;
std::unique_ptr<DTCONDATA> s_dtCon;

// "ビデオカードのドライバがDirectX9をサポートしていません！ %d"
const char kNoDx9Driver[] =
    "\x83\x72\x83\x66\x83\x49\x83\x4A\x81\x5B\x83\x68\x82\xCC\x83\x68\x83\x89\x83\x43\x83\x6F\x82\xAA"
    "DirectX9\x82\xF0\x83\x54\x83\x7C\x81\x5B\x83\x67\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x49 %d";
// "解放漏れがあります"
const char kLeak[] = "\x89\xF0\x95\xFA\x98\x52\x82\xEA\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7";
// "DDMesBox 失敗! %s, %s"
const char kMesBoxFailed[] = "DDMesBox \x8E\xB8\x94\x73! %s, %s";

// Steps the display counter down until the count it returns is below zero, however many shows were
// stacked before.
void HideCursorFully() {
  while (plat::ShowCursor(false) >= 0) {
  }
}

// Steps the counter up until the count it returns is zero or more, undoing any number of earlier
// hides.
void ShowCursorFully() {
  while (plat::ShowCursor(true) < 0) {
  }
}

// Runs before the display object exists, so the three fixed records carry the screen size even
// when a later step fails; WorkDD alone gets memory type 1.
void SizeFixedSurfaces(int w, int h) {
  for (DDSURFACEDATA* sd : {&Primary, &BackBuffer, &WorkDD}) {
    sd->nWidth = sd->nTexWidth = w;
    sd->nHeight = sd->nTexHeight = h;
  }
  Primary.nDDMemType = 0;
  BackBuffer.nDDMemType = 0;
  WorkDD.nDDMemType = 1;
}

// The surface of a fixed record that the display made itself (the primary,
// the attached back buffer).
void Adopt(DDSURFACEDATA& sd, std::shared_ptr<plat::DDSurface> surface) {
  // The record is allocated first so that lpDDS exists to receive the surface the display created.
  sd.DDAllocSurfaceRecord();
  sd.lpDDS->lpSurface = std::move(surface);
}

// Returns step code 1, which DDCheckCreateError names CREATEEX_ERR. It reads the global bVSync, so
// DDInit stores that value before any creation step.
int CreateDisplayObject() {
  if (plat::DDObject::Create(lpDD) != plat::DD_OK) {
    ReportPrintfDebug("DirectDrawCreateEx Err");
    return 1;
  }
  lpDD->SetVSync(bVSync != 0);
  return 0;
}

}  // namespace

DTCONDATA* DDAllocDTCon() {
  s_dtCon = std::make_unique<DTCONDATA>();
  lpDTCon = s_dtCon.get();
  return lpDTCon;
}

// Unlisted codes, including 0, return true, so a finished step passes. For example, code 4 logs
// CREATESURFACE_ERR and returns false.
bool DDCheckCreateError(int code) {
  static const struct {
    int code;
    const char* name;
  } kNames[] = {
      {1, "CREATEEX_ERR"},         {2, "SETCOOPLEVEL_ERR"}, {3, "SETDISPLAYMODE_ERR"},
      {4, "CREATESURFACE_ERR"},    {5, "GETATTACHEDSURFACE_ERR"}, {6, "CREATEPALETTE_ERR"},
      {7, "SETPALETTE_ERR"},       {10, "CLIPPER_ERR"},     {11, "SETHWND_ERR"},
      {12, "SETCLIPPER_ERR"},
  };
  for (const auto& n : kNames) {
    if (n.code == code) {
      DebugLogPuts(n.name);
      return false;
    }
  }
  return true;
}

// Each channel's shift is the position of its mask's lowest set bit, and its largest value is the
// mask shifted down. For example, a 5-6-5 green mask of 0x07E0 gives shift 5 and largest value 63.
// When the primary cannot be read, channels is left unchanged, and entries 3 and 7 are never
// written.
void DDReadPixelFormat(int channels[8]) {
  plat::PixelFormat pf;
  if (!Primary.lpDDS || !Primary.lpDDS->lpSurface || Primary.lpDDS->lpSurface->GetPixelFormat(pf) != plat::DD_OK)
    return;
  const uint32_t masks[3] = {pf.redMask, pf.greenMask, pf.blueMask};
  for (int i = 0; i < 3; ++i) {
    int shift = 0;
    while (shift < pf.bpp && !((masks[i] >> shift) & 1)) ++shift;
    channels[i] = shift;
    // A zero mask at 32 bits walks the shift to 32; shifting a 32-bit value that far is undefined,
    // so it gets 0 instead.
    channels[4 + i] = shift < 32 ? static_cast<int>(masks[i] >> shift) : 0;
  }
}

int DDCreateFullscreen(plat::WindowHandle hWnd, int width, int height, int bpp, int backBufferMode) {
  SizeFixedSurfaces(width, height);
  if (int code = CreateDisplayObject()) return code;
  if (lpDD->SetCooperativeLevel(hWnd, true) != plat::DD_OK) {
    ReportPrintfDebug("SetCooperativeLevel Err");
    return 2;
  }
  // The refresh rate is tried only when asked for. Otherwise, or when it fails, the mode is set
  // again with rate 0, and only a failure of that second attempt ends the start with code 3.
  int32_t mode = bSetRefreshRate ? lpDD->SetDisplayMode(width, height, bpp, nRefreshRate) : plat::DDERR_GENERIC;
  if (mode != plat::DD_OK) mode = lpDD->SetDisplayMode(width, height, bpp, 0);
  if (mode != plat::DD_OK) {
    ReportPrintfDebug("SetDisplayMode Err");
    return 3;
  }
  std::shared_ptr<plat::DDSurface> primary, back;
  // backBufferMode 1 asks for one back buffer and any other value for two, matching
  // nBackBufferMode.
  if (lpDD->CreatePrimary(backBufferMode == 1 ? 1 : 2, primary) != plat::DD_OK) {
    ReportPrintfDebug("Primary CreateSurface Err");
    return 4;
  }
  Adopt(Primary, primary);
  if (primary->GetAttachedBackBuffer(back) != plat::DD_OK) {
    ReportPrintfDebug("GetAttachedSurface Err");
    return 5;
  }
  Adopt(BackBuffer, back);
  // A failed work surface reuses code 4, the same code as a failed primary.
  if (!DDCreateSurface(&WorkDD, width, height, 0, 1, 0, nullptr, 0)) return 4;

  plat::PalEntry entries[256];
  for (int i = 0; i < 256; ++i)
    entries[i] = plat::PalEntry{uint8_t(i), uint8_t(i), uint8_t(i == 0 ? 255 : 0), PC_RESERVED};
  if (lpDD->CreatePalette(entries, DDPalette) != plat::DD_OK) {
    ReportPrintfDebug("CreatePalette Err");
    return 6;
  }
  // The palette is created in both cases. Above 8 bits the primary's channel layout is read into
  // TextureChannels instead of attaching the palette.
  if (bpp > 8) {
    DDReadPixelFormat(TextureChannels);
  } else if (primary->SetPalette(DDPalette) != plat::DD_OK) {
    ReportPrintfDebug("SetPalette Err");
    return 7;
  }
  HideCursorFully();
  return 0;
}

// w and h start at 640 x 480 and are handed to GetClientSize by reference. The back buffer here is
// an ordinary surface rather than an attached one.
int DDCreateWindowed(plat::WindowHandle hWnd) {
  int w = 640, h = 480;
  plat::GetClientSize(hWnd, w, h);
  SizeFixedSurfaces(w, h);
  nDesktopBpp = plat::GetDesktopBpp();
  if (int code = CreateDisplayObject()) return code;
  if (lpDD->SetCooperativeLevel(hWnd, false) != plat::DD_OK) {
    ReportPrintfDebug("SetCooperativeLevel Err");
    return 2;
  }
  std::shared_ptr<plat::DDSurface> primary;
  if (lpDD->CreatePrimary(0, primary) != plat::DD_OK) {
    ReportPrintfDebug("Primary CreateSurface Err");
    return 4;
  }
  Adopt(Primary, primary);
  if (!DDCreateSurface(&BackBuffer, w, h, 0, 0, 0, nullptr, 0)) return 4;
  if (!DDCreateSurface(&WorkDD, w, h, 0, 1, 0, nullptr, 0)) return 4;

  plat::PalEntry entries[256];
  for (int i = 0; i < 256; ++i) {
    // Entries 0-9 and 246-255, 20 in all, are PC_EXPLICIT; the other 236 are PC_RESERVED.
    const bool system = i < 10 || i >= 246;
    entries[i] = system ? plat::PalEntry{uint8_t(i), 0, 0, PC_EXPLICIT}
                        : plat::PalEntry{uint8_t(i), uint8_t(i), 0, PC_RESERVED};
  }
  if (lpDD->CreatePalette(entries, DDPalette) != plat::DD_OK) {
    ReportPrintfDebug("CreatePalette Err");
    return 6;
  }
  // The desktop depth decides here, not nBpp, because the window shows in the desktop's format.
  if (nDesktopBpp > 8) {
    DDReadPixelFormat(TextureChannels);
  } else if (primary->SetPalette(DDPalette) != plat::DD_OK) {
    ReportPrintfDebug("SetPalette Err");
    return 7;
  }
  // The clipper is created, tied to hWnd and set on the primary, in that order; the three steps
  // return codes 10, 11 and 12.
  if (lpDD->CreateClipper(DDClipper) != plat::DD_OK) {
    ReportPrintfDebug("CreateClipper Err");
    return 10;
  }
  if (DDClipper->SetWindow(hWnd) != plat::DD_OK) {
    ReportPrintfDebug("SetHWnd Err");
    return 11;
  }
  if (primary->SetClipper(DDClipper) != plat::DD_OK) {
    ReportPrintfDebug("SetClipper Err");
    return 12;
  }
  ShowCursorFully();
  return 0;
}

bool DDCreateD3D(plat::WindowHandle hWnd, int width, int height, int bpp) {
  const int version = plat::GetDDIVersion();
  if (version < 9) {
    ReportPrintfDebug(kNoDx9Driver, version);
    return false;
  }
  return DTCreateDevice(hWnd, width, height, bpp);
}

bool DDInit(int bD3D, plat::WindowHandle hWnd, int width, int height, int bpp, int bVSyncArg, int bWindow,
            int backBufferMode, int refreshRate, int bSetRefreshRateArg, DDSURFACEDATA* surfaceTable,
            DDSURFACEDEF* surfaceDefs, int surfaceCount, int) {
  // The state of an earlier start goes first, so that the new records are
  // not released with it.
  if (!bD3D) {
    // Restoring the display mode applies only when the new start is windowed and an earlier
    // display object is still present.
    if (bWindow && lpDD) lpDD->RestoreDisplayMode();
    if (bDDEverInited) DDRelease();
  }
  // All settings are stored before creation because the creation steps read these globals, such as
  // bVSync and the refresh-rate pair.
  bUseD3D = bD3D;
  hDDWnd = hWnd;
  nScreenWidth = width;
  nScreenHeight = height;
  nBpp = bpp;
  nBytesPerPixel = bpp / 8;
  bVSync = bVSyncArg;
  bWindowMode = bWindow;
  nBackBufferMode = backBufferMode;
  nRefreshRate = refreshRate;
  bSetRefreshRate = bSetRefreshRateArg;
  lpSurfaceTable = surfaceTable;
  lpSurfaceDefs = surfaceDefs;
  nSurfaceCount = surfaceCount;
  // Cleared so that only this start's refusal is reported.
  bScreenRefused = 0;
  ReportPrintfDebug("VSync : %d", bVSync);

  if (!bD3D) {
    s_ddCon = std::make_unique<DDCONDATA>();
    lpDDCon = s_ddCon.get();
    const int code = bWindow ? DDCreateWindowed(hWnd) : DDCreateFullscreen(hWnd, width, height, bpp, backBufferMode);
    // DDCheckCreateError returns false only for a listed step code, so code 0 continues.
    if (!DDCheckCreateError(code)) return false;
  } else {
    if (!DDCreateD3D(hWnd, width, height, bpp)) return false;
  }
  // Asked once here: a screen that cannot show the frames ends the start
  // instead of a window that stays black.
  std::string why;
  if (!plat::PresenterCanShow(hWnd, &why)) {
    ReportPrintfDebug("Display : this screen cannot show the game (%s)", why.c_str());
    bScreenRefused = 1;
    return false;
  }
  // Both flags are set only after every step and the screen check have passed.
  bDDReady = 1;
  bDDEverInited = 1;
  // Only a full-screen start installs DDMesBox as the box; DDRelease removes it before releasing
  // anything.
  if (!bWindowMode) SetFullScreenBox(DDMesBox);
  return true;
}

// Each back end's block tests its own object, so either or both may run. The surfaces in the
// surface table go first, then the attached back buffer, then the primary it came from.
void DDRelease() {
  SetFullScreenBox(nullptr);
  bDDReady = 0;
  if (lpDD) {
    for (int i = 0; lpSurfaceTable && i < nSurfaceCount; ++i) DDReleaseSurface(&lpSurfaceTable[i]);
    DDClipper.reset();
    DDPalette.reset();
    DDReleaseSurface(&BackBuffer);
    DDReleaseSurface(&Primary);
    DDReleaseSurface(&WorkDD);
    // The count Release returns is read before the pointer is dropped; any nonzero value shows the
    // leak box.
    const int left = lpDD->Release();
    lpDD.reset();
    if (left != 0) WindowMessageBox(kLeak, "DirectDraw", MB_ICONERROR);
    s_ddCon.reset();
    lpDDCon = nullptr;
  }
  if (lpDTCon) {
    for (int i = 0; lpSurfaceTable && i < nSurfaceCount; ++i) DDReleaseSurface(&lpSurfaceTable[i]);
    DDReleaseSurface(&WorkSD);
    DDReleaseSurface(&VirBackBuffer);
    DDReleaseSurface(&BackBuffer);
    DTReleaseDevice();
    s_dtCon.reset();
    lpDTCon = nullptr;
  }
}

void DDUnInit() { DDRelease(); }

// In full screen the GDI surface is flipped to the front so that dialogs can draw. Turning the
// mode on raises the cursor counter by one step only, while turning it off hides the cursor fully
// before resuming.
bool DDSetDialogMode(int bOn) {
  if (bWindowMode) return true;
  if (lpDTCon) return DTSetDialogMode(bOn);
  if (!lpDD) return false;
  if (bOn) {
    if (lpDD->FlipToGDISurface() != plat::DD_OK) return false;
    plat::ShowCursor(true);
    return true;
  }
  HideCursorFully();
  lpDD->ResumeFullScreen();
  return true;
}

// A null text or caption is logged as an empty string. The return of 0 differs from every answer a
// box can give.
int DDMesBox(const char* text, const char* caption, unsigned type) {
  if (!DDSetDialogMode(1)) {
    DebugLogPrintf(kMesBoxFailed, text ? text : "", caption ? caption : "");
    return 0;
  }
  // The answer goes back to the caller: a question must not read as "OK".
  const int answer = WindowMessageBox(text, caption, type);
  // The result of leaving dialog mode is not checked, so the answer is returned regardless.
  DDSetDialogMode(0);
  return answer;
}

void GetVideoMemory(uint32_t& total, uint32_t& free) {
  total = free = 0;
  if (!lpDD) return;
  uint64_t t = 0, f = 0;
  lpDD->GetVideoMemory(t, f);
  // Shifting by 20 turns bytes into whole MB; for example, 268,435,456 bytes becomes 256.
  total = static_cast<uint32_t>(t >> 20);
  free = static_cast<uint32_t>(f >> 20);
}
