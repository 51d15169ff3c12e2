// Polling the keyboard and the joysticks into an input record.
#include <climits>

#include "media/input.h"
#include "media/key_config.h"

namespace {

// The fixed keys of buttons 1..8.
const int kButtonKeys[8] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};

// Indexes into KeyConfig.Key: the four directions come first, then button n sits at index 4 + n -
// 1.
constexpr int kAssignLeft = 0, kAssignRight = 1, kAssignUp = 2, kAssignDown = 3, kAssignButton1 = 4;

// Doubles the retry in 64 bits and caps it at INT_MAX. For example, 30 gives 60. A zero or
// negative retry leaves no wait, so the next call reads again.
int RetryFrames(int retry) {
  int64_t frames = static_cast<int64_t>(retry) * 2;
  return frames > INT_MAX ? INT_MAX : static_cast<int>(frames);
}

}  // namespace

cInput& InputOfPlayer(int player) {
  if (player >= 0 && player < Input.Size()) return Input[player];
  ReportBadIndexOnly('V', player, Input.Size(), static_cast<int>(sizeof(cInput)));
  return Input.At(0);
}

cInput::cInput() : m_vDirRuns(INPUT_DIR_HISTORIES), m_vButtonRuns(INPUT_BUTTON_HISTORIES) {
  ClearHistory();
}

void cInput::SetJoyButtonMasks() {
  for (int i = 0; i < 8; ++i) m_awJoyMask[i] = static_cast<uint16_t>(1 << i);
}

// While a joystick is absent, each call counts its wait down by one, and the device is read again
// only once the wait reaches 0. For example, retry 3 sets a wait of 6: six calls are skipped and
// the seventh reads.
int cInput::ReadJoystick(int id, int retry, plat::JoyState& joy) {
  // An id outside the table is never read and leaves no state behind.
  if (id < 0 || id >= plat::kMaxJoysticks) return -1;
  if (!m_bJoyPresent[id] && m_nJoyRetry[id] >= 1) {
    --m_nJoyRetry[id];
    return -1;
  }
  if (!plat::ReadJoystick(id, joy)) {
    m_bJoyPresent[id] = 0;
    m_nJoyRetry[id] = RetryFrames(retry);
    return 0;
  }
  m_bJoyPresent[id] = 1;
  return 1;
}

bool cInput::TestJoyDirection(const plat::JoyState& joy, uint16_t code) {
  switch (code) {
    // Both limits are inclusive, and axis values strictly between them count as neutral.
    case JOYCODE_LEFT: return joy.dwXpos <= JOY_AXIS_LOW;
    case JOYCODE_RIGHT: return joy.dwXpos >= JOY_AXIS_HIGH;
    case JOYCODE_UP: return joy.dwYpos <= JOY_AXIS_LOW;
    case JOYCODE_DOWN: return joy.dwYpos >= JOY_AXIS_HIGH;
    default: return false;
  }
}

int cInput::PollDefault(int joyId, int flags, int retry) {
  if (KeyConfig.bAssign) return 0;
  bool joyDirection = false;
  bool joyButton = false;
  plat::JoyState joy;
  // The joystick is read, and its wait counted, even when the flags leave it out; only its values
  // are then ignored.
  if (ReadJoystick(joyId, retry, joy) == 1 && (flags & INPUT_POLL_JOYSTICK)) {
    // The keypad number starts at 5 and moves -1 for left, +1 for right, -3 for up and +3 for
    // down. For example, left and up together give 1.
    m_nDirNumber = 5;
    m_wDir = 0;
    if (joy.dwXpos <= JOY_AXIS_LOW) {
      m_wDir |= INPUT_LEFT;
      m_nDirNumber -= 1;
    } else if (joy.dwXpos >= JOY_AXIS_HIGH) {
      m_wDir |= INPUT_RIGHT;
      m_nDirNumber += 1;
    }
    if (joy.dwYpos <= JOY_AXIS_LOW) {
      m_wDir |= INPUT_UP;
      m_nDirNumber -= 3;
    } else if (joy.dwYpos >= JOY_AXIS_HIGH) {
      m_wDir |= INPUT_DOWN;
      m_nDirNumber += 3;
    }
    // Game button i + 1 is set when the joystick's buttons meet m_awJoyMask[i]. The masks are zero
    // until SetJoyButtonMasks runs.
    m_wButton = 0;
    for (int i = 0; i < 8; ++i)
      if (joy.dwButtons & m_awJoyMask[i]) m_wButton |= static_cast<uint16_t>(1 << i);
    joyDirection = m_wDir != 0;
    joyButton = m_wButton != 0;
  }
  // Without the keyboard, a skipped or failed joystick read leaves last frame's direction and
  // buttons in place.
  if (!(flags & INPUT_POLL_KEYBOARD)) return 1;

  // The keyboard counts only for what the joystick did not give.
  if (!joyDirection) {
    // Unlike the joystick, the keys can set left and right together. That leaves both bits set and
    // the number at 5.
    m_nDirNumber = 5;
    m_wDir = 0;
    if (plat::IsKeyDown(VK_LEFT)) {
      m_wDir |= INPUT_LEFT;
      m_nDirNumber -= 1;
    }
    if (plat::IsKeyDown(VK_RIGHT)) {
      m_wDir |= INPUT_RIGHT;
      m_nDirNumber += 1;
    }
    if (plat::IsKeyDown(VK_UP)) {
      m_wDir |= INPUT_UP;
      m_nDirNumber -= 3;
    }
    if (plat::IsKeyDown(VK_DOWN)) {
      m_wDir |= INPUT_DOWN;
      m_nDirNumber += 3;
    }
  }
  // Any joystick button replaces the keyboard's buttons entirely.
  if (joyButton) return 1;
  m_wButton = 0;
  for (int i = 0; i < 8; ++i)
    if (plat::IsKeyDown(kButtonKeys[i])) m_wButton |= static_cast<uint16_t>(1 << i);
  return 1;
}

