#include "issue/layout.h"

#include <sys/stat.h>

#include <toml++/toml.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <initializer_list>

#include "datafile/sources.h"
#include "datafile/stand_ins.h"
#include "issue/toml_guard.h"
#include "picview/picture_limits.h"
#include "menu/catalogue_shape.h"
#include "menu/menu_geometry.h"
#include "platform/cp437.h"
#include "viewers/data_file_format.h"

namespace issue {

namespace {

using datafile::ProblemList;

// The modes a picture gets when the layout gives none: intro and exit pictures take kIntroMode,
// menu item pictures kItemPictureMode.
constexpr const char* kIntroMode = "320x200x256";
constexpr const char* kItemPictureMode = "640x480x256";
constexpr int kMaxNameChars = 40;  // the issue's name, as --help and --version print it

// toml++ positions are 1-based, and they are passed on as they are, so every message points where
// an editor shows the place.
Where At(const toml::source_region& r) {
  return Where{static_cast<int>(r.begin.line), static_cast<int>(r.begin.column)};
}

// Levenshtein distance kept in one row: before row[j] is overwritten it holds the previous row's
// value, and diag carries the previous row's row[j-1]. For example "titel" against "title" gives 2
// (two substitutions), within OnlyKeys' limit, so 'title' is suggested.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

// Why a file name from the layout would not name a file inside the issue folder, or nullopt.
// The folder comes from anyone, so its layout may name only what it holds: no absolute
// path, no '..' past the folder, and no control character, which could forge the kit's
// messages or the build's dependency list. Symlinks are followed only inside the folder
// when the file is opened (datafile::ReadSourceIn).
std::optional<std::string> OutsideTheFolder(const std::string& name) {
  // Checks run in order and the first failing one is the reason given, so an empty name never
  // reaches the path walk.
  if (name.empty()) return "is empty: name a file in the issue folder";
  if (name[0] == '/') return "is an absolute path: name the file relative to the issue folder, and copy it in";
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return "holds a control character: rename the file";
  // depth counts the folders below the issue folder that the path has entered; empty parts (from
  // "//" or a trailing '/') and "." count nothing. "a/../b" goes 1, 0, 1 and passes, while
  // "a/../../b" reaches -1 and is refused, even though a later part would go back down.
  int depth = 0;
  size_t begin = 0;
  // The loop runs while begin <= size so that a last part after the final '/' (possibly empty) is
  // also looked at; begin = end + 1 then passes size and ends it.
  while (begin <= name.size()) {
    size_t end = name.find('/', begin);
    if (end == std::string::npos) end = name.size();
    const std::string_view part(name.data() + begin, end - begin);
    if (part == "..") {
      if (--depth < 0) return "climbs out of the issue folder with '..': copy the file into the folder";
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    begin = end + 1;
  }
  return std::nullopt;
}

// Reads one layout file's values, reporting each mistake at its place.
class Reader {
 public:
  // file_ is kept as a reference, so the string passed in must outlive the Reader; ParseLayout
  // passes the Layout's own file name.
  Reader(const std::string& file, ProblemList& problems) : file_(file), problems_(problems) {}

  void error(Where w, std::string msg) { problems_.error(file_, w.line, w.column, std::move(msg)); }
  void warning(Where w, std::string msg) { problems_.warning(file_, w.line, w.column, std::move(msg)); }
  void note(Where w, std::string msg) { problems_.note(file_, w.line, w.column, std::move(msg)); }

  // Every key of `t` must be one of `known`; a near miss is named.
  void OnlyKeys(const toml::table& t, std::initializer_list<const char*> known, const std::string& in) {
    // Each unknown key is reported on its own; near is the first known key within two edits, and
    // the message always lists every key the table takes.
    for (auto&& [key, node] : t) {
      const std::string k(key.str());
      bool ok = false;
      std::string near;
      for (const char* kn : known) {
        if (k == kn) ok = true;
        else if (near.empty() && EditDistance(k, kn) <= 2) near = kn;
      }
      if (ok) continue;
      std::string list;
      for (const char* kn : known) list += std::string(list.empty() ? "" : ", ") + kn;
      error(At(key.source()), "unknown key '" + k + "' in " + in +
                                  (near.empty() ? "" : ": did you mean '" + near + "'?") +
                                  " (it takes " + list + ")");
    }
  }

  // nullptr means the error is already reported, and the caller skips the whole section; a missing
  // table is reported at missing_at because it has no place of its own.
  const toml::table* Table(const toml::table& t, const char* key, Where missing_at, const std::string& what) {
    const toml::node* n = t.get(key);
    if (!n) {
      error(missing_at, "missing " + what);
      return nullptr;
    }
    if (!n->is_table()) {
      error(At(n->source()), "'" + std::string(key) + "' must be a table: " + what);
      return nullptr;
    }
    return n->as_table();
  }

  std::optional<std::string> String(const toml::node& n, const std::string& what) {
    if (const auto* s = n.as_string()) return s->get();
    error(At(n.source()), what + " must be text in double quotes");
    return std::nullopt;
  }

  // lo and hi are both allowed; a value outside them is reported with the range and the value
  // given, and nullopt tells the caller to leave its default.
  std::optional<int64_t> Integer(const toml::node& n, const std::string& what, int64_t lo, int64_t hi) {
    const auto* i = n.as_integer();
    if (!i) {
      error(At(n.source()), what + " must be a whole number");
      return std::nullopt;
    }
    if (i->get() < lo || i->get() > hi) {
      error(At(n.source()), what + " must be from " + std::to_string(lo) + " to " + std::to_string(hi) +
                                ", not " + std::to_string(i->get()));
      return std::nullopt;
    }
    return i->get();
  }

  // Text shown by the magazine, as code page 437: no character without a form there, no
  // control character, not empty, at most `max_chars`.
  // A label, title or name must show a word: one of blanks only would be an empty line the
  // reader can still pick, or nothing where the name belongs.
  std::optional<std::string> ShownText(const toml::node& n, const std::string& what, size_t max_chars,
                                       bool blanks_only_ok = false) {
    const auto s = String(n, what);
    if (!s) return std::nullopt;
    std::string out;
    int bad = 0;
    const Where at = At(n.source());
    if (auto err = ToCp437Text(*s, &out, &bad, &stand_ins_, at.line, at.column + 1)) {
      Where w = at;
      // bad is the index of the offending character in the text, so the column moves past the
      // opening quote and then that many characters.
      w.column += 1 + bad;  // past the opening quote
      error(w, what + ": " + *err);
      return std::nullopt;
    }
    if (out.empty()) {
      error(At(n.source()), what + " is empty");
      return std::nullopt;
    }
    // Screen text passes blanks_only_ok = true; labels, titles and the issue's name do not.
    if (!blanks_only_ok && out.find_first_not_of(' ') == std::string::npos) {
      error(At(n.source()), what + " is only blanks: it would show as an empty line; write what it is");
      return std::nullopt;
    }
    // max_chars 0 means no limit here: labels pass 0 because their limit depends on the menu's
    // box, checked in CheckScreenFit.
    if (max_chars > 0 && out.size() > max_chars) {
      error(At(n.source()), what + " is " + std::to_string(out.size()) + " characters; at most " +
                                std::to_string(max_chars) + " fit");
      return std::nullopt;
    }
    return out;
  }

  // A source file's name, relative to the issue folder and staying in it; that it exists,
  // is no symlink leading out and what it holds is issue_build's to check.
  std::optional<std::string> SourceName(const toml::node& n, const std::string& what) {
    const auto s = String(n, what);
    if (!s) return std::nullopt;
    if (auto why = OutsideTheFolder(*s)) {
      error(At(n.source()), what + " '" + *s + "' " + *why);
      return std::nullopt;
    }
    return s;
  }

  // The name of a picture the picture generator draws: a plain word, never a path.
  std::optional<std::string> DrawnName(const toml::node& n, const std::string& what) {
    const auto s = String(n, what);
    if (!s) return std::nullopt;
    // '/' and '.' are outside the allowed characters, so a drawn name cannot form a path; 64
    // characters is the longest accepted.
    const bool plain = !s->empty() && s->size() <= 64 &&
                       std::all_of(s->begin(), s->end(), [](char c) {
                         return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
                       });
    if (!plain) {
      error(At(n.source()), what + " '" + *s + "' is no name the picture generator draws: "
                                   "lower-case letters, digits and '-' (picgen --list shows them)");
      return std::nullopt;
    }
    return s;
  }

  // p.where and the default mode are set first, so a picture given only as a file name keeps the
  // default, and an error can always point somewhere.
  void ReadPicture(const toml::node& n, const std::string& what, const char* default_mode, Picture& p) {
    p.where = At(n.source());
    p.mode = default_mode;
    if (n.is_string()) {
      if (auto f = SourceName(n, what)) p.file = *f;
    } else if (const auto* t = n.as_table()) {
      OnlyKeys(*t, {"file", "drawn", "mode"}, what);
      const toml::node* file = t->get("file");
      const toml::node* drawn = t->get("drawn");
      // Both keys given is reported once; the file is still read so its name is checked, while
      // 'drawn' is read only when 'file' is absent.
      if (file && drawn) error(At(drawn->source()), what + ": give 'file' or 'drawn', not both");
      else if (!file && !drawn) error(p.where, what + " needs 'file' (a PNG in the issue folder) or 'drawn'");
      if (file)
        if (auto f = SourceName(*file, what + "'s file")) p.file = *f;
      if (drawn && !file)
        if (auto d = DrawnName(*drawn, what + "'s drawn picture")) p.drawn = *d;
      if (const toml::node* mode = t->get("mode")) {
        p.mode_where = At(mode->source());
        if (auto m = String(*mode, what + "'s mode")) p.mode = *m;
      }
    } else {
      error(p.where, what + " must be a PNG file's name in double quotes, or a table with 'file' and 'mode'");
      return;
    }
    if (!ParseMode(p.mode, &p.width, &p.height, &p.colours))
      error(p.mode_where.line ? p.mode_where : p.where,
            what + "'s mode '" + p.mode + "' is not WIDTHxHEIGHTxCOLOURS, e.g. 640x480x256");
  }

  // A screen is either a bare .ans name or a table with 'file' and an optional 'text' list of
  // lines to lay over it.
  void ReadScreen(const toml::node& n, ScreenId id, Screen& s) {
    const std::string what = std::string("the ") + ScreenKey(id) + " screen";
    s.where = At(n.source());
    if (n.is_string()) {
      if (auto f = SourceName(n, what)) s.source = *f;
      return;
    }
    const auto* t = n.as_table();
    if (!t) {
      error(s.where, what + " must be an .ans file's name in double quotes, or a table with 'file' and 'text'");
      return;
    }
    OnlyKeys(*t, {"file", "text"}, std::string("[screens.") + ScreenKey(id) + "]");
    if (const toml::node* f = t->get("file")) {
      if (auto name = SourceName(*f, what + "'s file")) s.source = *name;
    } else {
      error(s.where, what + " needs 'file', its .ans source");
    }
    const toml::node* text = t->get("text");
    if (!text) return;
    const auto* lines = text->as_array();
    if (!lines) {
      error(At(text->source()), what + "'s text must be a list of { row = ..., text = \"...\" }");
      return;
    }
    for (const toml::node& ln : *lines) {
      const auto* lt = ln.as_table();
      if (!lt) {
        error(At(ln.source()), "each line of " + what + "'s text is { row = ..., text = \"...\" }");
        continue;
      }
      OnlyKeys(*lt, {"row", "column", "text", "colour"}, what + "'s text");
      ScreenText st;
      st.where = At(ln.source());
      // ok collects every failure of the line, so each bad value is reported, and then the line is
      // left out of s.text.
      bool ok = true;
      if (const toml::node* r = lt->get("row")) {
        if (auto v = Integer(*r, "a text's row", 1, mag::kScreenRows)) st.row = static_cast<int>(*v);
        else ok = false;
      } else {
        error(st.where, "a line of " + what + "'s text needs its 'row' (1 to 25)");
        ok = false;
      }
      if (const toml::node* c = lt->get("column")) {
        if (auto v = Integer(*c, "a text's column", 1, mag::kScreenCols)) st.column = static_cast<int>(*v);
        else ok = false;
      }
      if (const toml::node* c = lt->get("colour")) {
        if (auto v = Integer(*c, "a text's colour", 0, 15)) st.colour = static_cast<int>(*v);
        else ok = false;
      }
      if (const toml::node* tx = lt->get("text")) {
        if (auto v = ShownText(*tx, "the text", mag::kScreenCols, true)) st.text = *v;
        else ok = false;
      } else {
        error(st.where, "a line of " + what + "'s text needs its 'text'");
        ok = false;
      }
      if (!ok) continue;
      const int width = static_cast<int>(st.text.size());
      // Column 0 (none given) centres the text: on an 80-column screen a 20-character text starts
      // at (80 - 20) / 2 + 1 = 31 and ends at 50.
      const int first = st.column ? st.column : (mag::kScreenCols - width) / 2 + 1;
      const int last = first + width - 1;
      if (last > mag::kScreenCols)
        error(st.where, "the text runs from column " + std::to_string(first) + " to " +
                            std::to_string(last) + ", past column 80: shorten it or start it further left");
      else if (st.row == mag::kScreenRows && last == mag::kScreenCols)
        error(st.where, "the text ends in the bottom right corner, which scrolls the screen: end it at column 79");
      else
        s.text.push_back(st);
    }
  }

  // An item shows exactly one of an article, an art file or a picture, and may carry 'mode'
  // (pictures), 'scrolls' (art) or 'offset' (article and art records).
  void ReadItem(const toml::table& t, int menu, int number, Item& item) {
    item.where = At(t.source());
    const std::string what = "item " + std::to_string(number) + " of menu " + std::to_string(menu);
    OnlyKeys(t, {"label", "article", "art", "picture", "mode", "offset", "scrolls"}, "[[menu.item]]");
    if (const toml::node* l = t.get("label")) {
      item.label_where = At(l->source());
      if (auto v = ShownText(*l, "the label of " + what, 0)) item.label = *v;
    } else {
      error(item.where, what + " needs a 'label', the text its menu shows");
    }
    struct KindKey {
      const char* key;
      mag::ItemKind kind;
    };
    constexpr KindKey kKinds[] = {
        {"article", mag::ItemKind::Article}, {"art", mag::ItemKind::Art}, {"picture", mag::ItemKind::Picture}};
    const toml::node* source = nullptr;
    // The kinds are tried in kKinds order, so the first one present becomes the item's kind and
    // each later one gets an error.
    for (const KindKey& k : kKinds) {
      const toml::node* n = t.get(k.key);
      if (!n) continue;
      if (source) {
        error(At(n->source()), what + " is one thing: an article, an art file or a picture, not two");
        continue;
      }
      source = n;
      item.kind = k.kind;
      item.source_where = At(n->source());
    }
    if (!source) {
      error(item.where, what + " needs what it shows: article = \"FILE.txt\", art = \"FILE.ans\" or "
                               "picture = \"FILE.png\"");
      // Returning here leaves 'mode', 'scrolls' and 'offset' unchecked for an item with no kind,
      // since each depends on the kind.
      return;
    }
    if (item.kind == mag::ItemKind::Picture) {
      ReadPicture(*source, "the picture of " + what, kItemPictureMode, item.picture);
      // picture = "FILE.png" takes its mode beside it; the table form inside.
      if (const toml::node* m = t.get("mode")) {
        item.picture.mode_where = At(m->source());
        if (!source->is_string()) {
          error(item.picture.mode_where, "give the mode inside the picture's table, or name the file alone");
        } else if (auto v = String(*m, "the mode of " + what)) {
          item.picture.mode = *v;
          if (!ParseMode(*v, &item.picture.width, &item.picture.height, &item.picture.colours))
            error(item.picture.mode_where, "the mode '" + *v + "' is not WIDTHxHEIGHTxCOLOURS, e.g. 640x480x256");
        }
      }
    } else {
      // Here the kind is Article or Art, whose source is a plain file name; only pictures take the
      // table form.
      if (auto f = SourceName(*source, "the " + std::string(item.kind == mag::ItemKind::Article ? "article" : "art") +
                                           " of " + what))
        item.source = *f;
      if (const toml::node* m = t.get("mode"))
        error(At(m->source()), "'mode' belongs to pictures; " + what + " is no picture");
    }
    if (const toml::node* sc = t.get("scrolls")) {
      if (item.kind != mag::ItemKind::Art)
        error(At(sc->source()), "'scrolls' belongs to art; " + what + " is no art");
      else if (const auto* b = sc->as_boolean())
        item.scrolls = b->get();
      else
        error(At(sc->source()), "'scrolls' is true or false");
    }
    // An offset pins the item's record in the data file; it may be from 0 to kLastAddressableByte
    // - 1.
    if (const toml::node* o = t.get("offset")) {
      item.offset_where = At(o->source());
      if (item.kind == mag::ItemKind::Picture)
        error(item.offset_where, "'offset' places a record of the data file; a picture has none");
      else if (auto v = Integer(*o, "the offset of " + what, 0, mag::kLastAddressableByte - 1))
        item.offset = *v;
    }
  }

  // A menu's title is limited to the toolbar's last title column in characters; its column and its
  // overlap with other titles are checked later, in CheckScreenFit.
  void ReadMenu(const toml::table& t, int number, Menu& m) {
    m.where = At(t.source());
    const std::string what = "menu " + std::to_string(number);
    OnlyKeys(t, {"title", "column", "item"}, "[[menu]]");
    if (const toml::node* ti = t.get("title")) {
      m.title_where = At(ti->source());
      if (auto v = ShownText(*ti, "the title of " + what, mag::LastTitleColumn(mag::kToolbarRow)))
        m.title = *v;
    } else {
      error(m.where, what + " needs a 'title', its name on the toolbar");
    }
    if (const toml::node* c = t.get("column")) {
      m.column_where = At(c->source());
      if (auto v = Integer(*c, "the column of " + what + "'s title", 1, mag::kScreenCols))
        m.column = static_cast<int>(*v);
    }
    const toml::node* items = t.get("item");
    const toml::array* list = items ? items->as_array() : nullptr;
    // An 'item' key that is not an array of tables stops the menu here, so node.as_table() below
    // is only used on a true array of tables.
    if (items && (!list || !list->is_array_of_tables())) {
      error(At(items->source()), what + "'s items are written [[menu.item]], one block each");
      return;
    }
    if (!list || list->empty()) {
      error(m.where, what + " has no items; give it one to " + std::to_string(mag::kSlots) +
                         ", each a [[menu.item]] block after it");
      return;
    }
    int n = 0;
    for (const toml::node& node : *list) {
      ++n;
      // The error is given once, at the first item past kSlots; that item and all later ones are
      // skipped, so the menu keeps its first kSlots items.
      if (n == mag::kSlots + 1)
        error(At(node.source()), what + " has " + std::to_string(list->size()) + " items; a menu holds at most " +
                                     std::to_string(mag::kSlots) + ": move this one and those after it to another menu");
      if (n > mag::kSlots) continue;
      Item item;
      ReadItem(*node.as_table(), number, n, item);
      m.items.push_back(std::move(item));
    }
  }

  // The one note of the layout's characters written as stand-ins.
  void NoteStandIns() {
    if (!stand_ins_.empty()) problems_.note(file_, stand_ins_.line(), stand_ins_.column(), stand_ins_.Note());
  }

 private:
  const std::string& file_;
  ProblemList& problems_;
  datafile::StandIns stand_ins_;
};

// Past this many syntax errors the layout is not read further.
constexpr size_t kSyntaxErrorsTold = 10;

// line counts from 1; a line past the end of the text gives an empty view. The view leaves out the
// '\n' but keeps a '\r'.
std::string_view LineOf(std::string_view text, int line) {
  size_t begin = 0;
  for (int n = 1; n < line; ++n) {
    begin = text.find('\n', begin);
    if (begin == std::string_view::npos) return {};
    ++begin;
  }
  const size_t end = text.find('\n', begin);
  return text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

// The line's characters but its end become blanks, so the places of the others stay.
void BlankLine(std::string& text, int line) {
  // Only the line's own characters change and '\r' and '\n' stay, so the line count and the
  // columns of every other line are the same for the next parse.
  const std::string_view l = LineOf(text, line);
  if (l.empty()) return;
  const size_t begin = static_cast<size_t>(l.data() - text.data());
  for (size_t i = begin; i < begin + l.size(); ++i)
    if (text[i] != '\r') text[i] = ' ';
}

// Whether double quotes open on the line are left unclosed at its end (comments skipped).
bool UnclosedQuote(std::string_view line) {
  // Tracks basic "..." strings, where a backslash skips the next character, and literal '...'
  // strings; a '#' outside both starts a comment and ends the scan. For example, name = "DUSK # x
  // ends inside a basic string, so it is unclosed.
  bool in_basic = false, in_literal = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (in_basic) {
      if (c == '\\') ++i;
      else if (c == '"') in_basic = false;
    } else if (in_literal) {
      if (c == '\'') in_literal = false;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      if (line.substr(i, 3) == "\"\"\"") return false;  // a multi-line text: the parser's to tell
      in_basic = true;
    } else if (c == '\'') {
      in_literal = true;
    }
  }
  return in_basic || in_literal;
}

// What the parser found, in an editor's words, with what to do.
std::string PlainTomlError(std::string_view line, std::string_view said) {
  // The toml++ description is matched by substrings; the first case that matches gives the
  // message, and an unclosed quote on the line is tried before any of them.
  auto says = [&](std::string_view what) { return said.find(what) != std::string_view::npos; };
  if (UnclosedQuote(line))
    return "a text in quotes is not closed on this line: end it with a \" on the same line "
           "(a quote inside the text is written \\\")";
  if (says("redefine")) {
    // The key is taken from between the first two single quotes of the description; with fewer
    // than two, the message says "a key".
    const size_t a = said.find('\''), b = a == std::string_view::npos ? a : said.find('\'', a + 1);
    const std::string key = b == std::string_view::npos ? "a key" : "'" + std::string(said.substr(a + 1, b - a - 1)) + "'";
    return key + " is given twice in the same table: keep one";
  }
  if (says("table header") || says("array-of-tables"))
    return "a table heading is written [name], [[menu]] or [[menu.item]], alone on its line: close it";
  if (says("expected '='") || says("expected key"))
    return "each line is key = value (a key, '=', then its value), a [table] heading or a # comment";
  if (says("comment or whitespace"))
    return "something follows the value on this line: one key = value a line, a comment after # only";
  if (says("value type") || says("expected 'true'") || says("expected 'false'") || says("parsing value") ||
      says("boolean"))
    return "the value is none TOML knows: text goes in double quotes (\"like this\"), numbers are "
           "plain digits, and yes or no is true or false";
  return "the parser says \"" + std::string(said) + "\"; compare the line with the template's issue.toml "
         "(scripts/issue.sh new makes one)";
}

// A title's column when the layout gives none: centred in its third of the toolbar.
int DefaultColumn(int menu, const std::string& title) {
  // On an 80-column screen with three menus, the centres are 80 * 1 / 6 + 1 = 14, 41 and 67;
  // "NEWS" in menu 0 then starts at 14 - 2 = 12. The result is clamped so the title still ends by
  // the last title column, and is never below 1.
  const int centre = mag::kScreenCols * (2 * menu + 1) / (2 * mag::kMenus) + 1;
  const int col = centre - static_cast<int>(title.size()) / 2;
  return std::clamp(col, 1, std::max(1, mag::LastTitleColumn(mag::kToolbarRow) - static_cast<int>(title.size()) + 1));
}

// Two items showing one file: allowed, but more often a copied block whose name was not
// changed, so the second gets a note naming the first.
void NoteFilesUsedTwice(Reader& r, const Layout& l) {
  struct First {
    int menu, item;
    Where where;
  };
  // Files are keyed by their lexically normal path, so "art/a.ans" and "art/./a.ans" count as one;
  // the map keeps the first item that showed it.
  std::map<std::string, First> seen;
  for (size_t m = 0; m < l.menus.size(); ++m)
    for (size_t i = 0; i < l.menus[m].items.size(); ++i) {
      const Item& it = l.menus[m].items[i];
      const std::string& file = it.kind == mag::ItemKind::Picture ? it.picture.file : it.source;
      if (file.empty()) continue;
      const std::string key = std::filesystem::path(file).lexically_normal().string();
      const Where at = it.kind == mag::ItemKind::Picture ? it.picture.where : it.source_where;
      const auto [first, added] = seen.try_emplace(key, First{static_cast<int>(m) + 1, static_cast<int>(i) + 1, at});
      // Every later item showing the same file gets its own note, each naming the first item only.
      if (added) continue;
      r.note(at, "item " + std::to_string(i + 1) + " of menu " + std::to_string(m + 1) + " shows " + file +
                     ", as item " + std::to_string(first->second.item) + " of menu " +
                     std::to_string(first->second.menu) + " does (line " + std::to_string(first->second.where.line) +
                     "): the reader finds the same thing twice; name another file if that was a slip");
    }
}

// The limits the screen sets on the menus as a whole: boxes and titles on the screen.
void CheckScreenFit(Reader& r, Layout& l) {
  // This must run after the menus are read: it writes default columns into the Layout, and the
  // pair check below relies on every titled menu having a column.
  for (size_t m = 0; m < l.menus.size(); ++m) {
    Menu& menu = l.menus[m];
    // A menu without a title has already had its error, and keeps column 0; the pair check skips
    // it too.
    if (menu.title.empty()) continue;
    if (menu.column == 0) menu.column = DefaultColumn(static_cast<int>(m), menu.title);
    const int last = menu.column + static_cast<int>(menu.title.size()) - 1;
    const int max = mag::LastTitleColumn(mag::kToolbarRow);
    if (last > max)
      r.error(menu.column_where.line ? menu.column_where : menu.title_where,
              "the title of menu " + std::to_string(m + 1) + " runs from column " + std::to_string(menu.column) +
                  " to " + std::to_string(last) + "; the toolbar ends at column " + std::to_string(max) +
                  " (writing the last cell of the screen scrolls it): start it at column " +
                  std::to_string(max - static_cast<int>(menu.title.size()) + 1) + " or before");
    // The widest label a box of this many items holds.
    const int items = static_cast<int>(std::max<size_t>(1, std::min<size_t>(menu.items.size(), mag::kSlots)));
    int widest = 0;
    while (mag::BoxFits(mag::MenuBox(mag::kMenuCenterX, mag::kMenuCenterY, items, widest + 1), mag::kToolbarRow))
      ++widest;
    for (const Item& it : menu.items)
      if (static_cast<int>(it.label.size()) > widest)
        r.error(it.label_where, "the label is " + std::to_string(it.label.size()) +
                                    " characters; a menu's box is as wide as its longest label and holds at most " +
                                    std::to_string(widest) + " on the 80-column screen");
  }
  for (size_t a = 0; a < l.menus.size(); ++a)
    for (size_t b = a + 1; b < l.menus.size(); ++b) {
      const Menu &x = l.menus[a], &y = l.menus[b];
      if (x.title.empty() || y.title.empty()) continue;
      // Titles cover [column, end) with end one past their last column, so two titles overlap when
      // each starts before the other ends.
      const int x_end = x.column + static_cast<int>(x.title.size());
      const int y_end = y.column + static_cast<int>(y.title.size());
      if (x.column < y_end && y.column < x_end)
        r.error(y.column_where.line ? y.column_where : y.title_where,
                "the title of menu " + std::to_string(b + 1) + " (columns " + std::to_string(y.column) + " to " +
                    std::to_string(y_end - 1) + ") overlaps the title of menu " + std::to_string(a + 1) +
                    " (columns " + std::to_string(x.column) + " to " + std::to_string(x_end - 1) +
                    "): set their 'column's apart");
      else if (y.column < x.column)
        r.warning(y.column_where.line ? y.column_where : y.title_where,
                  "the title of menu " + std::to_string(b + 1) + " stands left of menu " + std::to_string(a + 1) +
                      "'s, but Left and Right go through the menus in the file's order");
    }
}

}  // namespace

// The same word is the TOML key under [screens] and the screen's name in messages; an id outside
// the three gives an empty string.
const char* ScreenKey(ScreenId id) {
  switch (id) {
    case ScreenId::Menu: return "menu";
    case ScreenId::Reader: return "reader";
    case ScreenId::Closer: return "closer";
  }
  return "";
}

// Empty and absolute names are returned as they are, and a folder of "." adds nothing, so a layout
// read from the working folder gives plain relative paths.
std::string Layout::Path(const std::string& relative) const {
  if (relative.empty() || relative[0] == '/' || folder.empty() || folder == ".") return relative;
  return folder + "/" + relative;
}

// width, height and colours are written only when the mode parses; on false they are left as they
// were.
bool ParseMode(const std::string& mode, int* width, int* height, long* colours) {
  const std::optional<picview::GraphicsMode> m = picview::ParseGraphicsMode(mode);
  if (!m) return false;
  *width = m->width;
  *height = m->height;
  *colours = m->colours;
  return true;
}

// Decodes UTF-8 by the lead byte's length, then looks each code point up; index counts characters,
// not bytes, and bad_char is set before each character's checks, so on an error it names the
// offending character.
std::optional<std::string> ToCp437Text(const std::string& utf8, std::string* out, int* bad_char,
                                       datafile::StandIns* stand_ins, int line, int column) {
  out->clear();
  int index = 0;
  for (size_t i = 0; i < utf8.size(); ++index) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    // A lead byte of 0x80 or more that matches no longer pattern is taken as the start of a
    // four-byte sequence.
    const size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    char32_t cp = len == 1 ? b : b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < len && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    const std::string ch = utf8.substr(i, len);
    i += len;
    *bad_char = index;
    if (cp < 0x20 || cp == 0x7F) return "a control character has no place in it";
    const datafile::Cp437Form form = datafile::Cp437FormOf(cp);
    if (form.has_stand_in) {
      if (stand_ins) stand_ins->add(cp, form.stand_in, line, column + index);
      out->append(form.stand_in);
      continue;
    }
    if (form.byte < 0 || form.byte == 0xFF)
      return "'" + ch + "' has no code page 437 form: leave it out or use a character code page 437 has";
    out->push_back(static_cast<char>(form.byte));
  }
  return std::nullopt;
}

std::optional<Layout> ReadLayout(const std::string& path, ProblemList& problems) {
  struct stat sb;
  std::string file = path;
  // The path may name the folder (issue.toml inside is read) or the layout file itself; a path
  // that cannot be stat-ed is taken as a file.
  if (stat(path.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode)) file = path + (path.back() == '/' ? "" : "/") + "issue.toml";
  const size_t slash = file.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
  // The layout file is a file of the folder like any other: a symlink leading out is refused.
  std::vector<uint8_t> bytes;
  // With no '/' in file, slash is npos and slash + 1 wraps to 0, so the whole name is read from
  // folder ".". A read error gets the full path as its file name before it is added.
  if (auto err = datafile::ReadSourceIn(folder, file.substr(slash + 1), bytes)) {
    err->file = file;
    problems.add(*err);
    return std::nullopt;
  }
  return ParseLayout(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file, problems);
}

std::optional<Layout> ParseLayout(std::string_view text, const std::string& file, ProblemList& problems) {
  Layout l;
  l.file = file;
  const size_t slash = l.file.find_last_of('/');
  l.folder = slash == std::string::npos ? "." : slash == 0 ? "/" : l.file.substr(0, slash);

  // Nesting too deep is refused before toml::parse is called, with no attempt to read the rest.
  if (auto deep = FindTooDeep(text)) {
    problems.error(l.file, deep->line, deep->column, deep->message);
    return std::nullopt;
  }
  // A syntax error is told in plain words, and its line is then read as if empty so the
  // rest of the layout, and every file it names, is still checked.
  toml::table doc;
  std::string readable(text);
  std::vector<int> left_out;
  // Each pass parses the whole text again; a syntax error is reported, its line blanked, and the
  // loop tried again. It gives up, returning nullopt, when the error has no line, the line is
  // empty, or ten lines are already blanked, so the eleventh error is still reported before
  // stopping.
  for (;;) {
    try {
      doc = toml::parse(readable, l.file);
      break;
    } catch (const toml::parse_error& e) {
      const Where w = At(e.source());
      const std::string_view line = LineOf(readable, w.line);
      problems.error(l.file, w.line, w.column, "the layout is not valid TOML here: " + PlainTomlError(line, e.description()));
      if (w.line < 1 || line.empty() || left_out.size() >= kSyntaxErrorsTold) return std::nullopt;
      left_out.push_back(w.line);
      BlankLine(readable, w.line);
    }
  }
  // One note, at the first blanked line with column 0, explains the follow-on errors of all
  // blanked lines.
  if (!left_out.empty())
    problems.note(l.file, left_out.front(), 0,
                  "to check the rest, " + std::string(left_out.size() == 1 ? "this line was" : "the lines with TOML errors were") +
                      " read as if empty; what comes of that (a missing key) goes when " +
                      (left_out.size() == 1 ? "it is" : "they are") + " mended");

  Reader r(l.file, problems);
  r.OnlyKeys(doc, {"issue", "pictures", "screens", "menu"}, "the layout");
  const Where top{1, 1};
  if (const toml::table* t = r.Table(doc, "issue", top, "[issue] with the issue's 'number' and 'name'")) {
    r.OnlyKeys(*t, {"number", "name"}, "[issue]");
    if (const toml::node* n = t->get("number")) {
      if (auto v = r.Integer(*n, "the issue's number", 1, 9999)) l.number = static_cast<int>(*v);
    } else {
      r.error(At(t->source()), "[issue] needs 'number', e.g. number = 3");
    }
    if (const toml::node* n = t->get("name")) {
      if (auto v = r.ShownText(*n, "the issue's name", kMaxNameChars)) l.name = *v;
    } else {
      r.error(At(t->source()), "[issue] needs 'name', the magazine's name, e.g. name = \"DUSKHARBOR\"");
    }
  }
  if (const toml::table* t = r.Table(doc, "pictures", top, "[pictures] with the 'intro' and 'exit' pictures")) {
    r.OnlyKeys(*t, {"intro", "exit"}, "[pictures]");
    // Both pictures default to kIntroMode; each missing one gets its own error with an example
    // path.
    for (auto [key, pic] : {std::pair{"intro", &l.intro}, std::pair{"exit", &l.exit}}) {
      if (const toml::node* n = t->get(key)) r.ReadPicture(*n, std::string("the ") + key + " picture", kIntroMode, *pic);
      else r.error(At(t->source()), std::string("[pictures] needs '") + key + "', e.g. " + key + " = \"pictures/" + key + ".png\"");
    }
  }
  if (const toml::table* t = r.Table(doc, "screens", top, "[screens] with the 'menu', 'reader' and 'closer' screens")) {
    r.OnlyKeys(*t, {"menu", "reader", "closer"}, "[screens]");
    for (ScreenId id : kScreenIds) {
      const char* key = ScreenKey(id);
      if (const toml::node* n = t->get(key)) r.ReadScreen(*n, id, l.screens[static_cast<int>(id)]);
      else r.error(At(t->source()), std::string("[screens] needs '") + key + "', e.g. " + key + " = \"screens/" + key + ".ans\"");
    }
  }
  const toml::node* menus = doc.get("menu");
  const toml::array* list = menus ? menus->as_array() : nullptr;
  if (menus && (!list || !list->is_array_of_tables())) {
    r.error(At(menus->source()), "the menus are written [[menu]], one block each");
  } else if (!list || list->size() != static_cast<size_t>(mag::kMenus)) {
    const size_t n = list ? list->size() : 0;
    const Where w = list && n > static_cast<size_t>(mag::kMenus) ? At((*list)[mag::kMenus].source()) : top;
    r.error(w, "the magazine has exactly " + std::to_string(mag::kMenus) + " menus, each a [[menu]] block; this layout has " +
                   std::to_string(n));
  }
  if (list && list->is_array_of_tables()) {
    int n = 0;
    for (const toml::node& node : *list) {
      // Only the first kMenus blocks are read, so l.menus never holds more than kMenus menus.
      if (++n > mag::kMenus) break;
      Menu m;
      r.ReadMenu(*node.as_table(), n, m);
      l.menus.push_back(std::move(m));
    }
  }
  // These come last and in this order: titles and labels must be read before CheckScreenFit, and
  // NoteStandIns only after every text is converted, so the note covers them all.
  CheckScreenFit(r, l);
  NoteFilesUsedTwice(r, l);
  r.NoteStandIns();
  return l;
}

}  // namespace issue
