// The article reader on the virtual clock: positions and figures, the text area's cells,
// the title colours, the keys and the mouse targets.
#include "viewers/article_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/conio.h"
#include "data_file_fixture.h"
#include "flow/menu_loop.h"
#include "mouse/mouse.h"
#include "platform/headless/headless_host.h"
#include "platform/keyboard.h"
#include "viewers/article_loader.h"

namespace {

using viewers_test::ArticleRecord;
using viewers_test::NumberedBody;

using pc::scan::kDown;
using pc::scan::kEnd;
using pc::scan::kHome;
using pc::scan::kPgDn;
using pc::scan::kPgUp;
using pc::scan::kUp;
// Attributes the reader uses: kTextAttr for the text area, kMarkerAttr for the column-80 marker
// cells on rows 1 and 2, kFigureAttr for the percent figure in columns 76 to 78.
constexpr uint8_t kTextAttr = 0x09, kMarkerAttr = 0x00, kFigureAttr = 0x07;
// Scripted events at this time come after every other step, so a Run() that returns earlier shows
// that something else ended the reader.
constexpr uint64_t kLate = 5000;  // an Esc that ends every reader still running

// Matches NumberedBody's line labels; for example Label(7) is "L007".
std::string Label(int k) {
  char s[16];
  std::snprintf(s, sizeof s, "L%03d", k);
  return s;
}
// Right-aligns in three columns like the figure at columns 76 to 78; for example 9 gives "  9".
std::string Figure(int p) {
  char s[16];
  std::snprintf(s, sizeof s, "%3d", p);
  return s;
}

// What the reader shows at one moment.
struct View {
  // Together these fields capture one moment of the reader.
  int line;
  int32_t percent;
  std::string figure;
  std::string top;  // label of the first line shown
  int marker_row;   // 1 or 2; 0 when neither cell holds the block
  uint64_t gen;     // video memory's change counter
};

class ReaderTest : public viewers_test::DataFileTest {
 protected:
  // Writes a NumberedBody of `lines` lines as article 1 and selects it, which is menu 1, item 1.
  void Article(int lines, const std::string& title = "Title", const std::string& author = "Author") {
    Open({{1, ArticleRecord(title, author, NumberedBody(lines))}});
    Select(1);
  }
  View Now() {
    // The marker is the 0xDB block in column 80; row 1 is checked before row 2.
    int marker = ch(80, 1) == 0xDB ? 1 : ch(80, 2) == 0xDB ? 2 : 0;
    // `top` reads columns 2 to 5 of row 4, the first text-area row, which is where a line's label
    // appears.
    return View{mag::currentline, mag::percent, text(76, 1, 3), text(2, 4, 4), marker,
                pc().video.generation()};
  }
  // Schedules a snapshot in the host's virtual time; snapshots collect in views_ in time order.
  void SnapAt(uint64_t t_ms) {
    host().call_at(t_ms, [this] { views_.push_back(Now()); });
  }
  // Runs the reader; the time it returned, or 0 when it was still reading at the script's end.
  uint64_t Run() {
    // ScriptEnd is thrown when the script has no events left while the reader still waits for
    // input.
    try {
      mag::ShowArticle();
    } catch (const pc::ScriptEnd&) {
      return 0;
    }
    // Returns virtual time, so tests can tell which scripted event ended the reader.
    return now_ms();
  }
  // The driver as the main menu leaves it: present, the pointer shown.
  void EnableMouse() {
    // Stores the reset's result in mag::Mouse; the other tests show ShowMouse acting only when
    // Mouse is nonzero.
    mag::Mouse = mag::InitMouse();
    mag::ShowMouse();
  }

