// The catalogue of an issue as C++: menu/issue_catalogue.h, the constant tables the menu
// layer compiles in (src/menu/catalogue.h names them), written from the layout and the
// places its records were given.
#pragma once
#include <string>

#include "issue/issue_build.h"
#include "issue/layout.h"

namespace issue {

std::string CatalogueSource(const Layout& layout, const BuiltIssue& built);

}  // namespace issue
