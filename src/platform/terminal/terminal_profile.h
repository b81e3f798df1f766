// What the terminal in use is known to do right, beyond writing cells and moving the cursor.
// The presenter uses a feature only where it is listed here; an unknown terminal gets plain
// cell writes and the moves every ANSI terminal has.
#pragma once

namespace pc {

struct TerminalProfile {
  const char* name = "plain";
  // Erases (EL, ECH, ED, and lines a scroll brings in) fill with the current background
  // colour ("bce"). Without it they show the terminal's default colours, which a DOS
  // screen never uses, so nothing is erased on purpose.
  bool bce = false;
  bool ech = false;  // CSI n X, erase characters without moving
  // Scroll regions: DECSTBM, then LF at the bottom margin or RI at the top one.
  bool scroll_region = false;
  bool scroll_csi = false;  // SU/SD (CSI n S / CSI n T) inside the region
  bool vpa = false;         // CSI n d, the row alone
};

// xterm and the terminals that follow it closely (VTE, kitty, alacritty, foot, wezterm,
// konsole, iTerm2 ...): everything above.
TerminalProfile XtermProfile();
// tmux and GNU screen: scroll regions, but no background colour erase (screen's is off by
// default, tmux's terminal description does not promise it).
TerminalProfile MultiplexerProfile();
// The Linux console: background colour erase and ECH, scroll regions by LF/RI (no SU/SD).
TerminalProfile LinuxConsoleProfile();
TerminalProfile PlainProfile();

// The profile for a TERM value (null or unknown: plain).
TerminalProfile ProfileForTerm(const char* term);

}  // namespace pc
