// scripts/issue.sh preview DIR ITEM --watch on a pseudo-terminal, on a new issue from
// scripts/issue.sh new: a saved article comes back at its item; another file's item is where
// the reader starts next; a broken save keeps the reader away until it is mended; an end by
// signal leaves the terminal as it was and nothing running. The issue's build tree stays in
// the test's build folder between runs, so only the first run compiles a whole magazine.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "kit_shell.h"
#include "pty_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace kit_test;

void Replace(const fs::path& p, const std::string& from, const std::string& to) {
  std::string s = ReadFile(p);
  const size_t at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << p;
  WriteFile(p, s.replace(at, from.size(), to));
}

// Processes running the program at `exe`.
int ReadersRunning(const fs::path& exe) {
  int n = 0;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc", ec)) {
    std::error_code gone;
    if (fs::read_symlink(e.path() / "exe", gone) == fs::weakly_canonical(exe)) ++n;
  }
  return n;
}

TEST(KitWatch, TheReaderStartsAgainAtTheChangedItemAndTheTerminalStaysWhole) {
  const fs::path root = fs::current_path() / "watch", issue = root / "m3", here = root / "cwd";
  fs::remove_all(issue);
  fs::create_directories(here);
  const std::string kit = "DH_ISSUE_TOOL=" + Quoted(DH_ISSUE_EXE) + " DH_PICGEN=" + Quoted(DH_PICGEN_EXE) +
                          " DH_ISSUE_BUILD=" + Quoted(root / "tree") + " DH_JOBS=2 " +
                          Quoted(fs::path(DH_SOURCE_DIR) / "scripts/issue.sh") + " ";
  ASSERT_EQ(Shell(kit + "new " + Quoted(issue)).status, 0);

  e2e::PtyRun::Options o;
  o.program = "/bin/bash";
  o.args = {"-c", "exec env " + kit + "preview " + Quoted(issue) + " 1.2 --watch"};
  o.dir = here.string();
  e2e::PtyRun run(o);
  ASSERT_TRUE(run.wait_text("I read the last issue on my 386", 900000)) << run.dump();

  Replace(issue / "articles/letters.txt", "on my 386", "on my 486");
  ASSERT_TRUE(run.wait_text("I read the last issue on my 486", 300000)) << run.dump();
  EXPECT_NE(run.output().find("changed: articles/letters.txt; building"), std::string::npos) << run.output();

  // Another item's file: the reader starts at that item (1.1, the welcome article).
  Replace(issue / "articles/welcome.txt", "Welcome to the new issue!", "Welcome, watcher!");
  ASSERT_TRUE(run.wait_text("Welcome, watcher!", 300000)) << run.dump();

  // A line too long: told, and no reader until it is mended.
  const std::string good = ReadFile(issue / "articles/welcome.txt");
  Replace(issue / "articles/welcome.txt", "Welcome, watcher!", "Welcome, watcher! " + std::string(90, 'x'));
  ASSERT_TRUE(run.wait_text("fix the problems above and save", 300000)) << run.dump();
  EXPECT_NE(run.output().find("welcome.txt:4:80: the line is"), std::string::npos) << run.output();
  EXPECT_EQ(ReadersRunning(issue / "out/duskharbor"), 0) << "a reader of the broken issue";
  WriteFile(issue / "articles/welcome.txt", good);
  ASSERT_TRUE(run.wait_text("Welcome, watcher!", 300000)) << run.dump();

  run.signal(SIGTERM);
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.restore_problems(), "");
  EXPECT_TRUE(run.wait_until([&] { return e2e::ProcessesIn(here.string()).empty(); })) << "a process left running";
  EXPECT_EQ(ReadersRunning(issue / "out/duskharbor"), 0);
}

}  // namespace
