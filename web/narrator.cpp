// The magazine's screens in words for the page's mirror and announcements. The host knows
// cells; this knows which screen of the magazine they are (from the program's own state and
// the screen images it draws), so it can say "Features menu: BiG DUSK!" or "lines 2 to 19 of
// 170" where the cells only show frames and a block on a scroll bar.
#include "narrator.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "flow/menu_loop.h"
#include "menu/catalogue.h"
#include "menu/screens.h"
#include "platform/browser/screen_text.h"
#include "platform/cp437.h"
#include "platform/key_map.h"
#include "platform/machine.h"
#include "viewers/article_loader.h"
#include "viewers/article_reader.h"
#include "viewers/reader_geometry.h"

// The page's address: the item its fragment names (menu * 256 + item, once per page load;
// 0 for none) and the reader's line in it (0 for none), the item open now (0, 0 in the menu)
// and the reader's line in it (0 at the top).
// clang-format off
EM_JS(int, js_link_wanted, (), { return Module.dh.linkWanted(); });
EM_JS(int, js_link_line_wanted, (), { return Module.dh.linkLineWanted(); });
EM_JS(void, js_link_opened, (int menu, int item), { Module.dh.linkOpened(menu, item); });
EM_JS(void, js_link_line, (int line), { Module.dh.linkLine(line); });
// clang-format on

