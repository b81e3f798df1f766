// The picture viewer program: its refusals, and a run in a pseudo-terminal that must leave
// the terminal exactly as it was, whichever way the run ends.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pseudo_terminal.h"
#include "vterm_screen.h"
#include "support/temp_dir.h"

namespace {

struct Outcome {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs picview without a terminal (its own session, standard streams to files).
Outcome RunDetached(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int in = open("/dev/null", O_RDONLY);
    const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(DH_PICVIEW_EXE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(DH_PICVIEW_EXE, argv.data());
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return Outcome{pty::ShellStatus(st), Slurp("out.txt"), Slurp("err.txt")};
}

// A PNG signature and an 8-bit RGBA IHDR of w x h with its CRC, and nothing else.
std::string PngHeaderOnly(uint32_t w, uint32_t h) {
  std::string chunk = "IHDR";
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(v >> shift);
  chunk += std::string("\x08\x06\x00\x00\x00", 5);
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : chunk) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  crc ^= 0xFFFFFFFFu;
  std::string png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0d", 12);
  png += chunk;
  for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>(crc >> shift);
  return png;
}

class PicviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system((std::string(DH_PICGEN_EXE) + " .").c_str()), 0);
  }
  test::ScopedIssueDir dir_;
};

void ExpectOneLineError(const Outcome& o, int status) {
  EXPECT_EQ(o.status, status);
  EXPECT_TRUE(o.out.empty()) << o.out;
  ASSERT_FALSE(o.err.empty());
  EXPECT_EQ(o.err.rfind("picview: ", 0), 0u) << o.err;
  EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
}

struct Refusal {
  const char* name;
  std::vector<std::string> args;
  int status;
};

TEST_F(PicviewTest, RefusesWithOneLineAndNoCrash) {
  {
    std::string png = Slurp("DHB3.DAT");
    std::ofstream("TRUNC.DAT", std::ios::binary) << png.substr(0, png.size() / 2);
    for (size_t i = png.size() / 3; i < png.size() - 20; i += 7) png[i] = static_cast<char>(png[i] ^ 0x5A);
    std::ofstream("CORRUPT.DAT", std::ios::binary) << png;
    std::ofstream("TEXT.DAT") << "not a picture\n";
    // Tiny files declaring pictures far larger than any mode: refused on their header.
    std::ofstream("HUGE.DAT", std::ios::binary) << PngHeaderOnly(65535, 65535);
    std::ofstream("WIDE.DAT", std::ios::binary) << PngHeaderOnly(8192, 8192);
    std::ofstream("MANY.DAT", std::ios::binary) << PngHeaderOnly(2048, 2048);
  }
  const Refusal cases[] = {
      {"no file", {"-SUPPRESS", "-Q"}, 2},
      {"unknown option", {"-X", "DHB3.DAT"}, 2},
      {"mode missing", {"DHB3.DAT", "-M"}, 2},
      {"bad mode", {"-M", "320x200", "DHB3.DAT"}, 2},
      {"mode with junk", {"-M", "320x200x256x", "DHB3.DAT"}, 2},
      {"zero width", {"-M", "0x200x256", "DHB3.DAT"}, 2},
      {"two files", {"DHB3.DAT", "DHB4.DAT"}, 2},
      {"missing picture", {"-SUPPRESS", "-Q", "-M", "320x200x256", "NOPE.DAT"}, 1},
      {"directory", {"-Q", "."}, 1},
      {"not a PNG", {"-Q", "TEXT.DAT"}, 1},
      {"truncated", {"-Q", "TRUNC.DAT"}, 1},
      {"corrupt", {"-Q", "CORRUPT.DAT"}, 1},
      {"65535x65535 declared", {"-Q", "HUGE.DAT"}, 1},
      {"8192x8192 declared", {"-Q", "WIDE.DAT"}, 1},
      {"2048x2048 declared", {"-Q", "MANY.DAT"}, 1},
      {"no terminal", {"-SUPPRESS", "-Q", "-M", "320x200x256", "DHB3.DAT"}, 1},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectOneLineError(RunDetached(c.args), c.status);
  }
  // Refused on the declared size, before any buffer for the pixels is made.
  for (const char* file : {"HUGE.DAT", "WIDE.DAT", "MANY.DAT"}) {
    SCOPED_TRACE(file);
    EXPECT_NE(RunDetached({"-Q", file}).err.find("picture size out of range"), std::string::npos);
  }
}

