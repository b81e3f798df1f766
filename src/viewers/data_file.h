// The data file: its name and the stream the viewers read it through. The facts of
// its format are data_file_format.h's.
#pragma once

#include "console/dos_stdio.h"
#include "viewers/data_file_format.h"

namespace mag {

extern const char* datafile1;  // the data file's name, looked up in the current directory
extern dos::FILE* dfp;         // open from start-up until shutdown; null while not open

}  // namespace mag
