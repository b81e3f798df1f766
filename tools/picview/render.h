// Turning the picture into terminal output with libchafa, at the best quality the terminal
// has: the best graphics protocol it answered for (kitty, iTerm2, sixel), else the one its
// environment suggests, else Unicode block symbols in the terminal's colour depth.
#pragma once
#include <string>

#include "options.h"
#include "picture.h"
#include "probe.h"

namespace picview {

enum class Graphics { Kitty, Iterm, Sixel, Symbols };

struct Screen {
  int cols = 80, rows = 25;  // terminal size in cells
  int px_w = 0, px_h = 0;    // and in pixels, 0 when the terminal does not say
};

struct Placement {
  int col = 0, row = 0;      // top-left cell, 0-based
  int cols = 1, rows = 1;    // cells covered
};

// Where the picture goes: as large as fits on `rows_free` rows of the screen, centred, with
// the shape it had on its mode's 4:3 screen (square pixels without a mode).
Placement Fit(const Picture& pic, const Options& opt, const Screen& screen, int rows_free);

// Where frame() puts the picture in a window of that size, in the window's cells: fitted into
// the area the PC's 80x25 screen takes, centred in the window, its last row kept for the hint
// and, under graphics, free so that the image cannot scroll the screen.
Placement Place(const Picture& pic, const Options& opt, const Screen& window, Graphics g);

// Chooses the terminal's graphics from its answers and its environment, and renders the whole screen: black,
// the picture, and unless suppressed the key-hint line on the last row.
class Renderer {
 public:
  // What env says (depth, background colour erase) as the magazine decides it, upgraded by
  // the answers; the process's own environment unless given.
  explicit Renderer(const Probed& answers,
                    const pc::TerminalEnvironment& terminal =
                        pc::DecideEnvironment(pc::EnvironmentVariables::OfProcess()));
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  Graphics graphics() const { return graphics_; }
  std::string frame(const Picture& pic, const Options& opt, const Screen& screen);

 private:
  struct Impl;
  Impl* impl_;
  Graphics graphics_ = Graphics::Symbols;
};

const char* GraphicsName(Graphics g);

}  // namespace picview
