// Everything an issue is made of, made from its layout: every article and art source turned
// into its record, the records placed in the data file (each at its pinned offset, or right
// after the record before it, so no record has a fixed room), the pictures checked and named
// for the viewer, and the screens with their text laid over them. Every problem of every
// source is reported in the one pass; nothing is returned for writing when any is an error.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafile/problem.h"
#include "datafile/record_slot.h"
#include "issue/layout.h"
#include "issue/picture_numbers.h"

namespace issue {

// A record of the data file, by its article number.
struct PlacedRecord {
  int article = 0;
  mag::ItemKind kind = mag::ItemKind::Article;  // or Art
  int32_t offset = 0;  // TextOff: the record starts at the byte after it
  int32_t bytes = 0;   // its end marker included
};

// A picture as the viewer is launched on it, numbered by NumberPictures.
struct PictureFile {
  std::string file;  // its name in the issue folder: DHB3.DAT, DHB4.DAT, ...
  std::string mode;
  std::vector<uint8_t> png;
};

struct BuiltIssue {
  std::vector<uint8_t> data_file;
  std::vector<PlacedRecord> records;  // in article number order
  std::vector<PictureFile> pictures;  // by pic - 1
  std::string screens[3];             // by ScreenId: the .ans the screen images are drawn from
  std::vector<std::string> inputs;    // every file read, for the build's dependencies
};

struct BuildOptions {
  // Where the picture generator put its pictures (NAME.png); empty: drawn pictures are taken
  // on trust, as `check` does without a build.
  std::string drawn_dir;
  // A live preview's layout (scripts/issue.sh serve): every record in a room of its own,
  // `room` bytes or a multiple, pinned offsets ignored, so that an edit of a record leaves the
  // catalogue (offsets and sizes, compiled into the program) alone unless it outgrows its room.
  // A record's `bytes` is then its room. 0: the issue's own layout.
  int64_t room = 0;
};

std::optional<BuiltIssue> BuildIssue(const Layout& layout, const BuildOptions& options,
                                     datafile::ProblemList& problems);

}  // namespace issue
