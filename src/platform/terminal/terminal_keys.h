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
// - A named key is typed unmodified, or with one of Shift, Ctrl and Alt where the PC/AT BIOS
//   has a code of its own for the combination (Shift+F1, Ctrl+Left ...): never as the plain
//   key, which would lose the modifier, nor as a code only the enhanced keyboard gives
//   (Ctrl+Up, Shift+F11 ...). Combinations of modifiers, and Meta, are dropped.
#pragma once

#include "platform/keyboard.h"
#include "platform/terminal/input_scanner.h"

namespace pc {

// The BIOS code of the key the token stands for; {0, 0} when it stands for none (it is then not
// typed). Ctrl+C and Ctrl+Z are their control codes here: ending and suspending the run are
// the host's decision.
Key TerminalKey(const InputToken& t);

}  // namespace pc
