/*
 * Keeps the console window, the current attribute and a held-back extended-key scan code in one
 * file-level state, and runs the text-console calls on the emulated machine's video, cursor and
 * keyboard. Callers use 1-based, window-relative positions while the machine uses 0-based screen
 * positions, so each call converts between them. All console output goes through put_cell, which
 * handles control bytes, wraps at the window's right edge and scrolls only the window. getch and
 * kbhit share pending_scan, so an extended key reads as 0 and then its scan code.
 */
#include "console/conio.h"

#include <cstdarg>
#include <cstdio>

#include "console/format.h"
#include "platform/machine.h"

namespace dos {
namespace {

// Whole 80x25 screen, light grey on black, no pending key; console_reset replaces this with the
// real start-up state.
ConsoleState st{1, 1, 80, 25, 0x07, 0x07, -1};

pc::Machine& pc_() { return pc::machine(); }

// One cell of console output at the cursor, with the window's wrap and scroll rules.
void put_cell(uint8_t c) {
  pc::Machine& m = pc_();
  const pc::Cursor& cur = m.cursor();
  int col = cur.col + 1, row = cur.row + 1;  // 1-based screen position
  switch (c) {
    case 7: m.host().beep(); return;
    // Backspace only moves left, erases nothing, and stops at the window's left edge.
    case 8: if (col > st.left) --col; break;
    case 10: ++row; break;
    case 13: col = st.left; break;
    default:
      m.video.put(col - 1, row - 1, c, st.attr);
      // With a window of columns 1..80, a cell written at column 80 sends the cursor to column 1
      // of the next row, which may then scroll.
      if (++col > st.right) { col = st.left; ++row; }
      break;
  }
  // Only the window scrolls, and the cursor stays on its bottom row.
  if (row > st.bottom) {
    m.video.scroll_up(st.left - 1, st.top - 1, st.right - 1, st.bottom - 1, st.attr);
    row = st.bottom;
  }
  m.set_cursor(col - 1, row - 1);
}

}  // namespace

const ConsoleState& console_state() { return st; }

void console_reset() {
  pc::Machine& m = pc_();
  const pc::Cursor& c = m.cursor();
  // Masking with 0x7F drops the blink bit, so text never starts out blinking.
  st.startup_attr = m.video.attr(c.col, c.row) & 0x7F;
  st.attr = st.startup_attr;
  st.left = st.top = 1;
  st.right = pc::kColumns;
  st.bottom = m.video.rows();
  st.pending_scan = -1;
}

void textmode(int mode) {
  pc::Machine& m = pc_();
  // Any mode other than C4350 selects the 80-column colour mode.
  const int want = (mode == C4350) ? pc::kModeC4350 : pc::kModeC80;
  if (m.video.mode() != want) m.set_mode(want);
  st.left = st.top = 1;
  st.right = pc::kColumns;
  st.bottom = m.video.rows();
  st.attr = st.startup_attr;
}

void clrscr() {
  pc::Machine& m = pc_();
  m.video.fill(st.left - 1, st.top - 1, st.right - 1, st.bottom - 1, ' ', st.attr);
  m.set_cursor(st.left - 1, st.top - 1);
}

void window(int left, int top, int right, int bottom) {
  const int rows = pc_().video.rows();
  // An out-of-range or inverted window is ignored, leaving the old window and cursor as they were.
  if (left < 1 || top < 1 || right > pc::kColumns || bottom > rows || left > right || top > bottom)
    return;
  st.left = left;
  st.top = top;
  st.right = right;
  st.bottom = bottom;
  pc_().set_cursor(left - 1, top - 1);
}

void gotoxy(int x, int y) {
  if (x < 1 || y < 1 || x > st.right - st.left + 1 || y > st.bottom - st.top + 1) return;
  // Window-relative to 0-based screen: with left 10, x 1 gives column 10 + 1 - 2 = 9.
  pc_().set_cursor(st.left + x - 2, st.top + y - 2);
}

// The inverse of gotoxy: 0-based column 9 with left 10 gives 9 + 1 - 10 + 1 = 1.
int wherex() { return pc_().cursor().col + 1 - st.left + 1; }
int wherey() { return pc_().cursor().row + 1 - st.top + 1; }

void textcolor(int color) {
  // Keeps background bits 4-6 and takes the foreground nibble and blink bit 7 from color, so
  // YELLOW | BLINK gives 0x8E over the current background.
  st.attr = static_cast<uint8_t>((st.attr & 0x70) | (color & 0x8F));
}

void textbackground(int color) {
  // Only three background bits are taken; the blink bit and the foreground stay.
  st.attr = static_cast<uint8_t>((st.attr & 0x8F) | ((color & 0x07) << 4));
}

int vcprintf(const char* fmt, va_list ap) {
  char buf[kFormatBuffer];
  const int len = FormatInto(buf, fmt, ap);
  for (int i = 0; i < len; ++i) put_cell(static_cast<uint8_t>(buf[i]));
  return len;
}

int cprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int len = vcprintf(fmt, ap);
  va_end(ap);
  return len;
}

void _setcursortype(int type) { pc_().set_cursor_visible(type != _NOCURSOR); }

void delay(unsigned ms) { pc_().sleep_ms(static_cast<int>(ms)); }

int kbhit() {
  if (st.pending_scan >= 0) return 1;
  return pc_().poll_key() ? 1 : 0;
}

int getch() {
  if (st.pending_scan >= 0) {
    int s = st.pending_scan;
    st.pending_scan = -1;
    return s;
  }
  pc::Key k = pc_().wait_key();
  // ASCII 0 marks an extended key: return 0 now and keep the scan code for the next call.
  if (k.ascii == 0) {
    st.pending_scan = k.scan;
    return 0;
  }
  return k.ascii;
}

}  // namespace dos
