// The console device as the DOS ANSI driver draws a byte stream: one row per behaviour,
// each run once through the bulk write (fast path for printable runs) and once byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ansi_device.h"
#include "platform/video.h"
#include "support/headless_fixture.h"

namespace {

using namespace std::string_literals;

// Kept as its own literal because escapes are converted before adjacent literals join: ESC "A"
// gives two bytes, whereas "\x1bA" would be read as one hexadecimal escape.
#define ESC "\x1b"

// How Prepare leaves the screen before a case's writes; Fresh is the power-on screen with nothing
// drawn.
enum class Start {
  Fresh,
  Filled,  // every row r full of the letter 'A' + r - 1 in 0x07, written straight to video memory
  Rows50,  // the 80x50 mode
};

// Cells from (col,row) on that row must read `text`; attr -1 leaves attributes unchecked.
struct Span {
  // One-based; the span checks text.size() cells to the right on this row only.
  int col, row;
  // Compared byte by byte, so it may hold NUL, control bytes or bytes above 0x7F as glyphs.
  std::string text;
  int attr = -1;
};
// Every cell of the inclusive rectangle holds ch (or any, -1) in attr (or any, -1).
struct Rect {
  // One-based corners, both included.
  int col1, row1, col2, row2;
  int ch;
  int attr = -1;
};

// One behaviour: the writes fed to the device and everything expected afterwards. A field left at
// its default is either unchecked or expects the untouched state.
struct Case {
  const char* name;
  // Kept separate so a sequence can straddle call boundaries; ByteByByte feeds the same bytes in
  // the same order.
  std::vector<std::string> writes;  // separate write calls
  Start setup = Start::Fresh;
  std::vector<Span> spans = {};
  std::vector<Rect> rects = {};
  int col = 0, row = 0;  // expected 1-based cursor; 0 leaves it unchecked
  int attr = -1;         // expected device attribute after the stream
  // Compared exactly, so the empty default requires that nothing was typed.
  std::string keys = "";  // typed into the keyboard buffer (status reports)
  // Bells during this case's writes only; Check receives the difference of the host's running
  // total.
  int beeps = 0;
  // The expected wrap state at the end. Every case checks it, so the cases that turn wrap off must
  // say so.
  bool wrap = true;
};

// n copies of c. Xs(80) fills exactly one row, which is what makes the wrap cases wrap.
std::string Xs(int n, char c = 'X') { return std::string(static_cast<size_t>(n), c); }

// 30 lines "L1".."L30", each ended by CR LF.
std::string ThirtyLines() {
  // After the 30th line end, the cursor sits on an empty row 25, so rows 1 to 24 hold L7 to L30.
  std::string s;
  for (int i = 1; i <= 30; ++i) s += "L" + std::to_string(i) + "\r\n";
  return s;
}

// 60 full rows, row k all of the letter 'a' + (k - 1) % 26: the wrap alone scrolls.
std::string SixtyFullRows() {
  // Sixty wraps leave rows 37 to 60 on screen. Row 37 is 'a' + 36 % 26 = 'k' at the top, and row
  // 60 is 'a' + 59 % 26 = 'h' on row 24.
  std::string s;
  for (int k = 1; k <= 60; ++k) s += Xs(80, static_cast<char>('a' + (k - 1) % 26));
  return s;
}

// More parameters than the device keeps: 40 times "1;" then 31.
std::string ManyParams() {
  std::string s = ESC "[";
  for (int i = 0; i < 40; ++i) s += "1;";
  // The case below expects bright red. The overflowing parameters all land in the last slot, so
  // the 31 written there last wins, while the earlier 1 still gives intensity.
  return s + "31mq";
}

// Each case runs both through BulkWrite and ByteByByte. Attributes use the VGA layout: foreground
// in bits 0 to 3 with bit 3 as intensity, background in bits 4 to 6, blink in bit 7. For example,
// 0x1E is yellow (intense brown) on blue, and 0xC7 is blink plus red background plus light grey.
// Fills from ED and scrolling use the current attribute, blink included. Counts wrap at 256: ESC
// [300D moves 300 % 256 = 44 columns, from 60 to 16, and ESC [286m acts as 30, a black foreground,
// giving 0x00.
const std::vector<Case> kCases = {
    // --- Plain bytes, wrap and scroll ---
    {.name = "glyph", .writes = {"A"}, .spans = {{1, 1, "A", 0x07}}, .col = 2, .row = 1},
    {.name = "wrap_is_immediate", .writes = {Xs(80)}, .rects = {{1, 1, 80, 1, 'X', 0x07}}, .col = 1, .row = 2},
    {.name = "full_row_then_crlf_leaves_empty_row",
     .writes = {Xs(80) + "\r\nY"},
     .spans = {{1, 3, "Y"}},
     .rects = {{1, 2, 80, 2, ' ', 0x07}},
     .col = 2, .row = 3},
    {.name = "bottom_right_glyph_scrolls",
     .writes = {ESC "[25;80HZ"},
     .setup = Start::Filled,
     .rects = {{1, 1, 80, 1, 'B', 0x07}, {1, 23, 80, 23, 'X'}, {1, 24, 79, 24, 'Y'},
               {80, 24, 80, 24, 'Z', 0x07}, {1, 25, 80, 25, ' ', 0x07}},
     .col = 1, .row = 25},
    {.name = "wrap_off_overwrites_last_column",
     .writes = {ESC "[=7l" ESC "[25;80HZW"},
     .setup = Start::Filled,
     .rects = {{1, 1, 80, 1, 'A'}, {80, 25, 80, 25, 'W', 0x07}, {1, 24, 80, 24, 'X'}},
     .col = 80, .row = 25, .wrap = false},
    {.name = "wrap_off_and_on_with_question_mark",
     .writes = {ESC "[?7l" ESC "[?7h" ESC "[25;80HZ"},
     .setup = Start::Filled,
     .rects = {{1, 1, 80, 1, 'B'}, {80, 24, 80, 24, 'Z'}, {1, 25, 80, 25, ' ', 0x07}},
     .col = 1, .row = 25},
    {.name = "scroll_fills_in_current_attr",
     .writes = {ESC "[25;10H" ESC "[44m\n"},
     .rects = {{1, 25, 80, 25, ' ', 0x17}},
     .col = 10, .row = 25, .attr = 0x17},
    {.name = "scroll_fill_keeps_blink_bit",
     .writes = {ESC "[25;1H" ESC "[5;41m\n"},
     .rects = {{1, 25, 80, 25, ' ', 0xC7}},
     .col = 1, .row = 25},
    {.name = "wrap_on_bottom_row_scrolls_in_attr",
     .writes = {ESC "[25;1H" ESC "[44m" + Xs(80)},
     .rects = {{1, 24, 80, 24, 'X', 0x17}, {1, 25, 80, 25, ' ', 0x17}},
     .col = 1, .row = 25},
    {.name = "lf_keeps_column", .writes = {"ABC\nD"}, .spans = {{4, 2, "D"}}, .col = 5, .row = 2},
    {.name = "cr_returns_to_column_1", .writes = {"ABC\rX"}, .spans = {{1, 1, "XBC"}}, .col = 2, .row = 1},
    {.name = "backspace_is_not_destructive_and_stops_at_column_1",
     .writes = {"AB\bC\r\b"},
     .spans = {{1, 1, "AC "}},
     .col = 1, .row = 1},
    {.name = "backspace_after_wrap_stays_on_new_row", .writes = {Xs(80) + "\b"}, .col = 1, .row = 2},
    {.name = "thirty_lines_scroll", .writes = {ThirtyLines()},
     .spans = {{1, 1, "L7 "}, {1, 24, "L30"}},
     .rects = {{1, 25, 80, 25, ' ', 0x07}},
     .col = 1, .row = 25},
    {.name = "more_scrolls_than_rows_in_one_write", .writes = {SixtyFullRows()},
     .rects = {{1, 1, 80, 1, 'k', 0x07}, {1, 24, 80, 24, 'h', 0x07}, {1, 25, 80, 25, ' ', 0x07}},
     .col = 1, .row = 25},
    {.name = "bell_beeps_without_drawing", .writes = {"A\aB"}, .spans = {{1, 1, "AB"}}, .col = 3, .row = 1, .beeps = 1},
    {.name = "control_bytes_are_glyphs",
     .writes = {"\x01\x02\x03\x0c\x7f\x1a"},
     .spans = {{1, 1, "\x01\x02\x03\x0c\x7f\x1a", 0x07}},
     .col = 7, .row = 1},
    {.name = "nul_is_a_blank_glyph", .writes = {"A\0B"s}, .spans = {{1, 1, "A\0B"s}}, .col = 4, .row = 1},
    {.name = "tab_is_a_glyph", .writes = {"AB\t"}, .spans = {{1, 1, "AB\t"}}, .col = 4, .row = 1},
    {.name = "byte_9b_is_not_csi", .writes = {"\x9b" "1m"}, .spans = {{1, 1, "\x9b" "1m", 0x07}}, .col = 4, .row = 1},
    {.name = "cursor_forward_skips_cells", .writes = {"ABCD\r" ESC "[2Cx"}, .spans = {{1, 1, "ABxD"}}},

    // --- Erase ---
    {.name = "ed_2_clears_in_attr_and_homes",
     .writes = {ESC "[44m" ESC "[2JHi"},
     .setup = Start::Filled,
     .spans = {{1, 1, "Hi", 0x17}},
     .rects = {{3, 1, 80, 25, ' ', 0x17}},
     .col = 3, .row = 1, .attr = 0x17},
    {.name = "ed_0_clears_all", .writes = {ESC "[5;5H" ESC "[J"}, .setup = Start::Filled,
     .rects = {{1, 1, 80, 25, ' ', 0x07}}, .col = 1, .row = 1},
    {.name = "ed_1_clears_all", .writes = {ESC "[5;5H" ESC "[1J"}, .setup = Start::Filled,
     .rects = {{1, 1, 80, 25, ' ', 0x07}}, .col = 1, .row = 1},
    {.name = "ed_fill_keeps_blink_bit", .writes = {ESC "[5;44m" ESC "[2J"}, .rects = {{1, 1, 80, 25, ' ', 0x97}}},
    {.name = "ed_leaves_unseen_rows", .writes = {ESC "[2J"}, .setup = Start::Filled,
     .rects = {{1, 26, 80, 26, 'Z'}}},
    {.name = "el_clears_to_end_of_row",
     .writes = {ESC "[0;1;37;41m" ESC "[3;10H" ESC "[K"},
     .setup = Start::Filled,
     .rects = {{10, 3, 80, 3, ' ', 0x4F}, {1, 3, 9, 3, 'C', 0x07}, {1, 4, 80, 4, 'D'}},
     .col = 10, .row = 3},
    {.name = "el_parameter_ignored",
     .writes = {ESC "[0;1;37;41m" ESC "[3;10H" ESC "[2K"},
     .setup = Start::Filled,
     .rects = {{10, 3, 80, 3, ' ', 0x4F}, {1, 3, 9, 3, 'C', 0x07}},
     .col = 10, .row = 3},

    // --- SGR ---
    {.name = "sgr_bold_and_reset", .writes = {ESC "[1ma" ESC "[0mb"}, .spans = {{1, 1, "a", 0x0F}, {2, 1, "b", 0x07}}},
    {.name = "sgr_colour_keeps_intensity", .writes = {ESC "[1;31ma" ESC "[32mb"},
     .spans = {{1, 1, "a", 0x0C}, {2, 1, "b", 0x0A}}},
    {.name = "sgr_yellow_on_blue", .writes = {ESC "[0;1;33;44mt"}, .spans = {{1, 1, "t", 0x1E}}},
    {.name = "sgr_blink_on_red", .writes = {ESC "[0;5;41mt"}, .spans = {{1, 1, "t", 0xC7}}},
    {.name = "sgr_7_masks_not_swaps", .writes = {ESC "[0;1;33;44m" ESC "[7mr"}, .spans = {{1, 1, "r", 0x78}}},
    {.name = "sgr_8_keeps_intensity", .writes = {ESC "[0;1;33;44m" ESC "[8mc"}, .spans = {{1, 1, "c", 0x08}}},
    {.name = "sgr_4_is_blue", .writes = {ESC "[4mu"}, .spans = {{1, 1, "u", 0x01}}},
    {.name = "sgr_4_keeps_intensity", .writes = {ESC "[0;1;33;44m" ESC "[4mu"}, .spans = {{1, 1, "u", 0x19}}},
    {.name = "sgr_trailing_empty_resets", .writes = {ESC "[1;mx" ESC "[;1my"},
     .spans = {{1, 1, "x", 0x07}, {2, 1, "y", 0x0F}}},
    {.name = "sgr_22_ignored", .writes = {ESC "[0;22;31mz"}, .spans = {{1, 1, "z", 0x04}}},
    {.name = "sgr_256_colour_form_sets_blink", .writes = {ESC "[0;38;5;196mq"}, .spans = {{1, 1, "q", 0x87}}},
    {.name = "sgr_parameter_modulo_256", .writes = {ESC "[286mk"}, .spans = {{1, 1, "k", 0x00}}},
    {.name = "sgr_left_to_right", .writes = {ESC "[0;1;5;31;44;0;32mg"}, .spans = {{1, 1, "g", 0x02}}},
    {.name = "sgr_double_zero_resets_without_drawing", .writes = {ESC "[1;44m" ESC "[0;m"},
     .rects = {{1, 1, 80, 1, ' ', 0x07}}, .col = 1, .row = 1, .attr = 0x07},
    {.name = "sgr_empty_is_reset", .writes = {ESC "[1;44m" ESC "[m"}, .attr = 0x07},
    {.name = "sgr_unknown_values_ignored", .writes = {ESC "[1;2;3;9;25;39;49;90;107m"}, .attr = 0x0F},
    {.name = "parameters_past_capacity_overwrite_last", .writes = {ManyParams()},
     .spans = {{1, 1, "q", 0x0C}}},
    {.name = "state_persists_between_writes", .writes = {ESC "[1;31m", "x"}, .spans = {{1, 1, "x", 0x0C}}},
    {.name = "sequence_split_across_writes", .writes = {"A" ESC "[1;4", "4mB"},
     .spans = {{1, 1, "A", 0x07}, {2, 1, "B", 0x1F}}},
    {.name = "sequence_split_at_escape", .writes = {"A" ESC, "[1mB"}, .spans = {{1, 1, "AB"}, {2, 1, "B", 0x0F}}},

    // --- Cursor positioning ---
    {.name = "cup_home", .writes = {"abc" ESC "[H"}, .col = 1, .row = 1},
    {.name = "cup_empty_row", .writes = {ESC "[;5H"}, .col = 5, .row = 1},
    {.name = "cup_row_only", .writes = {ESC "[5H"}, .col = 1, .row = 5},
    {.name = "cup_zeros", .writes = {ESC "[7;7H" ESC "[0;0H"}, .col = 1, .row = 1},
    {.name = "cup_column_clamped", .writes = {ESC "[10;99H"}, .col = 80, .row = 10},
    {.name = "hvp_same_as_cup", .writes = {ESC "[01;05f"}, .col = 5, .row = 1},
    {.name = "cup_row_below_screen_ignored", .writes = {ESC "[3;3H" ESC "[30;10H"}, .col = 3, .row = 3},
    {.name = "cuf_stops_at_column_80", .writes = {ESC "[1;75H" ESC "[10CQ"}, .spans = {{80, 1, "Q"}}, .col = 1, .row = 2},
    {.name = "cub_cuu_at_home", .writes = {ESC "[D" ESC "[A"}, .col = 1, .row = 1},
    {.name = "cub_255", .writes = {ESC "[1;40H" ESC "[255D"}, .col = 1, .row = 1},
    {.name = "cub_256_is_one", .writes = {ESC "[1;40H" ESC "[256D"}, .col = 39, .row = 1},
    {.name = "cub_300_is_44", .writes = {ESC "[1;60H" ESC "[300D"}, .col = 16, .row = 1},
    {.name = "cuu_counts", .writes = {ESC "[10;10H" ESC "[3A"}, .col = 10, .row = 7},
    {.name = "cud_clamps_at_bottom", .writes = {ESC "[23;5H" ESC "[5B"}, .col = 5, .row = 25},
    {.name = "cud_does_not_scroll", .writes = {ESC "[25;1H" ESC "[9B"}, .setup = Start::Filled,
     .rects = {{1, 1, 80, 1, 'A'}}, .col = 1, .row = 25},
    {.name = "save_and_restore", .writes = {ESC "[5;7H" ESC "[s" ESC "[20;1H" ESC "[uS"},
     .spans = {{7, 5, "S"}}, .col = 8, .row = 5},
    {.name = "restore_without_save_homes", .writes = {ESC "[9;9H" ESC "[u"}, .col = 1, .row = 1},
    {.name = "save_after_wrap_keeps_new_row", .writes = {Xs(80) + ESC "[s" ESC "[9;9H" ESC "[u"}, .col = 1, .row = 2},

    // --- Status report, modes, key reassignment ---
    {.name = "status_report_types_reply", .writes = {ESC "[5;12H" ESC "[6n"},
     .rects = {{1, 1, 80, 25, ' ', 0x07}}, .col = 12, .row = 5, .keys = "\x1b[05;12R\r"},
    {.name = "cursor_report_written_does_nothing", .writes = {ESC "[3;4R"},
     .rects = {{1, 1, 80, 1, ' '}}, .col = 1, .row = 1},
    {.name = "vt_cursor_hide_does_nothing", .writes = {ESC "[?25lA"}, .spans = {{1, 1, "A "}}, .col = 2, .row = 1},
    {.name = "mode_3_clears_in_light_grey", .writes = {ESC "[44m" ESC "[5;5H" ESC "[=3h"},
     .setup = Start::Filled, .rects = {{1, 1, 80, 25, ' ', 0x07}}, .col = 1, .row = 1, .attr = 0x17},
    {.name = "mode_reset_also_sets_video_mode", .writes = {ESC "[5;5H" ESC "[=2l"}, .setup = Start::Filled,
     .rects = {{1, 1, 80, 25, ' ', 0x07}}, .col = 1, .row = 1},
    {.name = "mode_0_and_graphics_clear", .writes = {ESC "[=h" "ab" ESC "[=19h"},
     .setup = Start::Filled, .rects = {{1, 1, 80, 25, ' ', 0x07}}, .col = 1, .row = 1},
    {.name = "unknown_mode_does_nothing", .writes = {ESC "[=8h" ESC "[=33h"}, .setup = Start::Filled,
     .rects = {{1, 1, 80, 1, 'A'}}, .col = 1, .row = 1},
    {.name = "mode_set_leaves_50_row_mode", .writes = {ESC "[=3h" ESC "[40;1H"}, .setup = Start::Rows50,
     .col = 1, .row = 1},
    {.name = "quoted_string_in_sgr", .writes = {ESC "[\"Hi\"mA"}, .spans = {{1, 1, "A ", 0x07}}, .col = 2, .row = 1},
    {.name = "unterminated_quote_swallows", .writes = {ESC "[\"Hello\r\nAB" ESC "[1m"},
     .rects = {{1, 1, 80, 2, ' '}}, .col = 1, .row = 1, .attr = 0x07},
    {.name = "quote_closes_only_on_same_character", .writes = {ESC "['a\"b'mC"}, .spans = {{1, 1, "C "}}},
    {.name = "key_reassignment_discarded", .writes = {ESC "[0;68;\"dir\";13p"},
     .rects = {{1, 1, 80, 1, ' '}}, .col = 1, .row = 1},
    {.name = "key_reassignment_with_controls_in_string", .writes = {ESC "[0;68;\"a\x1b\r\n\";13pZ"},
     .spans = {{1, 1, "Z "}}, .col = 2, .row = 1},
    {.name = "extended_keyboard_switch_discarded", .writes = {ESC "[1qZ"}, .spans = {{1, 1, "Z "}}, .col = 2, .row = 1},

    // --- Malformed and unknown sequences ---
    {.name = "unknown_final_is_drawn", .writes = {ESC "[5X" ESC "[2E"}, .spans = {{1, 1, "XE "}}, .col = 3, .row = 1},
    {.name = "unknown_final_drops_parameters", .writes = {ESC "[1;31t" "a"}, .spans = {{1, 1, "ta", 0x07}}},
    {.name = "vt_save_is_not_supported", .writes = {ESC "7"}, .spans = {{1, 1, "7"}}, .col = 2, .row = 1},
    {.name = "escape_then_letter_draws_letter", .writes = {ESC "A"}, .spans = {{1, 1, "A"}}, .col = 2, .row = 1},
    {.name = "escape_then_cr_acts", .writes = {"ab" ESC "\r"}, .spans = {{1, 1, "ab"}}, .col = 1, .row = 1},
    {.name = "double_escape_keeps_second", .writes = {ESC ESC "[1mb"}, .spans = {{1, 1, "b", 0x0F}}, .col = 2, .row = 1},
    {.name = "escape_inside_sequence_is_drawn", .writes = {ESC "[1;3" ESC "[0mx"},
     .spans = {{1, 1, "\x1b[0mx", 0x07}}, .attr = 0x07},
    {.name = "cr_inside_sequence_acts", .writes = {"ab" ESC "[1\rx"}, .spans = {{1, 1, "xb", 0x07}}, .attr = 0x07},
    {.name = "lf_inside_sequence_acts", .writes = {ESC "[1\nx"}, .spans = {{1, 2, "x", 0x07}}},
    {.name = "bell_inside_sequence_beeps", .writes = {ESC "[1\ax"}, .spans = {{1, 1, "x", 0x07}}, .beeps = 1},
    {.name = "intermediate_byte_ends_sequence", .writes = {ESC "[1 m"}, .spans = {{1, 1, " m", 0x07}}, .attr = 0x07},
    {.name = "high_byte_ends_sequence", .writes = {ESC "[1\xdbm"}, .spans = {{1, 1, "\xdbm", 0x07}}},
    {.name = "osc_title_is_text", .writes = {ESC "]0;t\a"}, .spans = {{1, 1, "]0;t "}}, .col = 5, .row = 1, .beeps = 1},

    // --- The 50-row mode ---
    {.name = "rows50_bottom_right_scrolls", .writes = {ESC "[50;80HZ"}, .setup = Start::Rows50,
     .spans = {{80, 49, "Z"}}, .rects = {{1, 50, 80, 50, ' ', 0x07}}, .col = 1, .row = 50},
    {.name = "rows50_cud_clamps", .writes = {ESC "[45;3H" ESC "[99B"}, .setup = Start::Rows50, .col = 3, .row = 50},
};

// Parameterised over kCases; Prepare and Check are shared by the two feeding styles, which must
// agree on every case.
class AnsiDeviceTest : public test::HeadlessTest, public ::testing::WithParamInterface<Case> {
 protected:
  void Prepare(Start setup) {
    // Starts each case from the power-on state, then switches to the 50-row mode for Rows50 before
    // anything is drawn.
    pc().power_on();
    if (setup == Start::Rows50) pc().set_mode(pc::kModeC4350);
    if (setup == Start::Filled) {
      // Writes cells straight into video memory, a character byte followed by its attribute byte,
      // so the device's cursor and attribute keep their power-on values. All kMaxRows rows are
      // filled, past the 25 shown, which lets ed_leaves_unseen_rows find 'Z' in row 26.
      uint8_t* mem = pc().video.mutable_bytes();
      for (int r = 0; r < pc::kMaxRows; ++r)
        for (int c = 0; c < pc::kColumns; ++c) {
          mem[pc::VideoMemory::offset(c, r)] = static_cast<uint8_t>('A' + r);
          mem[pc::VideoMemory::offset(c, r) + 1] = 0x07;
        }
    }
  }

