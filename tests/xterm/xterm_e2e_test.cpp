// The magazine as a reader sees it in a real xterm: started under Xvfb, driven with xdotool
// (keys, and a click on a toolbar title), checked by pixels of screenshots at known cells.
// Each check saves its last screenshot as a PNG beside the test (XTERM_SHOTS) for a look.
// XTERM_E2E_PROGRAM replaces the magazine by a command that reaches it another way (the SSH
// test passes an ssh client, so the same checks prove what a reader over SSH sees).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "x_session.h"

namespace {

// The VGA colours the checks look for.
constexpr uint32_t kBlack = 0x000000, kCyan = 0x00AAAA, kLightGrey = 0xAAAAAA, kLightCyan = 0x55FFFF,
                   kWhite = 0xFFFFFF, kLightBlue = 0x5555FF, kLightGreen = 0x55FF55;

// A picture: far more colours than the sixteen of any text screen.
bool ShowsPicture(const xt::Shot& s) {
  std::set<uint32_t> seen;
  for (uint32_t px : s.px)
    if (seen.insert(px).second && seen.size() > 32) return true;
  return false;
}

// The terminal cell of the PC's top-left one: the 80x25 screen centred in the window.
struct Origin {
  int x = 0, y = 0;
};

xt::Display* g_display = nullptr;

std::vector<std::string> Magazine() {
  const char* via = std::getenv("XTERM_E2E_PROGRAM");
  return {via && *via ? via : DH_PROGRAM_PATH};
}

struct Terminal {
  const char* name;
  std::vector<std::string> xterm_args;
  std::vector<std::string> env;
};

class XtermE2E : public ::testing::TestWithParam<Terminal> {
 protected:
  // The bundled issue, with its own picture viewer, in xterm of the given kind.
  std::unique_ptr<xt::Xterm> start(const Terminal& t, int cols = 80, int rows = 25) {
    xt::Xterm::Options o;
    o.cols = cols;
    o.rows = rows;
    o.xterm_args = t.xterm_args;
    o.env = t.env;
    o.dir = DH_ISSUE_DIR;
    o.command = Magazine();
    return std::make_unique<xt::Xterm>(*g_display, o);
  }
  std::string shot(const char* what) { return std::string(GetParam().name) + "_" + what; }

  // From the start to the main menu: the greeting's question, the intro picture, menu 1.
  void to_the_menu(xt::Xterm& x, Origin o = {}) {
    ASSERT_TRUE(x.wait_for(shot("greeting"), [&](const xt::Shot& s) { return greeting(x, s, o); }))
        << "no greeting in VGA light grey";
    ASSERT_TRUE(x.key("y"));
    ASSERT_TRUE(x.wait_for(shot("intro"), [&](const xt::Shot& s) { return x.colours(s, o.x + 40, o.y + 12) > 1; }))
        << "no intro picture";
    ASSERT_TRUE(x.key("space"));
    ASSERT_TRUE(x.wait_for(shot("menu1"), [&](const xt::Shot& s) { return menu_open(x, s, 4, 30, 17, o); }))
        << "menu 1 not open in VGA colours";
  }

 public:
  // "Choice:" on row 9 (0-based 8), light grey on black.
  static bool greeting(xt::Xterm& x, const xt::Shot& s, Origin o = {}) {
    return x.count(s, o.x, o.y + 8, kLightGrey) > 0 && x.count(s, o.x + 6, o.y + 8, kLightGrey) > 0;
  }

  // The open menu in exact VGA colours: its title light cyan and the others cyan on the
  // toolbar; its first item selected, white on light grey, with a blank cell of the box's
  // light grey before it.
  static bool menu_open(xt::Xterm& x, const xt::Shot& s, int title_col, int item_col, int item_row,
                        Origin o = {}) {
    for (int col : {4, 36, 64}) {  // the first letters of the three titles
      const uint32_t want = col == title_col ? kLightCyan : kCyan;
      if (x.count(s, o.x + col, o.y + 24, want) == 0) return false;
    }
    const int c = o.x + item_col, r = o.y + item_row;
    return x.count(s, c - 1, r, kLightGrey) == x.area(c - 1, r) &&
           x.count(s, c, r, kWhite) > 0 && x.count(s, c, r, kLightGrey) > 0;
  }

