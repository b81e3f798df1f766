// The whole run of the magazine, from the greeting to the farewell line.
#pragma once
#include "console/dos_stdio.h"

namespace mag {

extern const char* datafile1;
extern dos::FILE* dfp;
extern char ch;

// The magazine's main: returns the exit status, 1 when the data file cannot be opened, else 0.
int Main();

// Every global of the magazine back to its initial value, for tests.
void ResetAll();

}  // namespace mag
