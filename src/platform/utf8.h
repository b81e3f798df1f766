// UTF-8, one character at a time: the encoder every host's output uses and the one decoder of
// whole strings (a browser's key names, the issue tools' sources). A stream that arrives in
// pieces (terminal input) keeps its own state instead.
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

// The character that starts p[0..n): its length (1-4) with its code point in *cp, or 0 when
// the bytes there are no well-formed UTF-8 (a stray continuation byte, a sequence cut short,
// an overlong form, a surrogate, beyond U+10FFFF), so that no two spellings of a character
// and no byte soup ever decode.
size_t DecodeUtf8(const uint8_t* p, size_t n, char32_t* cp);
inline size_t DecodeUtf8(std::string_view s, char32_t* cp) {
  return DecodeUtf8(reinterpret_cast<const uint8_t*>(s.data()), s.size(), cp);
}

}  // namespace pc
