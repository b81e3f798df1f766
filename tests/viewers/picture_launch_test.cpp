// The picture launch against a stand-in viewer: a shell script that records what it was given.
#include "viewers/picture_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/conio.h"
#include "console/dos_process.h"
#include "menu/catalogue.h"
#include "mouse/mouse.h"
#include "platform/program_loader.h"
#include "support/headless_fixture.h"
#include "support/temp_dir.h"

namespace {

// Records its arguments one per line, and an environment variable, then ends with `status`.
std::string StandIn(const std::string& tail) {
  // The script writes its arguments, one per line, to args.txt. It writes DH_PICTEST_MARK's value
  // to env.txt. Then it runs `tail`, for example "exit 3".
  return "#!/bin/sh\n"
         "printf '%s\\n' \"$@\" > args.txt\n"
         "printf '%s\\n' \"$DH_PICTEST_MARK\" > env.txt\n" +
         tail + "\n";
}

// A missing file yields an empty vector.
std::vector<std::string> Lines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// True for any path stat can reach, directories included.
bool Exists(const std::string& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0;
}

class PictureLaunchTest : public test::HeadlessTest {
 protected:
  // The tests reach files written through dir_ by bare names such as args.txt and DHB2.DAT.
  void SetUp() override {
    HeadlessTest::SetUp();
    dir_ = std::make_unique<test::ScopedIssueDir>();
    ::setenv("DH_PICTEST_MARK", "inherited", 1);
  }
  // Removes the variable before the base teardown, then removes the directory last.
  void TearDown() override {
    ::unsetenv("DH_PICTEST_MARK");
    HeadlessTest::TearDown();
    dir_.reset();
  }
  // Writes DHB2.DAT with the run bit set; ShowVGA runs this file, and the failure cases show it is
  // looked for under that name.
  void Viewer(const std::string& tail = "exit 0") const {
    dir_->write("DHB2.DAT", StandIn(tail), 0755);
  }
  // The pointer position through the driver, in driver units.
  void Pointer(int* x, int* y) {
    // Mouse function 3 returns the position in cx and dx; function 4 below sets it from cx and dx.
    pc::Regs r;
    r.ax = 3;
    pc().mouse.interrupt(r);
    *x = r.cx;
    *y = r.dx;
  }
  void MoveTo(int x, int y) {
    pc::Regs r;
    r.ax = 4;
    r.cx = static_cast<uint16_t>(x);
    r.dx = static_cast<uint16_t>(y);
    pc().mouse.interrupt(r);
  }
  // The failure report puts "ERROR: " at row 1 and the key prompt at row 3; neither may appear
  // here.
  void ExpectNoReport() {
    EXPECT_NE(text(1, 1, 7), "ERROR: ");
    EXPECT_NE(text(1, 3, 25), "press any key to continue");
  }
  std::unique_ptr<test::ScopedIssueDir> dir_;
};

struct LaunchCase {
  int pic;
  const char* mode;
  const char* file;
};

class PictureArgumentsTest : public PictureLaunchTest,
                             public ::testing::WithParamInterface<LaunchCase> {};

// Each pic value from 1 to 4 gives five arguments with its own mode and file. The inherited
// variable reaches the program, and pic stays unchanged. The terminal is lent once and taken back
// once, and the cursor ends hidden.
TEST_P(PictureArgumentsTest, ViewerGetsExactlyFiveArgumentsAndTheEnvironment) {
  Viewer();
  mag::pic = GetParam().pic;
  mag::ShowVGA();
  const std::vector<std::string> want = {"-SUPPRESS", "-Q", "-M", GetParam().mode,
                                         GetParam().file};
  EXPECT_EQ(Lines("args.txt"), want);
  EXPECT_EQ(Lines("env.txt"), std::vector<std::string>{"inherited"});
  EXPECT_EQ(mag::pic, GetParam().pic);
  EXPECT_EQ(loans().lent, 1);
  EXPECT_EQ(loans().taken_back, 1);
  EXPECT_FALSE(pc().cursor().visible);
  ExpectNoReport();
}

INSTANTIATE_TEST_SUITE_P(EachPicture, PictureArgumentsTest,
                         ::testing::Values(LaunchCase{1, "320x200x256", "DHB3.DAT"},
                                           LaunchCase{2, "320x200x256", "DHB4.DAT"},
                                           LaunchCase{3, "640x480x256", "DHB5.DAT"},
                                           LaunchCase{4, "640x480x256", "DHB6.DAT"}));

// Values outside 1 to 4 run nothing: no args.txt, no handover, pic untouched, no report.
TEST_F(PictureLaunchTest, OtherPictureNumbersLaunchNothing) {
  Viewer();
  for (int p : {0, 5, -1, 32767}) {
    mag::pic = p;
    mag::ShowVGA();
    EXPECT_FALSE(Exists("args.txt")) << p;
    EXPECT_EQ(mag::pic, p);
  }
  EXPECT_EQ(loans().lent, 0);
  ExpectNoReport();
}

TEST_F(PictureLaunchTest, ExitStatusAndDeathBySignalAreIgnored) {
  // Covers nonzero statuses and death by signal; none brings the report, and each launch lends and
  // takes back once, three in all.
  for (const char* tail : {"exit 3", "exit 255", "kill -KILL $$"}) {
    Viewer(tail);
    mag::pic = 1;
    mag::ShowVGA();  // a key wait would end the empty script
    ExpectNoReport();
    EXPECT_EQ(loans().lent, loans().taken_back) << tail;
  }
  EXPECT_EQ(loans().lent, 3);
}

TEST_F(PictureLaunchTest, SpawnReturnsTheStatusAndMarksASignalAboveMinusOne) {
  Viewer("exit 7");
  // A plain exit status comes back as is.
  EXPECT_EQ(dos::spawnl(dos::P_WAIT, "DHB2.DAT", "DHB2.DAT", nullptr), 7);
  Viewer("kill -TERM $$");
  // Death by SIGTERM (15) comes back as kSignalStatusBase + 15.
  EXPECT_EQ(dos::spawnl(dos::P_WAIT, "DHB2.DAT", "DHB2.DAT", nullptr),
            pc::kSignalStatusBase + 15);
  // Only the current directory is looked in, whatever the command path holds.
  ::mkdir("bin", 0755);
  dir_->write("bin/ONPATH.DAT", StandIn("exit 0"), 0755);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir_->path() + "/bin:" + old_path).c_str(), 1);
  // A bare name is not searched on PATH, so it fails with -1. A path holding a slash runs and
  // returns 0.
  EXPECT_EQ(dos::spawnl(dos::P_WAIT, "ONPATH.DAT", "ONPATH.DAT", nullptr), -1);
  EXPECT_EQ(dos::spawnl(dos::P_WAIT, "bin/ONPATH.DAT", "ONPATH.DAT", nullptr), 0);
  ::setenv("PATH", old_path.c_str(), 1);
  // Only P_WAIT is accepted; P_NOWAIT returns -1.
  EXPECT_EQ(dos::spawnl(dos::P_NOWAIT, "DHB2.DAT", "DHB2.DAT", nullptr), -1);
}

