#include "title/register.h"

namespace ps {

void RegisterTitle(Registry&) {}

}  // namespace ps
