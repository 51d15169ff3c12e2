#pragma once
// What the roads at every back end and depth share: the drawings they play
// with, the sample's System.ini for each, and the check of a shot against
// the same shot of the software display at 32 bits: the images pixel by
// pixel (within the rounding of 16 bits), the texts glyph by glyph.
#include <cstdint>
#include <string>
#include <vector>

#include "road.h"
#include "support/png_image.h"

namespace roads {

// A back end and depth the program draws with, full screen unless in a
// window (at the desktop's depth only).
struct Drawing {
  const char* name;  // of the road, in build/roads/
  const char* what;
  int direct3d;    // System.ini's Direct3D
  int bpp;         // Bpp
  int window = 0;  // and WindowMode
};

extern const Drawing kReference;  // the software display at 32 bits
// The others: the software display at 8 and 16 bits, the 3D device at 16 and 32.
extern const Drawing kSoftware8, kSoftware16, kDevice16, kDevice32;

// A rectangle of the 640 x 480 screen: left, top inclusive, right, bottom not.
struct Area {
  int left, top, right, bottom;
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The whole screen but the frame-rate box, whose figures count real time.
extern const std::vector<Area> kScreen;

// A shot of the road and what of it is compared with the reference: the
// images (colours the same within the depth's rounding) and the texts in
// them (left out of the images): on the software display the same pixels
// as well, on the 3D device, whose glyphs are smoothed, the same glyphs.
struct ShotCheck {
  const char* shot;
  std::vector<Area> images;
  std::vector<Area> texts;
};

// The sample's System.ini with the drawing's back end, depth and window mode.
std::string IniFor(const Drawing& drawing);

std::string RoadName(const Drawing& drawing, const char* suffix = "");

// The largest difference of two colours in one channel.
int ColourDistance(uint32_t a, uint32_t b);

uint32_t At(const testsupport::RgbImage& image, int x, int y);

// The shot `got` against `want`, the reference's own or what it becomes
// under this drawing; "" when they agree. `slack` widens the rounding the
// depth allows, for colours the drawing computes.
std::string ShotDiffers(const Road& road, const Drawing& drawing, const ShotCheck& check,
                        const testsupport::RgbImage& got, const testsupport::RgbImage& want, int slack = 0);

// The shot against the reference's; "" when they agree.
std::string ShotDiffers(const Road& road, const Road& reference, const Drawing& drawing, const ShotCheck& check);

}  // namespace roads
