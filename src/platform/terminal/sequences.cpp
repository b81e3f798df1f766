#include "platform/terminal/sequences.h"

namespace pc {

std::string SetupSequence(const TerminalModes& m) {
  std::string s;
  // A terminal that clears the alternate screen on the switch clears it in the current
  // background: black, not the reader's theme.
  if (m.alt_screen) s += "\x1b[40m\x1b[?1049h";
  s += "\x1b[?25l\x1b[?7l";
  if (m.mouse) {
    s += "\x1b[?1000h";
    if (m.mouse_motion) s += "\x1b[?1002h\x1b[?1003h";
    s += "\x1b[?1006h";
  }
  if (m.dos_cursor && m.reader_cursor >= 0) s += "\x1b[3 q";
  return s;
}

std::string MouseOffSequence() {
  return "\x1b[?1006l\x1b[?1015l\x1b[?1005l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?9l";
}

namespace {

std::string GiveBack(const TerminalModes& m, bool hand_over) {
  std::string s = "\x18\x1b[?2026l";
  s += MouseOffSequence();
  s += "\x1b[0m\x1b[?7h";
  if (m.dos_cursor && m.reader_cursor >= 0) {
    s += "\x1b[";
    s += std::to_string(m.reader_cursor);
    s += " q";
  }
  s += "\x1b[?25h";
  // Cleared (in the terminal's own colours, after SGR 0) and homed before it is left: nothing
  // changes where the alternate screen exists, and where it is ignored (mosh) the last screen
  // does not stay under the final screen printed after it. Leaving restores the colours saved
  // on entering (the set-up's black): reset once more on the main screen.
  if (m.alt_screen) s += hand_over ? "\x1b[40m\x1b[H\x1b[2J" : "\x1b[H\x1b[2J\x1b[?1049l\x1b[0m";
  return s;
}

}  // namespace

std::string TeardownSequence(const TerminalModes& m) { return GiveBack(m, false); }

std::string HandOverSequence(const TerminalModes& m) { return GiveBack(m, true); }

}  // namespace pc
