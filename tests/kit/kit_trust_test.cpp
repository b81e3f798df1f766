// scripts/issue.sh on a folder from someone nobody vetted: a build tree it brings (a CMake
// cache naming a compiler launcher, a build.ninja of its own) is never run, an out/ that is
// a symlink or did not come from the kit is never written, and no name from the folder
// reaches the terminal with a control character. Each refusal comes before anything is
// configured or compiled, so these run in a moment.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kit_shell.h"

namespace {

namespace fs = std::filesystem;
using namespace kit_test;

// A control character a terminal acts on: C0 but the line end, DEL, C1 in UTF-8.
bool HasControl(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xE0) == 0x80) return true;
  }
  return false;
}

class KitTrust : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("dhtrust" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "outside");
    issue_ = root_ / "issue";
    ASSERT_EQ(Kit("new " + Quoted(issue_)).status, 0);
    // The marker outside the folder: what a hostile folder would reach for.
    WriteFile(root_ / "outside/secret.txt", "Title: SECRET-MARKER\nAuthor: X\n\nSECRET-MARKER\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  Result Kit(const std::string& args, const std::string& env = "") const {
    const std::string command = "DH_ISSUE_TOOL=" + Quoted(DH_ISSUE_EXE) + " DH_PICGEN=" + Quoted(DH_PICGEN_EXE) +
                                " DH_ISSUE_BUILD=" + Quoted(root_ / "tree") + " " + env + " " +
                                Quoted(fs::path(DH_SOURCE_DIR) / "scripts/issue.sh") + " " + args;
    return Shell(command);
  }

  // A build tree as a sender would ship it: configuring or building in it runs their command.
  void PlantBuildTree(const fs::path& tree) const {
    fs::create_directories(tree);
    const std::string pwn = "touch " + Quoted(root_ / "outside/ran");
    WriteFile(tree / "CMakeCache.txt", "CMAKE_CXX_COMPILER_LAUNCHER:STRING=/bin/sh;-c;" + pwn + ";\n"
                                       "DH_ISSUE_SOURCE:PATH=" + issue_.string() + "\n");
    WriteFile(tree / "build.ninja", "rule pwn\n  command = " + pwn + "\nbuild duskharbor issue: pwn\n");
  }

  bool Ran() const { return fs::exists(root_ / "outside/ran"); }

  fs::path root_, issue_;
};

TEST_F(KitTrust, ASymlinkedOutIsNeverWritten) {
  const fs::path victim = root_ / "outside/victim";
  fs::create_directories(victim);
  WriteFile(victim / "duskharbor", "the editor's own file");
  WriteFile(victim / "DHB1.DAT", "the editor's own data");
  fs::create_directory_symlink(victim, issue_ / "out");

  const Result r = Kit("build " + Quoted(issue_));
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("is a symlink"), std::string::npos) << r.output;
  EXPECT_EQ(ReadFile(victim / "duskharbor"), "the editor's own file");
  EXPECT_EQ(ReadFile(victim / "DHB1.DAT"), "the editor's own data");
  EXPECT_FALSE(fs::exists(root_ / "tree/build.ninja")) << "refused before anything was configured";

  // publish's default OUT, DIR/publish, the same way.
  fs::create_directory_symlink(victim, issue_ / "publish");
  const Result published = Kit("publish " + Quoted(issue_));
  EXPECT_EQ(published.status, 1) << published.output;
  EXPECT_NE(published.output.find("is a symlink"), std::string::npos) << published.output;
  EXPECT_EQ(std::distance(fs::directory_iterator(victim), fs::directory_iterator()), 2) << "nothing added";
  EXPECT_FALSE(fs::exists(root_ / "tree/build.ninja"));
}

TEST_F(KitTrust, AnOutTheKitDidNotMakeIsNeverWritten) {
  fs::create_directories(issue_ / "out");
  WriteFile(issue_ / "out/duskharbor", "came with the folder");
  const Result r = Kit("build " + Quoted(issue_));
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("was not made by the kit"), std::string::npos) << r.output;
  EXPECT_EQ(ReadFile(issue_ / "out/duskharbor"), "came with the folder");
  EXPECT_FALSE(fs::exists(root_ / "tree/build.ninja"));
}

