// The whole run of the magazine, from the greeting to the farewell line.
#pragma once

namespace mag {

extern char ch;  // the last key read, one byte: the greeting's answer, then the menu loop's

// The magazine's main: returns the exit status, 1 when the data file cannot be opened, else 0.
int Main();

// Every global of the magazine back to its initial value, for tests.
void ResetAll();

}  // namespace mag
