// A wheel notch as keys. The PC's mouse had no wheel; readers expect one to scroll, so every
// host turns a notch up or down into Up or Down presses, this many per notch.
#pragma once
#include "platform/key_map.h"

namespace pc {

inline constexpr int kWheelPressesPerNotch = 3;

// The key a notch presses: Down for a notch toward the reader, Up for one away.
inline Key WheelKey(bool toward_reader) {
  return BiosKey(toward_reader ? NamedKey::kDown : NamedKey::kUp, Modifiers{});
}

}  // namespace pc
