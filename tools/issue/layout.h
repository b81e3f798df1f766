// The issue's layout file, issue.toml: what an editor writes by hand to make an issue. Read
// into plain values, with every mistake of the file itself reported at its line and column:
// TOML syntax, unknown or misspelt keys, missing or mistyped values, and the limits the
// magazine sets (three menus of at most four items, labels and titles that keep the boxes
// and the toolbar on the screen, screen text inside the 80x25 screen). The sources it names
// are read and checked by issue_build.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/problem.h"
#include "datafile/stand_ins.h"
#include "menu/catalogue_shape.h"

namespace issue {

// A place in the layout file.
struct Where {
  int line = 0, column = 0;
};

struct Picture {
  std::string file;   // a PNG file, relative to the issue folder; empty when drawn
  std::string drawn;  // or the name of a picture the picture generator draws
  std::string mode;   // the graphics mode it was made for: WIDTHxHEIGHTxCOLOURS
  int width = 0, height = 0;
  long colours = 0;
  Where where, mode_where;
};

struct Item {
  std::string label;       // code page 437 bytes, as the menu shows it
  mag::ItemKind kind = mag::ItemKind::Article;  // never None
  std::string source;      // article or art: the file, relative to the issue folder
  Picture picture;         // picture items
  std::optional<int64_t> offset;  // a record's place in the data file, when pinned
  bool scrolls = false;    // art taller than the screen, meant to roll by as it is drawn
  Where where, label_where, source_where, offset_where;
};

struct Menu {
  std::string title;  // code page 437
  int column = 0;     // where the title starts on the toolbar, 1-based
  std::vector<Item> items;
  Where where, title_where, column_where;
};

// Text drawn over a screen image: the row, the column (0 centres it), code page 437 bytes,
// and the DOS colour of its letters on black.
struct ScreenText {
  int row = 0, column = 0;
  std::string text;
  int colour = 7;
  Where where;
};

enum class ScreenId { Menu, Reader, Closer };
inline constexpr ScreenId kScreenIds[] = {ScreenId::Menu, ScreenId::Reader, ScreenId::Closer};
const char* ScreenKey(ScreenId id);  // "menu", "reader", "closer"

struct Screen {
  std::string source;  // an .ans file, relative to the issue folder
  std::vector<ScreenText> text;
  Where where;
};

struct Layout {
  std::string file;    // the layout file as named
  std::string folder;  // its folder, which the sources are relative to
  int number = 0;
  std::string name;    // code page 437
  Picture intro, exit;
  Screen screens[3];   // by ScreenId
  std::vector<Menu> menus;

  // A source's path as the tools open and report it.
  std::string Path(const std::string& relative) const;
  const Screen& screen(ScreenId id) const { return screens[static_cast<int>(id)]; }
};

// Reads a layout file: `path` is issue.toml or the folder holding it. Every problem goes to
// `problems`; nullopt when the file could not be read as a layout at all, else the layout
// with what could be read (complete when no error was added).
// The layout file is opened inside its folder: one that is a symlink leading out is refused.
std::optional<Layout> ReadLayout(const std::string& path, datafile::ProblemList& problems);

// The same for a layout already in memory; `file` names it, and its folder is the sources'.
std::optional<Layout> ParseLayout(std::string_view text, const std::string& file,
                                  datafile::ProblemList& problems);

// Parses "WIDTHxHEIGHTxCOLOURS" with the viewers' own parser (picview/picture_limits.h).
bool ParseMode(const std::string& mode, int* width, int* height, long* colours);

// Text as code page 437 bytes, or the problem with one of its characters (offset in
// characters, 0-based, in *bad_char). Characters written as their stand-ins go to
// `stand_ins`, placed from `line` and the text's first `column`.
std::optional<std::string> ToCp437Text(const std::string& utf8, std::string* out, int* bad_char,
                                       datafile::StandIns* stand_ins = nullptr, int line = 0,
                                       int column = 0);

}  // namespace issue
