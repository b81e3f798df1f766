// The magazine's four pictures, drawn procedurally: 256-colour palette images in the sizes
// of the graphics modes they were made for.
#pragma once
#include "indexed_image.h"

namespace picgen {

IndexedImage HarbourAtDusk();   // the intro, 320x200
IndexedImage HarbourAtNight();  // the exit picture, 320x200
IndexedImage BigDusk();         // "BiG DUSK!", 640x480
IndexedImage FeatureVga();      // "A Feature VGA": a plasma, 640x480

struct PictureFile {
  const char* name;
  IndexedImage (*draw)();
};
inline constexpr PictureFile kPictureFiles[] = {
    {"DHB3.DAT", HarbourAtDusk},
    {"DHB4.DAT", HarbourAtNight},
    {"DHB5.DAT", BigDusk},
    {"DHB6.DAT", FeatureVga},
};

}  // namespace picgen
