#include "browser_viewer.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"
#include "platform/browser/browser_host.h"
#include "png_header.h"

namespace picview {
namespace {

// The largest graphics mode the magazine names is 640x480; a picture far beyond it is a
// mistake or an attack, and the page would decode it whole.
constexpr uint32_t kMaxSide = 4096;
// The editor's kit takes source files of at most 16 MiB, so no picture it accepts is larger;
// the page's memory (web/CMakeLists.txt) grows to hold one beside the magazine. A larger
// file is refused by its size, before a byte of it is read.
constexpr long kMaxFileBytes = 16L << 20;

bool ReadFile(const std::string& path, std::vector<uint8_t>* out, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = "cannot be opened";
    return false;
  }
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    *error = "cannot be read";
    return false;
  }
  if (size > kMaxFileBytes) {
    std::fclose(f);
    *error = "file too large for a picture";
    return false;
  }
  out->assign(static_cast<size_t>(size), 0);
  const bool whole = std::fread(out->data(), 1, out->size(), f) == out->size();
  std::fclose(f);
  if (!whole) *error = "cannot be read";
  return whole;
}

}  // namespace

int RunBrowserViewer(int argc, const char* const argv[]) {
  Options opt;
  std::string error;
  if (!ParseOptions(argc, const_cast<char**>(argv), &opt, &error)) {
    std::fprintf(stderr, "picview: %s\n", error.c_str());
    return 2;
  }
  std::vector<uint8_t> png;
  uint32_t w = 0, h = 0;
  if (!ReadFile(opt.file, &png, &error)) {
    // error says why
  } else if (!ReadPngHeader(png.data(), png.size(), &w, &h)) {
    error = "not a PNG picture";
  } else if (w > kMaxSide || h > kMaxSide) {
    error = "picture size out of range";
  } else {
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