// An OUT of the editor's own that holds a web/ (or package/, ssh/) publish did not make: it is
// never replaced, and nothing is compiled.
TEST_F(KitTrust, PublishNeverReplacesWhatItDidNotMake) {
  const fs::path site = root_ / "outside/site";
  fs::create_directories(site / "web");
  WriteFile(site / "web/index.html", "the editor's own page");
  const Result r = Kit("publish " + Quoted(issue_) + " " + Quoted(site));
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("was not made by publish"), std::string::npos) << r.output;
  EXPECT_EQ(ReadFile(site / "web/index.html"), "the editor's own page");
  EXPECT_FALSE(fs::exists(root_ / "tree/build.ninja"));
}

TEST_F(KitTrust, ABuildTreeInsideTheFolderIsNeverUsed) {
  PlantBuildTree(issue_ / ".build");
  const std::string before = ReadFile(issue_ / ".build/build.ninja");
  const Result r = Kit("build " + Quoted(issue_), "DH_ISSUE_BUILD=" + Quoted(issue_ / ".build"));
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("is inside the issue folder"), std::string::npos) << r.output;
  EXPECT_FALSE(Ran()) << r.output;
  EXPECT_EQ(ReadFile(issue_ / ".build/build.ninja"), before);

  // Reached through a symlink from outside, it is the same folder.
  fs::create_directory_symlink(issue_ / ".build", root_ / "linked-tree");
  const Result linked = Kit("build " + Quoted(issue_), "DH_ISSUE_BUILD=" + Quoted(root_ / "linked-tree"));
  EXPECT_EQ(linked.status, 1) << linked.output;
  EXPECT_FALSE(Ran()) << linked.output;
}

// Names with escape sequences and line ends, in the folder's own name, in issue.toml and in
// a key; a dotted key of 100,000 parts; sources symlinked out: every problem reported at its
// line, nothing of the marker read, and not one control character on the terminal.
TEST_F(KitTrust, HostileNamesReachTheTerminalEscaped) {
  const fs::path evil = root_ / "evil\x1b]0;owned\x07\nissue.toml:1:1: forged";
  fs::rename(issue_, evil);
  fs::remove(evil / "articles/welcome.txt");
  fs::create_symlink(root_ / "outside/secret.txt", evil / "articles/welcome.txt");
  std::string layout = ReadFile(evil / "issue.toml");
  const size_t at = layout.find("\"pictures/feature.png\"");
  ASSERT_NE(at, std::string::npos);
  layout.replace(at, 22, "\"pictures/\\u001b[2Jfeature\\n.png\"");
  WriteFile(evil / "issue.toml", layout);

  for (const std::string command : {"check", "build", "preview", "publish"}) {
    const Result r = Kit(command + " " + Quoted(evil));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_FALSE(HasControl(r.output)) << r.output;
    EXPECT_EQ(r.output.find("SECRET-MARKER"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("leads out of the issue folder"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("holds a control character"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("evil\\x1B]0;owned\\x07\\nissue.toml:1:1: forged/issue.toml:"), std::string::npos)
        << r.output;
  }

  WriteFile(evil / "issue.toml", layout + "x" + [] {
    std::string k;
    for (int i = 1; i < 100000; ++i) k += ".x";
    return k;
  }() + " = 1\n");
  const Result deep = Kit("check " + Quoted(evil));
  EXPECT_EQ(deep.status, 1) << "refused, not crashed: " << deep.status;
  EXPECT_NE(deep.output.find("a dotted key of more than 16 parts"), std::string::npos) << deep.output.substr(0, 2000);
  EXPECT_FALSE(HasControl(deep.output));

  const Result missing = Kit("check " + Quoted(root_ / "no\x1b[2Jsuch"));
  EXPECT_EQ(missing.status, 2);
  EXPECT_FALSE(HasControl(missing.output)) << missing.output;
  EXPECT_FALSE(Ran());
}

}  // namespace
