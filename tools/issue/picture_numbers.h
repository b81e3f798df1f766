// The picture numbers (`pic`) of an issue, given in one walk of its layout: the intro and the
// exit first, then each picture item's in the order of the menus and of their items. The
// picture files, the catalogue's Pictures (by pic - 1) and its PictureOf all follow it.
#pragma once
#include <string>
#include <vector>

#include "issue/layout.h"

namespace issue {

struct NumberedPicture {
  int pic;                 // mag::kIntroPicture, mag::kExitPicture, then from kFirstItemPicture
  const Picture* picture;  // in the layout
  int menu = 0, item = 0;  // the item's place, 1-based; 0 for the intro and the exit
};

// Every picture of the layout, in pic order.
std::vector<NumberedPicture> NumberPictures(const Layout& layout);

// The picture file of pic n (1-based): DHB3.DAT for the intro, and on.
std::string PictureFileName(int pic);

}  // namespace issue
