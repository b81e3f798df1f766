// The PC's screen in terminal windows of any size: centred with a black border, clicks mapped
// onto it (a click on the border reaches the mouse driver clamped), a resize re-centring it
// exactly, whatever TERM says and in every colour depth.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/terminal/palette.h"
#include "pty_harness.h"
#include "support/temp_dir.h"

namespace {

constexpr int kBlack = 0, kLightGrey = 7, kWhite = 15, kLightCyan = 11;
constexpr int kLeftButton = 0;

// Where the 80x25 screen starts in a window of cols x rows.
struct Origin {
  int x, y;
};
Origin OriginIn(int cols, int rows) { return {(cols - 80) / 2, (rows - 25) / 2}; }

// Every cell outside the 80x25 screen at o: blank and black. Returns the first that is not.
std::string MarginProblem(e2e::PtyRun& run, Origin o) {
  const pty::VtScreen& s = run.screen();
  for (int r = 0; r < s.rows(); ++r)
    for (int c = 0; c < s.cols(); ++c) {
      if (r >= o.y && r < o.y + 25 && c >= o.x && c < o.x + 80) continue;
      const pty::Cell cell = s.cell(c, r);
      if ((cell.ch != 0 && cell.ch != U' ') || pty::DosBg(cell) != kBlack)
        return "margin cell " + std::to_string(c) + "," + std::to_string(r);
    }
  return "";
}

// The 80x25 screen at o, cell by cell as it is seen (a blank's foreground is invisible).
std::vector<std::tuple<char32_t, int, int>> PcCells(e2e::PtyRun& run, Origin o) {
  std::vector<std::tuple<char32_t, int, int>> out;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      const pty::Cell cell = run.screen().cell(o.x + c, o.y + r);
      if (cell.ch == 0 || cell.ch == U' ')
        out.emplace_back(U' ', -1, pty::DosBg(cell));
      else
        out.emplace_back(cell.ch, pty::DosFg(cell), pty::DosBg(cell));
    }
  return out;
}

bool Shows(e2e::PtyRun& run, int col, int row, const std::string& ascii) {
  for (size_t i = 0; i < ascii.size(); ++i)
    if (run.screen().cell(col + static_cast<int>(i), row).ch != char32_t(ascii[i])) return false;
  return true;
}

// The open menu (1..3) from the highlighted toolbar title at o, 0 when none.
int OpenMenu(e2e::PtyRun& run, Origin o) {
  const int cols[] = {4, 36, 64};
  for (int m = 0; m < 3; ++m) {
    const pty::Cell c = run.screen().cell(o.x + cols[m], o.y + 24);
    if (pty::DosFg(c) == kLightCyan && c.ch != U' ') return m + 1;
  }
  return 0;
}

// The item `label` of the open box selected (white on light grey), at o.
bool Selected(e2e::PtyRun& run, Origin o, const std::string& label, int row) {
  const int col = 40 - static_cast<int>(label.size()) / 2 - 1;
  const pty::Cell c = run.screen().cell(o.x + col, o.y + row);
  return Shows(run, o.x + col, o.y + row, label) && pty::DosFg(c) == kWhite &&
         pty::DosBg(c) == kLightGrey;
}

// --- The greeting in windows of several sizes and kinds -------------------------------------

enum class Colour { kDos, kIndexed256 };

struct WindowCase {
  const char* name;
  int cols, rows;
  std::vector<std::string> env;
  Colour colour;
};

