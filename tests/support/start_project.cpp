/*
 * Writes a minimal project into the current working folder for tests. It saves an empty database,
 * reset system records (optionally edited by the caller), a world map and a common palette, all in
 * the DATA_VERSION format. It then adds small generated 8-bit BMPs for the title screen and
 * palette, and a System.ini. IndexedBmpBytes builds each uncompressed bitmap with one fixed colour
 * table, and PaletteBmpBytes wraps it for the palette swatch. WriteStartProjectWithData writes the
 * same project and then copies its "default" tree to "data".
 */
#include "support/start_project.h"

#include <cstdint>
#include <functional>

#include "platform/host_path.h"
#include "records/common_palette.h"
#include "records/data_file.h"
#include "records/database.h"
#include "records/path_table.h"
#include "records/system.h"
#include "records/world_map.h"

namespace testsupport {
namespace {

// Appends the low `bytes` bytes of `value`, least significant first: Le(s, 0x1234, 2) appends
// 0x34, then 0x12.
void Le(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool Write(const std::string& path, const std::string& bytes) {
  return plat::WriteFileAtomic(path, bytes.data(), bytes.size());
}

}  // namespace

// Each field becomes one "Key=value" line, and FreeStage is written only when it is non-empty; the
// text always ends with an "Exit" line.
std::string StartIniText(const StartIni& ini) {
  std::string text = "Direct3D=" + std::to_string(ini.direct3D) + "\n";
  text += "WindowMode=" + std::to_string(ini.windowMode) + "\n";
  text += "Bpp=" + std::to_string(ini.bpp) + "\n";
  text += "VSync=" + std::to_string(ini.vsync) + "\n";
  text += "ShowFps=" + std::to_string(ini.showFps) + "\n";
  if (!ini.freeStage.empty()) text += "FreeStage=" + ini.freeStage + "\n";
  return text + "Exit\n";
}

std::string IndexedBmpBytes(int width, int height, const std::function<uint8_t(int, int)>& pixel) {
  constexpr uint32_t kPaletteBytes = 256 * 4;
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives a pitch of 8, so each row
  // gets 3 zero bytes.
  const int pitch = (width + 3) & ~3;
  const uint32_t pixelBytes = static_cast<uint32_t>(pitch * height);
  // 14-byte file header plus 40-byte info header plus the 1024-byte colour table, so the pixels
  // start at byte 1078.
  constexpr uint32_t kOffset = 14 + 40 + kPaletteBytes;
  std::string b = "BM";
  Le(b, kOffset + pixelBytes, 4);
  Le(b, 0, 4);
  Le(b, kOffset, 4);
  Le(b, 40, 4);  // info header size
  Le(b, static_cast<uint32_t>(width), 4);
  Le(b, static_cast<uint32_t>(height), 4);  // bottom-up
  Le(b, 1, 2);   // planes
  Le(b, 8, 2);   // bits per pixel
  Le(b, 0, 4);   // no compression
  Le(b, pixelBytes, 4);
  // Horizontal and vertical resolution in pixels per metre.
  Le(b, 2835, 4);
  Le(b, 2835, 4);
  Le(b, 256, 4);  // colours used
  Le(b, 0, 4);
  // Entries are stored blue, green, red, reserved. Entry 0 is (255, 0, 255) and the rest form a
  // ramp: entry 100 is red 100, green 155, blue 50.
  for (int i = 0; i < 256; ++i) {
    const uint8_t red = i == 0 ? 255 : static_cast<uint8_t>(i);
    const uint8_t green = i == 0 ? 0 : static_cast<uint8_t>(255 - i);
    const uint8_t blue = i == 0 ? 255 : static_cast<uint8_t>(i / 2);
    b += static_cast<char>(blue);
    b += static_cast<char>(green);
    b += static_cast<char>(red);
    b += '\0';
  }
  // A positive height means bottom-up rows, so pixel(x, 0) is the top row and is written last.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) b += static_cast<char>(pixel(x, y));
    b.append(static_cast<size_t>(pitch - width), '\0');
  }
  return b;
}

// A 16 x 24 swatch whose rows 8..23 hold every entry once: row 8 holds 0..15, and (15, 23) gives
// 15 * 16 + 15 = 255.
std::string PaletteBmpBytes() {
  // The rows above the swatch show entry 0.
  return IndexedBmpBytes(16, 24, [](int x, int y) { return static_cast<uint8_t>(y < 8 ? 0 : (y - 8) * 16 + x); });
}

// Returns false at the first folder that cannot be made, before any record is reset or saved.
bool WriteStartProject(const StartIni& ini, const SystemEdit& edit) {
  for (const char* folder : {"default", "default\\database", "bmp", "bmp\\plt"})
    if (!plat::CreateDirectory(folder)) return false;
  // Records are saved in the DATA_VERSION format whatever CurVersion was. The previous value is
  // put back below even when a save failed, since the `ok &&` chain only skips the later saves.
  const int version = CurVersion;
  CurVersion = DATA_VERSION;
  Database.Reset();
  bool ok = Database.SaveAll(1);
  SystemData.Reset();
  // The edit runs after the reset and before the save, so a test's changes reach the file.
  if (edit) edit(SystemData);
  ok = ok && SystemData.SaveToFile(PathTable[36]);
  cEdWorldMap worldMap;
  ok = ok && worldMap.SaveToFile(PathTable[14]);
  cEdCommonPalette commonPalette;
  ok = ok && commonPalette.SaveToFile(PathTable[8]);
  CurVersion = version;
  // The title screen's images: picture, cursor sprites and window frame,
  // made once for the test program (the same bytes every time).
  const auto plain = [](uint8_t colour) { return [colour](int, int) { return colour; }; };
  // Function-local statics: built on the first call and reused by every later project in the run.
  static const std::string title = IndexedBmpBytes(640, 480, plain(20));
  static const std::string accessory = IndexedBmpBytes(96, 32, plain(30));
  static const std::string window = IndexedBmpBytes(64, 64, plain(40));
  static const std::string palette = PaletteBmpBytes();
  ok = ok && Write("bmp\\Title.bmp", title) && Write("bmp\\Accessory.bmp", accessory) &&
       Write("bmp\\Window.bmp", window);
  // False when any write failed; each failure skips the writes after it.
  return ok && Write("bmp\\plt\\Palette.bmp", palette) && Write("System.ini", StartIniText(ini));
}

// The "data" copy is made only when the start project was fully written.
bool WriteStartProjectWithData(const StartIni& ini, const SystemEdit& edit) {
  return WriteStartProject(ini, edit) && plat::CopyTree("default", "data");
}

}  // namespace testsupport
