// UTF-8, one character at a time: the encoder every host's output uses and the one decoder of
// whole strings (a browser's key names, the issue tools' sources). A stream that arrives in
// pieces (terminal input) gathers a character's bytes by its lead's length, then decodes them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pc {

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

// The length (1-4) of the character a byte leads, or 0 when no well-formed character starts
// with it: a continuation byte, C0 and C1 (only overlong forms), F5-FF (beyond U+10FFFF).
inline size_t Utf8Length(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

// Whether a byte goes on a character (10xxxxxx) rather than starting one.
inline bool Utf8Continues(uint8_t b) { return (b & 0xC0) == 0x80; }

// The character that starts p[0..n): its length (1-4) with its code point in *cp, or 0 when
// the bytes there are no well-formed UTF-8 (a stray continuation byte, a sequence cut short,
// an overlong form, a surrogate, beyond U+10FFFF), so that no two spellings of a character
// and no byte soup ever decode.
size_t DecodeUtf8(const uint8_t* p, size_t n, char32_t* cp);
inline size_t DecodeUtf8(std::string_view s, char32_t* cp) {
  return DecodeUtf8(reinterpret_cast<const uint8_t*>(s.data()), s.size(), cp);
}

}  // namespace pc
