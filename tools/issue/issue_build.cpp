/*
 * Builds an issue from its layout by running three passes in order over one shared problem list:
 * the records of articles and art, the pictures, and the title screens. Records converts each
 * source, places it at a pinned or following offset, checks for overlaps and size limits, and
 * assembles the data file only when no error has been reported by then. Pictures reads each
 * picture's PNG, either a drawn one from the generator's folder or a file from the layout, and
 * checks it. Screens checks each screen's art, then the art with the layout's text over it, and
 * warns where either shows in a region the program overwrites. BuildIssue returns the result only
 * when the list holds no error.
 */
#include "issue/issue_build.h"

#include <dirent.h>

#include <algorithm>
#include <map>

#include "datafile/art_canvas.h"
#include "datafile/pack.h"
#include "datafile/sources.h"
#include "issue/picture_check.h"
#include "menu/catalogue_shape.h"
#include "menu/menu_geometry.h"
#include "platform/ansi_colours.h"
#include "viewers/data_file_format.h"
#include "viewers/reader_geometry.h"

namespace issue {

namespace {

using datafile::Problem;
using datafile::ProblemList;

// Larger data files are refused by the checker as no data file at all.
constexpr int64_t kMaxDataFileBytes = int64_t{64} << 20;

// For example, the kind's name, then "3 (articles/intro.txt)"; the number counts every item of
// every menu, pictures included.
std::string Describe(const Item& it, int article) {
  return std::string(datafile::KindName(it.kind)) + " " + std::to_string(article) +
         " (" + it.source + ")";
}

// An SGR sequence for a DOS text colour on black: bold for the bright half.
std::string Sgr(int colour) {
  // Colour 14 has bit 8 set, so it becomes bold with the foreground from kAnsiOfDos[6]; the
  // background is always black.
  return "\x1b[0;" + std::string(colour & 8 ? "1;" : "") +
         std::to_string(30 + pc::kAnsiOfDos[colour & 7]) + ";40m";
}

// Where a text starts: its column, or centred.
int TextColumn(const ScreenText& t) {
  // A column of 0 means centred: a 20-character text gives (80 - 20) / 2 + 1 = 31 and covers
  // columns 31 to 50; a 21-character one starts at 30.
  return t.column ? t.column : (80 - static_cast<int>(t.text.size())) / 2 + 1;
}

// The text the layout lays over a screen, as console sequences after the screen's own art.
std::string Overlay(const Screen& s) {
  // Each text is preceded by its colour and a cursor move to its 1-based row and column, so the
  // texts can come in any order; the attributes are reset once, after the last text, and only if
  // any text was written.
  std::string out;
  for (const ScreenText& t : s.text) {
    const int col = TextColumn(t);
    out += Sgr(t.colour) + "\x1b[" + std::to_string(t.row) + ";" + std::to_string(col) + "H" + t.text;
  }
  if (!out.empty()) out += "\x1b[0m";
  return out;
}

// Lists the names of the .png files in a folder, without the extension and sorted; a folder that
// cannot be opened gives an empty list, and a file named just ".png" is skipped.
std::vector<std::string> DrawnNames(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0) names.push_back(n.substr(0, n.size() - 4));
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The parts of each screen the program draws over or erases: a screen that shows something
// there has it overwritten, or leaves holes where a menu box is erased.
struct Reserved {
  // A 1-based rectangle, both corners included, compared against screen cells and against
  // TextColumn's columns.
  ScreenId screen;
  int col1, row1, col2, row2;
  const char* why;
};
constexpr Reserved kReserved[] = {
    {ScreenId::Menu, 1, 14, 80, 25, "the menus' boxes and the toolbar go, and a closed box is erased to blank"},
    {ScreenId::Reader, mag::reader::kFigureCol, 1, mag::reader::kLastFigureCol, 1,
     "the reader writes how much of the article has been read"},
    {ScreenId::Reader, mag::reader::kNameCol, mag::reader::kAuthorRow, mag::reader::kLastNameCol,
     mag::reader::kTitleRow, "the reader writes the author and the title"},
    {ScreenId::Reader, 1, mag::reader::kTextRow, mag::kScreenCols, mag::reader::kLastTextRow,
     "the reader writes the article's text"},
    {ScreenId::Closer, 1, 25, 80, 25, "the magazine writes \"Press a key to quit!\""},
};

class Builder {
 public:
  // Only references are kept: the layout, options and problem list must outlive the builder.
  Builder(const Layout& l, const BuildOptions& o, ProblemList& p) : l_(l), opt_(o), problems_(p) {}

