// A browser key event, as the page reports it (KeyboardEvent.key and .code, the modifiers),
// to the code the BIOS keyboard buffer receives.
#pragma once
#include <string_view>

#include "platform/key_map.h"

namespace pc {

// False when the key types nothing: a lone modifier, a character code page 437 lacks, or a
// combination the original keyboard call does not pass on (the key map's TypedKey, as in a
// terminal).
bool KeyFromDom(std::string_view key, std::string_view code, Modifiers mods, Key* out);

}  // namespace pc
