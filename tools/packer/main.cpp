// dh_packer: builds the magazine's data file from its sources, each record at the offset the
// program's catalogue reads it from.
//
//   dh_packer -o DHB1.DAT N=SOURCE...
//
// N is the article number of the record (1, 2, 3 articles as UTF-8 text; 6, 7, 8 art as .ans).
// Any broken limit is reported with file and line, and no output file is written.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "datafile/pack.h"
#include "datafile/slots.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: dh_packer -o OUTPUT N=SOURCE...\n  records:");
  for (const datafile::Slot& s : datafile::Slots())
    std::fprintf(stderr, " %d (%s)", s.article, datafile::KindName(s.kind));
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  datafile::SourceMap sources;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc) {
      out = argv[++i];
      continue;
    }
    const size_t eq = arg.find('=');
    char* end = nullptr;
    const long n = eq == std::string::npos ? 0 : std::strtol(arg.c_str(), &end, 10);
    if (eq == std::string::npos || end != arg.c_str() + eq || n < 1 || n > 99 || eq + 1 == arg.size()) {
      std::fprintf(stderr, "dh_packer: not a record source: %s\n", arg.c_str());
      return Usage();
    }
    if (!sources.emplace(static_cast<int>(n), arg.substr(eq + 1)).second) {
      std::fprintf(stderr, "dh_packer: two sources for article %ld\n", n);
      return 2;
    }
  }
  if (out.empty()) return Usage();

  const datafile::Image img = datafile::Pack(sources);
  if (img.refusal) {
    std::fprintf(stderr, "dh_packer: %s\n", img.refusal->Format().c_str());
    return 1;
  }
  if (auto err = datafile::WriteAtomically(out, img.bytes)) {
    std::fprintf(stderr, "dh_packer: %s\n", err->Format().c_str());
    return 1;
  }
  return 0;
}
