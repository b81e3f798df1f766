// What the process's environment says about the terminal and the reader's wishes, decided once
// at start-up and handed to whoever draws or asks: the magazine's host and the picture viewer
// read the same answers from the same variables, so they can never disagree (a depth the
// reader fixed, a multiplexer that takes strings for titles, an erase that shows white).
#pragma once
#include <cstdint>

#include "platform/terminal/palette.h"
#include "platform/terminal/size_notice.h"
#include "platform/terminal/terminal_profile.h"

namespace pc {

enum class Multiplexer : uint8_t { kNone, kTmux, kScreen };

// The variables the decision reads; null where unset.
struct EnvironmentVariables {
  const char* term = nullptr;
  const char* colorterm = nullptr;
  const char* colors = nullptr;  // DUSKHARBOR_COLORS
  const char* mouse = nullptr;   // DUSKHARBOR_MOUSE
  const char* esc_ms = nullptr;  // DUSKHARBOR_ESC_MS
  const char* tmux = nullptr;    // TMUX
  const char* sty = nullptr;     // STY: inside GNU screen on this machine
  const char* kitty_window_id = nullptr;

  // The process's own, read once.
  static EnvironmentVariables OfProcess();
};

struct TerminalEnvironment {
  ColorDepth depth = ColorDepth::k16;  // as the environment gives it
  bool depth_fixed = false;  // DUSKHARBOR_COLORS chose it: answers change nothing
  bool ask = false;          // queries are safe: no terminal here shows them as text
  bool ask_colour = false;   // and asking whether more colours show is worth it
  Multiplexer multiplexer = Multiplexer::kNone;
  bool in_screen = false;    // GNU screen runs on this machine (STY): it holds a lone ESC
  // What the terminal family is known to do right, from TERM; its background colour erase
  // (`profile.bce`) only with no multiplexer between: GNU screen erases in the terminal's
  // default background whatever TERM says, and a pane's TERM is often the outer terminal's.
  TerminalProfile profile;
  NoticeHint notice_hint = NoticeHint::kGeneral;
  bool alt_screen = true;  // off where it is ignored: the Linux console, GNU screen
  bool mouse = true;       // off with DUSKHARBOR_MOUSE=0 or TERM=dumb
  uint64_t esc_timeout_us = 0;  // DUSKHARBOR_ESC_MS (1-2000); 0: the scanner's own default

  bool multiplexed() const { return multiplexer != Multiplexer::kNone; }
  bool bce() const { return profile.bce; }
  // The depth once the terminal answered: 24-bit where it proved direct colour, unless the
  // reader fixed the depth.
  ColorDepth depth_after(bool direct_colour) const {
    return direct_colour && !depth_fixed ? ColorDepth::k24bit : depth;
  }
};

TerminalEnvironment DecideEnvironment(const EnvironmentVariables& v);

}  // namespace pc
