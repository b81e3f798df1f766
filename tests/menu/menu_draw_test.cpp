// Toolbar and pop-up boxes, to the cell, the colour and the virtual millisecond.
#include <gtest/gtest.h>

#include <cmath>  // declares ::y1 beside mag::y1; the tests must still compile
#include <cstring>
#include <vector>

#include "console/conio.h"
#include "menu/catalogue.h"
#include "menu/menu_draw.h"
#include "support/headless_fixture.h"

// Written inside namespace mag, so its globals come before the C library's (::y1, ::j1).
namespace mag {
namespace {

constexpr uint8_t kBackMask = 0x70;
constexpr uint8_t kGreyBack = 0x70;     // blanks show only their background
constexpr uint8_t kTopEdge = 0x0F;      // white on black
constexpr uint8_t kBottomEdge = 0x08;   // dark grey on black
constexpr uint8_t kLeftEdge = 0x7F;     // white on light grey
constexpr uint8_t kRightEdge = 0x78;    // dark grey on light grey
constexpr uint8_t kItem = 0x70;         // black on light grey
constexpr uint8_t kSelected = 0x7F;     // white on light grey
constexpr uint8_t kMarker = 0x4E;       // yellow on red: untouched background

struct Rect {
  int left, top, right, bottom;
  bool operator==(const Rect&) const = default;
};

class MenuDrawTest : public test::HeadlessTest {
 protected:
  // A background the box must leave alone outside its own cells.
  void paint_marker() { pc().video.fill(0, 0, 79, 24, '.', kMarker); }

  bool grey_blank(int col, int row) const {
    return ch(col, row) == ' ' && (attr(col, row) & kBackMask) == kGreyBack;
  }
  // Bounding rectangle of the cells that hold blanks on light grey; all-zero when none.
  Rect grey_area() const {
    Rect r{81, 26, 0, 0};
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col)
        if (grey_blank(col, row)) {
          r.left = std::min(r.left, col);
          r.top = std::min(r.top, row);
          r.right = std::max(r.right, col);
          r.bottom = std::max(r.bottom, row);
        }
    return r.right ? r : Rect{0, 0, 0, 0};
  }