// picview on the slave side of a pseudo-terminal, the test holding the master.
class PicviewPty : public PicviewTest {
 protected:
  // answer: what the terminal played here says to the viewer's queries (by default DA1
  // without graphics, as every real terminal answers at least DA1); nullptr: nothing, and the
  // viewer gives up on them after its limit.
  void Start(const std::vector<std::string>& args, const char* answer = "\x1b[?62;22c",
             bool under_a_parent = false) {
    pty::Terminal term(pty::Size{100, 30});
    ASSERT_TRUE(term.ok());
    ASSERT_EQ(ioctl(term.slave(), TIOCSWINSZ, &window_), 0);
    // The slave's modes as a shell would leave them, before picview touches them.
    ASSERT_EQ(tcgetattr(term.slave(), &before_), 0);
    // Input waiting before the viewer starts, as if sent to whoever ran before it.
    ASSERT_TRUE(pty::WriteAll(term.master(), stale_));
    pid_ = term.fork_child();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      // A parent of its own that the test can kill outright, as a magazine can be.
      if (under_a_parent && fork() != 0)
        for (;;) pause();
      std::vector<char*> argv{const_cast<char*>(DH_PICVIEW_EXE)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      setenv("TERM", "xterm-256color", 1);
      unsetenv("TMUX");
      unsetenv("STY");
      for (const auto& [name, value] : env_) setenv(name.c_str(), value.c_str(), 1);
      execv(DH_PICVIEW_EXE, argv.data());
      _exit(127);
    }
    master_ = term.release_master();
    if (answer) {
      ASSERT_TRUE(ReadUntil("\x1b[c")) << "no DA1 request";
      Send(answer);
    }
    ReadUntilQuiet();
  }
  // Collects output until it contains text; false after 10 s.
  bool ReadUntil(const std::string& text) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (screen_.find(text) == std::string::npos) {
      struct pollfd p {master_, POLLIN, 0};
      if (std::chrono::steady_clock::now() > limit || poll(&p, 1, 100) < 0) return false;
      if (!(p.revents & POLLIN)) continue;
      char buf[4096];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return false;
      screen_.append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  void TearDown() override {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  // Collects output until none has come for a while (the picture is drawn, or it ended).
  void ReadUntilQuiet(int quiet_ms = 300) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      struct pollfd p {master_, POLLIN, 0};
      if (poll(&p, 1, quiet_ms) <= 0 || std::chrono::steady_clock::now() > limit) return;
      char buf[4096];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return;
      screen_.append(buf, static_cast<size_t>(n));
    }
  }
  // Collects output until every holder of the terminal has closed it; false after 10 s.
  bool ReadUntilClosed() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limit) {
      struct pollfd p {master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return true;
      screen_.append(buf, static_cast<size_t>(n));
    }
    return false;
  }
  void Send(const std::string& bytes) { ASSERT_TRUE(pty::WriteAll(master_, bytes)); }
  bool Running() { return waitpid(pid_, &wstatus_, WNOHANG) == 0; }
  int Finish() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Running() && std::chrono::steady_clock::now() < limit) ReadUntilQuiet(50);
    ReadUntilQuiet(50);
    return pty::ShellStatus(wstatus_);
  }
  void ExpectTerminalAsFound() {
    struct termios after {};
    ASSERT_EQ(tcgetattr(master_, &after), 0);
    EXPECT_EQ(after.c_iflag, before_.c_iflag);
    EXPECT_EQ(after.c_oflag, before_.c_oflag);
    EXPECT_EQ(after.c_cflag, before_.c_cflag);
    EXPECT_EQ(after.c_lflag, before_.c_lflag);
    EXPECT_EQ(std::memcmp(after.c_cc, before_.c_cc, sizeof after.c_cc), 0);
    // After the last switch to the alternate screen: mouse off, cursor shown, main screen.
    const size_t enter = screen_.rfind("\x1b[?1049h");
    ASSERT_NE(enter, std::string::npos);
    const std::string tail = screen_.substr(enter);
    for (const char* seq : {"\x1b[?1000l", "\x1b[?1006l", "\x1b[?25h", "\x1b[?7h", "\x1b[?1049l"})
      EXPECT_NE(tail.find(seq), std::string::npos) << "missing " << seq + 1;
  }
  winsize window_{30, 100, 0, 0};  // rows, cols, pixels across and down (0: not said)
  std::vector<std::pair<std::string, std::string>> env_;  // set for the viewer, over TERM's
  std::string stale_;                                      // waiting in its input at start
  pid_t pid_ = -1;
  int master_ = -1;
  int wstatus_ = 0;
  struct termios before_ {};
  std::string screen_;
};

