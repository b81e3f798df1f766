// The terminal's environment decided once, from its variables: what the host and the picture
// viewer both take it for.
#include "platform/terminal/terminal_environment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pc::ColorDepth;
using pc::Multiplexer;

// Decides the environment once per row and checks that every derived field agrees with the rest.
// For example, TERM "xterm" with the override "lots" ignores the override, so the depth is k16
// from TERM, depth_fixed stays false, both asks stay true, and depth_after(true) still upgrades to
// k24bit.
TEST(TerminalEnvironment, DepthOverrideMultiplexerAndEraseAreDecidedTogether) {
  // One row per environment; `fixed` is the expected depth_fixed, which is true in exactly the
  // rows whose override named a valid depth.
  struct Case {
    const char* what;
    pc::EnvironmentVariables v;
    ColorDepth depth;
    bool fixed, ask, ask_colour;
    Multiplexer mux;
    bool bce;
    // In these rows this equals `depth` wherever `fixed` is true, and is k24bit everywhere else.
    ColorDepth after_direct_colour;  // once the terminal proved direct colour
  };
  // Every row naming tmux or GNU screen, and the row with no TERM, expects bce false; the Linux
  // console keeps it true, so erasing in the terminal's colours is decided by the multiplexer as
  // well as by TERM.
  const Case cases[] = {
      {"xterm asks and may be upgraded", {.term = "xterm-256color"},
       ColorDepth::k256, false, true, true, Multiplexer::kNone, true, ColorDepth::k24bit},
      {"COLORTERM settles the depth: nothing to ask about colour",
       {.term = "xterm-256color", .colorterm = "truecolor"},
       ColorDepth::k24bit, false, true, false, Multiplexer::kNone, true, ColorDepth::k24bit},
      {"the override beats COLORTERM and is never upgraded",
       {.term = "xterm-256color", .colorterm = "truecolor", .colors = "256"},
       ColorDepth::k256, true, true, false, Multiplexer::kNone, true, ColorDepth::k256},
      {"an override of 16 keeps the theme's colours",
       {.term = "xterm-direct", .colors = "16"},
       ColorDepth::k16, true, true, false, Multiplexer::kNone, true, ColorDepth::k16},
      {"an unknown override is ignored",
       {.term = "xterm", .colors = "lots"},
       ColorDepth::k16, false, true, true, Multiplexer::kNone, true, ColorDepth::k24bit},
      {"tmux by its variable, whatever its TERM says",
       {.term = "screen-256color", .tmux = "/tmp/tmux-1/default,1,0"},
       ColorDepth::k256, false, false, false, Multiplexer::kTmux, false, ColorDepth::k24bit},
      {"tmux's TERM alone (over SSH)", {.term = "tmux-256color"},
       ColorDepth::k256, false, true, true, Multiplexer::kTmux, false, ColorDepth::k24bit},
      {"a pane passing on the outer terminal's TERM erases in its own colours",
       {.term = "xterm-256color", .tmux = "/tmp/tmux-1/default,1,0"},
       ColorDepth::k256, false, true, true, Multiplexer::kTmux, false, ColorDepth::k24bit},
      {"GNU screen by STY: nothing asked", {.term = "xterm-256color", .sty = "123.pts-0.host"},
       ColorDepth::k256, false, false, false, Multiplexer::kScreen, false, ColorDepth::k24bit},
      {"GNU screen's TERM", {.term = "screen"},
       ColorDepth::k16, false, false, false, Multiplexer::kScreen, false, ColorDepth::k24bit},
      {"the Linux console", {.term = "linux"},
       ColorDepth::k16, false, false, false, Multiplexer::kNone, true, ColorDepth::k24bit},
      {"no TERM at all", {},
       ColorDepth::k16, false, true, true, Multiplexer::kNone, false, ColorDepth::k24bit},
      {"GNU screen's TERM naming the outer terminal", {.term = "screen.xterm-256color"},
       ColorDepth::k256, false, false, false, Multiplexer::kScreen, false, ColorDepth::k24bit},
      {"empty multiplexer variables name none",
       {.term = "xterm-256color", .tmux = "", .sty = ""},
       ColorDepth::k256, false, true, true, Multiplexer::kNone, true, ColorDepth::k24bit},
  };
  // SCOPED_TRACE tags each failure with the row's description, so a failing row can be found
  // without counting entries.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pc::TerminalEnvironment e = pc::DecideEnvironment(c.v);
    EXPECT_EQ(e.depth, c.depth);
    EXPECT_EQ(e.depth_fixed, c.fixed);
    EXPECT_EQ(e.ask, c.ask);
    EXPECT_EQ(e.ask_colour, c.ask_colour);
    EXPECT_EQ(e.multiplexer, c.mux);
    // multiplexed() must agree with the enum in every row, so the two can never drift apart.
    EXPECT_EQ(e.multiplexed(), c.mux != Multiplexer::kNone);
    EXPECT_EQ(e.bce(), c.bce);
    // Proof of direct colour upgrades any depth that is not fixed to k24bit, but a fixed override
    // such as "256" or "16" is kept.
    EXPECT_EQ(e.depth_after(true), c.after_direct_colour);
    // Without that proof the depth is left exactly as decided.
    EXPECT_EQ(e.depth_after(false), c.depth);
  }
}

