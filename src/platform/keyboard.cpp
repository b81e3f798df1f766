/*
 * Holds keys in a ring of kCapacity: push appends after head_ unless the ring is full, and pop
 * takes from head_.
 */
#include "platform/keyboard.h"

namespace pc {

bool Keyboard::push(Key k) {
  if (count_ == kCapacity) return false;
  keys_[(head_ + count_) % kCapacity] = k;
  ++count_;
  return true;
}

Key Keyboard::pop() {
  if (count_ == 0) return Key{};
  Key k = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return k;
}

}  // namespace pc
