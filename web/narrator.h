// The magazine's screens in words, for the page's mirror and its announcements.
#pragma once
#include "platform/browser/browser_host.h"

namespace web {

void Narrate(pc::Narration& n);

}  // namespace web
