// Turning the sources into data-file records: article texts (UTF-8, converted to code
// page 437) and ANSI art (.ans, stripped of its SAUCE metadata). Every limit a record must keep
// to be read back whole is checked here, and every problem of a source is reported in one go,
// each with its line and column and what to do.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "datafile/problem.h"
#include "viewers/data_file_format.h"

namespace datafile {

// The format's facts are the program's own.
using mag::kEndMark;
using mag::kEofMark;
using mag::kLines;
using mag::kLineWidth;
using mag::kMaxLineChars;
using mag::kNameWidth;
using mag::kTabWidth;

// A source refused outright is one problem; the name stays for the many places that refuse.
using Refusal = Problem;

// A record's bytes, end marker included, and what was found on the way.
struct Record {
  std::vector<uint8_t> bytes;       // empty when any error was found
  std::optional<Problem> refusal;   // the first error, when there is one
  std::vector<Problem> problems;    // every error, warning and note, in source order
};

// Article source: "Title: ..." line, "Author: ..." line, a blank line, then the body. Lines
// end with LF (CR LF accepted); the record's lines end with CR LF. Blanks at the end of a
// line are dropped (with a note), as the reader would not show them; characters code page
// 437 lacks but with a known plain stand-in are written as it, with one note (stand_ins.h).
Record ArticleRecord(std::span<const uint8_t> source, const std::string& name);

// The art data of an .ans file: everything before its SAUCE record and comment block, cut at
// the first end-of-file mark (0x1A). Nothing else is changed.
std::span<const uint8_t> ArtData(std::span<const uint8_t> ans);
// Also refuses art that is UTF-8 text rather than code page 437 bytes, and, unless it may
// scroll, art taller than the art viewer's 80x24 canvas (art_canvas.h). The packer, which
// knows nothing of an item's intent, lets art scroll as the viewer always has.
Record ArtRecord(std::span<const uint8_t> ans, const std::string& name, bool may_scroll = true);

// Reads a whole source file; refuses what is missing, not a regular file (a folder, a FIFO,
// a device: none is opened in a way that could block) or absurdly large.
std::optional<Problem> ReadSource(const std::string& path, std::vector<uint8_t>& out);

// The same for a file named inside a folder that is not trusted: `relative` is resolved
// beneath `folder` alone, so neither an absolute path, `..` past the folder nor a symlink
// leading out of it (at any step, the last one too) reaches a file outside. Problems are
// reported as `folder/relative`.
std::optional<Problem> ReadSourceIn(const std::string& folder, const std::string& relative,
                                    std::vector<uint8_t>& out);

}  // namespace datafile
