// The main menu's input loop: mouse then keyboard, once a pass, until Esc.
#pragma once

namespace mag {

extern int done;

void MenuLoop();

}  // namespace mag
