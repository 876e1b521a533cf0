#pragma once
// Outside services: the device (language, network, links, quitting), the three
// rewarded-video networks, sharing and analytics. Each is a small interface with a desktop
// implementation and a scriptable one for tests; their results reach the game through the
// queue below, never inside the call.
//
// May use base/, scene/, io/ and net/; never ui/ (the desktop video panel lives in app/).
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/world.h"

namespace ps {

// Results of outside services (video networks, share) reach the game on the main thread:
// queued here, they run in the Input phase of the next frame, in the order posted.
void PostServiceResult(std::function<void()> result);
// Drops what is queued (tests).
void ClearServiceResults();

// Each service has one instance per process: the desktop one unless a test installed
// another. Install(nullptr) puts the desktop one back; so does ResetStatics.

namespace detail {
// The installed instance of service T, Desktop until replaced.
template <typename T, typename Desktop>
std::unique_ptr<T>& ServiceSlot() {
  static std::unique_ptr<T> s = std::make_unique<Desktop>();
  return s;
}
template <typename T, typename Desktop>
void InstallService(std::unique_ptr<T> service) {
  ServiceSlot<T, Desktop>() = service ? std::move(service) : std::make_unique<Desktop>();
}
}  // namespace detail

// Runs the queued results in the input phase.
class ServiceResultSystem : public System {
 public:
  explicit ServiceResultSystem(World&) {}
  void Input(World&) override;
};

}  // namespace ps
