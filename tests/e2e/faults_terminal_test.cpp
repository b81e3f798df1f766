// The terminal itself misbehaving: closed under the program, Ctrl+Z and resume, resized
// wildly, flooded with bytes.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>
#include <random>

#include "faults_places.h"

namespace {

using faults::Place;

std::string ScreenText(e2e::PtyRun& run) { return run.screen().text(); }

// Every cell's glyph and colours as they are seen, to compare two screens exactly: a blank's
// foreground is invisible, and an erased cell looks like a space.
std::vector<std::tuple<char32_t, int, int>> Cells(e2e::PtyRun& run) {
  std::vector<std::tuple<char32_t, int, int>> out;
  for (int r = 0; r < run.screen().rows(); ++r)
    for (int c = 0; c < run.screen().cols(); ++c) {
      const pty::Cell cell = run.screen().cell(c, r);
      if (cell.ch == 0 || cell.ch == U' ')
        out.emplace_back(U' ', 0, cell.bg);
      else
        out.emplace_back(cell.ch, cell.fg, cell.bg);
    }
  return out;
}

// --- Hang-up --------------------------------------------------------------------------------

struct HangUpCase {
  Place place;
  bool job_control;  // no SIGHUP reaches the program: it must notice the lost terminal itself
};

class HangUpFault : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(HangUpFault, EndsAtOnceWithoutSpinning) {
  test::ScopedIssueDir dir;
  dir.write("DHB1.DAT", faults::DataFile(0));
  e2e::PtyRun::Options opts;
  opts.job_control = GetParam().job_control;
  e2e::PtyRun run(opts);
  ASSERT_TRUE(faults::Reach(run, GetParam().place)) << run.dump();
  const long cpu_before = e2e::ProcessCpuMs(run.pid());
  ASSERT_GE(cpu_before, 0);
  run.close_master();
  ASSERT_TRUE(run.wait_exit()) << "still running after the hang-up";
  // A program spinning on a dead terminal burns its CPU time until it notices: an end at once
  // costs next to none, however long the loaded machine took to get it there.
  EXPECT_LT(run.status().cpu_ms - cpu_before, 100);
  EXPECT_TRUE(e2e::ProcessesIn(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Places, HangUpFault,
    ::testing::Values(HangUpCase{Place::kMenu, false}, HangUpCase{Place::kMenu, true},
                      HangUpCase{Place::kReader, true}, HangUpCase{Place::kArtPrompt, false},
                      HangUpCase{Place::kArtPrompt, true}),
    [](const auto& info) {
      return std::string(faults::Name(info.param.place)) +
             (info.param.job_control ? "_NoSighup" : "_Sighup");
    });

// --- Suspend and resume ---------------------------------------------------------------------

class SuspendFault : public ::testing::TestWithParam<Place> {};

TEST_P(SuspendFault, GivesTheTerminalBackAndRepaintsOnResume) {
  const Place place = GetParam();
  test::ScopedIssueDir dir;
  dir.write("DHB1.DAT", faults::DataFile(faults::kEndingArtBytes));
  if (place == Place::kViewer) faults::LinkRealViewer(dir);
  e2e::PtyRun::Options opts;
  opts.job_control = true;
  e2e::PtyRun run(opts);
  ASSERT_TRUE(faults::Reach(run, place)) << run.dump();
  if (place != Place::kArtStream) run.pump(150);  // let the screen settle
  const std::string before = ScreenText(run);

  // The viewer reads Ctrl+Z as a key: a terminal with job control stops the whole job.
  if (place == Place::kViewer)
    run.signal_foreground(SIGTSTP);
  else
    run.send("\x1a");
  ASSERT_TRUE(run.wait_until([&] { return run.stopped() && !run.screen().alt_screen(); }))
      << run.dump();
  EXPECT_EQ(run.screen().mouse_mode(), pty::MouseMode::kNone);
  EXPECT_TRUE(run.screen().cursor_visible());
  EXPECT_EQ(run.modes().c_lflag, run.initial_modes().c_lflag);
  EXPECT_EQ(run.modes().c_iflag, run.initial_modes().c_iflag);
  EXPECT_EQ(run.modes().c_oflag, run.initial_modes().c_oflag);
  run.pump(100);
  EXPECT_TRUE(run.stopped());

  run.resume();
  switch (place) {
    case Place::kArtStream:
      // Streaming goes on to the end.
      ASSERT_TRUE(faults::WaitArtEnd(run)) << run.dump();
      EXPECT_TRUE(faults::StreamShows(run));
      break;
    case Place::kViewer:
      ASSERT_TRUE(run.wait_until([&] { return faults::Colours(run.screen()) > 40; }))
          << run.dump();
      run.send("x");
      ASSERT_TRUE(run.wait_text("About the Magazine")) << run.dump();
      break;
    default:
      ASSERT_TRUE(run.wait_until([&] { return ScreenText(run) == before; })) << run.dump();
      EXPECT_TRUE(run.screen().alt_screen());
      EXPECT_EQ(run.screen().mouse_mode(), pty::MouseMode::kMove);
  }
  EXPECT_EQ(run.modes().c_lflag & (ICANON | ECHO | ISIG), 0u);
  run.send("\x03");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.status().code, 0);
  EXPECT_TRUE(e2e::ProcessesIn(dir.path()).empty());
  EXPECT_EQ(run.restore_problems(), "");
}

INSTANTIATE_TEST_SUITE_P(Places, SuspendFault,
                         ::testing::Values(Place::kGreeting, Place::kMenu, Place::kReader,
                                           Place::kArtStream, Place::kArtPrompt, Place::kViewer),
                         [](const auto& info) { return std::string(faults::Name(info.param)); });

// Run as a login's command (the session's leader, no shell to go back to): the suspend key is
// ignored, the terminal stays raw, and a Ctrl+\ after it is a key like any other.
TEST(SuspendFault, WithoutJobControlTheSuspendKeyDoesNothing) {
  test::ScopedIssueDir dir;
  dir.write("DHB1.DAT", faults::DataFile(faults::kEndingArtBytes));
  e2e::PtyRun run;
  ASSERT_TRUE(faults::Reach(run, Place::kMenu)) << run.dump();
  run.pump(150);  // let the screen settle
  const std::string before = ScreenText(run);
  const size_t mark = run.output().size();
  run.send("\x1a\x1c");
  run.send_key("Right");
  ASSERT_TRUE(run.wait_until([&] { return ScreenText(run) != before; })) << run.dump();
  // The terminal was never given back meanwhile: no leaving the alternate screen.
  EXPECT_EQ(run.output().find("\x1b[?1049l", mark), std::string::npos);
  EXPECT_TRUE(run.running());
  EXPECT_FALSE(run.stopped());
  EXPECT_TRUE(run.screen().alt_screen());
  EXPECT_EQ(run.modes().c_lflag & (ICANON | ECHO | ISIG), 0u);
  run.send("\x03");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.status().code, 0);
  EXPECT_EQ(run.restore_problems(), "");
}

// --- Resizing -------------------------------------------------------------------------------

// Small, huge and back, a few times over, with little time between.
void ShakeSize(e2e::PtyRun& run) {
  for (int i = 0; i < 4; ++i) {
    run.resize(40, 10);
    run.pump(15);
    run.resize(200, 60);
    run.pump(15);
    run.resize(80, 25);
    run.pump(15);
  }
}

bool ShowsNotice(e2e::PtyRun& run) {
  return run.screen().contains("DUSKHARBOR needs a terminal");
}

TEST(ResizeFault, DuringThePopUpAnimationThenRepaintsExactly) {
  test::ScopedIssueDir dir;
  dir.write("DHB1.DAT", faults::DataFile(0));
  e2e::PtyRun run;
  ASSERT_TRUE(faults::Reach(run, Place::kMenu)) << run.dump();
  run.resize(40, 10);
  ASSERT_TRUE(run.wait_until([&] { return ShowsNotice(run); })) << run.dump();
  run.resize(80, 25);
  ASSERT_TRUE(run.wait_text("About the Magazine")) << run.dump();

  run.send_key("Right");  // the box of "Features" grows while the size keeps changing
  ShakeSize(run);
  // Its last item is drawn last, once the box has grown.
  ASSERT_TRUE(run.wait_text("A Feature VGA")) << run.dump();
  const auto shaken = Cells(run);
  // The same menu opened again in peace.
  run.send_key("Left");
  ASSERT_TRUE(run.wait_until([&] { return faults::OpenMenu(run) == 1; })) << run.dump();
  ASSERT_TRUE(run.wait_until([&] { return !run.screen().contains("A Feature VGA"); }))
      << run.dump();
  run.send_key("Right");
  ASSERT_TRUE(run.wait_text("A Feature VGA")) << run.dump();
  EXPECT_TRUE(Cells(run) == shaken) << run.dump();
  EXPECT_FALSE(ShowsNotice(run));
  run.send("\x03");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.restore_problems(), "");
}

