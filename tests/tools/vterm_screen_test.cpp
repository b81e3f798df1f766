// The tests' own terminal: output read from a pseudo-terminal arrives in pieces that may cut a
// character in two, and the screen must come out the same however it was cut.
#include <gtest/gtest.h>

#include <string>

#include "vterm_screen.h"

namespace {

TEST(VtScreen, ACharacterCutBetweenTwoFeedsIsOneCell) {
  // One, two, three and four bytes a character, then plain text after it.
  const std::string text = "a\xE2\x94\x80" "b\xC3\xA9" "c\xF0\x90\x8D\x88" "d\xE2\x96\x88" "e";
  const std::u32string want = U"a\u2500b\u00E9c\U00010348d\u2588e";
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    for (size_t second = cut; second <= text.size(); ++second) {
      pty::VtScreen s(20, 2);
      s.feed(text.substr(0, cut));
      s.feed(text.substr(cut, second - cut));
      s.feed(text.substr(second));
      std::u32string got;
      for (int col = 0; col < 20 && got.size() < want.size(); ++col) {
        const char32_t ch = s.cell(col, 0).ch;
        if (ch) got += ch;
      }
      EXPECT_EQ(got, want) << "cut at " << cut << " and " << second;
    }
  }
}

}  // namespace
