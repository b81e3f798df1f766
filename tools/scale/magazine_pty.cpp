/*
 * Runs a program on a pseudo-terminal of its own and watches what it draws. start() builds the
 * child's arguments and environment before forking, so the child only changes directory and execs.
 * The pump and wait methods read the non-blocking master. feed() counts frame ends and a watched
 * text on the raw bytes, passes the bytes to the libvterm screen, and writes the screen's query
 * replies back to the program. The wait methods repeat poll and pump until their condition holds,
 * the deadline passes or the output ends. finish() reaps the child and kills it when it overstays.
 */
#include "magazine_pty.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

namespace scale {
namespace {

// Resetting private mode 2026 closes a synchronized-output bracket; each occurrence counts as one
// finished frame.
constexpr std::string_view kFrameEnd = "\x1b[?2026l";

// Counts the occurrences of `needle` in a stream fed in chunks; `matched` carries a partial
// match from one chunk to the next.
int CountIn(std::string_view needle, const char* data, size_t n, size_t& matched) {
  int found = 0;
  for (size_t i = 0; i < n; ++i) {
    // Example with needle "ab": after a chunk "a", matched is 1, and a following chunk "b"
    // completes the match. Input "aab" still finds it, because the mismatched second 'a' restarts
    // matched at 1.
    if (data[i] == needle[matched]) {
      if (++matched == needle.size()) {
        ++found;
        matched = 0;
      }
    } else {
      // The needles used here (an escape sequence, plain words) never overlap themselves
      // except through their first byte.
      matched = data[i] == needle[0] ? 1 : 0;
    }
  }
  return found;
}

}  // namespace

uint64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(ts.tv_nsec);
}

RunOptions BundledIssueRun() {
  std::string build = ".";
  char exe[PATH_MAX];
  // readlink does not add a terminator, hence the byte kept free and exe[n] = 0. When readlink
  // fails, build stays ".".
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = 0;
    build = exe;
    // For example, /b/tools/scale/scale_run loses three components and becomes /b.
    for (int up = 0; up < 3; ++up) build.resize(build.rfind('/'));  // exe, scale, tools
  }
  RunOptions run;
  run.program = build + "/duskharbor";
  run.dir = build + "/issue";
  return run;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Nearest rank, rounded. With 5 values, p = 90 gives 0.9 * 4 + 0.5 = 4.1, so index 4; p = 50
  // gives 2.5, so index 2. The min keeps p above 100 in range.
  const size_t at = std::min(v.size() - 1, static_cast<size_t>(p / 100.0 * (v.size() - 1) + 0.5));
  return v[at];
}

MagazinePty::~MagazinePty() {
  // A child not yet reaped is killed and waited for so it is not left behind; term_ is then reset,
  // closing the master.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  term_.reset();
}