  // Every pixel of the window outside the PC's screen black: the border of a DOS screen.
  static bool border_black(xt::Xterm& x, const xt::Shot& s, int cols, int rows, Origin o) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        if ((r < o.y || r >= o.y + 25 || c < o.x || c >= o.x + 80) && x.count(s, c, r, kBlack) != x.area(c, r))
          return false;
    return true;
  }
};

TEST_P(XtermE2E, ExactVgaColoursAndAClickOnTheToolbar) {
  auto x = start(GetParam());
  to_the_menu(*x);
  // A click on "Art Ads" (on "Ads": the pointer stays there, showing that cell inverted)
  // opens menu 3.
  ASSERT_TRUE(x->click(68, 24));
  EXPECT_TRUE(x->wait_for(shot("menu3"), [&](const xt::Shot& s) { return menu_open(*x, s, 64, 26, 16); }))
      << "the click did not open menu 3";
}

// A larger window: the screen centred at floor((100-80)/2), floor((30-25)/2) with a black
// border, and a click on "Art Ads" at that offset still opens menu 3.
TEST_P(XtermE2E, CentredInALargerWindowWithTheClickTranslated) {
  constexpr int kCols = 100, kRows = 30;
  const Origin o{10, 2};
  auto x = start(GetParam(), kCols, kRows);
  to_the_menu(*x, o);
  EXPECT_TRUE(x->wait_for(shot("centred_menu1"), [&](const xt::Shot& s) {
    return border_black(*x, s, kCols, kRows, o);
  })) << "the border is not black";
  ASSERT_TRUE(x->click(o.x + 68, o.y + 24));
  EXPECT_TRUE(x->wait_for(shot("centred_menu3"), [&](const xt::Shot& s) {
    return menu_open(*x, s, 64, 26, 16, o) && border_black(*x, s, kCols, kRows, o);
  })) << "the click did not open menu 3";
}

// xterm's default 80x24, which does not grow on request (its window operations are off): the
// view shows rows 1-24 for the greeting and the article, rows 2-25 for the menu, so the
// toolbar is on the window's last row and a click there opens its menu.
TEST_P(XtermE2E, ShortWindowShowsWhatEachScreenNeeds) {
  auto x = start(GetParam(), 80, 24);
  const Origin top{0, 0}, view_from_row2{0, -1};
  ASSERT_TRUE(x->wait_for(shot("short_greeting"), [&](const xt::Shot& s) { return greeting(*x, s, top); }))
      << "no greeting from the window's first row";
  ASSERT_TRUE(x->key("y"));
  ASSERT_TRUE(x->wait_for(shot("short_intro"), ShowsPicture)) << "no intro picture";
  ASSERT_TRUE(x->key("space"));
  ASSERT_TRUE(x->wait_for(shot("short_menu1"), [&](const xt::Shot& s) {
    return menu_open(*x, s, 4, 30, 17, view_from_row2);
  })) << "menu 1 not shown with its toolbar on the last row";
  ASSERT_TRUE(x->click(68, 23));
  ASSERT_TRUE(x->wait_for(shot("short_menu3"), [&](const xt::Shot& s) {
    return menu_open(*x, s, 64, 26, 16, view_from_row2);
  })) << "the click on the last row did not open menu 3";
  ASSERT_TRUE(x->key("Left"));
  ASSERT_TRUE(x->key("Left"));
  ASSERT_TRUE(x->wait_for(shot("short_menu1_again"), [&](const xt::Shot& s) {
    return menu_open(*x, s, 4, 30, 17, view_from_row2);
  }));
  // The article's first text row (row 4) in light blue, where rows 1-24 put it.
  ASSERT_TRUE(x->key("Return"));
  ASSERT_TRUE(x->wait_for(shot("short_article"), [&](const xt::Shot& s) { return x->count(s, 1, 3, kLightBlue) > 0; }))
      << "the article is not shown from its first row";
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, XtermE2E,
    ::testing::Values(
        // The environment says 24-bit.
        Terminal{"colorterm", {}, {"COLORTERM=truecolor"}},
        // Nothing says it (as over SSH): xterm proves it by its answer.
        Terminal{"answered", {}, {}}),
    [](const ::testing::TestParamInfo<Terminal>& i) { return std::string(i.param.name); });

