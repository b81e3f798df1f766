// The take-over and give-back sequences, read back through a real terminal emulator: each
// program's modes are set, and the give-back undoes every one of them.
#include "platform/terminal/sequences.h"

#include <gtest/gtest.h>

#include <string>

#include "vterm_screen.h"

namespace {

struct ModesCase {
  const char* name;
  pc::TerminalModes modes;
  pty::MouseMode mouse;  // what the terminal then reports
};

const ModesCase kCases[] = {
    {"magazine", {.reader_cursor = 2}, pty::MouseMode::kMove},
    {"magazine_reader_cursor_unknown", {}, pty::MouseMode::kMove},
    {"magazine_without_mouse", {.mouse = false}, pty::MouseMode::kNone},
    {"magazine_on_the_linux_console", {.alt_screen = false}, pty::MouseMode::kMove},
    {"picture_viewer", {.mouse_motion = false, .dos_cursor = false}, pty::MouseMode::kClick},
};

TEST(SequencesTest, SetUpAndGiveBackEveryMode) {
  for (const ModesCase& c : kCases) {
    SCOPED_TRACE(c.name);
    pty::VtScreen vt(80, 25);
    const std::string setup = pc::SetupSequence(c.modes);
    vt.feed(setup);
    EXPECT_EQ(vt.alt_screen(), c.modes.alt_screen);
    EXPECT_EQ(vt.mouse_mode(), c.mouse);
    EXPECT_FALSE(vt.cursor_visible());
    EXPECT_EQ(setup.find("\x1b[?1006h") != std::string::npos, c.modes.mouse) << "SGR encoding";
    // The shape is set only by the program that owns it (the viewer leaves the magazine's),
    // and only where the reader's can be put back.
    const bool shaped = c.modes.dos_cursor && c.modes.reader_cursor >= 0;
    EXPECT_EQ(setup.find("\x1b[3 q") != std::string::npos, shaped);

    const std::string teardown = pc::TeardownSequence(c.modes);
    vt.feed(teardown);
    EXPECT_FALSE(vt.alt_screen());
    EXPECT_EQ(vt.mouse_mode(), pty::MouseMode::kNone);
    EXPECT_TRUE(vt.cursor_visible());
    EXPECT_EQ(teardown.find(" q") != std::string::npos, shaped);
    if (shaped) {
      EXPECT_NE(teardown.find("\x1b[2 q"), std::string::npos) << "the reader's own style";
    }
    EXPECT_NE(teardown.find(pc::MouseOffSequence()), std::string::npos);
    EXPECT_EQ(teardown[0], '\x18') << "a sequence cut short is cancelled first";
    EXPECT_TRUE(vt.probe_autowrap());
  }
}

// Handing the terminal to the picture viewer and back: the alternate screen stays, black, with
// every mode of the program before undone; the next program's switch to it clears in black.
TEST(SequencesTest, HandOverKeepsABlackAlternateScreen) {
  pty::VtScreen vt(80, 25);
  vt.feed(pc::SetupSequence({.reader_cursor = 2}));
  vt.feed("\x1b[44m\x1b[25;30HPress a key to quit!");
  vt.feed(pc::HandOverSequence({.reader_cursor = 2}));
  EXPECT_TRUE(vt.alt_screen());
  EXPECT_EQ(vt.mouse_mode(), pty::MouseMode::kNone);
  EXPECT_TRUE(vt.cursor_visible());
  for (int row = 0; row < 25; ++row) EXPECT_EQ(vt.row_text(row), "") << row;
  EXPECT_EQ(pty::DosBg(vt.cell(79, 24)), 0) << "cleared black, not in the terminal's colours";
  EXPECT_NE(vt.cell(79, 24).bg, pty::Cell::kDefault);
  EXPECT_TRUE(vt.probe_autowrap());
  // The viewer's own set-up and hand-back keep it so.
  const pc::TerminalModes viewer{.mouse_motion = false, .dos_cursor = false};
  vt.feed(pc::SetupSequence(viewer));
  EXPECT_NE(vt.cell(0, 0).bg, pty::Cell::kDefault);
  vt.feed(pc::HandOverSequence(viewer));
  EXPECT_TRUE(vt.alt_screen());
  EXPECT_EQ(pty::DosBg(vt.cell(0, 0)), 0);
}

// A terminal that ignores the alternate screen (mosh) is left with a clear screen and the
// cursor at home, ready for the final screen, instead of the last screen under it.
TEST(SequencesTest, GivingBackClearsWhereTheAlternateScreenIsIgnored) {
  auto without_alt = [](std::string s) {
    for (const char* alt : {"\x1b[?1049h", "\x1b[?1049l"})
      for (size_t at; (at = s.find(alt)) != std::string::npos;) s.erase(at, 8);
    return s;
  };
  pty::VtScreen vt(80, 25);
  vt.feed(without_alt(pc::SetupSequence({})));
  vt.feed("\x1b[44m\x1b[25;30HPress a key to quit!");
  vt.feed(without_alt(pc::TeardownSequence({})));
  for (int row = 0; row < 25; ++row) EXPECT_EQ(vt.row_text(row), "") << row;
  EXPECT_EQ(vt.cursor_row(), 0);
  EXPECT_EQ(vt.cell(0, 24).bg, pty::Cell::kDefault) << "cleared in the terminal's own colours";
}

// Whatever mouse mode a terminal was left in, the mouse-off sequence ends it (libvterm knows
// no X10 mode to try).
TEST(SequencesTest, MouseOffEndsEveryReportingMode) {
  for (const char* on : {"\x1b[?1000h", "\x1b[?1002h", "\x1b[?1003h"}) {
    SCOPED_TRACE(on + 1);
    pty::VtScreen vt(80, 25);
    vt.feed(on);
    ASSERT_NE(vt.mouse_mode(), pty::MouseMode::kNone);
    vt.feed(pc::MouseOffSequence());
    EXPECT_EQ(vt.mouse_mode(), pty::MouseMode::kNone);
  }
}

}  // namespace
