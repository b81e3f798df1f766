// dh_issue: the issue's layout file made into the magazine's catalogue, data file, pictures
// and screens, or only checked.
//
//   dh_issue check ISSUE          every problem of the layout file and of every source it
//                                 names, in one run; nothing is written
//   dh_issue list ISSUE           the items, numbered MENU.ITEM as the preview takes them
//   dh_issue generate ISSUE --catalogue FILE --issue-dir DIR --screens DIR
//                                 [--drawn DIR] [--depfile FILE] [--room BYTES]
//                                 the build's step: the catalogue header, DHB1.DAT and the
//                                 pictures in the issue folder, the screens for imgconv;
//                                 nothing is written when anything is refused; --room
//                                 gives every record a room of its own (a live preview's
//                                 layout, so an edit leaves the catalogue alone)
//
// ISSUE is the issue folder or its issue.toml. Exit status: 0 done (warnings allowed), 1
// problems found or a file not written, 2 a bad command line.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datafile/pack.h"
#include "datafile/problem.h"
#include "datafile/sources.h"
#include "datafile/tool_cli.h"
#include "issue/catalogue_source.h"
#include "issue/issue_build.h"
#include "issue/layout.h"
#include "issue/picture_numbers.h"
#include "menu/catalogue_shape.h"
#include "platform/cp437.h"

