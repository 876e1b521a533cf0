// Registers Localize for scene files until its start-up lands.
#include "core/localize.h"
#include "platform/reflect.h"

namespace ps {

void Localize::OnStart() {}

PS_COMPONENT(Localize)

}  // namespace ps
