#include "platform/terminal/terminal_environment.h"

#include <stdlib.h>
#include <string.h>

#include "platform/terminal/capabilities.h"

namespace pc {
namespace {

bool Is(const char* v, const char* want) { return v && strcmp(v, want) == 0; }
bool Set(const char* v) { return v && *v; }
bool Starts(const char* v, const char* prefix) {
  return v && strncmp(v, prefix, strlen(prefix)) == 0;
}

}  // namespace

EnvironmentVariables EnvironmentVariables::OfProcess() {
  EnvironmentVariables v;
  v.term = getenv("TERM");
  v.colorterm = getenv("COLORTERM");
  v.colors = getenv("DUSKHARBOR_COLORS");
  v.mouse = getenv("DUSKHARBOR_MOUSE");
  v.esc_ms = getenv("DUSKHARBOR_ESC_MS");
  v.tmux = getenv("TMUX");
  v.sty = getenv("STY");
  v.kitty_window_id = getenv("KITTY_WINDOW_ID");
  return v;
}

TerminalEnvironment DecideEnvironment(const EnvironmentVariables& v) {
  TerminalEnvironment e;
  // The reader's override, read once: it fixes the depth, and then nothing is asked about it.
  ColorDepth fixed;
  e.depth_fixed = ParseDepth(v.colors, &fixed);
  e.depth = e.depth_fixed ? fixed : DepthFromEnvironment(v.term, v.colorterm);
  e.ask = QueriesAreSafe(v.term, v.sty);
  e.ask_colour = e.ask && !e.depth_fixed && e.depth != ColorDepth::k24bit;

  // A multiplexer's own variable first: tmux often runs with a screen TERM.
  if (Set(v.tmux)) e.multiplexer = Multiplexer::kTmux;
  else if (Set(v.sty)) e.multiplexer = Multiplexer::kScreen;
  else if (Starts(v.term, "tmux")) e.multiplexer = Multiplexer::kTmux;
  else if (Starts(v.term, "screen")) e.multiplexer = Multiplexer::kScreen;
  e.in_screen = Set(v.sty);

  e.profile = ProfileForTerm(v.term);
  if (e.multiplexed()) e.profile.bce = false;
  e.notice_hint = NoticeHintFor(v.term, v.tmux, v.sty, v.kitty_window_id);
  // The Linux console (before 6.18) and GNU screen (altscreen off by default) ignore the
  // alternate screen: the picture stays where it is drawn.
  e.alt_screen = !Is(v.term, "linux") && !Set(v.sty);
  e.mouse = !Is(v.mouse, "0") && !Is(v.term, "dumb");
  if (v.esc_ms) {
    const long ms = atol(v.esc_ms);
    if (ms > 0 && ms <= 2000) e.esc_timeout_us = static_cast<uint64_t>(ms) * 1000;
  }
  return e;
}

}  // namespace pc