int cInput::PollAssigned(int players, int retry) {
  if (!KeyConfig.bAssign) return 0;
  const KEYCONFIG& config = KeyConfig;
  int joysticks = config.nJoysticks;
  if (joysticks > plat::kMaxJoysticks) joysticks = plat::kMaxJoysticks;
  plat::JoyState joy[plat::kMaxJoysticks];
  int result[plat::kMaxJoysticks];
  for (int j = 0; j < plat::kMaxJoysticks; ++j) result[j] = -1;
  // Only the first nJoysticks are read. A result of 0 marks a joystick read this frame and -1 any
  // other, so entries on unread devices count as not held.
  for (int j = 0; j < joysticks; ++j) result[j] = ReadJoystick(j, retry, joy[j]) == 1 ? 0 : -1;

  // Keyboard entries test their key code. Joystick entries test their device, first as a direction
  // code (direction keys only) and then as a mask of button bits.
  auto held = [&](const KEYASSIGN& entry, bool direction) {
    if (entry.nDevice == KEYDEVICE_KEYBOARD) return plat::IsKeyDown(entry.wCode);
    const int d = entry.nDevice;
    if (d < 0 || d >= joysticks || result[d] != 0) return false;
    if (direction && TestJoyDirection(joy[d], entry.wCode)) return true;
    return (entry.wCode & joy[d].dwButtons) != 0;
  };

  // Caps the key count at the table's size. Button entries run from index 4 up to that count, so
  // 12 keys give 8 buttons.
  int keys = config.nKeys > KEYCONFIG_ENTRIES ? KEYCONFIG_ENTRIES : config.nKeys;
  // One key set exists; a larger player count would walk past it.
  for (int player = 0; player < players && player < 1; ++player) {
    m_nDirNumber = 5;
    m_wDir = 0;
    m_wButton = 0;
    // Left wins over right and up over down, as in DirBitsToNumber.
    if (held(config.Key[kAssignLeft], true)) {
      m_wDir |= INPUT_LEFT;
      m_nDirNumber -= 1;
    } else if (held(config.Key[kAssignRight], true)) {
      m_wDir |= INPUT_RIGHT;
      m_nDirNumber += 1;
    }
    if (held(config.Key[kAssignUp], true)) {
      m_wDir |= INPUT_UP;
      m_nDirNumber -= 3;
    } else if (held(config.Key[kAssignDown], true)) {
      m_wDir |= INPUT_DOWN;
      m_nDirNumber += 3;
    }
    for (int j = 0; kAssignButton1 + j < keys; ++j)
      if (held(config.Key[kAssignButton1 + j], false)) m_wButton |= static_cast<uint16_t>(1 << j);
  }
  return 1;
}

void cInput::ClearDirection() {
  m_wDir = 0;
  m_nDirNumber = 5;
}

void cInput::ClearButtons() { m_wButton = 0; }

// For example, left | right | down gives 4 + 3 = 7.
int DirBitsToNumber(uint16_t dir) {
  int number = (dir & INPUT_LEFT) ? 4 : (dir & INPUT_RIGHT) ? 6 : 5;
  if (dir & INPUT_UP)
    number -= 3;
  else if (dir & INPUT_DOWN)
    number += 3;
  return number;
}
