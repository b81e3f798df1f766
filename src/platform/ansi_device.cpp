#include "platform/ansi_device.h"

#include "platform/machine.h"

namespace pc {

// Plain-byte handling only; escape sequences are interpreted by the full device.
void AnsiDevice::power_on() {
  attr_ = 0x07;
  wrap_ = true;
}

void AnsiDevice::line_feed() {
  const Cursor& c = m_.cursor();
  const int bottom = m_.video.rows() - 1;
  if (c.row >= bottom) {
    m_.video.scroll_up(0, 0, kColumns - 1, bottom, attr_);
    m_.set_cursor(c.col, bottom);
  } else {
    m_.set_cursor(c.col, c.row + 1);
  }
}

void AnsiDevice::glyph(uint8_t ch) {
  const Cursor& c = m_.cursor();
  m_.video.put(c.col, c.row, ch, attr_);
  if (c.col + 1 < kColumns) {
    m_.set_cursor(c.col + 1, c.row);
  } else if (wrap_) {
    m_.set_cursor(0, c.row);
    line_feed();
  }
}

void AnsiDevice::write(uint8_t b) {
  const Cursor& c = m_.cursor();
  switch (b) {
    case 0x07: m_.host().beep(); break;
    case 0x08: if (c.col > 0) m_.set_cursor(c.col - 1, c.row); break;
    case 0x0A: line_feed(); break;
    case 0x0D: m_.set_cursor(0, c.row); break;
    default: glyph(b); break;
  }
}

}  // namespace pc
