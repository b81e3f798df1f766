/*
 * Reads a PNG's declared size from its first 29 bytes without decoding, and loads a whole file for
 * the page's viewer, judging it by byte count before allocating and by declared size after
 * reading.
 */
#include "png_header.h"

#include <cstdio>

#include "picture_limits.h"

namespace picview {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t Be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

bool ReadPngHeader(const uint8_t* data, size_t size, uint32_t* w, uint32_t* h) {
  // Signature, then the IHDR chunk: length 13, type, width, height.
  if (size < 8 + 8 + 13) return false;
  for (int i = 0; i < 8; ++i)
    if (data[i] != kSignature[i]) return false;
  const uint8_t* ihdr = data + 8;
  if (Be32(ihdr) != 13 || ihdr[4] != 'I' || ihdr[5] != 'H' || ihdr[6] != 'D' || ihdr[7] != 'R')
    return false;
  *w = Be32(ihdr + 8);
  *h = Be32(ihdr + 12);
  // PNG allows no zero side and none above 2^31 - 1.
  return *w > 0 && *h > 0 && *w <= 0x7FFFFFFF && *h <= 0x7FFFFFFF;
}

bool ReadPictureFile(const std::string& path, std::vector<uint8_t>* png, uint32_t* w, uint32_t* h,
                     std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = "cannot be opened";
    return false;
  }
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    *error = "cannot be read";
    return false;
  }
  // A 1x1 size lets only the byte limit apply, before the buffer is allocated.
  if (const char* why = PictureRefusal(static_cast<uint64_t>(size), 1, 1)) {
    std::fclose(f);
    *error = why;
    return false;
  }
  png->assign(static_cast<size_t>(size), 0);
  const bool whole = std::fread(png->data(), 1, png->size(), f) == png->size();
  std::fclose(f);
  if (!whole) {
    *error = "cannot be read";
    return false;
  }
  if (!ReadPngHeader(png->data(), png->size(), w, h)) {
    *error = "not a PNG picture";
    return false;
  }
  if (const char* why = PictureRefusal(png->size(), *w, *h)) {
    *error = why;
    return false;
  }
  return true;
}

}  // namespace picview
