// The command line of the Linux program. The magazine itself reads none, so with no arguments
// the run is exactly the magazine's in the current directory; what is added here is what a
// Linux command is expected to take: an issue directory, --help and --version.
#pragma once
#include <string>
#include <vector>

namespace cli {

// Exit statuses of the program.
constexpr int kStatusOk = 0;
constexpr int kStatusFailed = 1;      // the data file cannot be read, no terminal, no directory
constexpr int kStatusBadUsage = 2;    // the command line itself is wrong

struct Request {
  enum Kind { kRun, kHelp, kVersion, kBadUsage };
  Kind kind = kRun;
  std::string dir;      // kRun: the issue directory to enter; empty: stay where we are
  int open_menu = 0;    // kRun with --open MENU.ITEM: the item to open at once; 0: none
  int open_item = 0;
  std::string problem;  // kBadUsage: what is wrong, without the program's name
};

// Reads the arguments after the program's name. --help and --version act as soon as they are
// met, so a mistake after them does not hide them; anything wrong before them wins.
Request Parse(const std::vector<std::string>& args);

std::string UsageText();
std::string VersionText();

// Everything the command line asks for that comes before the terminal is touched: prints the
// help, the version or the problem, enters the issue directory and notes an item to open at
// once (mag::open_at_start). Returns -1 when the magazine is to run, else the exit status to
// end with.
int Prepare(int argc, char** argv);

}  // namespace cli
