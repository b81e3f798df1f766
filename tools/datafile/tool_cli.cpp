#include "datafile/tool_cli.h"

#include <cstdio>

namespace datafile::cli {

int Version(const char* tool, int fail_status) {
  std::printf("%s (duskharbor) %s\n", tool, DH_VERSION);
  return std::fflush(stdout) == 0 ? 0 : fail_status;
}

int BadUsage(const char* tool, const std::string& problem) {
  std::fprintf(stderr, "%s: %s; see '%s --help'\n", tool, problem.c_str(), tool);
  return 2;
}

}  // namespace datafile::cli
