// A picture as the picture viewer will meet it: a whole PNG (decoded to the last row, so a
// cut-off or damaged file is found now, not when a reader picks the item) that fits the
// graphics mode its launch names.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "datafile/problem.h"

namespace issue {

struct PngFacts {
  int width = 0, height = 0;
  size_t colours = 0;  // distinct colours, counted up to the mode's number plus one
};

// Problems of a picture launched in a mode of width x height x colours; `name` is the file
// the problems are reported against.
std::vector<datafile::Problem> PictureProblems(std::span<const uint8_t> png, const std::string& name,
                                               int mode_width, int mode_height, long mode_colours,
                                               PngFacts* facts = nullptr);

}  // namespace issue
