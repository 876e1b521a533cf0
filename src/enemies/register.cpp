#include "enemies/register.h"

namespace ps {

void RegisterEnemies(Registry&) {}

}  // namespace ps
