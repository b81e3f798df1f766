// What the program run after the magazine sees of the terminal, for the real-terminal tests.
//   term_probe style N          sets the cursor style (DECSCUSR N), as a reader's shell may
//   term_probe cursor FILE      asks the terminal for its cursor style (DECRQSS) and appends
//                               the answer to FILE (an empty line when none came)
//   term_probe drain FILE       reads the terminal's input as a raw-mode program would for a
//                               moment and writes every byte it got to FILE (empty: none)
// Bytes are written escaped (\x1b, printable ASCII as is) so a report shows what arrived.
// drain ends by printing "probe: drain done" on the terminal; the others print nothing.
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

long NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000 + ts.tv_nsec / 1'000'000;
}

// Raw input without echo for the life of the object.
class Raw {
 public:
  Raw() {
    ok_ = tcgetattr(0, &saved_) == 0;
    termios t = saved_;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    // TCSANOW: input already queued is what the next program would read, so it stays.
    if (ok_) tcsetattr(0, TCSANOW, &t);
  }
  ~Raw() {
    if (ok_) tcsetattr(0, TCSANOW, &saved_);
  }

 private:
  termios saved_{};
  bool ok_ = false;
};

// Reads until `until` (ms) or, when end is given, until the input ends with it.
std::string ReadFor(long until, const char* end) {
  std::string got;
  for (long now; (now = NowMs()) < until;) {
    pollfd p{0, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(until - now)) <= 0) continue;
    char buf[256];
    const ssize_t n = read(0, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
    if (end && got.size() >= std::strlen(end) && got.compare(got.size() - std::strlen(end), std::string::npos, end) == 0)
      break;
  }
  return got;
}

std::string Escaped(const std::string& s) {
  std::string out;
  char hex[8];
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

bool Append(const char* path, const std::string& line) {
  FILE* f = std::fopen(path, "a");
  if (!f) return false;
  std::fprintf(f, "%s\n", line.c_str());
  return std::fclose(f) == 0;
}

void Say(const std::string& s) { [[maybe_unused]] ssize_t n = write(1, s.data(), s.size()); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: term_probe style N | cursor FILE | drain FILE\n");
    return 2;
  }
  const std::string cmd = argv[1];
  if (cmd == "style") {
    Say("\x1b[" + std::to_string(std::atoi(argv[2])) + " q");
  } else if (cmd == "cursor") {
    Raw raw;
    Say("\x1bP$q q\x1b\\");
    // Only the bound on a terminal that never answers; an answer ends the wait at once.
    if (!Append(argv[2], Escaped(ReadFor(NowMs() + 5000, "\x1b\\")))) return 1;
  } else if (cmd == "drain") {
    Raw raw;
    // Answers a terminal still owed the magazine come within a round trip; this window is
    // how long the next program would be reading meanwhile, not a guess at anyone's speed.
    if (!Append(argv[2], Escaped(ReadFor(NowMs() + 1500, nullptr)))) return 1;
  } else {
    return 2;
  }
  if (cmd == "drain") Say("probe: drain done\r\n");
  return 0;
}
