#include "platform/terminal/terminal_host.h"

#include "platform/machine.h"

// Placeholder: runs the program with no terminal attached. The terminal backend replaces this.
namespace pc {

int RunOnTerminal(int (*program)()) {
  try {
    return program();
  } catch (const RunAborted& e) {
    return e.status;
  }
}

}  // namespace pc
