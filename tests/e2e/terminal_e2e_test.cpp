// The terminal backend seen through a real terminal emulator: what the greeting looks like,
// and that every way out gives the terminal back.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "pty_harness.h"
#include "support/temp_dir.h"

namespace {

constexpr int kGrey = 7, kBlack = 0, kLightRed = 12;

class TerminalE2E : public ::testing::Test {
 protected:
  // The data file must exist before any run starts, since a run without it ends at once with an
  // error (see MissingDataFileReportStaysVisible); each test gets it in its own fixture directory.
  TerminalE2E() { dir_.write("DHB1.DAT", std::string(4096, '\0')); }
  // Started at the prompt, which is drawn once "Choice:" shows.
  void start_at_prompt(e2e::PtyRun& run) {
    // A failed ASSERT here returns only from this helper, not from the test; the caller goes on,
    // and its later waits fail on their own deadlines.
    ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
  }
  test::ScopedIssueDir dir_;
};

TEST_F(TerminalE2E, GreetingShowsWithItsGlyphsColoursAndCursor) {
  e2e::PtyRun run;
  start_at_prompt(run);
  const pty::VtScreen& s = run.screen();
  // The rows are compared whole, so blank rows must come back as "" and no stray characters may
  // follow the text.
  const char* rows[] = {"■ DUSKHARBOR Magazine", "■ Version 2.0", "", "Are you ready to chill?", "",
                        "        Y ■ Yes, lemme at the magazine!", "        N ■ No, I suck eunuchs!",
                        "", "Choice:"};
  for (int r = 0; r < 9; ++r) EXPECT_EQ(s.row_text(r), rows[r]) << "row " << r;
  // Colours are explicit everywhere, blanks included: grey on black, never the default.
  for (auto [col, row] : {std::pair{0, 0}, {2, 0}, {79, 0}, {40, 12}, {79, 24}}) {
    const pty::Cell c = s.cell(col, row);
    EXPECT_EQ(pty::DosFg(c), kGrey) << col << "," << row;
    EXPECT_EQ(pty::DosBg(c), kBlack) << col << "," << row;
  }
  EXPECT_EQ(s.cell(0, 0).ch, U'■');
  // "Choice:" is seven characters on the ninth row, so the cursor waits at column 7, row 8.
  EXPECT_EQ(s.cursor_col(), 7);
  EXPECT_EQ(s.cursor_row(), 8);
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_TRUE(s.alt_screen());
  EXPECT_EQ(s.mouse_mode(), pty::MouseMode::kMove);
}

TEST_F(TerminalE2E, NLeavesTheGreetingInTheShell) {
  e2e::PtyRun run;
  start_at_prompt(run);
  // "\x1b[A" is the Up key; none of these keys may end the run or change the prompt.
  run.send("x\x1b[Aq");  // ignored at the prompt
  run.send("N");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_TRUE(run.status().exited);
  EXPECT_EQ(run.status().code, 0);
  const pty::VtScreen& s = run.screen();
  EXPECT_FALSE(s.alt_screen());
  EXPECT_EQ(s.row_text(0), "■ DUSKHARBOR Magazine");
  EXPECT_EQ(s.row_text(8), "Choice:");
  // Light grey on black was DOS's default: it stays in the reader's own colours.
  EXPECT_EQ(s.cell(2, 0).fg, pty::Cell::kDefault);
  EXPECT_EQ(s.cell(2, 0).bg, pty::Cell::kDefault);
  // The greeting fills rows 0 to 8, so the shell's next line is row 9.
  EXPECT_EQ(s.cursor_row(), 9) << "the shell prompt goes below the last line";
  EXPECT_EQ(run.restore_problems(), "");
}

TEST_F(TerminalE2E, MissingDataFileReportStaysVisible) {
  // This second directory is created after the fixture's, and the test expects the run to find no
  // data file.
  test::ScopedIssueDir empty;  // no DHB1.DAT here
  e2e::PtyRun run;
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_TRUE(run.status().exited);
  EXPECT_EQ(run.status().code, 1) << "a run that cannot read its data file failed";
  const pty::VtScreen& s = run.screen();
  // find_row gives -1 when the text is nowhere on screen, hence the ASSERT before the row is used.
  const int row = s.find_row("ERROR: DHB1.DAT data file not found or can't read!");
  ASSERT_GE(row, 0) << run.dump();
  // Column 0 is in "ERROR:" and column 7 is in the file name, so both parts of the message must be
  // light red.
  EXPECT_EQ(pty::DosFg(s.cell(0, row)), kLightRed);
  EXPECT_EQ(pty::DosFg(s.cell(7, row)), kLightRed);
  EXPECT_EQ(run.restore_problems(), "");
}

struct ExitPath {
  const char* name;
  std::function<void(e2e::PtyRun&)> act;
  // A signal case expects the program to die by that same signal, with the terminal still given
  // back.
  int signal;  // 0: exits with status 0
  // Makes gtest print the case's name instead of its raw bytes.
  friend void PrintTo(const ExitPath& p, std::ostream* os) { *os << p.name; }
};

class TerminalExitPath : public TerminalE2E, public ::testing::WithParamInterface<ExitPath> {};

TEST_P(TerminalExitPath, RestoresTheTerminal) {
  e2e::PtyRun run;
  start_at_prompt(run);
  GetParam().act(run);
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  if (GetParam().signal) {
    EXPECT_EQ(run.status().signal, GetParam().signal);
  } else {
    EXPECT_TRUE(run.status().exited);
    EXPECT_EQ(run.status().code, 0);
  }
  EXPECT_EQ(run.restore_problems(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TerminalExitPath,
    ::testing::Values(ExitPath{"CtrlC", [](e2e::PtyRun& r) { r.send("\x03"); }, 0},
                      ExitPath{"Sigterm", [](e2e::PtyRun& r) { r.signal(SIGTERM); }, SIGTERM},
                      ExitPath{"Sigint", [](e2e::PtyRun& r) { r.signal(SIGINT); }, SIGINT},
                      ExitPath{"Sigquit", [](e2e::PtyRun& r) { r.signal(SIGQUIT); }, SIGQUIT},
                      ExitPath{"Sighup", [](e2e::PtyRun& r) { r.signal(SIGHUP); }, SIGHUP},
                      ExitPath{"Crash", [](e2e::PtyRun& r) { r.signal(SIGSEGV); }, SIGSEGV}),
    [](const auto& info) { return std::string(info.param.name); });

struct EnvCase {
  const char* env;
  bool alt_screen;
  pty::MouseMode mouse;
};

TEST_F(TerminalE2E, EnvironmentDecidesAlternateScreenAndMouse) {
  // Each case runs with one extra variable: the first two turn mouse reporting off, and the last
  // two keep the program on the main screen.
  const EnvCase cases[] = {
      {"DUSKHARBOR_MOUSE=0", true, pty::MouseMode::kNone},
      {"TERM=dumb", true, pty::MouseMode::kNone},
      {"TERM=linux", false, pty::MouseMode::kMove},
      {"STY=1234.pts-0.host", false, pty::MouseMode::kMove},
  };
  for (const EnvCase& c : cases) {
    SCOPED_TRACE(c.env);
    e2e::PtyRun::Options opts;
    opts.env = {c.env};
    e2e::PtyRun run(opts);
    start_at_prompt(run);
    EXPECT_EQ(run.screen().alt_screen(), c.alt_screen);
    EXPECT_EQ(run.screen().mouse_mode(), c.mouse);
    run.send("n");
    ASSERT_TRUE(run.wait_exit()) << run.dump();
    // Drawn once either way: on the main screen the picture is not printed a second time.
    EXPECT_EQ(run.screen().find_row("Choice:"), 8) << run.dump();
    EXPECT_EQ(run.screen().find_row("Are you ready"), 3) << run.dump();
    EXPECT_EQ(run.screen().cursor_row(), 9);
    EXPECT_EQ(run.restore_problems(), "");
  }
}

TEST_F(TerminalE2E, HangUpEndsTheRun) {
  e2e::PtyRun run;
  start_at_prompt(run);
  // Only checks that the run ends in time; how it ended is not checked.
  run.close_master();
  EXPECT_TRUE(run.wait_exit());
}

TEST_F(TerminalE2E, SmallTerminalShowsANoticeAndAResizeRepaints) {
  e2e::PtyRun run;
  start_at_prompt(run);
  // 60x20 is below the 80x24 minimum, so the greeting is replaced by the notice.
  run.resize(60, 20);
  ASSERT_TRUE(run.wait_text("DUSKHARBOR needs a terminal of at least 80x24, best 80x25"))
      << run.dump();
  EXPECT_FALSE(run.screen().contains("Choice:"));
  // A window larger than 80x25 centres the screen: (100 - 80) / 2 = 10 columns, and (30 - 25) / 2
  // rounds down to 2 rows.
  run.resize(100, 30);
  ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
  // Centred: 10 columns and 2 rows of margin.
  EXPECT_EQ(run.screen().row_text(2).find("■ DUSKHARBOR Magazine"), 10u);
  // The margins are black too.
  EXPECT_EQ(pty::DosBg(run.screen().cell(90, 28)), kBlack);
  run.send("n");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
}

// The notice names what makes this window larger: kitty's own key, a multiplexer's pane.
TEST_F(TerminalE2E, SmallTerminalNoticeNamesTheRightKey) {
  struct {
    std::vector<std::string> env;
    const char* says;
  } const cases[] = {
      {{}, "(Ctrl+minus in most terminals)"},
      {{"TERM=xterm-kitty"}, "(Ctrl+Shift+minus in kitty)"},
      {{"TERM=tmux-256color", "TMUX=/tmp/tmux-1/default,1,0"}, "Ctrl+B z zooms it"},
  };
  for (const auto& c : cases) {
    e2e::PtyRun::Options o;
    o.cols = 70;
    o.rows = 20;
    o.env = c.env;
    o.dir = e2e::IssueDir();
    e2e::PtyRun run(o);
    ASSERT_TRUE(run.wait_until([&] {
      std::string all;
      // The rows are joined with spaces, so a hint broken across rows at a space still matches.
      for (int r = 0; r < run.screen().rows(); ++r) all += run.screen().row_text(r) + " ";
      return all.find(c.says) != std::string::npos;
    })) << c.says << "\n" << run.dump();
    // Ctrl+C must end the run even while only the notice is shown.
    run.send("\x03");
    ASSERT_TRUE(run.wait_exit()) << run.dump();
    EXPECT_EQ(run.restore_problems(), "");
  }
}

// Runs with no pty and no harness: the program is started by hand and only its stderr is captured.
TEST(TerminalE2ENoTty, WithoutATerminalItSaysSoAndFails) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();  // no controlling terminal: /dev/tty cannot be opened
    const int null = open("/dev/null", O_RDWR);
    // stdin and stdout go to /dev/null, so the only text captured is what the program writes to
    // stderr.
    dup2(null, 0);
    dup2(null, 1);
    dup2(err[1], 2);
    execl(e2e::ProgramPath(), e2e::ProgramPath(), nullptr);
    // Reached only if exec fails; the exit code 127 then fails the check for code 1 below.
    _exit(127);
  }
  // The parent must close its write end, or read never sees end-of-file and the loop below blocks
  // after the child exits.
  close(err[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) text.append(buf, n);
  close(err[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 1);
  EXPECT_NE(text.find("no terminal"), std::string::npos) << text;
  // The message must be exactly one line.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

}  // namespace
