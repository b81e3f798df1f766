// What the presenter sends, read back through a real terminal emulator.
#include "platform/terminal/presenter.h"
#include "platform/terminal/size_notice.h"

#include <gtest/gtest.h>

#include <cctype>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/terminal/final_screen.h"
#include "platform/terminal/sgr.h"
#include "platform/terminal/terminal_profile.h"
#include "platform/vga_look.h"
#include "support/headless_fixture.h"
#include "vterm_screen.h"

namespace {

using pc::kBlinkPhaseUs;

class PresenterTest : public test::HeadlessTest {
 protected:
  // One frame at now_us, fed to the emulator; returns the bytes.
  std::string frame(uint64_t now_us = 0) {
    presenter_.render(pc(), now_us, out_);
    vt_.feed(out_);
    return out_;
  }
  void resize(int cols, int rows) {
    presenter_.set_size(cols, rows);
    vt_.resize(cols, rows);
  }
  void put(int col, int row, uint8_t ch, uint8_t attr) { pc().video.put(col, row, ch, attr); }
  pty::Cell cell(int col, int row) const { return vt_.cell(col, row); }

  // Text line n of a scrolling window, unlike its neighbours.
  static std::string TextLine(int n, int length = 60) {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>('a' + (n * 7 + i * i) % 26);
    return text;
  }
  // A reader's page: a fixed header and footer, and text lines from `first` between them.
  void draw_text_page(int first, int length = 60) {
    for (int row = 0; row < 25; ++row)
      for (int col = 0; col < 80; ++col) put(col, row, ' ', 0x07);
    for (int col = 0; col < 80; ++col) put(col, 0, '=', 0x1F);
    for (int col = 0; col < 80; ++col) put(col, 24, '=', 0x1F);
    for (int row = 1; row < 24; ++row) {
      const std::string text = TextLine(first + row, length);
      for (size_t i = 0; i < text.size(); ++i) put(1 + static_cast<int>(i), row, text[i], 0x0E);
    }
  }

