#include "datafile/stand_ins.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/cp437.h"

namespace datafile {

namespace {

// One table entry: the code point and the text written in its place; an empty text means the
// character is dropped.
struct StandIn {
  char32_t cp;
  const char* text;
};

// Sorted by code point. Marks and symbols first, then the letters of Latin-1 and Latin
// Extended-A that code page 437 lacks, each as its letter without the accent (or the usual
// spelling: þ as th, œ as oe).
constexpr StandIn kStandIns[] = {
    {0x00A0, " "}, {0x00A9, "(c)"}, {0x00AD, ""}, {0x00AE, "(R)"}, {0x00B4, "'"},
    {0x00C0, "A"}, {0x00C1, "A"}, {0x00C2, "A"}, {0x00C3, "A"}, {0x00C8, "E"}, {0x00CA, "E"},
    {0x00CB, "E"}, {0x00CC, "I"}, {0x00CD, "I"}, {0x00CE, "I"}, {0x00CF, "I"}, {0x00D0, "D"},
    {0x00D2, "O"}, {0x00D3, "O"}, {0x00D4, "O"}, {0x00D5, "O"}, {0x00D7, "x"}, {0x00D8, "O"}, {0x00D9, "U"},
    {0x00DA, "U"}, {0x00DB, "U"}, {0x00DD, "Y"}, {0x00DE, "Th"}, {0x00E3, "a"}, {0x00F0, "d"},
    {0x00F5, "o"}, {0x00F8, "o"}, {0x00FD, "y"}, {0x00FE, "th"}, {0x0100, "A"}, {0x0101, "a"},
    {0x0102, "A"}, {0x0103, "a"}, {0x0104, "A"}, {0x0105, "a"}, {0x0106, "C"}, {0x0107, "c"},
    {0x0108, "C"}, {0x0109, "c"}, {0x010A, "C"}, {0x010B, "c"}, {0x010C, "C"}, {0x010D, "c"},
    {0x010E, "D"}, {0x010F, "d"}, {0x0110, "D"}, {0x0111, "d"}, {0x0112, "E"}, {0x0113, "e"},
    {0x0114, "E"}, {0x0115, "e"}, {0x0116, "E"}, {0x0117, "e"}, {0x0118, "E"}, {0x0119, "e"},
    {0x011A, "E"}, {0x011B, "e"}, {0x011C, "G"}, {0x011D, "g"}, {0x011E, "G"}, {0x011F, "g"},
    {0x0120, "G"}, {0x0121, "g"}, {0x0122, "G"}, {0x0123, "g"}, {0x0124, "H"}, {0x0125, "h"},
    {0x0126, "H"}, {0x0127, "h"}, {0x0128, "I"}, {0x0129, "i"}, {0x012A, "I"}, {0x012B, "i"},
    {0x012C, "I"}, {0x012D, "i"}, {0x012E, "I"}, {0x012F, "i"}, {0x0130, "I"}, {0x0131, "i"},
    {0x0132, "IJ"}, {0x0133, "ij"}, {0x0134, "J"}, {0x0135, "j"}, {0x0136, "K"}, {0x0137, "k"},
    {0x0138, "q"}, {0x0139, "L"}, {0x013A, "l"}, {0x013B, "L"}, {0x013C, "l"}, {0x013D, "L"},
    {0x013E, "l"}, {0x013F, "L"}, {0x0140, "l"}, {0x0141, "L"}, {0x0142, "l"}, {0x0143, "N"},
    {0x0144, "n"}, {0x0145, "N"}, {0x0146, "n"}, {0x0147, "N"}, {0x0148, "n"}, {0x0149, "'n"},
    {0x014A, "N"}, {0x014B, "n"}, {0x014C, "O"}, {0x014D, "o"}, {0x014E, "O"}, {0x014F, "o"},
    {0x0150, "O"}, {0x0151, "o"}, {0x0152, "OE"}, {0x0153, "oe"}, {0x0154, "R"}, {0x0155, "r"},
    {0x0156, "R"}, {0x0157, "r"}, {0x0158, "R"}, {0x0159, "r"}, {0x015A, "S"}, {0x015B, "s"},
    {0x015C, "S"}, {0x015D, "s"}, {0x015E, "S"}, {0x015F, "s"}, {0x0160, "S"}, {0x0161, "s"},
    {0x0162, "T"}, {0x0163, "t"}, {0x0164, "T"}, {0x0165, "t"}, {0x0166, "T"}, {0x0167, "t"},
    {0x0168, "U"}, {0x0169, "u"}, {0x016A, "U"}, {0x016B, "u"}, {0x016C, "U"}, {0x016D, "u"},
    {0x016E, "U"}, {0x016F, "u"}, {0x0170, "U"}, {0x0171, "u"}, {0x0172, "U"}, {0x0173, "u"},
    {0x0174, "W"}, {0x0175, "w"}, {0x0176, "Y"}, {0x0177, "y"}, {0x0178, "Y"}, {0x0179, "Z"},
    {0x017A, "z"}, {0x017B, "Z"}, {0x017C, "z"}, {0x017D, "Z"}, {0x017E, "z"}, {0x017F, "s"},
    {0x02BC, "'"}, {0x2002, " "}, {0x2003, " "}, {0x2009, " "}, {0x200B, ""}, {0x2010, "-"},
    {0x2011, "-"}, {0x2012, "-"}, {0x2013, "-"}, {0x2014, "-"}, {0x2015, "-"}, {0x2018, "'"},
    {0x2019, "'"}, {0x201A, ","}, {0x201B, "'"}, {0x201C, "\""}, {0x201D, "\""}, {0x201E, "\""},
    {0x201F, "\""}, {0x2026, "..."}, {0x202F, " "}, {0x2032, "'"}, {0x2033, "\""}, {0x2039, "<"},
    {0x203A, ">"}, {0x20AC, "EUR"}, {0x2122, "TM"}, {0x2212, "-"}, {0x2713, "v"}, {0xFEFF, ""},
};

// Requires strictly increasing code points, so a duplicated entry fails the static_assert as well
// as one out of order.
constexpr bool Sorted() {
  for (size_t i = 1; i < std::size(kStandIns); ++i)
    if (kStandIns[i - 1].cp >= kStandIns[i].cp) return false;
  return true;
}
static_assert(Sorted(), "kStandIns is looked up by binary search");

// Up to this many characters are named in a note; the rest are counted.
constexpr size_t kNamed = 12;

// Four bytes hold any UTF-8 sequence; the length EncodeUtf8 returns decides how many of them
// become the string.
std::string Utf8(char32_t cp) {
  char buf[4];
  return std::string(buf, pc::EncodeUtf8(cp, buf));
}

}  // namespace

Cp437Form Cp437FormOf(char32_t cp) {
  const auto* at = std::lower_bound(std::begin(kStandIns), std::end(kStandIns), cp,
                                    [](const StandIn& s, char32_t c) { return s.cp < c; });
  if (at != std::end(kStandIns) && at->cp == cp) return Cp437Form{-1, at->text, true};
  return Cp437Form{pc::UnicodeToCp437(cp)};
}

void StandIns::add(char32_t cp, std::string_view stand_in, int line, int column) {
  if (count_++ == 0) {
    line_ = line;
    column_ = column;
  }
  // A repeated character adds to the count but not to the named list.
  if (seen_.find(cp) != std::u32string::npos) return;
  seen_.push_back(cp);
  // Only the first kNamed distinct characters are named: with 15 distinct ones, 12 appear in
  // pairs_ and Note adds " and 3 more".
  if (seen_.size() > kNamed) return;
  if (!pairs_.empty()) pairs_ += ", ";
  // Spaces and invisible marks are named by their code point: shown, they would not be seen.
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
  if (stand_in.empty()) pairs_ += std::string(code) + " dropped";
  else if (stand_in == " ") pairs_ += std::string(code) + " as a space";
  else pairs_ += Utf8(cp) + " as " + std::string(stand_in);
}

std::string StandIns::Note() const {
  std::string s = std::to_string(count_) + (count_ == 1 ? " character" : " characters") +
                  " code page 437 lacks " + (count_ == 1 ? "was" : "were") +
                  " written as plain stand-ins (this is the first): " + pairs_;
  if (seen_.size() > kNamed) s += " and " + std::to_string(seen_.size() - kNamed) + " more";
  return s;
}

}  // namespace datafile
