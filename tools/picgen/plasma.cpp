// "A Feature VGA": the classic sum-of-sines plasma over a cycling rainbow palette, with a
// title plate.
#include <cmath>

#include "font5x7.h"
#include "pictures.h"

namespace picgen {
namespace {

// Entries 0..239 are a rainbow: each channel is a sine of the entry's angle, a third of a turn
// apart, so entry 239 runs back into entry 0, which is (128, 238, 17).
constexpr double kPi = 3.14159265358979323846;
constexpr int kW = 640, kH = 480;
constexpr int kPlasmaN = 240;  // entries 0..239 cycle; the rest are the plate's
constexpr int kTitle = 240;    // 0..11 gradient
constexpr int kPlate = 252, kBorder = 253, kShadow = 254, kCredit = 255;

void SetPalette(IndexedImage& img) {
  auto& pal = img.palette();
  for (int i = 0; i < kPlasmaN; ++i) {
    const double a = 2 * kPi * i / kPlasmaN;
    auto c = [a](double phase) {
      return static_cast<uint8_t>(std::lround(127.5 + 127.5 * std::sin(a + phase)));
    };
    pal[i] = Rgb{c(0), c(2 * kPi / 3), c(4 * kPi / 3)};
  }
  // The twelve title shades fill 240..251, just below the four single entries at 252..255.
  Ramp(img, kTitle, 12, {{255, 255, 255}, {150, 220, 255}, {60, 120, 255}});
  pal[kPlate] = Rgb{0, 0, 0};
  pal[kBorder] = Rgb{255, 255, 255};
  pal[kShadow] = Rgb{30, 30, 70};
  pal[kCredit] = Rgb{170, 170, 170};
}

}  // namespace

IndexedImage FeatureVga() {
  IndexedImage img(kW, kH);
  SetPalette(img);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double v = std::sin(x / 40.0) + std::sin(y / 28.0) + std::sin((x + y) / 50.0) +
                       std::sin(std::hypot(x - 320.0, y - 240.0) / 22.0) +
                       std::sin(std::hypot(x - 100.0, y - 400.0) / 35.0);  // -5..5
      // v + 5 spans 0..10, so the index runs 0..480 and the modulo wraps the rainbow twice over
      // the plasma's range: v = 0 gives 240, which wraps to 0.
      img.set(x, y, static_cast<int>((v + 5) / 10 * kPlasmaN * 2) % kPlasmaN);
    }
  const int px0 = 90, px1 = 549, py0 = 372, py1 = 452;
  // Shadow, border and plate are filled in that order, each over the last, leaving a 3-pixel white
  // border round black and a shadow showing 6 pixels below and right.
  img.fill_rect(px0 + 6, py0 + 6, px1 + 6, py1 + 6, kShadow);
  img.fill_rect(px0, py0, px1, py1, kBorder);
  img.fill_rect(px0 + 3, py0 + 3, px1 - 3, py1 - 3, kPlate);
  const char* title = "A FEATURE VGA";
  // f times 11.99 keeps the title within 240..251 even at f = 1, never reaching the plate's 252.
  DrawText(img, (kW - TextWidth(title, 5)) / 2, py0 + 12, title, 5,
           [](double f, int, int) { return kTitle + static_cast<int>(f * 11.99); }, kShadow);
  const char* credit = "DUSKHARBOR ISSUE 2";
  DrawText(img, (kW - TextWidth(credit, 2)) / 2, py1 - 22, credit, 2,
           [](double, int, int) { return kCredit; }, -1);
  return img;
}

}  // namespace picgen
