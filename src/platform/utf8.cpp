#include "platform/utf8.h"

namespace pc {

size_t DecodeUtf8(const uint8_t* p, size_t n, char32_t* cp) {
  if (n == 0) return 0;
  const size_t len = Utf8Length(p[0]);
  if (len == 0 || n < len) return 0;
  // The lead's payload bits: 7, 5, 4 or 3 of them.
  char32_t v = p[0] & (len == 1 ? 0x7F : 0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if (!Utf8Continues(p[i])) return 0;
    v = (v << 6) | (p[i] & 0x3F);
  }
  // The shortest form only (E0 and F0 lead overlong forms too), and no surrogates.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kLeast[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}

}  // namespace pc
