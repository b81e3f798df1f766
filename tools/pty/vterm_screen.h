// A real terminal emulator (libvterm) to read back what a program sent: cells with their
// colours, the cursor, and the modes a program sets (alternate screen, mouse reporting). The
// end-to-end and presenter tests, the frame benchmark and the scale driver all read through it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace pty {

// One cell as the terminal shows it.
struct Cell {
  char32_t ch = 0;  // 0 for a cell never written or erased
  // Palette index 0-15 as the terminal sees it (SGR 30-37 -> 0-7, 90-97 -> 8-15), or
  // kDefault when the terminal's default colour is used, or kRgb for a 24-bit colour.
  int fg = kDefault, bg = kDefault;
  uint32_t fg_rgb = 0, bg_rgb = 0;  // 0xRRGGBB, valid when fg/bg == kRgb
  bool blink = false, bold = false, reverse = false;

  static constexpr int kDefault = -1, kRgb = -2;
};

// DOS colour number (0-15) <-> terminal palette index: the orders differ (DOS 1 is blue,
// ANSI 1 is red).
int AnsiIndexOfDos(int dos);
int DosOfAnsiIndex(int ansi);
// DOS colour of a cell's foreground / background: from the 16 indexed colours, or a 24-bit
// colour that is exactly its VGA value; -1 otherwise.
int DosFg(const Cell& c);
int DosBg(const Cell& c);

// Mouse reporting as set by the program (?1000 click, ?1002 drag, ?1003 move).
enum class MouseMode { kNone = 0, kClick = 1, kDrag = 2, kMove = 3 };

class VtScreen {
 public:
  VtScreen(int cols, int rows);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  // Program output, as the terminal receives it, in pieces of any size.
  void feed(std::string_view bytes);
  // What the terminal answered to queries since the last call (to be sent to the program).
  std::string take_replies();
  void resize(int cols, int rows);

  int cols() const { return cols_; }
  int rows() const { return rows_; }

  // 0-based column and row.
  Cell cell(int col, int row) const;
  // The row as UTF-8, blank or erased cells as spaces, trailing blanks trimmed.
  std::string row_text(int row) const;
  // Every row, joined with '\n'.
  std::string text() const;
  bool contains(std::string_view utf8) const;
  // Row of the first occurrence of utf8, or -1.
  int find_row(std::string_view utf8) const;

  int cursor_col() const;
  int cursor_row() const;
  bool cursor_visible() const { return cursor_visible_; }
  bool alt_screen() const { return alt_screen_; }
  MouseMode mouse_mode() const { return mouse_; }
  const std::string& title() const { return title_; }
  int bells() const { return bells_; }

  // Whether autowrap (DECAWM) is on. libvterm has no query for it, so this writes two
  // characters past the last column of the top row and looks where the second landed:
  // it changes the screen, so call it after every other check.
  bool probe_autowrap();

 private:
  static int on_settermprop(int prop, void* val, void* user);
  static int on_bell(void* user);

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int cols_, rows_;
  bool cursor_visible_ = true;
  bool alt_screen_ = false;
  MouseMode mouse_ = MouseMode::kNone;
  std::string title_;
  int bells_ = 0;
  std::string partial_;  // a UTF-8 character's first bytes, held for the next feed
};

}  // namespace pty
