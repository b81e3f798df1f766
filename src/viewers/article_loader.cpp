#include "viewers/article_loader.h"

#include <cstring>

// Placeholder store; the full loader replaces this file.
namespace mag {

uint8_t Buffer[kLines * kLineWidth];
uint8_t Title[kNameWidth];
uint8_t Author[kNameWidth];
int lastline = 0;

void ClearBuffer() {
  std::memset(Buffer, ' ', sizeof Buffer);
  std::memset(Title, ' ', sizeof Title);
  std::memset(Author, ' ', sizeof Author);
  lastline = 0;
}

int ReadInArticle() { return -1; }

}  // namespace mag
