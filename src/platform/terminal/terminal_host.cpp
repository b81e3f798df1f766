#include "platform/terminal/terminal_host.h"

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/terminal/available_memory.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/child_program.h"
#include "platform/terminal/final_screen.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/sequences.h"
#include "platform/terminal/terminal_environment.h"
#include "platform/terminal/terminal_guard.h"
#include "platform/terminal/terminal_session.h"

namespace pc {
namespace {

constexpr uint64_t kNever = UINT64_MAX;
constexpr uint64_t kBellGapUs = 100'000;
constexpr uint64_t kZeroWaitGapUs = 1000;
// Before the terminal is given back, answers still owed are awaited this long at most.
constexpr uint64_t kOwedAnswersUs = 500'000;
// How long the window gets to grow before the first frame is drawn at whatever size it has.
constexpr uint64_t kGrowWaitUs = 300'000;
// GNU screen holds a lone ESC from the terminal while mouse reporting is on, until the next
// byte arrives (it might begin a mouse report), so Esc would do nothing until another key.
// A status request passed through it to the terminal (DCS passthrough) brings an answer
// whose bytes release the held ESC: asked while the run waits, one at a time, at most this
// often; a terminal that leaves one unanswered this long is asked no more.
constexpr std::string_view kReleaseRequest = "\x1bP\x1b[5n\x1b\\";
constexpr uint64_t kReleaseGapUs = 100'000;
constexpr uint64_t kReleaseGiveUpUs = 1'000'000;

// What the run sets on the terminal, from the environment decided once.
struct Settings {
  TerminalEnvironment env;
  TerminalModes modes;
  bool release_held_esc = false;  // inside GNU screen with mouse reporting on

  explicit Settings(const TerminalEnvironment& e) : env(e) {
    modes.alt_screen = e.alt_screen;
    modes.mouse = e.mouse;
    release_held_esc = e.mouse && e.in_screen;
  }
};

// Thrown inside the host when the terminal went away; the run ends without further writes.
[[noreturn]] void ThrowLost() { throw RunAborted("terminal lost", 0); }

// The adapter between the terminal session and the PC: the PC's screen presented, the
// terminal's input decoded for it, its waits slept in the session's.
class TerminalHost final : public Host, private InputSink, private TerminalLender {
 public:
  TerminalHost(TerminalSession& session, const Settings& s) : session_(session), settings_(s) {
    frame_.reserve(256 * 1024);
    make_sequences();
    presenter_.set_profile(s.env.profile);
    presenter_.set_depth(s.env.depth);
    presenter_.set_notice_hint(s.env.notice_hint);
    if (s.env.esc_timeout_us) decoder_.set_esc_timeout_us(s.env.esc_timeout_us);
  }

  // The capability queries, once, in one write; the answers arrive as input meanwhile.
  void ask_capabilities() {
    if (!settings_.env.ask) return;
    session_.write(CapabilityQuery(
        {.colour = settings_.env.ask_colour, .cursor_style = settings_.modes.dos_cursor}));
    probe_.sent(now_us());
  }

  // A window smaller than the PC's screen is asked to grow to it (never shrinking a side that
  // is large enough), and waited for a moment so the first frame need not be the notice. Its
  // size goes back at the end. Not inside a multiplexer: its pane is not the window.
  void fit_window() {
    int cols, rows;
    session_.size(cols, rows);
    if (!settings_.env.ask || settings_.env.multiplexed() || cols <= 0 || rows <= 0 ||
        (cols >= kMinCols && rows >= kMinRows))
      return;
    grown_cols_ = std::max(cols, kMinCols);
    grown_rows_ = std::max(rows, kMinRows);
    if (!session_.write(WindowSize(grown_cols_, grown_rows_))) return;
    reader_cols_ = cols;
    reader_rows_ = rows;
    if (await_size(grown_cols_, grown_rows_)) {
      // Only a window seen to grow on request is shrunk back: one the reader sizes by hand
      // later is theirs. From now on a fatal signal gives it back too.
      size_back_ = WindowSize(reader_cols_, reader_rows_);
      make_sequences();
    }
    session_.take_events();  // the resize is taken right here
    session_.size(cols, rows);
    presenter_.set_size(cols, rows);
    presenter_.invalidate();
  }
  // Waits, a moment at most, until the window has the size asked for; true when it came.
  bool await_size(int want_cols, int want_rows) {
    const uint64_t until = now_us() + kGrowWaitUs;
    const guard::WakePipe& wake = session_.wake();
    for (uint64_t now = now_us(); now < until; now = now_us()) {
      int cols, rows;
      session_.size(cols, rows);
      if (cols == want_cols && rows == want_rows) return true;
      // Only the signals' pipe: keys typed meanwhile stay for the run.
      pollfd p{wake.read_fd(), POLLIN, 0};
      if (poll(&p, wake.read_fd() >= 0 ? 1 : 0, static_cast<int>((until - now + 999) / 1000)) > 0)
        wake.drain();
    }
    int cols, rows;
    session_.size(cols, rows);
    return cols == want_cols && rows == want_rows;
  }

