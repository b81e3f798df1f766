// Random sequences of screens through the presenter into a real terminal emulator, for every
// terminal profile: after every frame the terminal must show exactly the PC's screen, and no
// frame may cost more than clearing the terminal and painting the screen whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/sequences.h"
#include "platform/terminal/terminal_profile.h"
#include "platform/vga_look.h"
#include "support/headless_fixture.h"
#include "vterm_screen.h"

namespace {

using pc::kBlinkPhaseUs;
using pc::kColumns;

struct ProfileCase {
  const char* name;
  pc::TerminalProfile (*make)();
};

const ProfileCase kProfiles[] = {
    {"plain", &pc::PlainProfile},
    {"xterm", &pc::XtermProfile},
    {"multiplexer", &pc::MultiplexerProfile},
    {"linux", &pc::LinuxConsoleProfile},
};

class PresenterPropertyTest : public test::HeadlessTest,
                              public ::testing::WithParamInterface<ProfileCase> {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    presenter_.set_profile(GetParam().make());
    vt_.feed(pc::SetupSequence(pc::TerminalModes{}));  // autowrap off, as on the real terminal
  }

  // A frame into the terminal. libvterm always erases in the current background; a terminal
  // without background colour erase clears to its own default colours, shown here by clearing
  // with the default pen (DECSC/DECRC keep the pen around it).
  void feed(const std::string& out) {
    if (presenter_.profile().bce) {
      vt_.feed(out);
      return;
    }
    std::string plain = out;
    for (size_t at = 0; (at = plain.find("\x1b[2J", at)) != std::string::npos;) {
      plain.replace(at, 4, "\x1b" "7\x1b[0m\x1b[2J\x1b" "8");
      at += 13;
    }
    vt_.feed(plain);
  }

  void resize(int cols, int rows) {
    presenter_.set_size(cols, rows);
    vt_.resize(cols, rows);
  }

  // What a freshly started presenter sends to paint the same screen from nothing.
  size_t full_repaint_bytes(uint64_t now_us) {
    pc::Presenter fresh;
    fresh.set_profile(GetParam().make());
    fresh.set_size(presenter_.cols(), presenter_.rows());
    fresh.set_depth(presenter_.depth());
    std::string out;
    fresh.render(pc(), now_us, out);
    return out.size();
  }

  // Compares every cell of the PC's screen, centred in the terminal, and the black margins
  // around it with what the terminal shows.
  void expect_shown(uint64_t now_us, const std::string& context) {
    if (presenter_.cols() < pc::kMinCols || presenter_.rows() < pc::kMinViewRows) {
      EXPECT_NE(vt_.row_text(0).find("DUSKHARBOR needs"), std::string::npos) << context;
      return;
    }
    const pc::Machine& m = pc();
    // A window one row short shows 24 rows from the view's first; any other, from row 1.
    const bool short_view = m.video.rows() == 25 && presenter_.rows() == 24;
    const int first = presenter_.first_row();
    if (!short_view) {
      ASSERT_EQ(first, 0) << context;
    }
    ASSERT_TRUE(first == 0 || first == 1) << context;
    const int rows = std::min(m.video.rows() - first, presenter_.rows());
    const int ox = (presenter_.cols() - kColumns) / 2, oy = (presenter_.rows() - rows) / 2;
    ASSERT_EQ(presenter_.origin_col(), ox) << context;
    ASSERT_EQ(presenter_.origin_row(), oy - first) << context;
    const bool blink_off = pc::BlinkOff(now_us);
    for (int row = 0; row < rows; ++row) {
      for (int col = 0; col < kColumns; ++col) {
        // As the adapter shows it: the pointer's cell inverted; in the off phase a blinking
        // glyph stays, in its background colour.
        const pc::CellLook look = pc::LookAt(m, col, first + row, blink_off);
        const uint8_t ch = look.glyph;
        const int fg = look.fg, bg = look.bg;
        const bool blank = pc::BlankGlyph(ch);
        const pty::Cell c = vt_.cell(col + ox, row + oy);
        ASSERT_EQ(pty::DosBg(c), bg) << context << " at " << col << "," << row;
        if (blank) {
          // A blank's foreground is never seen.
          ASSERT_TRUE(c.ch == 0 || c.ch == U' ')
              << context << " at " << col << "," << row << ": U+" << std::hex << int(c.ch);
        } else {
          char utf8[4];
          const size_t n = pc::Cp437ToUtf8(ch, utf8);
          char got[4];
          const size_t k = pc::EncodeUtf8(c.ch, got);
          ASSERT_EQ(std::string(got, k), std::string(utf8, n))
              << context << " at " << col << "," << row;
          ASSERT_EQ(pty::DosFg(c), fg) << context << " at " << col << "," << row;
        }
      }
    }
    // Beyond the PC's screen everything stays blank and black, the border of a DOS screen.
    for (int row = 0; row < presenter_.rows(); ++row)
      for (int col = 0; col < presenter_.cols(); ++col) {
        if (row >= oy && row < oy + rows && col >= ox && col < ox + kColumns) continue;
        const pty::Cell c = vt_.cell(col, row);
        ASSERT_TRUE(c.ch == 0 || c.ch == U' ') << context << " margin " << col << "," << row;
        ASSERT_EQ(pty::DosBg(c), 0) << context << " margin " << col << "," << row;
      }
    const pc::Cursor& cur = m.cursor();
    // The view never hides the text cursor's row, nor the shown pointer's.
    if (short_view && cur.visible) {
      EXPECT_TRUE(cur.row >= first && cur.row < first + rows) << context;
    }
    if (short_view && !cur.visible && m.mouse.pointer_shown()) {
      EXPECT_TRUE(m.mouse.pointer_row() >= first && m.mouse.pointer_row() < first + rows) << context;
    }
    if (cur.visible && cur.row >= first && cur.row < first + rows) {
      EXPECT_TRUE(vt_.cursor_visible()) << context;
      EXPECT_EQ(vt_.cursor_col(), cur.col + ox) << context;
      EXPECT_EQ(vt_.cursor_row(), cur.row - first + oy) << context;
    } else {
      EXPECT_FALSE(vt_.cursor_visible()) << context;
    }
  }

