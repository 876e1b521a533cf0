#pragma once
// The whole game: every module's registration, in the order the modules build on each
// other. The program, the tests and the benchmarks make their worlds from this.
#include "platform/scene/registry.h"

namespace ps {

void RegisterGame(Registry& registry);

}  // namespace ps