// xterm as a VT340 answers DA1 with sixel graphics: the intro picture is real pixels, many
// colours inside one cell's area, where block symbols could show two.
TEST(XtermSixel, PictureAsRealPixels) {
  xt::Xterm::Options o;
  o.xterm_args = {"-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256"};
  o.dir = DH_ISSUE_DIR;
  o.command = Magazine();
  xt::Xterm x(*g_display, o);
  ASSERT_TRUE(x.wait_for("sixel_greeting", [&](const xt::Shot& s) { return XtermE2E::greeting(x, s); }));
  ASSERT_TRUE(x.key("y"));
  EXPECT_TRUE(x.wait_for("sixel_intro", [&](const xt::Shot& s) {
    for (int col : {30, 40, 50})
      if (x.colours(s, col, 12) > 4) return true;
    return false;
  })) << "no cell of the picture has more than four colours";
  ASSERT_TRUE(x.key("space"));
}

// What a reader's shell meets after the magazine, where the terminal answers the queries
// itself (no multiplexer between): the shell sets a steady block cursor and asks for the style
// (DECRQSS), runs the magazine, then the next program reads the terminal's input for a moment
// and asks for the style again. Nothing may wait at that input, and the style must be the one
// before. In xterm once through a whole run and once ended at once by an N typed before the
// greeting (answers to the start-up query still on their way when the magazine is done); in a
// VTE terminal (xfce4-terminal) through a whole run that also measures what VTE does apart:
// the window, opened at 80x24, grows to 80x25 and is given back, and the pictures keep 4:3
// though VTE puts no pixel size in the window size.
struct Session {
  const char* name;
  bool vte;          // xfce4-terminal, else xterm
  bool typed_ahead;  // N typed before the start, else a whole run
};

class LeftAsFound : public ::testing::TestWithParam<Session> {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/dh-xterm-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const std::string probe = TERM_PROBE_PATH;
    std::ofstream f(dir_ + "/session.sh");
    f << "#!/bin/sh\n"
      << "tty > " << dir_ << "/tty\n"
      << probe << " style 2\n"
      << probe << " cursor " << dir_ << "/cursor\n"
      // Every cell lit (spaces in reverse video) for measure(), where the cells are unknown.
      << (GetParam().vte ? "printf '\\033[7m'; for r in $(seq 24); do printf '%80s' ''; done; printf '\\033[0m'\n" : "")
      << "touch " << dir_ << "/ready\n"
      << "while [ ! -e " << dir_ << "/go ]; do sleep 0.05; done\n"
      << "printf '\\033[H\\033[2J'\n"
      << Magazine()[0] << "\n"
      << "echo $? > " << dir_ << "/status\n"
      << probe << " drain " << dir_ << "/drained\n"
      << probe << " cursor " << dir_ << "/cursor\n"
      << "touch " << dir_ << "/done\n"
      << "exec sleep 600\n";
    f.close();
    chmod((dir_ + "/session.sh").c_str(), 0755);
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

