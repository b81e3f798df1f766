// Display modes and the colour reset of both output paths.
#pragma once

namespace mag {

void LowRes();      // 80x25 colour text
void HighRes();     // 80x50 colour text
void NormalText();  // console device and console back to light grey on black

}  // namespace mag
