// A named key with modifiers types the same in a terminal and in the page: both hosts go
// through the key map's one rule, for every key and every set of modifiers either can report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/browser/dom_keys.h"
#include "platform/key_map.h"
#include "platform/terminal/input_decoder.h"

namespace {

using pc::Key;
using pc::Modifiers;
using pc::NamedKey;

struct NamedCase {
  NamedKey k;
  const char* dom;  // KeyboardEvent.key
  // xterm's encoding: CSI {csi}{final}, SS3 {final} for F1-F4 alone, "1;m" or "n;m" put in
  // for modifiers; nullptr where a terminal sends a plain byte and reports no modifiers.
  const char* csi;
  char final;
};

constexpr NamedCase kKeys[] = {
    {NamedKey::kEsc, "Escape", nullptr, 0},       {NamedKey::kEnter, "Enter", nullptr, 0},
    {NamedKey::kTab, "Tab", nullptr, 0},          {NamedKey::kBackspace, "Backspace", nullptr, 0},
    {NamedKey::kUp, "ArrowUp", "", 'A'},          {NamedKey::kDown, "ArrowDown", "", 'B'},
    {NamedKey::kRight, "ArrowRight", "", 'C'},    {NamedKey::kLeft, "ArrowLeft", "", 'D'},
    {NamedKey::kHome, "Home", "", 'H'},           {NamedKey::kEnd, "End", "", 'F'},
    {NamedKey::kInsert, "Insert", "2", '~'},      {NamedKey::kDelete, "Delete", "3", '~'},
    {NamedKey::kPgUp, "PageUp", "5", '~'},        {NamedKey::kPgDn, "PageDown", "6", '~'},
    {NamedKey::kF1, "F1", "", 'P'},               {NamedKey::kF4, "F4", "", 'S'},
    {NamedKey::kF5, "F5", "15", '~'},             {NamedKey::kF10, "F10", "21", '~'},
    {NamedKey::kF11, "F11", "23", '~'},           {NamedKey::kF12, "F12", "24", '~'},
};

// Every set of Shift, Ctrl and Alt, and Meta, which a PC keyboard lacks.
std::vector<Modifiers> AllModifiers() {
  std::vector<Modifiers> v;
  for (int bits = 0; bits < 8; ++bits) v.push_back({(bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0});
  v.push_back({.other = true});
  return v;
}

std::string Xterm(const NamedCase& c, Modifiers m) {
  const int wire = 1 + (m.shift ? 1 : 0) + (m.alt ? 2 : 0) + (m.ctrl ? 4 : 0) + (m.other ? 8 : 0);
  const bool f1_to_f4 = c.final >= 'P' && c.final <= 'S';
  std::string s = wire == 1 && f1_to_f4 ? "\x1bO" : "\x1b[";
  if (wire == 1) {
    s += c.csi;
  } else {
    s += *c.csi ? c.csi : "1";
    s += ";" + std::to_string(wire);
  }
  return s + c.final;
}

class Keys : public pc::InputSink {
 public:
  std::vector<Key> keys;
  void on_input(const pc::InputEvent& e) override {
    if (e.kind == pc::InputEvent::kKey) keys.push_back(e.key);
  }
};

std::vector<Key> FromTerminal(const std::string& bytes) {
  pc::InputDecoder d;
  Keys sink;
  d.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, sink);
  d.expire(1'000'000, sink);
  return sink.keys;
}

std::vector<Key> FromPage(const NamedCase& c, Modifiers m) {
  Key k;
  if (!pc::KeyFromDom(c.dom, c.dom, m, &k)) return {};
  return {k};
}

std::string Show(const std::vector<Key>& keys) {
  std::string s;
  for (Key k : keys) s += "(" + std::to_string(k.ascii) + "," + std::to_string(k.scan) + ")";
  return s.empty() ? "nothing" : s;
}

TEST(TypedKeysTest, BothHostsTypeWhatTheKeyMapTypes) {
  for (const NamedCase& c : kKeys) {
    for (Modifiers m : AllModifiers()) {
      const Key want = pc::TypedKey(c.k, m);
      const std::vector<Key> expected =
          want.ascii == 0 && want.scan == 0 ? std::vector<Key>{} : std::vector<Key>{want};
      const std::string what = std::string(c.dom) + (m.shift ? "+Shift" : "") +
                               (m.ctrl ? "+Ctrl" : "") + (m.alt ? "+Alt" : "") +
                               (m.other ? "+Meta" : "");
      EXPECT_EQ(Show(FromPage(c, m)), Show(expected)) << "page: " << what;
      if (c.csi) {
        EXPECT_EQ(Show(FromTerminal(Xterm(c, m))), Show(expected)) << "terminal: " << what;
      }
    }
  }
}

}  // namespace
