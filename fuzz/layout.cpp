// Arbitrary layout files through the issue tool: the TOML parser, every check of the layout,
// and the issue made from it (its sources are mostly missing, which is reported too). Every
// run ends in problems or in an issue whose catalogue can be written; an issue is never made
// past an error.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "datafile/problem.h"
#include "issue/catalogue_source.h"
#include "issue/issue_build.h"
#include "issue/layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The layout lives in memory: a file on disk would cost milliseconds a run.
  static const int fd = memfd_create("dh_fuzz_layout", 0);
  if (fd < 0) std::abort();
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (ftruncate(fd, 0) != 0) std::abort();
  if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();

  datafile::ProblemList problems;
  const std::optional<issue::Layout> layout = issue::ReadLayout(path, problems);
  if (!layout) {
    if (problems.errors() == 0) std::abort();
    return 0;
  }
  const std::optional<issue::BuiltIssue> built = issue::BuildIssue(*layout, issue::BuildOptions{}, problems);
  if (built.has_value() != (problems.errors() == 0)) std::abort();
  for (const datafile::Problem& p : problems.all())
    if (p.message.empty() || p.line < 0 || p.column < 0) std::abort();
  if (built && issue::CatalogueSource(*layout, *built).empty()) std::abort();
  return 0;
}
