#include "battle/register.h"

namespace ps {

void RegisterBattle(Registry&) {}

}  // namespace ps
