/*
 * Fills a KEYCONFIG either with a fixed keyboard layout or from the 108 bytes of the key file. The
 * bytes are read little-endian field by field, so the result does not depend on the host's byte
 * order or struct padding. LoadKeyConfig reads the file and passes its bytes to ParseKeyConfig.
 * ParseKeyConfig builds the result in a local copy and writes it to the caller's config only once
 * every check has passed.
 */
#include "media/key_config.h"

#include "platform/virtual_keys.h"
#include "records/user_file.h"

namespace {

int32_t ReadI32(const unsigned char* p) {
  // The top byte is widened to unsigned before its 24-bit shift, so the shift cannot overflow a
  // signed int.
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

uint16_t ReadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

void DefaultKeyConfig(KEYCONFIG& config) {
  static const uint16_t kKeys[KEYCONFIG_ENTRIES] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'Z', 'X',
                                                    'C',     'V',      'A',   'S',     'D', 'F'};
  for (int i = 0; i < KEYCONFIG_ENTRIES; ++i) config.Key[i] = {KEYDEVICE_KEYBOARD, kKeys[i], 0};
  config.nKeys = KEYCONFIG_ENTRIES;
  config.nJoysticks = 1;
  config.bAssign = 0;
}

// Each of the 12 entries takes 8 bytes (device, code, unused), so the three counts follow at
// offsets 96, 100 and 104.
int ParseKeyConfig(const unsigned char* bytes, size_t size, KEYCONFIG& config) {
  if (size < KEYCONFIG_FILE_SIZE) return 0;
  KEYCONFIG read;
  for (int i = 0; i < KEYCONFIG_ENTRIES; ++i) {
    const unsigned char* entry = bytes + i * 8;
    read.Key[i] = {ReadI32(entry), ReadU16(entry + 4), ReadU16(entry + 6)};
  }
  read.nKeys = ReadI32(bytes + 96);
  read.nJoysticks = ReadI32(bytes + 100);
  read.bAssign = ReadI32(bytes + 104);
  // More entries than the file holds: the poll would read past them. Fewer
  // than none: a damaged file, which would leave no button to press.
  if (read.nKeys > KEYCONFIG_ENTRIES || read.nKeys < 0) return 0;
  // An out-of-range joystick count is clamped rather than refused: 20 becomes 16 and -3 becomes 0.
  if (read.nJoysticks > KEYCONFIG_MAX_JOYSTICKS) read.nJoysticks = KEYCONFIG_MAX_JOYSTICKS;
  if (read.nJoysticks < 0) read.nJoysticks = 0;
  config = read;
  return 1;
}

int LoadKeyConfig(const char* path, KEYCONFIG& config, std::string* fault) {
  std::string bytes, why;
  if (ReadUserFile(path ? path : "", SETTINGS_FILE_MAX, bytes, why) != 1) {
    if (fault) *fault = why;
    return 0;
  }
  if (ParseKeyConfig(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), config)) return 1;
  if (fault) *fault = "the file is damaged or cut short";
  return 0;
}