// The depth each TERM, COLORTERM and override give, and whether the terminal is still worth
// asking for more colours: not once the depth is settled, nor where a query would show.
TEST(TerminalEnvironment, DepthAndWhetherToAskForColour) {
  // Only depth and ask_colour are checked here; the other fields are covered by the test above.
  struct Case {
    pc::EnvironmentVariables v;
    ColorDepth depth;
    bool ask_colour;
  };
  // COLORTERM "yes" names no depth and is ignored. The override "65536" is invalid, so TERM's k256
  // stands and asking stays worthwhile. An empty override is ignored too, leaving COLORTERM's
  // k24bit with nothing left to ask.
  const Case cases[] = {
      {{.term = "xterm"}, ColorDepth::k16, true},
      {{.term = "rxvt-unicode-256color", .colorterm = ""}, ColorDepth::k256, true},
      {{.term = "xterm", .colorterm = "24bit"}, ColorDepth::k24bit, false},
      {{.term = "xterm-direct"}, ColorDepth::k24bit, false},
      {{.term = "xterm-256color", .colorterm = "yes"}, ColorDepth::k256, true},  // not a depth
      {{.term = "xterm-kitty"}, ColorDepth::k16, true},
      {{.term = ""}, ColorDepth::k16, true},
      {{.term = "vt4711"}, ColorDepth::k16, true},  // unknown
      // Terminals that would print the queries, or cannot do better.
      {{.term = "dumb"}, ColorDepth::k16, false},
      {{.term = "screen-256color"}, ColorDepth::k256, false},
      // The override wins either way and makes asking pointless.
      {{.term = "xterm-256color", .colorterm = "truecolor", .colors = "16"}, ColorDepth::k16, false},
      {{.term = "linux", .colors = "24bit"}, ColorDepth::k24bit, false},
      {{.term = "xterm", .colors = "256"}, ColorDepth::k256, false},
      {{.term = "xterm", .colors = "truecolor"}, ColorDepth::k24bit, false},
      // An invalid override is ignored.
      {{.term = "xterm-256color", .colors = "65536"}, ColorDepth::k256, true},
      {{.term = "xterm", .colorterm = "truecolor", .colors = ""}, ColorDepth::k24bit, false},
  };
  for (const Case& c : cases) {
    // A null field means the variable is unset, which is not the same as set but empty, so the
    // trace names each field as "(unset)" rather than dereferencing a null pointer.
    SCOPED_TRACE(std::string("TERM=") + (c.v.term ? c.v.term : "(unset)") + " COLORTERM=" +
                 (c.v.colorterm ? c.v.colorterm : "(unset)") +
                 " override=" + (c.v.colors ? c.v.colors : "(unset)"));
    const pc::TerminalEnvironment e = pc::DecideEnvironment(c.v);
    EXPECT_EQ(e.depth, c.depth);
    EXPECT_EQ(e.ask_colour, c.ask_colour);
  }
}

// Checks the alternate screen, mouse, GNU screen detection and the Esc wait. Each depends on its
// own variable, apart from TERM "linux", "screen" and "dumb".
TEST(TerminalEnvironment, ScreenMouseAndEscWaitFollowTheirVariables) {
  struct Case {
    const char* what;
    pc::EnvironmentVariables v;
    bool alt_screen, mouse, in_screen;
    // Expected microseconds: esc_ms is given in milliseconds, so "200" becomes 200'000.
    uint64_t esc_us;
  };
  // The mouse is off only for the value "0" or TERM "dumb". in_screen needs a non-empty STY. Esc
  // waits are accepted from 1 to 2000 ms; 2001, 0 and non-numbers all give 0, which these rows
  // call the default.
  const Case cases[] = {
      {"defaults", {.term = "xterm"}, true, true, false, 0},
      {"the Linux console ignores the alternate screen", {.term = "linux"}, false, true, false, 0},
      {"so does GNU screen", {.term = "screen", .sty = "1.pts-0.h"}, false, true, true, 0},
      {"an empty STY is no GNU screen", {.term = "xterm", .sty = ""}, true, true, false, 0},
      {"no mouse driver asked for", {.term = "xterm", .mouse = "0"}, true, false, false, 0},
      {"a dumb terminal reports no mouse", {.term = "dumb"}, true, false, false, 0},
      {"any other mouse value keeps it", {.term = "xterm", .mouse = "no"}, true, true, false, 0},
      {"an Esc wait for a slow link", {.term = "xterm", .esc_ms = "200"}, true, true, false, 200'000},
      {"the longest Esc wait", {.term = "xterm", .esc_ms = "2000"}, true, true, false, 2'000'000},
      {"beyond it: the default", {.term = "xterm", .esc_ms = "2001"}, true, true, false, 0},
      {"zero: the default", {.term = "xterm", .esc_ms = "0"}, true, true, false, 0},
      {"not a number: the default", {.term = "xterm", .esc_ms = "fast"}, true, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pc::TerminalEnvironment e = pc::DecideEnvironment(c.v);
    EXPECT_EQ(e.alt_screen, c.alt_screen);
    EXPECT_EQ(e.mouse, c.mouse);
    EXPECT_EQ(e.in_screen, c.in_screen);
    // 0 here means no override of the Esc wait, not a wait of zero.
    EXPECT_EQ(e.esc_timeout_us, c.esc_us);
  }
}

}  // namespace
