#include "platform/terminal/input_decoder.h"

#include "platform/key_map.h"
#include "platform/wheel.h"
#include "platform/terminal/terminal_keys.h"

namespace pc {
namespace {

constexpr char32_t kCtrlC = 0x03;
constexpr char32_t kCtrlZ = 0x1A;
constexpr char32_t kEsc = 0x1B;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void InputDecoder::feed(const uint8_t* data, size_t n, uint64_t now_us, InputSink& sink) {
  sink_ = &sink;
  scanner_.feed(data, n, now_us, *this);
  sink_ = nullptr;
}

void InputDecoder::expire(uint64_t now_us, InputSink& sink) {
  sink_ = &sink;
  scanner_.expire(now_us, *this);
  sink_ = nullptr;
}

void InputDecoder::reset() {
  scanner_.reset();
  held_ = 0;
}

void InputDecoder::on_token(const InputToken& t) {
  InputEvent e;
  switch (t.kind) {
    case InputToken::kMouse: mouse(t.mouse); return;
    case InputToken::kFocusOut:
      // Buttons released outside our window are never reported.
      if (held_) {
        held_ = 0;
        report_mouse();
      }
      return;
    case InputToken::kChar:
      if (!t.alt && (t.ch == kCtrlC || t.ch == kCtrlZ)) {
        e.kind = t.ch == kCtrlC ? InputEvent::kInterrupt : InputEvent::kSuspend;
        sink_->on_input(e);
        return;
      }
      break;
    default: break;
  }
  e.key = TerminalKey(t);
  if (e.key.ascii == 0 && e.key.scan == 0 && t.kind == InputToken::kChar && t.alt &&
      t.ch >= 0x20 && t.ch != 0x7F) {
    // ESC and a character that has no Alt key on the PC: an Esc typed just before it, held
    // back and sent together by a multiplexer (GNU screen holds a lone ESC while the mouse is
    // on). Alt with a letter stays Alt: that is a key of its own.
    InputToken plain = t;
    plain.alt = false;
    InputEvent esc;
    plain.ch = kEsc;
    esc.key = TerminalKey(plain);
    sink_->on_input(esc);
    plain.ch = t.ch;
    e.key = TerminalKey(plain);
  }
  if (e.key.ascii != 0 || e.key.scan != 0) sink_->on_input(e);
}

void InputDecoder::mouse(const MouseReport& r) {
  mouse_col_ = Clamp(r.x - 1, 0, kMaxCol);
  mouse_row_ = Clamp(r.y - 1, 0, kMaxRow);
  // Terminal buttons 1 (left), 2 (middle), 3 (right) as DOS bits.
  static constexpr uint8_t kDosBit[3] = {1, 4, 2};
  if (r.wheel()) {
    // A notch is keys by the one wheel rule, after the move, so the pointer is where the
    // reader turned it. Button 4 (wheel code 1) is the notch toward the reader.
    report_mouse();
    if (!r.release && (r.code & 128) == 0 && r.button() < 2) {
      InputEvent e;
      e.key = WheelKey(r.button() == 1);
      for (int i = 0; i < kWheelPressesPerNotch; ++i) sink_->on_input(e);
    }
    return;
  } else if (r.release) {
    if (r.button() < 3) held_ &= static_cast<uint8_t>(~kDosBit[r.button()]);
  } else if (r.button() == 3) {
    // No button: a release in the X10/urxvt encodings (which cannot say which button), or
    // motion with nothing held, which also repairs releases that were never reported.
    held_ = 0;
  } else if (!r.motion()) {
    held_ |= kDosBit[r.button()];
  }
  report_mouse();
}

void InputDecoder::report_mouse() {
  InputEvent e;
  e.kind = InputEvent::kMouse;
  e.col = mouse_col_;
  e.row = mouse_row_;
  e.buttons = held_;
  sink_->on_input(e);
}

}  // namespace pc
