#include "platform/scene/component.h"

#include "platform/base/log.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"

namespace ps {

Component::~Component() { life_->alive = false; }

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
const std::string& Component::Name() const { return object_->Name(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (created_ && !IsDestroyed()) world().ComponentLiveChanged(this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && object_->ActiveInHierarchy();
}

bool Component::IsDestroyed() const { return !life_->alive || object_->IsDestroyed(); }

RoutineId Component::StartRoutine(Routine routine) { return world().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { world().StopRoutine(id); }
void Component::StopAllRoutines() { world().StopRoutines(this); }

bool Component::HasMethod(std::string_view method) const {
  return type_ && type_->FindMethod(method) != nullptr;
}

bool Component::Call(std::string_view method, const MethodArg& arg) {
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

const FieldReader* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = t->fields.find(n);
    if (it != t->fields.end()) return &it->second;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = t->methods.find(n);
    if (it != t->methods.end()) return &it->second;
  }
  return nullptr;
}

Registry& Registry::Get() {
  static Registry r;
  return r;
}

TypeInfo& Registry::Add(std::string name, std::type_index type) {
  auto& slot = by_name_[name];
  if (!slot) slot = std::make_unique<TypeInfo>();
  slot->name = std::move(name);
  slot->type = type;
  by_type_[type] = slot.get();
  return *slot;
}

const TypeInfo* Registry::Find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(std::type_index type) const {
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : it->second;
}

void Registry::LinkBases() {
  for (auto& [n, t] : by_name_)
    if (t->base_type != std::type_index(typeid(void))) t->base = Find(t->base_type);
}

std::vector<const TypeInfo*> Registry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : by_name_) out.push_back(t.get());
  return out;
}

}  // namespace ps
