// Lays records out at their offsets, filling the gaps, and writes the data file so that a
// refusal never leaves a file behind.
#pragma once
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "datafile/record_slot.h"
#include "datafile/sources.h"

namespace datafile {

// Gaps between records: spaces, so the file reads cleanly in a viewer or a hex dump.
inline constexpr uint8_t kFill = ' ';

struct Image {
  std::vector<uint8_t> bytes;      // empty when refused
  std::optional<Refusal> refusal;  // the first error
  std::vector<Problem> problems;   // every error, warning and note found
};

// Places ready records (by article number) at their slots (in file order); names[n] blames
// a source. Every missing, unknown or overrunning record is reported.
Image Assemble(std::span<const Slot> slots, const std::map<int, std::vector<uint8_t>>& records,
               const std::map<int, std::string>& names);

// Writes to a temporary file beside `path` and renames it into place.
std::optional<Refusal> WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace datafile
