/*
 * Builds the one-write batch of terminal queries and reads the answers into a CapabilityProbe.
 * CapabilityQuery chains the requested queries and always ends with DA1; sent() opens a round, and
 * on_answer() hands each answer, by kind, to a small parser that accepts only the exact shape it
 * expects. The DA1 answer fences the round, and pending() also closes it once kProbeLimitUs has
 * passed, so later answers change nothing. on_answer returns true only when a known value changed,
 * which is the caller's cue to redraw.
 */
#include "platform/terminal/capabilities.h"

#include <cstring>
#include <string_view>

namespace pc {
namespace {

constexpr std::string_view kEsc = "\x1b";
constexpr std::string_view kSt = "\x1b\\";
// At most this many bytes of an XTVERSION answer are kept, before unprintable ones are dropped.
constexpr size_t kMaxVersion = 64;

// A null value never matches, so unset variables fall through to the defaults.
bool Is(const char* v, const char* what) { return v && std::strcmp(v, what) == 0; }
// substr clamps to the string, so a string shorter than the prefix fails to match instead of
// throwing.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// ASCII-only case folding, so the hex capability names match in upper or lower case.
bool Ieq(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Calls f(token) for each piece of s between any of the separators; empty pieces included.
template <typename F>
void Split(std::string_view s, std::string_view seps, F f) {
  // For "a;;b" this yields "a", "", "b"; an empty s yields one empty piece, because the loop also
  // runs at i == s.size().
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || seps.find(s[i]) != std::string_view::npos) {
      f(s.substr(start, i - start));
      start = i + 1;
    }
  }
}

// DA1: "class;attr;attr..."; attribute 4 is sixel graphics.
bool HasSixelAttribute(std::string_view params) {
  bool first = true, sixel = false;
  Split(params, ";", [&](std::string_view t) {
    // The first piece is the device class, so a class of 4 alone does not count; "62;4;22" does.
    if (!first && t == "4") sixel = true;
    first = false;
  });
  return sixel;
}

// XTGETTCAP's positive answer "1+r" name[=value];... for RGB or Tc (names in hex).
bool TcapProvesDirectColour(std::string_view body) {
  if (!StartsWith(body, "1+r")) return false;
  bool proved = false;
  Split(body.substr(3), ";", [&](std::string_view entry) {
    // Only the name before any '=' is compared; the value is ignored.
    const std::string_view name = entry.substr(0, entry.find('='));
    if (Ieq(name, "524742") || Ieq(name, "5463")) proved = true;
  });
  return proved;
}

// DECRQSS's answer for DECSCUSR, "1$r" style " q"; -1 for anything else.
int CursorStyleAnswer(std::string_view body) {
  // Exactly "1$r", one digit and " q": "1$r2 q" gives style 2, a digit above 6 gives -1.
  if (!StartsWith(body, "1$r") || !EndsWith(body, " q") || body.size() != 6) return -1;
  const char c = body[3];
  return c >= '0' && c <= '6' ? c - '0' : -1;
}

// "kind;a;b" with small positive numbers; false for anything else.
bool WindowReport(std::string_view body, int* kind, int* a, int* b) {
  int v[3] = {0, 0, 0};
  int n = 0;
  bool ok = true;
  Split(body, ";", [&](std::string_view t) {
    // A fourth piece, an empty piece or one over five digits rejects the report; five digits keep
    // x well inside int.
    if (n == 3 || t.empty() || t.size() > 5) {
      ok = false;
      return;
    }
    int x = 0;
    for (char c : t) {
      if (c < '0' || c > '9') ok = false;
      x = x * 10 + (c - '0');
    }
    v[n++] = x;
  });
  // "8;50;132" gives kind 8, a 50, b 132; a zero size is rejected.
  if (!ok || n != 3 || v[1] <= 0 || v[2] <= 0) return false;
  *kind = v[0];
  *a = v[1];
  *b = v[2];
  return true;
}

// DECRQSS's answer "1$r" params "m" still holding the direct colour 1,2,3 the query set, in
// any of the forms terminals report it: 38:2::1:2:3, 38:2:1:2:3 or 38;2;1;2;3.
bool SgrKeptDirectColour(std::string_view body) {
  if (!StartsWith(body, "1$r") || !EndsWith(body, "m")) return false;
  // Drops "1$r" and the final "m": "1$r0;38;2;1;2;3m" leaves "0;38;2;1;2;3".
  std::string_view params = body.substr(3, body.size() - 4);
  constexpr int kMaxTokens = 32;
  std::string_view tok[kMaxTokens];
  int n = 0;
  bool too_many = false;
  Split(params, ";:", [&](std::string_view t) {
    // More than 32 pieces rejects the answer rather than judging a cut-off list.
    if (n < kMaxTokens) tok[n++] = t; else too_many = true;
  });
  if (too_many) return false;
  auto rgb_at = [&](int i) {
    return i + 2 < n && tok[i] == "1" && tok[i + 1] == "2" && tok[i + 2] == "3";
  };
  // rgb_at(i + 2) covers 38;2;1;2;3 and 38:2:1:2:3; rgb_at(i + 3) skips the one piece after 38:2,
  // the empty slot in 38:2::1:2:3.
  for (int i = 0; i + 1 < n; ++i)
    if (tok[i] == "38" && tok[i + 1] == "2" && (rgb_at(i + 2) || rgb_at(i + 3))) return true;
  return false;
}

}  // namespace

