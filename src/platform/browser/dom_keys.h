// A browser key event, as the page reports it (KeyboardEvent.key and .code, the modifiers),
// to the code the BIOS keyboard buffer receives.
#pragma once
#include <string_view>

#include "platform/key_map.h"

namespace pc {

// False when the key gives no BIOS code (a lone modifier, a character code page 437 lacks,
// a combination the BIOS ignores).
bool KeyFromDom(std::string_view key, std::string_view code, Modifiers mods, Key* out);

}  // namespace pc
