#include "platform/terminal/palette.h"

#include <array>

namespace pc {
namespace {

// The six levels of each axis of xterm's colour cube.
constexpr uint8_t kCubeLevel[6] = {0, 95, 135, 175, 215, 255};

constexpr int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// Squared distance, with the eye's weights (red 3, green 4, blue 2): close enough to tell a
// grey from a tinted cube entry the way a reader would.
constexpr int Distance(uint32_t a, uint32_t b) {
  const int dr = Channel(a, 16) - Channel(b, 16);
  const int dg = Channel(a, 8) - Channel(b, 8);
  const int db = Channel(a, 0) - Channel(b, 0);
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

uint32_t Xterm256Rgb(uint8_t index) {
  if (index >= 232) {
    const uint32_t v = 8u + 10u * (index - 232u);
    return v << 16 | v << 8 | v;
  }
  if (index < 16) index = 16;  // themed entries have no value of their own
  const int i = index - 16;
  return uint32_t{kCubeLevel[i / 36]} << 16 | uint32_t{kCubeLevel[(i / 6) % 6]} << 8 |
         kCubeLevel[i % 6];
}

uint8_t NearestXterm256(uint32_t rgb) {
  uint8_t best = 16;
  int best_distance = Distance(rgb, Xterm256Rgb(16));
  for (int i = 17; i <= 255; ++i) {
    const int d = Distance(rgb, Xterm256Rgb(static_cast<uint8_t>(i)));
    if (d < best_distance) {
      best_distance = d;
      best = static_cast<uint8_t>(i);
    }
  }
  return best;
}

uint8_t VgaToXterm256(uint8_t dos_colour) {
  static const std::array<uint8_t, 16> table = [] {
    std::array<uint8_t, 16> t{};
    for (int c = 0; c < 16; ++c) t[c] = NearestXterm256(kVgaRgb[c]);
    return t;
  }();
  return table[dos_colour & 15];
}

}  // namespace pc