const char* DepthName(ColorDepth d) {
  switch (d) {
    case ColorDepth::k16: return "16 colours";
    case ColorDepth::k256: return "256 colours";
    case ColorDepth::k24bit: return "24-bit colour";
  }
  return "";
}

bool ParseDepth(const char* value, ColorDepth* out) {
  if (Is(value, "16")) *out = ColorDepth::k16;
  else if (Is(value, "256")) *out = ColorDepth::k256;
  else if (Is(value, "24bit") || Is(value, "truecolor")) *out = ColorDepth::k24bit;
  else return false;
  return true;
}

ColorDepth DepthFromEnvironment(const char* term, const char* colorterm) {
  // COLORTERM is checked first, so it wins over any TERM.
  if (Is(colorterm, "truecolor") || Is(colorterm, "24bit")) return ColorDepth::k24bit;
  const std::string_view t = term ? term : "";
  if (EndsWith(t, "-direct")) return ColorDepth::k24bit;
  if (t.find("256col") != std::string_view::npos) return ColorDepth::k256;
  return ColorDepth::k16;
}

bool QueriesAreSafe(const char* term, const char* screen_session) {
  // Any non-empty screen session variable rules queries out, whatever TERM says.
  if (screen_session && *screen_session) return false;
  const std::string_view t = term ? term : "";
  return !StartsWith(t, "linux") && t != "dumb" && !StartsWith(t, "screen");
}

std::string CapabilityQuery(const Questions& q) {
  std::string s;
  if (q.colour) {
    s += kEsc;
    s += "P+q524742;5463";  // XTGETTCAP RGB;Tc
    s += kSt;
    // A direct colour, read back by DECRQSS, then reset. The ';' form: more terminals parse it
    // right than the ':' form (libvterm misreads its empty colour space).
    s += "\x1b[38;2;1;2;3m";
    s += kEsc;
    s += "P$qm";
    s += kSt;
    // Resets attributes so the probe colour does not stay on for what is drawn next.
    s += "\x1b[0m";
  }
  if (q.cursor_style) {
    s += kEsc;
    s += "P$q q";  // DECRQSS for DECSCUSR
    s += kSt;
  }
  if (q.kitty) {
    s += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA";  // a 1x1 kitty image, query only
    s += kSt;
  }
  if (q.name) s += "\x1b[>0q";  // XTVERSION
  if (q.cell_size) s += "\x1b[16t\x1b[14t\x1b[18t";
  // Being last, its answer follows all the others and closes the round in on_answer.
  s += "\x1b[c";  // DA1: the fence
  return s;
}

void CapabilityProbe::sent(uint64_t now_us) {
  // Sending again clears the fence so a new round listens; values already learned are kept.
  sent_ = true;
  fenced_ = false;
  sent_us_ = now_us;
}

bool CapabilityProbe::pending(uint64_t now_us) const {
  // Sent at 5,000,000 µs, an answer at 6,000,000 µs or later is already ignored.
  return sent_ && !fenced_ && now_us < sent_us_ + kProbeLimitUs;
}

bool CapabilityProbe::on_answer(const TerminalAnswer& a, uint64_t now_us) {
  if (!pending(now_us)) return false;
  const std::string_view body(reinterpret_cast<const char*>(a.data), a.len);
  switch (a.kind) {
    case TerminalAnswer::kPrimaryAttributes:
      // The fence is set even when the answer changes nothing, so everything after it is dropped.
      fenced_ = true;
      // The assignment yields true only the first time sixel is seen.
      if (HasSixelAttribute(body) && !sixel_) return sixel_ = true;
      return false;
    case TerminalAnswer::kSecondaryAttributes: return false;
    case TerminalAnswer::kDeviceControl:
      // XTVERSION answers start with ">|"; only printable ASCII of the name is kept.
      if (StartsWith(body, ">|")) {
        std::string v;
        for (char c : body.substr(2, kMaxVersion))
          if (c >= 0x20 && c < 0x7F) v += c;
        if (v == version_) return false;
        version_ = v;
        return true;
      }
      // Tried before the colour checks; a DECRQSS answer that is no cursor style falls through to
      // them.
      if (const int style = CursorStyleAnswer(body); style >= 0) {
        if (style == cursor_style_) return false;
        cursor_style_ = style;
        return true;
      }
      // Either proof sets direct colour once; later proofs report no change.
      if (!direct_colour_ && (TcapProvesDirectColour(body) || SgrKeptDirectColour(body)))
        return direct_colour_ = true;
      return false;
    case TerminalAnswer::kWindowReport: {
      int kind, a, b;
      if (!WindowReport(body, &kind, &a, &b)) return false;
      // Heights come first in all three.
      Size* to = kind == 6 ? &cell_px_ : kind == 4 ? &window_px_ : kind == 8 ? &text_cells_ : nullptr;
      // An unknown kind or an unchanged size reports no change.
      if (!to || (to->w == b && to->h == a)) return false;
      *to = {b, a};
      return true;
    }
    case TerminalAnswer::kStatusReport: return false;  // asked by the host, not in the batch
    case TerminalAnswer::kApplication:
      // A graphics reply naming the id the query used and ending in ";OK" proves kitty graphics,
      // once.
      if (!kitty_ && StartsWith(body, "G") && body.find("i=31") != std::string_view::npos &&
          EndsWith(body, ";OK"))
        return kitty_ = true;
      return false;
  }
  // Any kind not handled above changes nothing.
  return false;
}

}  // namespace pc
