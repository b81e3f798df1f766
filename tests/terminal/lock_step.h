// A parent and a forked child on a pseudo-terminal, in lock-step: the child says where it is
// and waits for the parent's go, so each test reads the terminal's modes at a known moment.
#pragma once
#include <termios.h>
#include <unistd.h>

namespace test {

struct Steps {
  int to_parent[2] = {-1, -1};
  int to_child[2] = {-1, -1};

  bool open() { return pipe(to_parent) == 0 && pipe(to_child) == 0; }
  void say(char c) const { [[maybe_unused]] ssize_t n = write(to_parent[1], &c, 1); }
  void await_go() const {
    char c;
    [[maybe_unused]] ssize_t n = read(to_child[0], &c, 1);
  }
  char hear() const {
    char c = 0;
    return read(to_parent[0], &c, 1) == 1 ? c : 0;
  }
  void go() const { [[maybe_unused]] ssize_t n = write(to_child[1], "g", 1); }
};

// Raw as the terminal library takes it: no line editing, echo, signals, flow control or
// output processing, and a read returns each byte as it comes.
inline bool Raw(const termios& t) {
  return !(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) && !(t.c_iflag & (ICRNL | IXON)) &&
         !(t.c_oflag & OPOST) && t.c_cc[VMIN] == 1 && t.c_cc[VTIME] == 0;
}

}  // namespace test
