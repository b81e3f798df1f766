// The data file: its name, the stream the viewers read it through, and the facts of
// its format. The loader, the art viewer and the issue tools all take them from here.
#pragma once
#include <cstdint>

#include "console/dos_stdio.h"

namespace mag {

extern const char* datafile1;  // the data file's name, looked up in the current directory
extern dos::FILE* dfp;         // open from start-up until shutdown; null while not open

// Bytes that end a title, an author, a body or an art record. The end of the file, read
// into a byte, is 0xFF too.
inline constexpr uint8_t kEndMark = 0xFA, kEofMark = 0xFF;
constexpr bool IsEndMarker(uint8_t b) { return b == kEndMark || b == kEofMark; }

// How an article record is laid out into the article store.
inline constexpr int kNameWidth = 31;                 // bytes of a title or author kept
inline constexpr int kLines = 200;                    // body lines kept
inline constexpr int kLineWidth = 80;                 // cells a line; the 80th wraps the line
inline constexpr int kMaxLineChars = kLineWidth - 1;  // the longest line that does not wrap
inline constexpr int kTabWidth = 5;  // cells a TAB moves on, leaving what they hold

}  // namespace mag
