// The mode switches sent to the terminal when a program takes it over and when it is given
// back: the PC's run, and the picture viewer's.
#pragma once
#include <string>

namespace pc {

struct TerminalModes {
  bool alt_screen = true;    // off where the terminal ignores it (Linux console, GNU screen)
  bool mouse = true;         // mouse reporting, when the PC has a mouse driver
  bool mouse_motion = true;  // drags and plain motion reported too, not only presses and releases
  bool dos_cursor = true;    // the cursor shaped as the DOS underline (for when it is shown)
  // The reader's cursor style (DECSCUSR 0-6) as the terminal told it; -1 when it did not say,
  // and then the style is left alone: nothing could put the reader's back.
  int reader_cursor = -1;
};

// Alternate screen, cursor hidden, autowrap off, mouse reporting (press and release, with
// mouse_motion drag and plain motion; SGR encoding), cursor shape the DOS underline once the
// reader's is known.
std::string SetupSequence(const TerminalModes& m);

// Every mouse reporting mode and encoding a terminal may have been left in, off.
std::string MouseOffSequence();

// Everything undone, safe to send at any moment: CAN first ends whatever sequence the terminal
// is in the middle of, then synchronized output ended, every mouse mode off, colours reset,
// autowrap on, the reader's cursor shape back (when it was changed) and shown, main screen.
std::string TeardownSequence(const TerminalModes& m);

// The same for handing the terminal between the magazine and the picture viewer, where the
// next program takes the alternate screen at once: it stays, cleared in black and left with a
// black background (so that the next program's switch to it, which clears, clears in black),
// and the reader's own screen and colours never show in between.
std::string HandOverSequence(const TerminalModes& m);

// Set in the picture viewer's environment by the magazine when it hands over that way, so
// the viewer hands back the same way.
inline constexpr const char* kHandOverVariable = "DUSKHARBOR_HANDOVER";
inline constexpr const char* kHandOverBlack = "black";

}  // namespace pc
