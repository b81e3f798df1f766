// Binding the menu items to the viewers at start-up.
#include "flow/bindings.h"

#include <gtest/gtest.h>

#include "support/headless_fixture.h"

namespace mag {
namespace {

class BindingsTest : public test::HeadlessTest {};

TEST_F(BindingsTest, InitVarsBindsEightSlots) {
  Action[0][3] = ShowArticle;  // a stale binding is emptied
  InitVars();
  const ActionProc expected[kMenus][kSlots] = {
      {ShowArticle, ShowArticle, nullptr, nullptr},
      {ShowArticle, ShowAPic, ShowAPic, nullptr},
      {ShowAAscii, ShowAAscii, ShowAAscii, nullptr},
  };
  for (int m = 0; m < kMenus; ++m)
    for (int i = 0; i < kSlots; ++i) EXPECT_EQ(Action[m][i], expected[m][i]) << m << "," << i;
}

}  // namespace
}  // namespace mag
