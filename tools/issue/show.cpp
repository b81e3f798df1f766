// dh_issue_show: one art item or one screen of an issue drawn alone, as the magazine draws it,
// into the terminal: the bytes streamed to the emulated PC's console device (80x25 colour
// text), the screen printed in UTF-8 with the VGA colours. A screen comes with the `text`
// lines issue.toml draws over it.
//
//   dh_issue_show ISSUE MENU.ITEM     an art item (the other kinds have their own viewers)
//   dh_issue_show ISSUE SCREEN        menu, reader or closer
//
// Exit status: 0 shown, 1 the issue has problems (told first) or the item is no art, 2 a bad
// command line. Editors meet it as scripts/issue.sh show.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "datafile/problem.h"
#include "datafile/render.h"
#include "datafile/tool_cli.h"
#include "issue/issue_build.h"
#include "issue/layout.h"
#include "viewers/data_file_format.h"

namespace {

constexpr const char* kTool = "dh_issue_show";

int Help() {
  std::printf(
      "Usage: dh_issue_show ISSUE MENU.ITEM | menu | reader | closer\n"
      "       dh_issue_show --help | --version\n"
      "Draw one art item, or one of the three screens with the text lines issue.toml\n"
      "draws over it, as the magazine's console device draws it: 80x25 text in the VGA\n"
      "colours, printed for this terminal. ISSUE is the issue folder or its issue.toml.\n"
      "\n"
      "Exit status: 0 shown, 1 the issue has problems or the item is no art, 2 a bad\n"
      "command line.\n");
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int BadUsage(const std::string& problem) { return datafile::cli::BadUsage(kTool, problem); }

// "2.1" into its numbers, 1-based.
bool ParseItem(const std::string& s, int* menu, int* item) {
  char tail = 0;
  return std::sscanf(s.c_str(), "%d.%d%c", menu, item, &tail) == 2 && *menu > 0 && *item > 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") return Help();
    if (arg == "-V" || arg == "--version") return datafile::cli::Version(kTool, 1);
    if (arg.size() > 1 && arg[0] == '-') return BadUsage("unknown option '" + arg + "'");
    args.push_back(arg);
  }
  if (args.size() != 2) return BadUsage("an issue and what to show (MENU.ITEM, menu, reader or closer)");
  const std::string& what = args[1];
  std::optional<issue::ScreenId> screen;
  for (issue::ScreenId id : issue::kScreenIds)
    if (what == issue::ScreenKey(id)) screen = id;
  int menu = 0, item = 0;
  if (!screen && !ParseItem(what, &menu, &item))
    return BadUsage("'" + what + "' is no MENU.ITEM (e.g. 3.1) nor a screen (menu, reader or closer)");

  // The whole issue is made, as the build makes it, so what shows is what the build would lay
  // out; a problem anywhere is told and nothing is drawn.
  datafile::ProblemList problems;
  const std::optional<issue::Layout> layout = issue::ReadLayout(args[0], problems);
  std::optional<issue::BuiltIssue> built;
  if (layout) built = issue::BuildIssue(*layout, issue::BuildOptions{}, problems);
  const std::string report = problems.Format();
  std::fwrite(report.data(), 1, report.size(), stderr);
  if (!built) return 1;

  std::vector<uint8_t> bytes;
  if (screen) {
    const std::string& ans = built->screens[static_cast<int>(*screen)];
    bytes.assign(ans.begin(), ans.end());
  } else {
    if (menu > static_cast<int>(layout->menus.size()) ||
        item > static_cast<int>(layout->menus[menu - 1].items.size())) {
      std::fprintf(stderr, "%s: the issue has no item %s (scripts/issue.sh preview DIR lists them)\n", kTool,
                   datafile::TerminalSafe(what).c_str());
      return 1;
    }
    if (layout->menus[menu - 1].items[item - 1].kind != mag::ItemKind::Art) {
      std::fprintf(stderr, "%s: item %s is no art; scripts/issue.sh preview DIR %s opens it in the reader\n", kTool,
                   what.c_str(), what.c_str());
      return 1;
    }
    int article = item;
    for (int m = 0; m + 1 < menu; ++m) article += static_cast<int>(layout->menus[m].items.size());
    for (const issue::PlacedRecord& r : built->records) {
      if (r.article != article) continue;
      // As the art viewer streams it: from the byte after the offset to the end marker.
      for (size_t at = static_cast<size_t>(r.offset) + 1;
           at < built->data_file.size() && !mag::IsEndMarker(built->data_file[at]); ++at)
        bytes.push_back(built->data_file[at]);
    }
  }
  const std::string drawn = datafile::RenderArt(bytes);
  std::fwrite(drawn.data(), 1, drawn.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
