// The harbour pictures: the same little port, once at dusk (the intro) and once at night
// (the exit picture). A sky, the sun or the moon, hills and a lighthouse above the horizon,
// all mirrored in rippling water, with a pier and two boats in front.
#include <cmath>
#include <string>

#include "font5x7.h"
#include "pictures.h"

namespace picgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Palette layout shared by both moods.
constexpr int kSky = 0, kSkyN = 96;       // top of the sky to the horizon
// The ranges run back to back without overlap (0-95, 96-159, 160-191, 192-207, 208-223, 224-239,
// 240-255). DrawWater sorts each mirrored pixel by the range its index falls in, so moving or
// widening one range changes what the water reflects.
constexpr int kWater = 96, kWaterN = 64;  // deep water to the brightest reflection
constexpr int kOrb = 160, kOrbN = 32;     // the sun or the moon
constexpr int kShape = 192, kShapeN = 16; // silhouettes, darkest first
constexpr int kLight = 208;               // 0..7 windows, 8..11 lamps, 12..15 stars
constexpr int kGlint = 224, kGlintN = 16; // sparkle on the water
constexpr int kText = 240;                // 0..11 title gradient, 12 shadow, 13..15 subtitle

// The colour lists are stops for Ramp in SetPalette. `night` selects the layout in Layout and the
// branches in the Draw functions, and the two strings are the title lines.
struct Mood {
  bool night;
  std::vector<Rgb> sky, water, orb, shape, windows, glint, title;
  Rgb lamp, star, shadow, subtitle;
  const char* heading;
  const char* subheading;
};

// Layout computes it once and every Draw function reads it. Positions are in pixels of the
// picture.
struct Scene {
  int w, h, hy;                  // size and horizon row
  double orb_x, orb_y, orb_r;    // sun on the horizon, or the moon high up
  double lamp_x, lamp_y;         // the lighthouse lamp
};

// For 320x200 the horizon is row lround(124.0) = 124. At dusk the sun's centre (204.8, 124) lies
// on the horizon with radius 35.2, so only its upper half is drawn. At night the moon sits at (96,
// 72) with radius 11.2. The lamp is at (272, 44).
Scene Layout(int w, int h, bool night) {
  Scene s{w, h, static_cast<int>(std::lround(h * 0.62)), 0, 0, 0, 0, 0};
  if (night) {
    s.orb_x = w * 0.3;
    s.orb_y = h * 0.36;
    s.orb_r = w * 0.035;
  } else {
    s.orb_x = w * 0.64;
    s.orb_y = s.hy;
    s.orb_r = w * 0.11;
  }
  s.lamp_x = w * 0.85;
  s.lamp_y = s.hy - h * 0.40;
  return s;
}

// Brightness of the sky in [0, 1] (0 at the top): a gradient with thin cloud streaks, a glow
// around the sun or moon, and at night the lighthouse beam sweeping to the left.
double SkyValue(const Scene& s, bool night, double x, double y) {
  // The base gradient runs from 0 at the top row to (hy-1)/hy just above the horizon.
  double v = y / s.hy;
  const double streak = std::sin(y * 0.55 + 2.5 * std::sin(x * 0.013 + y * 0.07));
  // Streaks appear only between 20% and 85% of the way down to the horizon, where the wavy sine
  // exceeds 0.8.
  if (y > s.hy * 0.2 && y < s.hy * 0.85 && streak > 0.8) v -= night ? 0.05 : 0.12;
  const double d = std::hypot(x - s.orb_x, y - s.orb_y);
  // The glow decays exponentially with distance from the orb. At dusk the scale is 64 px, so a
  // pixel 64 px away gains 0.3/e, about 0.11.
  v += (night ? 0.18 : 0.3) * std::exp(-d / (s.w * (night ? 0.08 : 0.2)));
  if (night) {
    const double dx = s.lamp_x - x, dy = y - s.lamp_y;
    const double dist = std::hypot(dx, dy);
    // Only pixels to the left of the lamp and within 240 px of it can lie in the beam.
    if (dx > 0 && dist < s.w * 0.75) {
      const double off = std::fabs(std::atan2(dy, dx) - 0.07);
      // The beam spans angles 0 to 0.14 rad below the leftward horizontal and peaks at 0.07. A
      // pixel 100 px left of the lamp and 7 px below it sits near the peak and gains about 0.3 *
      // (1 - 100/240) = 0.175.
      if (off < 0.07) v += 0.3 * (1 - dist / (s.w * 0.75)) * (1 - off / 0.07);
    }
  }
  // The value may fall outside [0, 1]; RampIndex clamps it.
  return v;
}

