// The main menu's input loop: mouse then keyboard, once a pass, until Esc.
#pragma once

namespace mag {

extern int done;  // set by Esc: the menu loop ends

void MenuLoop();

}  // namespace mag
