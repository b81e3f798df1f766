// The whole run of the magazine, from the greeting to the farewell line.
#pragma once

namespace mag {

extern char ch;  // the last key read, one byte: the greeting's answer, then the menu loop's

// An item to open at once, for an editor's preview (duskharbor --open MENU.ITEM): the run
// goes straight to the main menu, without the greeting and the intro picture, opens the item,
// and goes on from there as always. Menu 0, as it starts: the whole run.
struct OpenAtStart {
  int menu = 0, item = 0;
};
extern OpenAtStart open_at_start;

// The magazine's main: returns the exit status, 1 when the data file cannot be opened, else 0.
int Main();

// Every global of the magazine back to its initial value, for tests.
void ResetAll();

}  // namespace mag
