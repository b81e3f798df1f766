/*
 * Hands out the emulated PC's video bytes as the text page, with the size and row width checked at
 * compile time.
 */
#include "console/video_memory.h"

#include "platform/machine.h"

namespace dos {

static_assert(kTextPageBytes == pc::kVideoBytes && kTextRowBytes == pc::kRowBytes,
              "the text page is the emulated PC's video memory");

uint8_t* text_page() { return pc::machine().video.mutable_bytes(); }

}  // namespace dos
