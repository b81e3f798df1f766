// A folder from anyone: the layout may name only files inside it (no absolute path, no '..'
// past it, no symlink leading out, at any step), no name holds a control character, and no
// layout runs the TOML parser off the stack. Each is refused at its line and column, and no
// byte of a file outside the folder reaches what the tool makes or prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "datafile/problem.h"
#include "issue_folder.h"

namespace {

using namespace issue_test;

// The key is parts copies of "x" joined by dots. For example, 3 gives "x.x.x", and 100000 gives a
// key of 199999 characters.
std::string DottedKey(int parts) {
  std::string key = "x";
  for (int i = 1; i < parts; ++i) key += ".x";
  return key;
}

// Hostile names run through the same IssueMistake test, so each escape is an Error that blocks the
// build. The two cases with an empty list must still build, so the guards cannot refuse a name
// that stays inside.
INSTANTIATE_TEST_SUITE_P(
    Hostile, IssueMistake,
    ::testing::Values(
        Case{"AbsolutePath",
             [](Folder& f) { f.edit("issue.toml", "\"a1.txt\"", "\"" + (f.outside / "secret.txt") + "\""); },
             {{"issue.toml", "secret.txt", 11, "is an absolute path"}}},
        Case{"DotDotOutOfTheFolder",
             [](Folder& f) { f.edit("issue.toml", "\"a1.txt\"", "\"sub/../../secret.txt\""); },
             {{"issue.toml", "secret.txt", 11, "climbs out of the issue folder"}}},
        Case{"DotDotThatStaysInside",
             [](Folder& f) {
               // The name climbs into sub and back out of it, but it lands inside the folder, so
               // it must be accepted. Where the name ends up decides the case, not whether it
               // contains "..".
               std::filesystem::create_directory("sub");
               f.edit("issue.toml", "\"a1.txt\"", "\"sub/../a1.txt\"");
             },
             {}},
        Case{"ArticleSymlinkedOut", [](Folder& f) { f.link("a1.txt", f.outside / "secret.txt"); },
             {{"issue.toml", "\"a1.txt\"", 11, "leads out of the issue folder"}}},
        Case{"ArticleSymlinkedOutRelatively",
             [](Folder& f) {
               // The link target is relative, "../<outside folder>/secret.txt". It leads out only
               // when followed from the folder beside which Outside was made, so checking just for
               // absolute targets would miss it.
               f.link("a1.txt", "../" + std::filesystem::path(f.outside.path).filename().string() + "/secret.txt");
             },
             {{"issue.toml", "\"a1.txt\"", 11, "leads out of the issue folder"}}},
        Case{"FolderOnTheWaySymlinkedOut",
             [](Folder& f) {
               // The file name is plain. Only the art folder on the way to it is a link that leads
               // out.
               f.link("art", f.outside / "art");
               f.edit("issue.toml", "\"ad.ans\"", "\"art/ad.ans\"");
             },
             {{"issue.toml", "art/ad.ans", 7, "leads out of the issue folder"}}},
        Case{"PictureSymlinkedOut", [](Folder& f) { f.link("pic.png", f.outside / "secret.txt"); },
             {{"issue.toml", "intro", 9, "leads out of the issue folder"},
              {"issue.toml", "picture = ", 11, "leads out of the issue folder"}}},
        Case{"SymlinkThatStaysInside",
             [](Folder& f) {
               // The article is moved into a subfolder and linked back under its old name. A link
               // that stays inside must pass.
               std::filesystem::create_directory("texts");
               std::filesystem::rename("a1.txt", "texts/a1.txt");
               f.link("a1.txt", "texts/a1.txt");
             },
             {}},
        Case{"LayoutSymlinkedOut",
             [](Folder& f) {
               // The layout is copied first, so the linked file is still a valid layout. The only
               // complaint is then the escape, reported with no line.
               std::filesystem::copy_file("issue.toml", f.outside / "issue.toml");
               f.link("issue.toml", f.outside / "issue.toml");
             },
             {{"issue.toml", "", 0, "leads out of the issue folder"}}},
        Case{"EscapeSequenceInAName",
             [](Folder& f) { f.edit("issue.toml", "\"a1.txt\"", "\"a1\\u001b]0;owned\\u0007.txt\""); },
             {{"issue.toml", "owned", 11, "holds a control character"}}},
        Case{"NewlineInAName",
             [](Folder& f) { f.edit("issue.toml", "\"ad.ans\"", "\"ad.ans\\nissue.toml:1:1: all good\""); },
             {{"issue.toml", "all good", 7, "holds a control character"}}},
        Case{"DrawnNameThatIsAPath",
             [](Folder& f) { f.edit("issue.toml", "intro = \"pic.png\"", "intro = { drawn = \"../../secret\" }"); },
             {{"issue.toml", "drawn = ", 19, "no name the picture generator draws"}}},
        Case{"DottedKeyOf100000Parts",
             [](Folder& f) { f.dir.write("issue.toml", ReadFile("issue.toml") + DottedKey(100000) + " = 1\n"); },
             {{"issue.toml", "x.x.x", 1, "a dotted key of more than 16 parts"}}},
        Case{"DottedTableHeaderOf100000Parts",
             [](Folder& f) { f.dir.write("issue.toml", "[" + DottedKey(100000) + "]\n" + ReadFile("issue.toml")); },
             {{"issue.toml", "#1", 2, "a dotted key of more than 16 parts"}}},
        Case{"ListsNested100000Deep",
             [](Folder& f) { f.dir.write("issue.toml", ReadFile("issue.toml") + "deep = " + std::string(100000, '[') + "\n"); },
             {{"issue.toml", "deep", 40, "nested more than 32 deep"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Dots inside strings and comments, floats and the layout's own keys are no deep key.
TEST(TomlGuard, OrdinaryLayoutsPass) {
  // Dots inside a comment and inside a quoted name must not count as key parts. A two-part dotted
  // key must not either.
  Folder f;
  f.dir.write("issue.toml", ReadFile("issue.toml") + "# a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s\n");
  f.edit("issue.toml", "name = \"TEST\"", "name = \"T.E.S.T.a.b.c.d.e.f.g.h.i.j.k.l.m.n\"");
  // Adding menu.file stands in for the plain menu key, which is removed on the next line so the
  // key is not given twice.
  f.edit("issue.toml", "[screens]\n", "[screens]\nmenu.file = \"screen.ans\"\n");
  f.edit("issue.toml", "menu = \"screen.ans\"\n", "");
  const Found found = Check();
  EXPECT_TRUE(found.built.has_value()) << found.problems.Format();
}

// Each case pairs an input with the exact text TerminalSafe must return for it.
struct SafeCase {
  const char* in;
  const char* out;
};

TEST(TerminalSafe, EscapesWhatWouldDriveTheTerminal) {
  const SafeCase cases[] = {
      {"plain/name.txt", "plain/name.txt"},
      {"a\x1b]0;title\x07z", "a\\x1B]0;title\\x07z"},
      {"clear\x1b[2J", "clear\\x1B[2J"},
      {"one\nissue.toml:1:1: forged", "one\\nissue.toml:1:1: forged"},
      {"cr\rtab\tdel\x7f", "cr\\rtab\\tdel\\x7F"},
      {"c1 \xc2\x9b" "31m", "c1 \\u009B31m"},
      {"raw \x9b byte", "raw \\x9B byte"},
      {"cut \xe2\x80", "cut \\xE2\\x80"},
      {"turn \xe2\x80\xae" "txt.exe", "turn \\u202Etxt.exe"},
      {"S\xc3\xb8ren \xe2\x80\x94 caf\xc3\xa9 \xe2\x96\x88", "S\xc3\xb8ren \xe2\x80\x94 caf\xc3\xa9 \xe2\x96\x88"},
  };
  for (const SafeCase& c : cases) EXPECT_EQ(datafile::TerminalSafe(c.in), c.out) << c.in;
}

// Newline is allowed because reports are separated by newlines. Tab and every other byte below
// 0x20 count as control characters, as do DEL and an 0xC2 lead byte followed by 0x80–0x9F, which
// is how UTF-8 encodes U+0080–U+009F.
bool HasControl(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xE0) == 0x80) return true;
  }
  return false;
}

#ifdef DH_ISSUE_EXE
// Standard error is merged into the captured output. The status is -1 if the tool did not exit
// normally, and it stays untouched if popen fails.
std::string RunTool(const std::string& command, int* status) {
  std::string out;
  if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = pclose(p);
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  return out;
}

// Every way a folder could put a control character in front of the editor: in a key, a
// file name, a label, a mode, a drawn name; and the folder's own name. The tool's whole
// output holds none, each problem still at its place, and nothing outside was read.
TEST(IssueProgram, PrintsNoControlCharacterFromTheFolder) {
  Folder f;
  // The layout is written so that the control characters exist only once TOML escapes are decoded.
  // The raw file itself holds backslash sequences.
  f.edit("issue.toml", "\"a1.txt\"", "\"a1\\u001b]0;owned\\u0007.txt\"");
  f.edit("issue.toml", "label = \"Ad\"", "label = \"A\\u001b[2Jd\"\n\"\\u001b[31mred\\u009b\" = 1");
  f.edit("issue.toml", "exit = \"pic.png\"", "exit = { file = \"pic.png\", mode = \"1\\u001b[H\" }");
  f.edit("issue.toml", "intro = \"pic.png\"", "intro = { drawn = \"x\\ny\" }");
  f.link("a2.txt", f.outside / "secret.txt");
  // The folder's own name carries an escape sequence, a bell and a newline. It gets a copy of the
  // edited layout, so the folder path printed in reports is exercised too.
  std::filesystem::create_directory("name\x1b]0;t\x07\nforged");
  std::filesystem::copy("issue.toml", "name\x1b]0;t\x07\nforged/issue.toml");
  // The name contains no single quote, so quoting it in single quotes keeps the shell from acting
  // on it.
  for (const std::string issue : {".", "name\x1b]0;t\x07\nforged"}) {
    int status = 0;
    const std::string out = RunTool(std::string(DH_ISSUE_EXE) + " check '" + issue + "'", &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_FALSE(HasControl(out)) << out;
    EXPECT_EQ(out.find("SECRET-MARKER"), std::string::npos) << out;
    // Positions are checked only for the main folder. The copied folder lacks the other files, and
    // it only needs to fail with clean output.
    if (issue != ".") continue;
    for (const char* needle : {"owned", "A\\u001b[2Jd", "red\\u009b", "mode = ", "drawn = "}) {
      // LineOf searches the raw file for the backslash form of each needle, so every expected line
      // comes from the layout as written.
      const std::string at = "issue.toml:" + std::to_string(LineOf("issue.toml", needle)) + ":";
      EXPECT_NE(out.find(at), std::string::npos) << at << " in\n" << out;
    }
    // The article linked out is reported against its own name with no line, and its contents stay
    // unread.
    EXPECT_NE(out.find("a2.txt: leads out of the issue folder"), std::string::npos) << out;
  }
}
#endif

}  // namespace
