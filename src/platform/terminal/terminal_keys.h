// Which key a terminal's input token stands for, as the BIOS code the PC gets (through the key
// map, platform/key_map.h). The encodings are those of xterm-likes, rxvt, the Linux console
// and VT220-style multiplexers.
//
// A terminal reports modifiers that a DOS program of the time never saw, so not every key it
// sends is typed:
// - Characters are typed as their code page 437 byte; characters the code page lacks, and
//   glyphs of its control range (a typed arrow or note sign, which must not act as Esc or
//   Enter), are dropped. Backspace arrives as DEL or Ctrl+H; both are 8.
// - Of the Alt characters (ESC before a character) only letters are typed, as Alt+letter.
// - A named key is typed as the key map types it (TypedKey): with the code of the strongest
//   of Shift, Ctrl and Alt where the BIOS has one, as the plain key where the BIOS ignores the
//   modifier, and not at all where only the enhanced keyboard call has a code (F11, Ctrl+Up)
//   or Meta is held.
#pragma once

#include "platform/keyboard.h"
#include "platform/terminal/input_scanner.h"

namespace pc {

// The BIOS code of the key the token stands for; {0, 0} when it stands for none (it is then not
// typed). Ctrl+C and Ctrl+Z are their control codes here: ending and suspending the run are
// the host's decision.
Key TerminalKey(const InputToken& t);

}  // namespace pc
