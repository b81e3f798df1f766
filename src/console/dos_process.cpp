#include "console/dos_process.h"

// Placeholder until the program loader lands: nothing can be run.
namespace dos {

int spawnl(int, const char*, const char*, ...) { return -1; }
uint32_t farcoreleft() { return 0; }
uint16_t coreleft() { return 0; }

}  // namespace dos
