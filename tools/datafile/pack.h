// Lays the records out at the catalogue's offsets, filling the gaps, and writes the data file
// so that a refusal never leaves a file behind.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "datafile/sources.h"

namespace datafile {

// Gaps between records: spaces, so the file reads cleanly in a viewer or a hex dump.
inline constexpr uint8_t kFill = ' ';

struct Image {
  std::vector<uint8_t> bytes;
  std::optional<Refusal> refusal;
};

// Source file of each record, by article number. Every record of the catalogue needs one.
using SourceMap = std::map<int, std::string>;

// Reads and converts every source, then places each record at its offset + 1.
Image Pack(const SourceMap& sources);

// Places ready records (by article number) at their offsets; names[n] blames a source.
Image Assemble(const std::map<int, std::vector<uint8_t>>& records,
               const std::map<int, std::string>& names);

// Writes to a temporary file beside `path` and renames it into place.
std::optional<Refusal> WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace datafile
