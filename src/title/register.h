#pragma once
// The title module: the title scene with its stage choice, the offers and the settings.
//
// May use battle/ (the cat dressing), core/ and the engine; not shop/.
#include "platform/scene/registry.h"

namespace ps {

void RegisterTitle(Registry& registry);

}  // namespace ps
