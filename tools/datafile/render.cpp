/*
 * Plays art bytes through the headless PC's console output, then turns the video memory into UTF-8
 * text with 24-bit colour escapes, one line per screen row.
 */
#include "datafile/render.h"

#include <cstdio>

#include "console/dos_stdio.h"
#include "platform/cp437.h"
#include "platform/headless/headless_host.h"
#include "platform/machine.h"
#include "platform/vga_look.h"

namespace datafile {

namespace {

void AppendColour(std::string& s, uint8_t attr) {
  // The low nibble selects the foreground, bits 4 to 6 the background and bit 7 blink; each
  // palette entry is split as 0xRRGGBB. The leading 0 resets the previous cell's blink.
  const uint32_t fg = pc::kVgaRgb[attr & 0x0F], bg = pc::kVgaRgb[(attr >> 4) & 0x07];
  char buf[64];
  std::snprintf(buf, sizeof buf, "\x1b[0;38;2;%u;%u;%u;48;2;%u;%u;%u%sm", fg >> 16, (fg >> 8) & 0xFF,
                fg & 0xFF, bg >> 16, (bg >> 8) & 0xFF, bg & 0xFF, (attr & 0x80) ? ";5" : "");
  s += buf;
}

}  // namespace

std::string ScreenToAnsi(const pc::VideoMemory& video, int rows) {
  std::string s;
  char glyph[4];
  for (int row = 0; row < rows; ++row) {
    // -1 matches no attribute, so each row opens with its own colour, which is needed because
    // every row ends with a reset.
    int last = -1;
    for (int col = 0; col < pc::kColumns; ++col) {
      const uint8_t attr = video.attr(col, row);
      if (attr != last) AppendColour(s, attr);
      last = attr;
      s.append(glyph, pc::Cp437ToUtf8(video.ch(col, row), glyph));
    }
    s += "\x1b[0m\n";
  }
  return s;
}

std::string RenderArt(std::span<const uint8_t> art) {
  // As the viewer does: a cleared 80x25 colour screen, then every byte through standard output.
  pc::HeadlessHost host(false);
  pc::machine().set_mode(pc::kModeC80);
  dos::stdout_reset();
  for (uint8_t b : art) dos::putc(b);
  return ScreenToAnsi(pc::machine().video, 25);
}

}  // namespace datafile
