#include "browser_viewer.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"
#include "platform/browser/browser_host.h"
#include "png_header.h"

namespace picview {

int RunBrowserViewer(int argc, const char* const argv[]) {
  Options opt;
  std::string error;
  if (!ParseOptions(argc, const_cast<char**>(argv), &opt, &error)) {
    std::fprintf(stderr, "picview: %s\n", error.c_str());
    return 2;
  }
  std::vector<uint8_t> png;
  uint32_t w = 0, h = 0;
  // The page's memory (web/CMakeLists.txt) grows to hold the largest file the limits allow
  // beside the magazine; the picture itself is decoded by the browser.
  if (ReadPictureFile(opt.file, &png, &w, &h, &error)) {
    const int mode_w = opt.have_mode ? opt.mode_w : static_cast<int>(w);
    const int mode_h = opt.have_mode ? opt.mode_h : static_cast<int>(h);
    if (!pc::ShowPictureInBrowser(png.data(), png.size(), mode_w, mode_h)) {
      error = "corrupt PNG picture";
    } else {
      if (!opt.quiet) std::printf("picview: %s, %ux%u, shown on the page\n", opt.file.c_str(), w, h);
      return 0;
    }
  }
  std::fprintf(stderr, "picview: %s: %s\n", opt.file.c_str(), error.c_str());
  return 1;
}

}  // namespace picview
