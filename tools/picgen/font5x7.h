// A small 5x7 bitmap font of our own for the pictures' titles.
#pragma once
#include <string_view>

#include "indexed_image.h"

namespace picgen {

inline constexpr int kGlyphW = 5, kGlyphH = 7;

// Width in pixels of `text` at `scale` (one blank column between glyphs).
int TextWidth(std::string_view text, int scale);

// Draws `text` with its top-left corner at (x, y), each font pixel `scale` pixels square.
// The colour comes from `shade`(row fraction 0..1, x, y) so titles can carry gradients; a
// drop shadow in `shadow` (negative: none) lies `scale` pixels down and right.
template <typename Shade>
void DrawText(IndexedImage& img, int x, int y, std::string_view text, int scale, Shade shade,
              int shadow);

// Whether glyph pixel (gx, gy) of character c is set; unknown characters are blank.
bool GlyphBit(char c, int gx, int gy);

template <typename Shade>
void DrawText(IndexedImage& img, int x, int y, std::string_view text, int scale, Shade shade,
              int shadow) {
  for (int pass = shadow >= 0 ? 0 : 1; pass < 2; ++pass) {
    const int off = pass == 0 ? scale : 0;
    int cx = x;
    for (char c : text) {
      for (int gy = 0; gy < kGlyphH; ++gy)
        for (int gx = 0; gx < kGlyphW; ++gx) {
          if (!GlyphBit(c, gx, gy)) continue;
          for (int sy = 0; sy < scale; ++sy)
            for (int sx = 0; sx < scale; ++sx) {
              const int px = cx + gx * scale + sx + off, py = y + gy * scale + sy + off;
              const double frac = (gy * scale + sy) / static_cast<double>(kGlyphH * scale - 1);
              img.set(px, py, pass == 0 ? shadow : shade(frac, px, py));
            }
        }
      cx += (kGlyphW + 1) * scale;
    }
  }
}

}  // namespace picgen
