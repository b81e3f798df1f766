// printf-style formatting into a fixed buffer, shared by console output and standard output.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace dos {

inline constexpr size_t kFormatBuffer = 1024;

// Formats into buf; returns the length kept (output beyond the buffer is cut), 0 on error.
inline int FormatInto(char (&buf)[kFormatBuffer], const char* fmt, va_list ap) {
  const int n = std::vsnprintf(buf, kFormatBuffer, fmt, ap);
  if (n < 0) return 0;
  return n < static_cast<int>(kFormatBuffer) ? n : static_cast<int>(kFormatBuffer) - 1;
}

}  // namespace dos