// Each way the viewer can fail to run.
struct FailureCase {
  const char* name;
  void (*make)(const test::ScopedIssueDir&);
  bool handed_over;  // the system refused only at exec, after the terminal was handed over
};

// Makes gtest print cases by name or number, not as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const LaunchCase& c, std::ostream* os) { *os << "pic " << c.pic; }

class LaunchFailureTest : public PictureLaunchTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LaunchFailureTest, ReportsFreeMemoryAndWaitsForOneKey) {
  // Sets up this case's failure before the launch.
  GetParam().make(*dir_);
  dos::textbackground(dos::BLUE);
  dos::clrscr();  // whatever the screen shows is written over from the top-left corner
  // The attribute the cleared screen now has; row 4 must keep it.
  const uint8_t before = dos::console_state().attr;
  // Both keys arrive at 500 ms. The report waits for one key and takes 'x', leaving 'y'.
  host().key_at(500, 'x');
  host().key_at(500, 'y');
  mag::pic = 3;
  mag::ShowVGA();

  EXPECT_GE(now_ms(), 500u);
  EXPECT_EQ(pc().keyboard.size(), 1u);  // only one key was taken
  EXPECT_EQ(dos::getch(), 'y');

  const std::string row1 = text(1, 1, 80), row2 = text(1, 2, 80);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(row1, m, std::regex("ERROR: Free Memory: ([0-9]+) bytes free *")))
      << row1;
  // The free-memory figure must be nonzero. The near figure must equal coreleft().
  EXPECT_GT(std::stoull(m[1]), 0u);
  const std::string near = "Free Near Memory: " + std::to_string(dos::coreleft()) + " bytes free";
  EXPECT_EQ(row2.substr(0, near.size()), near);
  EXPECT_EQ(text(1, 3, 25), "press any key to continue");
  for (int c = 1; c <= 7; ++c) EXPECT_EQ(attr(c, 1), 0x8C) << c;  // blinking light red on black
  EXPECT_EQ(attr(8, 1), 0x0C);
  EXPECT_EQ(attr(1, 2), 0x0C);
  EXPECT_EQ(attr(1, 3), 0x0C);
  EXPECT_EQ(attr(1, 4), before);  // the rows below keep what they had
  EXPECT_EQ(dos::console_state().attr & 0x0F, dos::WHITE);
  EXPECT_FALSE(pc().cursor().visible);

  // Only NotLoadable reaches exec after the terminal is lent; the other cases fail earlier and
  // lend nothing.
  EXPECT_EQ(loans().lent, GetParam().handed_over ? 1 : 0);
  EXPECT_EQ(loans().taken_back, loans().lent);
}

