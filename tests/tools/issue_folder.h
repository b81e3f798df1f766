// A small issue folder that passes, as the working directory, and a table test of mistakes
// made to it: each case changes the folder and names the problems expected, each at its
// file, line and column. Shared by the tests of an editor's mistakes and of hostile folders.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "datafile/problem.h"
#include "issue/issue_build.h"
#include "issue/layout.h"
#include "support/temp_dir.h"

namespace issue_test {

using datafile::Severity;

inline const char* const kLayout = R"([issue]
number = 3
name = "TEST"

[pictures]
intro = "pic.png"
exit = "pic.png"

[screens]
menu = "screen.ans"
reader = "screen.ans"
closer = "screen.ans"

[[menu]]
title = "One"

[[menu.item]]
label = "First"
article = "a1.txt"

[[menu]]
title = "Two"

[[menu.item]]
label = "Second"
article = "a2.txt"

[[menu.item]]
label = "Picture"
picture = "pic.png"

[[menu]]
title = "Three"

[[menu.item]]
label = "Ad"
art = "ad.ans"
)";

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A folder beside the issue's, holding what no issue may reach: a marker file whose bytes
// must never turn up in anything the tools make, and a picture.
struct Outside {
  std::string path;
  Outside() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dhoutsideXXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
    std::ofstream(path + "/secret.txt") << "Title: SECRET-MARKER\nAuthor: Nobody\n\nSECRET-MARKER\n";
    std::filesystem::create_directory(path + "/art");
    std::ofstream(path + "/art/ad.ans") << "SECRET-MARKER";
  }
  ~Outside() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// A small issue that passes: two articles, an advert, a screen, a picture (a 320x200 PNG).
struct Folder {
  test::ScopedIssueDir dir;
  Outside outside;
  Folder() {
    dir.write("issue.toml", kLayout);
    dir.write("a1.txt", "Title: First\nAuthor: Ed\n\nHello.\n");
    dir.write("a2.txt", "Title: Second\nAuthor: Ed\n\nAgain.\n");
    dir.write("ad.ans", "\x1b[0m\x1b[2J\x1b[1;33mAD\x1b[0m\r\n");
    dir.write("screen.ans", "\x1b[0m\x1b[5;10HSCREEN");
    dir.write("pic.png", ReadFile(std::string(DH_BUNDLED_ISSUE_DIR) + "/DHB3.DAT"));
  }
  void edit(const std::string& file, const std::string& from, const std::string& to) const {
    std::string s = ReadFile(file);
    const size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    dir.write(file, s.replace(at, from.size(), to));
  }
  // Replaces `name` in the folder with a symlink to `target`.
  void link(const std::string& name, const std::string& target) const {
    std::filesystem::remove(name);
    std::filesystem::create_symlink(target, name);
  }
};

struct Found {
  std::optional<issue::BuiltIssue> built;
  datafile::ProblemList problems;
};

inline Found Check() {
  Found f;
  if (auto layout = issue::ReadLayout(".", f.problems))
    f.built = issue::BuildIssue(*layout, issue::BuildOptions{}, f.problems);
  return f;
}

// The 1-based line of the first line of `file` holding `needle`; "#N" is line N.
inline int LineOf(const std::string& file, const std::string& needle) {
  if (needle[0] == '#') return std::atoi(needle.c_str() + 1);
  const std::string s = ReadFile(file);
  const size_t at = s.find(needle);
  if (at == std::string::npos) return -1;
  return 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<long>(at), '\n'));
}

struct Expect {
  std::string file;  // as reported: the folder is the working directory
  std::string line;  // text on the line meant, "#N" for line N; "" for no line
  int column;        // 0: no column given; -1: any
  std::string says;
  Severity severity = Severity::Error;
};

struct Case {
  const char* name;
  std::function<void(Folder&)> change;
  std::vector<Expect> expect;
};
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class IssueMistake : public ::testing::TestWithParam<Case> {};

}  // namespace issue_test
