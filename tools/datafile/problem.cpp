/*
 * Turns problems into terminal-safe, compiler-style lines and gathers a run's problems, each exact
 * duplicate told once. Problem::Format builds the located line and passes all of it, file name
 * included, through TerminalSafe. ProblemList::add counts errors and warnings but keeps errors
 * only up to the cap.
 */
#include "datafile/problem.h"

#include <cstdio>

#include "platform/utf8.h"

namespace datafile {

namespace {

std::string Escaped(const char* form, unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, form, v);
  return buf;
}

// Marks that turn the direction of the text after them, so a line reads other than it is.
bool TurnsDirection(char32_t cp) {
  return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E ||
         cp == 0x200F || cp == 0x061C;
}

}  // namespace

std::string TerminalSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t len = pc::DecodeUtf8(text.substr(i), &cp);
    // A byte that starts no valid UTF-8 sequence is escaped on its own and decoding resumes at the
    // next byte, so a lone 0xFF prints as \xFF.
    if (len == 0) {
      out += Escaped("\\x%02X", static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    if (cp == '\n') out += "\\n";
    else if (cp == '\r') out += "\\r";
    else if (cp == '\t') out += "\\t";
    else if (cp < 0x20 || cp == 0x7F) out += Escaped("\\x%02X", static_cast<unsigned>(cp));
    else if ((cp >= 0x80 && cp <= 0x9F) || TurnsDirection(cp)) out += Escaped("\\u%04X", static_cast<unsigned>(cp));
    else out.append(text.substr(i, len));
    i += len;
  }
  return out;
}

std::string Problem::Format() const {
  std::string s = file;
  if (!file.empty() && line > 0) {
    s.append(":").append(std::to_string(line));
    if (column > 0) s.append(":").append(std::to_string(column));
  }
  if (!s.empty()) s += ": ";
  if (severity == Severity::Warning) s += "warning: ";
  if (severity == Severity::Note) s += "note: ";
  s += message;
  return TerminalSafe(s);
}

void ProblemList::add(Problem p) {
  // One source used twice (a screen for all three) is told once.
  for (const Problem& k : kept_)
    if (k.file == p.file && k.line == p.line && k.column == p.column && k.message == p.message &&
        k.severity == p.severity)
      return;
  // Errors past cap_ are dropped but still counted in errors_; with the default cap of 50, the
  // 51st error makes dropped_ 1. Notes count toward neither total.
  if (p.severity == Severity::Error) {
    ++errors_;
    if (errors_ > cap_) {
      ++dropped_;
      return;
    }
  } else if (p.severity == Severity::Warning) {
    ++warnings_;
  }
  kept_.push_back(std::move(p));
}

void ProblemList::error(const std::string& file, int line, int column, std::string message) {
  add(Problem{file, line, column, std::move(message), Severity::Error});
}

void ProblemList::warning(const std::string& file, int line, int column, std::string message) {
  add(Problem{file, line, column, std::move(message), Severity::Warning});
}

void ProblemList::note(const std::string& file, int line, int column, std::string message) {
  add(Problem{file, line, column, std::move(message), Severity::Note});
}

void ProblemList::append(const std::vector<Problem>& ps) {
  for (const Problem& p : ps) add(p);
}

std::string ProblemList::Format() const {
  std::string s;
  for (const Problem& p : kept_) s += p.Format() + "\n";
  if (dropped_ > 0)
    s += "... and " + std::to_string(dropped_) + " more error" + (dropped_ == 1 ? "" : "s") +
         " not shown; mend these and run again\n";
  return s;
}

}  // namespace datafile