  // beeps is this case's count alone, computed by the caller.
  void Check(const Case& k, int beeps) {
    // Spans use EXPECT so every wrong cell is listed. The rectangles use ASSERT, which returns
    // from Check at the first wrong cell and so also skips the cursor, key and beep checks after
    // it.
    for (const Span& s : k.spans)
      for (size_t i = 0; i < s.text.size(); ++i) {
        const int col = s.col + static_cast<int>(i);
        // The expected char is cast to uint8_t so bytes such as 0x9B or 0xDB compare as the
        // unsigned values the screen holds.
        EXPECT_EQ(ch(col, s.row), static_cast<uint8_t>(s.text[i])) << "cell " << col << "," << s.row;
        if (s.attr >= 0) { EXPECT_EQ(attr(col, s.row), s.attr) << "attr " << col << "," << s.row; }
      }
    for (const Rect& r : k.rects)
      for (int row = r.row1; row <= r.row2; ++row)
        for (int col = r.col1; col <= r.col2; ++col) {
          if (r.ch >= 0) { ASSERT_EQ(ch(col, row), r.ch) << "cell " << col << "," << row; }
          if (r.attr >= 0) { ASSERT_EQ(attr(col, row), r.attr) << "attr " << col << "," << row; }
        }
    // Zero means unchecked, since the cursor is reported one-based.
    if (k.col) { EXPECT_EQ(cursor_col(), k.col); }
    if (k.row) { EXPECT_EQ(cursor_row(), k.row); }
    // The device's current attribute, which can differ from every drawn cell. For example, mode 3
    // clears in 0x07 yet the device keeps 0x17.
    if (k.attr >= 0) { EXPECT_EQ(pc().ansi.attr(), k.attr); }
    EXPECT_EQ(pc().ansi.wrap(), k.wrap);
    // Empties the keyboard buffer and compares every key, so a case that types more or fewer keys
    // than listed fails. Replies carry scan code 0.
    std::string keys;
    while (!pc().keyboard.empty()) {
      const pc::Key key = pc().keyboard.pop();
      EXPECT_EQ(key.scan, 0);
      keys.push_back(static_cast<char>(key.ascii));
    }
    EXPECT_EQ(keys, k.keys);
    EXPECT_EQ(beeps, k.beeps);
  }
};

// Passes each string of writes in one call; beeps are counted as the rise in the host's running
// total.
TEST_P(AnsiDeviceTest, BulkWrite) {
  const Case& k = GetParam();
  Prepare(k.setup);
  const int beeps = host().beeps;
  // Passes an explicit byte count, so a string holding NUL, as in nul_is_a_blank_glyph, is passed
  // whole.
  for (const std::string& w : k.writes)
    pc().ansi.write(reinterpret_cast<const uint8_t*>(w.data()), w.size());
  Check(k, host().beeps - beeps);
}

// Feeds the same bytes one at a time through the single-byte overload, so every sequence is split
// at every boundary; the results must match BulkWrite's.
TEST_P(AnsiDeviceTest, ByteByByte) {
  const Case& k = GetParam();
  Prepare(k.setup);
  const int beeps = host().beeps;
  for (const std::string& w : k.writes)
    for (char c : w) pc().ansi.write(static_cast<uint8_t>(c));
  Check(k, host().beeps - beeps);
}

// Names each instantiated test after its case, so case names must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Behaviour, AnsiDeviceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Tests that need state carried between steps, outside the table.
class AnsiDeviceState : public test::HeadlessTest {};

// The device honours cursor moves made by other output between its bytes.
TEST_F(AnsiDeviceState, FollowsCursorMovedElsewhere) {
  // After "ab" the cursor is at column 3 of row 1. set_cursor takes zero-based values, so (9, 3)
  // is column 10, row 4, where 'c' must land.
  pc().ansi.write(reinterpret_cast<const uint8_t*>("ab"), 2);
  pc().set_cursor(9, 3);
  pc().ansi.write('c');
  EXPECT_EQ(ch(10, 4), 'c');
  EXPECT_EQ(cursor_col(), 11);
  EXPECT_EQ(cursor_row(), 4);
}

TEST_F(AnsiDeviceState, StatusReportInFiftyRowMode) {
  pc().set_mode(pc::kModeC4350);
  // ESC [n without the 6 still reports. The reply gives row 50 and column 80 of the 50-row mode,
  // both in two digits.
  const std::string s = ESC "[50;80H" ESC "[n";
  pc().ansi.write(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  std::string keys;
  while (!pc().keyboard.empty()) keys.push_back(static_cast<char>(pc().keyboard.pop().ascii));
  EXPECT_EQ(keys, "\x1b[50;80R\r");
}

}  // namespace
