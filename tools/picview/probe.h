// Asking the terminal which graphics it has, instead of guessing from an environment that does
// not cross SSH: sixel (DA1 attribute 4), kitty graphics (its query), iTerm2's images (by the
// name XTVERSION gives), whether it shows direct colour, and the pixels of its cells where
// the window size has none. One write, fenced by DA1, read for at most a second; whatever
// was waiting before the write (the magazine's own late answers) is not taken for ours.
#pragma once
#include <cstdint>
#include <string>

#include "platform/terminal/capabilities.h"
#include "platform/terminal/terminal_environment.h"
#include "reader_input.h"

namespace picview {

struct Probed {
  bool asked = false;        // the queries went out (not on terminals that would print them)
  pc::CapabilityProbe probe;  // what came back: every answer is in once it is fenced()
  bool key = false;          // the reader pressed a key or clicked meanwhile

  // iTerm2's images, known by the name XTVERSION gives.
  bool iterm() const { return probe.version().rfind("iTerm2", 0) == 0; }
};

// Asks on out_fd and reads the answers from in_fd, which must be in raw mode, through input;
// nothing where env says queries are unsafe, no kitty query under a multiplexer.
// Input already waiting is read first: its keys count, its answers belong to someone else.
// Keys typed meanwhile are not lost: they set `key` (and stay in input). Answers never count
// as keys; late ones, after the probe, are skipped by input all the same.
Probed AskTerminal(const pc::TerminalEnvironment& env, int in_fd, int out_fd, uint64_t limit_us,
                   ReaderInput& input);

// What a probe has learned, and whether input saw the reader's key or click: AskTerminal's
// answer once it stops listening, apart from the terminal (the fuzz target drives it too).
Probed Learned(const pc::CapabilityProbe& probe, const ReaderInput& input);

}  // namespace picview
