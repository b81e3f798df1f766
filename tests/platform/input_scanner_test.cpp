// Terminal bytes and the tokens they are, before any meaning: a key the PC has no code for is
// still a key, an Alt character is still a character, a mouse report says what its bits say.
// The Esc timeout is 50 ms; the scanner is settled a second after the last byte.
#include "platform/terminal/input_scanner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

#define ESC "\x1b"
#define CSI "\x1b["
#define SS3 "\x1bO"

class Recorder : public pc::ScanSink {
 public:
  std::string tokens;
  void on_token(const pc::InputToken& t) override {
    char b[64];
    switch (t.kind) {
      case pc::InputToken::kChar:
        std::snprintf(b, sizeof b, "%s%X ", t.alt ? "alt+" : "", static_cast<unsigned>(t.ch));
        break;
      case pc::InputToken::kCsi:
      case pc::InputToken::kSs3:
      case pc::InputToken::kLinuxFunction: {
        std::string params;
        for (int i = 0; i < t.n; ++i) params += (i ? ";" : "") + std::to_string(t.params[i]);
        static constexpr const char* kNames[] = {"", "csi", "ss3", "linux"};
        std::snprintf(b, sizeof b, "%s(%s%c) ", kNames[t.kind], params.c_str(), t.final);
        break;
      }
      case pc::InputToken::kMouse:
        std::snprintf(b, sizeof b, "mouse(%d,%d,%d%s%s) ", t.mouse.code, t.mouse.x, t.mouse.y,
                      t.mouse.release ? ",release" : "", t.mouse.press() ? ",press" : "");
        break;
      case pc::InputToken::kFocusOut: std::snprintf(b, sizeof b, "focus-out "); break;
    }
    tokens += b;
  }
  void on_answer(const pc::TerminalAnswer& a) override { tokens += "answer "; }
};

struct Case {
  const char* name;
  std::string bytes;
  const char* tokens;
};

const Case kCases[] = {
    {"characters_and_control_bytes", "a\r\x03\x1a\x7f\0"s, "61 D 3 1A 7F 0 "},
    {"utf8_characters_whatever_their_glyph", "\xc3\xa9\xe2\x86\x90\xe2\x82\xac", "E9 2190 20AC "},
    {"utf8_at_the_edges_of_each_length",
     "\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
     "80 7FF 800 D7FF E000 FFFF 10000 10FFFF "},
    // Overlong forms, surrogates, beyond U+10FFFF, impossible and stray bytes: swallowed whole.
    {"utf8_malformed_is_no_character",
     "\xc0\xaf\xc1\xbf\xe0\x80\x80\xe0\x9f\xbf\xf0\x8f\xbf\xbf\xed\xa0\x80\xed\xbf\xbf"
     "\xf4\x90\x80\x80\xf5\x80\x80\x80\xf8\xff\x80\xbf" "k",
     "6B "},
    // A character cut short by a byte that cannot go on with it: dropped, and that byte read
    // afresh, an Esc or the lead of the next character too.
    {"utf8_cut_short_by_the_next_byte",
     "\xc3" "a" "\xe2\x82" "b" "\xf0\x9f\x98" ESC "x" "\xe2" "\xc3\xa9",
     "61 62 alt+78 E9 "},
    {"alt_is_lost_with_a_malformed_character", ESC "\xc0\xaf" "a" ESC "\xe2\x82" "b" ESC "\xc3\xa9",
     "61 62 alt+E9 "},
    {"alt_characters", ESC "x" ESC "1" ESC "\t" ESC "\x7f" ESC "\xc3\xa9", "alt+78 alt+31 alt+9 alt+7F alt+E9 "},
    {"lone_esc_doubled_or_before_a_control", ESC ESC "\r" ESC, "1B 1B D 1B "},
    {"introducers_alone_are_alt_characters", SS3, "alt+4F "},
    {"modified_keys_without_a_bios_code_are_still_keys", CSI "1;2A" CSI "3;5~" CSI "1;9A",
     "csi(1;2A) csi(3;5~) csi(1;9A) "},
    {"ss3_keys_and_old_modifier_forms", SS3 "P" SS3 "5D" SS3 "q", "ss3(P) ss3(5D) ss3(q) "},
    {"linux_console_function_keys", CSI "[A" CSI "[E", "linux(A) linux(E) "},
    {"rxvt_shift_form", CSI "7$" "\r" CSI "2$y", "csi(7$) D "},
    {"sgr_mouse", CSI "<0;10;5M" CSI "<32;11;5M" CSI "<0;11;5m" CSI "<64;3;3M",
     "mouse(0,10,5,press) mouse(32,11,5) mouse(0,11,5,release) mouse(64,3,3) "},
    {"x10_and_urxvt_mouse", CSI "M +%" CSI "M#+%" CSI "34;12;6M",
     "mouse(0,11,5,press) mouse(3,11,5) mouse(2,12,6,press) "},
    {"focus_lost_and_gained", CSI "O" CSI "I", "focus-out "},
    {"answers_never_tokens", CSI "?62;4c" ESC "P>|XTerm(1)" ESC "\\" CSI "12;40R",
     "answer answer csi(12;40R) "},
    {"no_key_at_all_swallowed", ESC "]0;t\a" CSI "200~ab" CSI "201~" CSI "?1;2$y" CSI "1:2A" ESC "(B" "k",
     "6B "},
};

TEST(InputScannerTest, BytesBecomeTokens) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (bool byte_by_byte : {false, true}) {
      pc::InputScanner s;
      s.set_esc_timeout_us(50'000);
      Recorder r;
      const auto* p = reinterpret_cast<const uint8_t*>(c.bytes.data());
      if (byte_by_byte) {
        for (size_t i = 0; i < c.bytes.size(); ++i) s.feed(p + i, 1, 0, r);
      } else {
        s.feed(p, c.bytes.size(), 0, r);
      }
      s.expire(1'000'000, r);
      EXPECT_EQ(r.tokens, c.tokens) << (byte_by_byte ? "byte by byte" : "as read");
    }
  }
}

}  // namespace
