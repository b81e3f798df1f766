// Reading any data file the way the program does, and finding every way it differs from a
// file built for the program. The bytes are never trusted: every read is bounds-checked and
// the end of the data reads as the loader's end of file.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "datafile/slots.h"
#include "datafile/sources.h"

namespace datafile {

// The article store as the loader fills it.
struct LoadedArticle {
  std::array<uint8_t, kNameWidth> title;
  std::array<uint8_t, kNameWidth> author;
  std::array<uint8_t, kLines * kLineWidth> buffer;
  int lastline = 0;
};

struct ArticleScan {
  LoadedArticle store;
  size_t title_bytes = 0, author_bytes = 0;  // as read, before the loader's cut at 31
  int64_t end = 0;                          // one past the record's end marker, or the file's end
  std::vector<std::string> problems;
};
ArticleScan ScanArticle(std::span<const uint8_t> file, int64_t start);

struct ArtScan {
  std::span<const uint8_t> art;  // the bytes the viewer streams
  int64_t end = 0;
  std::vector<std::string> problems;
};
ArtScan ScanArt(std::span<const uint8_t> file, int64_t start);

// Escape sequences and bytes the DOS console device would not draw as the artist meant.
std::vector<std::string> LintAnsi(std::span<const uint8_t> art);

struct RecordReport {
  Slot slot{};
  std::string title, author;  // as shown (first 31 bytes, UTF-8, trailing blanks dropped)
  int lastline = 0;
  size_t art_size = 0;
  std::vector<std::string> problems;
};

struct FileReport {
  size_t size = 0;
  std::vector<RecordReport> records;  // file order
  size_t problems() const;
};
FileReport Inspect(std::span<const uint8_t> file);

// Printable forms, UTF-8.
std::string FormatReport(const FileReport& r, const std::string& name);
// The article as the reader would show it: a header, then lines 1 to lastline.
std::string ArticleText(const LoadedArticle& a);
std::string Cp437Text(std::span<const uint8_t> bytes);

}  // namespace datafile
