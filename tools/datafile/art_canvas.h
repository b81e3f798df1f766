// Art as the art viewer shows it: streamed to a cleared 80x25 colour screen, with the key
// prompt drawn on row 25 afterwards (columns 31 to 49). Art taller than 24 rows scrolls as it
// is drawn and only its last screenful stays, which an advert may mean to do but a picture
// that merely came out too tall does not; art in the prompt's cells is drawn over; art saved
// as UTF-8 shows every character as two or three wrong ones. Each is found here, with the
// place in the source that causes it.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "datafile/problem.h"

namespace datafile {

inline constexpr int kArtRows = 24;  // rows the art has; row 25 is the prompt's
inline constexpr int kPromptRow = 25;
inline constexpr int kPromptFirstColumn = 31, kPromptLastColumn = 49;

// Where the art scrolls the screen: an error unless it may scroll (an advert meant to roll
// by); and a warning when what it leaves covers the prompt's cells.
std::vector<Problem> CanvasProblems(std::span<const uint8_t> art, const std::string& name,
                                    bool may_scroll);

// A screen image drawn the same way may use all 25 rows: an error where it would scroll.
std::vector<Problem> ScreenProblems(std::span<const uint8_t> art, const std::string& name);

// The first cell (1-based) inside columns col1..col2 and rows row1..row2 that shows something
// on the 80x25 screen `art` draws: a glyph, or a background other than black.
struct Cell {
  int col = 0, row = 0;
};
std::optional<Cell> FirstShownCell(std::span<const uint8_t> art, int col1, int row1, int col2, int row2);

// An error when the art reads as UTF-8 text of code page 437 characters rather than as the
// bytes themselves: an editor saved it in the wrong encoding.
std::vector<Problem> Utf8ArtProblems(std::span<const uint8_t> art, const std::string& name);

}  // namespace datafile
