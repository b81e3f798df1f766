// dh_checker: proofs a data file without starting the magazine.
//
//   dh_checker FILE              each record: offset, title and author or art size, lastline,
//                                and every problem found
//   dh_checker FILE --text N     article N as the reader shows it, as UTF-8 text
//   dh_checker FILE --render N   art N drawn by the console device, as UTF-8 with colours
//
// Exit status: 0 no problems, 1 problems found, 2 the file cannot be read or a bad command
// line (an unknown option, a missing or second file, N not a record of that kind).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "datafile/examine.h"
#include "datafile/render.h"
#include "datafile/slots.h"
#include "datafile/tool_cli.h"

namespace {

// Far beyond anything the catalogue's offsets can reach; larger files are not data files.
constexpr uint64_t kMaxFileBytes = 64u << 20;

int Help() {
  std::printf(
      "Usage: dh_checker FILE [--text N | --render N]\n"
      "       dh_checker --help | --version\n"
      "Proof a DUSKHARBOR Magazine data file without starting the magazine. Any file\n"
      "is read safely; every record is checked as the magazine would read it.\n"
      "\n"
      "  (no option)    each record: offset, title and author or art size, lines,\n"
      "                 and every problem found\n"
      "  --text N       article N as the reader shows it, as UTF-8 text\n"
      "  --render N     art N as the console device draws it, UTF-8 with colours\n"
      "  -h, --help     show this help and exit\n"
      "  -V, --version  show the version and exit\n"
      "\n"
      "Exit status: 0 no problem found, 1 problems found, 2 the file cannot be read\n"
      "or a bad command line. See dh_checker(1).\n");
  return std::fflush(stdout) == 0 ? 0 : 2;
}

int Version() { return datafile::cli::Version("dh_checker", 2); }

int BadUsage(const std::string& problem) { return datafile::cli::BadUsage("dh_checker", problem); }

bool ReadFile(const char* path, std::vector<uint8_t>& out) {
  // Opened without blocking, so a FIFO is refused instead of waiting for a writer.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat sb;
  if (fd < 0 || fstat(fd, &sb) != 0) {
    if (fd >= 0) close(fd);
    std::fprintf(stderr, "dh_checker: %s: cannot open the file\n", path);
    return false;
  }
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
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
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = read(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::fprintf(stderr, "dh_checker: %s: read error\n", path);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void Write(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stdout); }

}  // namespace

int main(int argc, char** argv) {
  std::string path, mode;
  bool have_path = false, options_end = false;
  int article = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!options_end && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        options_end = true;
      } else if (arg == "-h" || arg == "--help") {
        return Help();
      } else if (arg == "-V" || arg == "--version") {
        return Version();
      } else if (arg == "--text" || arg == "--render") {
        if (!mode.empty()) return BadUsage("one of --text and --render, once");
        if (i + 1 >= argc) return BadUsage("'" + arg + "' needs a record number");
        char* end = nullptr;
        const char* n = argv[++i];
        const long v = std::strtol(n, &end, 10);
        if (*n == '\0' || *end != '\0' || v < 0 || v > 9999)
          return BadUsage("'" + arg + "' needs a record number, not '" + n + "'");
        mode = arg;
        article = static_cast<int>(v);
      } else {
        return BadUsage("unknown option '" + arg + "'");
      }
      continue;
    }
    if (have_path) return BadUsage("one file only, not '" + path + "' and '" + arg + "'");
    path = arg;
    have_path = true;
  }
  if (!have_path) return BadUsage("no file to check");
  std::vector<uint8_t> file;
  if (!ReadFile(path.c_str(), file)) return 2;

  if (mode.empty()) {
    const datafile::FileReport rep = datafile::Inspect(file);
    Write(datafile::FormatReport(rep, path.c_str()));
    return rep.problems() == 0 ? 0 : 1;
  }

  const datafile::Slot* slot = datafile::FindSlot(article);
  const mag::ItemKind want = mode == "--text" ? mag::ItemKind::Article : mag::ItemKind::Art;
  if (!slot || slot->kind != want) {
    std::fprintf(stderr, "dh_checker: article %d is no %s record; those are:", article,
                 datafile::KindName(want));
    for (const datafile::Slot& s : datafile::Slots())
      if (s.kind == want) std::fprintf(stderr, " %d", s.article);
    std::fprintf(stderr, "\n");
    return 2;
  }
  if (want == mag::ItemKind::Article) {
    const datafile::ArticleScan scan = datafile::ScanArticle(file, slot->start());
    Write(datafile::ArticleText(scan.store));
    return scan.problems.empty() ? 0 : 1;
  }
  const datafile::ArtScan scan = datafile::ScanArt(file, slot->start());
  Write(datafile::RenderArt(scan.art));
  return scan.problems.empty() ? 0 : 1;
}
