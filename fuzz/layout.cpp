// Arbitrary layout files through the issue tool: the guard in front of the TOML parser, the
// parser, every check of the layout, and the issue made from it (its sources, named inside
// the working folder, are mostly missing, which is reported too). Every run ends in problems
// or in an issue whose catalogue can be written; an issue is never made past an error, and
// no problem reaches the terminal with a control character.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "datafile/problem.h"
#include "issue/catalogue_source.h"
#include "issue/issue_build.h"
#include "issue/layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  datafile::ProblemList problems;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<issue::Layout> layout = issue::ParseLayout(text, "issue.toml", problems);
  if (!layout) {
    if (problems.errors() == 0) std::abort();
    return 0;
  }
  const std::optional<issue::BuiltIssue> built = issue::BuildIssue(*layout, issue::BuildOptions{}, problems);
  if (built.has_value() != (problems.errors() == 0)) std::abort();
  for (const datafile::Problem& p : problems.all())
    if (p.message.empty() || p.line < 0 || p.column < 0) std::abort();
  for (unsigned char c : problems.Format())
    if ((c < 0x20 && c != '\n') || c == 0x7F) std::abort();
  if (built && issue::CatalogueSource(*layout, *built).empty()) std::abort();
  return 0;
}