bool MagazinePty::start(const RunOptions& opts) {
  screen_.emplace(opts.cols, opts.rows);
  term_.emplace(pty::Size{opts.cols, opts.rows});
  if (!term_->ok()) {
    perror("opening a pseudo-terminal");
    term_.reset();
    return false;
  }
  term_->set_nonblocking(true);

  // Everything the child needs, built before the fork so the child only calls exec.
  std::vector<std::string> env_store = {"TERM=xterm-256color", "LANG=C.UTF-8"};
  for (const std::string& e : opts.env) env_store.push_back(e);
  if (const char* path = getenv("PATH")) env_store.push_back(std::string("PATH=") + path);
  if (const char* home = getenv("HOME")) env_store.push_back(std::string("HOME=") + home);
  std::vector<char*> envp;
  // The pointers point into env_store's strings; they are only taken after the last push_back, so
  // no reallocation moves them.
  for (std::string& e : env_store) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The child changes directory before exec: a relative program path must not depend on it.
  std::string program = opts.program;
  // When realpath fails (for example, no such file), the path is used as given.
  if (char* abs = realpath(opts.program.c_str(), nullptr)) {
    program = abs;
    free(abs);
  }
  std::vector<std::string> arg_store = opts.args;
  std::vector<char*> argv = {program.data()};
  for (std::string& a : arg_store) argv.push_back(a.data());
  argv.push_back(nullptr);

  start_ns_ = NowNs();
  pid_ = term_->fork_child();
  if (pid_ < 0) {
    perror("fork");
    return false;
  }
  if (pid_ == 0) {
    // Exit codes 126 and 127 follow the shell's convention, so finish() shows a failed chdir or
    // exec in the wait status.
    if (!opts.dir.empty() && chdir(opts.dir.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return true;
}

void MagazinePty::send(std::string_view bytes) {
  // The time is taken before the write, so a latency measured from it includes the write.
  sent_ns_ = NowNs();
  pty::WriteAll(fd(), bytes);
}

void MagazinePty::watch(std::string_view text) {
  watch_ = text;
  watch_match_ = 0;
  watch_ns_ = 0;
}

void MagazinePty::feed(const char* data, size_t n, uint64_t now) {
  bytes_ += n;
  // Only the first appearance is recorded: once watch_ns_ is set, the text is no longer searched.
  // watch_match_ still lets a text split across reads match.
  if (!watch_.empty() && !watch_ns_ && CountIn(watch_, data, n, watch_match_)) watch_ns_ = now;
  if (const int ends = CountIn(kFrameEnd, data, n, end_match_)) {
    frames_ += static_cast<uint64_t>(ends);
    // Every frame end in a chunk gets that chunk's read time.
    frame_ns_ = now;
  }
  screen_->feed(std::string_view(data, n));
  // Answers to the terminal queries a program may send (cursor position, attributes).
  const std::string replies = screen_->take_replies();
  if (!replies.empty()) {
    // One try: the event loop must not wait on a program that reads no input.
    const ssize_t sent = write(fd(), replies.data(), replies.size());
    (void)sent;
  }
}

bool MagazinePty::pump_available() {
  if (eof_) return false;
  char buf[16384];
  for (;;) {
    const ssize_t n = read(fd(), buf, sizeof buf);
    if (n > 0) {
      feed(buf, static_cast<size_t>(n), NowNs());
      continue;
    }
    // EAGAIN means everything available has been read. A read of 0, or any other error such as
    // EIO, ends the output for good.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    eof_ = true;  // EIO once the program and everything it started have closed the pty
    return false;
  }
}

void MagazinePty::pump_for(int ms) {
  const uint64_t end = NowNs() + static_cast<uint64_t>(ms) * 1'000'000u;
  for (uint64_t now = NowNs(); now < end && !eof_; now = NowNs()) {
    pollfd p{fd(), POLLIN, 0};
    // The remaining time is truncated to milliseconds; the +1 keeps the poll from spinning with a
    // zero timeout in the last fraction of a millisecond.
    poll(&p, 1, static_cast<int>((end - now) / 1'000'000u) + 1);
    pump_available();
  }
}

bool MagazinePty::screen_has(std::string_view utf8) const {
  return screen_ && screen_->contains(utf8);
}

std::string MagazinePty::screen_text() const { return screen_ ? screen_->text() : std::string(); }

bool MagazinePty::wait_text(std::string_view utf8, int timeout_ms) {
  const uint64_t end = NowNs() + static_cast<uint64_t>(timeout_ms) * 1'000'000u;
  // Starts at a value bytes_ cannot have, so the first pass always looks. After that, the screen
  // is searched again only when new bytes have arrived, because searching reads every row.
  uint64_t checked = ~0ull;
  for (;;) {
    if (bytes_ != checked) {
      checked = bytes_;
      if (screen_has(utf8)) return true;
    }
    const uint64_t now = NowNs();
    if (now >= end || eof_) return false;
    pollfd p{fd(), POLLIN, 0};
    poll(&p, 1, static_cast<int>((end - now) / 1'000'000u) + 1);
    pump_available();
  }
}

bool MagazinePty::wait_frames(uint64_t count, int timeout_ms) {
  const uint64_t end = NowNs() + static_cast<uint64_t>(timeout_ms) * 1'000'000u;
  for (;;) {
    if (frames_ >= count) return true;
    const uint64_t now = NowNs();
    if (now >= end || eof_) return false;
    pollfd p{fd(), POLLIN, 0};
    poll(&p, 1, static_cast<int>((end - now) / 1'000'000u) + 1);
    pump_available();
  }
}

bool MagazinePty::wait_quiet(int quiet_ms, int timeout_ms) {
  const uint64_t end = NowNs() + static_cast<uint64_t>(timeout_ms) * 1'000'000u;
  while (NowNs() < end && !eof_) {
    pollfd p{fd(), POLLIN, 0};
    // No output for a full quiet_ms means the program is quiet. A final poll may run up to
    // quiet_ms past the deadline.
    if (poll(&p, 1, quiet_ms) == 0) return true;
    pump_available();
  }
  return false;
}

int MagazinePty::finish(int timeout_ms) {
  // Once reaped, the stored status is returned again without waiting.
  if (reaped_) return status_;
  const uint64_t end = NowNs() + static_cast<uint64_t>(timeout_ms) * 1'000'000u;
  while (NowNs() < end) {
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      reaped_ = true;
      return status_;
    }
    // Reading the output while waiting keeps a child that writes a lot from blocking on a full pty
    // and never exiting.
    pump_for(10);
  }
  // When the deadline passes, the child is killed and waited for without WNOHANG.
  kill(pid_, SIGKILL);
  waitpid(pid_, &status_, 0);
  reaped_ = true;
  return status_;
}

}  // namespace scale
