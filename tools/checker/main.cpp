// dh_checker: proofs a data file without starting the magazine.
//
//   dh_checker FILE              each record: offset, title and author or art size, lastline,
//                                and every problem found
//   dh_checker FILE --text N     article N as the reader shows it, as UTF-8 text
//   dh_checker FILE --render N   art N drawn by the console device, as UTF-8 with colours
//
// Exit status: 0 no problems, 1 problems found, 2 the file cannot be read or bad usage.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "datafile/examine.h"
#include "datafile/render.h"
#include "datafile/slots.h"

namespace {

// Far beyond anything the catalogue's offsets can reach; larger files are not data files.
constexpr uint64_t kMaxFileBytes = 64u << 20;

int Usage() {
  std::fprintf(stderr, "usage: dh_checker FILE [--text N | --render N]\n");
  return 2;
}

bool ReadFile(const char* path, std::vector<uint8_t>& out) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> f(std::fopen(path, "rb"));
  struct stat sb;
  if (!f || fstat(fileno(f.get()), &sb) != 0) {
    std::fprintf(stderr, "dh_checker: %s: cannot open the file\n", path);
    return false;
  }
  if (!S_ISREG(sb.st_mode)) {
    std::fprintf(stderr, "dh_checker: %s: not a regular file\n", path);
    return false;
  }
  if (static_cast<uint64_t>(sb.st_size) > kMaxFileBytes) {
    std::fprintf(stderr, "dh_checker: %s: %lld bytes is far too large for a data file\n", path,
                 static_cast<long long>(sb.st_size));
    return false;
  }
  out.resize(static_cast<size_t>(sb.st_size));
  if (!out.empty() && std::fread(out.data(), 1, out.size(), f.get()) != out.size()) {
    std::fprintf(stderr, "dh_checker: %s: read error\n", path);
    return false;
  }
  return true;
}

void Write(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stdout); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) return Usage();
  const std::string mode = argc == 4 ? argv[2] : "";
  int article = 0;
  if (argc == 4) {
    char* end = nullptr;
    article = static_cast<int>(std::strtol(argv[3], &end, 10));
    if ((mode != "--text" && mode != "--render") || *end != '\0') return Usage();
  }
  std::vector<uint8_t> file;
  if (!ReadFile(argv[1], file)) return 2;

  if (mode.empty()) {
    const datafile::FileReport rep = datafile::Inspect(file);
    Write(datafile::FormatReport(rep, argv[1]));
    return rep.problems() == 0 ? 0 : 1;
  }

  const datafile::Slot* slot = datafile::FindSlot(article);
  const datafile::Kind want = mode == "--text" ? datafile::Kind::Article : datafile::Kind::Art;
  if (!slot || slot->kind != want) {
    std::fprintf(stderr, "dh_checker: article %d is no %s record; those are:", article,
                 datafile::KindName(want));
    for (const datafile::Slot& s : datafile::Slots())
      if (s.kind == want) std::fprintf(stderr, " %d", s.article);
    std::fprintf(stderr, "\n");
    return 2;
  }
  if (want == datafile::Kind::Article) {
    const datafile::ArticleScan scan = datafile::ScanArticle(file, slot->start());
    Write(datafile::ArticleText(scan.store));
    return scan.problems.empty() ? 0 : 1;
  }
  const datafile::ArtScan scan = datafile::ScanArt(file, slot->start());
  Write(datafile::RenderArt(scan.art));
  return scan.problems.empty() ? 0 : 1;
}