void DrawSky(IndexedImage& img, const Scene& s, const Mood& m) {
  for (int y = 0; y < s.hy; ++y)
    for (int x = 0; x < s.w; ++x)
      img.set(x, y, RampIndex(kSky, kSkyN, SkyValue(s, m.night, x, y), x, y));
  if (!m.night) return;
  for (int y = 0; y < s.hy - 8; ++y)
    for (int x = 0; x < s.w; ++x) {
      const double r = Hash01(x, y, 7);
      // About 0.4% of pixels become stars. Dividing r by 0.001 maps r in [0, 0.004) to entries
      // 12..15, the ramp from the star colour to white. The band stops 8 rows above the horizon.
      if (r < 0.004) img.set(x, y, kLight + 12 + static_cast<int>(r / 0.001));
    }
}

void DrawOrb(IndexedImage& img, const Scene& s, const Mood& m) {
  const double r = s.orb_r;
  for (int y = static_cast<int>(s.orb_y - r); y <= static_cast<int>(s.orb_y + r); ++y)
    for (int x = static_cast<int>(s.orb_x - r); x <= static_cast<int>(s.orb_x + r); ++x) {
      const double dx = x - s.orb_x, dy = y - s.orb_y;
      // Rows at or below the horizon are skipped, which cuts the dusk sun in half; the water draws
      // its mirror image.
      if (dx * dx + dy * dy > r * r || y >= s.hy) continue;
      if (m.night) {
        // A crescent: the disc less a slightly smaller one shifted to the upper right.
        const double cx = dx - r * 0.45, cy = dy + r * 0.25;
        // The removed disc has radius sqrt(0.8) r, about 0.89 r, and is centred 0.45 r right of
        // and 0.25 r above the moon's centre.
        if (cx * cx + cy * cy < r * r * 0.8) continue;
        // The ramp position rises left to right (0 to 0.6) and top to bottom (0 to 0.5), so the
        // lower right of the crescent takes the highest entries.
        img.set(x, y, RampIndex(kOrb, kOrbN, (dx + r) / (2 * r) * 0.6 + (dy + r) / (4 * r), x, y));
      } else {
        // The demo-scene sun: slices cut out of its lower half, wider towards the horizon.
        const double up = s.hy - y;
        // With r = 35.2 the cut band is 19.36 rows high. At the horizon 3.5 of every 7 rows are
        // cut (rows 0-3), at up = 7 only two (7, 8), and at up = 14 one, so the gaps thin upward.
        if (up < r * 0.55 && std::fmod(up, 7.0) < 3.5 * (1 - up / (r * 0.55))) continue;
        // The top of the sun takes ramp entry 0 and the horizon row the last entry.
        img.set(x, y, RampIndex(kOrb, kOrbN, 1 - up / r, x, y));
      }
    }
}

void DrawHills(IndexedImage& img, const Scene& s) {
  for (int x = 0; x < s.w / 2; ++x) {
    // Hills cover only the left half, fading to zero height at x = w/2.
    const double fade = std::sin(kPi * (0.5 + 0.5 * x / (s.w * 0.5)));  // 1 at left, 0 mid
    const double height =
        s.h * (0.06 + 0.03 * std::sin(x * 0.03) + 0.02 * std::sin(x * 0.071 + 1.3)) * fade;
    for (int y = static_cast<int>(s.hy - height); y < s.hy; ++y)
      img.set(x, y, RampIndex(kShape + 7, 5, 1 - (s.hy - y) / (s.h * 0.12), x, y));
  }
}

