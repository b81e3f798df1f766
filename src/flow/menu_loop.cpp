#include "flow/menu_loop.h"

#include "console/conio.h"

// Placeholder: Esc ends the loop. The full loop replaces this file.
namespace mag {

int done = 0;

void MenuLoop() {
  while (!done) {
    if (dos::kbhit()) {
      int ch = dos::getch();
      if (ch == 27) done = 1;
      else if (ch == 0) dos::getch();
    }
  }
}

}  // namespace mag
