// The ANSI art viewer: streams an art record to standard output, then a "PRESS A KEY" prompt.
#pragma once

namespace mag {

void ShowAAscii();
int ShowAscii();

}  // namespace mag
