#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/scene/handle.h"

namespace ps {

class Object;
class Transform;
class World;
class Routine;
struct RoutineId;
struct Collision;
class Collider;
struct TypeInfo;

// The argument of a method called by name: none, a float, an int or a string.
struct MethodArg {
  std::variant<std::monostate, float, int, std::string> value;
  MethodArg() = default;
  MethodArg(float f) : value(f) {}
  MethodArg(int i) : value(i) {}
  MethodArg(std::string s) : value(std::move(s)) {}
  MethodArg(const char* s) : value(std::string(s)) {}
};

// Behaviour attached to an object, driven by the frame's callbacks.
class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  Transform& transform() const;
  World& world() const { return *world_; }
  const std::string& Name() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const;
  const TypeInfo* Type() const { return type_; }
  const std::shared_ptr<Life>& LifeToken() const { return life_; }

  // Callbacks. Frame and late frame steps are opt-in: a component is called each frame only
  // when its class overrides them.
  virtual void OnCreate() {}           // creation step, inside the instantiation
  virtual void OnStart() {}            // before the first frame step
  virtual void OnFrame() {}            // frame step
  virtual void OnLateFrame() {}        // after all frame steps and routines
  virtual void OnEnabled() {}          // became active and enabled
  virtual void OnDisabled() {}         // stopped being active and enabled
  virtual void OnDestroyed() {}        // last callback
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  // Routines belong to this component and end with it.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Calls a registered method of this component by name; false if it has none of that name
  // or the argument does not fit.
  bool Call(std::string_view method, const MethodArg& arg = {});
  bool HasMethod(std::string_view method) const;

 private:
  friend class Object;
  friend class World;
  Object* object_ = nullptr;
  World* world_ = nullptr;  // its object's, kept here for the frame steps that ask often
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;     // creation step ran
  bool started_ = false;     // start step ran
  bool live_ = false;        // OnEnabled reported and not yet OnDisabled
  bool destroyed_ = false;   // destroyed or on an object being destroyed
  bool frame_step_ = false;  // its class has a frame step
  bool late_step_ = false;   // its class has a late frame step
  bool listed_ = false;      // in the world's frame or late frame step list
  int order_ = 0;            // the type's execution order
  int routines_ = 0;         // routines it owns that may still run
  std::uint64_t seq_ = 0;    // creation order
  std::uint64_t frame_created_ = 0;
  std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

// Whether class T has a frame step or a late frame step of its own: only such components
// are called each frame. `&T::OnFrame` has the type `void (Component::*)()` exactly when no
// class between Component and T overrides it.
template <typename T>
constexpr bool kHasFrameStep = !std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
template <typename T>
constexpr bool kHasLateStep = !std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>;

}  // namespace ps
