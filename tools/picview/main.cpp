// picview: shows one picture full-screen in the terminal and waits for a key or a click.
// The magazine runs it as its external picture viewer; see options.h for the command line.
// Exit status: 0 shown, 1 the picture or the terminal could not be used, 2 bad command line.
#include <cstdio>
#include <string>

#include "cell_size.h"
#include "options.h"
#include "picture.h"
#include "probe.h"
#include "redraw_pacer.h"
#include "reader_input.h"
#include "render.h"
#include "terminal.h"

int main(int argc, char** argv) {
  picview::Options opt;
  std::string error;
  if (!picview::ParseOptions(argc, argv, &opt, &error)) {
    std::fprintf(stderr, "picview: %s\n", error.c_str());
    return 2;
  }
  if (opt.help) {
    std::fputs(picview::HelpText(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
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
  // The terminal is asked once it is in raw mode, so the answers are neither echoed nor
  // left for the magazine; a key pressed meanwhile still ends the picture once it is shown.
  if (!term.take_over()) {
    std::fprintf(stderr, "picview: the terminal does not take raw mode, so keys cannot be read\n");
    return 1;
  }
  // What the environment says about the terminal, decided once, as the magazine decides it.
  const pc::TerminalEnvironment env = pc::DecideEnvironment(pc::EnvironmentVariables::OfProcess());
  picview::ReaderInput input;
  const picview::Probed answers =
      picview::AskTerminal(env, term.input_fd(), term.output_fd(), 1'000'000, input);
  // The cell's pixels, where the window size has none, as the answers give them for the size
  // the terminal had when asked.
  picview::Screen asked;
  term.size(&asked.cols, &asked.rows, &asked.px_w, &asked.px_h);
  const picview::CellSize cell = picview::CellFromAnswers(answers, asked.cols, asked.rows);
  picview::Renderer renderer(answers, env);
  term.set_kitty_images(renderer.graphics() == picview::Graphics::Kitty);

  // Resizes come in storms: after each frame they are held back for the pacer's gap, then
  // one that came meanwhile is drawn at the size the window has then. A resume draws at once.
  picview::RedrawPacer pacer;
  bool held = false;
  bool lost = false;
  for (bool draw = true;;) {
    if (draw) {
      picview::Screen s;
      term.size(&s.cols, &s.rows, &s.px_w, &s.px_h);
      term.write(renderer.frame(pic, opt, picview::WithPixels(s, cell)));
      pacer.drew(picview::NowUs());
      held = true;
      term.hold_resizes(true);
    }
    if (answers.key) break;
    using Event = picview::Terminal::Event;
    const Event e = term.wait(input, held ? pacer.release_us() : UINT64_MAX);
    if (e == Event::Due) {
      // A resize held back arrives as the hold ends.
      held = false;
      term.hold_resizes(false);
    }
    if (e == Event::Resized) pacer.resized();
    if (e == Event::Resized || e == Event::Due) {
      draw = pacer.due(picview::NowUs());
      continue;
    }
    draw = e == Event::Redraw;
    if (e == Event::Lost) lost = true;
    if (!draw) break;
  }
  term.give_back();
  if (lost) return 1;
  if (!opt.quiet)
    std::printf("picview: %s, %dx%d, shown with %s\n", opt.file.c_str(), pic.width, pic.height,
                picview::GraphicsName(renderer.graphics()));
  return 0;
}
