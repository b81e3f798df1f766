// The article reader: frame, title and author, percentage figure, 18 lines of text, scrolling.
#pragma once
#include <cstdint>

namespace mag {

extern int currentline;  // the body line shown in the bottom row of the text area
extern int32_t percent;   // how far currentline is into the article, 0..100

void ShowArticle();
void DrawText();
void DrawPercent();

}  // namespace mag
