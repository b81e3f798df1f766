// picgen OUTDIR: draws the magazine's four pictures and writes them into OUTDIR under the
// issue's file names, as 8-bit palette PNGs.
#include <cstdio>
#include <string>

#include "pictures.h"
#include "png_write.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: picgen OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const picgen::PictureFile& p : picgen::kPictureFiles) {
    const std::string path = dir + "/" + p.name;
    std::string error;
    if (!picgen::WritePalettePng(p.draw(), path, &error)) {
      std::fprintf(stderr, "picgen: %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}
