/*
 * Builds the escape sequences that move the terminal's colours from one DOS foreground and
 * background pair to another, at 16, 256 or 24-bit depth. AppendSgr decides which parameters must
 * go out and hands each colour to AppendFg or AppendBg, which pick the form for the depth. All of
 * them end in AppendParam, which shares one first flag per sequence to place the semicolons.
 * AppendDecimal writes the numbers without building temporary strings.
 */
#include "platform/terminal/sgr.h"

#include "platform/ansi_colours.h"

namespace pc {
namespace {

// Foreground colours 8-15 are the bright half, which the 16-colour form sends as 90-97 instead of
// 30-37.
bool Bright(uint8_t fg) { return fg >= 8; }

// Only the first parameter of a sequence goes without a leading semicolon.
void AppendParam(std::string& out, bool& first, unsigned v) {
  if (!first) out += ';';
  first = false;
  AppendDecimal(out, v);
}

// Sends kind (38 or 48), then 2, then the red, green and blue bytes of the packed value, red in
// the highest byte.
void AppendRgb(std::string& out, bool& first, unsigned kind, uint8_t colour) {
  const uint32_t rgb = kVgaRgb[colour];
  AppendParam(out, first, kind);
  AppendParam(out, first, 2);
  AppendParam(out, first, rgb >> 16);
  AppendParam(out, first, (rgb >> 8) & 0xFF);
  AppendParam(out, first, rgb & 0xFF);
}

void AppendIndexed(std::string& out, bool& first, unsigned kind, uint8_t colour) {
  AppendParam(out, first, kind);
  AppendParam(out, first, 5);
  AppendParam(out, first, VgaToXterm256(colour));
}

void AppendFg(std::string& out, bool& first, uint8_t fg, ColorDepth depth) {
  switch (depth) {
    case ColorDepth::k24bit: AppendRgb(out, first, 38, fg); break;
    case ColorDepth::k256: AppendIndexed(out, first, 38, fg); break;
    // The low three bits pick the ANSI colour through kAnsiOfDos, and brightness adds 60: colour 9
    // goes out as 90 plus kAnsiOfDos[1].
    case ColorDepth::k16: AppendParam(out, first, (Bright(fg) ? 90u : 30u) + kAnsiOfDos[fg & 7]); break;
  }
}

void AppendBg(std::string& out, bool& first, uint8_t bg, ColorDepth depth) {
  switch (depth) {
    case ColorDepth::k24bit: AppendRgb(out, first, 48, bg); break;
    case ColorDepth::k256: AppendIndexed(out, first, 48, bg); break;
    // Backgrounds have no bright form here: only the low three bits are sent.
    case ColorDepth::k16: AppendParam(out, first, 40u + kAnsiOfDos[bg & 7]); break;
  }
}

}  // namespace

// Digits are gathered least significant first and written in reverse, so 305 collects 5, 0, 3 and
// appends "305". The do-while makes 0 print as "0", and ten digits hold any 32-bit value.
void AppendDecimal(std::string& out, unsigned v) {
  char digits[10];
  int n = 0;
  do digits[n++] = static_cast<char>('0' + v % 10);
  while ((v /= 10) != 0);
  while (n) out += digits[--n];
}

void AppendSgr(std::string& out, Pen from, Pen to, ColorDepth depth) {
  if (from == to) return;
  out += "\x1b[";
  bool first = true;
  // An unknown starting pen forces every colour to be sent.
  const bool fg_changes = !from.known() || from.fg != to.fg;
  const bool bg_changes = !from.known() || from.bg != to.bg;
  // Leaving a bright foreground: 22 alone is cheaper than a restart unless the background
  // has to be sent too.
  const bool unbold = depth == ColorDepth::k16 && from.known() && Bright(from.fg) && !Bright(to.fg);
  // A restart (0) is used when nothing is known, or when leaving a bright foreground while the
  // background also changes. With the same background, going from colour 14 to 7 sends 22 and the
  // new foreground only.
  if (!from.known() || (unbold && bg_changes)) {
    AppendParam(out, first, 0);
    AppendFg(out, first, to.fg, depth);
    AppendBg(out, first, to.bg, depth);
  } else {
    if (unbold) AppendParam(out, first, 22);
    if (fg_changes) AppendFg(out, first, to.fg, depth);
    if (bg_changes) AppendBg(out, first, to.bg, depth);
  }
  out += 'm';
}

}  // namespace pc
