// Which viewer each menu item runs. Binding them is flow's job: it is the only layer that
// knows both the menus and the viewers.
#pragma once
#include "menu/catalogue.h"
#include "viewers/art_viewer.h"
#include "viewers/article_reader.h"
#include "viewers/picture_launch.h"

namespace mag {

// Indexed [menu - 1][item - 1]; an empty slot runs nothing. Tools read the table directly to
// learn what each item's record holds.
inline constexpr ActionProc kBindings[kMenus][kSlots] = {
    {ShowArticle, ShowArticle, nullptr, nullptr},
    {ShowArticle, ShowAPic, ShowAPic, nullptr},
    {ShowAAscii, ShowAAscii, ShowAAscii, nullptr},
};

// Empties the article store and binds every slot of Action from kBindings.
void InitVars();

}  // namespace mag
