// What each command line asks of the magazine, before anything runs.
#include "flow/command_line.h"

#include <gtest/gtest.h>

namespace {

using cli::Request;

// Each row gives the arguments and the exact kind, dir and problem; all three are checked for
// every row, so rows other than kRun expect an empty dir and rows other than kBadUsage an empty
// problem. After "--" every argument is a name, so {"--", "--help"} runs with dir "--help" rather
// than asking for help.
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
  // Brackets keep empty arguments visible in a failure message: {"--", ""} shows as "[--][]",
  // while no arguments at all show as nothing.
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    const Request r = cli::Parse(c.args);
    EXPECT_EQ(r.kind, c.kind) << shown;
    EXPECT_EQ(r.dir, c.dir) << shown;
    EXPECT_EQ(r.problem, c.problem) << shown;
  }
}

// An editor's preview: --open MENU.ITEM names an item the catalogue has.
TEST(CommandLineParse, OpenTakesAnItemOfTheCatalogue) {
  // Menu and item are the expected open_menu and open_item; the zeros in bad-usage rows are
  // placeholders that are never compared.
  const struct {
    std::vector<std::string> args;
    Request::Kind kind;
    int menu, item;
    std::string problem;
  } cases[] = {
      {{"--open", "1.2"}, Request::kRun, 1, 2, ""},
      {{"--open", "3.3", "issue"}, Request::kRun, 3, 3, ""},
      {{"issue", "--open", "2.1"}, Request::kRun, 2, 1, ""},
      {{"--open", "1.3"}, Request::kBadUsage, 0, 0, "there is no item 1.3 (3 menus of 2, 3 and 3 items)"},
      {{"--open", "4.1"}, Request::kBadUsage, 0, 0, "there is no item 4.1 (3 menus of 2, 3 and 3 items)"},
      {{"--open", "0.1"}, Request::kBadUsage, 0, 0, "there is no item 0.1 (3 menus of 2, 3 and 3 items)"},
      {{"--open", "2"}, Request::kBadUsage, 0, 0, "--open takes MENU.ITEM, e.g. 2.1, not '2'"},
      {{"--open", "2.1x"}, Request::kBadUsage, 0, 0, "--open takes MENU.ITEM, e.g. 2.1, not '2.1x'"},
      {{"--open"}, Request::kBadUsage, 0, 0, "--open needs an item, MENU.ITEM"},
      {{"--open", "1.1", "--open", "1.2"}, Request::kBadUsage, 0, 0, "one --open only"},
  };
  // The catalogue has menus of 2, 3 and 3 items, so 3.3 is accepted and 1.3 is refused, because
  // menu 1 ends at item 2; 0.1 and 4.1 fall outside the three menus.
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    const Request r = cli::Parse(c.args);
    EXPECT_EQ(r.kind, c.kind) << shown;
    EXPECT_EQ(r.problem, c.problem) << shown;
    // Only a run carries an item to open, so a refused command line is judged by its kind and
    // problem alone.
    if (c.kind == Request::kRun) {
      EXPECT_EQ(r.open_menu, c.menu) << shown;
      EXPECT_EQ(r.open_item, c.item) << shown;
    }
  }
}

// Every line, the last one included, must end in '\n', or the ASSERT stops the test; a line may
// hold at most 79 bytes before its new line.
TEST(CommandLineParse, HelpFitsAnEightyColumnTerminalAndNamesEveryOption) {
  const std::string help = cli::UsageText();
  size_t start = 0;
  while (start < help.size()) {
    const size_t nl = help.find('\n', start);
    ASSERT_NE(nl, std::string::npos) << "the text ends with a new line";
    // This counts bytes, not display columns: for example, a line from start 120 to a new line at
    // 200 is 80 bytes and fails.
    EXPECT_LE(nl - start, 79u) << help.substr(start, nl - start);
    start = nl + 1;
  }
  // "-h," and "-V," require each short form to be followed by a comma where it appears, and "'--'"
  // must appear quoted.
  for (const char* word : {"ISSUE_DIR", "--open", "--help", "-h,", "--version", "-V,", "'--'",
                           "DUSKHARBOR_MOUSE", "DUSKHARBOR_ESC_MS", "COLORTERM", "Exit status"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