  uint64_t now_us() override { return MonotonicUs(); }

  void present() override {
    if (lost()) ThrowLost();
    if (!lent_ && !frame()) ThrowLost();
  }

  void wait_input(int64_t timeout_us, WaitKind) override {
    if (lost()) ThrowLost();
    const uint64_t start = now_us();
    // A program streaming output polls for keys between bytes. Looking at the terminal once a
    // millisecond is as good for the keys and saves a system call per byte; the clock itself
    // costs no system call.
    if (timeout_us == 0) {
      if (start - last_check_us_ < kZeroWaitGapUs) return;
      last_check_us_ = start;
    }
    const uint64_t deadline = timeout_us < 0 ? kNever : start + static_cast<uint64_t>(timeout_us);
    delivered_ = false;
    for (;;) {
      handle_events();
      uint64_t now = now_us();
      const uint64_t blink = lent_ ? kNever : presenter_.next_blink_flip_us(now);
      const uint64_t release = next_release_us();
      uint64_t wake = std::min({deadline, blink, decoder_.next_deadline_us(), release});
      // A decoder deadline that does not move on must not turn this into a busy loop.
      if (wake <= now && wake != deadline && wake != blink && wake != release) wake = now + 1000;

      const unsigned woke = session_.wait(wake);
      if (woke & TerminalSession::kGone) lose();
      if (woke & TerminalSession::kInput) read_input();
      if (woke & TerminalSession::kSignal) handle_events();
      now = now_us();
      decoder_.expire(now, *this);
      release_held_esc(now);
      act_on_input();
      if (repaint_) {
        repaint_ = false;
        if (!lent_ && !frame()) lose();
      }
      if (now >= blink && !lent_ && !frame()) lose();
      if (delivered_ || now >= deadline) return;
    }
  }

  void beep() override {
    const uint64_t now = now_us();
    if (lost() || lent_ || (last_bell_us_ && now - last_bell_us_ < kBellGapUs)) return;
    last_bell_us_ = now;
    session_.write("\a");
  }

  // A child process has the terminal for its run.
  int run_program(const char* path, const char* const argv[]) override {
    return RunChildProgram(path, argv, *this);
  }

  // What the kernel says a new program could have: the figure a failed launch reports.
  uint32_t free_memory_bytes() override { return AvailableMemoryBytes(); }

  // Takes the terminal (the session's take-over), and gives the presenter its size and a clean
  // slate. False when the terminal refused raw mode: nothing is sent, the modes are as they
  // were, and the terminal counts as lost, since keys cannot be read.
  bool enter() {
    if (!session_.take_over()) {
      session_.mark_gone();
      return false;
    }
    int cols, rows;
    session_.size(cols, rows);
    presenter_.set_size(cols, rows);
    presenter_.invalidate();
    decoder_.reset();
    machine().mouse.host_release_all();
    delivered_ = true;  // the buttons let go: news the program reads, so a wait ends
    return true;
  }

  // Gives the terminal back as it was found; or, handing it over to a child program that takes
  // the alternate screen at once, keeps that screen, black.
  void leave(int when, bool hand_over = false) {
    // Answers still on their way would land in whatever reads the terminal next.
    await_owed_answers();
    session_.give_back(when, hand_over ? std::string_view(handover_) : std::string_view());
  }

  // The end of the run: the terminal back, and the last screen left visible in the shell.
  void finish() {
    if (lost()) {
      session_.abandon();
      return;
    }
    if (lent_) {
      guard::Disarm();
      return;
    }
    // Without the alternate screen the picture stays where it is: bring it up to date.
    if (!settings_.modes.alt_screen) frame();
    leave(TCSADRAIN);
    if (lost()) {
      session_.abandon();
      return;
    }
    give_size_back();
    frame_.clear();
    if (settings_.modes.alt_screen) {
      int cols, rows;
      session_.size(cols, rows);
      AppendFinalScreen(machine(), cols > 0 ? cols : presenter_.cols(), frame_);
    } else {
      // The picture stays where it was drawn: the prompt goes below it.
      const int rows = std::min(FinalScreenRows(machine()), presenter_.rows());
      frame_ += "\x1b[";
      frame_ += std::to_string(std::max(rows + presenter_.origin_row(), 1));
      frame_ += rows > 0 ? ";1H\r\n" : "H";
    }
    frame_ += "\x1b[0m";
    session_.write(frame_);
  }

