#include "datafile/sources.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "platform/cp437.h"

namespace datafile {

namespace {

constexpr uint8_t kSub = 0x1A;
constexpr size_t kMaxSourceBytes = 16u << 20;  // far above any record the catalogue has room for

std::string Hex(unsigned v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

std::string Utf8(char32_t cp) {
  char buf[4];
  return std::string(buf, pc::EncodeUtf8(cp, buf));
}

// Decodes one UTF-8 sequence at p[0..n); returns its length, or 0 when it is not well formed
// (truncated, overlong, a surrogate or beyond U+10FFFF).
size_t DecodeUtf8(const uint8_t* p, size_t n, char32_t& cp) {
  const uint8_t b = p[0];
  size_t len;
  char32_t min;
  if (b < 0x80) { cp = b; return 1; }
  if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; min = 0x80; }
  else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; min = 0x800; }
  else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; min = 0x10000; }
  else return 0;
  if (n < len) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

struct SourceLine {
  int number;
  std::span<const uint8_t> text;  // without its line end
};

// Where a line goes decides which glyph bytes act as controls: the loader lays the body out
// by TAB, LF and CR; the reader prints title and author a cell at a time through the console,
// which rings the bell at 0x07, backs up at 0x08 and moves the cursor at LF and CR.
enum class Field { Name, Body };

const char* ControlUse(uint8_t b, Field f) {
  if (b == '\r' || b == '\n') return "the loader or the reader takes for a line end";
  if (f == Field::Body && b == '\t') return "the loader takes for a TAB";
  if (f == Field::Name && (b == 0x07 || b == 0x08)) return "the console takes for a control";
  return nullptr;
}

// Converts one line to code page 437, refusing what the data file cannot hold.
std::optional<std::string> ToCp437(std::span<const uint8_t> in, std::vector<uint8_t>& out, Field field) {
  out.clear();
  size_t i = 0;
  while (i < in.size()) {
    char32_t cp;
    const size_t len = DecodeUtf8(in.data() + i, in.size() - i, cp);
    const int column = static_cast<int>(out.size()) + 1;
    if (len == 0)
      return "invalid UTF-8 (byte 0x" + Hex(in[i], 2) + ") at column " + std::to_string(column);
    i += len;
    if (cp == '\r')
      return "line ending other than CR LF: a carriage return inside the line at column " +
             std::to_string(column);
    if (cp == '\t')
      return "TAB at column " + std::to_string(column) + ": the loader skips cells for it; use spaces";
    const int b = pc::UnicodeToCp437(cp);
    if (b < 0 || cp < 0x20 || cp == 0x7F)
      return "character U+" + Hex(static_cast<unsigned>(cp), 4) +
             (cp >= 0x20 && cp != 0x7F ? " '" + Utf8(cp) + "'" : std::string()) +
             " at column " + std::to_string(column) + " has no code page 437 form";
    if (b == kEndMark || b == kEofMark)
      return "character U+" + Hex(static_cast<unsigned>(cp), 4) + " at column " +
             std::to_string(column) + " becomes byte 0x" + Hex(static_cast<unsigned>(b), 2) +
             ", which ends a record";
    if (const char* use = ControlUse(static_cast<uint8_t>(b), field))
      return "character U+" + Hex(static_cast<unsigned>(cp), 4) + " '" + Utf8(cp) + "' at column " +
             std::to_string(column) + " becomes byte 0x" + Hex(static_cast<unsigned>(b), 2) +
             ", which " + use;
    out.push_back(static_cast<uint8_t>(b));
  }
  return std::nullopt;
}

std::vector<SourceLine> SplitLines(std::span<const uint8_t> src) {
  std::vector<SourceLine> lines;
  size_t begin = 0;
  int number = 1;
  for (size_t i = 0; i < src.size(); ++i) {
    if (src[i] != '\n') continue;
    size_t end = i;
    if (end > begin && src[end - 1] == '\r') --end;  // a CR LF source line end is fine too
    lines.push_back({number++, src.subspan(begin, end - begin)});
    begin = i + 1;
  }
  if (begin < src.size()) lines.push_back({number, src.subspan(begin)});
  return lines;
}

bool StartsWith(std::span<const uint8_t> s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), reinterpret_cast<const char*>(s.data()));
}

}  // namespace

std::string Refusal::Format() const {
  std::string s = file;
  if (line > 0) s += ":" + std::to_string(line);
  return s + ": " + message;
}

