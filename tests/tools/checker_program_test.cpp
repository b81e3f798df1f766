// The checker program: exit status and output for good, bad and unreadable input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

#if defined(DH_CHECKER_EXE) && defined(DH_BUNDLED_DATAFILE)
namespace {

// Sends both output streams to out.txt in the current directory. Returns the exit code, or -1 when
// the checker did not exit normally, such as on a signal.
int RunChecker(const std::string& args, std::string* out = nullptr) {
  const int st = std::system((std::string(DH_CHECKER_EXE) + " " + args + " > out.txt 2>&1").c_str());
  if (out) {
    std::ifstream in("out.txt");
    out->assign(std::istreambuf_iterator<char>(in), {});
  }
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// The table expects 0 for a clean file with valid options, 1 for a file read but with problems,
// and 2 for unreadable paths, no argument, or a bad --text or --render choice.
TEST(CheckerProgram, ExitStatusTellsProblemsFromUnreadableFiles) {
  test::ScopedIssueDir dir;
  dir.write("empty.dat", "");
  // The length 5 keeps the leading NUL, which a plain string literal would end at.
  dir.write("binary.dat", std::string("\x00\x01\xFA\x1b[", 5) + std::string(3000, '\x1b'));
  dir.write("DHB1.DAT", [] {
    std::ifstream in(DH_BUNDLED_DATAFILE, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  ASSERT_EQ(mkfifo("fifo.dat", 0644), 0);  // no writer: refused at once, not waited on
  const struct {
    std::string args;
    int status;
  } cases[] = {
      {"DHB1.DAT", 0},
      {"DHB1.DAT --text 3", 0},
      {"DHB1.DAT --render 6", 0},
      {"empty.dat", 1},
      {"binary.dat", 1},
      {"missing.dat", 2},
      {".", 2},
      {"fifo.dat", 2},
      {"", 2},
      {"DHB1.DAT --text 6", 2},
      {"DHB1.DAT --render 1", 2},
      {"DHB1.DAT --text x", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(RunChecker(c.args), c.status) << c.args;
}

// The test expects art 6's record at offset 1610: spaces, then a bold-red "Hi" line.
TEST(CheckerProgram, RenderPrintsTheScreenWithExplicitColours) {
  test::ScopedIssueDir dir;
  std::string file(1700, ' ');
  file[1610] = '\x1b';
  file.replace(1611, 12, "[1;31mHi\r\n\xFA");
  dir.write("DHB1.DAT", file);
  std::string out;
  RunChecker("DHB1.DAT --render 6", &out);
  // Light red on black in the VGA's colours, then the text.
  EXPECT_NE(out.find("\x1b[0;38;2;255;85;85;48;2;0;0;0mHi"), std::string::npos) << out;
  // The render must show exactly 25 rows, each ended by a newline.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 25);
}

}  // namespace
#endif
