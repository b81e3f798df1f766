#include "datafile/tool_cli.h"

#include <cstdio>

#include "datafile/problem.h"

namespace datafile::cli {

int Version(const char* tool, int fail_status) {
  std::printf("%s (duskharbor) %s\n", tool, DH_VERSION);
  return std::fflush(stdout) == 0 ? 0 : fail_status;
}

int BadUsage(const char* tool, const std::string& problem) {
  // The problem quotes the command line, which may hold any bytes.
  std::fprintf(stderr, "%s: %s; see '%s --help'\n", tool, TerminalSafe(problem).c_str(), tool);
  return 2;
}

}  // namespace datafile::cli
