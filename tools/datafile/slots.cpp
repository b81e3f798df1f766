#include "datafile/slots.h"

#include <algorithm>

#include "menu/catalogue.h"
#include "viewers/art_viewer.h"
#include "viewers/article_loader.h"
#include "viewers/article_reader.h"

namespace datafile {

namespace {

// The viewer bound to each item says what its record holds. InitVars makes the bindings; the
// magazine's state is put back afterwards so a tool or test in the same process sees no trace.
std::vector<Slot> FromCatalogue() {
  mag::ActionProc saved[mag::kMenus][mag::kSlots];
  std::copy(&mag::Action[0][0], &mag::Action[0][0] + mag::kArticles, &saved[0][0]);
  const int menu = mag::currentmenu, select = mag::currentselect;

  mag::InitVars();
  std::vector<Slot> slots;
  for (int m = 1; m <= mag::kMenus; ++m) {
    for (int i = 1; i <= mag::NumSelect[m - 1]; ++i) {
      const mag::ActionProc act = mag::Action[m - 1][i - 1];
      Kind kind;
      if (act == mag::ShowArticle) kind = Kind::Article;
      else if (act == mag::ShowAAscii) kind = Kind::Art;
      else continue;
      mag::currentmenu = m;
      mag::currentselect = i;
      const int n = mag::ArticleNumber();
      slots.push_back(Slot{n, kind, mag::SELStrings[m - 1][i - 1], mag::TextOff[n - 1]});
    }
  }

  std::copy(&saved[0][0], &saved[0][0] + mag::kArticles, &mag::Action[0][0]);
  mag::currentmenu = menu;
  mag::currentselect = select;
  mag::ClearBuffer();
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