TEST(ResizeFault, WhileTheArtStreamsThenItsEndShowsWhole) {
  test::ScopedIssueDir dir;
  const std::string data = faults::DataFile(faults::kEndingArtBytes);
  dir.write("DHB1.DAT", data);
  e2e::PtyRun run;
  ASSERT_TRUE(faults::Reach(run, Place::kArtStream)) << run.dump();
  ShakeSize(run);
  run.resize(40, 10);
  ASSERT_TRUE(run.wait_until([&] { return ShowsNotice(run); })) << run.dump();
  run.resize(80, 25);
  ASSERT_TRUE(faults::WaitArtEnd(run)) << run.dump();
  // The last 24 lines of the art, in order, above the prompt.
  const long lines = std::count(data.begin() + faults::kLongArtOffset, data.end(), '\n');
  for (int r = 0; r < 24; ++r) {
    char want[40];
    std::snprintf(want, sizeof want, "stream line %07ld", lines - 24 + r);
    EXPECT_EQ(run.screen().row_text(r), want) << run.dump();
  }
  run.send(" ");
  ASSERT_TRUE(run.wait_until([&] { return !run.screen().contains("PRESS A KEY"); })) << run.dump();
  ASSERT_TRUE(run.wait_text("The Wreck")) << run.dump();
  run.send("\x03");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.restore_problems(), "");
}

