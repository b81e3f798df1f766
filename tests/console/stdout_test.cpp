// Standard output: the text stream to the console device, as the cooked DOS path delivers it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "console/conio.h"
#include "console/dos_stdio.h"
#include "support/headless_fixture.h"

namespace {

class StdoutTest : public test::HeadlessTest {};

TEST_F(StdoutTest, LineFeedGoesOutAsCarriageReturnLineFeed) {
  dos::gotoxy(5, 3);
  dos::printf("ab\ncd");
  EXPECT_EQ(text(5, 3, 2), "ab");
  EXPECT_EQ(text(1, 4, 2), "cd");
}

TEST_F(StdoutTest, IgnoresTheWindowAndScrollsTheWholeScreen) {
  dos::window(10, 10, 20, 12);
  pc().video.put(0, 0, 'T', 0x07);
  pc().set_cursor(0, 24);
  dos::printf("x\n");
  EXPECT_EQ(ch(1, 24), 'x');  // the whole screen moved up, not the window
  EXPECT_EQ(cursor_row(), 25);
  EXPECT_NE(ch(1, 1), 'T');
}

TEST_F(StdoutTest, WrapsAtColumn80) {
  dos::gotoxy(79, 1);
  dos::printf("abc");
  EXPECT_EQ(ch(80, 1), 'b');
  EXPECT_EQ(ch(1, 2), 'c');
}

TEST_F(StdoutTest, TabsExpandToDosTabStopsCountedFromTheLastCarriageReturn) {
  dos::printf("\n\tY");
  EXPECT_EQ(ch(9, 2), 'Y');
  EXPECT_EQ(text(1, 2, 8), "        ");
  dos::printf("\nAB\tC");
  EXPECT_EQ(ch(9, 3), 'C');
}

TEST_F(StdoutTest, CtrlZEndsTheWrite) {
  dos::printf("AB\x1a" "CD");
  dos::putc('E');
  EXPECT_EQ(text(1, 1, 3), "ABE");
  dos::putc(0x1a);
  EXPECT_EQ(cursor_col(), 4);
}

// The device takes each run between LF, TAB and Ctrl+Z in one call; the screen is what
// byte-by-byte delivery would leave. (The device's counter also counts every byte of an
// escape sequence, so plain text shows the calls.)
TEST_F(StdoutTest, RunsOfBytesReachTheDeviceInOneWrite) {
  const uint64_t before = pc().ansi.writes();
  dos::printf("plain");
  EXPECT_EQ(pc().ansi.writes() - before, 1u);

  const uint64_t middle = pc().ansi.writes();
  dos::printf("ab\ncd\tef");  // ab, CR LF, cd, the TAB's spaces, ef
  EXPECT_EQ(pc().ansi.writes() - middle, 5u);
  EXPECT_EQ(text(1, 1, 7), "plainab");
  EXPECT_EQ(text(1, 2, 10), "cd      ef");

  dos::printf("\nA\x1b[1;31mB\x1b[0mC");
  EXPECT_EQ(text(1, 3, 3), "ABC");
  EXPECT_EQ(attr(2, 3), 0x0C);
  EXPECT_EQ(attr(3, 3), 0x07);
}

TEST_F(StdoutTest, FilesReadBytesAndSeekPastTheEnd) {
  char path[] = "/tmp/dhstdioXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "\x01\xff", 2), 2);
  close(fd);
  dos::FILE* f = dos::fopen(path, "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos::fgetc(f), 0x01);
  EXPECT_EQ(dos::fgetc(f), 0xff);
  EXPECT_EQ(dos::fgetc(f), dos::EOF_);
  EXPECT_EQ(dos::fseek(f, 100000, dos::SEEK_SET_), 0);
  EXPECT_EQ(dos::fgetc(f), dos::EOF_);
  EXPECT_NE(dos::fseek(f, -1, dos::SEEK_SET_), 0);
  EXPECT_EQ(dos::fclose(f), 0);
  EXPECT_EQ(dos::fclose(f), dos::EOF_);  // a closed stream stays closed
  EXPECT_EQ(dos::fgetc(f), dos::EOF_);
  // Streams come from a fixed table: closing gives the slot back.
  for (int i = 0; i < 100; ++i) {
    dos::FILE* again = dos::fopen(path, "rb");
    ASSERT_NE(again, nullptr) << "open number " << i;
    EXPECT_EQ(dos::fclose(again), 0);
  }
  unlink(path);

  EXPECT_EQ(dos::fopen("/tmp", "rb"), nullptr);  // a directory is no data file
  EXPECT_NE(dos::fseek(nullptr, 0, dos::SEEK_SET_), 0);
  EXPECT_EQ(dos::fgetc(nullptr), dos::EOF_);
}

}  // namespace
