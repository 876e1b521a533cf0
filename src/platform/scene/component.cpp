/*
 * Links a component to its object and world, which hold its transform, name and routines, and
 * finds methods called by name in its type record.
 */
#include "platform/scene/component.h"

#include "platform/base/log.h"
#include "platform/scene/object.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace ps {

// The token is shared, so whoever still holds it can see that the component is gone.
Component::~Component() { life_->alive = false; }

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::Name() const { return object_->Name(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before the creation step, or once destroyed, only the flag changes and the world is not told.
  if (created_ && !IsDestroyed()) world().ComponentLiveChanged(this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && object_->ActiveInHierarchy();
}

// Also true as soon as its object is destroyed, even if its own flag is not set.
bool Component::IsDestroyed() const { return destroyed_ || object_->IsDestroyed(); }

RoutineId Component::StartRoutine(Routine routine) { return world().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { world().StopRoutine(id); }
void Component::StopAllRoutines() { world().StopRoutines(this); }

bool Component::HasMethod(std::string_view method) const {
  return type_ && type_->FindMethod(method) != nullptr;
}

bool Component::Call(std::string_view method, const MethodArg& arg) {
  // A component without a type record has no methods to call.
  const MethodInfo* m = type_ ? type_->FindMethod(method) : nullptr;
  if (!m) {
    LogError("'" + (type_ ? type_->name : std::string("component")) + "' on '" + Name() +
             "' has no method '" + std::string(method) + "'");
    return false;
  }
  if (!m->invoke(*this, arg)) {
    LogError("method '" + std::string(method) + "' of '" + type_->name + "' called with a wrong argument");
    return false;
  }
  return true;
}

}  // namespace ps
