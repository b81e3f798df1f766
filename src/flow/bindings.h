// Which viewer each menu item runs. Binding them is flow's job: it is the only layer that
// knows both the menus and the viewers.
#pragma once
#include "menu/catalogue.h"
#include "viewers/art_viewer.h"
#include "viewers/article_reader.h"
#include "viewers/picture_launch.h"

namespace mag {

constexpr ActionProc ViewerOf(ItemKind kind) {
  switch (kind) {
    case ItemKind::Article: return ShowArticle;
    case ItemKind::Art: return ShowAAscii;
    case ItemKind::Picture: return ShowAPic;
    case ItemKind::None: break;
  }
  return nullptr;
}

struct BindingTable {
  ActionProc slots[kMenus][kSlots];
};
constexpr BindingTable BindAll() {
  BindingTable t{};
  for (int m = 0; m < kMenus; ++m)
    for (int i = 0; i < kSlots; ++i) t.slots[m][i] = ViewerOf(ItemKinds[m][i]);
  return t;
}

// Indexed [menu - 1][item - 1]; an empty slot runs nothing. From the catalogue's item kinds.
inline constexpr BindingTable kBindings = BindAll();

// Empties the article store and binds every slot of Action from kBindings.
void InitVars();

}  // namespace mag
