// scripts/issue.sh publish on a new issue 3 from scripts/issue.sh new: from one build, the web
// site (the page and the issue's files), the Debian package duskharbor-issue3 (named, versioned
// and described by the issue, no file shared with the bundled issue 2's package, installed
// beside it where the test may use dpkg) and the folder for SSH, whose launcher starts the
// reader on a pseudo-terminal and keeps the per-client cap. An interrupted publish leaves the
// last whole publication; the next run finishes the job.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit_shell.h"
#include "pty_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace kit_test;

// The files a package ships (directories left out), as paths from /.
std::set<std::string> PackageFiles(const fs::path& deb) {
  std::set<std::string> files;
  std::istringstream lines(Shell("dpkg-deb -c " + Quoted(deb)).output);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(" ./");
    if (at == std::string::npos || line[0] == 'd') continue;
    std::string path = line.substr(at + 2);
    const size_t arrow = path.find(" -> ");
    if (arrow != std::string::npos) path.resize(arrow);
    files.insert(path);
  }
  return files;
}

bool Installed(const std::string& package) {
  return Shell("dpkg-query -W -f='${Status}' " + package + " | grep -q 'install ok installed'").status == 0;
}

class KitPublish : public ::testing::Test {
 protected:
  // One issue published for all the tests. Each test runs in a process of its own, so the
  // folder, and with it the build tree, keep one place in the test's build folder: only the
  // first test compiles a whole magazine (and its WebAssembly); the others rebuild nothing.
  static void SetUpTestSuite() {
    root_ = new fs::path(fs::current_path() / "publish");
    for (const char* old : {"m3", "pub", "locks", "bundled", "interrupting"}) fs::remove_all(*root_ / old);
    fs::create_directories(*root_);
    kit_ = new std::string("DH_ISSUE_TOOL=" + Quoted(DH_ISSUE_EXE) + " DH_PICGEN=" + Quoted(DH_PICGEN_EXE) +
                           " DH_ISSUE_BUILD=" + Quoted(*root_ / "tree") + " DH_JOBS=2 " +
                           Quoted(fs::path(DH_SOURCE_DIR) / "scripts/issue.sh") + " ");
    ASSERT_EQ(Shell(*kit_ + "new " + Quoted(*root_ / "m3")).status, 0);
    // Paths from where the command runs: a relative DIR and OUT.
    const Result r = Shell("cd " + Quoted(*root_) + " && " + *kit_ + "publish m3 pub");
    ASSERT_EQ(r.status, 0) << r.output;
    out_ = new fs::path(*root_ / "pub");
  }
  static void TearDownTestSuite() {
    delete root_;
    delete kit_;
    delete out_;
  }

  void SetUp() override { ASSERT_TRUE(out_ && fs::exists(*out_ / "PUBLISHED")) << "the issue was not published"; }

  static fs::path Deb() {
    for (const auto& e : fs::directory_iterator(*out_ / "package")) return e.path();
    return {};
  }

  // The bundled issue 2's package, made from this test's own build tree.
  static fs::path BundledDeb() {
    const fs::path dir = *root_ / "bundled";
    if (!fs::exists(dir)) {
      const Result r = Shell("cpack --config " + Quoted(fs::path(DH_BINARY_DIR) / "CPackConfig.cmake") +
                           " -G DEB -B " + Quoted(dir));
      EXPECT_EQ(r.status, 0) << r.output;
    }
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".deb") return e.path();
    return {};
  }

  static fs::path* root_;
  static std::string* kit_;
  static fs::path* out_;
};
fs::path* KitPublish::root_ = nullptr;
std::string* KitPublish::kit_ = nullptr;
fs::path* KitPublish::out_ = nullptr;

TEST_F(KitPublish, TheSiteHoldsThePageAndTheIssuesFilesFromTheSameBuild) {
  const fs::path web = *out_ / "web";
  for (const char* f : {"index.html", "duskharbor.js", "duskharbor.wasm", "page.js", "page.css", "DHB1.DAT",
                        "DHB3.DAT", "DHB4.DAT", "DHB5.DAT"})
    EXPECT_TRUE(fs::exists(web / f)) << f;
  EXPECT_FALSE(fs::exists(web / "DHB2.DAT")) << "the page shows pictures itself";
  EXPECT_NE(ReadFile(web / "index.html").find("issue 3"), std::string::npos);
  for (const char* f : {"DHB1.DAT", "DHB3.DAT", "DHB5.DAT"})
    EXPECT_EQ(ReadFile(web / f), ReadFile(*out_ / "ssh/issue" / f)) << f << ": the site and the SSH folder differ";
  for (const auto& e : fs::directory_iterator(*out_))
    EXPECT_NE(e.path().filename().string().rfind(".publish", 0), 0u) << "staging left: " << e.path();
}

