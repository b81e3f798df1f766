// "BiG DUSK!": a huge sliced sun going down over a violet sea, a palm on the dunes in front.
#include <cmath>

#include "font5x7.h"
#include "pictures.h"

namespace picgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Palette layout: sky 0..111, sun 112..159, sea 160..207, silhouettes 208..219, stars 220..223,
// title 224..255.
constexpr int kSky = 0, kSkyN = 112;
constexpr int kSun = 112, kSunN = 48;
constexpr int kSea = 160, kSeaN = 48;
constexpr int kShape = 208, kShapeN = 12;  // silhouettes, darkest first
constexpr int kStar = 220;                 // 4 entries
constexpr int kText = 224;                 // 0..27 title gradient, 28 shadow, 29..31 spare

constexpr int kW = 640, kH = 480, kHorizon = 300;
constexpr double kSunX = 320, kSunR = 170;

void SetPalette(IndexedImage& img) {
  Ramp(img, kSky, kSkyN,
       {{14, 6, 40}, {40, 12, 80}, {100, 20, 110}, {190, 40, 120}, {245, 90, 100},
        {255, 150, 80}, {255, 204, 112}});
  Ramp(img, kSun, kSunN, {{255, 248, 170}, {255, 190, 80}, {250, 100, 90}, {220, 40, 110}});
  Ramp(img, kSea, kSeaN,
       {{8, 4, 30}, {40, 14, 70}, {120, 30, 100}, {230, 90, 110}, {255, 196, 124}});
  Ramp(img, kShape, kShapeN, {{6, 0, 14}, {30, 8, 44}, {70, 24, 80}});
  Ramp(img, kStar, 4, {{150, 140, 200}, {255, 255, 255}});
  Ramp(img, kText, 28, {{255, 255, 210}, {255, 184, 60}, {255, 70, 120}, {170, 30, 160}});
  img.palette()[kText + 28] = Rgb{20, 0, 30};
  Ramp(img, kText + 29, 3, {{255, 220, 240}, {255, 255, 255}});
}

void DrawSky(IndexedImage& img) {
  for (int y = 0; y < kHorizon; ++y)
    for (int x = 0; x < kW; ++x) {
      const double d = std::hypot(x - kSunX, y - kHorizon);
      // Brightens downwards, plus a glow round the sun's centre on the horizon: row 150 straight
      // above it gets 0.5 + 0.35 × e^-0.75 ≈ 0.67.
      double v = static_cast<double>(y) / kHorizon + 0.35 * std::exp(-d / 200);
      if (std::sin(y * 0.21 + 3 * std::sin(x * 0.006 + y * 0.01)) > 0.93 && y > 60) v -= 0.1;
      img.set(x, y, RampIndex(kSky, kSkyN, v, x, y));
      const double r = Hash01(x, y, 21);
      // r below 0.0025 divided by 0.000625 gives 0..3, one of the four star entries: r = 0.001
      // gives 221.
      if (y < 110 && r < 0.0025) img.set(x, y, kStar + static_cast<int>(r / 0.000625));
    }
}

void DrawSun(IndexedImage& img) {
  for (int y = static_cast<int>(kHorizon - kSunR); y < kHorizon; ++y)
    for (int x = static_cast<int>(kSunX - kSunR); x <= static_cast<int>(kSunX + kSunR); ++x) {
      const double up = kHorizon - y;
      if ((x - kSunX) * (x - kSunX) + up * up > kSunR * kSunR) continue;
      // Below up = 102 the disc is cut into 14-pixel bands whose gap shrinks from 7 pixels at the
      // horizon to none at up = 102.
      if (up < kSunR * 0.6 && std::fmod(up, 14.0) < 7 * (1 - up / (kSunR * 0.6))) continue;
      img.set(x, y, RampIndex(kSun, kSunN, 1 - up / kSunR, x, y));
    }
}

void DrawSea(IndexedImage& img) {
  for (int y = kHorizon; y < kH; ++y) {
    const double t = static_cast<double>(y - kHorizon) / (kH - kHorizon);
    for (int x = 0; x < kW; ++x) {
      double v = 0.45 * (1 - t) + 0.1 * std::exp(-std::fabs(x - kSunX) / 120);
      // The sun's reflection: bars broken by the swell, wider as they come nearer.
      const double reach = kSunR * (0.45 + 0.9 * t);
      const double off = std::fabs(x - kSunX) / reach;
      const int run = 6 + static_cast<int>(t * 26);
      // Integer division groups x into runs of 6 pixels at the horizon to 32 at the bottom, and
      // y/2 pairs rows, so each bar is a run wide and two rows tall; its chance falls from 0.75 on
      // the sun's column to 0 at reach.
      if (off < 1 && Hash01((x + y * 7) / run, y / 2, 5) < 0.75 * (1 - off * off)) v = 0.7 + 0.3 * (1 - t);
      if (std::sin(y * 0.6 + std::sin(x * 0.02) * 2) > 0.97) v += 0.08;
      img.set(x, y, RampIndex(kSea, kSeaN, v, x, y));
    }
  }
}

