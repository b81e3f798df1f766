// The main menu's loop by keyboard and mouse, on the virtual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "flow/menu_loop.h"
#include "menu/catalogue.h"
#include "menu/menu_draw.h"
#include "mouse/mouse.h"
#include "support/headless_fixture.h"

// Written inside namespace mag, so its globals come before the C library's (::y1, ::j1).
namespace mag {
namespace {

namespace scan = pc::scan;

constexpr uint8_t kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;
constexpr uint8_t kOpenTitle = 0x0B, kOtherTitle = 0x03;

struct ActionRun {
  int menu, select;
  uint64_t t_ms;
};

// Every bound item records its run here instead of opening a viewer.
std::vector<ActionRun> runs;
std::function<void()> on_action;
uint64_t (*clock_ms)() = nullptr;

void RecordAction() {
  runs.push_back({currentmenu, currentselect, clock_ms ? clock_ms() : 0});
  if (on_action) on_action();
}

class MenuLoopTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    runs.clear();
    on_action = nullptr;
    clock_ms = [] { return pc::machine().host().now_ms(); };
    // As the start-up leaves it: items bound, mouse reset and shown, main menu drawn.
    for (int m = 0; m < kMenus; ++m)
      for (int i = 0; i < kSlots; ++i) Action[m][i] = i < NumSelect[m] ? RecordAction : nullptr;
    Mouse = InitMouse();
    SetMouseMinMaxY(8, 192);
    ShowMouse();
    DrawMainMenu();
  }
  void TearDown() override {
    on_action = nullptr;
    host().on_present = nullptr;
    HeadlessTest::TearDown();
  }

  // Runs the loop over the script, which ends with Esc at `esc_ms`.
  void run(uint64_t esc_ms) {
    host().key_at(esc_ms, 27);
    MenuLoop();
    EXPECT_EQ(done, 1);
  }
  void click(uint64_t t_ms, int col, int row, uint8_t buttons = kLeftButton) {
    host().mouse_at(t_ms, col, row, buttons);
    host().mouse_at(t_ms + 100, col, row, 0);
  }

  // Which title the toolbar shows open, 0 when none or several.
  int highlighted_title() const {
    int open = 0;
    for (int i = 1; i <= kMenus; ++i)
      if (attr(TBLOCX[i - 1], 25) == kOpenTitle) open = open ? -1 : i;
    return open < 0 ? 0 : open;
  }
  // The item drawn in the selection colours (white on light grey), 0 when none.
  int highlighted_item() const {
    const int m = currentmenu - 1;
    for (int i = 1; i <= NumSelect[m]; ++i) {
      const int col = CENTERX - static_cast<int>(std::strlen(SELStrings[m][i - 1])) / 2;
      if (attr(col, y1 + 2 * i) == 0x7F) return i;
    }
    return 0;
  }
  void expect_state(int menu, int select) {
    EXPECT_EQ(currentmenu, menu);
    EXPECT_EQ(currentselect, select);
    EXPECT_EQ(highlighted_title(), menu);
    EXPECT_EQ(highlighted_item(), select);
  }
};

// --- Keys ---

struct KeyCase {
  const char* name;
  std::vector<pc::Key> keys;
  int menu, select;
};

class MenuKeysTest : public MenuLoopTest, public ::testing::WithParamInterface<KeyCase> {};

pc::Key Ext(uint8_t s) { return pc::Key{0, s}; }
pc::Key Ascii(uint8_t c) { return pc::Key{c, 0}; }

