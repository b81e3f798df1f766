// The article store and the loader that fills it from the data file.
#pragma once
#include <cstdint>

#include "viewers/data_file.h"

namespace mag {

extern uint8_t Buffer[kLines * kLineWidth];  // body lines, kLineWidth cells each, blank-filled
extern uint8_t Title[kNameWidth];            // the record's title, blank-filled
extern uint8_t Author[kNameWidth];           // the record's author, blank-filled
extern int lastline;                         // body lines read, at least 1 once loaded

void ClearBuffer();
// Loads the record of `article`; 1 on success, -1 (after reporting it on the main menu)
// when the data file cannot be positioned at the record.
int ReadInArticle();

}  // namespace mag