  struct Frame {
    uint64_t t_ms;
    Rect painted;
  };
  // DrawMenu for `menu`, recording the painted rectangle at every frame shown.
  std::vector<Frame> draw_recording(int menu) {
    currentmenu = menu;
    currentselect = 1;
    std::vector<Frame> frames;
    host().on_present = [&] { frames.push_back({now_ms(), grey_area()}); };
    DrawMenu();
    host().on_present = nullptr;
    return frames;
  }
};

struct MenuCase {
  int menu;
  Rect box;
  std::vector<int> item_rows;
  int frames;
  Rect last_frame;
  int longest_item;
  int margins[2];
};

const MenuCase kMenuCases[] = {
    {1, {25, 16, 55, 22}, {18, 20}, 13, {28, 18, 52, 20}, 2, {1, 2}},
    {2, {28, 15, 52, 23}, {17, 19, 21}, 10, {31, 17, 49, 21}, 1, {1, 1}},
    {3, {18, 15, 62, 23}, {17, 19, 21}, 20, {21, 17, 59, 21}, 3, {1, 1}},
};

TEST_F(MenuDrawTest, BoxGeometryFrameAndItemsOfEachMenu) {
  for (const MenuCase& mc : kMenuCases) {
    SCOPED_TRACE(mc.menu);
    paint_marker();
    currentmenu = mc.menu;
    currentselect = 2;
    DrawMenu();
    const Rect b = mc.box;
    EXPECT_EQ((Rect{x1, y1, x2, y2}), b);

    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) {
        const bool inside = col >= b.left && col <= b.right && row >= b.top && row <= b.bottom;
        if (!inside) {
          ASSERT_EQ(attr(col, row), kMarker) << col << "," << row;  // nothing scrolled
          continue;
        }
        uint8_t want_ch, want_attr;
        if (row == b.top) {
          want_ch = 0xDC, want_attr = kTopEdge;
        } else if (row == b.bottom) {
          want_ch = 0xDF, want_attr = kBottomEdge;
        } else if (col == b.left) {
          want_ch = 0xDD, want_attr = kLeftEdge;
        } else if (col == b.right) {
          want_ch = 0xDE, want_attr = kRightEdge;
        } else {
          continue;  // the interior: checked with the items below
        }
        ASSERT_EQ(ch(col, row), want_ch) << col << "," << row;
        ASSERT_EQ(attr(col, row), want_attr) << col << "," << row;
      }

    // Interior rows: blanks except the labels, centred on column 40.
    for (int row = b.top + 1; row < b.bottom; ++row) {
      int item = 0;
      for (size_t i = 0; i < mc.item_rows.size(); ++i)
        if (mc.item_rows[i] == row) item = static_cast<int>(i) + 1;
      const char* label = item ? SELStrings[mc.menu - 1][item - 1] : "";
      const int len = static_cast<int>(std::strlen(label));
      const int start = 40 - len / 2;
      for (int col = b.left + 1; col < b.right; ++col) {
        const bool in_label = item && col >= start && col < start + len;
        if (in_label) {
          ASSERT_EQ(ch(col, row), static_cast<uint8_t>(label[col - start])) << col << "," << row;
          ASSERT_EQ(attr(col, row), item == 2 ? kSelected : kItem) << col << "," << row;
        } else {
          ASSERT_TRUE(grey_blank(col, row)) << col << "," << row;
        }
      }
    }
    // Blank cells beside the longest label: one and two for an even length, one each for odd.
    const int row = mc.item_rows[mc.longest_item - 1];
    int left = 0, right = 0;
    for (int col = b.left + 1; ch(col, row) == ' '; ++col) ++left;
    for (int col = b.right - 1; ch(col, row) == ' '; --col) ++right;
    EXPECT_EQ(left, mc.margins[0]);
    EXPECT_EQ(right, mc.margins[1]);

    // Left as the state says: full window, cursor after the last label, its colours.
    const auto& st = dos::console_state();
    EXPECT_EQ((Rect{st.left, st.top, st.right, st.bottom}), (Rect{1, 1, 80, 25}));
    const char* last = SELStrings[mc.menu - 1][NumSelect[mc.menu - 1] - 1];
    EXPECT_EQ(cursor_row(), mc.item_rows.back());
    EXPECT_EQ(cursor_col(), 40 - static_cast<int>(std::strlen(last)) / 2 +
                                static_cast<int>(std::strlen(last)));
    EXPECT_EQ(st.attr, NumSelect[mc.menu - 1] == 2 ? kSelected : kItem);
  }
}

TEST_F(MenuDrawTest, PopUpGrowsFromTheCentreInEightMsFrames) {
  for (const MenuCase& mc : kMenuCases) {
    SCOPED_TRACE(mc.menu);
    pc().set_mode(pc::kModeC80);
    const uint64_t start = now_ms();
    const std::vector<Frame> frames = draw_recording(mc.menu);
    // One present per animation frame, 8 ms apart; the box itself comes with the next one.
    ASSERT_EQ(static_cast<int>(frames.size()), mc.frames);
    const int length = (mc.box.right - mc.box.left) / 2 - 2;
    const int height = (mc.box.bottom - mc.box.top) / 2 - 2;
    for (int k = 1; k <= mc.frames; ++k) {
      const Frame& f = frames[k - 1];
      EXPECT_EQ(f.t_ms, start + 8 * (k - 1)) << k;
      const int dx = std::min(k - 1, length), dy = std::min(k - 1, height);
      EXPECT_EQ(f.painted, (Rect{40 - dx, 19 - dy, 40 + dx, 19 + dy})) << k;
    }
    EXPECT_EQ(frames.back().painted, mc.last_frame);
    EXPECT_EQ(now_ms(), start + 8 * mc.frames);
  }
}

TEST_F(MenuDrawTest, OneItemMenu) {
  // Geometry: a five-row box with its item on the centre row.
  const Box b = MenuBox(40, 19, 1, 1);
  EXPECT_EQ(b.y2 - b.y1 + 1, 5);
  EXPECT_EQ(b.y1 + 2, 19);
  EXPECT_EQ(b.x2 - b.x1 + 1, 5);
  // Its animation, with nothing to grow, still makes one frame.
  x1 = b.x1; y1 = b.y1; x2 = b.x2; y2 = b.y2;
  int presents = 0;
  host().on_present = [&] { ++presents; };
  const uint64_t start = now_ms();
  PopUp();
  EXPECT_EQ(presents, 1);
  EXPECT_EQ(now_ms(), start + 8);
  EXPECT_EQ(grey_area(), (Rect{40, 19, 40, 19}));
}

