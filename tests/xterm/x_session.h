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
  // xdotool with this display.
  bool xdotool(const std::vector<std::string>& args) const;

 private:
  int pid_ = -1;
  std::string name_;
};

// One xterm on the display: cells of a fixed-size font, the window at the screen's corner
// with no border, so cell (col, row) is a known rectangle of the screenshot.
class Xterm {
 public:
  struct Options {
    int cols = 80, rows = 25;
    std::vector<std::string> xterm_args;  // e.g. -ti vt340
    std::vector<std::string> env;         // NAME=value for the program; NAME= unsets
    std::string dir;                      // working directory of the program
    std::vector<std::string> command;
  };
  Xterm(const Display& d, const Options& o);
  ~Xterm();
  bool running();
  // Waits (polling screenshots) until pred holds; false after limit_ms. The last screenshot
  // is kept for a look and saved as PNG under `name` in the test's directory.
  bool wait_for(const std::string& name, const std::function<bool(const Shot&)>& pred,
                int limit_ms = 30000);
  const Shot& last() const { return last_; }

  int cell_w() const { return cell_w_; }
  int cell_h() const { return cell_h_; }
  // Pixels of one cell whose colour is rgb.
  int count(const Shot& s, int col, int row, uint32_t rgb) const;
  // Distinct colours inside one cell.
  int colours(const Shot& s, int col, int row) const;
  // Centre pixel of a cell, for clicks.
  int x(int col) const { return col * cell_w_ + cell_w_ / 2; }
  int y(int row) const { return row * cell_h_ + cell_h_ / 2; }
  bool key(const std::string& name);
  bool click(int col, int row);

 private:
  const Display& d_;
  int pid_ = -1;
  int cell_w_ = 10, cell_h_ = 20;
  Shot last_;
};

}  // namespace xt
