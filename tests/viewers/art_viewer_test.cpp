// The ANSI art viewer on the virtual clock: the record streamed from the byte after its
// offset, a key stopping it, the prompt's colour steps and its mouse samples.
#include "viewers/art_viewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/conio.h"
#include "data_file_fixture.h"
#include "mouse/mouse.h"
#include "platform/headless/headless_host.h"

namespace {

using viewers_test::DataFileTest;

constexpr uint64_t kLate = 60'000;
const std::string kPrompt = "PRESS A KEY";
constexpr uint8_t kDown = 0x50;

std::string Art(const std::string& bytes) { return bytes + "\xFA"; }

class ArtTest : public DataFileTest {
 protected:
  // The driver as the main menu leaves it: present, the pointer shown.
  void EnableMouse() {
    mag::Mouse = mag::InitMouse();
    mag::ShowMouse();
  }
  bool PromptShown() const { return text(35, 25, 11) == kPrompt; }

  struct Step {
    uint64_t t_ms;
    uint8_t attr;
    bool pointer_shown;
  };
  // Records every colour step of the prompt as it is first shown, and calls `at_start` with the
  // time of the first one.
  void WatchPrompt(std::function<void(uint64_t)> at_start = {}) {
    host().call_at(kLate, [] {});  // keeps the polls before the prompt from ending the script
    host().on_present = [this, at_start] {
      // Later presents of an unchanged prompt (the key read after it) are no new step.
      if (!PromptShown() || (!steps_.empty() && steps_.back().attr == attr(35, 25))) return;
      if (steps_.empty() && at_start) at_start(now_ms());
      steps_.push_back(Step{now_ms(), attr(35, 25), pc().mouse.pointer_shown()});
    };
  }
  int Passes() const {
    int n = 0;
    for (const Step& s : steps_) n += s.attr == 0x0F;
    return n;
  }
  // Runs the viewer; the time it returned, or 0 when it was still waiting at the script's end.
  uint64_t Run() {
    try {
      mag::ShowAAscii();
    } catch (const pc::ScriptEnd&) {
      return 0;
    }
    return now_ms();
  }

  std::vector<Step> steps_;
};

struct ItemCase {
  int article;
  std::string row1, row2;
};

class ArtItemTest : public ArtTest, public ::testing::WithParamInterface<ItemCase> {};

// Each item streams its own record; a line feed reaches the console as CR LF, and the art's
// colours do not outlive it.
TEST_P(ArtItemTest, ShowsTheRecordFromTheByteAfterItsOffset) {
  Open({{6, Art("\x1b[1;31mSix\nsix")}, {7, Art("Seven\nseven")}, {8, Art("Eight\r\neight")}});
  Select(GetParam().article);
  std::vector<std::string> seen;
  host().call_at(300, [&] { seen = {text(1, 1, 6), text(1, 2, 6)}; });
  host().key_at(1000, 'k');
  ASSERT_NE(Run(), 0u);
  EXPECT_EQ(mag::article, GetParam().article);
  EXPECT_EQ(seen, (std::vector<std::string>{GetParam().row1, GetParam().row2}));
  EXPECT_EQ(pc().ansi.attr(), 0x07);
  EXPECT_EQ(mag::currentmenu, 3);
  EXPECT_EQ(mag::currentselect, GetParam().article - 5);
}

INSTANTIATE_TEST_SUITE_P(ArtAds, ArtItemTest,
                         ::testing::Values(ItemCase{6, "Six   ", "six   "},
                                           ItemCase{7, "Seven ", "seven "},
                                           ItemCase{8, "Eight ", "eight "}));

TEST_F(ArtTest, TheArtsOwnColoursReachTheScreenAndAreResetAfter) {
  Open({{6, Art("\x1b[1;31mR")}});
  mag::article = 6;
  host().call_at(kLate, [] {});  // keeps the idle polls of the stream from ending the script
  ASSERT_EQ(mag::ShowAscii(), 1);
  EXPECT_EQ(ch(1, 1), 'R');
  EXPECT_EQ(attr(1, 1), 0x0C);
  EXPECT_EQ(pc().ansi.attr(), 0x07);
  EXPECT_EQ(dos::console_state().attr, 0x07);
}

TEST_F(ArtTest, ABrokenEscapeSequenceAtTheEndDoesNotHang) {
  Open({{7, Art("AB\x1b[3")}});
  mag::article = 7;
  host().call_at(kLate, [] {});
  EXPECT_EQ(mag::ShowAscii(), 1);
  EXPECT_EQ(text(1, 1, 2), "AB");
}

// A key stops the art after the byte just written, and neither it nor any other key typed
// meanwhile ends the prompt. An extended key there leaves its second code for the menu.
TEST_F(ArtTest, AKeyStopsTheArtAndIsThrownAway) {
  std::string art;
  for (int i = 0; i < 1500; ++i) art.push_back(static_cast<char>('0' + i % 10));
  Open({{6, Art(art)}});
  Select(6);
  host().set_poll_cost_us(1000);  // one byte a millisecond
  host().text_at(100, "ab");
  int drawn = -1, next = -1;
  host().call_at(1000, [&] {
    drawn = 0;
    for (int row = 1; row <= 24; ++row)
      for (int col = 1; col <= 80; ++col) drawn += ch(col, row) != ' ';
    next = dos::fgetc(mag::dfp);
  });
  host().ext_key_at(2000, kDown);
  const uint64_t returned = Run();
  ASSERT_GE(returned, 2000u);

  EXPECT_NEAR(drawn, 100, 2);
  EXPECT_EQ(next, '0' + drawn % 10) << "a byte was read but not shown";
  ASSERT_TRUE(dos::kbhit());
  EXPECT_EQ(dos::getch(), kDown);
}

struct EmptyCase {
  const char* name;
  int article;  // only article 6's record is in the file
  std::string record;
};

class EmptyArtTest : public ArtTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyArtTest, ShowsABlackScreenWithThePrompt) {
  Open({{6, GetParam().record}});
  Select(GetParam().article);
  std::vector<std::string> rows;
  std::vector<uint8_t> marker_attrs;
  bool cursor_visible = true;
  host().call_at(300, [&] {
    for (int row = 1; row <= 25; ++row) rows.push_back(text(1, row, 80));
    for (int col : {31, 32, 33, 34, 46, 47, 48, 49}) marker_attrs.push_back(attr(col, 25));
    cursor_visible = pc().cursor().visible;
  });
  host().key_at(1000, 'k');
  ASSERT_NE(Run(), 0u);
  ASSERT_EQ(rows.size(), 25u);

