#include "platform/browser/dom_keys.h"

#include "platform/cp437.h"

namespace pc {
namespace {

struct Named {
  std::string_view key;
  NamedKey named;
};
// KeyboardEvent.key values of the keys that are not characters ("Esc", "Up" ... are the
// names older browsers used).
constexpr Named kNamed[] = {
    {"Escape", NamedKey::kEsc},    {"Esc", NamedKey::kEsc},       {"Enter", NamedKey::kEnter},
    {"Tab", NamedKey::kTab},       {"Backspace", NamedKey::kBackspace},
    {"ArrowUp", NamedKey::kUp},    {"Up", NamedKey::kUp},         {"ArrowDown", NamedKey::kDown},
    {"Down", NamedKey::kDown},     {"ArrowLeft", NamedKey::kLeft}, {"Left", NamedKey::kLeft},
    {"ArrowRight", NamedKey::kRight}, {"Right", NamedKey::kRight}, {"Home", NamedKey::kHome},
    {"End", NamedKey::kEnd},       {"PageUp", NamedKey::kPgUp},   {"PageDown", NamedKey::kPgDn},
    {"Insert", NamedKey::kInsert}, {"Delete", NamedKey::kDelete}, {"Del", NamedKey::kDelete},
    {"F1", NamedKey::kF1},         {"F2", NamedKey::kF2},         {"F3", NamedKey::kF3},
    {"F4", NamedKey::kF4},         {"F5", NamedKey::kF5},         {"F6", NamedKey::kF6},
    {"F7", NamedKey::kF7},         {"F8", NamedKey::kF8},         {"F9", NamedKey::kF9},
    {"F10", NamedKey::kF10},       {"F11", NamedKey::kF11},       {"F12", NamedKey::kF12},
};

// The one code point of a key value, or 0 when it is a name or several characters.
char32_t SingleCodePoint(std::string_view s) {
  char32_t cp = 0;
  return !s.empty() && DecodeUtf8(s, &cp) == s.size() ? cp : 0;
}

// The letter or digit a physical key types on a US keyboard ("KeyQ", "Digit7"), or 0. Alt
// combinations go by the key, since Alt changes the character on some systems.
uint8_t UsCharOfCode(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<uint8_t>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return static_cast<uint8_t>(code[5]);
  return 0;
}

bool Typed(Key k, Key* out) {
  if (k.ascii == 0 && k.scan == 0) return false;
  *out = k;
  return true;
}

}  // namespace

bool KeyFromDom(std::string_view key, std::string_view code, Modifiers mods, Key* out) {
  for (const Named& n : kNamed)
    if (n.key == key) return Typed(TypedKey(n.named, mods), out);
  if (mods.alt || mods.ctrl) {
    if (const uint8_t ch = UsCharOfCode(code)) return Typed(BiosCharKey(ch, mods), out);
  }
  const char32_t cp = SingleCodePoint(key);
  if (cp == 0) return false;  // a modifier, "Dead", "Unidentified" ...
  if (cp == ' ') return Typed(Key{' ', 0}, out);
  const int byte = UnicodeToCp437(cp);
  if (byte <= 0) return false;
  // Shift is already in the character; Ctrl/Alt without a letter key give nothing.
  return Typed(BiosCharKey(static_cast<uint8_t>(byte), Modifiers{false, mods.ctrl, mods.alt}), out);
}

}  // namespace pc
