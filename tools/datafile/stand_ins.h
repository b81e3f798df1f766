// What a character becomes in the reader's code page 437. Most have a byte of their own.
// Those it lacks but whose plain stand-in is known are written as that stand-in, with a
// note, rather than refused: typographic quotes, dashes, the ellipsis, the odd spaces, a
// few symbols, and Latin letters without their accent or stroke (ø as o, ð as d, ł as l).
// Never as a look-alike of another letter: the console's own lookup takes ø for φ and ð
// for δ, which suits glyphs typed at a keyboard, not words ("Søren" must not read "Sφren").
#pragma once
#include <string>
#include <string_view>

namespace datafile {

struct Cp437Form {
  int byte = -1;                    // the character's own byte, or -1
  std::string_view stand_in = {};   // else its plain stand-in (may be empty: dropped), or
  bool has_stand_in = false;        // neither: the character cannot be written
};

Cp437Form Cp437FormOf(char32_t cp);

// What a text's conversion wrote as stand-ins, for the one note a file gets: each character
// once, with its stand-in, in the order first met, and the place of the first.
class StandIns {
 public:
  void add(char32_t cp, std::string_view stand_in, int line, int column);
  bool empty() const { return count_ == 0; }
  int line() const { return line_; }
  int column() const { return column_; }
  // "3 characters code page 437 lacks were written as plain stand-ins: ’ as ', ø as o ..."
  std::string Note() const;

 private:
  std::u32string seen_;
  std::string pairs_;
  size_t count_ = 0;
  int line_ = 0, column_ = 0;
};

}  // namespace datafile
