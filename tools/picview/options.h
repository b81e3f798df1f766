// The viewer's command line: picview [-SUPPRESS] [-Q] [-M WxHxC] FILE
//   -SUPPRESS  no key-hint line under the picture: the picture alone on a black screen
//   -Q         quiet: nothing is printed when the picture was shown
//   -M WxHxC   the graphics mode the picture was made for (width x height x colours); the
//              picture is shown with that mode's shape, a 4:3 screen. Without it the
//              picture's pixels are taken as square.
// Options may come in any order and in any letter case, as DOS programs took them.
// picview --help (or -h) prints the command line and exits.
#pragma once
#include <string>

namespace picview {

struct Options {
  bool help = false;
  bool suppress = false;
  bool quiet = false;
  bool have_mode = false;
  int mode_w = 0, mode_h = 0;
  long mode_colours = 0;
  std::string file;
};

// False with a one-line reason in *error for a command line that cannot be used.
bool ParseOptions(int argc, char** argv, Options* out, std::string* error);

// What --help prints.
const char* HelpText();

}  // namespace picview
