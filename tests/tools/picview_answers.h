// A terminal's answers to the picture viewer's queries, as it sends them, and what the viewer
// learns from them through its own input: a terminal that said just this and nothing else.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "picview/probe.h"
#include "picview/reader_input.h"
#include "picview/render.h"

namespace picview_test {

using Size = pc::CapabilityProbe::Size;

// What a terminal offering g says: its graphics answer, the sizes it tells (CSI 16 t's cell,
// 14 t's text area, 18 t's text area in cells; none for 0), its direct colour, then DA1.
inline std::string AnswersOf(picview::Graphics g, Size cell = {}, Size area = {}, Size text = {},
                             bool direct_colour = false) {
  std::string wire;
  if (g == picview::Graphics::Kitty) wire += "\x1b_Gi=31;OK\x1b\\";
  if (g == picview::Graphics::Iterm) wire += "\x1bP>|iTerm2 3.5.0\x1b\\";
  auto report = [&wire](int kind, Size s) {
    if (s.w > 0 && s.h > 0)
      wire += "\x1b[" + std::to_string(kind) + ";" + std::to_string(s.h) + ";" + std::to_string(s.w) + "t";
  };
  report(6, cell);
  report(4, area);
  report(8, text);
  if (direct_colour) wire += "\x1bP1+r524742\x1b\\";
  wire += g == picview::Graphics::Sixel ? "\x1b[?62;4;22c" : "\x1b[?62;22c";
  return wire;
}

// What the viewer learns when the terminal answers its queries with wire at once.
inline picview::Probed Heard(const std::string& wire) {
  picview::ReaderInput input;
  pc::CapabilityProbe probe;
  input.listen(&probe);
  probe.sent(0);
  input.feed(reinterpret_cast<const uint8_t*>(wire.data()), wire.size(), 0);
  input.listen(nullptr);
  picview::Probed p = picview::Learned(probe, input);
  p.asked = true;
  return p;
}

// The viewer after a terminal offering g told these sizes: every one of them taken.
inline picview::Probed Told(picview::Graphics g, Size cell = {}, Size area = {}, Size text = {}) {
  const picview::Probed p = Heard(AnswersOf(g, cell, area, text));
  EXPECT_TRUE(p.probe.fenced());
  EXPECT_FALSE(p.key);
  for (const auto& [told, taken] : {std::pair{cell, p.probe.cell_px()}, {area, p.probe.window_px()},
                                    {text, p.probe.text_cells()}}) {
    EXPECT_EQ(taken.w, told.w > 0 && told.h > 0 ? told.w : 0);
    EXPECT_EQ(taken.h, told.w > 0 && told.h > 0 ? told.h : 0);
  }
  return p;
}

}  // namespace picview_test
