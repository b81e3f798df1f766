/*
 * Loads a PNG into a Picture after three checks against picture_limits.h: the file's bytes from
 * stat, the size declared in the header's first 29 bytes, and the size libpng's simplified reader
 * reports; then decodes it as 8-bit RGBA.
 */
#include "picture.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "picture_limits.h"
#include "png_header.h"

namespace picview {

bool LoadPicture(const std::string& path, Picture* out, std::string* error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = "not a regular file";
    return false;
  }
  // A 1x1 size lets only the byte limit refuse here.
  if (const char* why = PictureRefusal(static_cast<uint64_t>(st.st_size), 1, 1)) {
    *error = why;
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = std::strerror(errno);
    return false;
  }
  // The declared size is read from the header first: a picture over the limits (at most
  // 8 MiB decoded) is refused before the decoder sees any of it.
  uint8_t head[8 + 8 + 13];
  uint32_t declared_w = 0, declared_h = 0;
  // A short or unparsable header is left for libpng to judge below.
  if (std::fread(head, 1, sizeof head, f) == sizeof head &&
      ReadPngHeader(head, sizeof head, &declared_w, &declared_h)) {
    if (const char* why = PictureRefusal(static_cast<uint64_t>(st.st_size), declared_w, declared_h)) {
      *error = why;
      std::fclose(f);
      return false;
    }
  }
  // The reader needs the stream from the signature on.
  std::rewind(f);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  bool ok = false;
  if (!png_image_begin_read_from_stdio(&image, f)) {
    *error = std::string("not a readable PNG picture: ") + image.message;
  } else if (const char* why = PictureRefusal(static_cast<uint64_t>(st.st_size), image.width, image.height)) {
    *error = why;
    // Freed by hand here, since png_image_finish_read, which frees it otherwise, is not reached.
    png_image_free(&image);
  } else {
    image.format = PNG_FORMAT_RGBA;
    Picture p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    // Four bytes a pixel with packed rows (stride 0 below): at most 2097152 × 4 = 8 MiB.
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) {
      *out = std::move(p);
      ok = true;
    } else {
      *error = std::string("corrupt PNG picture: ") + image.message;
    }
  }
  std::fclose(f);
  return ok;
}

}  // namespace picview
