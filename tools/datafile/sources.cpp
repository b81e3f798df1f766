#include "datafile/sources.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "datafile/art_canvas.h"
#include "datafile/stand_ins.h"
#include "platform/cp437.h"

namespace datafile {

namespace {

constexpr uint8_t kSub = 0x1A;
constexpr size_t kMaxSourceBytes = 16u << 20;  // far above any record an article can make
// Past this many errors in one source only their number is told: one mistake repeated
// (a whole file in the wrong encoding) must not hide the other sources' problems.
constexpr size_t kErrorsPerSource = 25;

std::string Hex(unsigned v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

std::string Utf8(char32_t cp) {
  char buf[4];
  return std::string(buf, pc::EncodeUtf8(cp, buf));
}

std::string CodePoint(char32_t cp) {
  std::string s = "U+" + Hex(static_cast<unsigned>(cp), 4);
  if (cp >= 0x20 && cp != 0x7F) s += " '" + Utf8(cp) + "'";
  return s;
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

// The problems of one source, each placed; past the cap only counted.
class Findings {
 public:
  explicit Findings(const std::string& name) : name_(name) {}

  void error(int line, int column, std::string message) {
    if (++errors_ > kErrorsPerSource) return;
    found_.push_back(Problem{name_, line, column, std::move(message), Severity::Error});
  }
  void warning(int line, int column, std::string message) {
    found_.push_back(Problem{name_, line, column, std::move(message), Severity::Warning});
  }
  void note(int line, int column, std::string message) {
    found_.push_back(Problem{name_, line, column, std::move(message), Severity::Note});
  }
  void add(std::vector<Problem> ps) {
    for (Problem& p : ps) {
      if (p.severity == Severity::Error && ++errors_ > kErrorsPerSource) continue;
      found_.push_back(std::move(p));
    }
  }
  void stand_in(char32_t cp, std::string_view text, int line, int column) {
    stand_ins_.add(cp, text, line, column);
  }
  size_t errors() const { return errors_; }

  // Hands the findings to the record: no bytes when any error was found.
  Record Finish(std::vector<uint8_t> bytes) {
    if (!stand_ins_.empty()) note(stand_ins_.line(), stand_ins_.column(), stand_ins_.Note());
    if (errors_ > kErrorsPerSource)
      note(0, 0, std::to_string(errors_ - kErrorsPerSource) + " more errors in this file not shown");
    Record rec;
    for (const Problem& p : found_)
      if (p.severity == Severity::Error && !rec.refusal) rec.refusal = p;
    if (!rec.refusal) rec.bytes = std::move(bytes);
    rec.problems = std::move(found_);
    return rec;
  }

 private:
  const std::string& name_;
  std::vector<Problem> found_;
  StandIns stand_ins_;
  size_t errors_ = 0;
};

// What to write instead of a character the data file cannot hold.
std::string Instead(char32_t cp, int byte) {
  if (byte == kEndMark) return ": write U+2219 '\u2219' instead";
  if (byte == kEofMark) return ": write a plain space instead";
  if (cp < 0x20 || cp == 0x7F) return ": remove it";
  return ": leave it out or use a character code page 437 has";
}

// Converts one line to code page 437 into out, reporting every character the data file
// cannot hold and writing the known stand-in for one code page 437 lacks; `column` is the
// line's first character's column in the source. columns[k] is the source column of out[k].
void ToCp437(std::span<const uint8_t> in, std::vector<uint8_t>& out, std::vector<int>& columns,
             Field field, int line, int column, Findings& found) {
  out.clear();
  columns.clear();
  size_t i = 0;
  for (; i < in.size(); ++column) {
    char32_t cp;
    const size_t len = pc::DecodeUtf8(in.data() + i, in.size() - i, &cp);
    if (len == 0) {
      found.error(line, column,
                  "invalid UTF-8 (byte 0x" + Hex(in[i], 2) + "): save the file as UTF-8");
      ++i;
      continue;
    }
    i += len;
    if (cp == '\r') {
      found.error(line, column,
                  "line ending other than CR LF: a carriage return inside the line; remove it");
      continue;
    }
    if (cp == '\t') {
      found.error(line, column, "TAB: the loader skips cells for it; use spaces");
      continue;
    }
    const Cp437Form form = Cp437FormOf(cp);
    if (form.has_stand_in) {
      found.stand_in(cp, form.stand_in, line, column);
      for (char c : form.stand_in) {
        out.push_back(static_cast<uint8_t>(c));
        columns.push_back(column);
      }
      continue;
    }
    const int b = form.byte;
    if (b < 0 || cp < 0x20 || cp == 0x7F) {
      found.error(line, column,
                  "character " + CodePoint(cp) + " has no code page 437 form" + Instead(cp, -1));
      continue;
    }
    if (b == kEndMark || b == kEofMark) {
      found.error(line, column,
                  "character " + CodePoint(cp) + " becomes byte 0x" + Hex(static_cast<unsigned>(b), 2) +
                      ", which ends a record" + Instead(cp, b));
      continue;
    }
    if (const char* use = ControlUse(static_cast<uint8_t>(b), field)) {
      found.error(line, column,
                  "character " + CodePoint(cp) + " becomes byte 0x" + Hex(static_cast<unsigned>(b), 2) +
                      ", which " + use + ": use another character");
      continue;
    }
    out.push_back(static_cast<uint8_t>(b));
    columns.push_back(column);
  }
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

// Blanks at a line's end are not shown and only count toward the width: dropped.
std::span<const uint8_t> DropTrailingBlanks(std::span<const uint8_t> s, bool& dropped) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  dropped = n < s.size();
  return s.first(n);
}

struct Header {
  const char* key;
  const char* what;
  const char* example;
};
constexpr Header kHeaders[] = {{"Title: ", "title", "Title: Letters to the Editor"},
                               {"Author: ", "author", "Author: Brine"}};

}  // namespace

Record ArticleRecord(std::span<const uint8_t> source, const std::string& name) {
  Findings found(name);
  if (StartsWith(source, "\xEF\xBB\xBF")) source = source.subspan(3);  // an editor's BOM
  const std::vector<SourceLine> lines = SplitLines(source);
  std::vector<uint8_t> bytes, text;
  std::vector<int> columns;  // each converted byte's column in its source line
  int blank_lines = 0, first_blank = 0;
  auto trimmed = [&](const SourceLine& l) {
    bool dropped;
    const auto t = DropTrailingBlanks(l.text, dropped);
    if (dropped && blank_lines++ == 0) first_blank = l.number;
    return t;
  };

  for (int h = 0; h < 2; ++h) {
    const Header& hd = kHeaders[h];
    const int number = h + 1;
    const std::string form = std::string("line ") + std::to_string(number) + " must read \"" +
                             hd.key + "\" and the " + hd.what + ", e.g. \"" + hd.example + "\"";
    if (lines.size() <= static_cast<size_t>(h)) {
      found.error(number, 0, form);
      continue;
    }
    const std::span<const uint8_t> line = trimmed(lines[h]);
    const std::string_view key(hd.key);
    if (!StartsWith(line, key)) {
      const bool bare = StartsWith(line, key.substr(0, key.size() - 1)) && line.size() == key.size() - 1;
      found.error(number, bare ? static_cast<int>(key.size()) : 1,
                  bare ? std::string("the ") + hd.what + " is empty: " + form : form);
      continue;
    }
    const std::span<const uint8_t> value = line.subspan(key.size());
    if (value.empty()) {
      found.error(number, static_cast<int>(key.size()) + 1,
                  std::string("the ") + hd.what + " is empty: " + form);
      continue;
    }
    const size_t before = found.errors();
    ToCp437(value, text, columns, Field::Name, number, static_cast<int>(key.size()) + 1, found);
    if (found.errors() == before && text.size() > kNameWidth)
      found.error(number, columns[kNameWidth],
                  std::string("the ") + hd.what + " is " + std::to_string(text.size()) +
                      " bytes; at most " + std::to_string(kNameWidth) + " are shown: shorten it by " +
                      std::to_string(text.size() - kNameWidth));
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(kEndMark);
  }
  if (lines.size() < 3 || !trimmed(lines[2]).empty())
    found.error(3, 0, "expected an empty line between the header and the body");

  const size_t body_lines = lines.size() > 3 ? lines.size() - 3 : 0;
  for (size_t k = 0; k < body_lines; ++k) {
    const SourceLine& line = lines[3 + k];
    if (k == kLines) {
      found.error(line.number, 0,
                  "the body has " + std::to_string(body_lines) + " lines; at most " +
                      std::to_string(kLines) + " are read: the reader never shows this line or any after it");
      break;
    }
    const std::span<const uint8_t> t = trimmed(line);
    const size_t before = found.errors();
    ToCp437(t, text, columns, Field::Body, line.number, 1, found);
    if (found.errors() == before && text.size() > kMaxLineChars)
      found.error(line.number, columns[kMaxLineChars],
                  "the line is " + std::to_string(text.size()) + " characters; at most " +
                      std::to_string(kMaxLineChars) + " fit before the line wraps: break it here");
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
  }
  bytes.push_back(kEndMark);

  if (body_lines == 0 && lines.size() >= 2)
    found.warning(3, 0, "the article has no body: the reader shows an empty page");
  if (blank_lines > 0)
    found.note(first_blank, 0,
               "blanks at the end of " + std::to_string(blank_lines) +
                   (blank_lines == 1 ? " line were" : " lines were") +
                   " dropped (this is the first); the reader does not show them");
  return found.Finish(std::move(bytes));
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

Record ArtRecord(std::span<const uint8_t> ans, const std::string& name, bool may_scroll) {
  Findings found(name);
  const std::span<const uint8_t> art = ArtData(ans);
  int line = 1;
  size_t line_start = 0;
  for (size_t i = 0; i < art.size(); ++i) {
    if (art[i] == kEndMark || art[i] == kEofMark)
      found.error(line, static_cast<int>(i - line_start) + 1,
                  "byte 0x" + Hex(art[i], 2) + " at offset " + std::to_string(i) +
                      " ends an art record; draw it some other way" +
                      (art[i] == kEndMark ? " (0xF9 is a dot too)" : " (0x20 is a blank too)"));
    if (art[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  // Drawn as UTF-8 it would fill the screen with wrong characters: no use proofing that.
  std::vector<Problem> encoding = Utf8ArtProblems(art, name);
  if (encoding.empty()) found.add(CanvasProblems(art, name, may_scroll));
  found.add(std::move(encoding));
  std::vector<uint8_t> bytes(art.begin(), art.end());
  bytes.push_back(kEndMark);
  return found.Finish(std::move(bytes));
}

namespace {

// Reads the file open on `fd` (closed here), refusing what is not a regular file.
std::optional<Problem> ReadOpen(int fd, const std::string& path, std::vector<uint8_t>& out) {
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat sb;
  if (fstat(fd, &sb) != 0) return Problem{path, 0, 0, "cannot read the file"};
  if (S_ISDIR(sb.st_mode)) return Problem{path, 0, 0, "is a folder, not a file: name a file in it"};
  if (!S_ISREG(sb.st_mode))
    return Problem{path, 0, 0, "is not a regular file (a FIFO, socket or device): name a file"};
  if (static_cast<uint64_t>(sb.st_size) > kMaxSourceBytes)
    return Problem{path, 0, 0, "the file is " + std::to_string(sb.st_size) +
                                   " bytes; no record of the issue can be that large"};
  out.resize(static_cast<size_t>(sb.st_size));
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = read(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Problem{path, 0, 0, "cannot read the file"};
    done += static_cast<size_t>(n);
  }
  return std::nullopt;
}

std::optional<Problem> OpenFailed(int err, const std::string& path, bool beneath = false) {
  if (err == ENOENT) return Problem{path, 0, 0, "no such file: check the name and the folder"};
  if (beneath && (err == EXDEV || err == ELOOP))
    return Problem{path, 0, 0,
                   "leads out of the issue folder (through a symlink, or an absolute or '..' "
                   "path): the kit reads only files inside the folder; copy the file in"};
  return Problem{path, 0, 0, std::string("cannot read the file: ") + std::strerror(err)};
}

// Flags for every source: no blocking on a FIFO with no writer, no terminal taken over.
constexpr int kSourceFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Opens `relative` beneath the folder open on `dir`, every step of it (symlinks included)
// kept inside. openat2's RESOLVE_BENEATH does it in the kernel, race-free; where a sandbox
// refuses that call, the path is resolved first and its real place checked instead.
int OpenBeneath(int dir, const std::string& folder, const std::string& relative) {
  open_how how{};
  how.flags = kSourceFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const long fd = syscall(SYS_openat2, dir, relative.c_str(), &how, sizeof how);
  if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
  char* base = realpath(folder.c_str(), nullptr);
  char* real = realpath((folder + "/" + relative).c_str(), nullptr);
  const std::string b = base ? base : "", r = real ? real : "";
  const int err = errno;
  free(base);
  free(real);
  if (r.empty()) {
    errno = err;
    return -1;
  }
  if (b.empty() || r.size() <= b.size() || r.compare(0, b.size(), b) != 0 || (b != "/" && r[b.size()] != '/')) {
    errno = EXDEV;
    return -1;
  }
  return open(r.c_str(), kSourceFlags | O_NOFOLLOW);
}

}  // namespace

std::optional<Problem> ReadSource(const std::string& path, std::vector<uint8_t>& out) {
  // Opened without blocking: a FIFO with no writer would otherwise hang the build.
  const int fd = open(path.c_str(), kSourceFlags);
  if (fd < 0) return OpenFailed(errno, path);
  return ReadOpen(fd, path, out);
}

std::optional<Problem> ReadSourceIn(const std::string& folder, const std::string& relative,
                                    std::vector<uint8_t>& out) {
  const std::string base = folder.empty() ? "." : folder;
  const std::string path = base == "." ? relative : base + "/" + relative;
  if (relative.empty() || relative[0] == '/') return OpenFailed(EXDEV, path, true);
  const int dir = open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return OpenFailed(errno, path);
  const int fd = OpenBeneath(dir, base, relative);
  const int err = errno;
  close(dir);
  if (fd < 0) return OpenFailed(err, path, true);
  return ReadOpen(fd, path, out);
}

}  // namespace datafile
