#include "platform/browser/screen_text.h"

#include <cstring>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/vga_look.h"

namespace pc {
namespace {

// Box drawing, block elements and geometric shapes: drawn, never read.
constexpr bool Drawing(char32_t cp) { return cp >= 0x2500 && cp <= 0x25FF; }
constexpr bool LetterOrDigit(char32_t cp) {
  return (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') ||
         (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) || (cp >= 0x391 && cp <= 0x3C9);
}

std::string RowText(const uint8_t* chars, int from, int to) { return WordsOf(chars + from, to - from); }

std::string Shown(const uint8_t* chars) {
  std::string out;
  char utf8[4];
  for (int col = 0; col < kColumns; ++col) out.append(utf8, Cp437ToUtf8(chars[col], utf8));
  return out;
}

}  // namespace

std::string WordsOf(const uint8_t* chars, int n) {
  std::string out;
  char utf8[4];
  for (int i = 0; i < n;) {
    // One run of cells that are neither blank nor drawn: a word, or art made of signs.
    auto blank = [&](int k) {
      return BlankGlyph(chars[k]) || Drawing(kCp437ToUnicode[chars[k]]);
    };
    if (blank(i)) {
      ++i;
      continue;
    }
    int end = i;
    bool readable = false;
    while (end < n && !blank(end)) readable |= LetterOrDigit(kCp437ToUnicode[chars[end++]]);
    if (readable || end - i < 3) {
      if (!out.empty()) out += ' ';
      for (int k = i; k < end; ++k) out.append(utf8, Cp437ToUtf8(chars[k], utf8));
    }
    i = end;
  }
  return out;
}

void ScreenText::update(const Machine& m, std::string* announce) {
  const VideoMemory& v = m.video;
  std::memset(changed_, 0, sizeof changed_);
  if (v.generation() == generation_ && v.rows() == rows_) return;
  generation_ = v.generation();
  const bool resized = v.rows() != rows_;
  rows_ = v.rows();

  int count[256] = {};
  for (int row = 0; row < rows_; ++row)
    for (int col = 0; col < kColumns; ++col) ++count[v.attr(col, row)];

  // The best candidate so far: a run that gained a bright foreground beats one that did not
  // (a highlight bar brightens its text), then the rarer colour on the screen wins.
  int best_rank = -1;
  std::string best;
  for (int row = 0; row < rows_; ++row) {
    bool text_changed = resized;
    for (int col = 0; col < kColumns; ++col) text_changed |= v.ch(col, row) != chars_[row][col];
    for (int col = 0; col < kColumns; ++col) {
      if (text_changed || v.attr(col, row) == attrs_[row][col]) continue;
      // A run of cells that changed colour only: a candidate for the highlight.
      const uint8_t attr = v.attr(col, row);
      const bool brightened = (attr & 0x08) && !(attrs_[row][col] & 0x08);
      int end = col;
      while (end < kColumns && v.attr(end, row) == attr && v.attr(end, row) != attrs_[row][end]) ++end;
      const int rank = (brightened ? 1 << 16 : 0) + (kColumns * kMaxRows - count[attr]);
      if (rank > best_rank) {
        std::string text = RowText(chars_[row], col, end);
        if (!text.empty()) {
          best_rank = rank;
          best = std::move(text);
        }
      }
      col = end - 1;
    }
    for (int col = 0; col < kColumns; ++col) {
      chars_[row][col] = v.ch(col, row);
      attrs_[row][col] = v.attr(col, row);
    }
    if (text_changed) {
      text_[row] = RowText(chars_[row], 0, kColumns);
      shown_[row] = Shown(chars_[row]);
      changed_[row] = true;
    }
  }
  if (announce) *announce = best;
}

}  // namespace pc
