// Small helpers for the data-file tool tests: source texts, byte views, and loading a record
// with the program's own loader.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/dos_stdio.h"
#include "menu/catalogue.h"
#include "support/temp_dir.h"
#include "viewers/article_loader.h"
#include "viewers/data_file.h"

namespace tooltest {

inline std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

inline std::string Article(const std::string& title, const std::string& author,
                           const std::vector<std::string>& body) {
  std::string s = "Title: " + title + "\nAuthor: " + author + "\n\n";
  for (const std::string& line : body) s += line + "\n";
  return s;
}

inline std::vector<std::string> NumberedLines(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

// The article store after the program's loader read `article` from `file`.
struct Loaded {
  std::string title, author;
  std::vector<std::string> lines;  // all 200, 80 cells each
  int lastline = 0;
  int result = 0;
};

// Needs the headless PC (test::HeadlessTest) for the loader's colour reset.
inline Loaded LoadWithProgram(const std::vector<uint8_t>& file, int article) {
  test::ScopedIssueDir dir;
  dir.write("DHB1.DAT", std::string(file.begin(), file.end()));
  mag::dfp = dos::fopen("DHB1.DAT", "rb");
  EXPECT_NE(mag::dfp, nullptr);
  // Some menu item must have this article number, as the reader computes it.
  auto is_item = [article] {
    for (int m = 1; m <= mag::kMenus; ++m)
      for (int i = 1; i <= mag::NumSelect[m - 1]; ++i)
        if (mag::ArticleNumberOf(m, i) == article) return true;
    return false;
  };
  EXPECT_TRUE(is_item()) << "no item has article number " << article;
  mag::article = article;
  Loaded l;
  l.result = mag::ReadInArticle();
  l.title.assign(reinterpret_cast<const char*>(mag::Title), mag::kNameWidth);
  l.author.assign(reinterpret_cast<const char*>(mag::Author), mag::kNameWidth);
  for (int y = 0; y < mag::kLines; ++y)
    l.lines.emplace_back(reinterpret_cast<const char*>(mag::Buffer) + y * mag::kLineWidth,
                         mag::kLineWidth);
  l.lastline = mag::lastline;
  dos::fclose(mag::dfp);
  mag::dfp = nullptr;
  return l;
}

inline std::string Padded(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

}  // namespace tooltest
