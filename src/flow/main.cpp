// The magazine on the terminal it is started from.
#include "flow/command_line.h"
#include "flow/startup.h"
#include "platform/terminal/terminal_host.h"

int main(int argc, char** argv) {
  if (const int status = cli::Prepare(argc, argv); status >= 0) return status;
  return pc::RunOnTerminal(&mag::Main);
}
