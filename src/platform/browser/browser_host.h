// Runs a program of the emulated PC in a web page: the screen is the page's canvas, keys and
// mouse come from the page, every wait lets the page go on (Asyncify), and programs the PC
// would start from disk are built-in programs of the page.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// A program the page can run in place of a program file: argv as the loader passes it.
struct BuiltInProgram {
  const char* name;  // the file name it answers to, e.g. "VIEWER.EXE"
  int (*run)(int argc, const char* const argv[]);
};

// The screen in words for the page's mirror and its announcements. The host fills it from the
// screen's cells (each row's words, the highlight that moved); a narrator that knows the
// program may say it better: change the lines, set or clear what is announced.
struct Narration {
  bool picture = false;             // a picture is on the monitor, not the text screen
  std::vector<std::string> lines;   // the mirror, in reading order
  std::string announce;             // said once, politely; empty: nothing to say
};
using Narrator = void (*)(Narration& n);

// Runs `program` on the page's screen, again each time the reader asks for it after it ended
// (a key or a click on the final screen), calling `reset` before each new run. Never returns.
[[noreturn]] void RunInBrowser(int (*program)(), void (*reset)(), const BuiltInProgram* programs,
                               size_t count, Narrator narrator = nullptr);

// For built-in programs: shows a PNG picture on the monitor in the graphics mode mode_w x
// mode_h until a key or a click, then gives the text screen back. False when the picture
// cannot be decoded.
bool ShowPictureInBrowser(const uint8_t* png, size_t size, int mode_w, int mode_h);

}  // namespace pc
