// A 256-colour picture as VGA mode 13h or a 640x480x256 mode held it: one palette index a
// pixel and a palette of 256 RGB entries, with the drawing helpers the pictures share.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace picgen {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

class IndexedImage {
 public:
  IndexedImage(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, 0) {}

  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<uint8_t>& pixels() const { return px_; }
  std::array<Rgb, 256>& palette() { return pal_; }
  const std::array<Rgb, 256>& palette() const { return pal_; }

  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  uint8_t at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
  void set(int x, int y, int index) {
    if (inside(x, y)) px_[static_cast<size_t>(y) * w_ + x] = static_cast<uint8_t>(index);
  }
  void fill_rect(int x0, int y0, int x1, int y1, int index) {  // inclusive corners
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set(x, y, index);
  }
  void fill_circle(double cx, double cy, double r, int index) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r) + 1; ++y)
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r) + 1; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) set(x, y, index);
  }
  // A line `thick` pixels wide, as a run of discs.
  void line(double xa, double ya, double xb, double yb, double thick, int index) {
    const int steps = static_cast<int>(std::max(std::fabs(xb - xa), std::fabs(yb - ya))) + 1;
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      fill_circle(xa + (xb - xa) * t, ya + (yb - ya) * t, thick / 2, index);
    }
  }

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
  std::array<Rgb, 256> pal_{};
};

// Fills palette entries first..first+count-1 with a gradient through evenly spaced stops.
inline void Ramp(IndexedImage& img, int first, int count, const std::vector<Rgb>& s) {
  for (int i = 0; i < count; ++i) {
    const double pos = count == 1 ? 0.0 : static_cast<double>(i) * (s.size() - 1) / (count - 1);
    const size_t a = std::min(static_cast<size_t>(pos), s.size() - 1);
    const size_t b = std::min(a + 1, s.size() - 1);
    const double t = pos - a;
    auto mix = [t](uint8_t p, uint8_t q) {
      return static_cast<uint8_t>(std::lround(p + (q - p) * t));
    };
    img.palette()[first + i] = Rgb{mix(s[a].r, s[b].r), mix(s[a].g, s[b].g), mix(s[a].b, s[b].b)};
  }
}

// Ordered (Bayer) dithering between the entries of a ramp, as the demos did to hide banding.
inline double BayerThreshold(int x, int y) {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (kBayer[y & 3][x & 3] + 0.5) / 16.0;
}
// The ramp entry for v in [0, 1], dithered at pixel (x, y).
inline int RampIndex(int first, int count, double v, int x, int y) {
  v = std::clamp(v, 0.0, 1.0);
  const int i = static_cast<int>(v * (count - 1) + BayerThreshold(x, y));
  return first + std::clamp(i, 0, count - 1);
}

// A repeatable pseudo-random number in [0, 1) for a pixel: stars, sparkle, texture.
inline double Hash01(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}

}  // namespace picgen
