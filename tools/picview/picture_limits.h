// What a picture may be and how its graphics mode is written: one limit and one parser for
// everyone who judges a picture before a reader sees it (the editor's kit, the terminal
// viewer, the page's viewer), so a picture one of them accepts is never refused by another.
// Header only and free of the magazine's layers: the kit, a build-time tool, includes it too.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace picview {

// The largest graphics mode the magazine names is 640x480, and period pictures are no larger
// than the screens of their day; these bounds leave room for 1600x1200 or 1920x1080 and keep
// what one picture may cost everywhere it is shown: 8 MiB decoded (4 bytes a pixel) in the
// terminal viewer, and the file read whole into the page's memory, which grows to 64 MiB.
constexpr uint32_t kMaxPictureSide = 4096;
constexpr uint64_t kMaxPicturePixels = uint64_t{2048} * 1024;
constexpr uint64_t kMaxPictureFileBytes = uint64_t{16} << 20;

// Why a picture file of file_bytes bytes declaring w x h pixels is refused, or nullptr when
// it is not. The same words from every path.
constexpr const char* PictureRefusal(uint64_t file_bytes, uint64_t w, uint64_t h) {
  if (file_bytes > kMaxPictureFileBytes) return "file too large for a picture (over 16 MiB)";
  if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide)
    return "picture size out of range (at most 4096 pixels a side)";
  if (w * h > kMaxPicturePixels) return "picture size out of range (at most 2097152 pixels)";
  return nullptr;
}

// A graphics mode: WIDTHxHEIGHTxCOLOURS, decimal, 'x' or 'X' between, nothing around, e.g.
// 640x480x256. Width and height 1-65535, colours 2-16777216.
struct GraphicsMode {
  int width = 0, height = 0;
  long colours = 0;
};

constexpr std::optional<GraphicsMode> ParseGraphicsMode(std::string_view s) {
  size_t at = 0;
  // A decimal number in [lo, hi] at `at`, stopping as soon as it is over hi.
  auto number = [&](long lo, long hi, long* out) {
    const size_t begin = at;
    long v = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
      v = v * 10 + (s[at++] - '0');
      if (v > hi) return false;
    }
    if (at == begin || v < lo) return false;
    *out = v;
    return true;
  };
  auto cross = [&] { return at < s.size() && (s[at] == 'x' || s[at] == 'X') && ++at; };
  long w = 0, h = 0, c = 0;
  if (!number(1, 65535, &w) || !cross() || !number(1, 65535, &h) || !cross() ||
      !number(2, 1L << 24, &c) || at != s.size())
    return std::nullopt;
  return GraphicsMode{static_cast<int>(w), static_cast<int>(h), c};
}

}  // namespace picview
