#pragma once
// The shop module: the shop scene, buying and wearing items.
//
// May use battle/ (the cat dressing), core/ and the engine; not title/.
#include "platform/scene/registry.h"

namespace ps {

void RegisterShop(Registry& registry);

}  // namespace ps