  pc::Presenter presenter_;
  pty::VtScreen vt_{80, 25};
  std::string out_;
};

TEST_F(PresenterTest, FirstFrameShowsEveryColourExplicitly) {
  // Every foreground on every background, glyph 'A', blink off.
  for (int a = 0; a < 128; ++a) put(a % 80, a / 80, 'A', static_cast<uint8_t>(a));
  frame();
  for (int a = 0; a < 128; ++a) {
    const pty::Cell c = cell(a % 80, a / 80);
    ASSERT_EQ(c.ch, U'A') << a;
    EXPECT_EQ(pty::DosFg(c), a & 15) << "attr " << a;
    EXPECT_EQ(pty::DosBg(c), a >> 4) << "attr " << a;
  }
  // Blank cells are painted too, black, never in the terminal's default colours.
  EXPECT_EQ(pty::DosBg(cell(79, 24)), 0);
}

TEST_F(PresenterTest, UnchangedScreenSendsNothingAndOneCellSendsAFewBytes) {
  put(5, 3, 'x', 0x1F);
  pc().set_cursor_visible(false);
  frame();
  EXPECT_EQ(frame(), "");

  put(40, 12, 'Q', 0x4E);
  const std::string bytes = frame();
  EXPECT_EQ(cell(40, 12).ch, U'Q');
  EXPECT_EQ(pty::DosFg(cell(40, 12)), 14);
  EXPECT_EQ(pty::DosBg(cell(40, 12)), 4);
  // Brackets (16), a move (7), colours (8), the glyph.
  EXPECT_LE(bytes.size(), 35u) << bytes;
  EXPECT_EQ(bytes.find("\x1b[?2026h"), 0u);
  EXPECT_EQ(bytes.rfind("\x1b[?2026l"), bytes.size() - 8);
}

TEST_F(PresenterTest, NearbyChangesOnARowGoOutAsOneRun) {
  pc().set_cursor_visible(false);
  frame();
  put(10, 5, 'a', 0x07);
  put(12, 5, 'b', 0x07);  // one unchanged blank between: cheaper to send again than to jump
  const std::string bytes = frame();
  EXPECT_NE(bytes.find("a b"), std::string::npos) << bytes;
  EXPECT_EQ(vt_.row_text(5), "          a b");
}

struct SgrCase {
  pc::Pen from, to;
  const char* bytes;
};

TEST(SgrTest, SendsOnlyWhatChangesAndLeavesBrightWith22) {
  const pc::Pen unknown;
  const SgrCase cases[] = {
      {unknown, {7, 0}, "\x1b[0;37;40m"},
      {{7, 0}, {7, 0}, ""},
      {{7, 0}, {14, 0}, "\x1b[93m"},
      {{7, 0}, {7, 4}, "\x1b[41m"},
      {{15, 1}, {7, 1}, "\x1b[22;37m"},   // bright to normal: bold off as well
      {{15, 1}, {7, 0}, "\x1b[0;37;40m"},  // ... a restart is shorter with both changing
      {{8, 0}, {9, 0}, "\x1b[94m"},
      {{1, 0}, {4, 6}, "\x1b[31;43m"},
  };
  for (const SgrCase& c : cases) {
    std::string out;
    pc::AppendSgr(out, c.from, c.to, pc::ColorDepth::k16);
    EXPECT_EQ(out, c.bytes) << int(c.from.fg) << "," << int(c.from.bg) << " -> " << int(c.to.fg)
                            << "," << int(c.to.bg);
  }
  std::string rgb;
  pc::AppendSgr(rgb, {7, 0}, {6, 0}, pc::ColorDepth::k24bit);
  EXPECT_EQ(rgb, "\x1b[38;2;170;85;0m");
  // 256 colours: fixed entries, and leaving a bright colour needs no bold reset.
  std::string indexed;
  pc::AppendSgr(indexed, {15, 1}, {7, 1}, pc::ColorDepth::k256);
  EXPECT_EQ(indexed, "\x1b[38;5;248m");
  indexed.clear();
  pc::AppendSgr(indexed, {}, {6, 1}, pc::ColorDepth::k256);
  EXPECT_EQ(indexed, "\x1b[0;38;5;130;48;5;19m");
}

TEST_F(PresenterTest, BrightToNormalOnTheWireDropsBold) {
  put(0, 0, 'B', 0x0F);
  put(1, 0, 'n', 0x07);
  const std::string bytes = frame();
  EXPECT_NE(bytes.find("B\x1b[22;37mn"), std::string::npos) << bytes;
}

TEST_F(PresenterTest, BlinkingCellsLoseTheirGlyphEveryOtherPhase) {
  pc().set_cursor_visible(false);
  put(0, 0, 'E', 0x8C);  // blinking light red on black
  put(1, 0, 'R', 0x0C);  // steady
  EXPECT_EQ(presenter_.next_blink_flip_us(0), UINT64_MAX) << "nothing drawn yet";
  frame(0);
  EXPECT_EQ(pty::DosFg(cell(0, 0)), 12);
  EXPECT_EQ(presenter_.next_blink_flip_us(10), kBlinkPhaseUs);

  const std::string off = frame(kBlinkPhaseUs);
  EXPECT_EQ(cell(0, 0).ch, U'E');
  EXPECT_EQ(pty::DosFg(cell(0, 0)), 0) << "glyph drawn in its background colour";
  EXPECT_EQ(pty::DosBg(cell(0, 0)), 0);
  EXPECT_EQ(pty::DosFg(cell(1, 0)), 12);
  EXPECT_LE(off.size(), 30u) << "only the blinking cell goes out";
  EXPECT_EQ(frame(kBlinkPhaseUs + 1000), "") << "same phase, nothing to send";

  frame(2 * kBlinkPhaseUs);
  EXPECT_EQ(pty::DosFg(cell(0, 0)), 12);

  // Once no blinking glyph is visible, no timer.
  put(0, 0, ' ', 0x8C);
  frame(2 * kBlinkPhaseUs);
  EXPECT_EQ(presenter_.next_blink_flip_us(2 * kBlinkPhaseUs), UINT64_MAX);
}

TEST_F(PresenterTest, MousePointerInvertsTheCellUnderIt) {
  pc::Regs r;
  r.ax = 0;  // reset
  pc().mouse.interrupt(r);
  r.ax = 1;  // show
  pc().mouse.interrupt(r);
  pc().mouse.host_report(10, 5, 0);
  put(10, 5, 'P', 0x9E);  // blinking yellow on blue
  put(11, 5, 'Q', 0x1E);
  frame();
  // Screen mask 77FFh, cursor mask 7700h: (attr & 0x77) ^ 0x77, blink and intensity gone.
  EXPECT_EQ(cell(10, 5).ch, U'P');
  EXPECT_EQ(pty::DosFg(cell(10, 5)), 1);
  EXPECT_EQ(pty::DosBg(cell(10, 5)), 6);
  EXPECT_EQ(pc().video.attr(10, 5), 0x9E) << "never written into video memory";

  pc().mouse.host_report(11, 5, 0);
  frame();
  EXPECT_EQ(pty::DosFg(cell(10, 5)), 14);
  EXPECT_EQ(pty::DosFg(cell(11, 5)), 1);
  EXPECT_EQ(pty::DosBg(cell(11, 5)), 6);

  r.ax = 2;  // hide
  pc().mouse.interrupt(r);
  frame();
  EXPECT_EQ(pty::DosFg(cell(11, 5)), 14);
  EXPECT_EQ(pty::DosBg(cell(11, 5)), 1);
}

TEST_F(PresenterTest, Cp437GlyphsArriveAsTheirUnicodeCharacters) {
  const std::pair<uint8_t, char32_t> glyphs[] = {
      {0xFE, U'■'}, {0xDB, U'█'}, {0xB0, U'░'}, {0xC9, U'╔'}, {0x01, U'☺'},
      {0x7F, U'⌂'}, {0x82, U'é'}, {0xE1, U'ß'}, {0x00, U' '}, {0xFF, U' '}};
  int col = 0;
  for (auto [byte, cp] : glyphs) put(col++, 0, byte, 0x07);
  frame();
  col = 0;
  for (auto [byte, cp] : glyphs) EXPECT_EQ(cell(col++, 0).ch, cp) << std::hex << int(byte);
}

TEST_F(PresenterTest, CursorFollowsThePcCursor) {
  pc().set_cursor(20, 7);
  frame();
  EXPECT_EQ(vt_.cursor_col(), 20);
  EXPECT_EQ(vt_.cursor_row(), 7);
  EXPECT_TRUE(vt_.cursor_visible());

  pc().set_cursor(21, 7);
  EXPECT_LE(frame().size(), 16u + 3u) << "one step right";
  EXPECT_EQ(vt_.cursor_col(), 21);

  pc().set_cursor_visible(false);
  frame();
  EXPECT_FALSE(vt_.cursor_visible());
}

TEST(SizeNotice, WrapsAtWordBoundaries) {
  struct {
    const char* text;
    int width;
    std::vector<std::string> lines;
  } const cases[] = {
      {"one two three", 7, {"one two", "three"}},
      {"one two three", 3, {"one", "two", "thr", "ee"}},  // a word longer than a line is cut
      {"  spaced   out  ", 80, {"spaced out"}},
      {"abc", 0, {"a", "b", "c"}},
      {"", 10, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::WrapWords(c.text, c.width), c.lines) << c.text;
}

// The notice names the key or the place that makes the window larger, where it can be known.
TEST(SizeNotice, NamesTheKeyOfTheTerminalOrThePane) {
  struct {
    const char *term, *tmux, *sty, *kitty;
    pc::NoticeHint hint;
    const char* says;
  } const cases[] = {
      {"xterm-256color", nullptr, nullptr, nullptr, pc::NoticeHint::kGeneral, "(Ctrl+minus in most terminals)"},
      {nullptr, nullptr, nullptr, nullptr, pc::NoticeHint::kGeneral, "(Ctrl+minus in most terminals)"},
      {"xterm-kitty", nullptr, nullptr, nullptr, pc::NoticeHint::kKitty, "(Ctrl+Shift+minus in kitty)"},
      {"xterm-256color", nullptr, nullptr, "3", pc::NoticeHint::kKitty, "(Ctrl+Shift+minus in kitty)"},
      {"tmux-256color", "/tmp/tmux-1/default,1,0", nullptr, nullptr, pc::NoticeHint::kPane, "Ctrl+B z zooms it"},
      {"screen", nullptr, "123.pts-0", nullptr, pc::NoticeHint::kPane, "Ctrl+A Q keeps only it"},
      // kitty around tmux: the pane is what is too small.
      {"xterm-kitty", "/tmp/tmux-1/default,1,0", nullptr, "3", pc::NoticeHint::kPane, "give it the whole window"},
      {"screen.xterm-256color", nullptr, nullptr, nullptr, pc::NoticeHint::kPane, "shares its window"},
  };
  for (const auto& c : cases) {
    const pc::NoticeHint h = pc::NoticeHintFor(c.term, c.tmux, c.sty, c.kitty);
    EXPECT_EQ(h, c.hint) << (c.term ? c.term : "(no TERM)");
    const std::string text = pc::SizeNoticeText(80, 24, 25, 70, 20, h);
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_EQ(text.rfind("DUSKHARBOR needs a terminal of at least 80x24, best 80x25 (this one is 70x20). ", 0), 0u)
        << text;
  }
}

TEST_F(PresenterTest, SmallTerminalGetsANoticeAndGrowingBackRepaints) {
  put(0, 0, 'Z', 0x07);
  resize(60, 20);
  frame();
  // Broken at word boundaries, and saying what to do.
  EXPECT_EQ(vt_.row_text(0), "DUSKHARBOR needs a terminal of at least 80x24, best 80x25");
  EXPECT_EQ(vt_.row_text(1), "(this one is 60x20). Make the window larger: drag its corner");
  EXPECT_EQ(frame(), "") << "the notice is sent once";
  // Told the terminal is kitty, the notice is shown again with kitty's key.
  presenter_.set_notice_hint(pc::NoticeHint::kKitty);
  frame();
  EXPECT_EQ(vt_.row_text(2), "or maximise it, or choose a smaller font (Ctrl+Shift+minus");

  resize(90, 30);
  frame();
  EXPECT_EQ(cell(5, 2).ch, U'Z') << "centred: 5 columns and 2 rows of margin";
  EXPECT_EQ(pty::DosBg(cell(85, 28)), 0) << "margins black";
  EXPECT_EQ(pty::DosBg(cell(0, 0)), 0) << "margins black";
}

TEST_F(PresenterTest, TallModeShowsWhatFitsTheTerminal) {
  pc().set_mode(pc::kModeC4350);
  put(0, 29, 'T', 0x07);
  put(0, 30, 'U', 0x07);
  resize(80, 30);
  frame();
  EXPECT_EQ(vt_.row_text(29), "T");
}

TEST_F(PresenterTest, EachDepthShowsTheVgaColours) {
  // Every foreground on every background, then read back as the terminal holds it.
  for (int a = 0; a < 128; ++a) put(a % 80, a / 80, 'A', static_cast<uint8_t>(a));
  struct DepthCase {
    pc::ColorDepth depth;
    const char* name;
  };
  for (const DepthCase& d : {DepthCase{pc::ColorDepth::k24bit, "24-bit"},
                             DepthCase{pc::ColorDepth::k256, "256"},
                             DepthCase{pc::ColorDepth::k16, "16"}}) {
    presenter_.set_depth(d.depth);
    frame();
    for (int a = 0; a < 128; ++a) {
      const pty::Cell c = cell(a % 80, a / 80);
      const int fg = a & 15, bg = a >> 4;
      ASSERT_EQ(c.ch, U'A') << d.name << " attr " << a;
      switch (d.depth) {
        case pc::ColorDepth::k24bit:
          ASSERT_EQ(c.fg, pty::Cell::kRgb) << a;
          EXPECT_EQ(c.fg_rgb, pc::kVgaRgb[fg]) << "attr " << a;
          EXPECT_EQ(c.bg_rgb, pc::kVgaRgb[bg]) << "attr " << a;
          break;
        case pc::ColorDepth::k256:
          // The fixed entries 16-255, never the themed 0-15: brown is 130, not yellow.
          EXPECT_EQ(c.fg, pc::VgaToXterm256(static_cast<uint8_t>(fg))) << "attr " << a;
          EXPECT_EQ(c.bg, pc::VgaToXterm256(static_cast<uint8_t>(bg))) << "attr " << a;
          EXPECT_GE(c.fg, 16) << "attr " << a;
          break;
        case pc::ColorDepth::k16:
          EXPECT_EQ(c.fg, pty::AnsiIndexOfDos(fg)) << "attr " << a;
          EXPECT_EQ(c.bg, pty::AnsiIndexOfDos(bg)) << "attr " << a;
          break;
      }
    }
  }
}

TEST_F(PresenterTest, FinalScreenKeepsRowsDownToTheCursorInTheScreensColours) {
  put(0, 0, 'H', 0x07);
  put(1, 0, 'i', 0x8C);         // blinking: printed steady
  put(70, 2, ' ', 0x10);        // a blank on blue is kept
  pc().set_cursor(0, 4);        // the empty row above the cursor still counts
  std::string out;
  pc::AppendFinalScreen(pc(), 80, out);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4) << "the cursor row is the prompt's";
  pty::VtScreen shell(80, 25);
  shell.feed(out);
  EXPECT_EQ(shell.row_text(0), "Hi");
  EXPECT_EQ(shell.cell(0, 0).fg, pty::Cell::kDefault) << "DOS's default colours: the reader's own";
  EXPECT_EQ(shell.cell(0, 0).bg, pty::Cell::kDefault);
  EXPECT_EQ(pty::DosFg(shell.cell(1, 0)), 12);
  EXPECT_FALSE(shell.cell(1, 0).blink);
  EXPECT_EQ(pty::DosBg(shell.cell(70, 2)), 1);
  EXPECT_EQ(shell.cursor_row(), 4);

  std::string narrow;
  pc::AppendFinalScreen(pc(), 40, narrow);
  EXPECT_EQ(narrow.find("\x1b[44m"), std::string::npos) << "clipped at the terminal's width";
}

}  // namespace

