// Where each record of the data file lies, taken from the program's own catalogue: which
// items read a record (articles and art ads), their article numbers and their offsets.
#pragma once
#include <cstdint>
#include <vector>

namespace datafile {

enum class Kind { Article, Art };

struct Slot {
  int article;         // 1-based article number, the catalogue's numbering
  Kind kind;
  const char* label;   // the item's label in its menu
  int32_t offset;      // TextOff[article - 1]; the record is read from the byte after it

  int64_t start() const { return int64_t{offset} + 1; }
};

// The records of the issue in file order (by offset). Computed once from the catalogue.
const std::vector<Slot>& Slots();

// The slot of an article number, or nullptr when that item reads no record (pictures).
const Slot* FindSlot(int article);

// The first byte a record must not reach: the start of the next record in file order, or -1
// for the last record. Its own terminator may sit on the next record's offset byte, which is
// never read.
int64_t SlotLimit(const Slot& s);

const char* KindName(Kind k);

}  // namespace datafile
