// dh_packer: builds the magazine's data file from its sources, each record at the offset the
// program's catalogue reads it from.
//
//   dh_packer -o DHB1.DAT N=SOURCE...
//
// N is the article number of the record (1, 2, 3 articles as UTF-8 text; 6, 7, 8 art as .ans).
// Every broken limit of every source is reported with file, line and column, and no output
// file is written.
// Exit status: 0 written, 1 a source refused or the file not written, 2 a bad command line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "datafile/pack.h"
#include "datafile/slots.h"
#include "datafile/tool_cli.h"

namespace {

int Help() {
  std::printf(
      "Usage: dh_packer -o OUTPUT N=SOURCE...\n"
      "       dh_packer --help | --version\n"
      "Build a DUSKHARBOR Magazine data file: SOURCE becomes record N, placed at the\n"
      "offset the magazine reads it from.\n"
      "\n"
      "  -o OUTPUT      the data file to write; replaced only once all of it is made\n"
      "  -h, --help     show this help and exit\n"
      "  -V, --version  show the version and exit\n"
      "\n"
      "Records:");
  for (const datafile::Slot& s : datafile::Slots())
    std::printf(" %d (%s)", s.article, datafile::KindName(s.kind));
  std::printf(
      "\n"
      "An article is UTF-8 text: a 'Title: ...' line, an 'Author: ...' line, a blank\n"
      "line, then the body. Art is an ANSI file. A source the magazine would not read\n"
      "back whole is refused with its file, line, column and limit, every one in the\n"
      "run, and nothing is written.\n"
      "\n"
      "The records' places are those of the issue this program was built with. To make\n"
      "an issue of your own, see scripts/issue.sh and docs/making-an-issue.md.\n"
      "\n"
      "Exit status: 0 written, 1 a source refused or the file not written,\n"
      "2 a bad command line. See dh_packer(1).\n");
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int Version() { return datafile::cli::Version("dh_packer", 1); }

int BadUsage(const std::string& problem) { return datafile::cli::BadUsage("dh_packer", problem); }

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  bool options_end = false;
  datafile::SourceMap sources;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!options_end && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        options_end = true;
      } else if (arg == "-h" || arg == "--help") {
        return Help();
      } else if (arg == "-V" || arg == "--version") {
        return Version();
      } else if (arg == "-o") {
        if (i + 1 >= argc || argv[i + 1][0] == '\0') return BadUsage("'-o' needs a file name");
        if (!out.empty()) return BadUsage("one output file only");
        out = argv[++i];
      } else {
        return BadUsage("unknown option '" + arg + "'");
      }
      continue;
    }
    const size_t eq = arg.find('=');
    char* end = nullptr;
    const long n = eq == std::string::npos ? 0 : std::strtol(arg.c_str(), &end, 10);
    if (eq == std::string::npos || end != arg.c_str() + eq || n < 1 || n > 99 || eq + 1 == arg.size())
      return BadUsage("not a record source: '" + arg + "' (N=SOURCE)");
    if (!sources.emplace(static_cast<int>(n), arg.substr(eq + 1)).second)
      return BadUsage("two sources for article " + std::to_string(n));
  }
  if (out.empty()) return BadUsage("no output file (-o OUTPUT)");

  const datafile::Image img = datafile::Pack(sources);
  for (const datafile::Problem& p : img.problems)
    std::fprintf(stderr, "dh_packer: %s\n", p.Format().c_str());
  if (img.refusal) return 1;
  if (auto err = datafile::WriteAtomically(out, img.bytes)) {
    std::fprintf(stderr, "dh_packer: %s\n", err->Format().c_str());
    return 1;
  }
  return 0;
}
