#include "picture.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace picview {
namespace {

// Larger than any graphics mode by far; keeps a hostile header from asking for gigabytes.
constexpr png_uint_32 kMaxSide = 8192;

}  // namespace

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
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = std::strerror(errno);
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  bool ok = false;
  if (!png_image_begin_read_from_stdio(&image, f)) {
    *error = std::string("not a readable PNG picture: ") + image.message;
  } else if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
             image.height > kMaxSide) {
    *error = "picture size out of range";
    png_image_free(&image);
  } else {
    image.format = PNG_FORMAT_RGBA;
    Picture p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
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
