// Code page 437: the PC's glyph for every byte, as Unicode, and back.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/utf8.h"

namespace pc {

// The glyph of each byte. 0x00 and 0xFF are blank in the PC font and map to a plain space.
extern const char16_t kCp437ToUnicode[256];

// UTF-8 encoding of the glyph of `byte` into out (at most 3 bytes); returns the length.
inline size_t Cp437ToUtf8(uint8_t byte, char* out) { return EncodeUtf8(kCp437ToUnicode[byte], out); }

// The byte whose glyph is `cp`, or -1 when code page 437 has none. Accepts the usual
// alternative code points of the disputed glyphs as well.
int UnicodeToCp437(char32_t cp);

}  // namespace pc