namespace web {
namespace {

enum class Place { kNone, kText, kMenu, kReader, kArt, kCloser, kFarewell, kPicture };

// 0-based: the reader's bar of mouse targets, the first row below its text (whose first cell
// holds the last line's 80th character).
constexpr int kReaderBarRow = mag::reader::kBarRow - 1;
constexpr int kReaderFirstTextRow = mag::reader::kTextRow - 1;
constexpr int kReaderViewLines = mag::reader::kViewLines;
constexpr int kCloserImageRows = 24;  // the closing screen's own rows; its question is on row 25

// Rows first..last of the screen show the image's characters (from column first_col on).
bool RowsMatch(const pc::Machine& m, const uint8_t* image, int first, int last, int first_col = 0) {
  bool drawn = false;
  for (int row = first; row <= last; ++row)
    for (int col = first_col; col < pc::kColumns; ++col) {
      const uint8_t ch = image[(row * pc::kColumns + col) * 2];
      if (m.video.ch(col, row) != ch) return false;
      drawn |= ch != ' ' && ch != 0;
    }
  return drawn;
}

// The main menu's toolbar: every menu's title in its place on the toolbar row.
bool ToolbarShown(const pc::Machine& m) {
  for (int i = 0; i < mag::kMenus; ++i)
    for (int k = 0; mag::TBStrings[i][k]; ++k)
      if (m.video.ch(mag::TBLOCX[i] - 1 + k, mag::kToolbarRow - 1) !=
          static_cast<uint8_t>(mag::TBStrings[i][k]))
        return false;
  return true;
}

bool Blank(const pc::Narration& n) { return n.lines.empty(); }

std::string Words(const uint8_t* chars, int n) { return pc::WordsOf(chars, n); }

// The catalogue's text is code page 437, as the screen shows it; the page takes UTF-8.
std::string Utf8(const char* cp437) {
  std::string out;
  char utf8[4];
  for (; *cp437; ++cp437) out.append(utf8, pc::Cp437ToUtf8(static_cast<uint8_t>(*cp437), utf8));
  return out;
}

std::string ItemLabel() {
  if (mag::currentmenu < 1 || mag::currentmenu > mag::kMenus || mag::currentselect < 1 ||
      mag::currentselect > mag::NumSelect[mag::currentmenu - 1])
    return "";
  return Utf8(mag::SELStrings[mag::currentmenu - 1][mag::currentselect - 1]);
}

mag::ItemKind ItemKindNow() {
  if (ItemLabel().empty()) return mag::ItemKind::None;
  return mag::ItemKinds[mag::currentmenu - 1][mag::currentselect - 1];
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : " ") + l;
  return out;
}

// What the narrator last said, to say only what changed.
struct Said {
  Place place = Place::kNone;
  int menu = 0, select = 0;
  int article = 0, line = 0;
  std::string text;
} said;

// A link's line in its article: the reader is moved there by the keys a reader would press
// (PgDn, then Down), a few at a time as the reader takes them.
struct Seek {
  int line = 0;   // 0: none
  int from = 0;   // the reader's line when the last keys were sent
} seek;
constexpr int kSeekKeys = 8;  // keys sent at once: well within the keyboard's buffer

Place Where(const pc::Narration& n, Place last) {
  const pc::Machine& m = pc::machine();
  if (n.picture) return Place::kPicture;
  if (!mag::GoMag) return Place::kText;  // the greeting, a report, a goodbye after N
  if (Blank(n)) return Place::kNone;     // a screen cleared between two others
  // Leaving: the menu scrolls away before the closing picture.
  if (mag::done && last != Place::kPicture && last != Place::kCloser && last != Place::kFarewell &&
      !RowsMatch(m, mag::kCloserImage, 0, kCloserImageRows - 1))
    return Place::kNone;
  if (ToolbarShown(m)) return Place::kMenu;
  if (ItemKindNow() == mag::ItemKind::Article &&
      RowsMatch(m, mag::kReaderImage, kReaderBarRow, m.video.rows() - 1, 1))
    return Place::kReader;
  if (RowsMatch(m, mag::kCloserImage, 0, kCloserImageRows - 1)) return Place::kCloser;
  if (last == Place::kCloser || last == Place::kFarewell) return Place::kFarewell;
  if (ItemKindNow() == mag::ItemKind::Art) return Place::kArt;
  return Place::kText;
}

std::string Position() {
  int first = mag::currentline - (kReaderViewLines - 1);
  if (first < 1) first = 1;
  char buf[64];
  std::snprintf(buf, sizeof buf, "lines %d to %d of %d", first, mag::currentline, mag::lastline);
  return buf;
}

// True while the reader is still on its way to a link's line: sends the next keys, and stops
// at the line, at the article's end, or when the keys moved nothing.
bool Seeking(Place place) {
  if (!seek.line) return false;
  if (place != Place::kReader) {
    if (place == Place::kArt || place == Place::kPicture || place == Place::kCloser) {
      seek = Seek{};  // the item is no article: its address names no line
      js_link_line(0);
    }
    return seek.line != 0;
  }
  pc::Keyboard& kb = pc::machine().keyboard;
  if (!kb.empty()) return true;
  if (mag::currentline >= seek.line || mag::currentline >= mag::lastline || mag::currentline == seek.from) {
    seek = Seek{};
    return false;
  }
  // Only keys that move the view: each then shows, and the last one brings the reader here again.
  seek.from = mag::currentline;
  const int target = std::min(seek.line, mag::lastline);
  for (int i = 0, line = mag::currentline; i < kSeekKeys && line < target; ++i) {
    const bool page = target - line >= mag::reader::kPageStep;
    kb.push(pc::BiosKey(page ? pc::NamedKey::kPgDn : pc::NamedKey::kDown, {}));
    line = std::min(line + (page ? mag::reader::kPageStep : 1), mag::lastline);
  }
  return true;
}

bool ItemPlace(Place p) { return p == Place::kReader || p == Place::kArt || p == Place::kPicture; }

// A link to an item: when the main menu first shows after the greeting and the intro, the
// keys a reader would type to open it (to its menu, down to it, Enter); the address follows
// each item opened and closed.
void FollowLinks(Place place, Place last) {
  if (place == Place::kMenu && last != Place::kMenu) {
    if (const int wanted = js_link_wanted()) {
      const int menu = wanted >> 8, item = wanted & 0xFF;
      if (menu >= 1 && menu <= mag::kMenus && item >= 1 && item <= mag::NumSelect[menu - 1]) {
        pc::Keyboard& kb = pc::machine().keyboard;
        const int rights = (menu - mag::currentmenu + mag::kMenus) % mag::kMenus;
        for (int i = 0; i < rights; ++i) kb.push(pc::BiosKey(pc::NamedKey::kRight, {}));
        // A switch of menus selects the first item.
        const int from = rights ? 1 : mag::currentselect;
        for (int i = from; i < item; ++i) kb.push(pc::BiosKey(pc::NamedKey::kDown, {}));
        kb.push(pc::BiosKey(pc::NamedKey::kEnter, {}));
        seek = Seek{js_link_line_wanted(), 0};
      }
    }
  }
  const bool item_picture = place == Place::kPicture && mag::pic >= mag::kFirstItemPicture;
  if (last == Place::kMenu && (place == Place::kReader || place == Place::kArt || item_picture))
    js_link_opened(mag::currentmenu, mag::currentselect);
  else if (place == Place::kMenu && ItemPlace(last))
    js_link_opened(0, 0);
}

}  // namespace