// --- Input flood ----------------------------------------------------------------------------

// 100,000 bytes of noise: random bytes, escape and mouse sequences cut short, pointer moves.
// Left out are the bytes that would legitimately leave the place (Enter, Space, Ctrl+L, a
// lone Esc, mouse buttons: no 'M'/'m' ends a report) and Ctrl+C and Ctrl+Z, which end or stop
// the run.
std::string Flood(unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string_view left_out = "\x03\x1a\r \x0c\x1bMm";
  auto safe_byte = [&] {
    for (;;) {
      const char b = static_cast<char>(rng());
      if (left_out.find(b) == std::string_view::npos) return b;
    }
  };
  std::string out;
  while (out.size() < 100000) {
    switch (pick(4)) {
      case 0:
        for (int i = pick(40); i >= 0; --i) out += safe_byte();
        break;
      case 1: {  // a CSI cut short
        out += "\x1b[";
        for (int i = pick(8); i > 0; --i) out += "0123456789;<?"[pick(13)];
        break;
      }
      case 2: {  // an SGR mouse report cut short
        const std::string full = "\x1b[<" + std::to_string(pick(3)) + ";" +
                                 std::to_string(pick(80) + 1) + ";" + std::to_string(pick(25) + 1);
        // At least "ESC [ <": a lone ESC before a control byte would be a real Esc key.
        out += full.substr(0, 3 + static_cast<size_t>(pick(static_cast<int>(full.size()) - 3)));
        break;
      }
      case 3:  // a pointer move with no button
        out += "\x1b[<35;" + std::to_string(pick(80) + 1) + ";" + std::to_string(pick(25) + 1) +
               "M";
        break;
    }
  }
  // A last complete report: whatever was cut short before it is dropped.
  return out + "\x1b[<35;1;1M";
}

class FloodFault : public ::testing::TestWithParam<Place> {};

TEST_P(FloodFault, AnswersAnArrowKeyAfterwards) {
  test::ScopedIssueDir dir;
  dir.write("DHB1.DAT", faults::DataFile(0));
  e2e::PtyRun run;
  ASSERT_TRUE(faults::Reach(run, GetParam())) << run.dump();
  run.send(Flood(GetParam() == Place::kMenu ? 1 : 2));
  // Consumed: the keyboard buffer drained and any paste or partial sequence timed out.
  run.pump(1200);
  ASSERT_TRUE(run.running()) << run.dump();
  if (GetParam() == Place::kMenu) {
    const int menu = faults::OpenMenu(run);
    ASSERT_GE(menu, 1) << run.dump();
    run.send_key("Right");
    ASSERT_TRUE(run.wait_until([&] { return faults::OpenMenu(run) == menu % 3 + 1; }))
        << run.dump();
  } else {
    ASSERT_TRUE(run.screen().contains("Fault title")) << run.dump();
    run.send_key("Home");
    ASSERT_TRUE(run.wait_until([&] { return faults::InReader(run); })) << run.dump();
    run.send_key("Down");
    ASSERT_TRUE(run.wait_until([&] { return faults::Shows(run, 1, 3, "Line 02"); }))
        << run.dump();
    run.send_key("Esc");
    ASSERT_TRUE(run.wait_text("About the Magazine")) << run.dump();
  }
  run.send("\x03");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.status().code, 0);
  EXPECT_EQ(run.restore_problems(), "");
}

INSTANTIATE_TEST_SUITE_P(Places, FloodFault, ::testing::Values(Place::kMenu, Place::kReader),
                         [](const auto& info) { return std::string(faults::Name(info.param)); });

}  // namespace
