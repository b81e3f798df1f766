// One magazine run in a pseudo-terminal of its own (tools/pty): keys go in, frames come out and
// land in the library's libvterm screen. A frame is recognised by the end of its
// synchronized-output bracket, which the presenter writes at the end of every frame, so "the
// screen changed" has an exact time: that is counted on the raw bytes, before the screen.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pseudo_terminal.h"
#include "vterm_screen.h"

namespace scale {

// Monotonic clock in nanoseconds.
uint64_t NowNs();

struct RunOptions {
  std::string program;            // the magazine binary
  std::vector<std::string> args;  // its arguments
  std::string dir;                // its working directory (the issue)
  std::vector<std::string> env;   // extra NAME=value entries
  int cols = 80, rows = 25;
};

// The built magazine on the bundled issue, found next to this executable:
// <build>/tools/scale/<exe> -> <build>/duskharbor in <build>/issue.
RunOptions BundledIssueRun();

class MagazinePty {
 public:
  MagazinePty() = default;
  ~MagazinePty();
  MagazinePty(const MagazinePty&) = delete;
  MagazinePty& operator=(const MagazinePty&) = delete;

  // Forks and execs the program on a new pty; false with a message on stderr when it cannot.
  // start_ns is taken just before the fork.
  bool start(const RunOptions& opts);

  int fd() const { return term_ ? term_->master() : -1; }
  pid_t pid() const { return pid_; }
  uint64_t start_ns() const { return start_ns_; }

  // Writes bytes as typed keys; remembers when.
  void send(std::string_view bytes);
  uint64_t last_send_ns() const { return sent_ns_; }

  // Reads what is there without blocking, feeds the screen, counts frame ends. False once the
  // output has ended.
  bool pump_available();
  // Reads for up to ms milliseconds (or until the output ends).
  void pump_for(int ms);

  // Frames completed so far, and when the last one arrived.
  uint64_t frames() const { return frames_; }
  uint64_t last_frame_ns() const { return frame_ns_; }
  uint64_t bytes_read() const { return bytes_; }
  // When `text` first appeared in the raw output (0: not yet). Only for texts that the
  // program writes as one run of cells.
  void watch(std::string_view text);
  uint64_t watched_ns() const { return watch_ns_; }

  // The screen as the terminal shows it.
  bool screen_has(std::string_view utf8) const;
  std::string screen_text() const;

  // Waits on the output until the condition holds; false at the deadline or end of output.
  bool wait_text(std::string_view utf8, int timeout_ms);
  bool wait_frames(uint64_t count, int timeout_ms);
  // Until no output came for quiet_ms (at most timeout_ms in all).
  bool wait_quiet(int quiet_ms, int timeout_ms);

  bool ended() const { return eof_; }
  // Waits for the process to end (SIGKILL after timeout_ms); its wait status.
  int finish(int timeout_ms);

 private:
  void feed(const char* data, size_t n, uint64_t now);

  std::optional<pty::Terminal> term_;
  pid_t pid_ = -1;
  bool eof_ = false;
  bool reaped_ = false;
  int status_ = 0;
  std::optional<pty::VtScreen> screen_;
  uint64_t start_ns_ = 0, sent_ns_ = 0, frame_ns_ = 0, frames_ = 0, bytes_ = 0;
  size_t end_match_ = 0;  // bytes of the frame-end sequence matched so far
  std::string watch_;
  size_t watch_match_ = 0;
  uint64_t watch_ns_ = 0;
};

// Keys as an xterm sends them.
inline constexpr std::string_view kUp = "\x1b[A", kDown = "\x1b[B", kRight = "\x1b[C",
                                  kLeft = "\x1b[D", kPgDn = "\x1b[6~", kPgUp = "\x1b[5~",
                                  kEsc = "\x1b", kEnter = "\r";

// Median and a high percentile of a sample, in the sample's unit.
double Percentile(std::vector<double> v, double p);

}  // namespace scale
