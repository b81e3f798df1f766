#include "console/dos_stdio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/format.h"
#include "platform/machine.h"

namespace dos {

struct FILE {
  std::FILE* f = nullptr;
};

namespace {

// DOS's own console column counter, blind to escape sequences and the real cursor; it sets
// the tab stops of cooked console output.
uint8_t dos_column = 0;

void count_column(uint8_t b) {
  if (b == '\r') dos_column = 0;
  else if (b == 0x08) --dos_column;
  else if (b >= 0x20 && b != 0x7F) ++dos_column;
}

// Several bytes take the device's bulk path; a lone byte (putc, the art stream) keeps the
// byte path, as the bulk path's set-up per call is wasted on one byte.
void to_device(const uint8_t* p, size_t n) {
  pc::AnsiDevice& dev = pc::machine().ansi;
  if (n == 1) dev.write(*p);
  else if (n > 1) dev.write(p, n);
}

// One write call of the text stream to the console handle in cooked mode: LF goes out as
// CR LF, TAB expands to DOS's tab stops, and Ctrl+Z ends the call. The bytes between those
// reach the device in one piece.
void write_call(const uint8_t* p, size_t n) {
  static constexpr uint8_t kCrLf[] = {'\r', '\n'};
  static constexpr uint8_t kSpaces[] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  size_t run = 0;  // the first byte not yet handed to the device
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = p[i];
    if (b != 0x1A && b != '\n' && b != '\t') {
      count_column(b);
      continue;
    }
    to_device(p + run, i - run);
    run = i + 1;
    if (b == 0x1A) return;
    if (b == '\n') {
      to_device(kCrLf, sizeof kCrLf);
      dos_column = 0;
    } else {
      const int spaces = 8 - (dos_column % 8);
      to_device(kSpaces, static_cast<size_t>(spaces));
      dos_column = static_cast<uint8_t>(dos_column + spaces);
    }
  }
  to_device(p + run, n - run);
}

}  // namespace

void stdout_reset() { dos_column = 0; }

int putc(int c) {
  const uint8_t b = static_cast<uint8_t>(c);
  write_call(&b, 1);
  return b;
}

int printf(const char* fmt, ...) {
  char buf[kFormatBuffer];
  va_list ap;
  va_start(ap, fmt);
  const int len = FormatInto(buf, fmt, ap);
  va_end(ap);
  write_call(reinterpret_cast<const uint8_t*>(buf), static_cast<size_t>(len));
  return len;
}

namespace {

// Streams come from a fixed table, as the program allocates nothing at run time; the magazine
// keeps one file open, tests and tools a few more.
constexpr int kStreams = 8;
FILE streams[kStreams];

}  // namespace

FILE* fopen(const char* name, const char* mode) {
  FILE* slot = nullptr;
  for (FILE& s : streams)
    if (!s.f) {
      slot = &s;
      break;
    }
  if (!slot) return nullptr;
  // Opened without blocking, so that a FIFO or a device by the file's name cannot hold the
  // program up before it is refused: only regular files are files here.
  int flags = O_RDONLY;
  if (mode[0] == 'w') flags = O_WRONLY | O_CREAT | O_TRUNC;
  if (mode[0] == 'a') flags = O_WRONLY | O_CREAT | O_APPEND;
  if (std::strchr(mode, '+')) flags = (flags & ~(O_RDONLY | O_WRONLY)) | O_RDWR;
  const int fd = ::open(name, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return nullptr;
  struct stat sb;
  if (fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* f = fdopen(fd, mode);
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  slot->f = f;
  return slot;
}

int fseek(FILE* fp, int32_t offset, int whence) {
  if (!fp || !fp->f || offset < 0) return -1;
  return std::fseek(fp->f, offset, whence) == 0 ? 0 : -1;
}

int fgetc(FILE* fp) {
  if (!fp || !fp->f) return EOF_;
  int c = std::fgetc(fp->f);
  return c == EOF ? EOF_ : c;
}

int fclose(FILE* fp) {
  if (!fp) return EOF_;
  if (!fp->f) return EOF_;
  const int r = std::fclose(fp->f);
  fp->f = nullptr;
  return r == 0 ? 0 : EOF_;
}

}  // namespace dos
