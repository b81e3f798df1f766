#include "issue/toml_guard.h"

namespace issue {

namespace {

bool BareKeyChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}

  std::optional<TooDeep> Run() {
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '#') {
        while (i_ < s_.size() && s_[i_] != '\n') Step();
      } else if (c == '"' || c == '\'') {
        const int line = line_, column = column_;
        SkipString(c);
        if (auto deep = Part(line, column)) return deep;
      } else if (BareKeyChar(c)) {
        const int line = line_, column = column_;
        while (i_ < s_.size() && BareKeyChar(s_[i_])) Step();
        if (auto deep = Part(line, column)) return deep;
      } else if (c == '.') {
        after_dot_ = parts_ > 0 && !after_dot_;
        if (!after_dot_) parts_ = 0;
        Step();
      } else if (c == ' ' || c == '\t') {
        Step();
      } else {
        parts_ = 0;
        after_dot_ = false;
        if (c == '[' || c == '{') {
          if (++depth_ > kMaxNesting)
            return TooDeep{line_, column_,
                           "lists and tables nested more than " + std::to_string(kMaxNesting) +
                               " deep; no layout needs more than 3: the file is not read further"};
        } else if ((c == ']' || c == '}') && depth_ > 0) {
          --depth_;
        }
        Step();
      }
    }
    return std::nullopt;
  }

 private:
  // One part of a key ended; a run of them joined by dots is one key.
  std::optional<TooDeep> Part(int line, int column) {
    if (after_dot_) {
      ++parts_;
    } else {
      parts_ = 1;
      key_line_ = line;
      key_column_ = column;
    }
    after_dot_ = false;
    if (parts_ == kMaxKeyParts + 1)
      return TooDeep{key_line_, key_column_,
                     "a dotted key of more than " + std::to_string(kMaxKeyParts) +
                         " parts; the layout's keys have at most 3 (screens.closer.text): the file is "
                         "not read further"};
    return std::nullopt;
  }

  void Step() {
    const char c = s_[i_++];
    if (c == '\n') {
      ++line_;
      column_ = 1;
      parts_ = 0;
      after_dot_ = false;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++column_;
    }
  }

  // Past a string starting at i_ with `quote`: basic strings take backslash escapes,
  // literal ones none; tripled quotes open a multi-line one. An unclosed string ends at its
  // line's end (at the file's, multi-line), which is the parser's to report.
  void SkipString(char quote) {
    const bool multi = s_.substr(i_, 3) == std::string_view(quote == '"' ? "\"\"\"" : "'''");
    for (int k = 0; k < (multi ? 3 : 1); ++k) Step();
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (!multi && c == '\n') return;
      if (c == '\\' && quote == '"') {
        Step();
        if (i_ < s_.size()) Step();
        continue;
      }
      if (c == quote) {
        if (!multi) {
          Step();
          return;
        }
        if (s_.substr(i_, 3) == std::string_view(quote == '"' ? "\"\"\"" : "'''")) {
          for (int k = 0; k < 3; ++k) Step();
          // A closing triple may be followed by one or two more quotes of the string.
          while (i_ < s_.size() && s_[i_] == quote) Step();
          return;
        }
      }
      Step();
    }
  }

  std::string_view s_;
  size_t i_ = 0;
  int line_ = 1, column_ = 1;
  int parts_ = 0, key_line_ = 0, key_column_ = 0, depth_ = 0;
  bool after_dot_ = false;
};

}  // namespace

std::optional<TooDeep> FindTooDeep(std::string_view toml) { return Scanner(toml).Run(); }

}  // namespace issue
