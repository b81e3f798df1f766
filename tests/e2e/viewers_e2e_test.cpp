// Opening an article and an art item from the main menu as a user would, in a real terminal
// emulator. Cells here are 0-based, as the terminal emulator counts them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pty_harness.h"
#include "support/temp_dir.h"

namespace {

constexpr int kBlue = 1, kMagenta = 5, kLightGrey = 7, kLightBlue = 9, kLightCyan = 11,
              kLightMagenta = 13, kYellow = 14;
constexpr int kLeftButton = 0;

// Article 1 from the file's second byte; the art of item 1 of "Art Ads" one byte after 1609.
std::string DataFile() {
  std::string file(50000, '\0');
  std::string article = "Hello reader\xFA" "the team\xFA";
  char line[16];
  for (int k = 1; k <= 40; ++k) {
    std::snprintf(line, sizeof line, "Line %02d\r\n", k);
    article += line;
  }
  article += "\xFA";
  file.replace(1, article.size(), article);
  const std::string art = "\x1b[1;33mART\x1b[0m here\xFA";
  file.replace(1610, art.size(), art);
  return file;
}

class ViewersE2E : public ::testing::Test {
 protected:
  bool shows(int col, int row, const std::string& ascii) {
    for (size_t i = 0; i < ascii.size(); ++i)
      if (run_.screen().cell(col + static_cast<int>(i), row).ch != char32_t(ascii[i]))
        return false;
    return true;
  }
  int fg(int col, int row) { return pty::DosFg(run_.screen().cell(col, row)); }
  // The reader with `first` as the top line of the text area and `figure` on row 1.
  bool reader_at(int first, const char* figure) {
    char label[16];
    std::snprintf(label, sizeof label, "Line %02d", first);
    return shows(1, 3, label) && shows(75, 0, figure);
  }
  // Up to the main menu; no picture viewer here, so the intro's launch reports first.
  void start() {
    ASSERT_TRUE(run_.wait_text("Choice:")) << run_.dump();
    run_.send("y");
    ASSERT_TRUE(run_.wait_text("press any key to continue")) << run_.dump();
    run_.send(" ");
    ASSERT_TRUE(run_.wait_text("About the Magazine")) << run_.dump();
  }

  test::ScopedIssueDir dir_;
  // The data file is there before the run starts: members are made in this order.
  const bool written_ = (dir_.write("DHB1.DAT", DataFile()), true);
  e2e::PtyRun run_;
};

TEST_F(ViewersE2E, ReadAnArticleScrollingWithKeysAndMouse) {
  start();
  run_.send_key("Enter");
  ASSERT_TRUE(run_.wait_until([&] { return reader_at(1, "  0"); })) << run_.dump();
  EXPECT_TRUE(shows(27, 2, "Hello reader"));
  EXPECT_EQ(fg(27, 2), kLightMagenta);  // 'H'
  EXPECT_EQ(fg(28, 2), kMagenta);       // 'e'
  EXPECT_TRUE(shows(27, 1, "the team"));
  EXPECT_EQ(fg(1, 3), kLightBlue);
  EXPECT_EQ(fg(75, 0), kLightGrey);

  run_.send_key("Down");
  ASSERT_TRUE(run_.wait_until([&] { return reader_at(2, " 47"); })) << run_.dump();
  run_.send_key("PgDn");
  ASSERT_TRUE(run_.wait_until([&] { return reader_at(19, " 90"); })) << run_.dump();
  run_.send_key("Home");
  ASSERT_TRUE(run_.wait_until([&] { return reader_at(1, "  0"); })) << run_.dump();

  // Held on column 80, row 2: a page every 100 ms, then held still at the end.
  run_.send_mouse(79, 1, kLeftButton, true);
  ASSERT_TRUE(run_.wait_until([&] { return reader_at(23, "100"); })) << run_.dump();
  run_.send_mouse(79, 1, kLeftButton, false);
  // "UP" on the bottom bar, held: back to the top one line a pass.
  run_.send_mouse(39, 21, kLeftButton, true);
  ASSERT_TRUE(run_.wait_until([&] { return reader_at(1, "  0"); })) << run_.dump();
  run_.send_mouse(39, 21, kLeftButton, false);

  run_.send_key("Esc");
  ASSERT_TRUE(run_.wait_until([&] { return !shows(1, 3, "Line 01"); })) << run_.dump();
  ASSERT_TRUE(run_.wait_text("About the Magazine")) << run_.dump();
  EXPECT_TRUE(run_.running());
}

TEST_F(ViewersE2E, ViewAnArtItemThenAKeyReturnsToTheMenu) {
  start();
  run_.send_key("Left");  // from the first menu round to "Art Ads"
  ASSERT_TRUE(run_.wait_until([&] { return fg(64, 24) == kLightCyan; })) << run_.dump();
  run_.send_key("Enter");
  ASSERT_TRUE(run_.wait_until([&] { return shows(0, 0, "ART here"); })) << run_.dump();
  EXPECT_EQ(fg(0, 0), kYellow);
  EXPECT_EQ(fg(4, 0), kLightGrey);
  // The prompt cycles through its colours.
  ASSERT_TRUE(run_.wait_until([&] { return shows(34, 24, "PRESS A KEY") && fg(34, 24) == kBlue; }))
      << run_.dump();
  run_.send(" ");
  ASSERT_TRUE(run_.wait_until([&] { return !shows(34, 24, "PRESS A KEY"); })) << run_.dump();
  ASSERT_TRUE(run_.wait_text("Art Ads")) << run_.dump();
  EXPECT_FALSE(run_.screen().contains("ART here"));
  EXPECT_TRUE(run_.running());
}

}  // namespace
