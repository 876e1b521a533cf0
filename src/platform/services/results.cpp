#include "platform/services/results.h"

#include <vector>

#include "platform/scene/world.h"

namespace ps {
namespace {

std::vector<std::function<void()>>& Queue() {
  static std::vector<std::function<void()>> q;
  return q;
}

}  // namespace

void ServiceResultSystem::Input(World&) {
  // What a result posts waits for the next frame.
  std::vector<std::function<void()>> now;
  now.swap(Queue());
  for (auto& result : now) result();
}

void PostServiceResult(std::function<void()> result) { Queue().push_back(std::move(result)); }
void ClearServiceResults() { Queue().clear(); }

}  // namespace ps