class WindowE2E : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowE2E, GreetingCentredWithABlackBorderAndLeftInTheShell) {
  const WindowCase& w = GetParam();
  test::ScopedIssueDir dir;
  dir.write("DHB1.DAT", std::string(4096, '\0'));
  e2e::PtyRun::Options opts;
  opts.cols = w.cols;
  opts.rows = w.rows;
  opts.dir = dir.path();
  opts.env = w.env;
  e2e::PtyRun run(opts);
  const Origin o = OriginIn(w.cols, w.rows);
  // "Choice:" at row 8, light grey on black: as a DOS colour, or as the 256-colour entries
  // chosen for them (never the themed 0-15).
  auto choice = [&] {
    const pty::Cell c = run.screen().cell(o.x, o.y + 8);
    if (!Shows(run, o.x, o.y + 8, "Choice:")) return false;
    if (w.colour == Colour::kIndexed256)
      return c.fg == pc::VgaToXterm256(kLightGrey) && c.bg == pc::VgaToXterm256(kBlack);
    return pty::DosFg(c) == kLightGrey && pty::DosBg(c) == kBlack;
  };
  ASSERT_TRUE(run.wait_until(choice)) << run.dump();
  EXPECT_TRUE(Shows(run, o.x + 2, o.y, "DUSKHARBOR Magazine")) << run.dump();
  EXPECT_EQ(MarginProblem(run, o), "") << run.dump();
  EXPECT_EQ(run.screen().cursor_col(), o.x + 7);
  EXPECT_EQ(run.screen().cursor_row(), o.y + 8);
  run.send("n");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.status().code, 0);
  // The last screen stays in the shell (printed there, or left where it was drawn), and the
  // shell's prompt comes below it.
  const int row = run.screen().find_row("Choice:");
  ASSERT_GE(row, 0) << run.dump();
  EXPECT_GT(run.screen().cursor_row(), row) << run.dump();
  EXPECT_EQ(run.restore_problems(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowE2E,
    ::testing::Values(
        WindowCase{"exact_80x25", 80, 25, {}, Colour::kDos},
        WindowCase{"wide_120x40_256", 120, 40, {"DUSKHARBOR_COLORS=256"}, Colour::kIndexed256},
        WindowCase{"odd_101x26_16", 101, 26, {"DUSKHARBOR_COLORS=16"}, Colour::kDos},
        WindowCase{"term_unset_100x30", 100, 30, {"TERM"}, Colour::kDos},
        WindowCase{"term_empty_100x30", 100, 30, {"TERM="}, Colour::kDos},
        WindowCase{"term_unknown_100x30", 100, 30, {"TERM=vt999-unknown"}, Colour::kDos},
        WindowCase{"tmux_100x30", 100, 30, {"TERM=tmux-256color"}, Colour::kDos},
        WindowCase{"linux_console_100x30", 100, 30, {"TERM=linux"}, Colour::kDos}),
    [](const ::testing::TestParamInfo<WindowCase>& i) { return std::string(i.param.name); });

// --- Clicks and resizes in the menu ----------------------------------------------------------

class WindowMenuE2E : public ::testing::Test {
 protected:
  // No picture viewer: the intro's launch reports and waits for a key.
  void start(int cols, int rows) {
    dir_.write("DHB1.DAT", std::string(50000, '\0'));
    e2e::PtyRun::Options opts;
    opts.cols = cols;
    opts.rows = rows;
    opts.dir = dir_.path();
    run_ = std::make_unique<e2e::PtyRun>(opts);
    ASSERT_TRUE(run_->wait_text("Choice:")) << run_->dump();
    run_->send("y");
    ASSERT_TRUE(run_->wait_text("press any key to continue")) << run_->dump();
    run_->send(" ");
    const Origin o = OriginIn(cols, rows);
    ASSERT_TRUE(run_->wait_until([&] { return Selected(*run_, o, "About the Magazine", 17); }))
        << run_->dump();
  }
  void click(int col, int row) {
    run_->send_mouse(col, row, kLeftButton, true);
    run_->send_mouse(col, row, kLeftButton, false);
  }

  test::ScopedIssueDir dir_;
  std::unique_ptr<e2e::PtyRun> run_;
};

TEST_F(WindowMenuE2E, ClicksAreTranslatedAndTheBorderClampsThem) {
  // 120 columns: "Art Ads" (PC columns 65..71) lies beyond column 80 of the window.
  ASSERT_NO_FATAL_FAILURE(start(120, 30));
  e2e::PtyRun& run = *run_;
  const Origin o = OriginIn(120, 30);
  ASSERT_EQ(o.x, 20);
  EXPECT_EQ(MarginProblem(run, o), "") << run.dump();
  click(o.x + 66, o.y + 24);
  ASSERT_TRUE(run.wait_until([&] { return Selected(run, o, "The Wreck [Halcyon/Lowtide]", 16); }))
      << run.dump();
  EXPECT_EQ(OpenMenu(run, o), 3);
  // Below the screen, under "Information": clamped onto the toolbar row, it opens menu 1.
  click(o.x + 6, 29);
  ASSERT_TRUE(run.wait_until([&] { return Selected(run, o, "About the Magazine", 17); }))
      << run.dump();
  // Right of the screen on the toolbar row: clamped to column 79, no title there.
  click(115, o.y + 24);
  run.pump(300);
  EXPECT_EQ(OpenMenu(run, o), 1) << run.dump();
  EXPECT_EQ(MarginProblem(run, o), "") << run.dump();
  run.send("\x03");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.restore_problems(), "");
}

TEST_F(WindowMenuE2E, EveryResizeRecentresTheSameScreen) {
  ASSERT_NO_FATAL_FAILURE(start(80, 25));
  e2e::PtyRun& run = *run_;
  run.pump(400);  // the box finished
  const auto at_80x25 = PcCells(run, {0, 0});
  for (auto [cols, rows] : {std::pair{120, 40}, {81, 26}, {101, 31}, {80, 25}, {200, 60}}) {
    run.resize(cols, rows);
    const Origin o = OriginIn(cols, rows);
    ASSERT_TRUE(run.wait_until([&] { return PcCells(run, o) == at_80x25; }))
        << cols << "x" << rows << "\n" << run.dump();
    EXPECT_EQ(MarginProblem(run, o), "") << cols << "x" << rows << "\n" << run.dump();
  }
  run.send("\x03");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
}

TEST_F(WindowMenuE2E, ShrunkDuringThePopUpDrawsNothingThenGrowsBackExact) {
  ASSERT_NO_FATAL_FAILURE(start(100, 30));
  e2e::PtyRun& run = *run_;
  const Origin o = OriginIn(100, 30);
  run.send_key("Right");  // the box of "Features" starts to grow
  run.resize(60, 20);
  ASSERT_TRUE(run.wait_text("DUSKHARBOR needs a terminal of at least 80x24")) << run.dump();
  // While too small the notice stays alone: the animation goes on, nothing is drawn.
  ASSERT_TRUE(run.wait_until([&] { return !run.screen().contains("Features"); })) << run.dump();
  const size_t sent = run.output().size();
  run.pump(500);
  EXPECT_EQ(run.output().size(), sent) << "drawn while the window is too small";
  run.resize(100, 30);
  ASSERT_TRUE(run.wait_until([&] { return OpenMenu(run, o) == 2; })) << run.dump();
  run.pump(400);
  const auto grown = PcCells(run, o);
  EXPECT_EQ(MarginProblem(run, o), "") << run.dump();
  // The same menu opened again in peace.
  run.send_key("Left");
  ASSERT_TRUE(run.wait_until([&] { return OpenMenu(run, o) == 1; })) << run.dump();
  run.send_key("Right");
  ASSERT_TRUE(run.wait_until([&] { return OpenMenu(run, o) == 2; })) << run.dump();
  run.pump(400);
  EXPECT_TRUE(PcCells(run, o) == grown) << run.dump();
  run.send("\x03");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.restore_problems(), "");
}

}  // namespace
