#include "reader_input.h"

#include "platform/terminal/terminal_session.h"

namespace picview {

uint64_t NowUs() { return pc::MonotonicUs(); }

void ReaderInput::feed(const uint8_t* data, size_t n, uint64_t now_us) {
  now_us_ = now_us;
  scanner_.feed(data, n, now_us, *this);
}

void ReaderInput::expire(uint64_t now_us) {
  now_us_ = now_us;
  scanner_.expire(now_us, *this);
}

void ReaderInput::on_token(const pc::InputToken& t) {
  if (got_ != Got::Nothing) return;
  switch (t.kind) {
    case pc::InputToken::kMouse:
      if (t.mouse.press()) got_ = Got::Click;
      break;
    case pc::InputToken::kFocusOut: break;
    case pc::InputToken::kCsi:
      // No key ends in 't': a window report the scanner did not take for one (its parameters
      // too many or too few) is a garbled answer, not the reader.
      if (t.final != 't') got_ = Got::Key;
      break;
    default: got_ = Got::Key; break;
  }
}

void ReaderInput::on_answer(const pc::TerminalAnswer& a) {
  if (probe_) probe_->on_answer(a, now_us_);
}

}  // namespace picview
