// Arbitrary data-file bytes and article numbers into the article loader. After every load the
// store keeps its shape: lastline 0 after a refusal and 1..200 after a load, no end-marker
// byte anywhere in it, the title equal to the record's first bytes cut to 31 and
// space-filled, and nothing stored below the line after the last counted one. ASan watches
// the fixed-size store for overruns.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/dos_stdio.h"
#include "menu/catalogue.h"
#include "platform/headless/headless_host.h"
#include "viewers/article_loader.h"
#include "viewers/data_file.h"

namespace {

pc::HeadlessHost& Host() {
  static pc::HeadlessHost* host = new pc::HeadlessHost(false);
  return *host;
}

// The data file lives in memory: rewriting a file on disk every run costs milliseconds.
int DataFd() {
  static const int fd = memfd_create("dh_fuzz_data", 0);
  if (fd < 0) std::abort();
  return fd;
}

const std::string& DataPath() {
  static const std::string path = "/proc/self/fd/" + std::to_string(DataFd());
  return path;
}

// Writes the file: the bytes either as the whole file, or placed at the article's offset
// with a hole before them (holes read as zero bytes).
void WriteFile(const uint8_t* data, size_t size, int64_t at) {
  const int fd = DataFd();
  if (ftruncate(fd, 0) != 0) std::abort();
  if (size > 0 && pwrite(fd, data, size, static_cast<off_t>(at)) != static_cast<ssize_t>(size))
    std::abort();
}

// Library scans: byte loops here would be traced compare by compare and slow every run.
bool Blank(const uint8_t* p, size_t n) {
  static uint8_t spaces[sizeof mag::Buffer];
  if (spaces[0] != ' ') std::memset(spaces, ' ', sizeof spaces);
  return std::memcmp(p, spaces, n) == 0;
}

bool HasMarker(const uint8_t* p, size_t n) {
  return std::memchr(p, mag::kEndMark, n) || std::memchr(p, mag::kEofMark, n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Host();
  // Numbers -2..13: every slot of the offset table and a few outside it.
  const int n = data[0] % 16 - 2;
  const bool placed = (data[0] & 0x10) != 0;
  const uint8_t* body = data + 1;
  const size_t body_size = size - 1;
  const bool in_table = n >= 1 && n <= mag::kArticles;
  const int64_t at = placed && in_table ? mag::TextOff[n - 1] : 0;
  WriteFile(body, body_size, at);

  mag::dfp = dos::fopen(DataPath().c_str(), "rb");
  if (!mag::dfp) std::abort();
  mag::article = n;
  const int result = mag::ReadInArticle();
  dos::fclose(mag::dfp);
  mag::dfp = nullptr;

  if (result != 1 && result != -1) std::abort();
  if (result == -1) {
    if (in_table || mag::lastline != 0) std::abort();
    if (!Blank(mag::Buffer, sizeof mag::Buffer) || !Blank(mag::Title, sizeof mag::Title) ||
        !Blank(mag::Author, sizeof mag::Author))
      std::abort();
    return 0;
  }
  if (!in_table || mag::lastline < 1 || mag::lastline > mag::kLines) std::abort();
  if (HasMarker(mag::Buffer, sizeof mag::Buffer) || HasMarker(mag::Title, sizeof mag::Title) ||
      HasMarker(mag::Author, sizeof mag::Author))
    std::abort();

  // The title: the record starts one byte after the offset, in the file as written.
  const int64_t start = static_cast<int64_t>(mag::TextOff[n - 1]) + 1;
  uint8_t title[mag::kNameWidth];
  std::memset(title, ' ', sizeof title);
  const int64_t file_size = at + static_cast<int64_t>(body_size);
  for (int64_t pos = start, i = 0; pos < file_size; ++pos) {
    const uint8_t b = pos < at ? 0 : body[pos - at];
    if (mag::IsEndMarker(b)) break;
    if (i < mag::kNameWidth) title[i++] = b;
  }
  if (std::memcmp(title, mag::Title, sizeof title) != 0) std::abort();

  // Text after the last counted line sits in the next line only.
  const int first_unused = mag::lastline + 1;  // 0-based index of the line after that one
  if (first_unused < mag::kLines &&
      !Blank(mag::Buffer + first_unused * mag::kLineWidth,
             static_cast<size_t>(mag::kLines - first_unused) * mag::kLineWidth))
    std::abort();
  return 0;
}
