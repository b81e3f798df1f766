// The magazine in a web page: the browser host, and the picture viewer as a program of the
// page under the file name the magazine runs.
#include "browser_viewer.h"
#include "flow/startup.h"
#include "platform/browser/browser_host.h"

namespace {

constexpr pc::BuiltInProgram kPrograms[] = {{"DHB2.DAT", &picview::RunBrowserViewer}};

}  // namespace

int main() {
  pc::RunInBrowser(&mag::Main, &mag::ResetAll, kPrograms, sizeof kPrograms / sizeof kPrograms[0]);
}
