#include "datafile/slots.h"

#include <algorithm>

#include "flow/bindings.h"
#include "menu/catalogue.h"

namespace datafile {

namespace {

// The viewer bound to each item says what its record holds.
std::vector<Slot> FromCatalogue() {
  std::vector<Slot> slots;
  for (int m = 1; m <= mag::kMenus; ++m) {
    for (int i = 1; i <= mag::NumSelect[m - 1]; ++i) {
      const mag::ActionProc act = mag::kBindings[m - 1][i - 1];
      Kind kind;
      if (act == mag::ShowArticle) kind = Kind::Article;
      else if (act == mag::ShowAAscii) kind = Kind::Art;
      else continue;
      const int n = mag::ArticleNumberOf(m, i);
      slots.push_back(Slot{n, kind, mag::SELStrings[m - 1][i - 1], mag::TextOff[n - 1]});
    }
  }
  std::stable_sort(slots.begin(), slots.end(),
                   [](const Slot& a, const Slot& b) { return a.offset < b.offset; });
  return slots;
}

}  // namespace

const std::vector<Slot>& Slots() {
  static const std::vector<Slot> slots = FromCatalogue();
  return slots;
}

const Slot* FindSlot(int article) {
  for (const Slot& s : Slots())
    if (s.article == article) return &s;
  return nullptr;
}

int64_t SlotLimit(const Slot& s) {
  const auto& all = Slots();
  for (size_t i = 0; i + 1 < all.size(); ++i)
    if (&all[i] == &s) return all[i + 1].start();
  return -1;
}

const char* KindName(Kind k) { return k == Kind::Article ? "article" : "art"; }

}  // namespace datafile
