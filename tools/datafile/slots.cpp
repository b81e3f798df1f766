#include "datafile/slots.h"

#include <algorithm>

#include "menu/catalogue_shape.h"
#include "menu/issue_catalogue.h"

namespace datafile {

namespace {

// The kind of each item says what its record holds; its article number counts the items of
// all menus in order.
std::vector<Slot> FromCatalogue() {
  std::vector<Slot> slots;
  int n = 0;
  for (int m = 0; m < mag::kMenus; ++m) {
    for (int i = 0; i < mag::NumSelect[m]; ++i) {
      ++n;
      const mag::ItemKind kind = mag::ItemKinds[m][i];
      if (kind != mag::ItemKind::Article && kind != mag::ItemKind::Art) continue;
      slots.push_back(Slot{n, kind, mag::SELStrings[m][i], mag::TextOff[n - 1]});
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

int64_t SlotLimit(const Slot& s) { return SlotLimitIn(Slots(), s); }

Image Assemble(const std::map<int, std::vector<uint8_t>>& records,
               const std::map<int, std::string>& names) {
  return Assemble(Slots(), records, names);
}

Image Pack(const SourceMap& sources) {
  std::map<int, std::vector<uint8_t>> records;
  Image img;
  auto found = [&](const Problem& p) {
    if (p.severity == Severity::Error && !img.refusal) img.refusal = p;
    img.problems.push_back(p);
  };
  for (const auto& [n, path] : sources) {
    const Slot* slot = FindSlot(n);
    if (!slot) {
      found(Refusal{path, 0, 0, "article " + std::to_string(n) + " has no record in the data file"});
      continue;
    }
    std::vector<uint8_t> src;
    Record rec;
    if (auto err = ReadSource(path, src)) {
      found(*err);
    } else {
      rec = slot->kind == mag::ItemKind::Article ? ArticleRecord(src, path) : ArtRecord(src, path);
      for (const Problem& p : rec.problems) found(p);
    }
    // A refused record stands in as its end marker alone, so the others' room is still
    // checked and one run tells everything.
    records[n] = rec.refusal || rec.bytes.empty() ? std::vector<uint8_t>{kEndMark} : std::move(rec.bytes);
  }
  Image placed = Assemble(records, sources);
  for (const Problem& p : placed.problems) found(p);
  if (!img.refusal) img.bytes = std::move(placed.bytes);
  return img;
}

}  // namespace datafile