  pc::Presenter presenter_;
  pty::VtScreen vt_{80, 25};
};

// One random change of the kind the magazine makes, or a resize of the terminal.
void Mutate(std::mt19937& rng, pc::Machine& m, int& cols, int& rows, bool& resized) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int screen_rows = m.video.rows();
  auto random_attr = [&] {
    // Mostly a few colours, so that blanks and repeated rows are common.
    return static_cast<uint8_t>(pick(0, 3) ? (pick(0, 3) << 4) | pick(0, 15) : pick(0, 255));
  };
  auto random_ch = [&] {
    static const uint8_t kGlyphs[] = {' ',  ' ',  ' ',  0,    0xFF, 'a',
                                      'Z',  '#',  0xB0, 0xDB, 0xC9, 0x01};
    return kGlyphs[pick(0, sizeof kGlyphs - 1)];
  };
  // A block of rows shifted up or down, new rows drawn in; returns its first and last row.
  auto shift_block = [&] {
    const int top = pick(0, screen_rows - 2), bottom = pick(top + 1, screen_rows - 1);
    const int by = pick(1, std::max(1, (bottom - top) / 2)) * (pick(0, 1) ? 1 : -1);
    uint8_t copy[pc::kMaxRows][kColumns][2];
    for (int r = top; r <= bottom; ++r)
      for (int c = 0; c < kColumns; ++c) {
        copy[r][c][0] = m.video.ch(c, r);
        copy[r][c][1] = m.video.attr(c, r);
      }
    const uint8_t fill_attr = random_attr();
    for (int r = top; r <= bottom; ++r) {
      const int from = r + by;
      for (int c = 0; c < kColumns; ++c) {
        if (from >= top && from <= bottom)
          m.video.put(c, r, copy[from][c][0], copy[from][c][1]);
        else
          m.video.put(c, r, pick(0, 2) ? ' ' : random_ch(), fill_attr);
      }
    }
    return std::pair{top, bottom};
  };
  resized = false;
  switch (pick(0, 11)) {
    case 0:
    case 1: {  // scattered cells
      for (int n = pick(1, 40); n > 0; --n)
        m.video.put(pick(0, kColumns - 1), pick(0, screen_rows - 1), random_ch(), random_attr());
      break;
    }
    case 2: {  // a row of text
      const int row = pick(0, screen_rows - 1), attr = random_attr();
      for (int col = pick(0, 40), end = pick(col, kColumns - 1); col <= end; ++col)
        m.video.put(col, row, static_cast<uint8_t>(pick('A', 'z')), static_cast<uint8_t>(attr));
      break;
    }
    case 3:
    case 4: {  // a block of rows shifted up or down, new rows drawn in
      shift_block();
      break;
    }
    case 10: {  // the same with a few cells changed in the block, or the pointer standing in it
      const auto [top, bottom] = shift_block();
      for (int n = pick(0, 9); n > 0; --n)
        m.video.put(pick(0, kColumns - 1), pick(top, bottom), random_ch(), random_attr());
      if (pick(0, 1)) {
        pc::Regs r;
        r.ax = 1;
        m.mouse.interrupt(r);
        m.mouse.host_report(pick(0, kColumns - 1), pick(top, bottom), 0);
      }
      break;
    }
    case 5: {  // a cleared rectangle, or the whole screen
      const bool whole = pick(0, 3) == 0;
      const int top = whole ? 0 : pick(0, screen_rows - 1);
      const int bottom = whole ? screen_rows - 1 : pick(top, screen_rows - 1);
      const int left = whole ? 0 : pick(0, kColumns - 1);
      const int right = whole || pick(0, 1) ? kColumns - 1 : pick(left, kColumns - 1);
      const uint8_t attr = static_cast<uint8_t>(pick(0, 7) << 4 | pick(0, 15));
      for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) m.video.put(c, r, ' ', attr);
      break;
    }
    case 6: {  // blinking cells
      for (int n = pick(1, 20); n > 0; --n)
        m.video.put(pick(0, kColumns - 1), pick(0, screen_rows - 1), random_ch() | 0x40,
                    static_cast<uint8_t>(0x80 | random_attr()));
      break;
    }
    case 7: {  // the pointer moves, appears or hides
      pc::Regs r;
      r.ax = static_cast<uint16_t>(pick(0, 3) ? 1 : 2);
      m.mouse.interrupt(r);
      m.mouse.host_report(pick(0, kColumns - 1), pick(0, screen_rows - 1), 0);
      break;
    }
    case 8: {  // the cursor
      m.set_cursor(pick(0, kColumns - 1), pick(0, screen_rows - 1));
      m.set_cursor_visible(pick(0, 2) != 0);
      break;
    }
    case 9: {  // the terminal resized, sometimes too small or larger than the screen
      static const int kSizes[][2] = {{80, 25}, {80, 25}, {100, 30}, {81, 25}, {80, 26},
                                      {60, 20}, {80, 50}, {120, 40}, {101, 31}, {90, 60},
                                      {80, 24}, {79, 25}, {80, 24}, {100, 24}, {79, 24}};
      constexpr int kCount = sizeof kSizes / sizeof kSizes[0];
      const auto& s = kSizes[pick(0, kCount - 1)];
      cols = s[0];
      rows = s[1];
      resized = true;
      break;
    }
    default: break;  // nothing changes but the time
  }
}

