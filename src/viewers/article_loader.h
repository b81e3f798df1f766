// The article store and the loader that fills it from the data file.
#pragma once
#include <cstdint>

namespace mag {

inline constexpr int kLines = 200;
inline constexpr int kLineWidth = 80;
inline constexpr int kNameWidth = 31;

extern uint8_t Buffer[kLines * kLineWidth];
extern uint8_t Title[kNameWidth];
extern uint8_t Author[kNameWidth];
extern int lastline;

// Bytes that end a title, an author, a body or an art record. The end of the file, read
// into a byte, is 0xFF too.
inline constexpr uint8_t kEndMark = 0xFA, kEndAlt = 0xFF;
constexpr bool IsEndMarker(uint8_t b) { return b == kEndMark || b == kEndAlt; }

void ClearBuffer();
// Loads the record of `article`; 1 on success, -1 (after reporting it on the main menu)
// when the data file cannot be positioned at the record.
int ReadInArticle();

}  // namespace mag
