// How the magazine shows a failure: "ERROR: " in blinking light red on black, the message in
// light red, then the colour goes to white. Written at the cursor with console output.
#pragma once

namespace mag {

void ReportError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace mag
