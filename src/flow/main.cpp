// The magazine on the terminal it is started from.
#include "flow/startup.h"
#include "platform/terminal/terminal_host.h"

int main() { return pc::RunOnTerminal(&mag::Main); }