TEST_F(PicviewPty, ShowsThePictureWithTheHintAndEndsOnAKey) {
  Start({"-M", "320x200x256", "DHB3.DAT"});
  EXPECT_NE(screen_.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(screen_.find("\xe2\x96"), std::string::npos);  // block symbols, U+2580..
  EXPECT_NE(screen_.find("Press a key or click to return"), std::string::npos);
  EXPECT_TRUE(Running());
  Send("\x1b[A");  // a whole key sequence is taken, not left for the next program
  EXPECT_EQ(Finish(), 0);
  ExpectTerminalAsFound();
  EXPECT_NE(screen_.find("picview: DHB3.DAT, 320x200"), std::string::npos);  // no -Q
}

// A terminal that answers nothing still gets the picture once the viewer gives up waiting,
// and an answer arriving after that is not taken for the key that ends it.
TEST_F(PicviewPty, SilentTerminalGetsThePictureAndALateAnswerIsNoKey) {
  Start({"-M", "320x200x256", "DHB3.DAT"}, nullptr);
  ASSERT_TRUE(ReadUntil("Press a key or click to return"));
  EXPECT_NE(screen_.find("\x1b[c"), std::string::npos);  // it did ask
  Send("\x1b[?62;4c\x1bP>|XTerm(379)\x1b\\");
  ReadUntilQuiet(200);
  EXPECT_TRUE(Running());
  Send("x");
  EXPECT_EQ(Finish(), 0);
  ExpectTerminalAsFound();
}

// The graphics the terminal answers for win over the environment (TERM=xterm-256color, which
// chafa takes for block symbols): kitty, then iTerm2 by name, then sixel.
TEST_F(PicviewPty, UsesTheBestGraphicsAnswered) {
  struct Case {
    const char* name;
    const char* answer;
    const char* begins;  // how the picture starts on the wire
    const char* used;
  } const cases[] = {
      {"sixel", "\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c", "\x1bP", "sixel graphics"},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;c", "\x1b_G", "kitty graphics"},
      {"iterm", "\x1bP>|iTerm2 3.5.0\x1b\\\x1b[?62;4c", "\x1b]1337;File=", "iTerm2 images"},
      {"sixel_split_and_direct_colour", "\x1bP1$r0;38:2::1:2:3m\x1b\\\x1b[?6", "\x1bP", "sixel graphics"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen_.clear();
    Start({"DHB5.DAT"}, c.answer);
    if (std::string(c.name) == "sixel_split_and_direct_colour") {
      EXPECT_TRUE(Running());  // waiting for the rest of DA1
      Send("2;4c");
    }
    ASSERT_TRUE(ReadUntil("Press a key or click to return"));
    const size_t clear = screen_.rfind("\x1b[2J");
    ASSERT_NE(clear, std::string::npos);
    EXPECT_NE(screen_.find(c.begins, clear), std::string::npos) << "no " << c.used;
    Send("k");
    EXPECT_EQ(Finish(), 0);
    ExpectTerminalAsFound();
    EXPECT_NE(screen_.find(std::string("shown with ") + c.used), std::string::npos);
    TearDown();
    pid_ = -1;
    master_ = -1;
  }
}

TEST_F(PicviewPty, SuppressDropsTheHintAndQuietTheMessage) {
  Start({"-SUPPRESS", "-Q", "-M", "640x480x256", "DHB6.DAT"});
  EXPECT_EQ(screen_.find("Press a key"), std::string::npos);
  Send("q");
  EXPECT_EQ(Finish(), 0);
  ExpectTerminalAsFound();
  EXPECT_EQ(screen_.find("picview:"), std::string::npos);
}

TEST_F(PicviewPty, AClickEndsItButWheelAndReleaseDoNot) {
  Start({"-SUPPRESS", "-Q", "DHB5.DAT"});
  Send("\x1b[<64;10;5M\x1b[<0;10;5m");  // wheel up, a release
  ReadUntilQuiet(200);
  EXPECT_TRUE(Running());
  Send("\x1b[<0;10;5M");
  EXPECT_EQ(Finish(), 0);
  ExpectTerminalAsFound();
}

// Any key ends it, read as the magazine reads keys: a lone Esc once the Esc timeout has
// passed, keys the PC has no code for, control keys; and a click in any mouse encoding.
TEST_F(PicviewPty, AnyKeyOrClickEndsIt) {
  const struct {
    const char* name;
    const char* bytes;
  } cases[] = {
      {"lone_esc", "\x1b"},
      {"key_without_a_bios_code", "\x1b[1;6A"},
      {"ctrl_c", "\x03"},
      {"alt_digit", "\x1b" "1"},
      {"urxvt_click", "\x1b[32;5;5M"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen_.clear();
    Start({"-SUPPRESS", "-Q", "-M", "320x200x256", "DHB4.DAT"});
    ASSERT_TRUE(Running());
    Send(c.bytes);
    EXPECT_EQ(Finish(), 0);
    ExpectTerminalAsFound();
    close(master_);
    master_ = -1;
  }
}

TEST_F(PicviewPty, TerminationSignalsRestoreTheTerminal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(sig);
    screen_.clear();
    Start({"-SUPPRESS", "-Q", "-M", "320x200x256", "DHB4.DAT"});
    ASSERT_TRUE(Running());
    kill(pid_, sig);
    EXPECT_EQ(Finish(), 128 + sig);
    ExpectTerminalAsFound();
    close(master_);
    master_ = -1;
  }
}

// A program killed outright cannot restore the terminal it lent us: the viewer's own restore,
// on its way out, is then all the terminal gets, and it must still be whole.
TEST_F(PicviewPty, ItsParentKilledOutrightStillLeavesTheTerminalAsFound) {
  Start({"-SUPPRESS", "-Q", "-M", "320x200x256", "DHB4.DAT"}, "\x1b[?62;22c", true);
  ASSERT_TRUE(Running());
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  Send("k");
  ASSERT_TRUE(ReadUntilClosed());
  ExpectTerminalAsFound();
}

// The peak resident memory of a living process in KiB (VmHWM), -1 when it is gone.
long PeakRssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Whatever size the window says it is, in cells and in pixels, the picture is drawn in the
// area the PC's screen takes: memory and output stay near what an 80x25 window costs. A
// window that changes to another such size meanwhile is drawn again, as cheaply.
TEST_F(PicviewPty, AnyWindowCostsAboutAnEightyByTwentyFiveOne) {
  constexpr const char* kSixel = "\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c";
  constexpr const char* kNoGraphics = "\x1b[?62;22c";
  const struct {
    const char* name;
    const char* answer;
    winsize first, then;
  } cases[] = {
      {"symbols_1x1_to_65535x65535", kNoGraphics, {1, 1, 0, 0}, {65535, 65535, 0, 0}},
      {"symbols_80x25_to_0x0", kNoGraphics, {25, 80, 0, 0}, {0, 0, 0, 0}},
      {"symbols_1000x1000_to_1x65535", kNoGraphics, {1000, 1000, 0, 0}, {65535, 1, 0, 0}},
      {"sixel_80x25_to_1000x1000", kSixel, {25, 80, 800, 500}, {1000, 1000, 10000, 20000}},
      {"sixel_65535x65535_huge_cells", kSixel, {65535, 65535, 65535, 65535}, {25, 80, 65535, 65535}},
      {"sixel_1x1_to_40x2_huge_cells", kSixel, {1, 1, 65535, 65535}, {2, 40, 65535, 65535}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen_.clear();
    window_ = c.first;
    Start({"-M", "640x480x256", "DHB6.DAT"}, c.answer);
    ASSERT_TRUE(Running());
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &c.then), 0);
    ReadUntilQuiet();
    ASSERT_TRUE(Running());
    size_t largest = 0;
    for (size_t at = screen_.find("\x1b[2J"); at != std::string::npos;) {
      const size_t next = screen_.find("\x1b[2J", at + 1);
      largest = std::max(largest, (next == std::string::npos ? screen_.size() : next) - at);
      at = next;
    }
    // A window too small for a picture gets a notice (cut to its size).
    if (c.then.ws_col >= 10 && c.then.ws_row < 4) {
      EXPECT_NE(screen_.find("The window", screen_.rfind("\x1b[2J")), std::string::npos)
          << screen_.substr(screen_.size() > 400 ? screen_.size() - 400 : 0);
    }
    const long rss = PeakRssKb(pid_);
    std::printf("[ figures  ] %s: largest frame %zu bytes, peak RSS %ld KiB\n", c.name, largest,
                rss);
    EXPECT_GT(rss, 0);
    EXPECT_LT(rss, 32 * 1024);
    EXPECT_LT(largest, size_t{1} << 20);
    Send("k");
    EXPECT_EQ(Finish(), 0);
    ExpectTerminalAsFound();
    close(master_);
    master_ = -1;
  }
}

// Answers that were already waiting before the viewer asked (the magazine's own, late) are not
// its fence: it waits for the DA1 that answers its own query and reads what came before that.
// A key among the stale answers still counts: the picture is shown and ends at once.
TEST_F(PicviewPty, AnswersWaitingBeforeItAsksAreNotItsOwn) {
  constexpr const char* kSixel = "\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c";
  const struct {
    const char* name;
    const char* stale;
    bool key;
  } cases[] = {
      {"an_answer", "\x1b[?62c", false},
      {"answers_and_a_key", "\x1bP1$r0m\x1b\\\x1b[?62;22cx", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen_.clear();
    stale_ = c.stale;
    Start({"-M", "320x200x256", "DHB3.DAT"}, kSixel);
    ASSERT_TRUE(ReadUntil("Press a key or click to return"));
    const size_t frame = screen_.find("\x1b[2J", screen_.find("\x1b[c"));
    ASSERT_NE(frame, std::string::npos);
    EXPECT_NE(screen_.find("\x1bP", frame), std::string::npos) << "no sixel";
    if (c.key) {
      EXPECT_EQ(Finish(), 0);  // the key typed ahead ends it, once shown
      EXPECT_FALSE(Running());
    } else {
      EXPECT_TRUE(Running());
      Send("k");
      EXPECT_EQ(Finish(), 0);
    }
    ExpectTerminalAsFound();
    EXPECT_NE(screen_.find("shown with sixel graphics"), std::string::npos);
    close(master_);
    master_ = -1;
  }
}

// Under tmux or GNU screen the kitty query's APC would be taken for a title: it is not sent.
// The cell size is asked everywhere queries are.
TEST_F(PicviewPty, NoKittyQueryUnderAMultiplexer) {
  const struct {
    const char* name;
    const char* variable;
    const char* value;
    bool kitty;
  } cases[] = {
      {"xterm", "TERM", "xterm-256color", true},
      {"tmux_by_its_variable", "TMUX", "socket,4242,0", false},
      {"tmux_by_its_term", "TERM", "tmux-256color", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen_.clear();
    env_ = {{c.variable, c.value}};
    Start({"-SUPPRESS", "-Q", "DHB5.DAT"});
    const std::string query = screen_.substr(0, screen_.find("\x1b[c"));
    EXPECT_EQ(query.find("\x1b_") != std::string::npos, c.kitty);
    EXPECT_NE(query.find("\x1b[16t\x1b[14t\x1b[18t"), std::string::npos);
    Send("k");
    EXPECT_EQ(Finish(), 0);
    close(master_);
    master_ = -1;
  }
}

// The picture's size in cells as the screen shows it: the written cells across its middle
// row and down its middle column (the margins are left to the erase where it fills in black).
struct Extent {
  int cols = 0, rows = 0;
};
Extent PictureExtent(const pty::VtScreen& s) {
  Extent e;
  for (int c = 0; c < s.cols(); ++c) e.cols += s.cell(c, s.rows() / 2).ch != 0;
  for (int r = 0; r < s.rows(); ++r) e.rows += s.cell(s.cols() / 2, r).ch != 0;
  return e;
}

// A 4:3 picture is 4:3 on the terminal's own cells, whichever way it tells their size: in the
// window size, or only in its answers (VTE: no pixels in the window size, no CSI 16 t). A
// resize keeps the cell learned.
TEST_F(PicviewPty, APictureKeepsItsShapeOnTheTerminalsCells) {
  const struct {
    const char* name;
    winsize window;
    const char* answer;
    double cell_w, cell_h;  // what the terminal really has
  } cases[] = {
      {"window_size_pixels", {24, 80, 800, 552}, "\x1b[?62;22c", 10, 23},
      {"cell_report", {24, 80, 0, 0}, "\x1b[6;23;10t\x1b[?62;22c", 10, 23},
      {"vte_text_area_report", {24, 80, 0, 0}, "\x1b[4;552;800t\x1b[8;24;80t\x1b[?62;22c", 10, 23},
      {"text_area_pixels_alone", {24, 80, 0, 0}, "\x1b[4;552;800t\x1b[?62;22c", 10, 23},
      {"nothing_a_usual_cell", {24, 80, 0, 0}, "\x1b[?62;22c", 10, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen_.clear();
    window_ = c.window;
    Start({"-SUPPRESS", "-Q", "-M", "320x200x256", "DHB3.DAT"}, c.answer);
    ASSERT_TRUE(Running());
    pty::VtScreen vt(c.window.ws_col, c.window.ws_row);
    vt.feed(screen_);
    const Extent e = PictureExtent(vt);
    EXPECT_NEAR(e.cols * c.cell_w / (e.rows * c.cell_h), 4.0 / 3.0, 4.0 / 3.0 * 0.02)
        << e.cols << "x" << e.rows << " cells";
    if (c.window.ws_xpixel == 0) {
      // Larger in cells, the same cells: the picture keeps its shape.
      const size_t before = screen_.size();
      const winsize larger{30, 100, 0, 0};
      ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &larger), 0);
      ReadUntilQuiet();
      pty::VtScreen resized(100, 30);
      resized.feed(screen_.substr(before));
      const Extent r = PictureExtent(resized);
      EXPECT_NEAR(r.cols * c.cell_w / (r.rows * c.cell_h), 4.0 / 3.0, 4.0 / 3.0 * 0.02)
          << r.cols << "x" << r.rows << " cells after the resize";
    }
    Send("k");
    EXPECT_EQ(Finish(), 0);
    close(master_);
    master_ = -1;
  }
}

// A resize storm during a picture: hundreds of sizes a second cost a few frames (one per pacing gap
// at most, counted against the storm's own length), and the size the window ends at is the
// one drawn last. Under each graphics kind, whose frames all start with an erase.
TEST_F(PicviewPty, AResizeStormIsDrawnAFewTimesEndingAtItsLastSize) {
  const struct {
    const char* name;
    const char* answer;
  } kinds[] = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c"},
      {"sixel", "\x1b[?62;4;22c"},
      {"symbols", "\x1b[?62;22c"},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    screen_.clear();
    Start({"-M", "640x480x256", "DHB3.DAT"}, k.answer);
    ASSERT_TRUE(ReadUntil("Press a key or click to return"));
    const size_t before = screen_.size();
    const auto start = std::chrono::steady_clock::now();
    // A second of sizes, a new one whenever a millisecond passes without output.
    int resizes = 0;
    for (; std::chrono::steady_clock::now() - start < std::chrono::seconds(1); ++resizes) {
      const winsize w{static_cast<unsigned short>(25 + resizes % 30), static_cast<unsigned short>(80 + resizes % 90), 0, 0};
      ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &w), 0);
      ReadUntilQuiet(1);
    }
    const winsize last{41, 170, 0, 0};
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &last), 0);
    const double storm_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The last size's frame: its hint on the bottom row of the PC's screen, centred in 170x41.
    const int top = (41 - 25) / 2, left = (170 - 80) / 2;
    const std::string hint = "\x1b[" + std::to_string(top + 25) + ";" + std::to_string(left + 25 + 1) +
                             "HPress a key or click to return";
    ASSERT_TRUE(ReadUntil(hint)) << "the last size was not drawn";
    ReadUntilQuiet();
    const std::string storm = screen_.substr(before);
    EXPECT_LT(storm.rfind("\x1b[2J"), storm.rfind(hint)) << "a frame after the last size's";
    size_t frames = 0;
    for (size_t at = storm.find("\x1b[2J"); at != std::string::npos; at = storm.find("\x1b[2J", at + 1)) ++frames;
    // At most one frame a gap while the storm lasted, and the last size's after it.
    EXPECT_LE(frames, static_cast<size_t>(storm_ms / 250) + 2) << storm_ms << " ms of storm";
    std::printf("[ figures  ] %s: %d resizes in %.0f ms drawn as %zu frames\n", k.name, resizes + 1, storm_ms, frames);
    EXPECT_TRUE(Running());
    Send("k");
    EXPECT_EQ(Finish(), 0);
    ExpectTerminalAsFound();
    close(master_);
    master_ = -1;
  }
}

