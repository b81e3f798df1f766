// The shape every issue's catalogue has, whatever its items: three menus of four slots, the
// kind of record or picture behind each slot, and how a picture is launched. The catalogue of
// an issue is generated from its layout file into menu/issue_catalogue.h in these terms;
// the issue tools include this header alone, without the magazine.
#pragma once
#include <cstdint>

namespace mag {

inline constexpr int kMenus = 3;
inline constexpr int kSlots = 4;  // items a menu can hold
inline constexpr int kArticles = kMenus * kSlots;

// What an item shows. Which viewer runs it is flow's to bind (flow/bindings.h).
enum class ItemKind : uint8_t {
  None,     // an empty slot
  Article,  // a text record of the data file, shown by the article reader
  Art,      // an ANSI art record of the data file, streamed by the art viewer
  Picture,  // a picture file, shown by the external picture viewer
};

// One run of the picture viewer: the graphics mode the picture was made for (width x height x
// colours) and the picture's file in the issue directory.
struct PictureLaunch {
  const char* mode;
  const char* file;
};

// Picture numbers (`pic`): the intro and the exit picture come first, the items' after them
// in menu and item order.
inline constexpr int kIntroPicture = 1;
inline constexpr int kExitPicture = 2;
inline constexpr int kFirstItemPicture = 3;
inline constexpr int kMaxPictures = kFirstItemPicture - 1 + kArticles;

}  // namespace mag
