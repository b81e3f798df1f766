#include "viewers/article_reader.h"

// Placeholder; the full reader replaces this file.
namespace mag {

int currentline = 18;
int32_t percent = 0;

void ShowArticle() {}
void DrawText() {}
void DrawPercent() {}

}  // namespace mag
