// Pictures: runs the external picture viewer on one of the picture files and waits for it.
#pragma once

namespace mag {

void ShowAPic();
void ShowVGA();

}  // namespace mag
