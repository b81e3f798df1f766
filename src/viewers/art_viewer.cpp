#include "viewers/art_viewer.h"

// Placeholder; the full viewer replaces this file.
namespace mag {

void ShowAAscii() {}
int ShowAscii() { return -1; }

}  // namespace mag