TEST_P(MenuKeysTest, MoveBetweenMenusAndItems) {
  const KeyCase& c = GetParam();
  uint64_t t = 100;
  for (const pc::Key& k : c.keys) host().key_at(t += 300, k);
  run(t + 300);
  expect_state(c.menu, c.select);
  const Box b = MenuBox(40, 19, NumSelect[c.menu - 1],
                        LongestLabel(SELStrings[c.menu - 1], NumSelect[c.menu - 1]));
  EXPECT_EQ(x1, b.x1);
  EXPECT_EQ(y2, b.y2);
  EXPECT_TRUE(runs.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeysTest,
    ::testing::Values(
        KeyCase{"Down", {Ext(scan::kDown)}, 1, 2},
        KeyCase{"DownWrapsToFirst", {Ext(scan::kDown), Ext(scan::kDown)}, 1, 1},
        KeyCase{"UpWrapsToLast", {Ext(scan::kUp)}, 1, 2},
        KeyCase{"UpWrapsInThreeItems", {Ext(scan::kRight), Ext(scan::kUp)}, 2, 3},
        KeyCase{"DownThroughThreeItems",
                {Ext(scan::kLeft), Ext(scan::kDown), Ext(scan::kDown), Ext(scan::kDown)}, 3, 1},
        KeyCase{"LeftWrapsToLastMenu", {Ext(scan::kLeft)}, 3, 1},
        KeyCase{"RightWrapsToFirstMenu",
                {Ext(scan::kRight), Ext(scan::kRight), Ext(scan::kRight)}, 1, 1},
        KeyCase{"SwitchSelectsFirstItem", {Ext(scan::kDown), Ext(scan::kRight)}, 2, 1},
        KeyCase{"LeftThenRightBack", {Ext(scan::kUp), Ext(scan::kLeft), Ext(scan::kRight)}, 1, 1},
        KeyCase{"OtherKeysDoNothing",
                {Ext(scan::kHome), Ext(scan::kEnd), Ext(scan::kPgUp), Ext(scan::kPgDn),
                 Ext(scan::kF1), Ext(scan::kInsert), Ascii('*'), Ascii('a'), Ascii(9),
                 Ascii(8)},
                1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuLoopTest, EnterAndSpaceRunTheSelectedItem) {
  host().key_at(100, 13);
  host().ext_key_at(200, scan::kDown);
  host().key_at(300, ' ');
  host().ext_key_at(400, scan::kLeft);
  host().ext_key_at(700, scan::kUp);
  host().key_at(800, 13);
  run(900);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].menu * 10 + runs[0].select, 11);
  EXPECT_EQ(runs[1].menu * 10 + runs[1].select, 12);
  EXPECT_EQ(runs[2].menu * 10 + runs[2].select, 33);
}

TEST_F(MenuLoopTest, SwitchErasesThenShowsTitleAndGrowingBox) {
  struct Shot {
    uint64_t t;
    int title;
    bool box_top;  // the old box's top left frame cell still drawn
    int grey_cells;
  };
  std::vector<Shot> shots;
  host().on_present = [&] {
    int grey = 0;
    for (int row = 1; row <= 24; ++row)
      for (int col = 1; col <= 80; ++col)
        if (ch(col, row) == ' ' && (attr(col, row) & 0x70) == 0x70) ++grey;
    shots.push_back({now_ms(), highlighted_title(), ch(25, 16) == 0xDC, grey});
  };
  host().ext_key_at(100, scan::kRight);
  run(1000);
  host().on_present = nullptr;
  // The erase pause: the old box gone, the old title still open, for 150 ms.
  size_t i = 0;
  while (i < shots.size() && shots[i].box_top) ++i;
  ASSERT_LT(i + 10, shots.size());
  const uint64_t erased = shots[i].t;
  EXPECT_EQ(shots[i].title, 1);
  EXPECT_EQ(shots[i].grey_cells, 0);
  // Then the new title and the box growing from one cell, a frame each 8 ms (menu 2: 10).
  for (int k = 1; k <= 10; ++k) {
    const Shot& s = shots[i + static_cast<size_t>(k)];
    EXPECT_EQ(s.t, erased + 150 + 8 * static_cast<uint64_t>(k - 1)) << k;
    EXPECT_EQ(s.title, 2) << k;
    const int w = 2 * std::min(k - 1, 10) + 1, h = 2 * std::min(k - 1, 2) + 1;
    EXPECT_EQ(s.grey_cells, w * h) << k;
  }
  expect_state(2, 1);
}

// --- Mouse ---

struct TitleCase {
  int col, row;
  int menu;  // open afterwards; the loop starts in menu 2
};

class TitleClickTest : public MenuLoopTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleClickTest, ClickOnATitleOpensItsMenu) {
  const TitleCase& c = GetParam();
  host().ext_key_at(50, scan::kRight);
  click(500, c.col, c.row);
  run(1000);
  expect_state(c.menu, 1);
  EXPECT_TRUE(runs.empty());  // the new box never reaches the toolbar row
}

INSTANTIATE_TEST_SUITE_P(Titles, TitleClickTest,
                         ::testing::Values(TitleCase{5, 25, 1}, TitleCase{15, 25, 1},
                                           TitleCase{65, 25, 3}, TitleCase{71, 25, 3},
                                           TitleCase{4, 25, 2}, TitleCase{16, 25, 2},
                                           TitleCase{64, 25, 2}, TitleCase{72, 25, 2},
                                           TitleCase{65, 24, 2}, TitleCase{37, 25, 2},
                                           TitleCase{44, 25, 2}));

TEST_F(MenuLoopTest, ClickOnTheOpenTitleDoesNothing) {
  int erased_frames = 0;
  host().on_present = [&] { erased_frames += ch(25, 16) != 0xDC; };
  click(100, 5, 25);
  click(300, 10, 25, kRightButton);
  run(600);
  EXPECT_EQ(erased_frames, 0);
  expect_state(1, 1);
}