TEST_P(PresenterPropertyTest, TerminalShowsEveryFrameExactly) {
  pc::Machine& m = pc();
  pc::Regs reset;
  reset.ax = 0;
  m.mouse.interrupt(reset);
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed);
    m.set_mode(seed % 3 == 0 ? pc::kModeC4350 : pc::kModeC80);
    static const pc::ColorDepth kDepths[] = {pc::ColorDepth::k16, pc::ColorDepth::k256,
                                             pc::ColorDepth::k24bit};
    presenter_.set_depth(kDepths[(seed / 3) % 3]);
    int cols = 80, rows = 25;
    resize(cols, rows);
    presenter_.invalidate();
    uint64_t now = 0;
    for (int frame = 0; frame < 60; ++frame) {
      bool resized = false;
      Mutate(rng, m, cols, rows, resized);
      if (resized) resize(cols, rows);
      now += std::uniform_int_distribution<uint64_t>(0, kBlinkPhaseUs)(rng);
      std::string out;
      presenter_.render(m, now, out);
      feed(out);
      const std::string context = std::string(GetParam().name) + " depth " +
                                  pc::DepthName(presenter_.depth()) + " seed " +
                                  std::to_string(seed) + " frame " + std::to_string(frame);
      if (!resized && presenter_.cols() >= pc::kMinCols && presenter_.rows() >= pc::kMinViewRows) {
        ASSERT_LE(out.size(), full_repaint_bytes(now)) << context;
      }
      expect_shown(now, context);
      if (HasFatalFailure()) return;
      std::string again;
      presenter_.render(m, now, again);
      ASSERT_EQ(again, "") << context << ": nothing changed, nothing to send";
    }
  }
}

// Edge frames: everything changes, nothing changes, the pointer across a scrolled block,
// blink flipping during a scroll.
TEST_P(PresenterPropertyTest, EdgeFramesStayExact) {
  pc::Machine& m = pc();
  pc::Regs r;
  r.ax = 0;
  m.mouse.interrupt(r);
  r.ax = 1;
  m.mouse.interrupt(r);
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < kColumns; ++col)
      m.video.put(col, row, static_cast<uint8_t>('A' + (row * 7 + col) % 26),
                  static_cast<uint8_t>(row % 3 == 0 ? 0x9E : 0x1F));
  m.mouse.host_report(10, 10, 0);
  uint64_t now = 0;
  auto step = [&](const char* what) {
    std::string out;
    presenter_.render(m, now, out);
    feed(out);
    expect_shown(now, std::string(GetParam().name) + ": " + what);
  };
  step("first paint");
  step("nothing changes");
  // Every cell changes.
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < kColumns; ++col)
      m.video.put(col, row, static_cast<uint8_t>('a' + (row + col) % 26), 0x4A);
  step("everything changes");
  // A scroll by one line while the pointer moves over the block and blink flips, at the top
  // left of an 80x25 terminal, then centred in larger ones.
  for (int i = 0; i < 18; ++i) {
    if (i == 6) {
      resize(121, 41);
      step("re-centred");
    } else if (i == 12) {
      resize(100, 26);
      step("re-centred, one row of margin below");
    }
    for (int row = 2; row < 22; ++row)
      for (int col = 0; col < kColumns; ++col)
        m.video.put(col, row, m.video.ch(col, row + 1), m.video.attr(col, row + 1));
    for (int col = 0; col < kColumns; ++col)
      m.video.put(col, 22, static_cast<uint8_t>('0' + (i + col) % 10), 0x8C);
    m.mouse.host_report(10 + i, 12 - i, 0);
    now += kBlinkPhaseUs;
    step("scroll with pointer and blink");
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, PresenterPropertyTest, ::testing::ValuesIn(kProfiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
