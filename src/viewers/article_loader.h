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

void ClearBuffer();
// Loads the record of `article`; 1 on success, -1 when the data file cannot be positioned.
int ReadInArticle();

}  // namespace mag
