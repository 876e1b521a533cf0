#pragma once
// The core module: the game's state that outlives scenes (Params), its texts and the maker's
// data file (Localize), the sound channels (SoundController), the boot scene, the screen
// transition, the page scroller and the small UI effects every screen uses.
//
// May use the engine (platform/) only; battle, enemies, title and shop build on it.
#include "platform/scene/registry.h"

namespace ps {

void RegisterCore(Registry& registry);

}  // namespace ps
