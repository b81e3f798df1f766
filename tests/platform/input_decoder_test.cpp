// Terminal bytes, split into reads at given times, and the DOS keys and mouse reports they
// decode to. The Esc timeout is 50 ms throughout.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/terminal/input_decoder.h"

namespace {

using pc::InputEvent;
using namespace std::string_literals;
using Events = std::vector<InputEvent>;

#define ESC "\x1b"
#define CSI "\x1b["
#define SS3 "\x1bO"

constexpr uint64_t kMs = 1000;
constexpr uint64_t kEscTimeoutUs = 50 * kMs;

InputEvent K(uint8_t ascii) { InputEvent e; e.key = pc::Key{ascii, 0}; return e; }
InputEvent X(uint8_t scan) { InputEvent e; e.key = pc::Key{0, scan}; return e; }
InputEvent M(int col, int row, uint8_t buttons) {
  InputEvent e;
  e.kind = InputEvent::kMouse;
  e.col = col, e.row = row, e.buttons = buttons;
  return e;
}
InputEvent Kind(InputEvent::Kind k) { InputEvent e; e.kind = k; return e; }
const InputEvent kIntr = Kind(InputEvent::kInterrupt);
const InputEvent kSusp = Kind(InputEvent::kSuspend);
const InputEvent kEscKey = K(27);

std::string Show(const InputEvent& e) {
  char b[48];
  switch (e.kind) {
    case InputEvent::kKey: std::snprintf(b, sizeof b, "key(%d,0x%02X)", e.key.ascii, e.key.scan); break;
    case InputEvent::kMouse: std::snprintf(b, sizeof b, "mouse(%d,%d,%d)", e.col, e.row, e.buttons); break;
    case InputEvent::kInterrupt: return "interrupt";
    case InputEvent::kSuspend: return "suspend";
  }
  return b;
}
std::string Show(const std::vector<InputEvent>& v) {
  std::string s;
  for (const InputEvent& e : v) s += Show(e) + " ";
  return s;
}

struct Read {
  uint64_t ms;  // when the read arrives
  std::string bytes;
};

struct Case {
  const char* name;
  std::vector<Read> reads;
  std::vector<InputEvent> events;
  // expire() is called at this time after the last read (0: not called).
  uint64_t settle_ms = 1000;
};

class Recorder : public pc::InputSink {
 public:
  std::vector<InputEvent> events;
  std::vector<std::string> answers;  // "kind:body"
  void on_input(const InputEvent& e) override { events.push_back(e); }
  void on_answer(const pc::TerminalAnswer& a) override {
    static constexpr const char* kKinds[] = {"DA1", "DA2", "DCS", "APC", "DSR", "WIN"};
    answers.push_back(std::string(kKinds[a.kind]) + ":" +
                      std::string(reinterpret_cast<const char*>(a.data), a.len));
  }
};

Recorder DecodeAll(const std::vector<Read>& reads, uint64_t settle_ms, bool byte_by_byte) {
  pc::InputDecoder d;
  d.set_esc_timeout_us(kEscTimeoutUs);
  Recorder r;
  for (const Read& rd : reads) {
    const auto* p = reinterpret_cast<const uint8_t*>(rd.bytes.data());
    if (byte_by_byte) {
      for (size_t i = 0; i < rd.bytes.size(); ++i) d.feed(p + i, 1, rd.ms * kMs, r);
    } else {
      d.feed(p, rd.bytes.size(), rd.ms * kMs, r);
    }
  }
  if (settle_ms) d.expire(settle_ms * kMs, r);
  return r;
}

std::vector<InputEvent> Decode(const Case& c, bool byte_by_byte) {
  return DecodeAll(c.reads, c.settle_ms, byte_by_byte).events;
}

const std::vector<Case> kCases = {
    // --- Plain bytes ---
    {"printable", {{0, "aZ~ 5"}}, {K('a'), K('Z'), K('~'), K(' '), K('5')}},
    {"enter_tab_linefeed", {{0, "\r\t\n"}}, {K(13), K(9), K(10)}},
    {"backspace_del_and_ctrl_h", {{0, "\x7f\x08"}}, {K(8), K(8)}},
    {"ctrl_letters", {{0, "\x0c\x01\x18"}}, {K(12), K(1), K(24)}},
    {"ctrl_c_interrupts_ctrl_z_suspends", {{0, "a\x03\x1a"}}, {K('a'), kIntr, kSusp}},
    {"nul_dropped", {{0, "\0a"s}}, {K('a')}},

    // --- Key sequences of the common terminals ---
    {"arrows_csi", {{0, CSI "A" CSI "B" CSI "C" CSI "D"}}, {X(0x48), X(0x50), X(0x4D), X(0x4B)}},
    {"arrows_ss3", {{0, SS3 "A" SS3 "B" SS3 "C" SS3 "D"}}, {X(0x48), X(0x50), X(0x4D), X(0x4B)}},
    {"home_every_form", {{0, CSI "H" SS3 "H" CSI "1~" CSI "7~"}}, {X(0x47), X(0x47), X(0x47), X(0x47)}},
    {"end_every_form", {{0, CSI "F" SS3 "F" CSI "4~" CSI "8~"}}, {X(0x4F), X(0x4F), X(0x4F), X(0x4F)}},
    {"pages_insert_delete", {{0, CSI "5~" CSI "6~" CSI "2~" CSI "3~"}}, {X(0x49), X(0x51), X(0x52), X(0x53)}},
    {"f1_f4_ss3", {{0, SS3 "P" SS3 "Q" SS3 "R" SS3 "S"}}, {X(0x3B), X(0x3C), X(0x3D), X(0x3E)}},
    {"f1_f4_vt220", {{0, CSI "11~" CSI "12~" CSI "13~" CSI "14~"}}, {X(0x3B), X(0x3C), X(0x3D), X(0x3E)}},
    {"f1_f5_linux_console", {{0, CSI "[A" CSI "[B" CSI "[C" CSI "[D" CSI "[E"}},
     {X(0x3B), X(0x3C), X(0x3D), X(0x3E), X(0x3F)}},
    // F11 and F12 have codes only the enhanced keyboard call reads; getch never sees them.
    {"f5_f10_and_no_f11_f12", {{0, CSI "15~" CSI "17~" CSI "18~" CSI "19~" CSI "20~" CSI "21~" CSI "23~" CSI "24~"}},
     {X(0x3F), X(0x40), X(0x41), X(0x42), X(0x43), X(0x44)}},
    {"shift_tab", {{0, CSI "Z" ESC "\t"}}, {X(0x0F), X(0x0F)}},
    {"keypad_application_mode", {{0, SS3 "M" SS3 "q" SS3 "k"}}, {K(13), K('1'), K('+')}},

    // --- Modifiers: as the BIOS files them, nothing where only the enhanced call has a code ---
    {"ctrl_left_right", {{0, CSI "1;5D" CSI "1;5C"}}, {X(0x73), X(0x74)}},
    {"ctrl_home_end_pages", {{0, CSI "1;5H" CSI "1;5F" CSI "5;5~" CSI "6;5~"}}, {X(0x77), X(0x75), X(0x84), X(0x76)}},
    {"shift_ctrl_alt_function_keys", {{0, CSI "1;2P" CSI "15;2~" CSI "17;5~" CSI "1;3Q" CSI "21;3~"}},
     {X(0x54), X(0x58), X(0x63), X(0x69), X(0x71)}},
    {"modifier_1_is_plain", {{0, CSI "1;1A"}}, {X(0x48)}},
    // Shift+Up is Up, Meta+Up and Ctrl+Del nothing, Shift+F11 nothing, Ctrl+Shift+Left Ctrl+Left.
    {"modifiers_the_bios_ignores_or_lacks",
     {{0, CSI "1;2A" CSI "1;9A" CSI "3;5~" CSI "23;2~" CSI "1;6D" "x"}}, {X(0x48), X(0x73), K('x')}},
    {"old_ss3_modifier_forms", {{0, SS3 "5D" SS3 "1;5C"}}, {X(0x73), X(0x74)}},
    {"rxvt_ctrl_forms", {{0, CSI "5^" CSI "11^" CSI "8^" SS3 "d" SS3 "c" SS3 "a" CSI "a"}},
     {X(0x84), X(0x5E), X(0x75), X(0x73), X(0x74)}},
    {"rxvt_shift_form_at_end_of_input", {{0, CSI "7$"}}, {X(0x47)}},
    {"rxvt_shift_form_then_key", {{0, CSI "7$" "\r" CSI "2$ "}}, {X(0x47), K(13), X(0x52), K(' ')}},
    {"dollar_as_intermediate_byte", {{0, CSI "2$y" "z"}}, {K('z')}},
    {"alt_letter", {{0, ESC "x" ESC "Q"}}, {X(0x2D), X(0x10)}},
    // ESC and a printable character the PC has no Alt key for: the Esc key, then the character
    // (GNU screen sends a held-back Esc together with the next key). Alt+Backspace stays dropped.
    {"esc_then_printable_without_alt_key", {{0, ESC "1" ESC " " ESC "\x7f" "a"}},
     {kEscKey, K('1'), kEscKey, K(' '), K('a')}},
    {"esc_esc_sequence_is_esc_then_key", {{0, ESC ESC "[C"}}, {kEscKey, X(0x4D)}},
    {"alt_o_and_p_alone", {{0, ESC "O"}, {200, ESC "P"}}, {X(0x18), X(0x19)}},

    // --- UTF-8 ---
    {"utf8_to_cp437", {{0, "\xc3\xa9\xc2\xa3\xe2\x96\x88"}}, {K(0x82), K(0x9C), K(0xDB)}},
    {"utf8_split_across_reads", {{0, "\xe2"}, {5, "\x96"}, {9, "\x91"}}, {K(0xB0)}},
    {"utf8_without_cp437_form_dropped", {{0, "\xe2\x82\xac" "a"}}, {K('a')}},
    {"utf8_control_glyphs_never_act", {{0, "\xe2\x86\x90\xe2\x99\xaa\xe2\x98\xba" "a"}}, {K('a')}},
    {"utf8_invalid_dropped", {{0, "\xff\x80\xc0\xaf\xed\xa0\x80\xf8" "b"}}, {K('b')}},
    {"utf8_truncated_then_ascii", {{0, "\xc3" "x\xe2\x82" "y"}}, {K('x'), K('y')}},
    {"esc_then_utf8_character", {{0, ESC "\xc3\xb8" "a"}}, {kEscKey, K(0xED), K('a')}},

    // --- Telling Esc from a sequence ---
    {"lone_esc_after_timeout", {{0, ESC}}, {kEscKey}},
    {"lone_esc_not_before_timeout", {{0, ESC}}, {}, 49},
    {"esc_then_late_bytes_are_keys", {{0, ESC}, {60, "[A"}}, {kEscKey, K('['), K('A')}},
    {"slow_link_sequence_decodes", {{0, ESC}, {40, "["}, {80, "1"}, {120, "5"}, {160, "~"}}, {X(0x3F)}},
    {"slow_link_mouse_report", {{0, ESC "["}, {30, "<0;5"}, {60, ";2M"}}, {M(4, 1, 1)}},
    {"esc_esc_sequence", {{0, ESC ESC "[A"}}, {kEscKey, X(0x48)}},
    {"esc_esc_alone", {{0, ESC ESC}}, {kEscKey, kEscKey}},
    {"esc_then_control_byte", {{0, ESC "\r"}}, {kEscKey, K(13)}},
    {"stalled_sequence_dropped", {{0, CSI "1;"}, {151, "a"}}, {K('a')}},
    {"stalled_sequence_kept_until_three_timeouts", {{0, CSI "1;"}, {140, "5D"}}, {X(0x73)}},

    // --- Unknown, malformed, overlong, replies, strings, paste ---
    {"unknown_sequences_swallowed",
     {{0, CSI "29~" CSI "1;2;3;4;5;6;7;8;9x" CSI "97;5u" CSI "I" CSI "O" ESC "(B" CSI "E" "k"}}, {K('k')}},
    {"replies_swallowed", {{0, CSI "12;40R" CSI "?1;2c" CSI ">0;95;0c" CSI "?1;2$y" "k"}}, {K('k')}},
    {"overlong_csi_swallowed_whole", {{0, CSI + std::string(100, '1') + "A" "b"}}, {K('b')}},
    {"sub_parameters_dropped", {{0, CSI "1:2A" "c"}}, {K('c')}},
    {"osc_with_bel", {{0, ESC "]0;title\a" "a"}}, {K('a')}},
    {"dcs_with_st", {{0, ESC "P1$r0m" ESC "\\" "a"}}, {K('a')}},
    {"string_split_across_reads", {{0, ESC "]52;c;QUJD"}, {10, "REVG" ESC}, {20, "\\b"}}, {K('b')}},
    {"string_interrupted_by_sequence", {{0, ESC "]0;ti" CSI "A"}}, {X(0x48)}},
    {"bracketed_paste_dropped", {{0, CSI "200~hello" CSI "A\x03" ESC}, {5, "[201~x"}}, {K('x')}},
    {"ctrl_c_inside_sequence", {{0, CSI "1;\x03"}}, {kIntr}},
    {"escape_inside_sequence_restarts", {{0, CSI "1;" CSI "B"}}, {X(0x50)}},

    // --- Mouse ---
    {"sgr_press_drag_release",
     {{0, CSI "<0;10;5M" CSI "<32;12;6M" CSI "<2;12;6M" CSI "<32;13;6M" CSI "<0;13;6m" CSI "<34;14;6M" CSI "<2;14;6m"}},
     {M(9, 4, 1), M(11, 5, 1), M(11, 5, 3), M(12, 5, 3), M(12, 5, 2), M(13, 5, 2), M(13, 5, 0)}},
    {"sgr_middle_button", {{0, CSI "<1;3;3M" CSI "<1;3;3m"}}, {M(2, 2, 4), M(2, 2, 0)}},
    // A notch moves the pointer, then scrolls as three Up or Down presses; sideways only moves.
    {"sgr_wheel_moves_and_scrolls", {{0, CSI "<0;1;1M" CSI "<64;7;7M" CSI "<65;8;8M" CSI "<66;9;9M"}},
     {M(0, 0, 1), M(6, 6, 1), X(0x48), X(0x48), X(0x48), M(7, 7, 1), X(0x50), X(0x50), X(0x50),
      M(8, 8, 1)}},
    {"x10_wheel_scrolls", {{0, CSI "M`+%" CSI "Ma+%"}},
     {M(10, 4, 0), X(0x48), X(0x48), X(0x48), M(10, 4, 0), X(0x50), X(0x50), X(0x50)}},
    {"no_button_motion_clears_held", {{0, CSI "<2;1;1M" CSI "<35;20;10M"}}, {M(0, 0, 2), M(19, 9, 0)}},
    {"coordinates_clamped", {{0, CSI "<35;300;300M" CSI "<35;0;0M"}}, {M(299, 299, 0), M(0, 0, 0)}},
    {"x10_press_release", {{0, CSI "M +%" CSI "M#+%"}}, {M(10, 4, 1), M(10, 4, 0)}},
    {"x10_raw_high_bytes", {{0, CSI "M\"\xff\xff" CSI "M#!!"}}, {M(222, 222, 2), M(0, 0, 0)}},
    {"x10_split_across_reads", {{0, CSI "M"}, {10, " "}, {20, "+%"}}, {M(10, 4, 1)}},
    {"urxvt_press_motion_release", {{0, CSI "32;11;5M" CSI "64;12;6M" CSI "34;12;6M" CSI "35;13;6M"}},
     {M(10, 4, 1), M(11, 5, 1), M(11, 5, 3), M(12, 5, 0)}},
    {"focus_out_releases_buttons", {{0, CSI "<0;4;4M" CSI "O"}}, {M(3, 3, 1), M(3, 3, 0)}},
    {"malformed_sgr_mouse_dropped", {{0, CSI "<0;4M" CSI "<0;4;4;4M" CSI "<0;4;4x" "q"}}, {K('q')}},
};

class InputDecoderTest : public ::testing::TestWithParam<Case> {};

TEST_P(InputDecoderTest, Decodes) {
  const Case& c = GetParam();
  const std::vector<InputEvent> got = Decode(c, false);
  EXPECT_EQ(Show(got), Show(c.events));
}

// A read that arrives one byte at a time (at the same moments) decodes the same.
TEST_P(InputDecoderTest, DecodesByteByByte) {
  const Case& c = GetParam();
  EXPECT_EQ(Show(Decode(c, true)), Show(c.events));
}

INSTANTIATE_TEST_SUITE_P(Input, InputDecoderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Answers to the capability queries, as terminals send them: whole, split, late, garbled,
// repeated, overlong. None of their bytes may become a key; complete ones reach on_answer.
struct AnswerCase {
  const char* name;
  std::vector<Read> reads;
  std::vector<std::string> answers;
  std::vector<InputEvent> events;
};

const std::string kLongBody(pc::InputDecoder::kMaxAnswer, '7');

const std::vector<AnswerCase> kAnswerCases = {
    {"xterm_vt340_whole_batch",
     {{0, ESC "P1$r0;38:2::1:2:3m" ESC "\\" ESC "P>|XTerm(379)" ESC "\\" CSI "?63;1;2;4;6;9;15;16;22;28c"}},
     {"DCS:1$r0;38:2::1:2:3m", "DCS:>|XTerm(379)", "DA1:63;1;2;4;6;9;15;16;22;28"}, {}},
    {"tcap_kitty_and_da2",
     {{0, ESC "P1+r524742=382F382F38" ESC "\\" ESC "_Gi=31;OK" ESC "\\" CSI ">1;4000;19c" "k"}},
     {"DCS:1+r524742=382F382F38", "APC:Gi=31;OK", "DA2:1;4000;19"}, {K('k')}},
    {"early_answer_before_keys", {{0, CSI "?62;c" "ab"}}, {"DA1:62;"}, {K('a'), K('b')}},
    {"answer_between_keys", {{0, "a" ESC "P0+r5463" ESC "\\" "b"}}, {"DCS:0+r5463"}, {K('a'), K('b')}},
    {"split_across_slow_reads",
     {{0, ESC "P1$r0;3"}, {400, "8:2::1:2:3m" ESC}, {900, "\\" CSI "?64;"}, {1500, "4c"}},
     {"DCS:1$r0;38:2::1:2:3m", "DA1:64;4"}, {}},
    {"dcs_ended_by_bel", {{0, ESC "P>|tmux 3.3a\a" "x"}}, {"DCS:>|tmux 3.3a"}, {K('x')}},
    {"repeated_answers", {{0, CSI "?6c" CSI "?6c"}, {50, CSI "?6c"}}, {"DA1:6", "DA1:6", "DA1:6"}, {}},
    {"garbled_by_a_key_is_not_an_answer", {{0, ESC "P1$r0;38" CSI "A" "z"}}, {}, {X(0x48), K('z')}},
    {"stalled_past_the_limit_is_dropped", {{0, ESC "P1+r52"}, {1200, "q"}}, {}, {K('q')}},
    {"longest_answer_handed_on", {{0, ESC "P" + kLongBody + ESC "\\"}}, {"DCS:" + kLongBody}, {}},
    {"one_byte_too_long_swallowed", {{0, ESC "P" + kLongBody + "7" ESC "\\" "k"}}, {}, {K('k')}},
    {"overlong_swallowed_whole", {{0, ESC "_G" + std::string(10000, 'A') + ESC "\\" "k"}}, {}, {K('k')}},
    {"osc_colour_report_is_not_an_answer", {{0, ESC "]11;rgb:0000/0000/0000" ESC "\\" "k"}}, {}, {K('k')}},
    // GNU screen passes on an Esc it held together with the status answer that released it.
    {"status_report_releases_a_held_esc", {{0, ESC ESC "[0n" "k"}}, {"DSR:0"}, {kEscKey, K('k')}},
    {"cursor_report_and_da1_with_many_attributes",
     {{0, CSI "5;1R" CSI "?65;1;2;3;4;6;8;9;15;16;17;18;21;22;28;29c"}},
     {"DA1:65;1;2;3;4;6;8;9;15;16;17;18;21;22;28;29"}, {}},
};

class AnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTest, ReachesTheSinkAndNeverTheKeyboard) {
  const AnswerCase& c = GetParam();
  for (bool byte_by_byte : {false, true}) {
    const Recorder r = DecodeAll(c.reads, c.reads.back().ms + 2000, byte_by_byte);
    EXPECT_EQ(r.answers, c.answers) << (byte_by_byte ? "byte by byte" : "as read");
    EXPECT_EQ(Show(r.events), Show(c.events)) << (byte_by_byte ? "byte by byte" : "as read");
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerTest, ::testing::ValuesIn(kAnswerCases),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// Keys typed ahead and the start-up answers, in any order and split at any byte (each part
// read a few milliseconds after the one before, within the Esc timeout): the keys come out in
// order and every answer is recognised, wherever it falls.
TEST(AnswerTest, KeysAndAnswersInterleavedSplitAtEveryByte) {
  struct Stream {
    std::string bytes;
    std::vector<std::string> answers;
    std::vector<InputEvent> events;
  };
  const Stream streams[] = {
      // Y typed before the greeting, ahead of xterm's whole answer.
      {"y" ESC "P1$r0;38:2::1:2:3m" ESC "\\" ESC "P1$r2 q" ESC "\\" CSI "?64;1;2;6c" "\r",
       {"DCS:1$r0;38:2::1:2:3m", "DCS:1$r2 q", "DA1:64;1;2;6"}, {K('y'), K(13)}},
      // Esc and an arrow between answers; a click after the window reports.
      {ESC "P1+r5463" ESC "\\" ESC ESC "[C" CSI "6;20;10t" CSI "4;500;800t" CSI "<0;5;3M" CSI "?62c" "n",
       {"DCS:1+r5463", "WIN:6;20;10", "WIN:4;500;800", "DA1:62"}, {kEscKey, X(0x4D), M(4, 2, 1), K('n')}},
      // An answer, a key, the same answer again.
      {CSI "?1;2c" "q" CSI "?1;2c", {"DA1:1;2", "DA1:1;2"}, {K('q')}},
  };
  for (const Stream& st : streams) {
    for (size_t at = 0; at < st.bytes.size(); ++at) {
      SCOPED_TRACE(testing::Message() << "split at " << at << " of " << Show(st.events));
      const std::vector<Read> reads =
          at == 0 ? std::vector<Read>{{0, st.bytes}}
                  : std::vector<Read>{{0, st.bytes.substr(0, at)}, {5, st.bytes.substr(at)}};
      const Recorder r = DecodeAll(reads, 2000, false);
      EXPECT_EQ(r.answers, st.answers);
      EXPECT_EQ(Show(r.events), Show(st.events));
    }
  }
}

// The host sleeps until next_deadline_us(); each deadline must be the right one, and gone
// once handled, or the host would wake too late or spin.
TEST(InputDecoderDeadline, FollowsThePendingInput) {
  pc::InputDecoder d;
  d.set_esc_timeout_us(kEscTimeoutUs);
  Recorder r;
  EXPECT_EQ(d.next_deadline_us(), UINT64_MAX);

  d.feed(reinterpret_cast<const uint8_t*>(ESC), 1, 1000 * kMs, r);
  EXPECT_EQ(d.next_deadline_us(), 1050 * kMs);  // a lone ESC: one timeout
  d.feed(reinterpret_cast<const uint8_t*>("[1"), 2, 1020 * kMs, r);
  EXPECT_EQ(d.next_deadline_us(), 1170 * kMs);  // a partial sequence: three, from its last byte
  d.expire(1169 * kMs, r);
  EXPECT_EQ(d.next_deadline_us(), 1170 * kMs);
  d.expire(1170 * kMs, r);
  EXPECT_EQ(d.next_deadline_us(), UINT64_MAX);
  EXPECT_TRUE(r.events.empty());

  const std::string paste = CSI "200~abc";
  d.feed(reinterpret_cast<const uint8_t*>(paste.data()), paste.size(), 2000 * kMs, r);
  EXPECT_NE(d.next_deadline_us(), UINT64_MAX);  // a paste that never ends stops swallowing
  d.expire(d.next_deadline_us(), r);
  d.feed(reinterpret_cast<const uint8_t*>("z"), 1, 9000 * kMs, r);
  EXPECT_EQ(Show(r.events), Show(Events{K('z')}));
}

TEST(InputDecoderDeadline, ResetForgetsPartialInputAndButtons) {
  pc::InputDecoder d;
  Recorder r;
  const std::string s = CSI "<0;2;2M" CSI "1;";
  d.feed(reinterpret_cast<const uint8_t*>(s.data()), s.size(), 0, r);
  d.reset();
  EXPECT_EQ(d.next_deadline_us(), UINT64_MAX);
  EXPECT_EQ(d.buffered(), 0u);
  const std::string t = "5D" CSI "<35;3;3M";
  d.feed(reinterpret_cast<const uint8_t*>(t.data()), t.size(), 0, r);
  EXPECT_EQ(Show(r.events), Show(Events{M(1, 1, 1), K('5'), K('D'), M(2, 2, 0)}));
}

TEST(InputDecoderDeadline, EscTimeoutIsConfigurable) {
  pc::InputDecoder d;
  d.set_esc_timeout_us(150 * kMs);
  Recorder r;
  d.feed(reinterpret_cast<const uint8_t*>(ESC), 1, 0, r);
  d.feed(reinterpret_cast<const uint8_t*>("["), 1, 120 * kMs, r);
  d.feed(reinterpret_cast<const uint8_t*>("B"), 1, 240 * kMs, r);
  EXPECT_EQ(Show(r.events), Show(Events{X(0x50)}));
}

}  // namespace
