// The mode switches sent to the terminal when the PC takes it over and when it is given back.
#pragma once
#include <string>

namespace pc {

struct TerminalModes {
  bool alt_screen = true;  // off where the terminal ignores it (Linux console, GNU screen)
  bool mouse = true;       // mouse reporting, when the PC has a mouse driver
};

// Alternate screen, cursor hidden, autowrap off, mouse reporting (press, release, drag and
// plain motion, SGR encoding), cursor shape the DOS underline.
std::string SetupSequence(const TerminalModes& m);

// Everything undone, safe to send at any moment: CAN first ends whatever sequence the terminal
// is in the middle of, then synchronized output ended, every mouse mode off, colours reset,
// autowrap on, cursor shape reset and shown, main screen.
std::string TeardownSequence(const TerminalModes& m);

}  // namespace pc