void DrawHills(IndexedImage& img) {
  for (int x = 0; x < kW; ++x) {
    // A headland on the left only: 46 pixels high at x = 0, sinking to nothing near x = 230.
    const double left = x < 230 ? 46 * std::sin(kPi * (0.5 + 0.5 * x / 230.0)) + 8 * std::sin(x * 0.05) : 0;
    for (int y = static_cast<int>(kHorizon - left); y < kHorizon; ++y) img.set(x, y, kShape + 6);
    // Dunes along the bottom, rising to the right where the palm stands.
    const double dune = kH - 34 - 22 * std::sin(x * 0.011 + 0.4) - (x > 420 ? (x - 420) * 0.25 : 0);
    // The dunes' top two rows take the lighter kShape + 2 as a rim; below is the darkest shade.
    for (int y = static_cast<int>(dune); y < kH; ++y) img.set(x, y, kShape + (y - dune < 2 ? 2 : 0));
  }
}

void DrawPalm(IndexedImage& img) {
  const double bx = 560, by = 440, tx = 505, ty = 205;
  double px = bx, py = by;
  for (int i = 1; i <= 60; ++i) {  // a trunk that leans, thinner towards the crown
    const double t = i / 60.0;
    // The trunk bows up to 30 pixels right of the straight line at mid-height; each segment starts
    // where the last ended.
    const double x = bx + (tx - bx) * t + 30 * std::sin(t * kPi), y = by + (ty - by) * t;
    img.line(px, py, x, y, 12 - 6 * t, kShape);
    px = x;
    py = y;
  }
  for (int f = 0; f < 8; ++f) {  // fronds arc out and droop
    double a = -kPi * 0.95 + f * kPi * 1.9 / 7;
    double x = tx, y = ty, speed = 7;
    // Angles fan from -0.95π to 0.95π in seven steps; 3 off dy lifts each frond, and dy growing
    // 0.9 a step makes it droop.
    double dx = std::cos(a) * speed, dy = std::sin(a) * speed - 3;
    for (int s = 0; s < 18; ++s) {
      const double nx = x + dx, ny = y + dy;
      img.line(x, y, nx, ny, 4 * (1 - s / 18.0) + 1, kShape);
      // Leaflets hang from both sides of the rib, shorter towards the tip.
      const double len = std::hypot(dx, dy), leaf = 16 * (1 - s / 20.0);
      for (int side : {-1, 1}) {
        // The rib's unit normal; the end's y uses |ly| and adds 0.6 leaf, so leaflets on both
        // sides hang down.
        const double lx = -dy / len * side, ly = dx / len * side;
        img.line(nx, ny, nx + lx * leaf + dx * 0.4, ny + std::fabs(ly) * leaf * 0.5 + leaf * 0.6, 2,
                 kShape);
      }
      dy += 0.9;
      x = nx;
      y = ny;
    }
  }
  for (int c = 0; c < 3; ++c) img.fill_circle(tx - 6 + c * 6, ty + 8 + (c & 1) * 3, 4.5, kShape + 1);
}

void DrawBirds(IndexedImage& img) {
  constexpr double kBirds[][3] = {{150, 150, 9}, {185, 132, 7}, {210, 160, 6}, {420, 95, 5}, {440, 108, 4}};
  for (const auto& b : kBirds) {
    // Each bird is {x, y, size}: two strokes meet at (x, y), their ends size out and size/2 up.
    img.line(b[0] - b[2], b[1] - b[2] * 0.5, b[0], b[1], 2, kShape);
    img.line(b[0], b[1], b[0] + b[2], b[1] - b[2] * 0.5, 2, kShape);
  }
}

}  // namespace

IndexedImage BigDusk() {
  IndexedImage img(kW, kH);
  SetPalette(img);
  // Each step paints over the ones before: the sun over the sky, headland and dunes over sky, sun
  // and sea, the palm last.
  DrawSky(img);
  DrawSun(img);
  DrawSea(img);
  DrawHills(img);
  DrawBirds(img);
  DrawPalm(img);
  // f times 27.99 keeps the title within 224..251; 252 is its shadow.
  DrawText(img, 36, 34, "BiG DUSK!", 6,
           [](double f, int, int) { return kText + static_cast<int>(f * 27.99); }, kText + 28);
  return img;
}

}  // namespace picgen
