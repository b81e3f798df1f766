// Code page 437: the PC's glyph for every byte, as Unicode, and back.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc {

// The glyph of each byte. 0x00 and 0xFF are blank in the PC font and map to a plain space.
extern const char16_t kCp437ToUnicode[256];

// UTF-8 encoding of any code point into out (at most 4 bytes); returns the length.
inline size_t EncodeUtf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// UTF-8 encoding of the glyph of `byte` into out (at most 3 bytes); returns the length.
inline size_t Cp437ToUtf8(uint8_t byte, char* out) { return EncodeUtf8(kCp437ToUnicode[byte], out); }

// The byte whose glyph is `cp`, or -1 when code page 437 has none. Accepts the usual
// alternative code points of the disputed glyphs as well.
int UnicodeToCp437(char32_t cp);

}  // namespace pc
