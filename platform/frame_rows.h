#pragma once
// Inside platform/ only: a handed frame in the window's format, 0x00RRGGBB
// (the format of the presenter's texture and of frame captures), written
// row by row into memory the caller holds.
#include <cstddef>
#include <cstdint>

#include "platform/presenter.h"

namespace plat::detail {

// Writes `frame` (8, 16 or 32 bits) as 0x00RRGGBB rows of frame.width
// pixels, `outPitch` bytes apart: 8-bit pixels through the frame's palette
// (grey levels without one), RGB565 widened as Widen565 does, 32-bit
// pixels with their top byte cleared.
void FrameToXrgb(const FrameView& frame, uint8_t* out, ptrdiff_t outPitch);

}  // namespace plat::detail
