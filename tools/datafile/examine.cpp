/*
 * Checks each record of a data file the way the magazine's loader reads it, collecting every
 * problem as a sentence. A Reader hands out bytes one at a time and reports end of file past
 * either end of the data, so every loop also stops at the file's end. An article's title and
 * author are read into fixed-width arrays and its body is laid out line by line into a buffer; an
 * art record is taken as the bytes up to its end marker and linted for ANSI sequences the DOS
 * driver mishandles. Inspect scans every slot and flags records that run into the next one;
 * FormatReport and ArticleText turn the results into text.
 */
#include "datafile/examine.h"

#include <cstdio>

#include "platform/cp437.h"

namespace datafile {

namespace {

constexpr uint8_t kCR = 0x0D, kLF = 0x0A, kTab = 0x09, kEsc = 0x1B, kSub = 0x1A, kBell = 0x07,
                  kBackspace = 0x08;
// Like fgetc's EOF, -1 differs from every byte value 0 to 255.
constexpr int kEof = -1;
constexpr int kScreenRows = 25;

// The value is masked to its low byte, so the result is always "0x" and two digits, which fits the
// buffer.
std::string Hex2(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", v & 0xFF);
  return buf;
}

// One byte at a time, as fgetc gives them; past either end of the data, end of file.
class Reader {
 public:
  // The position may lie outside the data; get then returns kEof without advancing, so pos() stays
  // where the data ran out.
  Reader(std::span<const uint8_t> data, int64_t pos) : data_(data), pos_(pos) {}
  int get() {
    if (pos_ < 0 || pos_ >= static_cast<int64_t>(data_.size())) return kEof;
    return data_[static_cast<size_t>(pos_++)];
  }
  int peek() const {
    if (pos_ < 0 || pos_ >= static_cast<int64_t>(data_.size())) return kEof;
    return data_[static_cast<size_t>(pos_)];
  }
  int64_t pos() const { return pos_; }

