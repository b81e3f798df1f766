// Empty images until the authored ones are generated at build time.
#include "console/screens.h"

namespace mag {
const uint8_t kMenu1Image[kImageBytes] = {};
const uint8_t kReaderImage[kImageBytes] = {};
const uint8_t kCloserImage[kImageBytes] = {};
}  // namespace mag
