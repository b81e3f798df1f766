// What a terminal's answers prove (direct colour, graphics, its name, sizes), fed through the
// input decoder exactly as the host does; the environment's side is TerminalEnvironment's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/capabilities.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/palette.h"

namespace {

TEST(CapabilityQuery, OneBatchFencedByDa1) {
  const std::string colour = pc::CapabilityQuery({.colour = true});
  EXPECT_EQ(colour,
            "\x1bP+q524742;5463\x1b\\"
            "\x1b[38;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m"
            "\x1b[c");
  EXPECT_EQ(pc::CapabilityQuery({.cursor_style = true}), "\x1bP$q q\x1b\\\x1b[c");
  EXPECT_EQ(pc::CapabilityQuery({.cell_size = true}), "\x1b[16t\x1b[14t\x1b[18t\x1b[c");
  const std::string all =
      pc::CapabilityQuery({.colour = true, .cursor_style = true, .kitty = true, .name = true, .cell_size = true});
  EXPECT_NE(all.find("\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"), std::string::npos);
  EXPECT_NE(all.find("\x1b[>0q"), std::string::npos);
  // Without the kitty query there is no APC at all (a multiplexer takes one for a title).
  EXPECT_EQ(pc::CapabilityQuery({.colour = true, .cursor_style = true, .name = true}).find("\x1b_"),
            std::string::npos);
  // DA1 closes the batch: nothing may follow it.
  for (const std::string& q : {colour, all, pc::CapabilityQuery({.name = true}), pc::CapabilityQuery({})})
    EXPECT_EQ(q.rfind("\x1b[c"), q.size() - 3);
}

// Bytes from the terminal through the decoder into a probe, as the host wires them.
class ProbeRun : public pc::InputSink {
 public:
  pc::CapabilityProbe probe;
  std::vector<pc::InputEvent> keys;
  uint64_t now = 0;
  int changes = 0;

  void feed(uint64_t at_us, const std::string& bytes) {
    now = at_us;
    decoder_.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), at_us, *this);
  }
  void on_input(const pc::InputEvent& e) override { keys.push_back(e); }
  void on_answer(const pc::TerminalAnswer& a) override { changes += probe.on_answer(a, now); }

 private:
  pc::InputDecoder decoder_;
};

struct ProbeCase {
  const char* name;
  std::vector<std::pair<uint64_t, std::string>> reads;  // (ms after the query, bytes)
  bool direct, sixel, kitty, fenced;
  const char* version;
};

