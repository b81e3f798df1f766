// The terminal host's key input while a program streams output: the zero-timeout key test
// looks at the terminal at most once a millisecond, and no key may be lost or wait longer than
// that for it. A child runs a streaming program on a real pseudo-terminal and reports every
// key it gets, and every poll that should have seen a waiting key and did not, through a pipe.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <random>
#include <string>

#include "platform/machine.h"
#include "platform/terminal/terminal_host.h"
#include "pseudo_terminal.h"

namespace {

int g_report_fd = -1;

uint64_t MonoUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1'000'000 + static_cast<uint64_t>(ts.tv_nsec) / 1000;
}

// Streams characters like an art view and polls for keys between them. A key that has been
// waiting in the terminal since before the last millisecond must be in the keyboard buffer
// after the next poll; each poll that breaks this is reported as '!'. Ends on 'Q'.
int StreamingProgram() {
  pc::Machine& m = pc::machine();
  uint64_t waiting_since = 0;
  for (uint64_t i = 0;; ++i) {
    m.ansi.write(static_cast<uint8_t>('A' + i % 26));
    const uint64_t before = MonoUs();
    const bool overdue = waiting_since && before >= waiting_since + 1000;
    const bool got = m.poll_key();
    if (overdue && !got) {
      [[maybe_unused]] ssize_t n = write(g_report_fd, "!", 1);
    }
    // A poll that took keys took all that had arrived: what is there now came after it.
    if (got) waiting_since = 0;
    while (!m.keyboard.empty()) {
      const pc::Key k = m.keyboard.pop();
      [[maybe_unused]] ssize_t n = write(g_report_fd, &k.ascii, 1);
      if (k.ascii == 'Q') return 0;
    }
    int pending = 0;
    ioctl(0, FIONREAD, &pending);
    if (pending <= 0)
      waiting_since = 0;
    else if (!waiting_since)
      waiting_since = MonoUs();  // taken after the look: the bytes were there by then
  }
}

class TerminalHostInput : public ::testing::Test {
 protected:
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (report_ >= 0) close(report_);
  }

  void Start() {
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pty::Terminal term(pty::Size{80, 25});
    ASSERT_TRUE(term.ok());
    child_ = term.fork_child();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      close(pipefd[0]);
      g_report_fd = pipefd[1];
      setenv("TERM", "xterm-256color", 1);
      setenv("DUSKHARBOR_MOUSE", "0", 1);
      _exit(pc::RunOnTerminal(StreamingProgram) == 0 ? 0 : 3);
    }
    close(pipefd[1]);
    master_ = term.release_master();
    report_ = pipefd[0];
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(report_, F_SETFL, fcntl(report_, F_GETFL) | O_NONBLOCK);
    // The host writes its set-up sequence once the terminal is raw: keys sent earlier could
    // be flushed with the cooked input.
    pollfd p{master_, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 20'000), 1);
  }

  void Send(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Keeps the terminal's output flowing and collects the reports until `count` keys came,
  // the child ended, or (so a broken host cannot hang the suite) 20 s passed.
  void Collect(size_t count) {
    const uint64_t give_up = MonoUs() + 20'000'000;
    while (keys_.size() < count && MonoUs() < give_up) {
      pollfd fds[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
      if (poll(fds, 2, 100) < 0 && errno != EINTR) return;
      DrainScreen();
      char buf[4096];
      ssize_t n;
      while ((n = read(report_, buf, sizeof buf)) > 0)
        for (ssize_t i = 0; i < n; ++i) (buf[i] == '!' ? late_ : keys_) += buf[i];
      if (n == 0) return;  // the child is gone
    }
  }

  void DrainScreen() {
    char buf[4096];
    while (read(master_, buf, sizeof buf) > 0) {
    }
  }

  pid_t child_ = -1;
  int master_ = -1, report_ = -1;
  std::string keys_, late_;
};

TEST_F(TerminalHostInput, StreamingProgramGetsEveryKeyInOrderWithinAMillisecond) {
  Start();
  // Single keys, then bursts of up to 16 (within the keyboard buffer), at random moments of
  // the stream.
  std::mt19937 rng(16);
  std::string sent;
  for (int round = 0; round < 120; ++round) {
    const int burst = round < 40 ? 1 : std::uniform_int_distribution<int>(2, 16)(rng);
    std::string keys;
    for (int i = 0; i < burst; ++i) keys += static_cast<char>('a' + rng() % 26);
    Send(keys);
    sent += keys;
    Collect(sent.size());
    ASSERT_EQ(keys_, sent) << "round " << round;
    usleep(std::uniform_int_distribution<int>(0, 3000)(rng));
  }
  Send("Q");
  Collect(sent.size() + 1);
  EXPECT_EQ(keys_, sent + "Q");
  EXPECT_EQ(late_.size(), 0u) << "polls that missed a key waiting for over a millisecond";

  int status = 0;
  const uint64_t give_up = MonoUs() + 20'000'000;
  pid_t done = 0;
  while ((done = waitpid(child_, &status, WNOHANG)) == 0 && MonoUs() < give_up) {
    DrainScreen();
    usleep(1000);
  }
  ASSERT_EQ(done, child_) << "the program did not end after Q";
  child_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