TEST_F(MenuDrawTest, EraseBlanksTheBoxAndPauses) {
  paint_marker();
  currentmenu = 2;
  DrawMenu();
  const uint64_t start = now_ms();
  std::vector<uint64_t> shown;
  host().on_present = [&] { shown.push_back(now_ms()); };
  EraseMenu();
  host().on_present = nullptr;
  EXPECT_EQ(now_ms(), start + 150);
  ASSERT_EQ(shown.size(), 1u);  // the blank box is on the screen for the whole pause
  EXPECT_EQ(shown[0], start);
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      const bool inside = col >= 28 && col <= 52 && row >= 15 && row <= 23;
      ASSERT_EQ(attr(col, row), inside ? 0x07 : kMarker) << col << "," << row;
      if (inside) {
        ASSERT_EQ(ch(col, row), ' ');
      }
    }
  EXPECT_EQ(cursor_col(), 1);
  EXPECT_EQ(cursor_row(), 1);
  EXPECT_EQ((Rect{x1, y1, x2, y2}), (Rect{28, 15, 52, 23}));  // kept while erased
}

TEST_F(MenuDrawTest, ToolbarHighlightsTheOpenTitleOnly) {
  for (int open = 1; open <= 3; ++open) {
    SCOPED_TRACE(open);
    paint_marker();
    currentmenu = open;
    DrawToolBar();
    for (int col = 1; col <= 80; ++col) {
      int title = 0;
      for (int i = 1; i <= 3; ++i) {
        const int len = static_cast<int>(std::strlen(TBStrings[i - 1]));
        if (col >= TBLOCX[i - 1] && col < TBLOCX[i - 1] + len) title = i;
      }
      if (!title) {
        ASSERT_EQ(attr(col, 25), kMarker) << col;
        continue;
      }
      ASSERT_EQ(ch(col, 25), static_cast<uint8_t>(TBStrings[title - 1][col - TBLOCX[title - 1]]));
      ASSERT_EQ(attr(col, 25), title == open ? 0x0B : 0x03) << col;
    }
    EXPECT_EQ(dos::console_state().attr, 0x07);
  }
}

TEST_F(MenuDrawTest, MainMenuDrawsBackgroundToolbarAndBox) {
  currentmenu = 3;
  currentselect = 3;
  DrawMainMenu();
  EXPECT_EQ(pc().video.mode(), pc::kModeC80);
  EXPECT_EQ(text(65, 25, 7), "Art Ads");
  EXPECT_EQ(attr(65, 25), 0x0B);
  EXPECT_EQ((Rect{x1, y1, x2, y2}), (Rect{18, 15, 62, 23}));
  EXPECT_EQ(attr(40 - 20, 21), kSelected);  // item 3, 41 characters, from column 20
}

// The limits the settings must keep, as the build checks them.
TEST(MenuLayoutFits, RejectsSettingsThatLeaveTheScreen) {
  struct Case {
    int cx, cy, tby;
    bool fits;
  };
  const std::vector<Case> cases = {
      {40, 19, 25, true},
      {40, 20, 25, true},   // 3-item boxes end on row 24: the toolbar's row is the spare row
      {40, 21, 25, false},  // no spare row below the box
      {40, 19, 23, false},  // box reaches the toolbar row
      {23, 19, 25, true},   // menu 3 from column 1
      {22, 19, 25, false},  // left of column 1
      {58, 19, 25, true},   // to column 80
      {59, 19, 25, false},
      {40, 5, 25, true},
      {40, 4, 25, false},   // above row 1
      {40, 19, 26, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MenuLayoutFits(c.cx, c.cy, c.tby, TBLOCX, TBStrings, NumSelect, SELStrings), c.fits)
        << c.cx << "," << c.cy << "," << c.tby;

  // A title must not write the screen's last cell.
  const int ends_at_80[kMenus] = {5, 37, 74};
  const int ends_at_79[kMenus] = {5, 37, 73};
  EXPECT_FALSE(MenuLayoutFits(40, 19, 25, ends_at_80, TBStrings, NumSelect, SELStrings));
  EXPECT_TRUE(MenuLayoutFits(40, 19, 25, ends_at_79, TBStrings, NumSelect, SELStrings));
  // On another row the cursor wraps below without scrolling.
  EXPECT_TRUE(MenuLayoutFits(40, 19, 24, ends_at_80, TBStrings, NumSelect, SELStrings));
}

}  // namespace
}  // namespace mag