// Where an erase shows the terminal's default background (GNU screen), the margins around the
// picture are painted black cell by cell; where it fills in the colour set (xterm) they are left
// to the erase, which costs nothing.
TEST_F(PicviewPty, MarginsAreBlackWithoutBackgroundColourErase) {
  const struct {
    const char* term;
    bool painted;
  } cases[] = {{"xterm-256color", false}, {"screen", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    screen_.clear();
    env_ = {{"TERM", c.term}};
    Start({"-M", "320x200x256", "DHB3.DAT"}, c.painted ? nullptr : "\x1b[?62;22c");
    ASSERT_TRUE(ReadUntil("Press a key or click to return"));
    ReadUntilQuiet();
    pty::VtScreen vt(window_.ws_col, window_.ws_row);
    vt.feed(screen_);
    int left_to_the_erase = 0;
    for (int r = 0; r < vt.rows(); ++r)
      for (int col = 0; col < vt.cols(); ++col) left_to_the_erase += vt.cell(col, r).ch == 0;
    if (c.painted) EXPECT_EQ(left_to_the_erase, 0);
    else EXPECT_GT(left_to_the_erase, 0);
    // The window is larger than the PC's screen: its edges are margins, black all round.
    for (int r = 0; r < vt.rows(); ++r)
      for (int col = 0; col < vt.cols(); ++col) {
        if (r != 0 && r != vt.rows() - 1 && col != 0 && col != vt.cols() - 1) continue;
        const pty::Cell cell = vt.cell(col, r);
        ASSERT_EQ(pty::DosBg(cell), 0) << "at " << col << "," << r;
        ASSERT_TRUE(cell.ch == 0 || cell.ch == U' ') << "at " << col << "," << r;
      }
    Send("k");
    EXPECT_EQ(Finish(), 0);
    ExpectTerminalAsFound();
    close(master_);
    master_ = -1;
  }
}

// A PNG of w x h, a ramp of colours, written to path.
void WritePng(const std::string& path, int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = static_cast<uint8_t>(i * 7);
    rgba[i + 1] = 0x80;
    rgba[i + 3] = 0xFF;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) << image.message;
}

