/*
 * Gives each picture of a layout its number in one walk, then names the file each number is
 * written to.
 */
#include "issue/picture_numbers.h"

#include "menu/catalogue_shape.h"

namespace issue {

std::vector<NumberedPicture> NumberPictures(const Layout& l) {
  std::vector<NumberedPicture> out = {{mag::kIntroPicture, &l.intro}, {mag::kExitPicture, &l.exit}};
  int pic = mag::kFirstItemPicture;
  for (size_t m = 0; m < l.menus.size(); ++m)
    for (size_t i = 0; i < l.menus[m].items.size(); ++i)
      if (const Item& it = l.menus[m].items[i]; it.kind == mag::ItemKind::Picture)
        out.push_back({pic++, &it.picture, static_cast<int>(m) + 1, static_cast<int>(i) + 1});
  return out;
}

// Picture numbers are offset by two in the file name, so pic 1 is written to DHB3.DAT and pic 4 to
// DHB6.DAT.
std::string PictureFileName(int pic) { return "DHB" + std::to_string(pic + 2) + ".DAT"; }

}  // namespace issue