namespace {

// The program name put in front of usage errors and the version line.
constexpr const char* kTool = "dh_issue";

// Returns 1 when stdout cannot be flushed, for example when it is a closed pipe, so a lost help
// text is not reported as success.
int Help() {
  std::printf(
      "Usage: dh_issue check ISSUE\n"
      "       dh_issue list ISSUE\n"
      "       dh_issue generate ISSUE --catalogue FILE --issue-dir DIR --screens DIR\n"
      "                [--drawn DIR] [--depfile FILE] [--room BYTES]\n"
      "       dh_issue --help | --version\n"
      "Make a DUSKHARBOR Magazine issue from its layout file, issue.toml. ISSUE is the\n"
      "issue folder or the layout file itself.\n"
      "\n"
      "  check          report every problem of the layout file and of every article,\n"
      "                 art, picture and screen it names, each as FILE:LINE:COLUMN with\n"
      "                 what to do; nothing is written\n"
      "  list           the items with their numbers MENU.ITEM, as a preview takes them\n"
      "  generate       what the build does: the catalogue (a C++ header), DHB1.DAT and\n"
      "                 the pictures into the issue folder, the screens for imgconv;\n"
      "                 nothing is written when anything is refused\n"
      "  --drawn DIR    where the picture generator put the pictures a layout names\n"
      "                 with 'drawn' (without it they are not checked)\n"
      "  --depfile FILE the files read, for the build to redo the step when one changes\n"
      "  --room BYTES   every record in a room of its own (BYTES or a multiple), pinned\n"
      "                 offsets ignored: a live preview's layout, where an edit leaves the\n"
      "                 catalogue alone until a record outgrows its room\n"
      "  -h, --help     show this help and exit\n"
      "  -V, --version  show the version and exit\n"
      "\n"
      "Most editors use scripts/issue.sh, which runs this for them; the layout file and\n"
      "the sources are described in docs/making-an-issue.md.\n"
      "\n"
      "Exit status: 0 done (warnings allowed), 1 problems found or a file not written,\n"
      "2 a bad command line.\n");
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int BadUsage(const std::string& problem) { return datafile::cli::BadUsage(kTool, problem); }

// Layout strings hold code page 437 bytes. Each byte is converted to its UTF-8 sequence, and only
// the byte count the call reports is appended from buf.
std::string Utf8(const std::string& cp437) {
  std::string s;
  char buf[4];
  for (unsigned char c : cp437) s.append(buf, pc::Cp437ToUtf8(c, buf));
  return s;
}

// A file that is missing or cannot be opened counts as different, so it gets written.
bool SameContent(const std::string& path, const std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string have((std::istreambuf_iterator<char>(in)), {});
  return have == bytes;
}

// Writes a file unless it already holds these bytes: what depends on it is not redone.
bool WriteIfChanged(const std::string& path, const std::string& bytes, datafile::ProblemList& problems) {
  // Equal content is left untouched so its modification time stays the same and the build does not
  // redo anything that depends on it.
  if (SameContent(path, bytes)) return true;
  // A failed write is added to `problems` and returns false. The caller uses that to skip every
  // later write.
  if (auto err = datafile::WriteAtomically(path, std::vector<uint8_t>(bytes.begin(), bytes.end()))) {
    problems.add(*err);
    return false;
  }
  return true;
}

// Picture files of an earlier layout with more pictures than this one.
void RemoveStalePictures(const std::string& dir, size_t pictures) {
  // This unlinks every number after the last one used, up to kMaxPictures. If this build has 5
  // pictures, the files for pic 6 onward go. A failed unlink, for example on a file that is not
  // there, is not checked.
  for (int pic = static_cast<int>(pictures) + 1; pic <= mag::kMaxPictures; ++pic)
    unlink((dir + "/" + issue::PictureFileName(pic)).c_str());
}

std::string DepfileEscaped(const std::string& path) {
  std::string s;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') s += '\\';
    if (c == '$') s += '$';
    s += c;
  }
  return s;
}

void PrintProblems(const datafile::ProblemList& problems) {
  const std::string text = problems.Format();
  std::fwrite(text.data(), 1, text.size(), stderr);
}

// The error count is always given, even when it is zero, and warnings appear only when there are
// some. This gives "0 errors, 2 warnings" or "1 error".
std::string Summary(const datafile::ProblemList& p) {
  std::string s = std::to_string(p.errors()) + (p.errors() == 1 ? " error" : " errors");
  if (p.warnings()) s += ", " + std::to_string(p.warnings()) + (p.warnings() == 1 ? " warning" : " warnings");
  return s;
}

// Menus and items are numbered from 1 in layout order, matching the MENU.ITEM form that
// dh_issue_show parses.
int List(const issue::Layout& l) {
  int m = 0;
  for (const issue::Menu& menu : l.menus) {
    ++m;
    std::printf("%s\n", datafile::TerminalSafe(Utf8(menu.title)).c_str());
    int i = 0;
    for (const issue::Item& it : menu.items) {
      ++i;
      // Any kind other than article or art is printed as a picture.
      const char* kind = it.kind == mag::ItemKind::Article ? "article"
                         : it.kind == mag::ItemKind::Art   ? "art"
                                                             : "picture";
      // Articles and art show their source file. Pictures show either their PNG file or their
      // drawn name, followed by the mode.
      const std::string what = it.kind != mag::ItemKind::Picture ? it.source
                               : it.picture.drawn.empty()          ? it.picture.file + ", " + it.picture.mode
                                                                   : "drawn " + it.picture.drawn + ", " + it.picture.mode;
      // Titles, labels and paths all come from the editor's file, so each passes through
      // TerminalSafe before it reaches the terminal.
      std::printf("  %d.%d  %-8s %s  (%s)\n", m, i, kind, datafile::TerminalSafe(Utf8(it.label)).c_str(),
                  datafile::TerminalSafe(what).c_str());
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// An empty string means the option or argument was not given.
struct Args {
  std::string command, issue, catalogue, issue_dir, screens, drawn, depfile, room;
};

}  // namespace

int main(int argc, char** argv) {
  Args a;
  // Help and version are answered as soon as they are met, even when the rest of the line would be
  // refused.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") return Help();
    if (arg == "-V" || arg == "--version") return datafile::cli::Version(kTool, 1);
    std::string* value = arg == "--catalogue" ? &a.catalogue
                         : arg == "--issue-dir" ? &a.issue_dir
                         : arg == "--screens"   ? &a.screens
                         : arg == "--drawn"     ? &a.drawn
                         : arg == "--depfile"   ? &a.depfile
                         : arg == "--room"      ? &a.room
                                                : nullptr;
    if (value) {
      // Every option needs a following, non-empty value, so a trailing "--room" or "--drawn ''" is
      // refused.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return BadUsage("'" + arg + "' needs a name");
      *value = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return BadUsage("unknown option '" + arg + "'");
    } else if (a.command.empty()) {
      a.command = arg;
    } else if (a.issue.empty()) {
      a.issue = arg;
    } else {
      return BadUsage("one issue at a time, not '" + a.issue + "' and '" + arg + "'");
    }
  }
  if (a.command.empty()) return BadUsage("no command (check, list or generate)");
  if (a.command != "check" && a.command != "list" && a.command != "generate")
    return BadUsage("unknown command '" + a.command + "' (check, list or generate)");
  if (a.issue.empty()) return BadUsage("no issue folder or layout file");
  const bool generate = a.command == "generate";
  if (generate && (a.catalogue.empty() || a.issue_dir.empty() || a.screens.empty()))
    return BadUsage("generate needs --catalogue, --issue-dir and --screens");
  // --drawn is the only option allowed with check and list, since it widens what check examines.
  if (!generate && (!a.catalogue.empty() || !a.issue_dir.empty() || !a.screens.empty() || !a.depfile.empty() ||
                    !a.room.empty()))
    return BadUsage("--catalogue, --issue-dir, --screens, --depfile and --room go with generate");
  issue::BuildOptions options{a.drawn};
  if (!a.room.empty()) {
    char* end = nullptr;
    // The value is already known to be non-empty. A non-digit tail such as "4k" stops strtoll, and
    // the *end test then refuses it. An out-of-range number is clamped by strtoll, which still
    // falls outside the limit and is refused.
    const long long room = std::strtoll(a.room.c_str(), &end, 10);
    // The upper limit is 1 << 22, which is 4194304 bytes.
    if (*end != '\0' || room < 1024 || room > (int64_t{1} << 22))
      return BadUsage("--room takes a number of bytes from 1024 to 4194304");
    options.room = room;
  }

  datafile::ProblemList problems;
  const std::optional<issue::Layout> layout = issue::ReadLayout(a.issue, problems);
  // list prints the problems and lists items only when there are no errors. It never builds the
  // issue.
  if (a.command == "list") {
    PrintProblems(problems);
    return layout && problems.errors() == 0 ? List(*layout) : 1;
  }
  std::optional<issue::BuiltIssue> built;
  // The issue is built only when a layout was read. A refusal during the build leaves `built`
  // empty, with the reasons in `problems`.
  if (layout) built = issue::BuildIssue(*layout, options, problems);
  PrintProblems(problems);
  // When the layout could not be read, the summary names the argument as given.
  const std::string file = datafile::TerminalSafe(layout ? layout->file : a.issue);
  // The "nothing written" tail appears only for generate, because check never writes.
  if (!built) {
    std::fprintf(stderr, "%s: %s%s\n", file.c_str(), Summary(problems).c_str(),
                 generate ? "; nothing written" : "");
    return 1;
  }
  if (!generate) {
    size_t articles = 0, art = 0;
    // Any record that is not an article is counted as art.
    for (const issue::PlacedRecord& r : built->records) (r.kind == mag::ItemKind::Article ? articles : art)++;
    std::printf("%s: issue %d, %s: %zu articles, %zu art, %zu pictures; DHB1.DAT %zu bytes; %s\n",
                file.c_str(), layout->number, datafile::TerminalSafe(Utf8(layout->name)).c_str(), articles, art,
                built->pictures.size(), built->data_file.size(),
                problems.warnings() ? Summary(problems).c_str() : "no problems");
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  // Everything is made; now written, the data file and the pictures first, the catalogue
  // last, so a failed write never leaves a catalogue for records that are not there.
  datafile::ProblemList written;
  const std::string data(built->data_file.begin(), built->data_file.end());
  // Each write is joined with &&, so after the first failure the later files are skipped, the
  // catalogue among them.
  bool ok = WriteIfChanged(a.issue_dir + "/DHB1.DAT", data, written);
  for (const issue::PictureFile& p : built->pictures)
    ok = ok && WriteIfChanged(a.issue_dir + "/" + p.file, std::string(p.png.begin(), p.png.end()), written);
  RemoveStalePictures(a.issue_dir, built->pictures.size());
  // Each screen is written as its key followed by .ans, for example menu.ans, in the --screens
  // folder.
  for (issue::ScreenId id : issue::kScreenIds)
    ok = ok && WriteIfChanged(a.screens + "/" + issue::ScreenKey(id) + ".ans",
                              built->screens[static_cast<int>(id)], written);
  // The catalogue source is made only at this point, from the layout and the built issue together.
  ok = ok && WriteIfChanged(a.catalogue, issue::CatalogueSource(*layout, *built), written);
  // The catalogue is the target and the layout file plus every input are its prerequisites, one
  // per continuation line. This gives "cat.h: issue.toml \", then "  art/a.ans".
  if (ok && !a.depfile.empty()) {
    std::string deps = DepfileEscaped(a.catalogue) + ":";
    deps += " " + DepfileEscaped(layout->file);
    for (const std::string& in : built->inputs) deps += " \\\n  " + DepfileEscaped(in);
    // This is assigned rather than joined with &&, because `ok` is already known to be true here.
    ok = WriteIfChanged(a.depfile, deps + "\n", written);
  }
  // Write problems are kept in their own list. The read and build problems were printed earlier.
  PrintProblems(written);
  return ok ? 0 : 1;
}