// Whatever cell the terminal claims, from its window size or its answers, and whatever shape
// the picture has, the viewer draws or reports and gives the terminal back; it never dies of
// a signal. The first two are the division by zero once found: sixel graphics on cells under
// six pixels tall, a picture one row of cells high.
TEST_F(PicviewPty, AnyCellTheTerminalClaimsAndAnyShapeDrawsOrReports) {
  constexpr const char* kSixel = "\x1b[?62;4;22c";
  constexpr const char* kKitty = "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";
  constexpr const char* kBlocks = "\x1b[?62;22c";
  WritePng("W28X1.PNG", 28, 1);
  WritePng("T1X480.PNG", 1, 480);
  WritePng("ONE.PNG", 1, 1);
  WritePng("W4096X1.PNG", 4096, 1);
  WritePng("T1X4096.PNG", 1, 4096);
  WritePng("W4097X1.PNG", 4097, 1);
  WritePng("T1X4097.PNG", 1, 4097);
  const struct {
    const char* name;
    winsize window;
    const char* answer;
    const char* picture;
    const char* drawn;  // how the picture starts on the wire; nullptr: refused
    winsize then;       // a size it is given once drawn (rows 0: none)
  } cases[] = {
      {"sixel_window_pixels_64x128", {25, 80, 64, 128}, kSixel, "W28X1.PNG", "\x1bP", {}},
      {"sixel_cell_answer_2x4", {25, 80, 0, 0}, "\x1b[6;4;2t\x1b[?62;4;22c", "W28X1.PNG", "\x1bP", {}},
      {"sixel_text_area_of_tiny_cells", {25, 80, 0, 0}, "\x1b[4;100;160t\x1b[8;25;80t\x1b[?62;4;22c",
       "W28X1.PNG", "\x1bP", {}},
      {"sixel_huge_cell_answer", {25, 80, 0, 0}, "\x1b[6;65535;65535t\x1b[?62;4;22c", "W28X1.PNG",
       "\x1bP", {}},
      {"sixel_zero_and_empty_parameters", {25, 80, 0, 0},
       "\x1b[6;0;0t\x1b[6;;t\x1b[4;;8t\x1b[6;4;2;1t\x1b[?62;4;22c", "W28X1.PNG", "\x1bP", {}},
      {"sixel_two_da1_and_a_cell_after_the_fence", {25, 80, 0, 0}, "\x1b[?62;4;22c\x1b[?62c\x1b[6;4;2t",
       "W28X1.PNG", "\x1bP", {}},
      {"sixel_tall_picture_tiny_cells", {25, 80, 64, 128}, kSixel, "T1X480.PNG", "\x1bP", {}},
      {"sixel_one_pixel_picture", {25, 80, 64, 128}, kSixel, "ONE.PNG", "\x1bP", {}},
      {"sixel_pixels_shrink_after_the_query", {25, 80, 800, 500}, kSixel, "W28X1.PNG", "\x1bP",
       {25, 80, 64, 128}},
      {"sixel_window_of_one_row_huge_pixels", {25, 80, 0, 0}, kSixel, "W28X1.PNG", "\x1bP",
       {1, 80, 65535, 65535}},
      {"kitty_window_pixels_64x128", {25, 80, 64, 128}, kKitty, "W28X1.PNG", "\x1b_G", {}},
      {"blocks_cell_answer_2x4", {25, 80, 0, 0}, "\x1b[6;4;2t\x1b[?62;22c", "T1X480.PNG", "\xe2\x96", {}},
      {"blocks_huge_window_pixels", {25, 80, 65535, 65535}, kBlocks, "T1X480.PNG", "\xe2\x96", {}},
      {"sixel_picture_4096x1_the_widest", {25, 80, 64, 128}, kSixel, "W4096X1.PNG", "\x1bP", {}},
      {"sixel_picture_1x4096_the_tallest", {25, 80, 64, 128}, kSixel, "T1X4096.PNG", "\x1bP", {}},
      {"picture_4097x1", {25, 80, 64, 128}, kSixel, "W4097X1.PNG", nullptr, {}},
      {"picture_1x4097", {25, 80, 64, 128}, kSixel, "T1X4097.PNG", nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen_.clear();
    window_ = c.window;
    if (!c.drawn) {
      // Refused on its header, before the terminal is touched: one line, status 1.
      const Outcome o = RunDetached({"-Q", c.picture});
      ExpectOneLineError(o, 1);
      EXPECT_NE(o.err.find("picture size out of range"), std::string::npos) << o.err;
      continue;
    }
    Start({c.picture}, c.answer);
    ASSERT_TRUE(ReadUntil("Press a key or click to return"))
        << "ended with status " << (Running() ? -1 : pty::ShellStatus(wstatus_));
    EXPECT_NE(screen_.find(c.drawn, screen_.rfind("\x1b[2J")), std::string::npos) << "not drawn";
    if (c.then.ws_row > 0) {
      const size_t before = screen_.size();
      ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &c.then), 0);
      ReadUntilQuiet();
      EXPECT_NE(screen_.find("\x1b[2J", before), std::string::npos);
    }
    ASSERT_TRUE(Running()) << "ended by itself, status " << pty::ShellStatus(wstatus_);
    Send("k");
    EXPECT_EQ(Finish(), 0);
    ExpectTerminalAsFound();
    close(master_);
    master_ = -1;
  }
}

}  // namespace
