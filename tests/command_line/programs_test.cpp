// The three programs run as a script or a service manager runs them: no terminal anywhere
// (a new session, standard input from /dev/null). Each command line gives its status, its
// text on the right stream, and at most one line on standard error.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "flow/command_line.h"
#include "pty_harness.h"
#include "support/temp_dir.h"

namespace {

struct Result {
  int status = -1;
  std::string out, err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs program with args in the current directory, detached from any terminal.
Result RunDetached(const std::string& program, const std::vector<std::string>& args) {
  const std::string out = "stdout.txt", err = "stderr.txt";
  std::vector<const char*> argv{program.c_str()};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();  // no controlling terminal: /dev/tty cannot be opened
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0) _exit(126);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    execv(program.c_str(), const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  Result r;
  int st = 0;
  if (pid < 0 || waitpid(pid, &st, 0) != pid) return r;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

std::string Shown(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += " '" + a + "'";
  return s;
}

// A problem is one line; help and version texts fit an 80-column terminal.
void ExpectTidy(const Result& r, const std::string& trace) {
  if (!r.err.empty()) {
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << trace << "\n" << r.err;
    EXPECT_EQ(r.err.back(), '\n') << trace;
  }
  size_t start = 0;
  while (start < r.out.size()) {
    size_t nl = r.out.find('\n', start);
    if (nl == std::string::npos) nl = r.out.size();
    EXPECT_LE(nl - start, 79u) << trace << ": " << r.out.substr(start, nl - start);
    start = nl + 1;
  }
}

struct Case {
  std::vector<std::string> args;
  int status;
  std::string out;  // the whole of standard output, or only its first line: "Usage: ..."
  std::string err;  // the whole of standard error, or its beginning when it ends in "..."
};

void ExpectCase(const std::string& program, const Case& c) {
  const std::string trace = program + Shown(c.args);
  const Result r = RunDetached(program, c.args);
  EXPECT_EQ(r.status, c.status) << trace << "\n" << r.err;
  if (c.out.rfind("Usage: ", 0) == 0 && c.out.find('\n') == std::string::npos)
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.out) << trace;
  else
    EXPECT_EQ(r.out, c.out) << trace;
  if (c.err.size() > 3 && c.err.compare(c.err.size() - 3, 3, "...") == 0)
    EXPECT_EQ(r.err.substr(0, c.err.size() - 3), c.err.substr(0, c.err.size() - 3)) << trace;
  else
    EXPECT_EQ(r.err, c.err) << trace;
  ExpectTidy(r, trace);
}

class ProgramsWithoutTerminal : public ::testing::Test {
 protected:
  ProgramsWithoutTerminal() {
    dir_.write("plain.txt", "not a directory");
    mkdir("empty", 0755);
    mkdir("locked", 0);
  }
  ~ProgramsWithoutTerminal() override { chmod("locked", 0755); }
  test::ScopedIssueDir dir_;
};

TEST_F(ProgramsWithoutTerminal, MagazineOptionsDirectoriesAndStatuses) {
  const std::string see = "; see 'duskharbor --help'\n";
  const std::string version = "duskharbor " DH_VERSION "\nDUSKHARBOR Magazine issue 2, version 2.0\n";
  const std::string enter = "duskharbor: cannot enter the issue directory ";
  const std::string no_terminal = "duskharbor: no terminal to run on...";
  std::vector<Case> cases = {
      {{"--help"}, 0, cli::UsageText(), ""},
      {{"-h"}, 0, cli::UsageText(), ""},
      {{"missing", "--help"}, 0, cli::UsageText(), ""},
      {{"--version"}, 0, version, ""},
      {{"-V"}, 0, version, ""},
      {{"--bogus"}, 2, "", "duskharbor: unknown option '--bogus'" + see},
      {{"-x", "--help"}, 2, "", "duskharbor: unknown option '-x'" + see},
      {{"a", "b"}, 2, "", "duskharbor: one issue directory only, not 'a' and 'b'" + see},
      {{""}, 2, "", "duskharbor: the issue directory name is empty" + see},
      {{"missing"}, 1, "", enter + "'missing': No such file or directory\n"},
      {{"plain.txt"}, 1, "", enter + "'plain.txt': Not a directory\n"},
      {{"--", "-issue"}, 1, "", enter + "'-issue': No such file or directory\n"},
      {{"--", "--help"}, 1, "", enter + "'--help': No such file or directory\n"},
      // The directory is entered; then there is no terminal to run on.
      {{}, 1, "", no_terminal},
      {{"empty"}, 1, "", no_terminal},
      {{e2e::IssueDir()}, 1, "", no_terminal},
  };
  // Permission bits do not stop root.
  if (geteuid() != 0) cases.push_back({{"locked"}, 1, "", enter + "'locked': Permission denied\n"});
  for (const Case& c : cases) ExpectCase(e2e::ProgramPath(), c);
}

TEST_F(ProgramsWithoutTerminal, IssueToolsFollowTheSameConventions) {
  dir_.write("-dash.dat", "");
  dir_.write("a1.txt", "Title: T\nAuthor: A\n\nBody\n");
  const std::string packer = DH_PACKER_EXE, checker = DH_CHECKER_EXE;
  const std::string psee = "; see 'dh_packer --help'\n", csee = "; see 'dh_checker --help'\n";
  const Case packer_cases[] = {
      {{"--help"}, 0, "Usage: dh_packer -o OUTPUT N=SOURCE...", ""},
      {{"-h"}, 0, "Usage: dh_packer -o OUTPUT N=SOURCE...", ""},
      {{"--version"}, 0, "dh_packer (duskharbor) " DH_VERSION "\n", ""},
      {{"-V"}, 0, "dh_packer (duskharbor) " DH_VERSION "\n", ""},
      {{}, 2, "", "dh_packer: no output file (-o OUTPUT)" + psee},
      {{"1=a1.txt"}, 2, "", "dh_packer: no output file (-o OUTPUT)" + psee},
      {{"--bogus", "-o", "OUT.DAT"}, 2, "", "dh_packer: unknown option '--bogus'" + psee},
      {{"-o"}, 2, "", "dh_packer: '-o' needs a file name" + psee},
      {{"-o", "A.DAT", "-o", "B.DAT"}, 2, "", "dh_packer: one output file only" + psee},
      {{"-o", "OUT.DAT", "a1.txt"}, 2, "", "dh_packer: not a record source: 'a1.txt' (N=SOURCE)" + psee},
      {{"-o", "OUT.DAT", "1=a1.txt", "1=a1.txt"}, 2, "", "dh_packer: two sources for article 1" + psee},
      // A source that cannot be packed is a failure of the run, not of the command line. (The
      // other records have sources: every problem of a run is told, each on a line.)
      {{"-o", "OUT.DAT", "1=missing.txt", "2=a1.txt", "3=a1.txt", "6=a1.txt", "7=a1.txt", "8=a1.txt"},
       1, "", "dh_packer: ..."},
  };
  for (const Case& c : packer_cases) ExpectCase(packer, c);
  EXPECT_NE(access("OUT.DAT", F_OK), 0) << "nothing is written after a refusal";

  const Case checker_cases[] = {
      {{"--help"}, 0, "Usage: dh_checker FILE [--text N | --render N]", ""},
      {{"-h"}, 0, "Usage: dh_checker FILE [--text N | --render N]", ""},
      {{"--version"}, 0, "dh_checker (duskharbor) " DH_VERSION "\n", ""},
      {{"-V"}, 0, "dh_checker (duskharbor) " DH_VERSION "\n", ""},
      {{}, 2, "", "dh_checker: no file to check" + csee},
      {{"--bogus", "x.dat"}, 2, "", "dh_checker: unknown option '--bogus'" + csee},
      {{"a.dat", "b.dat"}, 2, "", "dh_checker: one file only, not 'a.dat' and 'b.dat'" + csee},
      {{"x.dat", "--text"}, 2, "", "dh_checker: '--text' needs a record number" + csee},
      {{"x.dat", "--render", "six"}, 2, "",
       "dh_checker: '--render' needs a record number, not 'six'" + csee},
      {{"x.dat", "--text", "1", "--render", "6"}, 2, "",
       "dh_checker: one of --text and --render, once" + csee},
      // A file that cannot be read is status 2 too; one that reads with problems is 1.
      {{"missing.dat"}, 2, "", "dh_checker: missing.dat: cannot open the file\n"},
      // After "--" every argument is a name.
      {{"--", "-dash.dat", "--text"}, 2, "",
       "dh_checker: one file only, not '-dash.dat' and '--text'" + csee},
  };
  for (const Case& c : checker_cases) ExpectCase(checker, c);
  const Result dash = RunDetached(checker, {"--", "-dash.dat"});
  EXPECT_EQ(dash.status, 1) << "an empty file read after '--' has problems\n" << dash.err;
  EXPECT_NE(dash.out.find("-dash.dat"), std::string::npos) << dash.out;
}

}  // namespace