  std::string file(const std::string& name) const {
    std::ifstream f(dir_ + "/" + name);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  bool exists(const std::string& name) const { return access((dir_ + "/" + name).c_str(), F_OK) == 0; }
  // Polls until pred holds; false after limit_ms.
  static bool poll(const std::function<bool()>& pred, int limit_ms = 30000) {
    for (int waited = 0; !pred(); waited += 50) {
      if (waited >= limit_ms) return false;
      usleep(50'000);
    }
    return true;
  }
  bool wait_file(const std::string& name) const {
    return poll([&] { return exists(name); });
  }
  // The session terminal's size as the kernel has it, "ROWS COLS".
  std::string tty_size() const {
    std::string tty = file("tty"), out;
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    xt::Run({"stty", "-F", tty, "size"}, &out);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  std::string shot(const char* what) const { return std::string("left_") + GetParam().name + "_" + what; }

  std::string dir_;
};

// Width over height of the box holding every pixel that is not black.
double LitBoxAspect(const xt::Shot& s) {
  int x0 = s.w, y0 = s.h, x1 = -1, y1 = -1;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      if (s.at(x, y) != kBlack) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  return x1 < 0 ? 0 : double(x1 - x0 + 1) / (y1 - y0 + 1);
}

TEST_P(LeftAsFound, NothingAtTheShellsInputAndTheCursorStyleBack) {
  const Session& run = GetParam();
  xt::Xterm::Options o;
  o.dir = DH_ISSUE_DIR;
  o.command = {"/bin/sh", dir_ + "/session.sh"};
  if (run.vte) {
    // Opened at 80x24 as VTE terminals open, on black, without bars; no user settings.
    o.terminal = {"xfce4-terminal", "--disable-server", "--geometry=80x24+0+0", "--hide-menubar",
                  "--hide-toolbar", "--hide-scrollbar", "--hide-borders", "--color-bg=#000000", "-x"};
    o.env = {"XDG_CONFIG_HOME=" + dir_, "XDG_CACHE_HOME=" + dir_, "NO_AT_BRIDGE=1"};
    // Glyphs without antialiasing, so their pixels are the exact colours the checks look for.
    mkdir((dir_ + "/fontconfig").c_str(), 0700);
    std::ofstream(dir_ + "/fontconfig/fonts.conf")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
           "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
           "  <match target=\"font\"><edit name=\"antialias\" mode=\"assign\"><bool>false</bool></edit>\n"
           "    <edit name=\"rgba\" mode=\"assign\"><const>none</const></edit></match>\n"
           "</fontconfig>\n";
  }
  xt::Xterm x(*g_display, o);
  ASSERT_TRUE(wait_file("ready")) << "the session did not start";
  if (run.vte) {
    ASSERT_TRUE(x.measure(80, 24)) << "no window of xfce4-terminal";
    ASSERT_EQ(tty_size(), "24 80");
  }
  if (run.typed_ahead) {
    // N waits in the terminal's input (echoed by the line discipline) before the magazine runs:
    // on xterm's white, the cursor moves from the first cell to the second.
    const auto blank = [&](const xt::Shot& s, int col) { return x.count(s, col, 0, kWhite) == x.area(col, 0); };
    ASSERT_TRUE(x.wait_for(shot("shell"), [&](const xt::Shot& s) { return blank(s, 1) && blank(s, 2); }));
    ASSERT_TRUE(x.key("n"));
    ASSERT_TRUE(x.wait_for(shot("typed"), [&](const xt::Shot& s) { return !blank(s, 1) && blank(s, 2); }))
        << "the typed N did not reach the terminal";
  }
  std::ofstream(dir_ + "/go").close();

  if (!run.typed_ahead) {
    ASSERT_TRUE(x.wait_for(shot("greeting"), [&](const xt::Shot& s) { return XtermE2E::greeting(x, s); }))
        << "no greeting in VGA light grey (cells of " << x.cell_w() << "x" << x.cell_h() << " pixels)";
    if (run.vte) {
      EXPECT_TRUE(poll([&] { return tty_size() == "25 80"; })) << "the window did not grow: " << tty_size();
    }
    ASSERT_TRUE(x.key("y"));
    ASSERT_TRUE(x.wait_for(shot("intro"), ShowsPicture));
    // The intro picture's 320x200 mode fills a 4:3 screen. The terminal paints a sixel picture
    // band by band, so a shot taken early holds only its top: wait for the whole of it.
    if (run.vte) {
      const auto four_by_three = [](const xt::Shot& s) {
        return ShowsPicture(s) && std::abs(LitBoxAspect(s) - 4.0 / 3) <= 4.0 / 3 * 0.02;
      };
      EXPECT_TRUE(x.wait_for(shot("intro_whole"), four_by_three))
          << "the lit box of the intro picture is " << LitBoxAspect(x.last()) << " wide to 1 high, not 4:3";
    }
    ASSERT_TRUE(x.key("space"));
    ASSERT_TRUE(x.wait_for(shot("menu1"), [&](const xt::Shot& s) { return XtermE2E::menu_open(x, s, 4, 30, 17); }));
    // The first article: "Welcome aboard" in light blue on its first text row.
    ASSERT_TRUE(x.key("Return"));
    ASSERT_TRUE(x.wait_for(shot("article"), [&](const xt::Shot& s) { return x.count(s, 1, 3, kLightBlue) > 0; }));
    ASSERT_TRUE(x.key("Escape"));
    ASSERT_TRUE(x.wait_for(shot("back"), [&](const xt::Shot& s) { return XtermE2E::menu_open(x, s, 4, 30, 17); }));
    ASSERT_TRUE(x.click(68, 24));
    ASSERT_TRUE(x.wait_for(shot("menu3"), [&](const xt::Shot& s) { return XtermE2E::menu_open(x, s, 64, 26, 16); }));
    ASSERT_TRUE(x.key("Escape"));
    ASSERT_TRUE(x.wait_for(shot("exit_picture"), ShowsPicture));
    ASSERT_TRUE(x.key("space"));
    // The closing screen: its logo's light green and "Press a key to quit!" in light grey.
    ASSERT_TRUE(x.wait_for(shot("closer"), [&](const xt::Shot& s) {
      return x.count(s, 10, 4, kLightGreen) > 0 && x.count(s, 31, 24, kLightGrey) > 0;
    }));
    ASSERT_TRUE(x.key("space"));
  }
  ASSERT_TRUE(wait_file("done")) << "the session did not end";
  if (!run.typed_ahead) {
    // The farewell at the top of the window, printed once the window had its size back: one
    // printed before VTE shrinks the window goes into its scrollback, out of sight. (VTE,
    // grown, takes a line of its scrollback back into view: the farewell may follow it.)
    EXPECT_TRUE(x.wait_for(shot("farewell"), [&](const xt::Shot& s) {
      for (int row = 0; row < 2; ++row) {
        bool text = true;
        for (int col = 0; col < 4 && text; ++col) text = x.colours(s, col, row) > 1;
        if (text) return true;
      }
      return false;
    })) << "\"Thanks for creaming!\" is not at the top of the window after the run";
  }
  EXPECT_EQ(file("status"), "0\n");
  EXPECT_EQ(file("drained"), "\n") << "bytes left at the next program's input";
  // The answer before, whatever the terminal says (xterm: the steady block, 2), again after.
  const std::string cursor = file("cursor");
  const std::string before = cursor.substr(0, cursor.find('\n') + 1);
  if (!run.vte) {
    EXPECT_EQ(before, "\\x1bP1$r2 q\\x1b\\x5c\n");
  }
  EXPECT_EQ(cursor, before + before);
  if (run.vte) {
    EXPECT_TRUE(poll([&] { return tty_size() == "24 80"; })) << "the reader's size not given back: " << tty_size();
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, LeftAsFound,
                         ::testing::Values(Session{"xterm_whole_run", false, false}, Session{"xterm_n_typed_ahead", false, true},
                                           Session{"vte_whole_run", true, false}),
                         [](const ::testing::TestParamInfo<Session>& i) { return std::string(i.param.name); });

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::vector<std::string> tools{"Xvfb", "xterm", "xdotool", "xwd"};
  // The VTE runs (ctest's vte_e2e) need xfce4-terminal.
  if (::testing::GTEST_FLAG(filter).find("vte") != std::string::npos) tools.push_back("xfce4-terminal");
  for (const std::string& tool : tools) {
    if (xt::Run({"sh", "-c", "command -v " + tool}) != 0) {
      std::printf("xterm e2e: skipped: %s is not installed (scripts/install-deps.sh installs it)\n", tool.c_str());
      return 77;
    }
  }
  xt::Display display;
  std::string why;
  if (!display.start(&why)) {
    std::printf("xterm e2e: skipped: %s\n", why.c_str());
    return 77;
  }
  g_display = &display;
  return RUN_ALL_TESTS();
}
