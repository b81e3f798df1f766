// The article reader: frame, title and author, percentage figure, 18 lines of text, scrolling.
#pragma once
#include <cstdint>

namespace mag {

extern int currentline;
extern int32_t percent;

void ShowArticle();
void DrawText();
void DrawPercent();

}  // namespace mag