TEST_F(MenuLoopTest, DragAlongTheToolbarOpensEachTitlePassed) {
  std::vector<int> opened;
  host().on_present = [&] {
    const int t = highlighted_title();
    if (opened.empty() || opened.back() != t) opened.push_back(t);
  };
  host().mouse_at(100, 20, 25, kLeftButton);
  host().mouse_at(200, 40, 25, kLeftButton);
  host().mouse_at(600, 50, 25, kLeftButton);
  host().mouse_at(700, 68, 25, kLeftButton);
  host().mouse_at(1100, 68, 25, 0);
  run(1200);
  EXPECT_EQ(opened, (std::vector<int>{1, 2, 3}));
  expect_state(3, 1);
}

// Each pass with a button down in the box runs the selected item again, whatever the row.
class HeldButtonTest : public MenuLoopTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(HeldButtonTest, RunsTheSelectedItemOnEveryPass) {
  on_action = [] {
    if (runs.size() == 5) pc::machine().mouse.host_report(40 - 1, 20 - 1, 0);
  };
  host().mouse_at(100, 40, 20, 0);  // item 2's row: hovering selects it
  host().ext_key_at(200, scan::kUp);  // item 1 by key; the pointer rests on item 2
  host().mouse_at(300, 40, 20, GetParam());
  run(1000);
  ASSERT_EQ(runs.size(), 5u);
  for (const ActionRun& r : runs) EXPECT_EQ(r.menu * 10 + r.select, 11);
  // Released on the same cell: no move, so item 2 is not selected by hovering either.
  expect_state(1, 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, HeldButtonTest,
                         ::testing::Values(kLeftButton, kRightButton, kMiddleButton,
                                           kLeftButton | kRightButton));

TEST_F(MenuLoopTest, FrameCellsCountAsInsideTheBox) {
  const std::pair<int, int> corners[] = {{25, 16}, {55, 22}, {25, 22}, {55, 16}};
  for (int i = 0; i < 4; ++i) click(100 + 300 * i, corners[i].first, corners[i].second);
  click(1300, 24, 19);  // one column left of the box
  click(1600, 40, 23);  // one row below it
  run(2000);
  int hit[4] = {};
  for (const ActionRun& r : runs) {
    ASSERT_LT(r.t_ms, 1300u);
    ++hit[(r.t_ms - 100) / 300];
  }
  for (int i = 0; i < 4; ++i) EXPECT_GT(hit[i], 0) << corners[i].first << "," << corners[i].second;
}

TEST_F(MenuLoopTest, HoverSelectsOnlyOnAMove) {
  int at_350 = 0, at_450 = 0, at_650 = 0;
  host().mouse_at(100, 30, 20, 0);  // onto item 2's row
  host().ext_key_at(300, scan::kUp);  // item 1 by key; the pointer rests on item 2
  host().call_at(350, [&] { at_350 = currentselect; });
  host().mouse_at(400, 30, 19, 0);  // the blank row between: nothing
  host().call_at(450, [&] { at_450 = currentselect; });
  host().mouse_at(500, 60, 18, 0);  // item 1's row but right of the box: nothing
  host().ext_key_at(550, scan::kDown);
  host().call_at(650, [&] { at_650 = currentselect; });
  host().mouse_at(700, 26, 18, 0);  // item 1's row inside the box, any column
  run(900);
  EXPECT_EQ(at_350, 1);
  EXPECT_EQ(at_450, 1);
  EXPECT_EQ(at_650, 2);
  expect_state(1, 1);
  EXPECT_TRUE(runs.empty());
}

// Pointer and key both arriving during a drawing pause: the next pass takes the pointer
// first, then the key, and handles both.
TEST_F(MenuLoopTest, MouseIsHandledBeforeTheKeyOfThePass) {
  host().ext_key_at(100, scan::kRight);  // menu 2: 150 ms erase and 80 ms of frames follow
  host().mouse_at(150, 40, 19, 0);       // item 2's row of menu 2
  host().ext_key_at(150, scan::kDown);
  run(1000);
  expect_state(2, 3);  // hover to 2, then Down to 3 (key first would leave 2)
}

class NoMouseLoopTest : public MenuLoopTest {
 protected:
  NoMouseLoopTest() { mouse_installed_ = false; }
};

TEST_F(NoMouseLoopTest, KeysWorkAndTheMouseIsNeverSeen) {
  ASSERT_EQ(Mouse, 0);
  click(100, 65, 25);
  click(300, 40, 18);
  host().ext_key_at(500, scan::kRight);
  host().key_at(900, 13);
  run(1000);
  expect_state(2, 1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].menu, 2);
}

}  // namespace
}  // namespace mag
