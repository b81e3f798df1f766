// What the terminal is left with: answers the terminal still owed are read before it goes
// back (none reaches the shell), the reader's cursor style is put back only where the terminal
// told it, and a window too small is grown to the PC's screen and given its size back.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "pty_harness.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kAltScreenOff = "\x1b[?1049l";

// The last DECSCUSR style the output set, or -1 when it sets none.
int LastCursorStyle(const std::string& out) {
  const size_t at = out.rfind(" q");
  if (at == std::string::npos || at < 3) return -1;
  const size_t csi = out.rfind("\x1b[", at);
  if (csi == std::string::npos) return -1;
  const std::string digits = out.substr(csi + 2, at - csi - 2);
  if (digits.size() != 1 || digits[0] < '0' || digits[0] > '6') return -1;
  return digits[0] - '0';
}

struct OwedCase {
  const char* name;
  bool data_file;     // the bundled issue, else an empty folder (ends at once with a report)
  std::string ahead;  // typed before the greeting
};

class OwedAnswers : public ::testing::TestWithParam<OwedCase> {};

// The answers come 60 ms after the query, later than a quick run takes to end: the terminal
// is given back only after they were read, so none is left for the shell.
TEST_P(OwedAnswers, AreReadBeforeTheTerminalGoesBack) {
  const OwedCase& c = GetParam();
  test::ScopedIssueDir empty;
  e2e::PtyRun::Options o;
  o.dir = c.data_file ? e2e::IssueDir() : empty.path();
  o.reply_delay_ms = 60;
  e2e::PtyRun run(o);
  if (!c.ahead.empty()) run.send(c.ahead);
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  ASSERT_NE(run.replies_sent_at(), std::string::npos) << "the terminal was asked nothing";
  EXPECT_GT(run.output().rfind(kAltScreenOff), run.replies_sent_at())
      << "the terminal went back before its answers were read";
  EXPECT_EQ(run.restore_problems(), "");
}

INSTANTIATE_TEST_SUITE_P(
    QuickRuns, OwedAnswers,
    ::testing::Values(OwedCase{"no_data_file", false, ""}, OwedCase{"no_typed_ahead", true, "n"}),
    [](const ::testing::TestParamInfo<OwedCase>& i) { return std::string(i.param.name); });

// A terminal that answers nothing costs a short wait, never a hang.
TEST(OwedAnswersSilent, TerminalThatNeverAnswers) {
  test::ScopedIssueDir empty;
  e2e::PtyRun::Options o;
  o.dir = empty.path();
  o.reply_delay_ms = -1;
  e2e::PtyRun run(o);
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.restore_problems(), "");
}

// Strings a terminal may send unasked or cut short: a title report full of the greeting's
// answer key, half an answer that goes silent. None acts as a key; the run goes on.
TEST(OwedAnswersSilent, TitleReportsAndHalfAnswersAreNoKeys) {
  e2e::PtyRun::Options o;
  o.dir = e2e::IssueDir();
  e2e::PtyRun run(o);
  ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
  run.send("\x1b]lnnnn\x1b\\\x1b]Lnn\x07\x1bP>|nnn");
  run.pump(1500);  // the half answer is given up on after a second of silence
  ASSERT_TRUE(run.running()) << run.dump();
  EXPECT_TRUE(run.screen().contains("Choice:")) << run.dump();
  run.send("n");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.restore_problems(), "");
}

// The DOS underline only where the reader's style is known, and that style back at the end.
TEST(CursorStyle, PutBackAsTheTerminalToldIt) {
  // What this terminal says of its cursor style.
  pty::VtScreen probe(80, 25);
  probe.feed("\x1bP$q q\x1b\\");
  const std::string answer = probe.take_replies();
  ASSERT_NE(answer.find("1$r"), std::string::npos) << "the emulator answers no DECRQSS";
  const int reader_style = answer[answer.find("1$r") + 3] - '0';

  for (const char* term : {"xterm-256color", "linux"}) {
    SCOPED_TRACE(term);
    e2e::PtyRun::Options o;
    o.dir = e2e::IssueDir();
    o.env = {std::string("TERM=") + term};
    e2e::PtyRun run(o);
    ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
    run.send("n");
    ASSERT_TRUE(run.wait_exit()) << run.dump();
    const bool asked = std::string(term) != "linux";
    EXPECT_EQ(run.output().find("\x1b[3 q") != std::string::npos, asked);
    EXPECT_EQ(LastCursorStyle(run.output()), asked ? reader_style : -1)
        << "a terminal that was not asked keeps its style untouched";
  }
}

