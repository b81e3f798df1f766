// What a PNG file's first bytes say about it, read before any decoder is given the rest.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace picview {

// True when data starts with the PNG signature and a well-formed IHDR chunk; *w and *h get
// the picture's declared size.
bool ReadPngHeader(const uint8_t* data, size_t size, uint32_t* w, uint32_t* h);

// The page's viewer's load: the whole file into *png, refused by its size before a byte is
// read and by its declared picture size before any decoder sees it (picture_limits.h), so
// the page takes exactly what the terminal viewer and the kit take. False with a one-line
// reason in *error.
bool ReadPictureFile(const std::string& path, std::vector<uint8_t>* png, uint32_t* w, uint32_t* h,
                     std::string* error);

}  // namespace picview
