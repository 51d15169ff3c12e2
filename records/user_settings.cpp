/*
 * Sets up the player's two settings records: each constructor fills in the starting values,
 * RegisterFields fixes the one field order both files use, and BringIntoRange clamps loaded
 * options and logs each change.
 */
#include "records/user_settings.h"

#include <algorithm>

#include "base/report_log.h"

cOptionData::cOptionData() {
  Clear();
  m_nPalette = 0;
  m_bBgm = 1;
  m_nSeVolume = 7;
  m_nRankingMode = 0;
  m_strRankingName = "aaa";
}

// The version is ignored, so reordering these calls would misread every existing file.
void cOptionData::RegisterFields(int) {
  ClearFields();
  AddDword(&m_nPalette);
  AddDword(&m_bBgm);
  AddDword(&m_nSeVolume);
  AddDword(&m_nRankingMode);
  AddString(&m_strRankingName);
}

void cOptionData::BringIntoRange(const char* path) {
  struct Range {
    int32_t* value;
    int32_t max;
    const char* what;
  } const ranges[] = {
      {&m_nPalette, OPTION_PALETTE_MAX, "palette number"},
      {&m_bBgm, OPTION_MUSIC_MAX, "music switch"},
      {&m_nSeVolume, OPTION_VOLUME_MAX, "sound-effect volume"},
      {&m_nRankingMode, OPTION_RANKING_MODE_MAX, "ranking registration mode"},
  };
  // A volume of 12 becomes 10 and -3 becomes 0, each with a report line; values in range stay
  // unreported.
  for (const Range& range : ranges) {
    const int32_t in = std::clamp(*range.value, 0, range.max);
    if (in == *range.value) continue;
    ReportPrintf("%s : the %s %d is out of 0..%d (the file is damaged or was edited); %d is used", path, range.what,
                 *range.value, range.max, in);
    *range.value = in;
  }
}

cBootData::cBootData() {
  Clear();
  m_nDrawMode = 1;
  m_bNoAsk = 0;
}

void cBootData::RegisterFields(int) {
  ClearFields();
  AddDword(&m_nDrawMode);
  AddDword(&m_bNoAsk);
}
