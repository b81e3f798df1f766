/*
 * Reads picview's command line in one pass into a local Options, copied to *out only once the
 * whole line is accepted, so a failed parse leaves *out as it was; --help instead sets out->help
 * alone and returns at once, whatever follows it.
 */
#include "options.h"

#include <strings.h>

#include <cstring>

#include "picture_limits.h"

namespace picview {
bool ParseOptions(int argc, char** argv, Options* out, std::string* error) {
  Options o;
  bool have_file = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // A lone "-" has no second character and is taken as the file name.
    if (a[0] == '-' && a[1]) {
      // Help is matched in exact case, every other option through strcasecmp, so -q and -Suppress
      // work too.
      if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
        out->help = true;
        return true;
      } else if (strcasecmp(a, "-SUPPRESS") == 0) {
        o.suppress = true;
      } else if (strcasecmp(a, "-Q") == 0) {
        o.quiet = true;
      } else if (strcasecmp(a, "-M") == 0) {
        if (i + 1 >= argc) {
          *error = "-M needs a mode, e.g. 320x200x256";
          return false;
        }
        // The ++i consumes the mode, so it is never read as the file name.
        const std::optional<GraphicsMode> mode = ParseGraphicsMode(argv[++i]);
        if (!mode) {
          *error = std::string("bad mode '") + argv[i] + "' (want WIDTHxHEIGHTxCOLOURS, e.g. 320x200x256)";
          return false;
        }
        o.have_mode = true;
        o.mode_w = mode->width;
        o.mode_h = mode->height;
        o.mode_colours = mode->colours;
      } else {
        *error = std::string("unknown option '") + a + "'";
        return false;
      }
    } else if (have_file) {
      *error = std::string("one picture at a time: '") + a + "' is one too many";
      // A second bare argument fails the whole line rather than replacing the first.
      return false;
    } else {
      o.file = a;
      have_file = true;
    }
  }
  // Reached only without --help, so a file is required in every other case.
  if (!have_file) {
    *error = "no picture file given (usage: picview [-SUPPRESS] [-Q] [-M WxHxC] FILE)";
    return false;
  }
  *out = o;
  return true;
}

const char* HelpText() {
  return "Usage: picview [-SUPPRESS] [-Q] [-M WIDTHxHEIGHTxCOLOURS] FILE\n"
         "       picview --help\n"
         "Show a PNG picture full-screen in this terminal and wait for a key or a click:\n"
         "the DUSKHARBOR Magazine's picture viewer, installed in an issue as DHB2.DAT.\n"
         "\n"
         "  -SUPPRESS  no key hint under the picture\n"
         "  -Q         print nothing when the picture was shown\n"
         "  -M WxHxC   the graphics mode the picture was made for, e.g. 640x480x256;\n"
         "             it is shown with that mode's 4:3 screen shape\n"
         "  -h, --help show this help and exit\n"
         "\n"
         "Options take any letter case. Exit status: 0 shown, 1 the picture or the\n"
         "terminal could not be used, 2 a bad command line.\n";
}

}  // namespace picview