namespace {

TEST(TerminalProfileTest, TermPicksOnlyWhatTheFamilyIsKnownToDo) {
  struct Case {
    const char* term;
    const char* profile;
    bool bce, scroll_csi;
  };
  const Case cases[] = {
      {"xterm-256color", "xterm", true, true},  {"xterm-kitty", "xterm", true, true},
      {"alacritty", "xterm", true, true},       {"tmux-256color", "multiplexer", false, true},
      {"screen", "multiplexer", false, true},   {"linux", "linux", true, false},
      {"vt100", "plain", false, false},         {"dumb", "plain", false, false},
      {"", "plain", false, false},              {nullptr, "plain", false, false},
  };
  for (const Case& c : cases) {
    const pc::TerminalProfile p = pc::ProfileForTerm(c.term);
    EXPECT_STREQ(p.name, c.profile) << (c.term ? c.term : "(unset)");
    EXPECT_EQ(p.bce, c.bce) << (c.term ? c.term : "(unset)");
    EXPECT_EQ(p.scroll_csi, c.scroll_csi) << (c.term ? c.term : "(unset)");
    if (!p.bce) {
      EXPECT_FALSE(p.ech) << "erasing characters needs background colour erase";
    }
  }
}

// A text window scrolled by one line, as the reader does: a scroll and the new line where the
// terminal can scroll a region, cell writes where it cannot; the same screen either way.
TEST_F(PresenterTest, OneLineScrollOfAWindowIsARegionScrollWhereKnownSafe) {
  struct Case {
    pc::TerminalProfile (*profile)();
    bool region;
  };
  for (const Case& c : {Case{&pc::XtermProfile, true}, Case{&pc::LinuxConsoleProfile, true},
                        Case{&pc::MultiplexerProfile, true}, Case{&pc::PlainProfile, false}}) {
    pc::Presenter presenter;
    presenter.set_profile(c.profile());
    pty::VtScreen vt(80, 25);
    pc().set_cursor_visible(false);
    auto line = [](int n) { return TextLine(n); };
    auto draw = [&](int first) { draw_text_page(first); };
    std::string out;
    draw(0);
    presenter.render(pc(), 0, out);
    vt.feed(out);
    draw(1);
    presenter.render(pc(), 0, out);
    vt.feed(out);
    EXPECT_EQ(vt.row_text(1), " " + line(2)) << presenter.profile().name;
    EXPECT_EQ(vt.row_text(23), " " + line(24)) << presenter.profile().name;
    EXPECT_EQ(vt.row_text(24), std::string(80, '=')) << presenter.profile().name;
    EXPECT_EQ(out.find("\x1b[2;24r") != std::string::npos, c.region)
        << presenter.profile().name << ": " << out;
    if (c.region) {
      EXPECT_LT(out.size(), 200u) << presenter.profile().name << " scrolls and sends one line";
    }
  }
}

// Scroll regions set (DECSTBM with margins; the reset has none).
int RegionsSet(const std::string& out) {
  int n = 0;
  for (size_t at = 0; (at = out.find("\x1b[", at)) != std::string::npos; ++at) {
    size_t end = at + 2;
    while (end < out.size() && (std::isdigit(static_cast<unsigned char>(out[end])) || out[end] == ';'))
      ++end;
    n += end > at + 2 && end < out.size() && out[end] == 'r';
  }
  return n;
}

// A text window scrolled by a line while a few of its cells stay put: the pointer, a figure,
// marks. The moved rows then differ from where they came from in those cells. One scroll and
// the cells patched where that is shorter; two scrolls and the split rows painted where not.
TEST_F(PresenterTest, ScrollWithAFewCellsThatStayPutPatchesThemWhereThatIsShorter) {
  struct Case {
    const char* name;
    int by;            // +1: the text moves up a line (Down), -1: down (Up)
    int line_length;   // of every text line
    bool pointer;      // the pointer over column 10 of row 10
    int figure;        // cells of a figure on row 12 that counts the lines scrolled
    int marks;         // cells on row 12, far apart, each its own colour, that stay
    int regions;       // scroll regions the frame sets
  };
  const Case cases[] = {
      {"pointer, text up", 1, 60, true, 0, 0, 1},
      {"pointer, text down", -1, 60, true, 0, 0, 1},
      {"a figure changing", 1, 60, false, 3, 0, 1},
      // Patching eight cells of their own colours twice costs more than a second scroll and
      // the two split rows' short lines painted again.
      {"eight marks beside short lines", 1, 12, false, 0, 8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::Presenter presenter;
    presenter.set_profile(pc::XtermProfile());
    pty::VtScreen vt(80, 25);
    vt.feed("\x1b[?7l");  // autowrap off, as the host's set-up leaves it
    pc().set_cursor_visible(false);
    pc::Regs r;
    r.ax = 0;
    pc().mouse.interrupt(r);
    if (c.pointer) {
      r.ax = 1;
      pc().mouse.interrupt(r);
      pc().mouse.host_report(10, 10, 0);
    }
    auto draw = [&](int first) {
      draw_text_page(first, c.line_length);
      for (int i = 0; i < c.figure; ++i)
        put(70 + i, 12, static_cast<uint8_t>('0' + (first * 7 / (i + 1)) % 10), 0x0F);
      for (int i = 0; i < c.marks; ++i)
        put(20 + 7 * i, 12, '*', static_cast<uint8_t>(0x09 + i % 7));
    };
    auto frame_of = [&](int first) {
      draw(first);
      presenter.render(pc(), 0, out_);
      vt.feed(out_);
      for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) {
          const pc::CellLook look = pc::LookAt(pc(), col, row, false);
          const pty::Cell got = vt.cell(col, row);
          ASSERT_EQ(pty::DosBg(got), look.bg) << col << "," << row;
          if (!pc::BlankGlyph(look.glyph)) {
            ASSERT_EQ(got.ch, pc::kCp437ToUnicode[look.glyph]) << col << "," << row;
            ASSERT_EQ(pty::DosFg(got), look.fg) << col << "," << row;
          }
        }
    };
    frame_of(5);
    frame_of(5 + c.by);
    EXPECT_EQ(RegionsSet(out_), c.regions) << out_;
    if (c.regions == 1) {
      EXPECT_LT(out_.size(), 160u) << "one scroll, a new line and a few cells: " << out_;
    }
  }
}

}  // namespace

