// A private X server (Xvfb) with one xterm on it, driven by xdotool and read back as pixels
// through xwd screenshots.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xt {

// 0xRRGGBB pixels of the whole screen.
struct Shot {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  bool save_png(const std::string& path) const;
};

// Runs argv with extra environment (NAME=value) and waits for it; its exit status, -1 when it
// could not run.
int Run(const std::vector<std::string>& argv, std::string* out = nullptr);

class Display {
 public:
  // Starts Xvfb on a free display; false (with why) when it cannot.
  bool start(std::string* why);
  ~Display();
  const std::string& name() const { return name_; }
  bool screenshot(Shot* shot) const;
  // xdotool with this display; its output in *out when given.
  bool xdotool(const std::vector<std::string>& args, std::string* out = nullptr) const;

 private:
  int pid_ = -1;
  std::string name_;
};

// One terminal window on the display, at the screen's corner with no border, so cell
// (col, row) is a known rectangle of the screenshot: xterm with cells of a fixed-size font, or
// another terminal whose cells measure() finds.
class Xterm {
 public:
  struct Options {
    int cols = 80, rows = 25;
    // The terminal's command line up to the program it runs, with a geometry of cols x rows at
    // +0+0 (e.g. {"xfce4-terminal", ..., "-x"}); empty: xterm with its fixed font and xterm_args.
    std::vector<std::string> terminal;
    std::vector<std::string> xterm_args;  // e.g. -ti vt340
    std::vector<std::string> env;         // NAME=value for the program; NAME= unsets
    std::string dir;                      // working directory of the program
    std::vector<std::string> command;
  };
  Xterm(const Display& d, const Options& o);
  ~Xterm();
  bool running();
  // For a terminal other than xterm, whose cells need not be whole pixels: once the program
  // has painted every cell of the cols x rows grid (e.g. spaces in reverse video), the grid is
  // the lit box of the screenshot. Waits for it; false after limit_ms.
  bool measure(int cols, int rows, int limit_ms = 30000);
  // Waits (polling screenshots) until pred holds; false after limit_ms. The last screenshot
  // is kept for a look and saved as PNG under `name` in the test's directory.
  bool wait_for(const std::string& name, const std::function<bool(const Shot&)>& pred,
                int limit_ms = 30000);
  const Shot& last() const { return last_; }

  double cell_w() const { return cell_w_; }
  double cell_h() const { return cell_h_; }
  // The pixels wholly inside one cell: what count() and colours() look at.
  int area(int col, int row) const;
  // Pixels of one cell whose colour is rgb.
  int count(const Shot& s, int col, int row, uint32_t rgb) const;
  // Distinct colours inside one cell.
  int colours(const Shot& s, int col, int row) const;
  // Centre pixel of a cell, for clicks.
  int x(int col) const { return static_cast<int>(left_ + (col + 0.5) * cell_w_); }
  int y(int row) const { return static_cast<int>(top_ + (row + 0.5) * cell_h_); }
  bool key(const std::string& name);
  bool click(int col, int row);

 private:
  const Display& d_;
  int pid_ = -1;
  struct Box {
    int x0, y0, x1, y1;  // x1, y1 past the end
  };
  Box cell(int col, int row) const;

  double cell_w_ = 10, cell_h_ = 20;
  double left_ = 0, top_ = 0;  // the first cell's corner
  Shot last_;
};

}  // namespace xt
