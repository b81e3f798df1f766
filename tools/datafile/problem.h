// A problem found in an issue's source: where (file, line, column) and what to do about it.
// Errors refuse the source; warnings and notes are reported and the source is used.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace datafile {

// Text from an issue folder made safe to print on a terminal: every control character
// (C0, DEL, C1), a line end included, and every byte that is not UTF-8 shown escaped
// (\n, \x1B, \u009B), and the marks that reverse the direction of text shown as their code
// point, so nothing a sender wrote can move the cursor, set a title or forge a line.
std::string TerminalSafe(std::string_view text);

enum class Severity { Error, Warning, Note };

struct Problem {
  std::string file;
  int line = 0;    // 1-based; 0 when no one line is to blame
  int column = 0;  // 1-based; 0 when the whole line is meant
  std::string message;
  Severity severity = Severity::Error;

  // "file:line:column: message", the form compilers use, so an editor jumps to the place;
  // warnings and notes say so after the place. Terminal-safe: names and quoted text come
  // from the folder.
  std::string Format() const;
};

// The problems of a run, in the order found, each told once. Past `cap` errors only the count
// goes on, so a source full of one mistake does not bury the others.
class ProblemList {
 public:
  explicit ProblemList(size_t cap = 50) : cap_(cap) {}

  void add(Problem p);
  void error(const std::string& file, int line, int column, std::string message);
  void warning(const std::string& file, int line, int column, std::string message);
  void note(const std::string& file, int line, int column, std::string message);
  void append(const std::vector<Problem>& ps);

  const std::vector<Problem>& all() const { return kept_; }
  size_t errors() const { return errors_; }
  size_t warnings() const { return warnings_; }
  // Errors past the cap, counted but not kept.
  size_t dropped() const { return dropped_; }

  // Every kept problem, one line each, then a line for those past the cap.
  std::string Format() const;

 private:
  size_t cap_;
  std::vector<Problem> kept_;
  size_t errors_ = 0, warnings_ = 0, dropped_ = 0;
};

}  // namespace datafile
