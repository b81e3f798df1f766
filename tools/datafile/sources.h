// Turning the sources into data-file records: article texts (UTF-8, converted to code
// page 437) and ANSI art (.ans, stripped of its SAUCE metadata). Every limit a record must keep
// to be read back whole is checked here; a broken one is a refusal naming file and line.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "viewers/data_file.h"

namespace datafile {

// The format's facts are the program's own.
using mag::kEndMark;
using mag::kEofMark;
using mag::kLines;
using mag::kLineWidth;
using mag::kMaxLineChars;
using mag::kNameWidth;
using mag::kTabWidth;

struct Refusal {
  std::string file;
  int line = 0;  // 1-based; 0 when no one line is to blame
  std::string message;

  std::string Format() const;
};

// A record's bytes, end marker included, or the reason there are none.
struct Record {
  std::vector<uint8_t> bytes;
  std::optional<Refusal> refusal;
};

// Article source: "Title: ..." line, "Author: ..." line, a blank line, then the body. Lines
// end with LF (CR LF accepted); the record's lines end with CR LF.
Record ArticleRecord(std::span<const uint8_t> source, const std::string& name);

// The art data of an .ans file: everything before its SAUCE record and comment block, cut at
// the first end-of-file mark (0x1A). Nothing else is changed.
std::span<const uint8_t> ArtData(std::span<const uint8_t> ans);
Record ArtRecord(std::span<const uint8_t> ans, const std::string& name);

// Reads a whole source file; refuses what is not a readable regular file or is absurdly large.
std::optional<Refusal> ReadSource(const std::string& path, std::vector<uint8_t>& out);

}  // namespace datafile