  // Records runs first, so its check for errors before assembling sees only those from the list's
  // earlier contents and from converting records. Run moves out_ away, so it is meant to be called
  // once.
  BuiltIssue Run() {
    Records();
    Pictures();
    Screens();
    return std::move(out_);
  }

 private:
  void layout_error(Where w, std::string msg) { problems_.error(l_.file, w.line, w.column, std::move(msg)); }
  void layout_warning(Where w, std::string msg) { problems_.warning(l_.file, w.line, w.column, std::move(msg)); }

  bool Read(const std::string& relative, Where at, std::vector<uint8_t>& bytes) {
    const std::string path = l_.Path(relative);
    // The path counts as an input even when reading it fails.
    out_.inputs.push_back(path);
    // Opened inside the folder only: a symlink that leads out is refused like a '..' path.
    if (auto err = datafile::ReadSourceIn(l_.folder, relative, bytes)) {
      // Named where the layout names it, so the editor finds the line to mend.
      layout_error(at, path + ": " + err->message);
      return false;
    }
    return true;
  }

  // Converts every record and places them: pinned ones where pinned, the others right after
  // the record before them in the menus' order, end marker on end marker.
  void Records() {
    struct Pending {
      const Item* item;
      int article;
      std::vector<uint8_t> bytes;
      bool refused;
    };
    std::vector<Pending> recs;
    // Articles are numbered across all menus in order; a picture item uses up a number but gets no
    // record.
    int article = 0;
    for (const Menu& m : l_.menus)
      for (const Item& it : m.items) {
        ++article;
        if (it.kind == mag::ItemKind::Picture) continue;
        // refused starts true, so an item with no source, or whose source cannot be read, becomes
        // a one-byte record holding the end marker.
        Pending p{&it, article, {}, true};
        std::vector<uint8_t> src;
        if (!it.source.empty() && Read(it.source, it.source_where, src)) {
          const std::string path = l_.Path(it.source);
          datafile::Record rec = it.kind == mag::ItemKind::Article ? datafile::ArticleRecord(src, path)
                                                              : datafile::ArtRecord(src, path, it.scrolls);
          problems_.append(rec.problems);
          p.refused = rec.refusal.has_value();
          p.bytes = std::move(rec.bytes);
        }
        // A refused record counts as its end marker alone, so the places of the others are
        // still worked out and checked.
        if (p.refused) p.bytes.assign(1, mag::kEndMark);
        recs.push_back(std::move(p));
      }

    int64_t next = 0;  // where an unpinned record goes: the end marker of the one before
    std::vector<PlacedRecord> placed;
    for (const Pending& p : recs) {
      // A pinned offset is used only when room is 0; with a room size, every record follows the
      // one before.
      const int64_t offset = p.item->offset && opt_.room == 0 ? *p.item->offset : next;
      // With room, the size is rounded up past the bytes to the next multiple: 100 bytes with room
      // 64 take (100 / 64 + 1) * 64 = 128, and 128 bytes take 192, so there is always some spare
      // room.
      const int64_t size = opt_.room == 0 ? static_cast<int64_t>(p.bytes.size())
                                          : (static_cast<int64_t>(p.bytes.size()) / opt_.room + 1) * opt_.room;
      if (offset + size > mag::kLastAddressableByte) {
        layout_error(p.item->offset ? p.item->offset_where : p.item->source_where,
                     Describe(*p.item, p.article) + " would end at byte " + std::to_string(offset + size) +
                         ", past the last byte a record's 32-bit offset can reach (" +
                         std::to_string(mag::kLastAddressableByte) + ")");
        // The record is not placed; the next unpinned record starts where this one would have
        // started.
        next = offset;
        continue;
      }
      placed.push_back(PlacedRecord{p.article, p.item->kind, static_cast<int32_t>(offset), static_cast<int32_t>(size)});
      next = offset + size;
    }

    // In file order, each record ends at or before the next one's offset byte, which the
    // loader never reads.
    std::vector<size_t> order(placed.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return placed[a].offset < placed[b].offset; });
    auto pending_of = [&](int article) -> const Pending& {
      for (const Pending& p : recs)
        if (p.article == article) return p;
      // Reached only if no article matches; every placed record comes from recs, so recs is not
      // empty here.
      return recs.front();
    };
    int64_t end_of_file = 0;
    // A record's bytes run from offset + 1 to offset + bytes, so its last byte, the end marker,
    // may serve as the next record's offset byte. For example, offset 0 with 10 bytes ends at 10;
    // a record at offset 10 fits, and the file is then at least 11 bytes long.
    for (size_t k = 0; k < order.size(); ++k) {
      const PlacedRecord& r = placed[order[k]];
      const int64_t end = int64_t{r.offset} + r.bytes;
      end_of_file = std::max(end_of_file, end + 1);
      if (k + 1 == order.size()) break;
      const PlacedRecord& n = placed[order[k + 1]];
      if (end <= n.offset) continue;
      const Pending &a = pending_of(r.article), &b = pending_of(n.article);
      // The record before is blamed when it is pinned, else the one after; with neither pinned,
      // the error points at the later item's source line.
      const Item& blame = a.item->offset ? *a.item : *b.item;
      layout_error(blame.offset ? blame.offset_where : blame.source_where,
                   Describe(*a.item, a.article) + " is " + std::to_string(r.bytes) + " bytes from offset " +
                       std::to_string(int64_t{r.offset} + 1) + " and runs " + std::to_string(end - n.offset) +
                       " bytes into " + Describe(*b.item, b.article) + " at offset " +
                       std::to_string(n.offset) + ": move the pinned 'offset' or remove it, and the "
                       "record goes right after the one before it");
    }
    // 64 << 20 is 67,108,864 bytes.
    if (end_of_file > kMaxDataFileBytes)
      problems_.error(l_.file, 0, 0,
                      "the data file would be " + std::to_string(end_of_file) + " bytes; at most " +
                          std::to_string(kMaxDataFileBytes) + " make a data file: pin the offsets closer");
    out_.records = placed;
    // The places are kept in out_ even when errors stop the data file from being assembled.
    if (problems_.errors() > 0) return;