Record ArticleRecord(std::span<const uint8_t> source, const std::string& name) {
  Record rec;
  auto refuse = [&](int line, std::string msg) {
    rec.bytes.clear();
    rec.refusal = Refusal{name, line, std::move(msg)};
    return rec;
  };
  if (StartsWith(source, "\xEF\xBB\xBF")) source = source.subspan(3);  // an editor's BOM
  const std::vector<SourceLine> lines = SplitLines(source);

  struct Header {
    const char* key;
    const char* what;
  };
  constexpr Header kHeaders[] = {{"Title: ", "title"}, {"Author: ", "author"}};
  std::vector<uint8_t> text;
  for (int h = 0; h < 2; ++h) {
    const int number = h + 1;
    if (lines.size() <= static_cast<size_t>(h) || !StartsWith(lines[h].text, kHeaders[h].key))
      return refuse(number, std::string("expected a line \"") + kHeaders[h].key + "...\"");
    if (auto err = ToCp437(lines[h].text.subspan(std::string_view(kHeaders[h].key).size()), text, Field::Name))
      return refuse(number, *err);
    if (text.size() > kNameWidth)
      return refuse(number, std::string("the ") + kHeaders[h].what + " is " +
                                std::to_string(text.size()) + " bytes; at most " +
                                std::to_string(kNameWidth) + " are shown");
    rec.bytes.insert(rec.bytes.end(), text.begin(), text.end());
    rec.bytes.push_back(kEndMark);
  }
  if (lines.size() < 3 || !lines[2].text.empty())
    return refuse(3, "expected an empty line between the header and the body");

  const size_t body_lines = lines.size() - 3;
  for (size_t k = 0; k < body_lines; ++k) {
    const SourceLine& line = lines[3 + k];
    if (k == kLines)
      return refuse(line.number, "the body has " + std::to_string(body_lines) +
                                     " lines; at most " + std::to_string(kLines) + " are read");
    if (auto err = ToCp437(line.text, text, Field::Body)) return refuse(line.number, *err);
    if (text.size() > kMaxLineChars)
      return refuse(line.number, "the line is " + std::to_string(text.size()) +
                                     " characters; at most " + std::to_string(kMaxLineChars) +
                                     " fit before the line wraps");
    rec.bytes.insert(rec.bytes.end(), text.begin(), text.end());
    rec.bytes.push_back('\r');
    rec.bytes.push_back('\n');
  }
  rec.bytes.push_back(kEndMark);
  return rec;
}

std::span<const uint8_t> ArtData(std::span<const uint8_t> ans) {
  constexpr size_t kSauce = 128, kComntId = 5, kComment = 64;
  if (ans.size() >= kSauce && StartsWith(ans.subspan(ans.size() - kSauce), "SAUCE")) {
    const size_t comments = ans[ans.size() - kSauce + 104];
    ans = ans.first(ans.size() - kSauce);
    const size_t block = kComntId + kComment * comments;
    if (comments > 0 && ans.size() >= block && StartsWith(ans.subspan(ans.size() - block), "COMNT"))
      ans = ans.first(ans.size() - block);
  }
  for (size_t i = 0; i < ans.size(); ++i)
    if (ans[i] == kSub) return ans.first(i);
  return ans;
}

Record ArtRecord(std::span<const uint8_t> ans, const std::string& name) {
  Record rec;
  const std::span<const uint8_t> art = ArtData(ans);
  int line = 1;
  for (size_t i = 0; i < art.size(); ++i) {
    if (art[i] == kEndMark || art[i] == kEofMark) {
      rec.refusal = Refusal{name, line,
                            "byte 0x" + Hex(art[i], 2) + " at offset " + std::to_string(i) +
                                " ends an art record; draw it some other way"};
      return rec;
    }
    if (art[i] == '\n') ++line;
  }
  rec.bytes.assign(art.begin(), art.end());
  rec.bytes.push_back(kEndMark);
  return rec;
}

std::optional<Refusal> ReadSource(const std::string& path, std::vector<uint8_t>& out) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> f(std::fopen(path.c_str(), "rb"));
  struct stat sb;
  if (!f || fstat(fileno(f.get()), &sb) != 0 || !S_ISREG(sb.st_mode))
    return Refusal{path, 0, "cannot read the file"};
  if (static_cast<uint64_t>(sb.st_size) > kMaxSourceBytes)
    return Refusal{path, 0, "the file is " + std::to_string(sb.st_size) +
                                " bytes; no record of the issue can be that large"};
  out.resize(static_cast<size_t>(sb.st_size));
  if (!out.empty() && std::fread(out.data(), 1, out.size(), f.get()) != out.size())
    return Refusal{path, 0, "cannot read the file"};
  return std::nullopt;
}

}  // namespace datafile