  for (int row = 1; row <= 24; ++row) EXPECT_EQ(rows[row - 1], std::string(80, ' ')) << row;
  EXPECT_EQ(rows[24].substr(30, 19), "\xFE\xFE\xFE PRESS A KEY \xFE\xFE\xFE");
  const std::vector<uint8_t> want = {0x08, 0x07, 0x0F, marker_attrs[3],
                                     marker_attrs[4], 0x0F, 0x07, 0x08};
  EXPECT_EQ(marker_attrs, want);
  EXPECT_EQ(marker_attrs[3] & 0x70, 0);  // columns 34 and 46 untouched on the black screen
  EXPECT_EQ(marker_attrs[4] & 0x70, 0);
  EXPECT_FALSE(cursor_visible);
}

INSTANTIATE_TEST_SUITE_P(
    Records, EmptyArtTest,
    ::testing::Values(EmptyCase{"MarkerFirst", 6, "\xFA" "never shown"},
                      EmptyCase{"FFFirst", 6, "\xFF" "never shown"},
                      EmptyCase{"EndOfFileFirst", 6, ""},
                      EmptyCase{"OffsetPastTheEnd", 8, Art("short")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArtTest, PromptCyclesFourColoursIn100msStepsWithThePointerHidden) {
  Open({{6, Art("x")}});
  Select(6);
  EnableMouse();
  WatchPrompt([this](uint64_t t0) { host().key_at(t0 + 1050, 'k'); });
  ASSERT_NE(Run(), 0u);

  ASSERT_EQ(steps_.size(), 12u) << "three passes of four steps";
  const uint8_t colours[] = {0x0F, 0x09, 0x01, 0x07};
  for (size_t i = 0; i < steps_.size(); ++i) {
    EXPECT_EQ(steps_[i].attr, colours[i % 4]) << i;
    EXPECT_EQ(steps_[i].t_ms, steps_[0].t_ms + 100 * i) << i;
    EXPECT_FALSE(steps_[i].pointer_shown) << i;
  }
  EXPECT_TRUE(pc().mouse.pointer_shown());
}

struct ButtonCase {
  const char* name;
  uint64_t down, up;  // from the prompt's first step
  uint8_t buttons;
  int passes;         // a key during pass 3 ends a prompt that missed the button
};

class PromptButtonTest : public ArtTest, public ::testing::WithParamInterface<ButtonCase> {};

// Only the sample that opens the third step counts; the first and second steps sample too,
// the fourth does not.
TEST_P(PromptButtonTest, CountsOnlyAtTheThirdStep) {
  const ButtonCase& c = GetParam();
  Open({{6, Art("x")}});
  Select(6);
  EnableMouse();
  WatchPrompt([this, c](uint64_t t0) {
    host().mouse_at(t0 + 1, 40, 10, 0);  // the pointer there before the press, as a hand moves it
    host().mouse_at(t0 + c.down, 40, 10, c.buttons);
    host().mouse_at(t0 + c.up, 40, 10, 0);
    host().key_at(t0 + 1050, 'k');
  });
  ASSERT_NE(Run(), 0u);
  EXPECT_EQ(Passes(), c.passes);
  EXPECT_EQ(mag::currentmenu, 3);
  EXPECT_EQ(mag::currentselect, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, PromptButtonTest,
    ::testing::Values(ButtonCase{"HeldAtTheThirdSample", 190, 210, 1, 1},
                      ButtonCase{"MiddleAtTheThirdSample", 190, 210, 4, 1},
                      ButtonCase{"HeldAtTheThirdSampleOfPass2", 590, 610, 2, 2},
                      ButtonCase{"OnlyAtTheFirstAndSecondSamples", 390, 510, 1, 3},
                      ButtonCase{"BetweenSamples", 210, 290, 1, 3},
                      ButtonCase{"ThroughTheFourthStep", 250, 390, 1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArtTest, WithoutADataFileReportsOnTheMainMenuWithoutAPrompt) {
  EnableMouse();
  Select(7);
  mag::ShowAAscii();  // the empty script would end any wait for a key
  EXPECT_EQ(text(1, 1, 25), "ERROR: cannot find ascii!");
  for (int col = 1; col <= 7; ++col) EXPECT_EQ(attr(col, 1), 0x8C) << col;
  for (int col = 8; col <= 25; ++col) EXPECT_EQ(attr(col, 1), 0x0C) << col;
  EXPECT_EQ(dos::console_state().attr & 0x0F, dos::WHITE);
  EXPECT_NE(text(35, 25, 11), kPrompt);
  EXPECT_TRUE(pc().mouse.pointer_shown());
}

}  // namespace
