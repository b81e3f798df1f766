/*
 * Builds the sets of features the presenter may rely on and picks one from a TERM value by name
 * prefix. Each builder starts from the all-off defaults and switches on only its own features.
 * ProfileForTerm checks the multiplexers first, then an exact "linux", then the xterm-like
 * prefixes; anything else, null included, gets the plain profile.
 */
#include "platform/terminal/terminal_profile.h"

#include <cstring>

namespace pc {
namespace {

bool StartsWith(const char* s, const char* prefix) {
  return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

TerminalProfile XtermProfile() {
  TerminalProfile p;
  p.name = "xterm";
  p.bce = p.ech = p.scroll_region = p.scroll_csi = p.vpa = true;
  return p;
}

TerminalProfile MultiplexerProfile() {
  TerminalProfile p;
  p.name = "multiplexer";
  p.scroll_region = p.scroll_csi = p.vpa = true;
  return p;
}

TerminalProfile LinuxConsoleProfile() {
  TerminalProfile p;
  p.name = "linux";
  p.bce = p.ech = p.scroll_region = p.vpa = true;
  return p;
}

TerminalProfile PlainProfile() { return TerminalProfile{}; }

TerminalProfile ProfileForTerm(const char* term) {
  if (!term) return PlainProfile();
  // Checked before the xterm-like names, so "screen.xterm-256color" gets the multiplexer profile
  // and not xterm's.
  if (StartsWith(term, "tmux") || StartsWith(term, "screen")) return MultiplexerProfile();
  if (std::strcmp(term, "linux") == 0) return LinuxConsoleProfile();
  static const char* const kXtermLike[] = {"xterm", "vte", "alacritty", "foot", "wezterm",
                                           "konsole", "kitty", "iterm"};
  for (const char* prefix : kXtermLike)
    if (StartsWith(term, prefix)) return XtermProfile();
  return PlainProfile();
}

}  // namespace pc