  std::vector<View> views_;
};

// --- Keys: positions, figures and whether a key draws. ---

struct Key {
  uint8_t ascii, scan;  // scan set: an extended key
};
// An extended key: ascii 0 with the given scan code.
constexpr Key K(uint8_t scan) { return Key{0, scan}; }

// One key, with the position and figure expected after it and whether it changed video memory.
struct Step {
  Key key;
  int line;
  int percent;
  bool draws;
};

struct ScrollCase {
  const char* name;
  int lines;
  int line, percent;  // the first view
  std::vector<Step> steps;
};

std::vector<ScrollCase> ScrollCases() {
  std::vector<Step> pages200;
  const int pos[] = {35, 52, 69, 86, 103, 120, 137, 154, 171, 188, 200};
  const int fig[] = {17, 26, 34, 43, 51, 60, 68, 77, 85, 94, 100};
  for (int i = 0; i < 11; ++i) pages200.push_back({K(kPgDn), pos[i], fig[i], true});
  // At the end PgDn changes nothing and draws nothing. With 18 or more lines, PgUp at the first
  // position still redraws; the 17-line case shows it does not then.
  pages200.push_back({K(kPgDn), 200, 100, false});
  pages200.push_back({K(kHome), 18, 0, true});
  pages200.push_back({K(kDown), 19, 9, true});
  pages200.push_back({K(kUp), 18, 0, true});
  pages200.push_back({K(kUp), 18, 0, false});
  pages200.push_back({K(kPgUp), 18, 0, true});
  pages200.push_back({K(kEnd), 200, 100, true});
  pages200.push_back({K(kPgUp), 183, 91, true});

  return {
      {"SeventeenLinesNeverMove", 17, 17, 100,
       {{K(kUp), 17, 100, false}, {K(kDown), 17, 100, false}, {K(kPgDn), 17, 100, false},
        {K(kPgUp), 17, 100, false}, {K(kHome), 17, 100, false}, {K(kEnd), 17, 100, false}}},
      {"EighteenLinesRedrawOnlyOnPageUp", 18, 18, 100,
       {{K(kUp), 18, 100, false}, {K(kDown), 18, 100, false}, {K(kPgDn), 18, 100, false},
        {K(kHome), 18, 100, false}, {K(kEnd), 18, 100, false}, {K(kPgUp), 18, 100, true}}},
      {"NineteenLines", 19, 18, 0,
       {{K(kDown), 19, 100, true}, {K(kDown), 19, 100, false}, {K(kUp), 18, 0, true},
        {K(kEnd), 19, 100, true}, {K(kHome), 18, 0, true}, {K(kPgDn), 19, 100, true},
        {K(kPgUp), 18, 0, true}}},
      {"HundredLinesPageDown", 100, 18, 0,
       {{K(kPgDn), 35, 35, true}, {K(kPgDn), 52, 52, true}, {K(kPgDn), 69, 69, true},
        {K(kPgDn), 86, 86, true}, {K(kPgDn), 100, 100, true}, {K(kEnd), 100, 100, false},
        {K(kDown), 100, 100, false}, {K(kHome), 18, 0, true}}},
      {"TwoHundredLines", 200, 18, 0, pages200},
      {"OtherKeysDoNothing", 100, 18, 0,
       {{Key{'q', 0}, 18, 0, false}, {K(pc::scan::kLeft), 18, 0, false}, {Key{'\t', 0}, 18, 0, false}}},
  };
}

class ScrollTest : public ReaderTest, public ::testing::WithParamInterface<ScrollCase> {};

// Keys go 100 ms apart, with a snapshot 50 ms after each, so every view shows the state one key
// produced; the first snapshot at 50 ms precedes all keys.
TEST_P(ScrollTest, PositionsFiguresAndRedraws) {
  const ScrollCase& c = GetParam();
  Article(c.lines);
  SnapAt(50);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const uint64_t t = 100 * (i + 1);
    host().key_at(t, pc::Key{c.steps[i].key.ascii, c.steps[i].key.scan});
    SnapAt(t + 50);
  }
  // Esc follows the last step; if the reader were still reading, the script would end and Run()
  // would return 0.
  host().key_at(100 * (c.steps.size() + 1), 27);
  ASSERT_NE(Run(), 0u) << "Esc did not end the reader";
  ASSERT_EQ(views_.size(), c.steps.size() + 1);

