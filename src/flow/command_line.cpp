/*
 * Parses the command line into a Request and acts on it: help and version text go to standard
 * output, a bad command line gets one message on standard error, and a run records the item to
 * open and enters the issue directory. Parse walks the arguments once and returns at the first
 * help, version or error, so later arguments are never looked at. Prepare returns an exit status
 * when the program should stop, or -1 when the magazine should go on running.
 */
#include "flow/command_line.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "flow/startup.h"
#include "menu/catalogue.h"

#ifndef DH_VERSION
// Builds that define no DH_VERSION report version 0.
#define DH_VERSION "0"
#endif

namespace cli {

namespace {

// A Request of kind kBadUsage carrying the message, with every other field left at its default.
Request BadUsage(std::string problem) {
  Request r;
  r.kind = Request::kBadUsage;
  r.problem = std::move(problem);
  return r;
}

// "MENU.ITEM" naming an item of the catalogue; false with the problem otherwise.
bool ParseItem(const std::string& s, Request& r, std::string& problem) {
  int menu = 0, item = 0;
  char dot = 0, extra = 0;
  // Exactly three conversions and a dot are needed: the trailing %c catches leftovers, so "2.1x"
  // converts four and fails, and "2" converts one and fails.
  if (std::sscanf(s.c_str(), "%d%c%d%c", &menu, &dot, &item, &extra) != 3 || dot != '.') {
    problem = "--open takes MENU.ITEM, e.g. 2.1, not '" + s + "'";
    return false;
  }
  // The item is checked against its own menu's count in NumSelect; the message lists the counts of
  // the first three menus.
  if (menu < 1 || menu > mag::kMenus || item < 1 || item > mag::NumSelect[menu - 1]) {
    problem = "there is no item " + s + " (" + std::to_string(mag::kMenus) + " menus of " +
              std::to_string(mag::NumSelect[0]) + ", " + std::to_string(mag::NumSelect[1]) +
              " and " + std::to_string(mag::NumSelect[2]) + " items)";
    return false;
  }
  r.open_menu = menu;
  r.open_item = item;
  return true;
}

}  // namespace

Request Parse(const std::vector<std::string>& args) {
  Request r;
  bool dir_given = false;
  bool options_end = false;
  bool open_next = false;
  std::string problem;
  for (const std::string& a : args) {
    // The argument after --open is always taken as the item, even when it starts with '-'.
    if (open_next) {
      open_next = false;
      // A second --open is refused because open_menu is already nonzero.
      if (r.open_menu != 0) return BadUsage("one --open only");
      if (!ParseItem(a, r, problem)) return BadUsage(problem);
      continue;
    }
    // "-" alone has size 1 and falls through as a name, and after "--" every argument is a name.
    if (!options_end && a.size() > 1 && a[0] == '-') {
      if (a == "--") {
        options_end = true;
      } else if (a == "-h" || a == "--help") {
        // Help and version return at once, so a bad argument after them is never reported.
        return Request{Request::kHelp, {}, {}};
      } else if (a == "-V" || a == "--version") {
        return Request{Request::kVersion, {}, {}};
      } else if (a == "--open") {
        open_next = true;
      } else {
        return BadUsage("unknown option '" + a + "'");
      }
      continue;
    }
    // "-" alone is a name, as for most commands that take no standard input.
    if (dir_given) return BadUsage("one issue directory only, not '" + r.dir + "' and '" + a + "'");
    // Most often an unset variable in a script; refused rather than taken as "here".
    if (a.empty()) return BadUsage("the issue directory name is empty");
    r.dir = a;
    dir_given = true;
  }
  // --open given as the last argument, with no item after it.
  if (open_next) return BadUsage("--open needs an item, MENU.ITEM");
  return r;
}

std::string UsageText() {
  return "Usage: duskharbor [--open MENU.ITEM] [ISSUE_DIR]\n"
         "       duskharbor --help | --version\n"
         "Read " + std::string(mag::kIssueName) + " Magazine issue " +
         std::to_string(mag::kIssueNumber) + " in this terminal (80x25 or larger).\n"
         "\n"
         "ISSUE_DIR holds the issue's files DHB1.DAT, DHB2.DAT and the pictures; without\n"
         "it the current directory is read. A name starting with '-' goes after '--'.\n"
         "\n"
         "  --open M.I     an editor's preview: no greeting, no intro picture; the\n"
         "                 main menu with item I of menu M opened at once\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the program's and the magazine's version and exit\n"
         "\n"
         "Keys: arrows, Enter or Space, Esc; PgUp, PgDn, Home, End in an article.\n"
         "The mouse works in terminals that report it.\n"
         "Environment: DUSKHARBOR_MOUSE=0 (no mouse), DUSKHARBOR_ESC_MS=1..2000 (how long\n"
         "a lone Esc waits, 50 by default), COLORTERM=truecolor (the exact VGA palette).\n"
         "\n"
         "Exit status: 0 the run ended, 1 DHB1.DAT could not be read, ISSUE_DIR cannot\n"
         "be entered or there is no terminal, 2 a bad command line.\n"
         "See duskharbor(1).\n";
}

std::string VersionText() {
  return "duskharbor " DH_VERSION "\n" + std::string(mag::kIssueName) + " Magazine issue " +
         std::to_string(mag::kIssueNumber) + ", version 2.0\n";
}

int Prepare(int argc, char** argv) {
  // argv[0] is skipped when present; argc 0 gives an empty list.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const Request r = Parse(args);
  switch (r.kind) {
    case Request::kHelp:
      std::fputs(UsageText().c_str(), stdout);
      // A failed flush, such as a closed or full standard output, gives kStatusFailed instead of
      // success.
      return std::fflush(stdout) == 0 ? kStatusOk : kStatusFailed;
    case Request::kVersion:
      std::fputs(VersionText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? kStatusOk : kStatusFailed;
    case Request::kBadUsage:
      std::fprintf(stderr, "duskharbor: %s; see 'duskharbor --help'\n", r.problem.c_str());
      return kStatusBadUsage;
    case Request::kRun:
      break;
  }
  // Set for every run: menu and item are both 0 when no --open was given.
  mag::open_at_start = mag::OpenAtStart{r.open_menu, r.open_item};
  // The magazine reads its data file, viewer and pictures from the current directory.
  if (!r.dir.empty() && chdir(r.dir.c_str()) != 0) {
    // Reports the directory exactly as given, along with the system's reason.
    std::fprintf(stderr, "duskharbor: cannot enter the issue directory '%s': %s\n",
                 r.dir.c_str(), std::strerror(errno));
    return kStatusFailed;
  }
  // -1 is not an exit status: it tells the caller to go on and run the magazine.
  return -1;
}

}  // namespace cli
