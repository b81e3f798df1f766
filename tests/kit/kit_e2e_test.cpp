// A new issue from scripts/issue.sh new, changed as an editor changes it (a label and a title,
// an added article, a screen's text), built by scripts/issue.sh build into its own folder, and
// read on a pseudo-terminal: the new label, the new article's text and the new screen show.
// The preview opens an item without the greeting. The folder brings a build tree of its own
// (a CMake cache naming a compiler launcher, a build.ninja), which the kit never runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kit_shell.h"
#include "pty_harness.h"

namespace {

namespace fs = std::filesystem;
using kit_test::ReadFile;
using kit_test::WriteFile;

void Replace(const fs::path& p, const std::string& from, const std::string& to) {
  std::string s = ReadFile(p);
  const size_t at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << p;
  WriteFile(p, s.replace(at, from.size(), to));
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class KitE2E : public ::testing::Test {
 protected:
  // One issue made and built for all the tests: the build is the costly part.
  static void SetUpTestSuite() {
    root_ = new fs::path(fs::temp_directory_path() / ("dhkit" + std::to_string(getpid())));
    out_ = new fs::path(*root_ / "out");
    fs::remove_all(*root_);
    fs::create_directories(*root_);
    const fs::path issue = *root_ / "issue";
    const std::string env = std::string("DH_ISSUE_TOOL='") + DH_ISSUE_EXE + "' DH_PICGEN='" +
                            DH_PICGEN_EXE + "' DH_ISSUE_BUILD='" + (*root_ / "build").string() +
                            "' DH_JOBS=2 ";
    const std::string kit = env + "'" DH_SOURCE_DIR "/scripts/issue.sh' ";
    ASSERT_EQ(Shell(kit + "new '" + issue.string() + "' > /dev/null"), 0);

    // The editor's changes: a menu's title and a label, an added article, a screen's text.
    Replace(issue / "issue.toml", "title = \"Information\"", "title = \"Front Page\"");
    Replace(issue / "issue.toml", "label = \"Welcome Aboard\"", "label = \"Hello Harbour\"");
    Replace(issue / "issue.toml", "[[menu]]\ntitle = \"Features\"",
            "[[menu.item]]\nlabel = \"Tide Tables\"\narticle = \"articles/tides.txt\"\n\n"
            "[[menu]]\ntitle = \"Features\"");
    WriteFile(issue / "articles/tides.txt",
              "Title: Tide Tables\nAuthor: The Harbour Master\n\n"
              "High water at the quay: 06:12 and 18:40.\n");
    Replace(issue / "issue.toml", "Issue #3", "Issue #3, made with the kit");

    // As a sender would ship it: configuring or building in it runs their command.
    const std::string pwn = "touch '" + (*root_ / "ran").string() + "'";
    fs::create_directories(issue / ".build");
    WriteFile(issue / ".build/CMakeCache.txt", "CMAKE_CXX_COMPILER_LAUNCHER:STRING=/bin/sh;-c;" + pwn + ";\n"
                                               "DH_ISSUE_SOURCE:PATH=" + issue.string() + "\n");
    WriteFile(issue / ".build/build.ninja", "rule pwn\n  command = " + pwn + "\nbuild duskharbor issue: pwn\n");

    ASSERT_EQ(Shell(kit + "build '" + issue.string() + "' '" + out_->string() + "' > /dev/null"), 0);
    kit_ = new std::string(kit);
    issue_ = new fs::path(issue);
    // Without the viewer each picture reports and waits for a key: no graphics to wait on.
    fs::remove(*out_ / "DHB2.DAT");
  }
  static void TearDownTestSuite() {
    if (root_) fs::remove_all(*root_);
    delete root_;
    delete out_;
    delete kit_;
    delete issue_;
  }

  void SetUp() override { ASSERT_TRUE(fs::exists(*out_ / "duskharbor")) << "the issue did not build"; }

  static e2e::PtyRun::Options Reader(std::vector<std::string> args) {
    e2e::PtyRun::Options o;
    o.program = (*out_ / "duskharbor").string();
    o.args = std::move(args);
    o.dir = out_->string();
    return o;
  }

  static fs::path* root_;
  static fs::path* out_;
  static std::string* kit_;
  static fs::path* issue_;
};
fs::path* KitE2E::root_ = nullptr;
fs::path* KitE2E::out_ = nullptr;
std::string* KitE2E::kit_ = nullptr;
fs::path* KitE2E::issue_ = nullptr;

// The folder's own build tree never ran. The default out/ is made by the kit and recorded as
// its own (in the build tree, outside the folder), so the next build writes it again. One
// test: each test of this file compiles a whole magazine first.
TEST_F(KitE2E, TheFoldersBuildTreeNeverRunsAndTheDefaultOutIsTheKits) {
  EXPECT_FALSE(fs::exists(*root_ / "ran")) << "the folder's .build ran";
  for (int build = 0; build < 2; ++build)
    ASSERT_EQ(Shell(*kit_ + "build '" + issue_->string() + "' > /dev/null"), 0) << "build " << build;
  EXPECT_TRUE(fs::exists(*issue_ / "out/duskharbor"));
  EXPECT_TRUE(fs::exists(*issue_ / "out/DHB1.DAT"));
  EXPECT_FALSE(fs::exists(*root_ / "ran"));
}

TEST_F(KitE2E, TheNewIssueShowsItsLabelArticleAndScreens) {
  for (const char* f : {"DHB1.DAT", "DHB3.DAT", "DHB4.DAT", "DHB5.DAT"}) EXPECT_TRUE(fs::exists(*out_ / f)) << f;

  e2e::PtyRun run(Reader({}));
  ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
  run.send("y");
  ASSERT_TRUE(run.wait_text("press any key to continue")) << run.dump();  // the intro picture
  run.send(" ");
  ASSERT_TRUE(run.wait_text("Hello Harbour")) << run.dump();
  EXPECT_TRUE(run.screen().contains("Front Page")) << run.dump();
  EXPECT_TRUE(run.screen().contains("Tide Tables")) << run.dump();
  EXPECT_TRUE(run.screen().contains("Issue #3, made with the kit")) << run.dump();

  run.send_key("Down");
  run.send_key("Down");
  run.send_key("Enter");
  ASSERT_TRUE(run.wait_text("High water at the quay: 06:12 and 18:40.")) << run.dump();
  EXPECT_TRUE(run.screen().contains("The Harbour Master")) << run.dump();
  EXPECT_TRUE(run.screen().contains("DUSKHARBOR Issue 3")) << run.dump();  // the reader's frame

  run.send_key("Esc");
  ASSERT_TRUE(run.wait_text("Hello Harbour")) << run.dump();
  run.send_key("Esc");
  ASSERT_TRUE(run.wait_text("press any key to continue")) << run.dump();  // the exit picture
  run.send(" ");
  ASSERT_TRUE(run.wait_text("Press a key to quit!")) << run.dump();
  EXPECT_TRUE(run.screen().contains("Your Board - World HQ")) << run.dump();  // the closer's text
  run.send(" ");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.status().code, 0);
}

TEST_F(KitE2E, PreviewOpensTheItemWithoutTheGreeting) {
  e2e::PtyRun run(Reader({"--open", "1.3"}));
  ASSERT_TRUE(run.wait_text("High water at the quay")) << run.dump();
  EXPECT_EQ(run.output().find("Choice:"), std::string::npos);
  EXPECT_EQ(run.output().find("press any key"), std::string::npos) << "no intro picture";
  run.send_key("Esc");
  ASSERT_TRUE(run.wait_text("Hello Harbour")) << run.dump();
  run.send_key("Esc");
  ASSERT_TRUE(run.wait_text("press any key to continue")) << run.dump();
  run.send(" ");
  ASSERT_TRUE(run.wait_text("Press a key to quit!")) << run.dump();
  run.send(" ");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.status().code, 0);
}

}  // namespace
