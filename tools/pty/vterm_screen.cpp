#include "vterm_screen.h"

#include <vterm.h>

#include <cstring>

#include "platform/ansi_colours.h"
#include "platform/cp437.h"
#include "platform/terminal/palette.h"
#include "platform/vga_look.h"

namespace pty {
namespace {

void AppendUtf8(char32_t cp, std::string& out) {
  char buf[4];
  out.append(buf, pc::EncodeUtf8(cp, buf));
}

void ReadColor(const VTermColor& c, bool is_fg, int& index, uint32_t& rgb) {
  if (is_fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) {
    index = Cell::kDefault;
  } else if (VTERM_COLOR_IS_INDEXED(&c)) {
    index = c.indexed.idx;
  } else {
    index = Cell::kRgb;
    rgb = (uint32_t{c.rgb.red} << 16) | (uint32_t{c.rgb.green} << 8) | c.rgb.blue;
  }
}

}  // namespace

int AnsiIndexOfDos(int dos) {
  return dos >= 0 && dos < 16 ? pc::AnsiOfDos(static_cast<uint8_t>(dos)) : -1;
}
int DosOfAnsiIndex(int ansi) {
  return ansi >= 0 && ansi < 16 ? pc::DosOfAnsi(static_cast<uint8_t>(ansi)) : -1;
}
// A 24-bit colour counts as a DOS colour only when it is exactly its VGA value, an entry of
// 16-255 only when it is the one chosen for that colour.
int DosOfColour(int index, uint32_t rgb) {
  if (index >= 16) {
    for (int d = 0; d < 16; ++d)
      if (pc::VgaToXterm256(static_cast<uint8_t>(d)) == index) return d;
    return -1;
  }
  if (index != Cell::kRgb) return DosOfAnsiIndex(index);
  for (int d = 0; d < 16; ++d)
    if (pc::kVgaRgb[d] == rgb) return d;
  return -1;
}
int DosFg(const Cell& c) { return DosOfColour(c.fg, c.fg_rgb); }
int DosBg(const Cell& c) { return DosOfColour(c.bg, c.bg_rgb); }

VtScreen::VtScreen(int cols, int rows) : cols_(cols), rows_(rows) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks cb{};
    cb.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
      return VtScreen::on_settermprop(prop, val, user);
    };
    cb.bell = &VtScreen::on_bell;
    return cb;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() { vterm_free(vt_); }

int VtScreen::on_settermprop(int prop, void* v, void* user) {
  auto* self = static_cast<VtScreen*>(user);
  auto* val = static_cast<VTermValue*>(v);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: self->cursor_visible_ = val->boolean; break;
    case VTERM_PROP_ALTSCREEN: self->alt_screen_ = val->boolean; break;
    case VTERM_PROP_MOUSE: self->mouse_ = static_cast<MouseMode>(val->number); break;
    case VTERM_PROP_TITLE: self->title_ = val->string ? val->string : ""; break;
    default: break;
  }
  return 1;
}

int VtScreen::on_bell(void* user) {
  ++static_cast<VtScreen*>(user)->bells_;
  return 1;
}

namespace {

// Where a UTF-8 character cut short at the end of bytes begins, or bytes.size() when the
// last one is whole (or no character at all: stray bytes are libvterm's to replace).
size_t CutCharacterStart(std::string_view bytes) {
  for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return need > back ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

}  // namespace

void VtScreen::feed(std::string_view bytes) {
  // libvterm decodes each write on its own: a character split between two writes becomes
  // two replacement cells and shifts the row, so its first bytes wait for the rest.
  std::string joined;
  if (!partial_.empty()) {
    joined = partial_ + std::string(bytes);
    partial_.clear();
    bytes = joined;
  }
  const size_t whole = CutCharacterStart(bytes);
  partial_.assign(bytes.substr(whole));
  if (whole > 0) vterm_input_write(vt_, bytes.data(), whole);
}

std::string VtScreen::take_replies() {
  std::string out;
  char buf[256];
  for (size_t n; (n = vterm_output_read(vt_, buf, sizeof buf)) > 0;) out.append(buf, n);
  return out;
}

void VtScreen::resize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  vterm_set_size(vt_, rows, cols);
}

Cell VtScreen::cell(int col, int row) const {
  Cell out;
  if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return out;
  VTermScreenCell c;
  std::memset(&c, 0, sizeof c);
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
  out.ch = c.chars[0];
  out.blink = c.attrs.blink;
  out.bold = c.attrs.bold;
  out.reverse = c.attrs.reverse;
  ReadColor(c.fg, true, out.fg, out.fg_rgb);
  ReadColor(c.bg, false, out.bg, out.bg_rgb);
  return out;
}

std::string VtScreen::row_text(int row) const {
  std::string out;
  if (row < 0 || row >= rows_) return out;
  out.reserve(static_cast<size_t>(cols_) * 3);
  size_t keep = 0;
  // Only the characters, not the whole cell(): reading the colours too makes a screen's text
  // 1.6 times as slow, and the scale driver reads the screens of many programs.
  VTermScreenCell c;
  for (int col = 0; col < cols_; ++col) {
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
    const char32_t ch = c.chars[0];
    AppendUtf8(ch ? ch : U' ', out);
    if (ch && ch != U' ') keep = out.size();
  }
  out.resize(keep);
  return out;
}

std::string VtScreen::text() const {
  std::string out;
  for (int row = 0; row < rows_; ++row) {
    if (row) out += '\n';
    out += row_text(row);
  }
  return out;
}

bool VtScreen::contains(std::string_view utf8) const { return find_row(utf8) >= 0; }

int VtScreen::find_row(std::string_view utf8) const {
  for (int row = 0; row < rows_; ++row)
    if (row_text(row).find(utf8) != std::string::npos) return row;
  return -1;
}

int VtScreen::cursor_col() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

int VtScreen::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

bool VtScreen::probe_autowrap() {
  // Save the cursor, write "<>" from the last column of the top row, restore.
  const std::string probe = "\x1b" "7\x1b[1;" + std::to_string(cols_) + "H<>\x1b" "8";
  feed(probe);
  return cell(0, 1).ch == U'>';
}

}  // namespace pty
