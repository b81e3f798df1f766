// A record's place in the data file: which item reads it, what it holds, and its offset.
// Where the places come from is the caller's: the build's catalogue (slots.h) or an issue's
// layout file, whose offsets the issue tool computes (tools/issue).
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "menu/catalogue_shape.h"

namespace datafile {

struct Slot {
  int article;         // 1-based article number, the catalogue's numbering
  mag::ItemKind kind;  // Article or Art: the items that read a record
  std::string label;   // the item's label in its menu
  int32_t offset;      // TextOff[article - 1]; the record is read from the byte after it

  int64_t start() const { return int64_t{offset} + 1; }
};

// How the tools name a record's kind in their messages.
inline const char* KindName(mag::ItemKind k) { return k == mag::ItemKind::Article ? "article" : "art"; }

// The first byte a record must not reach: the start of the next record in file order, or -1
// for the last record. Its own terminator may sit on the next record's offset byte, which is
// never read. `slots` are in file order.
inline int64_t SlotLimitIn(std::span<const Slot> slots, const Slot& s) {
  for (size_t i = 0; i + 1 < slots.size(); ++i)
    if (&slots[i] == &s) return slots[i + 1].start();
  return -1;
}

}  // namespace datafile
