// Where each record of the data file lies in this build's issue, taken from the catalogue
// generated from its layout file (menu/issue_catalogue.h): which items read a record
// (articles and art ads), their article numbers and their offsets. The packer's and the
// checker's view of the issue; the issue tool that generates the catalogue never uses it.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "datafile/pack.h"
#include "datafile/record_slot.h"

namespace datafile {

// The records of the issue in file order (by offset). Computed once from the catalogue.
const std::vector<Slot>& Slots();

// The slot of an article number, or nullptr when that item reads no record (pictures).
const Slot* FindSlot(int article);

// SlotLimitIn over the catalogue's records.
int64_t SlotLimit(const Slot& s);

// Assemble over the catalogue's records.
Image Assemble(const std::map<int, std::vector<uint8_t>>& records,
               const std::map<int, std::string>& names);

// Source file of each record, by article number. Every record of the catalogue needs one.
using SourceMap = std::map<int, std::string>;

// Reads and converts every source, then places each record at its offset + 1. Every problem
// of every source is reported; any error leaves the image empty.
Image Pack(const SourceMap& sources);

}  // namespace datafile
