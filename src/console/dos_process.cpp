/*
 * Runs another program through the platform loader, waiting for it to finish, and reports free
 * memory in 32-bit and 16-bit widths.
 */
#include "console/dos_process.h"

#include <cstdarg>

#include "platform/program_loader.h"

namespace dos {

int spawnl(int mode, const char* path, const char* arg0, ...) {
  if (mode != P_WAIT || !arg0) return -1;
  const char* argv[kSpawnMaxArgs + 1];
  int n = 0;
  argv[n++] = arg0;
  va_list ap;
  va_start(ap, arg0);
  for (const char* a = va_arg(ap, const char*); a; a = va_arg(ap, const char*)) {
    // The array holds kSpawnMaxArgs pointers plus the terminating null, so one argument more
    // returns -1.
    if (n == kSpawnMaxArgs) {
      va_end(ap);
      return -1;
    }
    argv[n++] = a;
  }
  va_end(ap);
  argv[n] = nullptr;
  return pc::run_program(path, argv);
}

uint32_t farcoreleft() { return pc::free_memory_bytes(); }

uint16_t coreleft() {
  const uint32_t far = pc::free_memory_bytes();
  return far > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(far);
}

}  // namespace dos
