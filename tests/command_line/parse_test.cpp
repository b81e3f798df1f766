// What each command line asks of the magazine, before anything runs.
#include "flow/command_line.h"

#include <gtest/gtest.h>

namespace {

using cli::Request;

TEST(CommandLineParse, EachArgumentListAsksForOneThing) {
  const struct {
    std::vector<std::string> args;
    Request::Kind kind;
    std::string dir;      // kRun
    std::string problem;  // kBadUsage
  } cases[] = {
      {{}, Request::kRun, "", ""},
      {{"issue"}, Request::kRun, "issue", ""},
      {{"/srv/issue2/"}, Request::kRun, "/srv/issue2/", ""},
      {{"-"}, Request::kRun, "-", ""},
      {{"--", "-issue"}, Request::kRun, "-issue", ""},
      {{"--", "--help"}, Request::kRun, "--help", ""},
      {{"issue", "--"}, Request::kRun, "issue", ""},
      {{"-h"}, Request::kHelp, "", ""},
      {{"--help"}, Request::kHelp, "", ""},
      {{"-V"}, Request::kVersion, "", ""},
      {{"--version"}, Request::kVersion, "", ""},
      // Help and version act where they stand: what follows them does not matter.
      {{"issue", "--help", "--bogus"}, Request::kHelp, "", ""},
      {{"--version", "a", "b"}, Request::kVersion, "", ""},
      {{"--bogus", "--help"}, Request::kBadUsage, "", "unknown option '--bogus'"},
      {{"-x"}, Request::kBadUsage, "", "unknown option '-x'"},
      {{"-hV"}, Request::kBadUsage, "", "unknown option '-hV'"},
      {{"--help=yes"}, Request::kBadUsage, "", "unknown option '--help=yes'"},
      {{"a", "b"}, Request::kBadUsage, "", "one issue directory only, not 'a' and 'b'"},
      {{"a", "--", "-b"}, Request::kBadUsage, "", "one issue directory only, not 'a' and '-b'"},
      {{""}, Request::kBadUsage, "", "the issue directory name is empty"},
      {{"--", ""}, Request::kBadUsage, "", "the issue directory name is empty"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    const Request r = cli::Parse(c.args);
    EXPECT_EQ(r.kind, c.kind) << shown;
    EXPECT_EQ(r.dir, c.dir) << shown;
    EXPECT_EQ(r.problem, c.problem) << shown;
  }
}

TEST(CommandLineParse, HelpFitsAnEightyColumnTerminalAndNamesEveryOption) {
  const std::string help = cli::UsageText();
  size_t start = 0;
  while (start < help.size()) {
    const size_t nl = help.find('\n', start);
    ASSERT_NE(nl, std::string::npos) << "the text ends with a new line";
    EXPECT_LE(nl - start, 79u) << help.substr(start, nl - start);
    start = nl + 1;
  }
  for (const char* word : {"ISSUE_DIR", "--help", "-h,", "--version", "-V,", "'--'",
                           "DUSKHARBOR_MOUSE", "DUSKHARBOR_ESC_MS", "COLORTERM", "Exit status"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