  // The reader's window size back, unless the reader has sized it since, and waited for: the
  // last lines printed into a window that shrinks after them would leave it (VTE pushes them
  // into the scrollback), so they go into the window the reader will keep.
  void give_size_back() {
    int cols, rows;
    session_.size(cols, rows);
    if (size_back_.empty() || cols != grown_cols_ || rows != grown_rows_) return;
    if (!session_.write(size_back_)) return;
    await_size(reader_cols_, reader_rows_);
  }

 private:
  void on_input(const InputEvent& e) override {
    Machine& m = machine();
    switch (e.kind) {
      case InputEvent::kKey: m.keyboard.push(e.key); break;
      case InputEvent::kMouse:
        // Terminal cells to the PC's: a click in the margins is clamped by the driver.
        if (m.mouse.installed())
          m.mouse.host_report(e.col - presenter_.origin_col(), e.row - presenter_.origin_row(),
                              e.buttons);
        break;
      case InputEvent::kInterrupt: interrupted_ = true; break;
      case InputEvent::kSuspend: suspend_ = true; break;
    }
    delivered_ = true;
  }

  // An answer to the capability queries: a proven depth repaints the screen in it; the
  // reader's cursor style, once known, lets the cursor take the DOS shape.
  void on_answer(const TerminalAnswer& a) override {
    if (a.kind == TerminalAnswer::kStatusReport) {
      if (release_asked_us_) last_release_us_ = now_us();
      release_asked_us_ = 0;
      return;
    }
    if (!probe_.on_answer(a, now_us())) return;
    // kitty over SSH, where TERM may say less: its own name tells the notice's key.
    if (probe_.version().rfind("kitty", 0) == 0 && !settings_.env.multiplexed()) {
      presenter_.set_notice_hint(NoticeHint::kKitty);
      if (presenter_.cols() < kMinCols || presenter_.rows() < kMinViewRows) repaint_ = true;
    }
    if (probe_.cursor_style() >= 0 && settings_.modes.reader_cursor < 0 && settings_.modes.dos_cursor) {
      settings_.modes.reader_cursor = probe_.cursor_style();
      make_sequences();
      if (!lent_) session_.write("\x1b[3 q");
    }
    const ColorDepth d = settings_.env.depth_after(probe_.direct_colour());
    if (d == presenter_.depth()) return;
    presenter_.set_depth(d);
    repaint_ = true;
  }

  // Around a child program: never throws, so the child is always waited for.
  void lend() override {
    if (lost() || lent_) return;
    if (!frame()) return;
    leave(TCSADRAIN, settings_.modes.alt_screen);
    // Should the magazine die while the child has the terminal, the child is ended first and
    // then everything it may have turned on is turned off, the alternate screen included.
    session_.arm_lent(TeardownSequence(TerminalModes{}) + size_back_);
    lent_ = true;
  }
  void take_back() override {
    if (lost() || !lent_) return;
    lent_ = false;
    if (enter()) frame();
  }

  bool lost() const { return session_.gone(); }
  [[noreturn]] void lose() {
    session_.mark_gone();
    ThrowLost();
  }

  void read_input() {
    if (!read_some()) lose();
  }

  // One read into the decoder; false when the terminal hung up (readable yet nothing to read:
  // EIO, ENXIO, or end of file).
  bool read_some() {
    uint8_t buf[4096];
    const ssize_t n = session_.read(buf, sizeof buf);
    if (n > 0) decoder_.feed(buf, static_cast<size_t>(n), now_us(), *this);
    return n >= 0;
  }

  // When the next request to release a held Esc is due (or the one out is given up on).
  uint64_t next_release_us() const {
    if (!settings_.release_held_esc || lent_ || release_given_up_) return kNever;
    return release_asked_us_ ? release_asked_us_ + kReleaseGiveUpUs : last_release_us_ + kReleaseGapUs;
  }
  void release_held_esc(uint64_t now) {
    if (lost() || now < next_release_us()) return;
    if (release_asked_us_) {
      release_given_up_ = true;  // the terminal does not answer: asking again would only cost
      return;
    }
    session_.write(kReleaseRequest);
    release_asked_us_ = now;
  }

  // Reads until the queries' fence came back, for a short while at most; keys read meanwhile
  // go to the PC as ever. Nothing to wait for where nothing was asked or all came back.
  void await_owed_answers() {
    const uint64_t until = now_us() + kOwedAnswersUs;
    auto owed = [&](uint64_t now) { return probe_.pending(now) || (release_asked_us_ && !release_given_up_); };
    for (uint64_t now = now_us(); !lost() && owed(now) && now < until; now = now_us()) {
      pollfd p{session_.in_fd(), POLLIN, 0};
      const int r = poll(&p, 1, static_cast<int>((until - now + 999) / 1000));
      if (r < 0 && errno != EINTR) session_.mark_gone();
      if (r > 0 && (!(p.revents & POLLIN) || !read_some())) session_.mark_gone();
    }
  }

