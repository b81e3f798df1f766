/*
 * Writes an IndexedImage as an 8-bit palette PNG through libpng: WritePalettePng copies the
 * 256-entry palette and opens the file, Encode drives libpng, and any libpng error is stored in
 * *error by OnError, which longjmps back to Encode's setjmp so the write structures are freed.
 */
#include "png_write.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace picgen {
namespace {

void OnError(png_structp png, png_const_charp msg) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = msg;
  // libpng's error callback must not return; the jump lands in Encode's setjmp.
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Everything that must not live across the setjmp below is set up by the caller.
bool Encode(std::FILE* f, const IndexedImage& img, png_color* palette, std::string* error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnError, OnWarning);
  if (!png) {
    *error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // Empty only when the info struct could not be made, since OnError fills it before every jump.
    if (error->empty()) *error = "out of memory";
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.width()),
               static_cast<png_uint_32>(img.height()), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  for (int y = 0; y < img.height(); ++y)
    png_write_row(png, img.pixels().data() + static_cast<size_t>(y) * img.width());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePalettePng(const IndexedImage& img, const std::string& path, std::string* error) {
  error->clear();
  png_color palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = png_color{img.palette()[i].r, img.palette()[i].g, img.palette()[i].b};
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    *error = std::strerror(errno);
    return false;
  }
  const bool ok = Encode(f, img, palette, error);
  // The file is closed on every path; a failed close is reported only when encoding succeeded, so
  // a libpng message is not overwritten.
  if (std::fclose(f) != 0 && ok) {
    *error = std::strerror(errno);
    return false;
  }
  return ok;
}

}  // namespace picgen
