/*
 * Moves one axis of the view within its limits and sets the axis up from the stage record. Set-up
 * fixes the sizes and the origin of 320 before SetRange, which builds the limits on m_nOrigin and
 * falls back to m_nDefaultMax; Step then adds the auto-scroll speed and clamps once per logic
 * step.
 */
#include "game/scroll_axis.h"

#include <cstdint>

#include "base/checked_convert.h"
#include "records/stage.h"

void cScrollAxis::Clamp() {
  if (m_dPos < m_nMin) {
    m_dPos = m_nMin;
    m_bAtLimit = 1;
  } else if (m_dPos + m_nView >= m_nMax) {
    m_dPos = static_cast<double>(m_nMax) - m_nView;
    if (m_dPos < m_nMin) m_dPos = m_nMin;
    m_bAtLimit = 1;
  } else {
    m_bAtLimit = 0;
  }
}

void cScrollAxis::Step() {
  m_dPos += m_dAutoSpeed;
  Clamp();
}

void cScrollAxis::SetAutoScroll(int bOn, int n) {
  if (bOn) {
    m_bAutoScroll = 1;
    // n tenths of a dot spread over the logic steps: n 30 with 2 steps gives 1.5 dots a step.
    m_dAutoSpeed = n * 0.1 / Stage.m_dSteps;
  } else {
    m_bAutoScroll = 0;
    m_dAutoSpeed = 0;
  }
}

void cScrollAxis::SetRange(int a, int b, int bLimitLow, int bLimitHigh) {
  // Cell a's left edge, a 2 giving 320 + 64 = 384; cell b's right edge, b 5 giving 320 + 160 + 32
  // = 512, never below the minimum.
  m_nMin = bLimitLow ? SaturateToInt(m_nOrigin + static_cast<int64_t>(a) * 32) : m_nOrigin;
  if (bLimitHigh) {
    m_nMax = SaturateToInt(m_nOrigin + static_cast<int64_t>(b) * 32 + 32);
    if (m_nMax < m_nMin) m_nMax = m_nMin;
  } else {
    m_nMax = m_nDefaultMax;
  }
}

namespace {

// Cells of 32 dots from the far edge of the map to its border.
int32_t FarEdge(int32_t cells) {
  const int64_t edge = (static_cast<int64_t>(cells) - 10) * 32;
  return edge < 0 ? 0 : SaturateToInt(edge);
}

}  // namespace

int MapRowShift(int32_t width) {
  const int64_t span = static_cast<int64_t>(width) + 19;
  if (span < 1 || span > (int64_t{1} << 30) - 1) return -1;
  int bits = 0;
  // Width 100: span 119 has 7 binary digits, so the pitch is 128.
  for (int64_t v = span; v; v >>= 1) ++bits;
  return bits;
}

void cScrollAxis::SetUpHorizontal(const cEdStage& stage) {
  m_nAxis = 0;
  m_nView = 640;
  m_nBorder = 10;
  m_nCells = SaturateToInt(static_cast<int64_t>(stage.m_nWidth) + 20);
  m_nActiveSize = SaturateToInt(static_cast<int64_t>(stage.m_nWidthDots) + 640);
  const int shift = MapRowShift(stage.m_nWidth);
  m_nShift = shift < 0 ? 0 : shift;
  m_nPitch = shift < 0 ? 0 : 1 << shift;
  m_nOrigin = 320;
  m_nDefaultMax = FarEdge(m_nCells);
  SetAutoScroll(stage.m_bAutoScrollX, stage.m_nAutoScrollSpeedX);
  SetRange(stage.m_nScrollLimitLeft, stage.m_nScrollLimitRight, stage.m_bScrollLimitLeft,
           stage.m_bScrollLimitRight);
}

void cScrollAxis::SetUpVertical(const cEdStage& stage) {
  m_nAxis = 1;
  m_nView = 480;
  m_nBorder = 10;
  m_nActiveSize = SaturateToInt(static_cast<int64_t>(stage.m_nHeightDots) + 640);
  m_nShift = 0;
  m_nOrigin = 320;
  m_nCells = m_nPitch = SaturateToInt(static_cast<int64_t>(stage.m_nHeight) + 20);
  m_nDefaultMax = FarEdge(m_nCells);
  SetAutoScroll(stage.m_bAutoScrollY, stage.m_nAutoScrollSpeedY);
  SetRange(stage.m_nScrollLimitTop, stage.m_nScrollLimitBottom, stage.m_bScrollLimitTop,
           stage.m_bScrollLimitBottom);
}