 private:
  std::span<const uint8_t> data_;
  int64_t pos_;
};

// The end of the data counts as a mark, so a field with no marker still ends there.
bool IsMark(int c) { return c == kEof || c == kEndMark || c == kEofMark; }

// How a field ended; a file built for the program ends every field with 0xFA.
void NoteEnd(int c, const char* field, std::vector<std::string>& problems) {
  if (c == kEof) problems.push_back(std::string("the file ends inside the ") + field + ": no end marker");
  else if (c == kEofMark) problems.push_back(std::string("the ") + field + " is ended by 0xFF, not 0xFA");
}

// Keeps only the first kNameWidth bytes but counts every byte up to the mark and returns that full
// count; the mark itself is consumed. Line ends are looked for in all bytes, bell and backspace
// only in the kept ones. Cells past a short name keep the caller's padding.
size_t ReadName(Reader& r, std::array<uint8_t, kNameWidth>& out, const char* field,
                std::vector<std::string>& problems) {
  size_t n = 0;
  bool line_end = false, acting = false;
  int c;
  while (!IsMark(c = r.get())) {
    if (n < out.size()) {
      out[n] = static_cast<uint8_t>(c);
      // The reader prints names cell by cell with console output, where these act.
      acting |= c == kBell || c == kBackspace;
    }
    line_end |= c == kCR || c == kLF;
    ++n;
  }
  if (n > kNameWidth)
    problems.push_back(std::string("the ") + field + " is " + std::to_string(n) +
                       " bytes; the loader keeps the first " + std::to_string(kNameWidth));
  if (line_end) problems.push_back(std::string("the ") + field + " holds a line end");
  if (acting)
    problems.push_back(std::string("the ") + field +
                       " holds a bell or backspace, which the reader acts on instead of showing");
  NoteEnd(c, field, problems);
  return n;
}

std::string BeyondEnd(int64_t start, size_t size) {
  return "the record would start at offset " + std::to_string(start) + ", but the file has only " +
         std::to_string(size) + " bytes";
}

// Only trailing spaces are dropped, the padding left by fill; leading spaces stay.
std::string Trimmed(std::span<const uint8_t> cells) {
  size_t n = cells.size();
  while (n > 0 && cells[n - 1] == ' ') --n;
  return Cp437Text(cells.first(n));
}

}  // namespace

// Cp437ToUtf8 writes one character's UTF-8 into buf and returns its length.
std::string Cp437Text(std::span<const uint8_t> bytes) {
  std::string s;
  char buf[4];
  for (uint8_t b : bytes) s.append(buf, pc::Cp437ToUtf8(b, buf));
  return s;
}

// The three arrays start as spaces, so any cell the body never writes reads as a blank. A start at
// or past the file's end gives one empty line and an end equal to the start.
ArticleScan ScanArticle(std::span<const uint8_t> file, int64_t start) {
  ArticleScan scan;
  LoadedArticle& a = scan.store;
  a.title.fill(' ');
  a.author.fill(' ');
  a.buffer.fill(' ');
  auto& problems = scan.problems;
  if (start >= static_cast<int64_t>(file.size())) {
    problems.push_back(BeyondEnd(start, file.size()));
    a.lastline = 1;
    scan.end = start;
    return scan;
  }

  Reader r(file, start);
  // Title, then author: each consumes its mark, so the body starts right after the author's.
  scan.title_bytes = ReadName(r, a.title, "title", problems);
  scan.author_bytes = ReadName(r, a.author, "author", problems);

  // The body, by the loader's layout rules.
  int x = 0, y = 0;
  bool pending = false;  // text stored since the last completed line
  int wrapped_line = -1, prev = kEof, c = kEof;
  // Completing a line moves to the next buffer line and clears pending.
  auto complete_line = [&] { ++y; pending = false; };
  // At most kLines lines are laid out, however many bytes follow.
  while (y < kLines) {
    c = r.get();
    if (IsMark(c)) break;
    const int line = y + 1;
    // CR returns to column 0 on the same line; without a following LF, later text overwrites that
    // line from its start.
    if (c == kCR) {
      x = 0;
      if (r.peek() != kLF)
        problems.push_back("line " + std::to_string(line) +
                           " has a CR without LF: what follows overwrites the line");
    } else if (c == kLF) {
      // A lone LF still completes the line; prev holds the byte before it.
      if (prev != kCR)
        problems.push_back("line " + std::to_string(line) + " ends with LF without CR");
      complete_line();
    } else if (c == kTab) {
      problems.push_back("line " + std::to_string(line) + " holds a TAB");
      // A TAB stores nothing and does not set pending; the skipped cells keep their spaces.
      x += kTabWidth;
      if (x > kLineWidth - 1) { x = 0; complete_line(); }
    } else {
      // x never exceeds kLineWidth - 1 and y stays below kLines here, so the index stays inside
      // the buffer.
      a.buffer[static_cast<size_t>(y * kLineWidth + x)] = static_cast<uint8_t>(c);
      pending = true;
      if (++x > kLineWidth - 1) {
        x = 0;
        // The wrapped remainder lands on the next buffer line, whose number is line + 1, so a text
        // line that wraps two or three times is reported once.
        if (wrapped_line != line)
          problems.push_back("line " + std::to_string(line) + " is longer than " +
                             std::to_string(kMaxLineChars) + " characters and wraps");
        wrapped_line = line + 1;  // the wrapped remainder is the same text line
        complete_line();
      }
    }
    prev = c;
  }
  // An empty body still shows one line.
  a.lastline = y == 0 ? 1 : y;

  // If the loop already ended on a mark, c holds it; here c is the last body byte, so the bytes up
  // to the mark are skipped to leave c on the mark and end past it.
  if (y == kLines) {
    // The loader stops here; the rest of the record is never read.
    const int next = r.peek();
    if (!IsMark(next))
      problems.push_back("the body has more than " + std::to_string(kLines) +
                         " lines; the loader stops at line " + std::to_string(kLines));
    while (!IsMark(c = r.get())) {
    }
  } else if (pending) {
    // Text after the last line end is not counted in lastline, so the reader never shows it.
    problems.push_back(y == 0 ? "the body's only line has no line end"
                              : "text after the last line end (line " + std::to_string(y + 1) +
                                    ") is never shown");
  }
  NoteEnd(c, "body", problems);
  scan.end = r.pos();
  return scan;
}

ArtScan ScanArt(std::span<const uint8_t> file, int64_t start) {
  ArtScan scan;
  if (start >= static_cast<int64_t>(file.size())) {
    scan.problems.push_back(BeyondEnd(start, file.size()));
    scan.end = start;
    return scan;
  }
  Reader r(file, start);
  int c;
  while (!IsMark(c = r.get())) {
  }
  // At end of file the position did not advance; after a mark it is one past it. A mark at offset
  // 15 with start 10 gives pos 16, stop 15 and 5 bytes of art.
  const int64_t stop = c == kEof ? r.pos() : r.pos() - 1;
  scan.art = file.subspan(static_cast<size_t>(start), static_cast<size_t>(stop - start));
  NoteEnd(c, "art", scan.problems);
  scan.end = r.pos();
  for (std::string& p : LintAnsi(scan.art)) scan.problems.push_back(std::move(p));
  return scan;
}

// Offsets in the messages count from the art's first byte, not from the start of the file. Text,
// Esc and Csi follow ESC [ parameters and a final byte; Quote skips a quoted string inside a
// sequence until the same quote byte closes it.
std::vector<std::string> LintAnsi(std::span<const uint8_t> art) {
  std::vector<std::string> out;
  enum class State { Text, Esc, Csi, Quote } state = State::Text;
  size_t seq_start = 0;
  std::vector<int> params;
  uint8_t quote = 0;
  auto where = [&](size_t i) { return " at offset " + std::to_string(i); };
  // At most 23 bytes after the ESC are shown; unprintable ones appear as hex.
  auto shown = [&](size_t end) {  // the sequence so far, printable
    std::string s = "ESC";
    for (size_t k = seq_start + 1; k < end && k < seq_start + 24; ++k)
      s += art[k] >= 0x20 && art[k] < 0x7F ? std::string(1, static_cast<char>(art[k])) : Hex2(art[k]);
    return s;
  };
  // A missing or zero first value gives the default, as cursor positions treat 0 as 1.
  auto first = [&](int dflt) { return params.empty() || params[0] == 0 ? dflt : params[0]; };

  for (size_t i = 0; i < art.size(); ++i) {
    const uint8_t b = art[i];
    switch (state) {
      case State::Text:
        if (b == kEsc) { state = State::Esc; seq_start = i; }
        else if (b == kSub) out.push_back("byte 0x1A" + where(i) + " is dropped by standard output");
        break;
      case State::Esc:
        // The sequence starts with one zero value, so the first digits have a slot.
        if (b == '[') { state = State::Csi; params.assign(1, 0); break; }
        if (b == kEsc) {
          out.push_back("a doubled ESC" + where(seq_start));
          // The second ESC starts a new sequence.
          seq_start = i;
          break;
        }
        out.push_back("ESC followed by " + Hex2(b) + where(seq_start) +
                      " is no sequence of the DOS driver: it drops the ESC and draws the byte");
        state = State::Text;
        break;
      case State::Quote:
        if (b == quote) state = State::Csi;
        break;
      case State::Csi: {
        if (b >= '0' && b <= '9') {
          // The driver keeps values modulo 256; the raw value is kept for the report.
          if (params.back() < 100000) params.back() = params.back() * 10 + (b - '0');
          break;
        }
        if (b == ';') { params.push_back(0); break; }
        if (b == '=' || b == '?') break;
        if (b == '"' || b == '\'') { quote = b; state = State::Quote; break; }
        state = State::Text;
        const std::string seq = shown(i + 1);
        // Control bytes and bytes outside 0x40 to 0x7E cannot end a sequence.
        if (b == kEsc || b == kCR || b == kLF || b < 0x40 || b > 0x7E) {
          out.push_back(seq + where(seq_start) + ": the sequence is broken off by byte " + Hex2(b));
          break;
        }
        switch (b) {
          case 'm':
            for (int v : params) {
              // A value above 255 is reported even when its remainder is known: 287 leaves 31, a
              // known colour, but is still reported.
              const int m = v % 256;
              const bool known = m == 0 || m == 1 || m == 4 || m == 5 || m == 7 || m == 8 ||
                                 (m >= 30 && m <= 37) || (m >= 40 && m <= 47);
              if (!known || v != m)
                out.push_back(seq + where(seq_start) + ": colour value " + std::to_string(v) +
                              " means something else or nothing to the DOS driver");
            }
            break;
          case 'H': case 'f':
            // ESC[30H asks for row 30, past the 25 rows, and is reported; ESC[0H counts as row 1.
            if (first(1) % 256 > kScreenRows)
              out.push_back(seq + where(seq_start) + ": row " + std::to_string(first(1)) +
                            " is below the screen; the DOS driver ignores the move");
            break;
          case 'h': case 'l': {
            // Only modes 3 and 7 pass without a report.
            const int mode = params.empty() ? 0 : params[0] % 256;
            if (mode != 7 && mode != 3)
              out.push_back(seq + where(seq_start) + ": sets video mode " + std::to_string(mode) +
                            " instead of the 80x25 colour text the art is shown in");
            break;
          }
          case 'n':
            out.push_back(seq + where(seq_start) +
                          ": a cursor position report, which becomes phantom keystrokes");
            break;
          case 'p':
            out.push_back(seq + where(seq_start) + ": redefines keys of the DOS console");
            break;
          case 'q':
            out.push_back(seq + where(seq_start) + ": switches the driver's keyboard handling");
            break;
          // Cursor moves, erases, cursor save and restore, and R pass without a report.
          case 'A': case 'B': case 'C': case 'D': case 'J': case 'K':
          case 's': case 'u': case 'R':
            break;
          default:
            out.push_back(seq + where(seq_start) + ": the DOS driver does not know '" +
                          std::string(1, static_cast<char>(b)) + "' and draws it");
            break;
        }
        break;
      }
    }
  }
  // A sequence still open at the end of the art is reported with its start.
  if (state != State::Text)
    out.push_back(shown(art.size()) + where(seq_start) +
                  ": the art ends inside an escape sequence, which swallows the next output");
  return out;
}

// Counts every problem, including ones FormatReport leaves out.
size_t FileReport::problems() const {
  size_t n = 0;
  for (const RecordReport& r : records) n += r.problems.size();
  return n;
}

FileReport Inspect(std::span<const uint8_t> file) {
  FileReport rep;
  rep.size = file.size();
  std::vector<int64_t> ends;
  // Each record is scanned from its slot's own start, whatever the previous record's end; ends
  // keeps the slots' order.
  for (const Slot& s : Slots()) {
    RecordReport rec;
    rec.slot = s;
    if (s.kind == mag::ItemKind::Article) {
      ArticleScan a = ScanArticle(file, s.start());
      rec.title = Trimmed(a.store.title);
      rec.author = Trimmed(a.store.author);
      rec.lastline = a.store.lastline;
      rec.problems = std::move(a.problems);
      ends.push_back(a.end);
    } else {
      ArtScan a = ScanArt(file, s.start());
      rec.art_size = a.art.size();
      rec.problems = std::move(a.problems);
      ends.push_back(a.end);
    }
    rep.records.push_back(std::move(rec));
  }
  for (size_t i = 0; i + 1 < rep.records.size(); ++i) {
    const Slot& next = rep.records[i + 1].slot;
    // Each record is compared only with the slot after it: an end of 520 with the next start at
    // 512 runs 8 bytes into it.
    if (ends[i] > next.start())
      rep.records[i].problems.push_back(
          "the record runs " + std::to_string(ends[i] - next.start()) + " bytes into the record of " +
          KindName(next.kind) + " " + std::to_string(next.article) + " at offset " +
          std::to_string(next.start()));
  }
  return rep;
}

std::string FormatReport(const FileReport& r, const std::string& name) {
  // At most 20 problems are printed per record; the rest are only counted.
  constexpr size_t kShownProblems = 20;
  std::string s = name + ": " + std::to_string(r.size) + " bytes\n";
  for (const RecordReport& rec : r.records) {
    const Slot& sl = rec.slot;
    s += "\n" + std::string(KindName(sl.kind)) + " " + std::to_string(sl.article) + "  \"" +
         sl.label + "\"  offset " + std::to_string(sl.offset) + "\n";
    if (sl.kind == mag::ItemKind::Article) {
      s += "  title:    " + rec.title + "\n";
      s += "  author:   " + rec.author + "\n";
      s += "  lastline: " + std::to_string(rec.lastline) + "\n";
    } else {
      s += "  art size: " + std::to_string(rec.art_size) + " bytes\n";
    }
    for (size_t i = 0; i < rec.problems.size() && i < kShownProblems; ++i)
      s += "  problem:  " + rec.problems[i] + "\n";
    if (rec.problems.size() > kShownProblems)
      s += "  ... and " + std::to_string(rec.problems.size() - kShownProblems) + " more problems\n";
  }
  const size_t n = r.problems();
  s += "\n" + (n == 0 ? std::string("no problems") : std::to_string(n) + (n == 1 ? " problem" : " problems")) + "\n";
  return s;
}

// Prints title, author, a blank line, then lastline buffer lines, each without trailing spaces.
std::string ArticleText(const LoadedArticle& a) {
  std::string s = "Title: " + Trimmed(a.title) + "\nAuthor: " + Trimmed(a.author) + "\n\n";
  for (int line = 0; line < a.lastline; ++line)
    s += Trimmed(std::span(a.buffer).subspan(static_cast<size_t>(line * kLineWidth), kLineWidth)) + "\n";
  return s;
}

}  // namespace datafile
