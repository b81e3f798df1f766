#include "datafile/art_canvas.h"

#include <cstring>
#include <memory>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace datafile {

namespace {

// Where byte `at` of the art stands in its source: lines end with LF, columns count bytes.
struct Place {
  int line = 1, column = 1;
};
Place PlaceOf(std::span<const uint8_t> art, size_t at) {
  Place p;
  for (size_t i = 0; i < at && i < art.size(); ++i) {
    if (art[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

// A cell the reader sees: a glyph, or a background other than black.
bool Visible(const pc::VideoMemory& v, int col, int row) {
  const uint8_t ch = v.ch(col, row), attr = v.attr(col, row);
  return !(ch == ' ' || ch == 0x00 || ch == 0xFF) || (attr & 0x70) != 0;
}

bool AnyVisible(const pc::VideoMemory& v, int row, int first_col, int last_col) {
  for (int c = first_col; c <= last_col; ++c)
    if (Visible(v, c, row)) return true;
  return false;
}

// Where the art scrolls the 80x25 screen, found by the console device itself, so the check
// keeps its rules (a cursor-down stops at the bottom row, a place below it is ignored, the
// 80th character of a row wraps by itself). A byte can scroll the screen only with the
// cursor on the bottom row; before each such byte the top two rows are marked, and the byte
// scrolled if the second row's mark moved up to the first. Only this machine's screen is
// marked: the device draws the same whatever the screen holds.
struct Scroll {
  size_t at;    // the first byte that scrolls, or the art's size
  int scrolls;  // how many times the art scrolls the screen
};

bool Marked(const pc::VideoMemory& v, int row, uint8_t mark) {
  return v.ch(0, row) == mark && v.ch(pc::kColumns - 1, row) == mark;
}

Scroll FindScroll(std::span<const uint8_t> art) {
  auto screen = std::make_unique<pc::Machine>();
  screen->set_mode(pc::kModeC80);
  const int bottom = kPromptRow - 1;  // 0-based
  constexpr uint8_t kFirstRow = 'A', kSecondRow = 'B';
  Scroll s{art.size(), 0};
  for (size_t i = 0; i < art.size(); ++i) {
    const bool may_scroll = screen->cursor().row >= bottom;
    if (may_scroll) {
      screen->video.fill(0, 0, pc::kColumns - 1, 0, kFirstRow, 0x07);
      screen->video.fill(0, 1, pc::kColumns - 1, 1, kSecondRow, 0x07);
    }
    screen->ansi.write(art[i]);
    if (may_scroll && Marked(screen->video, 0, kSecondRow)) {
      if (s.scrolls++ == 0) s.at = i;
    }
  }
  return s;
}

// The last byte after which the prompt's cells show something, on the 25-row screen as the
// viewer leaves it; the art's size when they end up clear.
size_t PromptCovered(std::span<const uint8_t> art) {
  auto screen = std::make_unique<pc::Machine>();
  screen->set_mode(pc::kModeC80);
  const int row = kPromptRow - 1, first = kPromptFirstColumn - 1, last = kPromptLastColumn - 1;
  size_t at = art.size();
  bool covered = false;
  for (size_t i = 0; i < art.size(); ++i) {
    screen->ansi.write(art[i]);
    const bool now = AnyVisible(screen->video, row, first, last);
    if (now && !covered) at = i;
    covered = now;
  }
  return covered ? at : art.size();
}

}  // namespace

std::vector<Problem> ScreenProblems(std::span<const uint8_t> art, const std::string& name) {
  const Scroll s = FindScroll(art);
  if (s.at == art.size()) return {};
  const Place p = PlaceOf(art, s.at);
  return {Problem{name, p.line, p.column,
                  "the screen goes on below row 25 here and would scroll: the magazine copies "
                  "the 80x25 screen as drawn, so keep it to 25 rows and leave the bottom right "
                  "cell alone",
                  Severity::Error}};
}

std::vector<Problem> CanvasProblems(std::span<const uint8_t> art, const std::string& name,
                                    bool may_scroll) {
  std::vector<Problem> found;
  const Scroll s = FindScroll(art);
  if (s.at < art.size() && !may_scroll) {
    const Place p = PlaceOf(art, s.at);
    const int lost = s.scrolls;
    found.push_back(Problem{
        name, p.line, p.column,
        "the art goes on below row " + std::to_string(kArtRows) + " here: it is " +
            std::to_string(kArtRows + lost) + " rows tall, so the art viewer's screen scrolls and its top " +
            std::to_string(lost) + (lost == 1 ? " row is" : " rows are") + " gone when the key prompt "
            "shows; keep it to " + std::to_string(kArtRows) + " rows of 80 columns, or set "
            "scrolls = true on its item if it is meant to roll by",
        Severity::Error});
  }
  if (const size_t at = PromptCovered(art); at < art.size()) {
    const Place p = PlaceOf(art, at);
    found.push_back(Problem{name, p.line, p.column,
                            "the art leaves something in the key prompt's cells (row 25, columns " +
                                std::to_string(kPromptFirstColumn) + " to " +
                                std::to_string(kPromptLastColumn) + "), which the prompt draws over",
                            Severity::Warning});
  }
  return found;
}

std::optional<Cell> FirstShownCell(std::span<const uint8_t> art, int col1, int row1, int col2, int row2) {
  auto screen = std::make_unique<pc::Machine>();
  screen->set_mode(pc::kModeC80);
  screen->ansi.write(art.data(), art.size());
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c)
      if (Visible(screen->video, c - 1, r - 1)) return Cell{c, r};
  return std::nullopt;
}

std::vector<Problem> Utf8ArtProblems(std::span<const uint8_t> art, const std::string& name) {
  size_t first = art.size(), first_len = 0, sequences = 0;
  for (size_t i = 0; i < art.size();) {
    const uint8_t b = art[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const size_t len = pc::DecodeUtf8(art.data() + i, art.size() - i, &cp);
    if (len == 0) return {};
    // Code page 437 art is never made of characters only code page 437 has, spelled in
    // UTF-8, unless an editor converted it.
    if (pc::UnicodeToCp437(cp) < 0) return {};
    if (sequences++ == 0) {
      first = i;
      first_len = len;
    }
    i += len;
  }
  if (sequences == 0) return {};
  std::string glyph(reinterpret_cast<const char*>(art.data() + first), first_len), shown;
  char buf[4];
  for (size_t k = 0; k < first_len; ++k) shown.append(buf, pc::Cp437ToUtf8(art[first + k], buf));
  const Place p = PlaceOf(art, first);
  return {Problem{name, p.line, p.column,
                  "the art is UTF-8 text, not code page 437 bytes: '" + glyph + "' is " +
                      std::to_string(first_len) + " bytes here and shows as '" + shown +
                      "'; save it as code page 437 (CP437, \"IBM PC\" or \"DOS\" in ANSI editors)",
                  Severity::Error}};
}

}  // namespace datafile