// Which rows a window one row short shows, 0-based: 0 is rows 1-24, 1 is rows 2-25.
TEST(ShortView, ShowsWhatTheReaderNeedsNowAndOtherwiseStays) {
  struct {
    const char* what;
    pc::ShortViewFacts facts;
    int current, top;
  } const cases[] = {
      {"nothing changed: stays", {}, 0, 0},
      {"nothing changed: stays (2-25)", {}, 1, 1},
      {"cursor on row 1", {.cursor_row = 0, .bottom_changed = true}, 1, 0},
      {"cursor on row 25 (the closing question)", {.cursor_row = 24, .top_changed = true}, 0, 1},
      {"cursor mid-screen decides nothing", {.cursor_row = 8, .top_changed = true}, 1, 0},
      {"pointer on row 25 (the toolbar)", {.pointer_row = 24}, 0, 1},
      {"cursor beats pointer", {.cursor_row = 0, .pointer_row = 24}, 1, 0},
      {"newest output on row 1 (a greeting)", {.top_changed = true}, 1, 0},
      {"newest output on row 25 (a prompt)", {.bottom_changed = true}, 0, 1},
      {"new screen with a blank row 25 (reader)",
       {.top_changed = true, .bottom_changed = true, .bottom_blank = true}, 1, 0},
      {"new screen using row 25 (menu)", {.top_changed = true, .bottom_changed = true}, 0, 1},
      {"blank row 25 alone moves nothing", {.bottom_blank = true}, 1, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::ShortViewTop(c.facts, c.current), c.top) << c.what;
}

TEST_F(PresenterTest, WindowOneRowShortShowsTheRowsInUseAndMovesByScrolling) {
  pc().set_cursor_visible(false);
  resize(80, 24);
  // A greeting: text from row 1, row 25 blank.
  for (int row = 0; row < 9; ++row) put(0, row, static_cast<uint8_t>('a' + row), 0x07);
  frame();
  EXPECT_EQ(presenter_.first_row(), 0);
  EXPECT_EQ(presenter_.origin_row(), 0);
  EXPECT_EQ(vt_.row_text(0), "a");

  // A toolbar on row 25: the view moves down one row, as one scroll, not a repaint.
  for (int col = 0; col < 80; ++col) put(col, 24, 'T', 0x70);
  const std::string bytes = frame();
  EXPECT_EQ(presenter_.first_row(), 1);
  EXPECT_EQ(presenter_.origin_row(), -1) << "a click on the terminal's row r is PC row r+1";
  EXPECT_EQ(vt_.row_text(0), "b");
  EXPECT_EQ(vt_.row_text(23), std::string(80, 'T'));
  EXPECT_LT(bytes.size(), 200u) << bytes;

  // Nothing on rows 1 or 25 changes: the view stays.
  put(5, 12, 'x', 0x07);
  frame();
  EXPECT_EQ(presenter_.first_row(), 1);

  // The text cursor on row 1 brings it back into view, with the cursor on the terminal's row 1.
  pc().set_cursor(3, 0);
  pc().set_cursor_visible(true);
  frame();
  EXPECT_EQ(presenter_.first_row(), 0);
  EXPECT_EQ(vt_.row_text(0), "a");
  EXPECT_EQ(vt_.cursor_row(), 0);
  EXPECT_EQ(vt_.cursor_col(), 3);
}

TEST_F(PresenterTest, OnlyA25RowScreenInAWindowOf80By24GetsTheView) {
  struct {
    int cols, rows;
    bool notice;
  } const cases[] = {{80, 24, false}, {120, 24, false}, {79, 24, true}, {80, 23, true},
                     {79, 25, true}};
  for (const auto& c : cases) {
    resize(c.cols, c.rows);
    frame();
    EXPECT_EQ(presenter_.notice_shown(), c.notice) << c.cols << "x" << c.rows;
    EXPECT_EQ(vt_.row_text(0).find("DUSKHARBOR needs") == 0, c.notice) << c.cols << "x" << c.rows;
  }
  // The tall mode in 24 rows shows its top rows, as in any window too short for it.
  pc().set_mode(pc::kModeC4350);
  resize(80, 24);
  frame();
  EXPECT_EQ(presenter_.first_row(), 0);
}