void DrawLighthouse(IndexedImage& img, const Scene& s) {
  const double cx = s.lamp_x, w = s.w, h = s.h;
  // A low mound 0.2 w wide and at most 0.06 h tall, shaped as a half ellipse.
  for (int x = static_cast<int>(cx - w * 0.1); x <= static_cast<int>(cx + w * 0.1); ++x) {
    const double u = (x - cx) / (w * 0.1);
    const double top = s.hy - h * 0.06 * std::sqrt(std::max(0.0, 1 - u * u));
    for (int y = static_cast<int>(top); y < s.hy; ++y) img.set(x, y, kShape + 3);
  }
  const double base = s.hy - h * 0.05, top = s.hy - h * 0.34;
  for (int y = static_cast<int>(top); y <= static_cast<int>(base); ++y) {
    const double t = (base - y) / (base - top);
    const double half = w * (0.022 - 0.008 * t);
    // The tower alternates kShape and kShape+1 every 0.05 h rows, giving stripes.
    const int band = static_cast<int>((base - y) / (h * 0.05)) & 1;
    // The half-width tapers from 0.022 w at the base to 0.014 w at the top.
    img.fill_rect(static_cast<int>(cx - half), y, static_cast<int>(cx + half), y, kShape + band);
  }
  img.fill_rect(static_cast<int>(cx - w * 0.024), static_cast<int>(top - 2),
                static_cast<int>(cx + w * 0.024), static_cast<int>(top), kShape);  // gallery
  const int room_top = static_cast<int>(top - h * 0.05);
  // The lamp room is filled with the step toward white, with a narrower core in the lamp colour
  // itself (kLight+8).
  img.fill_rect(static_cast<int>(cx - w * 0.01), room_top, static_cast<int>(cx + w * 0.01),
                static_cast<int>(top - 3), kLight + 9);
  img.fill_rect(static_cast<int>(cx - w * 0.004), room_top + 1, static_cast<int>(cx + w * 0.004),
                static_cast<int>(top - 4), kLight + 8);
  // Roof rows stack upward from the room top, each 0.6 px narrower on both sides.
  for (int i = 0; i < static_cast<int>(h * 0.04); ++i)  // roof
    img.fill_rect(static_cast<int>(cx - w * 0.016 + i * 0.6), room_top - i,
                  static_cast<int>(cx + w * 0.016 - i * 0.6), room_top - i, kShape);
}

// The water mirrors whatever is above the horizon, stretched and rippled, darker with depth.
void DrawWater(IndexedImage& img, const Scene& s, const Mood& m) {
  for (int y = s.hy; y < s.h; ++y) {
    const double depth = static_cast<double>(y - s.hy) / (s.h - s.hy);
    for (int x = 0; x < s.w; ++x) {
      const int sx = std::clamp(static_cast<int>(x + 2.0 * std::sin(y * 0.5 + x * 0.02)), 0,
                                s.w - 1);
      // Each water row samples 1.8 rows higher above the horizon, with a 1.5-row wobble. With hy =
      // 124, rows deeper than about 68 below the horizon get sy < 0 and mirror nothing.
      const int sy = static_cast<int>(s.hy - 1 - (y - s.hy) * 1.8 + 1.5 * std::sin(y * 0.8 + x * 0.04));
      double v = 0;
      int index = -1;
      if (sy >= 0) {
        // This reads only rows above the horizon, which must already be drawn. Boats and pier come
        // after the water in Harbour, so they never appear here.
        const int above = img.at(sx, sy);
        if (above >= kOrb && above < kOrb + kOrbN) {
          // The 32 orb entries fold onto the 16 glint entries. Where the sine is -0.3 or below,
          // the reflection breaks and plain water shows.
          if (std::sin(y * 1.3 + x * 0.05) > -0.3) index = kGlint + (above - kOrb) / 2;
        } else if (above >= kShape && above < kShape + kShapeN) {
          // Silhouettes reflect two steps lighter, capped at the last shape entry.
          index = kShape + std::min(kShapeN - 1, above - kShape + 2);
        } else if (above >= kLight && above < kLight + 12) {
          // Windows and lamps reflect as one window shade; stars (12..15) fall through to plain
          // water.
          index = kLight + 4;
        }
        v = SkyValue(s, m.night, sx, sy);
      }
      if (index < 0) {
        // x / 6 gives each ripple a run of 6 pixels; 5% of those runs gain 0.18.
        const double ripple = Hash01(x / 6, y, 3) < 0.05 ? 0.18 : 0.0;
        index = RampIndex(kWater, kWaterN, v * (1 - 0.5 * depth) + ripple, x, y);
        // A broken path of light under the sun or moon.
        const double reach = s.orb_r * (0.6 + 1.5 * depth);
        // The path widens from 0.6 r at the horizon to 2.1 r at the bottom while its chance thins
        // from 35% to 0.
        if (std::fabs(x - s.orb_x) < reach && Hash01(x / 4, y, 11) < 0.35 * (1 - depth))
          index = kGlint + static_cast<int>(depth * (kGlintN - 1));
      }
      img.set(x, y, index);
    }
  }
}

