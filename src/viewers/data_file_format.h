// The facts of the data file's format: the bytes that end a field and how an article record
// is laid out into the article store. The loader, the art viewer and the issue tools all take
// them from here; this header needs nothing of the magazine, so the tools that make an
// issue's data file use it without linking the program.
#pragma once
#include <cstdint>

namespace mag {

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

// A record is found by a 32-bit signed offset; its first byte is the one after it.
inline constexpr int64_t kLastAddressableByte = INT32_MAX;

}  // namespace mag