  auto check = [](const View& v, int line, int percent, const std::string& where) {
    EXPECT_EQ(v.line, line) << where;
    EXPECT_EQ(v.percent, percent) << where;
    EXPECT_EQ(v.figure, Figure(percent)) << where;
    EXPECT_EQ(v.top, Label(line > 18 ? line - 17 : 1)) << where;
    // The marker sits on row 2 exactly when the figure is 100.
    EXPECT_EQ(v.marker_row, percent == 100 ? 2 : 1) << where;
  };
  check(views_[0], c.line, c.percent, "first view");
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const Step& s = c.steps[i];
    const std::string where = "step " + std::to_string(i + 1);
    check(views_[i + 1], s.line, s.percent, where);
    // A changed generation between two snapshots means the key drew something.
    EXPECT_EQ(views_[i + 1].gen != views_[i].gen, s.draws) << where;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, ScrollTest, ::testing::ValuesIn(ScrollCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class ExitKeyTest : public ReaderTest, public ::testing::WithParamInterface<uint8_t> {};

// Each of 27, 13, 32 and 12 ends the reader. Afterwards done stays 0, video mode is 3, and the
// selection is menu 1, item 1.
TEST_P(ExitKeyTest, EndsTheReaderButNotTheMagazine) {
  Article(40);
  host().key_at(100, GetParam());
  EXPECT_NE(Run(), 0u);
  EXPECT_EQ(mag::done, 0);
  EXPECT_EQ(pc().video.mode(), 3);
  EXPECT_EQ(mag::currentmenu, 1);
  EXPECT_EQ(mag::currentselect, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, ExitKeyTest, ::testing::Values(27, 13, 32, 12));

// --- Drawing. ---

TEST_F(ReaderTest, TitleAndAuthorColoursFollowLetterCase) {
  // The title mixes lowercase, uppercase, a digit, a space and a high byte; the author adds more
  // spaces and letters of both cases.
  Article(3, "aZ9 z\x80", "by Me");
  host().key_at(100, 27);
  SnapAt(50);
  std::vector<std::string> rows;
  std::vector<std::vector<uint8_t>> attrs;
  // Captures at 50 ms, before the Esc at 100. The title is read from row 3 and the author from row
  // 2, both 31 cells from column 28.
  host().call_at(50, [&] {
    for (int row : {3, 2}) {
      rows.push_back(text(28, row, 31));
      std::vector<uint8_t> a;
      for (int col = 28; col <= 58; ++col) a.push_back(attr(col, row));
      attrs.push_back(a);
    }
  });
  ASSERT_NE(Run(), 0u);
  ASSERT_EQ(rows.size(), 2u);

  const std::string title = std::string("aZ9 z\x80") + std::string(25, ' ');
  const std::string author = std::string("by Me") + std::string(26, ' ');
  EXPECT_EQ(rows[0], title);
  EXPECT_EQ(rows[1], author);
  for (int i = 0; i < 31; ++i) {
    // Lowercase letters get 0x05. Every other cell gets 0x0D, including spaces, digits and the
    // high byte.
    auto want = [](char c) -> uint8_t { return c >= 'a' && c <= 'z' ? 0x05 : 0x0D; };
    EXPECT_EQ(attrs[0][i], want(title[i])) << "title cell " << i;
    EXPECT_EQ(attrs[1][i], want(author[i])) << "author cell " << i;
  }
}

// Line k: 79 copies of one letter, then a digit as its 80th character.
void FillLines(int lines) {
  // Clears first so lines past `lines` are blank.
  mag::ClearBuffer();
  for (int k = 1; k <= lines; ++k) {
    uint8_t* line = mag::Buffer + (k - 1) * mag::kLineWidth;
    for (int c = 0; c < 79; ++c) line[c] = static_cast<uint8_t>('A' + k % 26);
    line[79] = static_cast<uint8_t>('0' + k % 10);
  }
  mag::lastline = lines;
}

TEST_F(ReaderTest, TextAreaStartsAtColumn2AndThe80thCharacterWraps) {
  FillLines(30);
  mag::currentline = 25;  // lines 8 to 25
  // Fills every cell (0-based corners) with '.' on 0x4E, so any cell DrawText leaves alone stays
  // visible.
  pc().video.fill(0, 0, 79, 24, '.', 0x4E);
  mag::DrawText();

  for (int row = 4; row <= 21; ++row) {
    const int k = row + 4;
    EXPECT_EQ(text(2, row, 79), std::string(79, static_cast<char>('A' + k % 26))) << row;
    // Each line starts at column 2, so its 80th character spills into column 1 of the next row.
    EXPECT_EQ(ch(1, row + 1), '0' + k % 10) << row;
    for (int col = 2; col <= 80; ++col) ASSERT_EQ(attr(col, row), kTextAttr) << row;
    EXPECT_EQ(attr(1, row + 1), kTextAttr) << row;
  }
  EXPECT_EQ(ch(1, 4), '.');      // the row above the area's first write
  EXPECT_EQ(ch(2, 22), '.');     // only column 1 of the bottom bar is taken
  EXPECT_EQ(ch(1, 22), '0' + 25 % 10);
  EXPECT_EQ(dos::console_state().attr, kTextAttr);
}

TEST_F(ReaderTest, AShortArticleLeavesTheRowsBelowIt) {
  FillLines(5);
  mag::currentline = 5;
  pc().video.fill(0, 0, 79, 24, '.', 0x4E);
  mag::DrawText();
  EXPECT_EQ(text(2, 8, 79), std::string(79, static_cast<char>('A' + 5)));
  EXPECT_EQ(ch(1, 9), '5');
  EXPECT_EQ(text(2, 9, 79), std::string(79, '.'));
  EXPECT_EQ(attr(2, 9), 0x4E);
}

struct PercentCase {
  int32_t percent;
  int marker_row;
};

class DrawPercentTest : public ReaderTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(DrawPercentTest, MarkerCellsAndFigure) {
  mag::percent = GetParam().percent;
  mag::DrawPercent();
  // Gives the other marker row: 1 becomes 2 and 2 becomes 1.
  const int other = 3 - GetParam().marker_row;
  // Either way, both marker cells take kMarkerAttr, and the figure takes kFigureAttr.
  EXPECT_EQ(ch(80, GetParam().marker_row), 0xDB);
  EXPECT_EQ(ch(80, other), ' ');
  EXPECT_EQ(attr(80, 1), kMarkerAttr);
  EXPECT_EQ(attr(80, 2), kMarkerAttr);
  EXPECT_EQ(text(76, 1, 3), Figure(GetParam().percent));
  for (int col = 76; col <= 78; ++col) EXPECT_EQ(attr(col, 1), kFigureAttr);
}

INSTANTIATE_TEST_SUITE_P(Figures, DrawPercentTest,
                         ::testing::Values(PercentCase{0, 1}, PercentCase{9, 1},
                                           PercentCase{99, 1}, PercentCase{100, 2}));

// --- The pointer and the mouse targets. ---

TEST_F(ReaderTest, PointerStartsAtRow11AndStaysOnRows2To24UntilTheMenu) {
  // Cells are converted from the driver's 0-based values to 1-based ones. The pointer starts at
  // (11, 11). A move to row 1 is held at row 2, and a move to row 25 at row 24. After the reader
  // returns, the same move reaches row 25.
  Article(40);
  EnableMouse();
  std::vector<int> cells;
  auto cell = [&] {
    cells.push_back(pc().mouse.pointer_col() + 1);
    cells.push_back(pc().mouse.pointer_row() + 1);
  };
  host().call_at(50, cell);
  host().mouse_at(60, 5, 1, 0);
  host().call_at(70, cell);
  host().mouse_at(80, 5, 25, 0);
  host().call_at(90, cell);
  host().key_at(100, 27);
  // Comes after the reader has ended, so it tests the range left behind.
  host().mouse_at(kLate, 5, 25, 0);
  ASSERT_NE(Run(), 0u);
  host().advance_to_ms(kLate);
  cell();
  EXPECT_EQ(cells, (std::vector<int>{11, 11, 5, 2, 5, 24, 5, 25}));
  EXPECT_TRUE(pc().mouse.pointer_shown());
}

TEST_F(ReaderTest, AFailedLoadReportsAndLetsThePointerReachTheToolbar) {
  EnableMouse();
  // Selects article 2 while no data file is open, so the load fails. ShowArticle then returns with
  // no scripted key. After that the pointer stays shown and can reach row 25.
  Select(2);  // no data file open
  mag::ShowArticle();
  EXPECT_EQ(text(1, 1, 27), "ERROR: cannot find article!");
  EXPECT_EQ(mag::lastline, 0);
  EXPECT_TRUE(pc().mouse.pointer_shown());
  host().mouse_at(now_ms() + 10, 70, 25, 0);
  host().advance_to_ms(now_ms() + 20);
  EXPECT_EQ(pc().mouse.pointer_row() + 1, 25);
}

struct ClickCase {
  const char* name;
  int col, row, buttons;
  bool from_end;  // End pressed first
  int line;       // the position after the click
  bool ends;
};

class ClickTest : public ReaderTest, public ::testing::WithParamInterface<ClickCase> {};

// A held button acts on every pass, so UP and DOWN run to the first position or the end.
TEST_P(ClickTest, Target) {
  const ClickCase& c = GetParam();
  Article(100);
  EnableMouse();
  // End first, so that UP clicks have lines to move back through.
  if (c.from_end) host().ext_key_at(50, kEnd);
  // Press at 100 ms, release at 200 ms, snapshot at 300 ms.
  host().mouse_at(100, c.col, c.row, static_cast<uint8_t>(c.buttons));
  host().mouse_at(200, c.col, c.row, 0);
  SnapAt(300);
  host().key_at(kLate, 27);
  const uint64_t returned = Run();
  ASSERT_NE(returned, 0u);
  // A return before kLate means the click itself ended the reader.
  EXPECT_EQ(returned < kLate, c.ends);
  EXPECT_EQ(mag::currentline, c.line);
  if (!c.ends) {
    ASSERT_EQ(views_.size(), 1u);
    // The position is at least 18 here, so the top line is 17 lines back.
    EXPECT_EQ(views_[0].top, Label(c.line - 17));
  }
}

// From these cases, on row 22 Esc spans columns 26 to 28, UP 40 to 41 and DOWN 43 to 46. Column
// 80, row 3 moves down like DOWN. Buttons 3 and 4 act like the left button. The right button alone
// ends the reader wherever the pointer is, even on DOWN.
INSTANTIATE_TEST_SUITE_P(
    Mouse, ClickTest,
    ::testing::Values(
        ClickCase{"DownFirstColumn", 43, 22, 1, false, 100, false},
        ClickCase{"DownLastColumn", 46, 22, 1, false, 100, false},
        ClickCase{"BothButtonsActLikeLeft", 44, 22, 3, false, 100, false},
        ClickCase{"MiddleButton", 45, 22, 4, false, 100, false},
        ClickCase{"Column80Row3LineDown", 80, 3, 1, false, 100, false},
        ClickCase{"UpFirstColumn", 40, 22, 1, true, 18, false},
        ClickCase{"UpLastColumn", 41, 22, 1, true, 18, false},
        ClickCase{"EscFirstColumn", 26, 22, 1, false, 18, true},
        ClickCase{"EscLastColumn", 28, 22, 4, false, 18, true},
        ClickCase{"Row22BetweenUpAndDown", 42, 22, 1, false, 18, false},
        ClickCase{"Row22LeftOfEsc", 25, 22, 1, false, 18, false},
        ClickCase{"Row22RightOfEsc", 29, 22, 1, false, 18, false},
        ClickCase{"Row22RightOfDown", 47, 22, 1, false, 18, false},
        ClickCase{"TextArea", 10, 10, 1, false, 18, false},
        ClickCase{"FigureRow2", 77, 2, 1, false, 18, false},
        ClickCase{"Column80Row4", 80, 4, 1, false, 18, false},
        ClickCase{"RightAloneAnywhere", 10, 10, 2, false, 18, true},
        ClickCase{"RightAloneOnDown", 44, 22, 2, false, 18, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The press at 100 ms pages down at once and again every 100 ms: 18 becomes 35 by 150 ms, then 52,
// 69 and 86, and it stops at 100.
TEST_F(ReaderTest, Column80Row2PagesDownEvery100ms) {
  Article(100);
  EnableMouse();
  host().mouse_at(100, 80, 2, 1);
  for (uint64_t t = 150; t <= 550; t += 100) SnapAt(t);
  host().mouse_at(560, 80, 2, 0);
  host().key_at(600, 27);
  ASSERT_NE(Run(), 0u);
  ASSERT_EQ(views_.size(), 5u);
  const int want[] = {35, 52, 69, 86, 100};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(views_[i].line, want[i]) << i;
}

struct HoldCase {
  const char* name;
  int lines;
  int col, row, buttons;  // what changes at t = 1000
  bool holds;             // the Esc at 700 waits for that change
};

class HoldTest : public ReaderTest, public ::testing::WithParamInterface<HoldCase> {};

// With the marker on row 2, a button held on it makes the reader wait for a change.
TEST_P(HoldTest, MarkerAtTheEnd) {
  const HoldCase& c = GetParam();
  Article(c.lines);
  EnableMouse();
  // End first puts the figure at 100 and the marker on row 2, where the button is then held from
  // 100 ms.
  host().ext_key_at(50, kEnd);
  host().mouse_at(100, 80, 2, 1);
  host().key_at(700, 27);
  host().mouse_at(1000, c.col, c.row, static_cast<uint8_t>(c.buttons));
  const uint64_t returned = Run();
  ASSERT_NE(returned, 0u);
  // When the reader holds, the Esc at 700 ms is only taken after the change at 1000 ms. The
  // 18-line case is at 100 too, yet it does not hold.
  EXPECT_EQ(returned >= 1000, c.holds) << returned;
  EXPECT_EQ(mag::currentline, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, HoldTest,
    ::testing::Values(HoldCase{"UntilReleased", 100, 80, 2, 0, true},
                      HoldCase{"UntilAnotherButtonJoins", 100, 80, 2, 3, true},
                      HoldCase{"UntilThePointerLeavesTheRows", 100, 80, 3, 1, true},
                      HoldCase{"NotForAShortArticle", 18, 80, 2, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
