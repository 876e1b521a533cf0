#include "platform/services/results.h"

#include <vector>

#include "platform/scene/reflect.h"
#include "platform/scene/world.h"
#include "platform/services/analytics.h"
#include "platform/services/share.h"

namespace ps {
namespace {

std::vector<std::function<void()>>& Queue() {
  static std::vector<std::function<void()>> q;
  return q;
}

class ServiceResultSystem : public System {
 public:
  explicit ServiceResultSystem(World&) {}
  void Input(World&) override {
    // What a result posts waits for the next frame.
    std::vector<std::function<void()>> now;
    now.swap(Queue());
    for (auto& result : now) result();
  }
  int Order() const override { return -100; }
};
PS_SYSTEM(ServiceResultSystem)

const bool reset_registered = [] {
  RegisterStaticReset([] {
    ClearServiceResults();
    Share::Install(nullptr);
    Analytics::Install(nullptr);
  });
  return true;
}();

}  // namespace

void PostServiceResult(std::function<void()> result) { Queue().push_back(std::move(result)); }
void ClearServiceResults() { Queue().clear(); }

}  // namespace ps
