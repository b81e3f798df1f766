// picview: shows one picture full-screen in the terminal and waits for a key or a click.
// The magazine runs it as its external picture viewer; see options.h for the command line.
// Exit status: 0 shown, 1 the picture or the terminal could not be used, 2 bad command line.
#include <cstdio>
#include <string>

#include "options.h"
#include "picture.h"
#include "render.h"
#include "terminal.h"

int main(int argc, char** argv) {
  picview::Options opt;
  std::string error;
  if (!picview::ParseOptions(argc, argv, &opt, &error)) {
    std::fprintf(stderr, "picview: %s\n", error.c_str());
    return 2;
  }
  picview::Picture pic;
  if (!picview::LoadPicture(opt.file, &pic, &error)) {
    std::fprintf(stderr, "picview: %s: %s\n", opt.file.c_str(), error.c_str());
    return 1;
  }
  picview::Terminal term;
  if (!term.open(&error)) {
    std::fprintf(stderr, "picview: %s\n", error.c_str());
    return 1;
  }
  picview::Renderer renderer;
  term.set_kitty_images(renderer.graphics() == picview::Graphics::Kitty);
  term.take_over();

  bool lost = false;
  for (bool draw = true;;) {
    if (draw) {
      picview::Screen s;
      term.size(&s.cols, &s.rows, &s.px_w, &s.px_h);
      term.write(renderer.frame(pic, opt, s));
    }
    const picview::Terminal::Event e = term.wait();
    draw = e == picview::Terminal::Event::Redraw;
    if (e == picview::Terminal::Event::Lost) lost = true;
    if (!draw) break;
  }
  term.give_back();
  if (lost) return 1;
  if (!opt.quiet)
    std::printf("picview: %s, %dx%d, shown with %s\n", opt.file.c_str(), pic.width, pic.height,
                picview::GraphicsName(renderer.graphics()));
  return 0;
}
