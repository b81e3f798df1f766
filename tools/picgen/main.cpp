// picgen: draws the magazine's four pictures as 8-bit palette PNGs.
//
//   picgen OUTDIR           under the bundled issue's file names, DHB3.DAT to DHB6.DAT
//   picgen --named OUTDIR   as NAME.png, the names a layout file draws them by
//   picgen --list           the names and sizes
#include <cstdio>
#include <cstring>
#include <string>

#include "pictures.h"
#include "png_write.h"

namespace {

int Help() {
  std::printf(
      "Usage: picgen OUTDIR\n"
      "       picgen --named OUTDIR\n"
      "       picgen --list | --help\n"
      "Draw the DUSKHARBOR Magazine's four pictures as 256-colour palette PNGs.\n"
      "\n"
      "  OUTDIR          write them under the bundled issue's names, DHB3.DAT to DHB6.DAT\n"
      "  --named OUTDIR  write them as NAME.png, the names an issue's layout file gives\n"
      "                  with drawn = \"NAME\" (scripts/issue.sh new copies them as samples)\n"
      "  --list          print each name with its size\n"
      "  -h, --help      show this help and exit\n"
      "\n"
      "Exit status: 0 written, 1 a picture not written, 2 a bad command line.\n");
  // Returns 1 if the text could not be flushed to stdout.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int Usage(const std::string& problem) {
  std::fprintf(stderr, "picgen: %s; see 'picgen --help'\n", problem.c_str());
  // Exit status 2 marks a bad command line.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "-h" || first == "--help") return Help();
  // --list counts only when it is the sole argument; with more it falls through and is refused as
  // a wrong count.
  if (first == "--list" && argc == 2) {
    for (const picgen::PictureFile& p : picgen::kPictureFiles) {
      // Each picture is drawn in full just to report its size.
      const picgen::IndexedImage img = p.draw();
      std::printf("%-17s %dx%d  (%s in the bundled issue)\n", p.drawn, img.width(), img.height(), p.name);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  const bool named = first == "--named";
  if (argc != (named ? 3 : 2)) return Usage(named ? "--named needs one folder" : "one output folder");
  const std::string dir = argv[named ? 2 : 1];
  // A leading dash is refused only in plain mode, so --named accepts a folder whose name starts
  // with '-'.
  if (dir.empty() || (dir[0] == '-' && !named)) return Usage("unknown option '" + dir + "'");
  for (const picgen::PictureFile& p : picgen::kPictureFiles) {
    // Named mode uses the layout name plus .png; otherwise the bundled issue's file name is used
    // as given.
    const std::string path = dir + "/" + (named ? std::string(p.drawn) + ".png" : p.name);
    std::string error;
    if (!picgen::WritePalettePng(p.draw(), path, &error)) {
      std::fprintf(stderr, "picgen: %s: %s\n", path.c_str(), error.c_str());
      // Writing stops at the first failure; pictures already written stay on disk.
      return 1;
    }
  }
  return 0;
}
