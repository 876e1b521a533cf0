#include "platform/scene/registry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/scene/world.h"

namespace ps {

// The demangler returns a malloc'd buffer, so the text is copied out and the buffer released with
// free, which accepts null. If demangling fails, the raw type name is used.
std::string TypeName(std::type_index type) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && readable ? readable : type.name();
  std::free(readable);
  return out;
}

// Searches the type itself before its bases, so a derived type's field hides one of the same name
// further up.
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

TypeInfo& Registry::NewType(std::string name, std::type_index type, bool bound) {
  if (auto it = types_by_name_.find(name); it != types_by_name_.end())
    throw RegistryError("two component types are named '" + name +
                        "': " + TypeName(it->second->type) + " and " + TypeName(type));
  const bool seen = types_by_type_.count(type) > 0;
  if (seen) {
    const TypeInfo* other = nullptr;
    for (const auto& t : types_)
      if (t->type == type && !(bound && t->bound)) other = t.get();
    if (other)
      throw RegistryError(TypeName(type) + " is registered twice, as '" + other->name +
                          "' and as '" + name +
                          "' (a class under several names binds arguments to each)");
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->type = type;
  info->bound = bound;
  TypeInfo& out = *info;
  types_.push_back(std::move(info));
  types_by_name_[out.name] = &out;
  // A class under several names has no one type to find it by.
  types_by_type_[type] = seen ? nullptr : &out;
  return out;
}

const TypeInfo& Registry::BaseOf(const TypeInfo& derived, std::type_index base) const {
  const TypeInfo* b = Find(base);
  if (!b && types_by_type_.count(base))
    throw RegistryError("'" + derived.name + "' names " + TypeName(base) +
                        " as its base, which stands under several names");
  if (!b)
    throw RegistryError("'" + derived.name + "' names " + TypeName(base) +
                        " as its base, which is not registered yet (register a base before "
                        "the types derived from it)");
  return *b;
}

void Registry::NewSystem(SystemInfo system) {
  for (const SystemInfo& s : systems_) {
    if (s.name == system.name)
      throw RegistryError("two systems are named '" + system.name + "': " + TypeName(s.type) +
                          " and " + TypeName(system.type));
    if (s.type == system.type)
      throw RegistryError(TypeName(system.type) + " is registered twice, as '" + s.name +
                          "' and as '" + system.name + "'");
    // Two systems may share a phase but not an order within it, as neither would clearly come
    // first: 10 against 10 throws, 10 against 20 passes.
    for (auto [phase, order] : system.phases)
      for (auto [other_phase, other_order] : s.phases)
        if (phase == other_phase && order == other_order)
          throw RegistryError("systems '" + s.name + "' and '" + system.name +
                              "' both run at order " + std::to_string(order) + " in the " +
                              std::string(PhaseName(phase)) + " phase");
  }
  // Compares each phase with the earlier ones of the same system; a repeat is refused even at a
  // different order.
  for (size_t i = 0; i < system.phases.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (system.phases[i].first == system.phases[j].first)
        throw RegistryError("system '" + system.name + "' names the " +
                            std::string(PhaseName(system.phases[i].first)) + " phase twice");
  systems_.push_back(std::move(system));
}

void Registry::AddOption(OptionSpec option) {
  for (const OptionSpec& o : options_)
    if (o.name == option.name)
      throw RegistryError("the option " + option.name + " is registered twice");
  options_.push_back(std::move(option));
}

void Registry::AddReset(std::function<void()> reset) { resets_.push_back(std::move(reset)); }

// Runs the callbacks in the order they were added.
void Registry::ResetStatics() const {
  for (const auto& reset : resets_) reset();
}

const TypeInfo* Registry::Find(std::string_view name) const {
  auto it = types_by_name_.find(name);
  return it == types_by_name_.end() ? nullptr : it->second;
}

// Null is a normal answer here: BaseOf turns it into an error, while Object::Add accepts it for
// unregistered types.
const TypeInfo* Registry::Find(std::type_index type) const {
  auto it = types_by_type_.find(type);
  return it == types_by_type_.end() ? nullptr : it->second;
}

}  // namespace ps
