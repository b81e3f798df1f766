#include "options.h"

#include <strings.h>

#include <cctype>
#include <climits>

namespace picview {
namespace {

// A decimal number in [lo, hi] at s, advancing s past it.
bool Number(const char*& s, long lo, long hi, long* out) {
  if (!std::isdigit(static_cast<unsigned char>(*s))) return false;
  long v = 0;
  while (std::isdigit(static_cast<unsigned char>(*s))) {
    v = v * 10 + (*s++ - '0');
    if (v > hi) return false;
  }
  if (v < lo) return false;
  *out = v;
  return true;
}

bool ParseMode(const char* s, Options* o) {
  long w, h, c;
  if (!Number(s, 1, 65535, &w) || (*s != 'x' && *s != 'X')) return false;
  ++s;
  if (!Number(s, 1, 65535, &h) || (*s != 'x' && *s != 'X')) return false;
  ++s;
  if (!Number(s, 2, 1L << 24, &c) || *s) return false;
  o->mode_w = static_cast<int>(w);
  o->mode_h = static_cast<int>(h);
  o->mode_colours = c;
  o->have_mode = true;
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options* out, std::string* error) {
  Options o;
  bool have_file = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (a[0] == '-' && a[1]) {
      if (strcasecmp(a, "-SUPPRESS") == 0) {
        o.suppress = true;
      } else if (strcasecmp(a, "-Q") == 0) {
        o.quiet = true;
      } else if (strcasecmp(a, "-M") == 0) {
        if (i + 1 >= argc) {
          *error = "-M needs a mode, e.g. 320x200x256";
          return false;
        }
        if (!ParseMode(argv[++i], &o)) {
          *error = std::string("bad mode '") + argv[i] + "' (want WIDTHxHEIGHTxCOLOURS, e.g. 320x200x256)";
          return false;
        }
      } else {
        *error = std::string("unknown option '") + a + "'";
        return false;
      }
    } else if (have_file) {
      *error = std::string("one picture at a time: '") + a + "' is one too many";
      return false;
    } else {
      o.file = a;
      have_file = true;
    }
  }
  if (!have_file) {
    *error = "no picture file given (usage: picview [-SUPPRESS] [-Q] [-M WxHxC] FILE)";
    return false;
  }
  *out = o;
  return true;
}

}  // namespace picview
