// The magazine's four pictures, drawn procedurally: 256-colour palette images in the sizes
// of the graphics modes they were made for.
#pragma once
#include "indexed_image.h"

namespace picgen {

IndexedImage HarbourAtDusk();   // the intro, 320x200
IndexedImage HarbourAtNight();  // the exit picture, 320x200
IndexedImage BigDusk();         // "BiG DUSK!", 640x480
IndexedImage FeatureVga();      // "A Feature VGA": a plasma, 640x480

// Each picture under the file name the bundled issue gives it, and under the name a layout
// file draws it by (drawn = "big-dusk").
struct PictureFile {
  const char* name;
  const char* drawn;
  IndexedImage (*draw)();
};
inline constexpr PictureFile kPictureFiles[] = {
    {"DHB3.DAT", "harbour-at-dusk", HarbourAtDusk},
    {"DHB4.DAT", "harbour-at-night", HarbourAtNight},
    {"DHB5.DAT", "big-dusk", BigDusk},
    {"DHB6.DAT", "feature-vga", FeatureVga},
};

}  // namespace picgen
