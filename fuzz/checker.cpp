// The checker's reading of arbitrary data files: every record of the catalogue, the report
// and the article texts, over any bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "datafile/examine.h"
#include "datafile/slots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Made once: every record is read from its start forward, so only the bytes an input places
  // are ever read, and nothing needs filling or restoring between inputs.
  static uint8_t file[1 << 17];
  const size_t n = size < sizeof file ? size : sizeof file;
  const std::span<const uint8_t> in(data, n);

  const datafile::FileReport rep = datafile::Inspect(in);
  (void)datafile::FormatReport(rep, "fuzz");
  for (const datafile::Slot& s : datafile::Slots()) {
    if (s.kind == mag::ItemKind::Article)
      (void)datafile::ArticleText(datafile::ScanArticle(in, s.start()).store);
    else
      (void)datafile::ScanArt(in, s.start());
  }

  // The records lie tens of kilobytes in, beyond most inputs: the same bytes again, placed at
  // each record's start, in a file that ends where they do. Only the records that start within
  // them can see them: those are read, and nothing before (what an earlier placement left
  // there is never looked at).
  const auto& slots = datafile::Slots();
  for (size_t k = 0; k < slots.size(); ++k) {
    const size_t at = static_cast<size_t>(slots[k].start());
    if (at >= sizeof file) continue;
    const size_t len = n < sizeof file - at ? n : sizeof file - at;
    std::memcpy(file + at, data, len);
    const std::span<const uint8_t> placed(file, at + len);
    for (size_t j = k; j < slots.size() && static_cast<size_t>(slots[j].start()) < at + len; ++j) {
      if (slots[j].kind == mag::ItemKind::Article)
        (void)datafile::ArticleText(datafile::ScanArticle(placed, slots[j].start()).store);
      else
        (void)datafile::ScanArt(placed, slots[j].start());
    }
  }
  return 0;
}
