/*
 * Defines the data file's name and its shared stream, null until opened.
 */
#include "viewers/data_file.h"

namespace mag {

const char* datafile1 = "DHB1.DAT";
dos::FILE* dfp = nullptr;

}  // namespace mag
