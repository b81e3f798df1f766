/*
 * Checks a PNG in the same order the viewers would read it, stopping at the first failure. The
 * order is the signature, the file size, the header and its dimensions, and then a full decode to
 * RGBA. Any failure in those steps is returned alone as one error. A picture that decodes in full
 * is then compared with its launch mode. Being larger than the mode's screen is an error, and
 * having more colours than the mode can show is only a warning, and both can be reported together.
 * The facts are filled in only when the decode succeeds.
 */
#include "issue/picture_check.h"

#include <png.h>

#include <cstring>
#include <unordered_set>

#include "picview/picture_limits.h"

namespace issue {

namespace {

// What a file that is no PNG most often is, by its first bytes.
std::string WhatItIs(std::span<const uint8_t> b) {
  // Each test first checks that the buffer is long enough, so a file of two bytes cannot be read
  // past its end.
  auto starts = [&](const char* sig, size_t n) { return b.size() >= n && std::memcmp(b.data(), sig, n) == 0; };
  if (b.empty()) return "it is empty";
  if (starts("\xFF\xD8\xFF", 3)) return "it is a JPEG";
  if (starts("GIF8", 4)) return "it is a GIF";
  if (starts("BM", 2)) return "it is a BMP";
  if (starts("RIFF", 4)) return "it is a WebP or another RIFF file";
  if (starts("II*\0", 4) || starts("MM\0*", 4)) return "it is a TIFF";
  return "it does not start with the PNG signature";
}

// Picture problems belong to the whole file, so they carry line and column 0.
datafile::Problem Err(const std::string& name, std::string msg) {
  return datafile::Problem{name, 0, 0, std::move(msg), datafile::Severity::Error};
}

}  // namespace

std::vector<datafile::Problem> PictureProblems(std::span<const uint8_t> png, const std::string& name,
                                               int mode_width, int mode_height, long mode_colours,
                                               PngFacts* facts) {
  // These are the eight bytes every PNG starts with, checked before libpng ever sees the data.
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < sizeof kSignature || std::memcmp(png.data(), kSignature, sizeof kSignature) != 0)
    return {Err(name, "not a PNG picture (" + WhatItIs(png) + "): save it as PNG")};

  // The viewers' own limits, so a picture the kit passes is one every viewer shows.
  if (picview::PictureRefusal(png.size(), 1, 1))
    return {Err(name, "the PNG is " + std::to_string(png.size()) + " bytes; the viewers take at most " +
                          std::to_string(picview::kMaxPictureFileBytes >> 20) + " MiB a picture: save it smaller")};
  // libpng's simplified API needs a zeroed png_image with its version set before the header read.
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  // This step reads only the header, which is enough to learn the dimensions before any pixel
  // memory is allocated.
  if (!png_image_begin_read_from_memory(&img, png.data(), png.size()))
    return {Err(name, std::string("the PNG cannot be read (") + img.message + "): save it again")};
  // The pixel limits are checked here, before PNG_IMAGE_SIZE sizes a buffer from dimensions that
  // could be huge.
  if (picview::PictureRefusal(png.size(), img.width, img.height)) {
    png_image_free(&img);
    return {Err(name, "the PNG is " + std::to_string(img.width) + "x" + std::to_string(img.height) +
                          "; the viewers take at most " + std::to_string(picview::kMaxPictureSide) +
                          " pixels a side and " + std::to_string(picview::kMaxPicturePixels) +
                          " pixels in all: scale it down")};
  }
  // Decoding to RGBA makes every pixel exactly 4 bytes, which is the stride the colour count below
  // relies on.
  img.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(img));
  // The full decode runs to the last row, so a file cut short fails here rather than in the
  // viewer.
  if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
    const std::string why = img.message;
    png_image_free(&img);
    return {Err(name, "the PNG is damaged or cut short (" + why + "): save it again")};
  }

  std::vector<datafile::Problem> found;
  const int w = static_cast<int>(img.width), h = static_cast<int>(img.height);
  // This is recorded as an error but does not return, so the colour count still runs and can add
  // its warning.
  if (w > mode_width || h > mode_height)
    found.push_back(Err(name, "the picture is " + std::to_string(w) + "x" + std::to_string(h) +
                                  ", larger than its mode's " + std::to_string(mode_width) + "x" +
                                  std::to_string(mode_height) + " screen: scale it down or launch it in a larger mode"));
  std::unordered_set<uint32_t> colours;
  // Counting stops once one more colour than the mode allows has been found, and alpha is ignored.
  // For a 16-colour mode the loop stops at 17 distinct RGB values.
  for (size_t i = 0; i + 3 < pixels.size() && colours.size() <= static_cast<size_t>(mode_colours); i += 4)
    colours.insert(uint32_t{pixels[i]} << 16 | uint32_t{pixels[i + 1]} << 8 | pixels[i + 2]);
  if (colours.size() > static_cast<size_t>(mode_colours))
    found.push_back(datafile::Problem{
        name, 0, 0,
        "the picture has more than " + std::to_string(mode_colours) +
            " colours, which its mode cannot show at once; the viewer shows it as it is, but "
            "reduce it to a " + std::to_string(mode_colours) + "-colour palette to keep the period look",
        datafile::Severity::Warning});
  // The colour count here is capped at mode_colours + 1, so it tells only whether the picture is
  // over the limit, not the true number.
  if (facts) *facts = PngFacts{w, h, colours.size()};
  return found;
}

}  // namespace issue
