// Colours on the wire: DOS colour numbers to SGR sequences, always explicit, never the
// terminal's default colours (a DOS screen is black even on a light-themed terminal).
#pragma once
#include <cstdint>
#include <string>

#include "platform/terminal/palette.h"

namespace pc {

// What the terminal's graphic rendition is believed to be.
struct Pen {
  static constexpr uint8_t kUnknown = 0xFF;
  uint8_t fg = kUnknown;  // DOS colour 0-15
  uint8_t bg = kUnknown;  // DOS colour 0-7
  bool known() const { return fg != kUnknown; }
  bool operator==(const Pen&) const = default;
};

// Appends the shortest SGR that takes the terminal from `from` to `to` (nothing when equal).
// 16-colour form: 30-37/90-97 and 40-47; a bright foreground becoming a normal one also sends
// 22, because some terminals (the Linux console) implement 90-97 as bold. In 256 colours each
// VGA colour goes out as its nearest fixed entry (38;5;n), in 24-bit as its exact value.
void AppendSgr(std::string& out, Pen from, Pen to, ColorDepth depth);

void AppendDecimal(std::string& out, unsigned v);

}  // namespace pc
