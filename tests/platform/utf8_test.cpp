// The one decoder of whole UTF-8 strings: every well-formed character, and none of the ways
// bytes can pretend to be one.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Test, DecodesOnlyWellFormedCharacters) {
  struct Case {
    const char* what;
    std::string bytes;
    size_t len;
    char32_t cp;
  };
  using std::string;
  const Case cases[] = {
      {"ASCII", "A!", 1, 'A'},
      {"NUL", string("\0x", 2), 1, 0},
      {"two bytes", "\xC3\xA9", 2, 0xE9},
      {"three bytes", "\xE2\x96\x88z", 3, 0x2588},
      {"four bytes", "\xF0\x9F\x98\x80", 4, 0x1F600},
      {"highest", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"empty", "", 0, 0},
      {"stray continuation byte", "\x80", 0, 0},
      {"cut short", "\xE2\x96", 0, 0},
      {"continuation missing", "\xC3(", 0, 0},
      {"overlong NUL", "\xC0\x80", 0, 0},
      {"overlong backquote", "\xC1\xA0", 0, 0},
      {"overlong three bytes", "\xE0\x80\xAF", 0, 0},
      {"overlong four bytes", "\xF0\x80\x80\xAF", 0, 0},
      {"surrogate", "\xED\xA0\x80", 0, 0},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"no such lead byte", "\xF8\x88\x80\x80\x80", 0, 0},
      {"0xFF", "\xFF", 0, 0},
  };
  for (const Case& c : cases) {
    char32_t cp = 0xABCD;
    EXPECT_EQ(pc::DecodeUtf8(c.bytes, &cp), c.len) << c.what;
    if (c.len) {
      EXPECT_EQ(cp, c.cp) << c.what;
    }
  }
}

TEST(Utf8Test, DecodesWhatItEncodes) {
  for (char32_t cp : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    char buf[4];
    const size_t n = pc::EncodeUtf8(cp, buf);
    char32_t back = 0;
    EXPECT_EQ(pc::DecodeUtf8(std::string_view(buf, n), &back), n) << std::hex << static_cast<uint32_t>(cp);
    EXPECT_EQ(back, cp) << std::hex << static_cast<uint32_t>(cp);
  }
}

// A stream's reader goes by the lead byte to know how many bytes to wait for, and by each next
// byte to know whether it goes on: both must agree with every character there is.
TEST(Utf8Test, LeadAndContinuationBytesAreThoseOfEveryCharacter) {
  size_t length_led[256] = {};  // 0: leads no character
  bool continues[256] = {};
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    uint8_t buf[4];
    const size_t n = pc::EncodeUtf8(cp, reinterpret_cast<char*>(buf));
    ASSERT_TRUE(length_led[buf[0]] == 0 || length_led[buf[0]] == n) << std::hex << static_cast<uint32_t>(cp);
    length_led[buf[0]] = n;
    for (size_t i = 1; i < n; ++i) continues[buf[i]] = true;
  }
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(pc::Utf8Length(static_cast<uint8_t>(b)), length_led[b]) << std::hex << b;
    EXPECT_EQ(pc::Utf8Continues(static_cast<uint8_t>(b)), continues[b]) << std::hex << b;
  }
}

}  // namespace