void DrawPier(IndexedImage& img, const Scene& s, const Mood& m) {
  const int w = s.w, h = s.h;
  const int deck = static_cast<int>(s.hy + h * 0.10), end = static_cast<int>(w * 0.36);
  // Piles are 2 px wide, every 14 px (int of 14.4) from x = 2, hanging from the deck down to hy +
  // 0.2 h.
  for (int x = 2; x < end; x += static_cast<int>(w * 0.045))
    img.fill_rect(x, deck, x + 1, static_cast<int>(s.hy + h * 0.2), kShape + 1);
  img.fill_rect(0, deck - 2, end, deck + 1, kShape);
  // The harbour master's shed, its windows lit.
  const int sx0 = static_cast<int>(w * 0.04), sx1 = static_cast<int>(w * 0.2);
  const int sy0 = static_cast<int>(deck - h * 0.12);
  img.fill_rect(sx0, sy0, sx1, deck - 3, kShape);
  for (int i = 0; i < static_cast<int>(h * 0.05); ++i)
    img.fill_rect(sx0 - 2 + i, sy0 - i, sx1 + 2 - i, sy0 - i, kShape);
  // At 320x200 windows are 6 by 6 px, and rows 0..5 take window entries 0..5.
  const int ww = std::max(2, static_cast<int>(w * 0.02)), wh = std::max(3, static_cast<int>(h * 0.03));
  for (int k = 0; k < 3; ++k) {
    if (!m.night && k == 1) continue;  // not everyone is in yet
    // Windows sit at 15%, 45% and 75% across the shed.
    const int wx = sx0 + static_cast<int>((sx1 - sx0) * (0.15 + 0.3 * k));
    const int wy = static_cast<int>(sy0 + h * 0.03);
    for (int y = wy; y < wy + wh; ++y)
      img.fill_rect(wx, y, wx + ww, y, kLight + (y - wy) * 7 / wh);
  }
  // A lamp post at the end of the pier.
  img.fill_rect(end - 3, static_cast<int>(deck - h * 0.1), end - 2, deck - 2, kShape);
  // The pier is drawn after the water, so its lit windows and lamp are not mirrored.
  img.fill_circle(end - 2.5, deck - h * 0.1 - 1, 1.6, kLight + 8);
}

void DrawBoat(IndexedImage& img, const Scene& s, const Mood& m, double bx, double by, double k) {
  const double len = s.w * 0.12 * k, hull = s.h * 0.03 * k, mast = s.h * 0.24 * k;
  for (int i = 0; i <= static_cast<int>(hull); ++i) {
    // The left end slopes in twice as far as the right, 0.12 len against 0.06 len at the
    // waterline.
    const double inset = len * 0.12 * i / hull;
    img.fill_rect(static_cast<int>(bx - len / 2 + inset), static_cast<int>(by - hull + i),
                  static_cast<int>(bx + len / 2 - inset * 0.5), static_cast<int>(by - hull + i),
                  kShape);
  }
  const double mx = bx - len * 0.05, top = by - hull - mast;
  img.line(mx, by - hull, mx, top, std::max(1.0, k * 1.2), kShape);
  const int sail = m.night ? kShape + 5 : kShape + 2;  // the sail catches a little light
  // The sail starts 10% below the mast top and widens linearly down to two rows above the hull.
  for (int y = static_cast<int>(top + mast * 0.1); y < static_cast<int>(by - hull - 2); ++y) {
    const double t = (y - top) / mast;
    img.fill_rect(static_cast<int>(mx + 2), y, static_cast<int>(mx + 2 + len * 0.42 * t), y, sail);
  }
  // Its mast wavers in the water below.
  for (int y = static_cast<int>(by + 1); y < std::min<double>(s.h, by + mast * 0.8); y += 2)
    img.set(static_cast<int>(mx + 1.5 * std::sin(y * 0.7)), y, kShape + 4);
}

