// The BIOS keyboard buffer: key events as ASCII byte plus scan code.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc {

struct Key {
  uint8_t ascii = 0;  // 0 for extended keys
  uint8_t scan = 0;   // BIOS scan code
};

// BIOS scan codes of the keys that are not characters, unmodified (US layout). The codes with
// Shift, Ctrl or Alt are the key map's (platform/key_map.h); the magazine reads these through
// its console (console/keys.h).
namespace scan {
inline constexpr uint8_t kEsc = 0x01, kBackspace = 0x0E, kTab = 0x0F, kEnter = 0x1C, kSpace = 0x39;
inline constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D,
                         kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kInsert = 0x52, kDelete = 0x53;
// F1 to F10 are consecutive; F11 and F12 came later, with the enhanced keyboard.
inline constexpr uint8_t kF1 = 0x3B, kF10 = 0x44, kF11 = 0x85, kF12 = 0x86;
}

// A fixed ring like the BIOS's 15-key buffer (a little roomier); a full buffer drops keys.
class Keyboard {
 public:
  static constexpr size_t kCapacity = 32;

  bool push(Key k);
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  Key peek() const { return keys_[head_]; }
  Key pop();
  void clear() { head_ = count_ = 0; }

 private:
  Key keys_[kCapacity];
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace pc
