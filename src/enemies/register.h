#pragma once
// The enemies module: the mice and the bosses of each kind and size, their weapons and
// the objects they throw.
//
// May use battle/, core/ and the engine; nothing else builds on it.
#include "platform/scene/registry.h"

namespace ps {

void RegisterEnemies(Registry& registry);

}  // namespace ps
