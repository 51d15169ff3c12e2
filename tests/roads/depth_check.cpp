#include "depth_check.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "records/system.h"
#include "tools/sample/sample_records.h"

namespace roads {

const Drawing kReference = {"dd32", "the software display at 32 bits", 0, 32};
const Drawing kSoftware8 = {"dd8", "the software display at 8 bits", 0, 8};
const Drawing kSoftware16 = {"dd16", "the software display at 16 bits", 0, 16};
const Drawing kDevice16 = {"d3d16", "the 3D device at 16 bits", 1, 16};
const Drawing kDevice32 = {"d3d32", "the 3D device at 32 bits", 1, 32};

const std::vector<Area> kScreen = {{0, 0, 640, 460}, {0, 460, 490, 480}};

// The keys are the project's own: Direct3D, WindowMode and Bpp are the first
// three of its list.
std::string IniFor(const Drawing& drawing) {
  const int values[] = {drawing.direct3d, drawing.window, drawing.bpp};
  std::istringstream in(SampleSystemIni(SystemData));
  std::string ini;
  for (std::string line; std::getline(in, line);) {
    for (int i = 0; i < 3 && i < SystemData.m_vIniKeys.Size(); ++i) {
      const std::string key = SystemData.m_vIniKeys[i].m_strKey + "=";
      if (line.rfind(key, 0) == 0) line = key + std::to_string(values[i]);
    }
    ini += line + "\n";
  }
  return ini;
}

std::string RoadName(const Drawing& drawing, const char* suffix) {
  return "depth-" + std::string(drawing.name) + suffix;
}

namespace {

int Channel(uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 0xFF); }

// The 3D device smooths a glyph's edges where the software display draws it
// whole: a pixel of a text matches when a pixel next to it (or itself) in
// the other shot is within this of its colour. A glyph that is missing, or
// drawn in a colour far from the text's, leaves pixels far from any.
constexpr int kGlyphSlack = 176;

bool NearMatch(const testsupport::RgbImage& a, const testsupport::RgbImage& b, const Area& area, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (!area.Holds(x + dx, y + dy)) continue;
      if (ColourDistance(At(a, x, y), At(b, x + dx, y + dy)) <= kGlyphSlack) return true;
    }
  return false;
}

// The pixels of `area` that differ, counted, and the first of them.
struct Differences {
  int count = 0;
  int x = 0, y = 0;
  void Note(int px, int py) {
    if (count++ == 0) x = px, y = py;
  }
};

std::string Describe(const Road& road, const Drawing& drawing, const char* shot, const char* what, const Area& area,
                     const Differences& d, const testsupport::RgbImage& got, const testsupport::RgbImage& want) {
  std::ostringstream line;
  line << road.Name() << " (" << drawing.what << "), shot " << shot << ": " << d.count << " pixels of the " << what
       << " in (" << area.left << ", " << area.top << ")-(" << area.right << ", " << area.bottom
       << ") differ from the software display's at 32 bits, the first at (" << d.x << ", " << d.y
       << "): " << Hex(At(got, d.x, d.y)) << " where that shows " << Hex(At(want, d.x, d.y)) << "\n";
  return line.str();
}

}  // namespace

int ColourDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d = std::max(d, std::abs(Channel(a, shift) - Channel(b, shift)));
  return d;
}

uint32_t At(const testsupport::RgbImage& image, int x, int y) {
  return image.pixels[static_cast<size_t>(y) * 640 + x] & 0xFFFFFFu;
}

std::string ShotDiffers(const Road& road, const Drawing& drawing, const ShotCheck& check,
                        const testsupport::RgbImage& got, const testsupport::RgbImage& want, int slack) {
  // 16 bits keep five or six bits of a channel.
  const int rounding = (drawing.bpp == 16 ? 8 : 0) + slack;
  std::string out;
  for (const Area& area : check.images) {
    Differences d;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        const bool text =
            std::any_of(check.texts.begin(), check.texts.end(), [&](const Area& t) { return t.Holds(x, y); });
        if (!text && ColourDistance(At(got, x, y), At(want, x, y)) > rounding) d.Note(x, y);
      }
    if (d.count) out += Describe(road, drawing, check.shot, "images", area, d, got, want);
  }
  for (const Area& area : check.texts) {
    Differences d;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        const bool same = drawing.direct3d ? NearMatch(got, want, area, x, y) && NearMatch(want, got, area, x, y)
                                           : ColourDistance(At(got, x, y), At(want, x, y)) <= rounding;
        if (!same) d.Note(x, y);
      }
    if (d.count) out += Describe(road, drawing, check.shot, "texts", area, d, got, want);
  }
  return out;
}

std::string ShotDiffers(const Road& road, const Road& reference, const Drawing& drawing, const ShotCheck& check) {
  return ShotDiffers(road, drawing, check, Shot(road, check.shot), Shot(reference, check.shot));
}

}  // namespace roads
