// The checker's reading of arbitrary data files: every record of the catalogue, the report
// and the article texts, over any bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "datafile/examine.h"
#include "datafile/slots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static uint8_t file[1 << 17];
  const size_t n = size < sizeof file ? size : sizeof file;
  const std::span<const uint8_t> in(data, n);

  const datafile::FileReport rep = datafile::Inspect(in);
  (void)datafile::FormatReport(rep, "fuzz");
  for (const datafile::Slot& s : datafile::Slots()) {
    if (s.kind == datafile::Kind::Article)
      (void)datafile::ArticleText(datafile::ScanArticle(in, s.start()).store);
    else
      (void)datafile::ScanArt(in, s.start());
  }

  // The records lie tens of kilobytes in, beyond most inputs: the same bytes again, placed at
  // each record's start over a file of spaces.
  for (const datafile::Slot& s : datafile::Slots()) {
    const size_t at = static_cast<size_t>(s.start());
    if (at >= sizeof file) continue;
    std::fill(file, file + sizeof file, ' ');
    const size_t len = n < sizeof file - at ? n : sizeof file - at;
    std::copy(data, data + len, file + at);
    (void)datafile::Inspect(std::span<const uint8_t>(file, at + len));
  }
  return 0;
}
