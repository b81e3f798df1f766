// The magazine in a web page: the browser host, the picture viewer as a program of the page
// under the file name the magazine runs, and the narrator that puts its screens into words.
#include "browser_viewer.h"
#include "flow/startup.h"
#include "narrator.h"
#include "platform/browser/browser_host.h"

namespace {

constexpr pc::BuiltInProgram kPrograms[] = {{"DHB2.DAT", &picview::RunBrowserViewer}};

}  // namespace

int main() {
  pc::RunInBrowser(&mag::Main, &mag::ResetAll, kPrograms, sizeof kPrograms / sizeof kPrograms[0],
                   &web::Narrate);
}