struct GrowCase {
  const char* name;
  std::vector<std::string> env;
  bool window_ops;  // the terminal does what it is asked
  bool grows;
};

class WindowGrow : public ::testing::TestWithParam<GrowCase> {};

TEST_P(WindowGrow, ToThePcScreenAndBackAtTheEnd) {
  const GrowCase& c = GetParam();
  e2e::PtyRun::Options o;
  o.cols = 80;
  o.rows = 24;
  o.dir = e2e::IssueDir();
  o.env = c.env;
  o.window_ops = c.window_ops;
  e2e::PtyRun run(o);
  if (c.grows) {
    ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
    EXPECT_EQ(run.output().find("needs a terminal"), std::string::npos) << "the notice first";
    EXPECT_EQ(run.screen().rows(), 25);
    run.send("n");
    ASSERT_TRUE(run.wait_exit()) << run.dump();
    EXPECT_EQ(run.screen().rows(), 24) << "the reader's size back";
    // ... before the last screen is printed, so that it lands in the window the reader keeps.
    const size_t size_back = run.output().rfind("\x1b[8;24;80t");
    ASSERT_NE(size_back, std::string::npos);
    EXPECT_LT(size_back, run.output().rfind("Choice:"));
    EXPECT_TRUE(run.screen().contains("Choice:")) << run.dump();
  } else {
    // Not grown, the 80x24 window shows 24 of the screen's rows rather than a notice.
    ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
    EXPECT_EQ(run.output().find("needs a terminal"), std::string::npos) << run.dump();
    // Grown by hand, the magazine goes on; the reader's new size is theirs to keep.
    run.resize(80, 25);
    ASSERT_TRUE(run.wait_until([&] { return run.screen().rows() == 25 && run.screen().contains("Choice:"); }))
        << run.dump();
    run.send("n");
    ASSERT_TRUE(run.wait_exit()) << run.dump();
    EXPECT_EQ(run.output().find("\x1b[8;24;80t"), std::string::npos);
  }
  EXPECT_EQ(run.restore_problems(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowGrow,
    ::testing::Values(GrowCase{"xterm", {}, true, true},
                      GrowCase{"refused", {}, false, false},
                      GrowCase{"tmux", {"TERM=tmux-256color", "TMUX=/tmp/tmux-1/default,1,0"}, true, false}),
    [](const ::testing::TestParamInfo<GrowCase>& i) { return std::string(i.param.name); });

// Between the greeting and the intro picture, and from the picture back to the menu, the
// terminal never leaves the alternate screen and never clears in its own colours: on a light
// theme the reader's screen or background would flash between the two.
TEST(HandOver, ThePictureViewerGetsAndGivesBackABlackAlternateScreen) {
  e2e::PtyRun::Options o;
  o.dir = e2e::IssueDir();
  e2e::PtyRun run(o);
  ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
  const size_t from = run.output().size();
  bool left_alt = false;
  run.send("y");
  ASSERT_TRUE(run.wait_until([&] {
    left_alt |= !run.screen().alt_screen();
    return e2e::ShowsPicture(run.screen());
  })) << run.dump();
  run.send(" ");
  ASSERT_TRUE(run.wait_until([&] {
    left_alt |= !run.screen().alt_screen();
    return run.screen().contains("Information");
  })) << run.dump();
  EXPECT_FALSE(left_alt);
  const std::string wire = run.output().substr(from);
  EXPECT_EQ(wire.find("\x1b[?1049l"), std::string::npos) << "the alternate screen was left";
  // Every clear and every switch to the alternate screen comes with a black background set
  // before it: the last colour sequence before each.
  const std::regex sgr("\x1b\\[[0-9;:]*m|\x1b\\[2J|\x1b\\[\\?1049h");
  std::string colours = "(none)";
  int clears = 0;
  for (auto it = std::sregex_iterator(wire.begin(), wire.end(), sgr); it != std::sregex_iterator(); ++it) {
    const std::string seq = it->str();
    if (seq.back() == 'm') {
      colours = seq;
      continue;
    }
    ++clears;
    const bool black = std::regex_search(colours, std::regex("[[;](40|48;5;16|48;2;0;0;0)[;m]"));
    EXPECT_TRUE(black) << testing::PrintToString(seq) << " after " << testing::PrintToString(colours)
                       << " at " << it->position();
  }
  EXPECT_GE(clears, 2);
  run.send("\x03");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.restore_problems(), "");
}

}  // namespace
