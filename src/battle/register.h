#pragma once
// The battle module: the stages, the cat and what it wears, the combat and the counters
// on screen, and the cat dressing the title and the shop show too.
//
// May use core/ and the engine; enemies build on it, as do title and shop.
#include "platform/scene/registry.h"

namespace ps {

void RegisterBattle(Registry& registry);

}  // namespace ps