    std::vector<datafile::Slot> slots;
    std::map<int, std::vector<uint8_t>> bytes;
    // Slots go in file order, each taking its record's bytes by article number.
    for (size_t i : order) {
      const PlacedRecord& r = placed[i];
      slots.push_back(datafile::Slot{r.article, r.kind, "", r.offset});
      bytes[r.article] = pending_of(r.article).bytes;
    }
    datafile::Image img = datafile::Assemble(slots, bytes, {});
    problems_.append(img.problems);
    out_.data_file = std::move(img.bytes);
  }

  void Picture(const issue::Picture& p, const std::string& what, int pic) {
    PictureFile f{PictureFileName(pic), p.mode, {}};
    if (!p.drawn.empty()) {
      // Without a folder of drawn pictures, the picture is kept with no PNG bytes and nothing is
      // checked.
      if (opt_.drawn_dir.empty()) {
        out_.pictures.push_back(std::move(f));
        return;
      }
      const std::string path = opt_.drawn_dir + "/" + p.drawn + ".png";
      out_.inputs.push_back(path);
      // ReadSource returns a problem on failure; the message then lists the names the generator
      // did draw.
      if (datafile::ReadSource(path, f.png)) {
        std::string names;
        for (const std::string& n : DrawnNames(opt_.drawn_dir)) names += (names.empty() ? "" : ", ") + n;
        layout_error(p.where, what + ": the picture generator draws no '" + p.drawn + "'" +
                                  (names.empty() ? std::string() : "; it draws " + names));
        return;
      }
    } else if (p.file.empty() || !Read(p.file, p.where, f.png)) {
      return;
    }
    // Size and colour checks run only when the layout gives a width.
    if (p.width > 0) {
      const std::string name = p.drawn.empty() ? l_.Path(p.file) : p.drawn + ".png";
      for (Problem& pr : PictureProblems(f.png, name, p.width, p.height, p.colours)) {
        pr.message += " (" + what + ", launched in " + p.mode + ")";
        problems_.add(std::move(pr));
      }
    }
    out_.pictures.push_back(std::move(f));
  }

