// The run-time library's text console, keyboard and timer services over the emulated PC.
// Positions are 1-based and relative to the current window.
#pragma once
#include <cstdarg>
#include <cstdint>

namespace dos {

inline constexpr int C80 = 3, C4350 = 64;
inline constexpr int _NOCURSOR = 0, _NORMALCURSOR = 2;
enum Colors {
  BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
  DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};
inline constexpr int BLINK = 128;

void textmode(int mode);
void clrscr();
void window(int left, int top, int right, int bottom);
void gotoxy(int x, int y);
int wherex();
int wherey();
void textcolor(int color);
void textbackground(int color);
int cprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int vcprintf(const char* fmt, va_list ap);
void _setcursortype(int type);
void delay(unsigned ms);
int kbhit();
int getch();

// Inspection for tests and the other services of this layer.
struct ConsoleState {
  int left, top, right, bottom;  // window, 1-based inclusive
  uint8_t attr;                  // current text attribute
  uint8_t startup_attr;          // attribute under the cursor at program start, blink cleared
  int pending_scan;              // second code of an extended key, or -1
};
const ConsoleState& console_state();
// Program start: reads the start-up attribute and sets the whole-screen window.
void console_reset();

}  // namespace dos
