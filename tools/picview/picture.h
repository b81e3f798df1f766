// Reading the picture file: any PNG, decoded to 8-bit RGBA.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace picview {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

// False with a one-line reason in *error when the file cannot be read or is no usable PNG.
bool LoadPicture(const std::string& path, Picture* out, std::string* error);

}  // namespace picview
