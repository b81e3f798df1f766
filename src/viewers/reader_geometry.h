// Where the article reader's pieces land on the 80x25 screen (1-based columns and rows), in
// one place; header-only, so the issue tools use it without linking the program: the reader draws by it, the issue tools keep a reader screen's art clear of it,
// and the page's narrator reads the reader's text back by it.
#pragma once
#include "viewers/data_file_format.h"

namespace mag::reader {

inline constexpr int kViewLines = 18;  // body lines shown at once
inline constexpr int kPageStep = 17;   // lines PgUp and PgDn move: one line stays in view
inline constexpr int kTextRow = 4;     // the first row of the text area
inline constexpr int kLastTextRow = kTextRow + kViewLines - 1;
inline constexpr int kNameCol = 28;    // the author's and the title's first column
inline constexpr int kLastNameCol = kNameCol + kNameWidth - 1;  // each fills its bytes' cells
inline constexpr int kAuthorRow = 2, kTitleRow = 3;
inline constexpr int kMarkerCol = 80;  // the position marker on rows 1 and 2
inline constexpr int kFigureCol = 76;  // the percentage, three cells on row 1
inline constexpr int kLastFigureCol = kFigureCol + 2;
inline constexpr int kBarRow = 22;     // the row of the UP, DOWN and ESC mouse targets

}  // namespace mag::reader
