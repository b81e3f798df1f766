#include "datafile/problem.h"

namespace datafile {

std::string Problem::Format() const {
  std::string s = file;
  if (!file.empty() && line > 0) {
    s += ":" + std::to_string(line);
    if (column > 0) s += ":" + std::to_string(column);
  }
  if (!s.empty()) s += ": ";
  if (severity == Severity::Warning) s += "warning: ";
  if (severity == Severity::Note) s += "note: ";
  return s + message;
}

void ProblemList::add(Problem p) {
  // One source used twice (a screen for all three) is told once.
  for (const Problem& k : kept_)
    if (k.file == p.file && k.line == p.line && k.column == p.column && k.message == p.message &&
        k.severity == p.severity)
      return;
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
