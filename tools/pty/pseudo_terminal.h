// The one place the project opens pseudo-terminals: the end-to-end tests, the picture viewer's
// tests, the terminal benchmark and the scale tools all run their programs through it. Tools,
// tests and benchmarks may use it; the magazine itself never does.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <string_view>

namespace pty {

// A terminal's size in character cells.
struct Size {
  int cols = 80, rows = 25;
};

// How a waited-for child ended.
struct ExitStatus {
  bool exited = false;  // ended by exit(): code is valid
  int code = -1;
  int signal = 0;  // ended by this signal
};
ExitStatus DecodeStatus(int wstatus);
// As a shell reports it: the exit code, 128 + the signal, or -1.
int ShellStatus(int wstatus);

// Writes every byte to fd; on a non-blocking fd that is full, waits until it takes more.
// False when the other side is gone or an error other than EINTR/EAGAIN happens.
bool WriteAll(int fd, std::string_view bytes);

// A pseudo-terminal pair: the master for the test or tool, the slave for the child.
class Terminal {
 public:
  // Opens a pair of the given size. The slave gets `modes` when given, else the system's
  // defaults. Both ends are close-on-exec in this process. ok() tells whether it worked
  // (errno says why not).
  explicit Terminal(Size size, const termios* modes = nullptr);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool ok() const { return master_ >= 0; }
  int master() const { return master_; }
  // Only until fork_child(): the parent closes its copy then.
  int slave() const { return slave_; }

  // Forks a child in a session of its own whose controlling terminal and standard input and
  // output are the slave; standard error too unless keep_stderr (then it stays this process's
  // one). Returns 0 in the child (the master closed there), the child's pid in the parent
  // (the slave closed there), -1 when the fork failed. The child side calls only
  // async-signal-safe functions, so a caller that prepared its exec arguments may fork from a
  // threaded program.
  pid_t fork_child(bool keep_stderr = false);

  // The master's blocking mode.
  void set_nonblocking(bool on);
  // Sets the size; the kernel sends the foreground group SIGWINCH.
  bool resize(Size size);
  // The terminal's modes now (zeroes when the master is closed).
  termios modes() const;
  // Waits up to ms for output (or the end of it); true when a read would not block.
  bool wait_readable(int ms) const;
  // Closes the master: a hang-up for everything that holds the slave.
  void close_master();
  // Hands the master to the caller, who closes it; this object forgets it.
  int release_master();

 private:
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace pty
