// imgconv: an .ans screen drawn by our console device, written out as a C++ image table.
//
//   imgconv IN.ans OUT.cpp SYMBOL   the table `const uint8_t mag::SYMBOL[8000]` as a source
//   imgconv --preview IN.ans        the screen the stream leaves, as UTF-8 for a terminal
//
// The art is drawn on a blank 80x25 colour screen after its SAUCE record and everything from
// the first end-of-file mark are cut off. An image that would scroll the 25-row screen, or
// that draws anywhere the 25-row screen cannot show, is refused: the program writes the
// table straight into video memory, so what the editor showed must be exactly what we store.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ansi_colours.h"
#include "platform/cp437.h"
#include "platform/headless/headless_host.h"
#include "platform/machine.h"

namespace {

constexpr size_t kSauceBytes = 128;

std::vector<uint8_t> ArtData(std::vector<uint8_t> file) {
  if (file.size() >= kSauceBytes &&
      std::memcmp(file.data() + file.size() - kSauceBytes, "SAUCE", 5) == 0) {
    const size_t comments = file[file.size() - kSauceBytes + 104];
    file.resize(file.size() - kSauceBytes);
    const size_t block = 5 + 64 * comments;
    if (comments && file.size() >= block &&
        std::memcmp(file.data() + file.size() - block, "COMNT", 5) == 0)
      file.resize(file.size() - block);
  }
  for (size_t i = 0; i < file.size(); ++i)
    if (file[i] == 0x1A) {
      file.resize(i);
      break;
    }
  return file;
}

// Video memory after the stream, on a fresh PC in the given mode.
std::vector<uint8_t> Draw(const std::vector<uint8_t>& art, int mode) {
  pc::HeadlessHost host;
  pc::Machine& m = pc::machine();
  m.set_mode(mode);
  m.ansi.write(art.data(), art.size());
  const uint8_t* v = m.video.bytes();
  return std::vector<uint8_t>(v, v + pc::kVideoBytes);
}

bool RowsBlank(const std::vector<uint8_t>& mem, int first, int last) {
  for (int off = first * pc::kRowBytes; off < (last + 1) * pc::kRowBytes; off += 2)
    if (mem[off] != ' ' || mem[off + 1] != pc::kBlankAttr) return false;
  return true;
}

void Preview(const std::vector<uint8_t>& mem, int rows) {
  std::string out;
  for (int r = 0; r < rows; ++r) {
    int last = -1;
    for (int c = 0; c < pc::kColumns; ++c) {
      const uint8_t a = mem[pc::VideoMemory::offset(c, r) + 1];
      if (a != last) {
        const int fg = pc::kAnsiOfDos[a & 7] + ((a & 8) ? 90 : 30);
        out += "\x1b[0;" + std::to_string(fg) + ";" + std::to_string(40 + pc::kAnsiOfDos[(a >> 4) & 7]) + "m";
        last = a;
      }
      char utf8[4];
      out.append(utf8, pc::Cp437ToUtf8(mem[pc::VideoMemory::offset(c, r)], utf8));
    }
    out += "\x1b[0m\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

int Fail(const std::string& msg) {
  std::fprintf(stderr, "imgconv: %s\n", msg.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "Usage: imgconv IN.ans OUT.cpp SYMBOL\n"
        "       imgconv --preview IN.ans\n"
        "Draw an 80x25 ANSI screen (code page 437) with the magazine's own console device.\n"
        "\n"
        "  IN.ans OUT.cpp SYMBOL  write the 8000-byte table mag::SYMBOL the program copies\n"
        "                         into video memory, as a C++ source\n"
        "  --preview IN.ans       print the screen for this terminal\n"
        "  -h, --help             show this help and exit\n"
        "\n"
        "Art that would scroll the screen or draw below row 25 is refused. The build runs\n"
        "this for an issue's three screens (see docs/making-an-issue.md).\n");
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  const bool preview = argc == 3 && std::strcmp(argv[1], "--preview") == 0;
  if (!preview && argc != 4)
    return Fail("usage: imgconv IN.ans OUT.cpp SYMBOL | imgconv --preview IN.ans");
  const std::string in = preview ? argv[2] : argv[1];

  std::ifstream f(in, std::ios::binary);
  if (!f) return Fail("cannot read " + in);
  const std::vector<uint8_t> art =
      ArtData(std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {}));

  std::vector<uint8_t> image = Draw(art, pc::kModeC80);
  if (preview) {
    Preview(image, 25);
    return 0;
  }

  // Drawn again on a 50-row screen: any difference in the top 25 rows, or anything below
  // them, means the art scrolled or reached past the bottom row.
  const std::vector<uint8_t> tall = Draw(art, pc::kModeC4350);
  const size_t seen = 25 * pc::kRowBytes;
  if (std::memcmp(image.data(), tall.data(), seen) != 0 || !RowsBlank(tall, 25, 49))
    return Fail(in + ": the art does not fit the 80x25 screen (it scrolls or draws below row 25)");

  // Rows 26 to 50 are never shown: blanks.
  for (size_t off = seen; off < image.size(); off += 2) {
    image[off] = ' ';
    image[off + 1] = pc::kBlankAttr;
  }

  std::string src = "// Generated by imgconv from " + in.substr(in.find_last_of('/') + 1) +
                    "; edit the .ans source, not this file.\n"
                    "#include \"menu/screens.h\"\n\n"
                    "const uint8_t mag::" + std::string(argv[3]) + "[mag::kImageBytes] = {\n";
  char hex[8];
  for (size_t i = 0; i < image.size(); ++i) {
    std::snprintf(hex, sizeof hex, "0x%02x,", image[i]);
    src += hex;
    src += (i % 16 == 15) ? "\n" : "";
  }
  src += "};\n";

  const std::string out = argv[2];
  const std::string tmp = out + ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o << src;
    if (!o.flush()) return Fail("cannot write " + tmp);
  }
  if (std::rename(tmp.c_str(), out.c_str()) != 0) return Fail("cannot write " + out);
  return 0;
}
