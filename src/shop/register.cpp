#include "shop/register.h"

namespace ps {

void RegisterShop(Registry&) {}

}  // namespace ps
