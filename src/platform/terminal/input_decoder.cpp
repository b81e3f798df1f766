#include "platform/terminal/input_decoder.h"

// Placeholder: printable bytes and Enter only. The full decoder replaces this file.
namespace pc {

void InputDecoder::feed(const uint8_t* data, size_t n, uint64_t, InputSink& sink) {
  for (size_t i = 0; i < n; ++i) {
    InputEvent e;
    e.key = Key{data[i], 0};
    sink.on_input(e);
  }
}
void InputDecoder::expire(uint64_t, InputSink&) {}
uint64_t InputDecoder::next_deadline_us() const { return UINT64_MAX; }
void InputDecoder::reset() { seq_len_ = 0; held_ = 0; utf8_need_ = 0; }

}  // namespace pc
