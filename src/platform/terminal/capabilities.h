// What the terminal can show: the colour depth from the environment, upgraded by what the
// terminal itself answers to a batch of queries, and the graphics protocols it offers.
//
// The environment does not cross SSH (only TERM does), so the terminal is asked: every query
// goes out in one write ended by a primary device attributes request (DA1). Terminals answer
// in order and every one answers DA1, so its reply closes the batch; a terminal that answers
// nothing is given up on after kProbeLimitUs. The run does not wait for the answers: the
// screen is drawn in the depth the environment gives, and redrawn when an answer proves more;
// only before the terminal is given back are the answers still owed awaited and swallowed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/terminal/palette.h"
#include "platform/terminal/terminal_answer.h"

namespace pc {

const char* DepthName(ColorDepth d);

// DUSKHARBOR_COLORS: "16", "256" or "24bit" (also "truecolor"); false for anything else.
bool ParseDepth(const char* value, ColorDepth* out);

// The depth the terminal's variables give (the reader's override aside): 24-bit with COLORTERM
// truecolor or 24bit or a TERM ending in -direct; 256 when TERM names 256 colours; else 16
// (TERM unset, empty, unknown).
ColorDepth DepthFromEnvironment(const char* term, const char* colorterm);

// Whether queries are safe at all: not on terminals that would show them as text or pass
// them to another terminal (the Linux console, dumb terminals, GNU screen).
bool QueriesAreSafe(const char* term, const char* screen_session);

// What one batch asks.
struct Questions {
  bool colour = false;        // RGB/Tc capabilities, and a direct colour set and read back
  bool cursor_style = false;  // DECRQSS for DECSCUSR: the reader's cursor, to be put back
  bool kitty = false;         // a kitty graphics query (an APC: never under a multiplexer)
  bool name = false;          // XTVERSION
  bool cell_size = false;     // cell and window pixels, text area (CSI 16 t, 14 t, 18 t)
};

// The queries, in one string for one write; DA1 always comes last.
std::string CapabilityQuery(const Questions& q);

// One round of questions and the answers collected so far.
inline constexpr uint64_t kProbeLimitUs = 1'000'000;

class CapabilityProbe {
 public:
  // The query went out at now_us.
  void sent(uint64_t now_us);
  // An answer arrived; true when it changed what is known. Answers before sent(), after the
  // DA1 fence or after the limit are ignored (they belong to nobody).
  bool on_answer(const TerminalAnswer& a, uint64_t now_us);
  // Still listening at now_us: sent, neither fenced nor past the limit.
  bool pending(uint64_t now_us) const;
  bool fenced() const { return fenced_; }

  bool direct_colour() const { return direct_colour_; }
  bool sixel() const { return sixel_; }
  bool kitty_graphics() const { return kitty_; }
  // The name XTVERSION gave ("XTerm(379)", "iTerm2 3.5.0" ...), empty when none.
  const std::string& version() const { return version_; }
  // The DECSCUSR style the reader had (0-6), or -1 when the terminal did not say.
  int cursor_style() const { return cursor_style_; }
  // Pixels of a cell and of the text area, and the text area in cells; 0 when not told.
  struct Size {
    int w = 0, h = 0;
  };
  Size cell_px() const { return cell_px_; }
  Size window_px() const { return window_px_; }
  Size text_cells() const { return text_cells_; }

 private:
  bool sent_ = false;
  bool fenced_ = false;
  uint64_t sent_us_ = 0;
  bool direct_colour_ = false;
  bool sixel_ = false;
  bool kitty_ = false;
  std::string version_;
  int cursor_style_ = -1;
  Size cell_px_, window_px_, text_cells_;
};

}  // namespace pc
