#include "viewers/picture_launch.h"

// Placeholder; the full launch replaces this file.
namespace mag {

void ShowAPic() {}
void ShowVGA() {}

}  // namespace mag