TEST(CapabilityProbe, ReadsWhatTerminalsAnswer) {
  const ProbeCase cases[] = {
      // Recorded from xterm 379 (no COLORTERM): it keeps the direct colour, names itself.
      {"xterm",
       {{3, "\x1bP1$r0;38:2::1:2:3m\x1b\\\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"}},
       true, false, false, true, "XTerm(379)"},
      // The same xterm started as a VT340: attribute 4, sixel graphics.
      {"xterm_vt340",
       {{3, "\x1bP1$r0;38:2::1:2:3m\x1b\\\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c"}},
       true, true, false, true, "XTerm(379)"},
      // A terminal that approximates the direct colour to its 256 palette proves nothing.
      {"approximating", {{2, "\x1bP1$r0;38;5;16m\x1b\\\x1b[?62;22c"}}, false, false, false, true, ""},
      {"tcap_rgb", {{2, "\x1bP1+r524742=382F382F38\x1b\\\x1b[?62c"}}, true, false, false, true, ""},
      {"tcap_tc", {{2, "\x1bP1+r5463\x1b\\\x1b[?62c"}}, true, false, false, true, ""},
      {"tcap_unknown", {{2, "\x1bP0+r524742\x1b\\\x1b[?62c"}}, false, false, false, true, ""},
      {"semicolon_form", {{2, "\x1bP1$r0;38;2;1;2;3m\x1b\\\x1b[?62c"}}, true, false, false, true, ""},
      // Recorded from libvterm: the colour without the colour space.
      {"libvterm", {{1, "\x1bP1$r38:2:1:2:3m\x1b\\\x1b[?1;2c"}}, true, false, false, true, ""},
      {"kitty", {{2, "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;c"}}, false, false, true, true, "kitty(0.26.5)"},
      {"kitty_error_is_no", {{2, "\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\\x1b[?62;c"}}, false, false, false, true, ""},
      // tmux answers for itself: a name and DA1, nothing more.
      {"tmux", {{1, "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c"}}, false, false, false, true, "tmux 3.3a"},
      // Split across reads on a slow link, all inside the limit.
      {"split", {{300, "\x1bP1$r0;38:2:"}, {700, ":1:2:3m\x1b"}, {950, "\\\x1b[?6"}, {990, "2c"}},
       true, false, false, true, ""},
      // Nothing but DA1 after the limit: given up on, the late answer changes nothing.
      {"late", {{1001, "\x1bP1+r524742\x1b\\\x1b[?62;4c"}}, false, false, false, false, ""},
      // After the fence, an answer belongs to nobody (a second program's, a repeat).
      {"after_fence", {{5, "\x1b[?62c\x1bP1+r524742\x1b\\\x1b[?62;4c"}}, false, false, false, true, ""},
      // Before the query went out (negative times are not possible: fed before sent()).
      {"silent", {}, false, false, false, false, ""},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeRun run;
    run.feed(500'000, "\x1b[?1;2c");  // an answer to someone else, before our query
    run.probe.sent(1'000'000);
    for (const auto& [ms, bytes] : c.reads) run.feed(1'000'000 + ms * 1000, bytes);
    EXPECT_EQ(run.probe.direct_colour(), c.direct);
    EXPECT_EQ(run.probe.sixel(), c.sixel);
    EXPECT_EQ(run.probe.kitty_graphics(), c.kitty);
    EXPECT_EQ(run.probe.fenced(), c.fenced);
    EXPECT_EQ(run.probe.version(), c.version);
    EXPECT_TRUE(run.keys.empty());
    EXPECT_FALSE(run.probe.pending(1'000'000 + pc::kProbeLimitUs));
  }
}

// The reader's cursor style and the window's sizes, as xterm and VTE answer them; anything
// malformed is no answer at all.
TEST(CapabilityProbe, CursorStyleAndWindowReports) {
  struct {
    const char* name;
    std::string bytes;
    int cursor;
    pc::CapabilityProbe::Size cell, window, text;
  } const cases[] = {
      {"xterm", "\x1bP1$r2 q\x1b\\\x1b[6;17;9t\x1b[4;425;720t\x1b[8;25;80t\x1b[?64c", 2, {9, 17}, {720, 425}, {80, 25}},
      // VTE: no cell size, no cursor style; window pixels and the text area.
      {"vte", "\x1b[4;552;800t\x1b[8;24;80t\x1b[?65;1;9c", -1, {}, {800, 552}, {80, 24}},
      {"steady_underline", "\x1bP1$r4 q\x1b\\\x1b[?62c", 4, {}, {}, {}},
      {"refused_decrqss", "\x1bP0$r\x1b\\\x1b[?62c", -1, {}, {}, {}},
      {"style_out_of_range", "\x1bP1$r7 q\x1b\\\x1bP1$r12 q\x1b\\\x1b[?62c", -1, {}, {}, {}},
      {"zero_or_huge_sizes", "\x1b[6;0;9t\x1b[4;1;999999t\x1b[8;25t\x1b[9;25;80t\x1b[?62c", -1, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeRun run;
    run.probe.sent(0);
    run.feed(1000, c.bytes);
    EXPECT_TRUE(run.probe.fenced());
    EXPECT_TRUE(run.keys.empty());
    EXPECT_EQ(run.probe.cursor_style(), c.cursor);
    EXPECT_EQ(run.probe.cell_px().w, c.cell.w);
    EXPECT_EQ(run.probe.cell_px().h, c.cell.h);
    EXPECT_EQ(run.probe.window_px().w, c.window.w);
    EXPECT_EQ(run.probe.window_px().h, c.window.h);
    EXPECT_EQ(run.probe.text_cells().w, c.text.w);
    EXPECT_EQ(run.probe.text_cells().h, c.text.h);
  }
}

// A key typed ahead of the answers (Y before the greeting) neither hides the proof nor is lost.
TEST(CapabilityProbe, KeyTypedAheadOfTheAnswers) {
  ProbeRun run;
  run.probe.sent(0);
  run.feed(2000, "y\x1bP1$r0;38:2::1:2:3m\x1b\\");
  run.feed(2500, "\x1b[?64;1;2c\r");
  EXPECT_TRUE(run.probe.direct_colour());
  EXPECT_TRUE(run.probe.fenced());
  ASSERT_EQ(run.keys.size(), 2u);
  EXPECT_EQ(run.keys[0].key.ascii, 'y');
  EXPECT_EQ(run.keys[1].key.ascii, 13);
}

TEST(CapabilityProbe, DirectColourIsProvenOnce) {
  pc::CapabilityProbe p;
  p.sent(0);
  const std::string rgb = "1+r524742";
  pc::TerminalAnswer a{pc::TerminalAnswer::kDeviceControl, reinterpret_cast<const uint8_t*>(rgb.data()), rgb.size()};
  EXPECT_FALSE(p.direct_colour());
  EXPECT_TRUE(p.on_answer(a, 10));
  EXPECT_FALSE(p.on_answer(a, 20));  // a repeat tells nothing new
  EXPECT_TRUE(p.direct_colour());
}

// Each VGA colour's stand-in among the fixed entries 16-255 of the xterm palette.
TEST(Palette, VgaColoursToXterm256) {
  struct { uint8_t dos, xterm; uint32_t rgb; } const expected[16] = {
      {0, 16, 0x000000},  {1, 19, 0x0000AF},  {2, 34, 0x00AF00},  {3, 37, 0x00AFAF},
      {4, 124, 0xAF0000}, {5, 127, 0xAF00AF}, {6, 130, 0xAF5F00}, {7, 248, 0xA8A8A8},
      {8, 240, 0x585858}, {9, 63, 0x5F5FFF},  {10, 83, 0x5FFF5F}, {11, 87, 0x5FFFFF},
      {12, 203, 0xFF5F5F}, {13, 207, 0xFF5FFF}, {14, 227, 0xFFFF5F}, {15, 231, 0xFFFFFF},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(static_cast<int>(e.dos));
    EXPECT_EQ(pc::VgaToXterm256(e.dos), e.xterm);
    EXPECT_EQ(pc::Xterm256Rgb(e.xterm), e.rgb);
  }
  // Brown stays brown, not the yellow a theme or a plain rounding would give.
  EXPECT_NE(pc::VgaToXterm256(6), pc::VgaToXterm256(14));
}

TEST(Palette, NeverTheThemedEntries) {
  for (uint32_t rgb : {0x000000u, 0x800000u, 0x008000u, 0xC0C0C0u, 0x808080u, 0x010101u, 0xFEFEFEu})
    EXPECT_GE(pc::NearestXterm256(rgb), 16) << std::hex << rgb;
  EXPECT_EQ(pc::NearestXterm256(0x080808), 232);  // the darkest grey of the ramp
  EXPECT_EQ(pc::NearestXterm256(0xEEEEEE), 255);
  EXPECT_EQ(pc::Xterm256Rgb(196), 0xFF0000u);
}

}  // namespace
