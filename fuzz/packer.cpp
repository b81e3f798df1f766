// Arbitrary article source and .ans bytes through the packer: each record's conversion, and the
// whole pack from source files into a data file. Every result is either a refusal that names
// its file, or a file whose records the program's loader reads back exactly as the sources
// say and the checker finds nothing wrong with (art lint aside: the packer takes any art
// bytes but its end markers).
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "console/dos_stdio.h"
#include "datafile/art_canvas.h"
#include "datafile/examine.h"
#include "datafile/pack.h"
#include "datafile/slots.h"
#include "menu/catalogue.h"
#include "platform/headless/headless_host.h"
#include "viewers/article_loader.h"
#include "viewers/data_file.h"

namespace {

pc::HeadlessHost& Host() {
  static pc::HeadlessHost* host = new pc::HeadlessHost(false);
  return *host;
}

// Source and data files live in memory: files on disk would cost milliseconds a run.
struct MemFile {
  int fd;
  std::string path;
};

MemFile Make(const char* name) {
  const int fd = memfd_create(name, 0);
  if (fd < 0) std::abort();
  return {fd, "/proc/self/fd/" + std::to_string(fd)};
}

void Write(const MemFile& f, std::span<const uint8_t> bytes) {
  if (ftruncate(f.fd, 0) != 0) std::abort();
  if (!bytes.empty() && pwrite(f.fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
    std::abort();
}

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The slots of one kind, in file order.
std::vector<const datafile::Slot*> SlotsOf(mag::ItemKind k) {
  std::vector<const datafile::Slot*> out;
  for (const datafile::Slot& s : datafile::Slots())
    if (s.kind == k) out.push_back(&s);
  return out;
}

struct Files {
  std::vector<MemFile> plain;  // a small valid source per slot, by Slots() index
  MemFile article, art, data;
};

Files& Sources() {
  static Files* f = [] {
    auto* files = new Files;
    for (const datafile::Slot& s : datafile::Slots()) {
      files->plain.push_back(Make("dh_fuzz_src"));
      const std::string text = s.kind == mag::ItemKind::Article
                                   ? "Title: T\nAuthor: A\n\nline\n"
                                   : "\x1b[1;33mART\x1b[0m\r\n";
      Write(files->plain.back(), Bytes(text));
    }
    files->article = Make("dh_fuzz_article");
    files->art = Make("dh_fuzz_ans");
    files->data = Make("dh_fuzz_data");
    return files;
  }();
  return *f;
}

// A refusal names the source it blames and says something.
void CheckRefusal(const datafile::Refusal& r, const std::string& file, size_t max_line) {
  if (r.file != file || r.message.empty() || r.line < 0 || static_cast<size_t>(r.line) > max_line)
    std::abort();
}

// An article record split into its fields; aborts unless it is well formed.
struct Fields {
  std::vector<uint8_t> title, author;
  std::vector<std::vector<uint8_t>> lines;
};

Fields Split(const std::vector<uint8_t>& rec) {
  Fields f;
  size_t i = 0;
  for (std::vector<uint8_t>* name : {&f.title, &f.author}) {
    while (i < rec.size() && rec[i] != datafile::kEndMark) name->push_back(rec[i++]);
    if (i == rec.size() || name->size() > datafile::kNameWidth) std::abort();
    ++i;
  }
  while (i < rec.size() && rec[i] != datafile::kEndMark) {
    std::vector<uint8_t> line;
    while (i < rec.size() && rec[i] != '\r') line.push_back(rec[i++]);
    if (i + 1 >= rec.size() || rec[i + 1] != '\n') std::abort();
    i += 2;
    if (line.size() > datafile::kMaxLineChars) std::abort();
    f.lines.push_back(std::move(line));
  }
  if (i + 1 != rec.size() || f.lines.size() > datafile::kLines) std::abort();
  // Nothing the loader takes for a marker or a layout control, nor the console for a control
  // where it prints the names.
  for (const auto* field : {&f.title, &f.author})
    for (uint8_t b : *field)
      if (b == datafile::kEndMark || b == datafile::kEofMark || b == '\r' || b == '\n' || b == 0x07 ||
          b == 0x08)
        std::abort();
  for (const auto& line : f.lines)
    for (uint8_t b : line)
      if (b == datafile::kEndMark || b == datafile::kEofMark || b == '\r' || b == '\n' || b == '\t')
        std::abort();
  return f;
}

bool Padded(const uint8_t* got, size_t width, const std::vector<uint8_t>& want) {
  for (size_t i = 0; i < width; ++i)
    if (got[i] != (i < want.size() ? want[i] : ' ')) return false;
  return true;
}

// The program's loader reading `article` from the packed file gives back the fields.
void CheckLoaded(const std::vector<uint8_t>& image, int article, const Fields& f) {
  Files& files = Sources();
  Write(files.data, image);
  mag::dfp = dos::fopen(files.data.path.c_str(), "rb");
  if (!mag::dfp) std::abort();
  mag::article = article;
  const int result = mag::ReadInArticle();
  dos::fclose(mag::dfp);
  mag::dfp = nullptr;
  if (result != 1) std::abort();
  const int want_last = f.lines.empty() ? 1 : static_cast<int>(f.lines.size());
  if (mag::lastline != want_last) std::abort();
  if (!Padded(mag::Title, mag::kNameWidth, f.title) || !Padded(mag::Author, mag::kNameWidth, f.author))
    std::abort();
  for (size_t y = 0; y < f.lines.size(); ++y)
    if (!Padded(mag::Buffer + y * mag::kLineWidth, mag::kLineWidth, f.lines[y])) std::abort();
}

}  // namespace

// Input layout: [slot choice][article source length, 2 bytes LE][article source][.ans bytes].
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  Host();
  Files& files = Sources();
  static const std::vector<const datafile::Slot*> articles = SlotsOf(mag::ItemKind::Article);
  static const std::vector<const datafile::Slot*> arts = SlotsOf(mag::ItemKind::Art);
  const datafile::Slot& art_slot = *arts[(data[0] >> 4) % arts.size()];
  const datafile::Slot& text_slot = *articles[(data[0] & 0x0F) % articles.size()];
  const size_t text_len = std::min<size_t>(data[1] | size_t{data[2]} << 8, size - 3);
  const std::span<const uint8_t> text(data + 3, text_len);
  const std::span<const uint8_t> ans(data + 3 + text_len, size - 3 - text_len);

  // The article record on its own.
  const datafile::Record text_rec = datafile::ArticleRecord(text, "src");
  if (text_rec.refusal) {
    CheckRefusal(*text_rec.refusal, "src", text.size() + 1);
    if (!text_rec.bytes.empty()) std::abort();
  }
  const Fields fields = text_rec.refusal ? Fields{} : Split(text_rec.bytes);

  // The art record: the art data is a prefix of the file without end-of-file marks, and is
  // refused exactly when it holds a record end or is UTF-8 text of code page 437 characters.
  const std::span<const uint8_t> art = datafile::ArtData(ans);
  if (art.size() > ans.size() || (!art.empty() && art.data() != ans.data()) ||
      std::memchr(art.data(), 0x1A, art.size()))
    std::abort();
  const bool art_marked = !datafile::Utf8ArtProblems(art, "ans").empty() ||
                          std::memchr(art.data(), datafile::kEndMark, art.size()) ||
                          std::memchr(art.data(), datafile::kEofMark, art.size());
  const datafile::Record art_rec = datafile::ArtRecord(ans, "ans");
  if (art_rec.refusal.has_value() != art_marked) std::abort();
  if (art_rec.refusal) {
    CheckRefusal(*art_rec.refusal, "ans", ans.size() + 1);
  } else if (art_rec.bytes.size() != art.size() + 1 || art_rec.bytes.back() != datafile::kEndMark ||
             !std::equal(art.begin(), art.end(), art_rec.bytes.begin())) {
    std::abort();
  }

  // The whole pack from files: the fuzzed sources in their slots, small valid ones elsewhere.
  Write(files.article, text);
  Write(files.art, ans);
  datafile::SourceMap sources;
  const auto& slots = datafile::Slots();
  for (size_t i = 0; i < slots.size(); ++i) {
    const int n = slots[i].article;
    sources[n] = n == text_slot.article ? files.article.path
                 : n == art_slot.article ? files.art.path
                                         : files.plain[i].path;
  }
  const datafile::Image img = datafile::Pack(sources);

  auto overruns = [](const datafile::Slot& s, size_t bytes) {
    const int64_t limit = datafile::SlotLimit(s);
    return limit >= 0 && s.start() + static_cast<int64_t>(bytes) > limit;
  };
  const bool expect_refusal = text_rec.refusal || art_rec.refusal ||
                              overruns(text_slot, text_rec.bytes.size()) ||
                              overruns(art_slot, art_rec.bytes.size());
  if (img.refusal.has_value() != expect_refusal) std::abort();
  if (img.refusal) {
    if (!img.bytes.empty()) std::abort();
    if (img.refusal->file != files.article.path && img.refusal->file != files.art.path) std::abort();
    return 0;
  }

  // The records sit at their offsets; the program and the checker read them back.
  const auto at = static_cast<size_t>(text_slot.start());
  if (img.bytes.size() < at + text_rec.bytes.size() ||
      !std::equal(text_rec.bytes.begin(), text_rec.bytes.end(), img.bytes.begin() + at))
    std::abort();
  CheckLoaded(img.bytes, text_slot.article, fields);

  const datafile::FileReport rep = datafile::Inspect(img.bytes);
  for (const datafile::RecordReport& r : rep.records)
    if (r.slot.kind == mag::ItemKind::Article && !r.problems.empty()) std::abort();
  const datafile::ArtScan scan = datafile::ScanArt(img.bytes, art_slot.start());
  if (scan.art.size() != art.size() || !std::equal(art.begin(), art.end(), scan.art.begin())) std::abort();
  return 0;
}