void Narrate(pc::Narration& n) {
  const Place last = said.place;
  const Place place = Where(n, last);
  FollowLinks(place, last);
  if (place != Place::kReader) Seeking(place);
  const pc::Machine& m = pc::machine();
  std::string say;
  switch (place) {
    case Place::kNone: break;
    case Place::kPicture: {
      const std::string label = mag::pic == mag::kIntroPicture  ? "The opening picture"
                                : mag::pic == mag::kExitPicture ? "The closing picture"
                                                                : "Picture: " + ItemLabel();
      // A label may end a sentence itself ("BiG DUSK!").
      const char end = label.empty() ? '.' : label.back();
      const std::string sentence = label + (end == '.' || end == '!' || end == '?' ? "" : ".");
      n.lines = {sentence, "Press a key or tap to go on."};
      if (last != place) say = sentence + " Press a key or tap to go on.";
      break;
    }
    case Place::kMenu: {
      // The menu's words stay as the screen shows them; the open menu and its selection are
      // what a sighted reader looks at.
      const std::string menu = Utf8(mag::TBStrings[mag::currentmenu - 1]);
      n.lines.insert(n.lines.begin(), menu + " menu, selected: " + ItemLabel());
      if (last != place || said.menu != mag::currentmenu || said.select != mag::currentselect) {
        say = (last != place || said.menu != mag::currentmenu ? menu + " menu: " : "") + ItemLabel();
        said.menu = mag::currentmenu;
        said.select = mag::currentselect;
      }
      n.announce.clear();
      break;
    }
    case Place::kReader: {
      n.lines.clear();
      n.lines.push_back(Words(mag::Title, mag::kNameWidth));
      n.lines.push_back("by " + Words(mag::Author, mag::kNameWidth));
      for (int row = kReaderFirstTextRow; row < kReaderFirstTextRow + kReaderViewLines; ++row) {
        uint8_t chars[pc::kColumns];
        for (int col = 0; col < pc::kColumns; ++col) chars[col] = m.video.ch(col, row);
        std::string line = Words(chars, pc::kColumns);
        if (!line.empty()) n.lines.push_back(std::move(line));
      }
      n.lines.push_back(Position() + ".");
      // On the way to a link's line the steps are not said; where it lands is.
      const bool seeking = Seeking(place);
      if (last != place || said.article != mag::article) {
        say = n.lines[0] + ", " + n.lines[1] + ". " + Position() + ".";
      } else if (said.line != mag::currentline && !seeking) {
        say = Position() + ".";
        say[0] = 'L';
      }
      if (said.line != mag::currentline && !seeking)
        js_link_line(mag::currentline > kReaderViewLines ? mag::currentline : 0);
      said.article = mag::article;
      if (!seeking) said.line = mag::currentline;
      break;
    }
    case Place::kArt:
      n.lines.insert(n.lines.begin(), "Art ad: " + ItemLabel());
      if (last != place) say = "Art ad: " + ItemLabel();
      n.announce.clear();
      break;
    case Place::kCloser:
    case Place::kFarewell:
    case Place::kText:
      // Text the program printed: said whole when it has settled into something new.
      n.announce.clear();
      if (const std::string text = Joined(n.lines); text != said.text && !text.empty()) {
        say = text;
        said.text = text;
      }
      break;
  }
  if (place != Place::kText && place != Place::kCloser && place != Place::kFarewell) said.text.clear();
  if (place != Place::kNone) said.place = place;
  n.announce = say;
}

}  // namespace web