TEST_F(KitPublish, ThePackageIsTheIssuesOwnAndSharesNoFileWithIssue2s) {
  const fs::path deb = Deb();
  ASSERT_EQ(deb.filename().string().rfind("duskharbor-issue3_3.0-1_", 0), 0u) << deb;
  const struct {
    const char* field;
    const char* holds;
  } fields[] = {
      {"Package", "duskharbor-issue3"},
      {"Version", "3.0-1"},
      {"Description", "DUSKHARBOR Magazine issue 3"},
      {"Depends", "libpng16-16"},
      {"Depends", "libchafa0"},
  };
  for (const auto& f : fields) {
    const Result r = Shell("dpkg-deb -f " + Quoted(deb) + " " + f.field);
    EXPECT_NE(r.output.find(f.holds), std::string::npos) << f.field << ": " << r.output;
  }

  const std::set<std::string> ours = PackageFiles(deb);
  for (const char* f : {"/usr/bin/duskharbor-issue3", "/usr/lib/duskharbor-issue3/duskharbor-issue3",
                        "/usr/lib/duskharbor-issue3/duskharbor", "/usr/lib/duskharbor-issue3/issue/DHB1.DAT",
                        "/usr/lib/duskharbor-issue3/issue/DHB2.DAT", "/usr/lib/duskharbor-issue3/issue/DHB5.DAT",
                        "/usr/share/doc/duskharbor-issue3/examples/sshd_config.d-duskharbor-issue3.conf"})
    EXPECT_EQ(ours.count(f), 1u) << f;
  for (const std::string& f : ours)
    EXPECT_NE(f.find("duskharbor-issue3"), std::string::npos) << f << " is not under a name of the issue's own";

  const fs::path bundled = BundledDeb();
  ASSERT_FALSE(bundled.empty());
  const std::set<std::string> theirs = PackageFiles(bundled);
  ASSERT_EQ(theirs.count("/usr/bin/duskharbor-issue2"), 1u);
  for (const std::string& f : ours) EXPECT_EQ(theirs.count(f), 0u) << f << " is in both packages";
}

// The launcher as sshd runs it: with no client it starts the reader; from one address it lets
// three sessions in and refuses the fourth.
TEST_F(KitPublish, TheSshFoldersLauncherStartsTheReaderAndCapsEachClient) {
  const std::string launcher = (*out_ / "ssh/duskharbor-issue3").string();
  {
    e2e::PtyRun::Options o;
    o.program = launcher;
    o.env = {"SSH_CLIENT"};
    e2e::PtyRun run(o);
    ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
    run.send("n");
    ASSERT_TRUE(run.wait_exit()) << run.dump();
    EXPECT_EQ(run.status().code, 0);
  }

  const fs::path locks = *root_ / "locks";
  fs::create_directory(locks);
  fs::permissions(locks, fs::perms::owner_all);
  e2e::PtyRun::Options o;
  o.program = launcher;
  o.env = {"SSH_CLIENT=198.51.100.7 40000 22", "DUSKHARBOR_RUN_DIR=" + locks.string()};
  std::vector<std::unique_ptr<e2e::PtyRun>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<e2e::PtyRun>(o));
    ASSERT_TRUE(held.back()->wait_text("Choice:")) << "session " << i + 1 << held.back()->dump();
  }
  e2e::PtyRun fourth(o);
  ASSERT_TRUE(fourth.wait_exit()) << fourth.dump();
  EXPECT_EQ(fourth.status().code, 1);
  EXPECT_NE(fourth.output().find("3 sessions from 198.51.100.7 already"), std::string::npos) << fourth.dump();
  for (auto& run : held) {
    run->send("n");
    ASSERT_TRUE(run->wait_exit()) << run->dump();
  }
}