INSTANTIATE_TEST_SUITE_P(
    EachWay, LaunchFailureTest,
    ::testing::Values(
        FailureCase{"Missing", [](const test::ScopedIssueDir&) {}, false},
        FailureCase{"NoRunBit",
                    [](const test::ScopedIssueDir& d) { d.write("DHB2.DAT", StandIn(""), 0644); },
                    false},
        FailureCase{"Directory", [](const test::ScopedIssueDir&) { ::mkdir("DHB2.DAT", 0755); },
                    false},
        FailureCase{"NotLoadable",
                    [](const test::ScopedIssueDir& d) {
                      d.write("DHB2.DAT", std::string("MZ\x90\0\3\0\0\0", 8), 0755);
                    },
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// No program was written, so the launch fails and the report waits. It takes the extended key's
// first code and leaves scan code 0x48 for the next getch.
TEST_F(PictureLaunchTest, ExtendedKeyAtTheReportLeavesItsSecondCode) {
  host().ext_key_at(10, 0x48);
  mag::pic = 1;
  mag::ShowVGA();
  EXPECT_EQ(dos::getch(), 0x48);
}

TEST_F(PictureLaunchTest, PointerComesBackWhereItWasWithTheTallRange) {
  Viewer();
  mag::Mouse = mag::InitMouse();
  ASSERT_EQ(mag::Mouse, 1);
  // A short range, narrower than the one the launch leaves, is set before moving to (200, 96).
  mag::SetMouseMinMaxY(0, 120);
  MoveTo(200, 96);
  mag::ShowMouse();
  mag::pic = 3;
  mag::ShowVGA();

  int x, y;
  Pointer(&x, &y);
  // The position saved before the launch is restored, and the pointer is shown again.
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 96);
  EXPECT_TRUE(pc().mouse.pointer_shown());
  EXPECT_EQ(mag::Mouse, 1);
  // The vertical range is now 8..376, whatever it was before.
  MoveTo(200, 1000);
  Pointer(&x, &y);
  EXPECT_EQ(y, 376);
  MoveTo(200, 0);
  Pointer(&x, &y);
  EXPECT_EQ(y, 8);
}

// Mouse stays 0 because InitMouse's result is not stored. The pointer is shown and moved directly
// through the driver instead.
TEST_F(PictureLaunchTest, WithoutTheMouseFlagOnlyTheResetReachesTheDriver) {
  Viewer();
  ASSERT_EQ(mag::Mouse, 0);
  mag::InitMouse();
  mag::ShowMouse();  // does nothing: Mouse is 0
  pc::Regs show;
  show.ax = 1;
  pc().mouse.interrupt(show);
  MoveTo(16, 16);
  ASSERT_TRUE(pc().mouse.pointer_shown());

  mag::pic = 1;
  mag::ShowVGA();
  // As a reset leaves it: hidden, centred, and no tall range applied.
  EXPECT_FALSE(pc().mouse.pointer_shown());
  int x, y;
  Pointer(&x, &y);
  // The values a driver reset leaves: x 320, y 100, and y held at 199.
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 100);
  MoveTo(0, 300);
  Pointer(&x, &y);
  EXPECT_EQ(y, 199);
  EXPECT_EQ(mag::Mouse, 0);
}

struct ItemCase {
  int select;
  int pic_after;
  const char* file;  // nullptr: the picture of the unchanged pic
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << "item " << c.select; }

class ShowAPicTest : public PictureLaunchTest, public ::testing::WithParamInterface<ItemCase> {};

// With menu 2 open and pic at 2, item 1 keeps pic 2, item 2 sets 3 and item 3 sets 4. Each launch
// uses that picture's file, and the menu and item stay as they were.
TEST_P(ShowAPicTest, PicksThePictureFromTheItemAndRedrawsTheMenu) {
  Viewer();
  mag::GoMenu1();
  mag::GoMag = 1;
  mag::currentmenu = 2;
  mag::currentselect = GetParam().select;
  mag::pic = 2;
  mag::ShowAPic();
  EXPECT_EQ(mag::pic, GetParam().pic_after);
  EXPECT_EQ(Lines("args.txt").back(), GetParam().file);
  EXPECT_EQ(mag::currentmenu, 2);
  EXPECT_EQ(mag::currentselect, GetParam().select);
  // The toolbar is back on the screen, the open menu's title highlighted.
  const int col = mag::TBLOCX[1];
  EXPECT_EQ(text(col, mag::TBLOCY, 3), std::string(mag::TBStrings[1]).substr(0, 3));
  EXPECT_EQ(attr(col, mag::TBLOCY), (mag::TBHighB << 4) | mag::TBHighF);
}

INSTANTIATE_TEST_SUITE_P(FeatureItems, ShowAPicTest,
                         ::testing::Values(ItemCase{2, 3, "DHB5.DAT"}, ItemCase{3, 4, "DHB6.DAT"},
                                           ItemCase{1, 2, "DHB4.DAT"}));

}  // namespace
