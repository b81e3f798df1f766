// The run-time library's standard output and binary file streams.
#pragma once
#include <cstdint>

namespace dos {

// Standard output: an unbuffered text stream to the console device (a line feed goes out
// as CR LF; DOS expands TAB and a Ctrl+Z ends a write). It ignores the console window and uses the device's own colours.
int printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int putc(int c);
// Program start: DOS's console column counter back to 0.
void stdout_reset();

// Binary read-only file streams. Only regular files open: a directory is no data file.
struct FILE;
inline constexpr int EOF_ = -1;
inline constexpr int SEEK_SET_ = 0;
FILE* fopen(const char* name, const char* mode);
// 0 on success, also past the end of the file; non-zero on failure or without a stream.
int fseek(FILE* fp, int32_t offset, int whence);
// 0..255, or EOF_ at the end, on a read error or without a stream.
int fgetc(FILE* fp);
int fclose(FILE* fp);

}  // namespace dos