// Installed beside the bundled issue 2's package, the launcher on the PATH starts issue 3;
// purged, nothing of it is left. Only as root with dpkg, and never over a package someone
// installed before.
TEST_F(KitPublish, ThePackageInstallsBesideIssue2sRunsAndIsRemovedWhole) {
  if (geteuid() != 0 || Shell("command -v dpkg").status != 0) GTEST_SKIP() << "needs root and dpkg";
  if (Installed("duskharbor-issue3")) GTEST_SKIP() << "a duskharbor-issue3 package is installed already";
  const bool ours2 = !Installed("duskharbor");
  const fs::path bundled = BundledDeb();
  ASSERT_FALSE(bundled.empty());
  // dpkg may be busy with another run's work: wait for its lock rather than fail.
  const auto dpkg = [](const std::string& args) {
    Result r;
    for (int attempt = 0; attempt < 60; ++attempt) {
      r = Shell("dpkg " + args);
      if (r.status == 0 || r.output.find("lock") == std::string::npos) break;
      Shell("sleep 2");
    }
    return r;
  };
  struct Purge {
    std::function<Result(const std::string&)> dpkg;
    bool ours2;
    ~Purge() {
      dpkg("--purge duskharbor-issue3");
      if (ours2) dpkg("--purge duskharbor");
    }
  } purge{dpkg, ours2};

  const Result in = dpkg("-i " + (ours2 ? Quoted(bundled) + " " : std::string()) + Quoted(Deb()));
  ASSERT_EQ(in.status, 0) << in.output;
  EXPECT_NE(Shell("/usr/lib/duskharbor-issue3/duskharbor --version").output.find("issue 3"), std::string::npos);
  EXPECT_NE(Shell("/usr/bin/duskharbor --version").output.find("issue 2"), std::string::npos);
  EXPECT_TRUE(fs::exists("/usr/bin/duskharbor-issue2"));
  {
    e2e::PtyRun::Options o;
    o.program = "/usr/bin/duskharbor-issue3";
    o.env = {"SSH_CLIENT"};
    e2e::PtyRun run(o);
    ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
    run.send("n");
    ASSERT_TRUE(run.wait_exit()) << run.dump();
    EXPECT_EQ(run.status().code, 0);
  }
  const Result out = dpkg("--purge duskharbor-issue3");
  ASSERT_EQ(out.status, 0) << out.output;
  EXPECT_FALSE(fs::exists("/usr/lib/duskharbor-issue3"));
  EXPECT_FALSE(fs::exists("/usr/share/doc/duskharbor-issue3"));
  EXPECT_FALSE(fs::is_symlink("/usr/bin/duskharbor-issue3"));
  if (!ours2) return;
  EXPECT_TRUE(fs::exists("/usr/bin/duskharbor-issue2")) << "issue 2's package keeps its files";
}

// Interrupted while the package is made (a cpack that interrupts the kit, as Ctrl+C would),
// the last whole publication stays as it was and nothing half-made is left; the next run
// publishes the change everywhere.
TEST_F(KitPublish, AnInterruptedPublishLeavesTheLastWholeOneAndARerunFinishes) {
  const std::string before = ReadFile(*out_ / "web/DHB1.DAT");
  const fs::path article = *root_ / "m3/articles/welcome.txt";
  WriteFile(article, ReadFile(article) + "A line added after the first publication.\n");

  const fs::path bin = *root_ / "interrupting";
  fs::create_directories(bin);
  WriteFile(bin / "cpack", "#!/bin/sh\nkill -INT $PPID\nexit 1\n");
  fs::permissions(bin / "cpack", fs::perms::owner_all);
  const Result cut = Shell("cd " + Quoted(*root_) + " && PATH=" + Quoted(bin) + ":$PATH " + *kit_ + "publish m3 pub");
  EXPECT_EQ(cut.status, 130) << cut.output;
  EXPECT_TRUE(fs::exists(*out_ / "PUBLISHED"));
  EXPECT_EQ(ReadFile(*out_ / "web/DHB1.DAT"), before) << "the interrupted run changed the publication";
  EXPECT_EQ(ReadFile(*out_ / "ssh/issue/DHB1.DAT"), before);
  for (const auto& e : fs::directory_iterator(*out_))
    EXPECT_NE(e.path().filename().string().rfind(".publish", 0), 0u) << "staging left: " << e.path();

  const Result rerun = Shell("cd " + Quoted(*root_) + " && " + *kit_ + "publish m3 pub");
  ASSERT_EQ(rerun.status, 0) << rerun.output;
  EXPECT_NE(ReadFile(*out_ / "web/DHB1.DAT").find("A line added after the first publication."), std::string::npos);
  EXPECT_EQ(ReadFile(*out_ / "web/DHB1.DAT"), ReadFile(*out_ / "ssh/issue/DHB1.DAT"));
  EXPECT_TRUE(fs::exists(*out_ / "PUBLISHED"));
}

}  // namespace
