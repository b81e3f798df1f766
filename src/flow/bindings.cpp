#include "flow/bindings.h"

#include "viewers/article_loader.h"

namespace mag {

// Empties the article store, then copies the compile-time bindings into Action.
void InitVars() {
  ClearBuffer();
  for (int m = 0; m < kMenus; ++m)
    for (int i = 0; i < kSlots; ++i) Action[m][i] = kBindings.slots[m][i];
}

}  // namespace mag
