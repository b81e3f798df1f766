// The picture viewer as the web page runs it: the same command line as picview, the page's
// monitor instead of a terminal. Exit status as picview's: 0 shown, 1 picture unusable, 2 bad
// command line.
#pragma once

namespace picview {

int RunBrowserViewer(int argc, const char* const argv[]);

}  // namespace picview
