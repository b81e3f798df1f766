// An issue folder's mistakes, as an editor makes them: each is reported at its file, line and
// column with what to do, all of them in one run, and nothing is written while any remains.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "issue_folder.h"

namespace {

using namespace issue_test;

// Each case starts from the passing folder, applies its change, runs one check, and needs each
// expected problem to be among those reported. Problems it does not list are allowed, so a case
// names only what it is about. The build must exist exactly when no expected entry is an Error. A
// case with only Notes or Warnings, or with an empty list, must therefore still build.
TEST_P(IssueMistake, IsReportedAtItsPlace) {
  Folder f;
  // The change edits files in the working directory that Folder has just filled, so it must run
  // before Check reads them.
  GetParam().change(f);
  const Found found = Check();
  bool any_error = false;
  for (const Expect& e : GetParam().expect) {
    any_error |= e.severity == Severity::Error;
    const int line = e.line.empty() ? 0 : LineOf(e.file, e.line);
    bool seen = false;
    // A reported problem matches when five things agree. Its path need only end with the expected
    // name, and the line must be the same. The column must be equal unless the expected column is
    // -1. The message must contain the expected words, and the severity must be the same. One
    // match is enough.
    for (const datafile::Problem& p : found.problems.all())
      seen |= p.file.size() >= e.file.size() &&
              p.file.compare(p.file.size() - e.file.size(), e.file.size(), e.file) == 0 &&
              p.line == line && (e.column < 0 || p.column == e.column) &&
              p.message.find(e.says) != std::string::npos && p.severity == e.severity;
    // On failure, the expected place and the whole formatted list are printed, so the nearest
    // report can be seen.
    EXPECT_TRUE(seen) << e.file << ":" << line << ":" << e.column << " \"" << e.says
                      << "\" not among:\n"
                      << found.problems.Format();
  }
  // Any Error must block the build, and Notes and Warnings alone must not. ArtMeantToScroll
  // expects nothing, so it must build.
  EXPECT_EQ(found.built.has_value(), !any_error) << found.problems.Format();
}

// Any existing file of that name is removed first, since mkfifo fails when the name is taken. The
// ASSERT ends only this helper, not the test.
void Fifo(const char* name) {
  std::filesystem::remove(name);
  ASSERT_EQ(mkfifo(name, 0644), 0);
}

// The art starts with a colour reset, followed by n rows "row 1" to "row n", each ending in CRLF.
// "row k" therefore sits on line k, which lets LineOf point at a given row.
std::string Lines(int n) {
  std::string s = "\x1b[0m";
  for (int i = 1; i <= n; ++i) s += "row " + std::to_string(i) + "\r\n";
  return s;
}

// Layout mistakes. The naming lambda uses each Case's name as the test name, so names must be
// unique and made only of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Layout, IssueMistake,
    ::testing::Values(
        Case{"TomlSyntax", [](Folder& f) { f.edit("issue.toml", "number = 3", "number = = 3"); },
             {{"issue.toml", "number = = 3", -1, "not valid TOML"}}},
        Case{"UnclosedQuoteInPlainWordsAndTheRestChecked",
             [](Folder& f) {
               // The layout and an article are both broken here. The expected list then shows that
               // a TOML error does not stop the articles from being checked. The broken label is
               // read as empty and gets a Note.
               f.edit("issue.toml", "label = \"Second\"", "label = \"Second");
               // "Hello " is six characters, so the added character is at column 7.
               f.edit("a1.txt", "Hello.", "Hello \u6E2F.");
             },
             {{"issue.toml", "label = \"Second", -1, "a text in quotes is not closed on this line: end it with a \""},
              {"issue.toml", "label = \"Second", 0, "read as if empty", Severity::Note},
              {"a1.txt", "Hello", 7, "U+6E2F"}}},
        Case{"KeyGivenTwice", [](Folder& f) { f.edit("issue.toml", "number = 3", "number = 3\nnumber = 4"); },
             {{"issue.toml", "number = 4", -1, "'number' is given twice in the same table: keep one"}}},
        Case{"BlankLabel", [](Folder& f) { f.edit("issue.toml", "label = \"Second\"", "label = \"   \""); },
             {{"issue.toml", "label = \"   \"", 9, "the label of item 1 of menu 2 is only blanks"}}},
        Case{"FileUsedTwiceGetsANote",
             [](Folder& f) { f.edit("issue.toml", "article = \"a2.txt\"", "article = \"./a1.txt\""); },
             {{"issue.toml", "./a1.txt", 11, "shows ./a1.txt, as item 1 of menu 1 does (line 19)", Severity::Note}}},
        Case{"UnknownKeyNamesTheNearOne",
             [](Folder& f) { f.edit("issue.toml", "label = \"Ad\"", "lable = \"Ad\""); },
             {{"issue.toml", "lable", 1, "did you mean 'label'"}}},
        Case{"MissingSource", [](Folder& f) { f.edit("issue.toml", "\"a2.txt\"", "\"a9.txt\""); },
             {{"issue.toml", "a9.txt", 11, "a9.txt: no such file"}}},
        Case{"SourceIsAFolder", [](Folder& f) { std::filesystem::remove("a2.txt"); std::filesystem::create_directory("a2.txt"); },
             {{"issue.toml", "\"a2.txt\"", 11, "is a folder"}}},
        Case{"SourceIsAFifo", [](Folder&) { Fifo("ad.ans"); },
             {{"issue.toml", "\"ad.ans\"", 7, "not a regular file"}}},
        Case{"LabelTooWide",
             [](Folder& f) { f.edit("issue.toml", "\"Second\"", "\"" + std::string(76, 'L') + "\""); },
             {{"issue.toml", "LLLL", 9, "holds at most 75"}}},
        Case{"FiveItems",
             [](Folder& f) {
               // Menu Two already holds Second and Picture, and three more items are inserted
               // before menu Three's header, so it holds 5. The multi-line needle resolves to the
               // line of the fifth item's header.
               f.edit("issue.toml", "[[menu]]\ntitle = \"Three\"",
                      "[[menu.item]]\nlabel = \"3\"\narticle = \"a1.txt\"\n"
                      "[[menu.item]]\nlabel = \"4\"\narticle = \"a1.txt\"\n"
                      "[[menu.item]]\nlabel = \"5\"\narticle = \"a1.txt\"\n"
                      "[[menu]]\ntitle = \"Three\"");
             },
             {{"issue.toml", "[[menu.item]]\nlabel = \"5\"", 1, "a menu holds at most 4"}}},
        Case{"FourMenus",
             [](Folder& f) { f.edit("issue.toml", "[[menu]]\ntitle = \"One\"", "[[menu]]\ntitle = \"Zero\"\n[[menu.item]]\nlabel = \"z\"\narticle = \"a1.txt\"\n\n[[menu]]\ntitle = \"One\""); },
             {{"issue.toml", "[[menu]]\ntitle = \"Three\"", 1, "exactly 3 menus"}}},
        Case{"TitlesOverlap",
             [](Folder& f) { f.edit("issue.toml", "title = \"Two\"", "title = \"Two\"\ncolumn = 14"); },
             {{"issue.toml", "column = 14", 10, "overlaps the title of menu 1"}}},
        Case{"RecordBeyondTheFormatsReach",
             [](Folder& f) { f.edit("issue.toml", "art = \"ad.ans\"", "art = \"ad.ans\"\noffset = 2147483640"); },
             {{"issue.toml", "offset = 2147483640", 10, "32-bit offset can reach"}}},
        Case{"PinnedRecordsOverlap",
             [](Folder& f) {
               // Article 1's record is 18 bytes long. Pinned at 100, it ends at 118, which is 8
               // bytes past article 2's pin at 110.
               f.edit("issue.toml", "article = \"a1.txt\"", "article = \"a1.txt\"\noffset = 100");
               f.edit("issue.toml", "article = \"a2.txt\"", "article = \"a2.txt\"\noffset = 110");
             },
             {{"issue.toml", "offset = 100", 10, "runs 8 bytes into article 2 (a2.txt)"}}},
        Case{"ScreenTextPastTheEdge",
             [](Folder& f) {
               // Thirteen characters starting at column 70 reach column 82, beyond the 80-column
               // edge.
               f.edit("issue.toml", "closer = \"screen.ans\"",
                      "closer = { file = \"screen.ans\", text = [{ row = 3, column = 70, text = \"TOO FAR RIGHT\" }] }");
             },
             {{"issue.toml", "TOO FAR", -1, "past column 80"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Mistakes inside the files that the layout names: articles, art, pictures and screens.
INSTANTIATE_TEST_SUITE_P(
    Sources, IssueMistake,
    ::testing::Values(
        Case{"TypographyWrittenAsStandInsWithOneNote",
             [](Folder& f) { f.edit("a1.txt", "Hello.", "It\u2019s \u201Cgreat\u201D \u2014 wait\u2026\nS\u00F8ren."); },
             {{"a1.txt", "It", 3, "6 characters code page 437 lacks were written as plain stand-ins", Severity::Note}}},
        Case{"NoFormNoStandIn",
             [](Folder& f) { f.edit("a1.txt", "Hello.", "Hello \u6E2F and \U0001F600."); },
             {{"a1.txt", "Hello", 7, "U+6E2F '\u6E2F' has no code page 437 form: leave it out"},
              {"a1.txt", "Hello", 13, "U+1F600"}}},
        Case{"EmptyAuthorShowsTheForm", [](Folder& f) { f.edit("a1.txt", "Author: Ed", "Author:"); },
             {{"a1.txt", "Author:", 8, "the author is empty: line 2 must read \"Author: \""}}},
        Case{"TrailingBlanksAreDroppedWithANote",
             [](Folder& f) { f.edit("a1.txt", "Hello.", std::string(75, 'h') + "      "); },
             {{"a1.txt", "hhh", 0, "blanks at the end of 1 line were dropped", Severity::Note}}},
        Case{"LineTooLongPointsWhereItWraps",
             [](Folder& f) { f.edit("a1.txt", "Hello.", std::string(81, 'h')); },
             {{"a1.txt", "hhh", 80, "81 characters; at most 79"}}},
        Case{"HeaderOnlyArticle", [](Folder& f) { f.dir.write("a2.txt", "Title: T\nAuthor: A\n\n"); },
             {{"a2.txt", "#3", 0, "no body", Severity::Warning}}},
        Case{"ArtSavedAsUtf8",
             [](Folder& f) { f.dir.write("ad.ans", "\x1b[0m  \u2588\u2588\u2588\u2591\r\n"); },
             {{"ad.ans", "\u2588", 7, "shows as '\u0393\u00FB\u00EA'"}}},
        Case{"ArtThatScrolls", [](Folder& f) { f.dir.write("ad.ans", Lines(40)); },
             {{"ad.ans", "row 25", -1, "its top 16 rows are gone"}}},
        Case{"ArtMeantToScroll",
             [](Folder& f) {
               // These are the same 40 rows that ArtThatScrolls rejects.
               f.dir.write("ad.ans", Lines(40));
               // With scrolls = true the expected list is empty, so the folder must build with no
               // scroll complaint at all.
               f.edit("issue.toml", "art = \"ad.ans\"", "art = \"ad.ans\"\nscrolls = true");
             },
             {}},
        Case{"ArtInThePromptsCells",
             [](Folder& f) { f.dir.write("ad.ans", "\x1b[0m\x1b[25;40HX"); },
             {{"ad.ans", "X", 13, "key prompt's cells", Severity::Warning}}},
        Case{"ArtEndMarks",
             [](Folder& f) { f.dir.write("ad.ans", "\x1b[0mone\xFA\r\ntwo\xFA\r\n"); },
             {{"ad.ans", "one", 8, "byte 0xFA"}, {"ad.ans", "two", 4, "byte 0xFA"}}},
        Case{"PictureMissing", [](Folder&) { std::filesystem::remove("pic.png"); },
             {{"issue.toml", "intro", 9, "pic.png: no such file"},
              {"issue.toml", "picture = ", 11, "pic.png: no such file"}}},
        Case{"PictureNotPng", [](Folder& f) { f.dir.write("pic.png", "\xFF\xD8\xFF\xE0 a jpeg"); },
             {{"pic.png", "", 0, "not a PNG picture (it is a JPEG)"}}},
        Case{"PictureCutShort",
             [](Folder& f) { f.dir.write("pic.png", ReadFile("pic.png").substr(0, 3000)); },
             {{"pic.png", "", 0, "damaged or cut short"}}},
        Case{"PictureLargerThanItsMode",
             [](Folder& f) { f.edit("issue.toml", "exit = \"pic.png\"", "exit = { file = \"pic.png\", mode = \"160x100x256\" }"); },
             {{"pic.png", "", 0, "larger than its mode's 160x100 screen"}}},
        Case{"ScreenWhereTheMenusGo",
             [](Folder& f) {
               f.edit("issue.toml", "menu = \"screen.ans\"",
                      "menu = { file = \"screen.ans\", text = [{ row = 20, column = 5, text = \"HERE\" }] }");
             },
             {{"issue.toml", "HERE", -1, "this text on the menu screen shows at column 5, row 20; keep columns 1 to 80, rows 14 to 25 blank",
               Severity::Warning}}},
        Case{"ScreensOwnArtWhereTheReaderWrites", [](Folder&) {},
             {{"screen.ans", "", 0, "the reader screen shows something at column 10, row 5", Severity::Warning}}},
        Case{"ScreenThatScrolls",
             [](Folder& f) { f.dir.write("screen.ans", Lines(26)); },
             {{"screen.ans", "row 25", 8, "would scroll"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Mistakes in several sources and the layout at once: one run finds them all.
TEST(IssueCheck, OneRunFindsEveryMistake) {
  // Five files are broken at once, and the test needs a report from each of them in one Check.
  Folder f;
  f.edit("issue.toml", "label = \"Ad\"", "lable = \"Ad\"");
  f.edit("a1.txt", "Hello.", "caf\u00E9 \u6E2F");
  f.edit("a2.txt", "Author: Ed", "Author:");
  f.dir.write("ad.ans", Lines(30) + "\xFA");
  f.dir.write("pic.png", "not a picture");
  const Found found = Check();
  EXPECT_FALSE(found.built.has_value());
  // Only the file:line:column prefixes are looked for. For issue.toml and pic.png the file name
  // alone is checked, since their places are not pinned here.
  for (const char* where : {"issue.toml:", "a1.txt:4:6:", "a2.txt:2:8:", "ad.ans:31:1:", "pic.png:"})
    EXPECT_NE(found.problems.Format().find(where), std::string::npos) << where << " in\n"
                                                                        << found.problems.Format();
}

#ifdef DH_ISSUE_EXE
// The program: a refused issue is status 1 with every problem on standard error, and not one
// file written; a good one writes the catalogue, the data file, the pictures and the screens.
TEST(IssueProgram, RefusedIssueWritesNothing) {
  Folder f;
  // The output folders exist before the run, so the count below measures only regular files the
  // tool itself writes.
  std::filesystem::create_directories("out/issue");
  std::filesystem::create_directories("out/screens");
  const std::string generate = std::string(DH_ISSUE_EXE) +
                               " generate . --catalogue out/catalogue.h --issue-dir out/issue"
                               " --screens out/screens --depfile out/issue.d";
  f.edit("a1.txt", "Hello.", "\u6E2Fquoted\u6E2F");
  f.dir.write("pic.png", "not a picture");
  // Standard error goes to err.txt in the folder, and std::system's result is decoded with
  // WEXITSTATUS.
  EXPECT_EQ(WEXITSTATUS(std::system((generate + " 2> err.txt").c_str())), 1);
  const std::string err = ReadFile("err.txt");
  EXPECT_NE(err.find("a1.txt:4:1: character U+6E2F"), std::string::npos) << err;
  EXPECT_NE(err.find("a1.txt:4:8: character U+6E2F"), std::string::npos) << err;
  EXPECT_NE(err.find("pic.png: not a PNG"), std::string::npos) << err;
  EXPECT_NE(err.find("nothing written"), std::string::npos) << err;
  size_t files = 0;
  // Only regular files count. The folders created above are not counted.
  for (const auto& e : std::filesystem::recursive_directory_iterator("out")) files += e.is_regular_file();
  EXPECT_EQ(files, 0u) << "a refused issue left files behind";

  // A second, untouched folder is built to show the same command succeeds when nothing is wrong.
  Folder good;
  std::filesystem::create_directories("out/issue");
  std::filesystem::create_directories("out/screens");
  // ASSERT stops the test here if the good run fails, since every check below depends on its
  // output.
  ASSERT_EQ(std::system(generate.c_str()), 0);
  for (const char* made : {"out/catalogue.h", "out/issue/DHB1.DAT", "out/issue/DHB3.DAT",
                           "out/issue/DHB4.DAT", "out/issue/DHB5.DAT", "out/screens/menu.ans",
                           "out/screens/reader.ans", "out/screens/closer.ans", "out/issue.d"})
    EXPECT_TRUE(std::filesystem::exists(made)) << made;
  // The folder has three pictures (intro, exit and one item), numbered 1 to 3 and written as DHB3
  // to DHB5. Nothing may appear at DHB6.
  EXPECT_FALSE(std::filesystem::exists("out/issue/DHB6.DAT"));
  // Each record right after the one before it: 18 bytes of article 1, 19 of article 2.
  EXPECT_NE(ReadFile("out/catalogue.h").find("TextOff[kArticles] = {0, 18, 0, 37, 0,"), std::string::npos)
      << ReadFile("out/catalogue.h");
}
#endif

}  // namespace
