// The command-line conventions both issue tools share: how they name their version and how a
// bad command line is refused.
#pragma once

#include <string>

namespace datafile::cli {

// Prints "TOOL (duskharbor) VERSION"; 0, or fail_status when standard output took nothing.
int Version(const char* tool, int fail_status);

// One line on standard error naming the problem and pointing to --help; the status is 2.
int BadUsage(const char* tool, const std::string& problem);

}  // namespace datafile::cli