  // The take-over and give-back sequences for the modes as they stand; a fatal signal gives
  // back the terminal as the run would, window size included.
  void make_sequences() {
    session_.set_sequences(SetupSequence(settings_.modes), TeardownSequence(settings_.modes),
                           size_back_);
    handover_ = HandOverSequence(settings_.modes);
  }

  static std::string WindowSize(int cols, int rows) {
    return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t";
  }

  // Keys that act on the run itself rather than reaching the PC.
  void act_on_input() {
    if (interrupted_) {
      interrupted_ = false;
      // Ctrl+C ends the run at once, as Ctrl+Break did; the program's status is always 0.
      throw RunAborted("interrupted", 0);
    }
    if (suspend_) {
      suspend_ = false;
      suspend();
    }
  }

  // Acts on the signals noted since the last call (no system call when there were none).
  void handle_events() {
    const unsigned ev = session_.take_events();
    if (lent_) {
      // A child program has the terminal; taking it back re-reads everything anyway.
      return;
    }
    if (ev & guard::kSuspend) {
      suspend();
    } else if (ev & guard::kContinue) {
      // Stopped from outside (SIGSTOP): the terminal may have been changed meanwhile.
      wait_until_foreground();
      if (!enter() || !frame()) lose();
    } else if (ev & guard::kResize) {
      int cols, rows;
      session_.size(cols, rows);
      presenter_.set_size(cols, rows);
      presenter_.invalidate();  // terminals differ in what a resize does to their contents
      if (!frame()) lose();
    }
  }

  void suspend() {
    // Without a shell to go back to, a stop would only hand the terminal back in line mode.
    if (!TerminalSession::CanSuspend()) return;
    leave(TCSADRAIN);
    if (lost()) ThrowLost();
    session_.suspend();
    if (!enter() || !frame()) lose();
  }

  void wait_until_foreground() { session_.await_foreground(); }

  // Renders and writes one frame; false when the terminal is gone.
  bool frame() {
    if (lost()) return false;
    presenter_.render(machine(), now_us(), frame_);
    return frame_.empty() || session_.write(frame_);
  }

  TerminalSession& session_;
  Settings settings_;
  Presenter presenter_;
  InputDecoder decoder_;
  CapabilityProbe probe_;
  bool repaint_ = false;  // the depth changed: draw everything again at once
  std::string frame_;
  std::string handover_;
  bool lent_ = false;
  bool delivered_ = false;
  bool interrupted_ = false;
  bool suspend_ = false;
  uint64_t last_bell_us_ = 0;
  uint64_t last_check_us_ = 0;  // the last zero-timeout look at the terminal
  uint64_t release_asked_us_ = 0;  // a request to release a held Esc is out since then
  uint64_t last_release_us_ = 0;   // its last answer
  bool release_given_up_ = false;
  std::string size_back_;  // puts the reader's window size back; empty when never grown
  int grown_cols_ = 0, grown_rows_ = 0;
  int reader_cols_ = 0, reader_rows_ = 0;  // the size the window had before it grew
};

}  // namespace

int RunOnTerminal(int (*program)()) {
  // Static, as the host: the PC keeps pointing at its host after the run.
  static TerminalSession session;
  std::string error;
  if (!session.open(&error)) {
    fprintf(stderr, "duskharbor: no terminal to run on (standard input and output are not "
                    "terminals, and /dev/tty cannot be opened)\n");
    return 1;
  }
  const Settings settings(DecideEnvironment(EnvironmentVariables::OfProcess()));
  // The picture viewer, handed the alternate screen black, hands it back the same way.
  if (settings.modes.alt_screen)
    setenv(kHandOverVariable, kHandOverBlack, 1);
  else
    unsetenv(kHandOverVariable);
  static TerminalHost host(session, settings);

  Machine& m = machine();
  m.attach(&host);
  m.power_on();
  m.mouse.set_installed(settings.modes.mouse);

  if (!host.enter()) {
    session.close();
    fprintf(stderr, "duskharbor: the terminal does not take raw mode, so keys cannot be read\n");
    return 1;
  }
  host.ask_capabilities();
  host.fit_window();
  int status = 0;
  try {
    status = program();
  } catch (const RunAborted& e) {
    status = e.status;
  }
  host.finish();
  session.close();
  return status;
}

}  // namespace pc