void DrawTitle(IndexedImage& img, const Scene& s, const Mood& m) {
  // At 320 wide the heading scale is 3 and the subheading scale 2.
  const int scale = std::max(1, s.w / 106);
  const int y = static_cast<int>(s.h * 0.05);
  DrawText(img, (s.w - TextWidth(m.heading, scale)) / 2, y, m.heading, scale,
           [](double f, int, int) { return kText + static_cast<int>(f * 11.99); }, kText + 12);
  const int sub = std::max(1, scale - 1);
  // The subheading starts (7 + 3) * scale rows below the heading's top, 30 px at scale 3.
  DrawText(img, (s.w - TextWidth(m.subheading, sub)) / 2, y + (kGlyphH + 3) * scale,
           m.subheading, sub, [](double, int, int) { return kText + 13; }, kText + 12);
}

void SetPalette(IndexedImage& img, const Mood& m) {
  Ramp(img, kSky, kSkyN, m.sky);
  Ramp(img, kWater, kWaterN, m.water);
  Ramp(img, kOrb, kOrbN, m.orb);
  Ramp(img, kShape, kShapeN, m.shape);
  Ramp(img, kLight, 8, m.windows);
  // Four entries run from the lamp colour (kLight+8) to white.
  Ramp(img, kLight + 8, 4, {m.lamp, Rgb{255, 255, 255}});
  Ramp(img, kLight + 12, 4, {m.star, Rgb{255, 255, 255}});
  Ramp(img, kGlint, kGlintN, m.glint);
  Ramp(img, kText, 12, m.title);
  // The shadow is a single entry, set directly rather than ramped.
  img.palette()[kText + 12] = m.shadow;
  Ramp(img, kText + 13, 3, {m.subtitle, m.subtitle});
}

IndexedImage Harbour(const Mood& m) {
  IndexedImage img(320, 200);
  SetPalette(img, m);
  const Scene s = Layout(img.width(), img.height(), m.night);
  DrawSky(img, s, m);
  DrawOrb(img, s, m);
  DrawHills(img, s);
  DrawLighthouse(img, s);
  DrawWater(img, s, m);
  // The small far boat is drawn first, so the nearer, larger one and then the pier overlap it.
  DrawBoat(img, s, m, s.w * 0.58, s.hy + s.h * 0.05, 0.45);
  DrawBoat(img, s, m, s.w * 0.47, s.hy + s.h * 0.16, 1.0);
  DrawPier(img, s, m);
  DrawTitle(img, s, m);
  return img;
}

}  // namespace

IndexedImage HarbourAtDusk() {
  // The positional initializer follows Mood's field order: night, then sky, water, orb, shape,
  // windows, glint and title stops, then lamp, star, shadow, subtitle, heading, subheading.
  return Harbour(Mood{
      false,
      {{22, 12, 62}, {72, 24, 98}, {150, 42, 112}, {232, 92, 82}, {255, 176, 74}},
      {{10, 6, 34}, {48, 22, 80}, {140, 56, 96}, {236, 148, 84}},
      {{255, 250, 196}, {255, 206, 88}, {246, 112, 62}},
      {{12, 5, 20}, {40, 16, 52}, {96, 44, 96}},
      {{255, 226, 128}, {214, 120, 42}},
      {{255, 244, 176}, {230, 110, 72}},
      {{255, 246, 160}, {255, 190, 70}, {236, 84, 54}, {170, 30, 70}},
      {255, 250, 210},
      {255, 255, 255},
      {30, 8, 40},
      {255, 220, 200},
      "DUSKHARBOR",
      "ISSUE 2",
  });
}

IndexedImage HarbourAtNight() {
  return Harbour(Mood{
      true,
      {{2, 2, 14}, {8, 12, 42}, {22, 36, 84}, {50, 70, 128}, {96, 110, 162}},
      {{1, 1, 8}, {10, 16, 44}, {42, 60, 108}, {120, 130, 170}},
      {{252, 252, 236}, {206, 210, 222}},
      {{2, 2, 8}, {12, 14, 34}, {40, 48, 86}},
      {{255, 214, 110}, {196, 112, 36}},
      {{236, 240, 255}, {84, 96, 150}},
      {{255, 255, 255}, {170, 210, 255}, {90, 130, 230}, {50, 70, 180}},
      {255, 246, 200},
      {200, 210, 255},
      {4, 4, 20},
      {200, 210, 240},
      "FAREWELL",
      "SEE YOU NEXT DUSK",
  });
}

}  // namespace picgen
