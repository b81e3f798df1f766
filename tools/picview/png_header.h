// What a PNG file's first bytes say about it, read before any decoder is given the rest.
#pragma once
#include <cstddef>
#include <cstdint>

namespace picview {

// True when data starts with the PNG signature and a well-formed IHDR chunk; *w and *h get
// the picture's declared size.
bool ReadPngHeader(const uint8_t* data, size_t size, uint32_t* w, uint32_t* h);

}  // namespace picview