  void Pictures() {
    for (const NumberedPicture& n : NumberPictures(l_)) {
      // Picture numbers mark the intro and exit pictures; every other picture is named by its item
      // and menu.
      const std::string what = n.pic == mag::kIntroPicture  ? "the intro picture"
                               : n.pic == mag::kExitPicture ? "the exit picture"
                                                            : "item " + std::to_string(n.item) + " of menu " +
                                                                  std::to_string(n.menu);
      Picture(*n.picture, what, n.pic);
    }
  }

  void Screens() {
    for (ScreenId id : kScreenIds) {
      const Screen& s = l_.screen(id);
      std::vector<uint8_t> src;
      if (s.source.empty() || !Read(s.source, s.where, src)) continue;
      const std::string path = l_.Path(s.source);
      // Each check stops the screen at its first failure: UTF-8 art first, then the art's own
      // problems, then the art with the overlay.
      const std::span<const uint8_t> art = datafile::ArtData(src);
      std::vector<Problem> encoding = datafile::Utf8ArtProblems(art, path);
      if (!encoding.empty()) {
        problems_.append(encoding);
        continue;
      }
      std::vector<Problem> own = datafile::ScreenProblems(art, path);
      if (!own.empty()) {
        problems_.append(own);
        continue;
      }
      std::string drawn(art.begin(), art.end());
      drawn += Overlay(s);
      // The art alone already passed, so a problem now can only come from the overlaid text; the
      // screen is still stored.
      if (!datafile::ScreenProblems(std::span(reinterpret_cast<const uint8_t*>(drawn.data()), drawn.size()), path)
               .empty())
        layout_error(s.where, "the text laid over the " + std::string(ScreenKey(id)) + " screen would scroll it");
      // Each warning names its cause: the screen's own art, or the line of the layout whose
      // text is drawn there.
      for (const Reserved& r : kReserved) {
        if (r.screen != id) continue;
        const std::string keep = "; keep columns " + std::to_string(r.col1) + " to " + std::to_string(r.col2) +
                                 ", rows " + std::to_string(r.row1) + " to " + std::to_string(r.row2) +
                                 " blank, where " + r.why;
        // When the art itself shows something in a region, that region gets this single warning,
        // and the layout's texts are not checked against it.
        if (auto cell = datafile::FirstShownCell(art, r.col1, r.row1, r.col2, r.row2)) {
          problems_.warning(path, 0, 0,
                            "the " + std::string(ScreenKey(id)) + " screen shows something at column " +
                                std::to_string(cell->col) + ", row " + std::to_string(cell->row) + keep);
          continue;
        }
        for (const ScreenText& t : s.text) {
          const int first = TextColumn(t);
          for (size_t k = 0; k < t.text.size(); ++k) {
            const int col = first + static_cast<int>(k);
            // Blanks inside a text are allowed in a region; each text is warned about at most once
            // per region, at its first visible character there.
            if (t.text[k] == ' ' || t.row < r.row1 || t.row > r.row2 || col < r.col1 || col > r.col2) continue;
            layout_warning(t.where, "this text on the " + std::string(ScreenKey(id)) + " screen shows at column " +
                                        std::to_string(col) + ", row " + std::to_string(t.row) + keep);
            break;
          }
        }
      }
      // What is stored is the art followed by the overlay, so the texts are drawn after the art.
      out_.screens[static_cast<int>(id)] = std::move(drawn);
    }
  }

  const Layout& l_;
  const BuildOptions& opt_;
  ProblemList& problems_;
  BuiltIssue out_;
};

}  // namespace

std::optional<BuiltIssue> BuildIssue(const Layout& layout, const BuildOptions& options, ProblemList& problems) {
  // Any error in the list makes the build fail, whichever pass reported it.
  BuiltIssue built = Builder(layout, options, problems).Run();
  if (problems.errors() > 0) return std::nullopt;
  return built;
}

}  // namespace issue
