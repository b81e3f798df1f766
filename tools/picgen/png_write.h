// Writes an indexed picture as an 8-bit palette PNG.
#pragma once
#include <string>

#include "indexed_image.h"

namespace picgen {

// False with a reason in *error when the file cannot be written.
bool WritePalettePng(const IndexedImage& img, const std::string& path, std::string* error);

}  // namespace picgen
