/*
 * Passes program runs and memory queries through to the attached host, refusing a missing path or
 * program name first.
 */
#include "platform/program_loader.h"

#include "platform/machine.h"

namespace pc {

int run_program(const char* path, const char* const argv[]) {
  if (!path || !*path || !argv || !argv[0]) return kCannotRun;
  return machine().host().run_program(path, argv);
}

uint32_t free_memory_bytes() { return machine().host().free_memory_bytes(); }

}  // namespace pc
