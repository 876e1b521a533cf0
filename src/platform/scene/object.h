/*
 * Defines the scene node and its transform, along with the templates that add and look up
 * components. An Object owns its components and embeds its Transform, while parent and children
 * are plain pointers kept in step by SetParent. Transform reaches its parents through its owner,
 * so relinking an object changes its world values without touching the stored local ones. The
 * component header is included between the class and the template bodies because those bodies need
 * the complete Component type.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/handle.h"

namespace ps {

// Declarations are enough for the class itself, which holds these types only through pointers and
// references.
class Component;
class World;
class Scene;
struct TypeInfo;

// Position, rotation and scale relative to the parent; world values derived on demand.
class Transform {
 public:
  explicit Transform(class Object* owner) : owner_(owner) {}

  const vec3& LocalPosition() const { return local_position_; }
  const quat& LocalRotation() const { return local_rotation_; }
  const vec3& LocalScale() const { return local_scale_; }
  void SetLocalPosition(const vec3& p) { local_position_ = p; Changed(); }
  // Normalising stops the rounding error of repeated products from building up; rotating a vector
  // relies on unit length.
  void SetLocalRotation(const quat& q) { local_rotation_ = glm::normalize(q); Changed(); }
  void SetLocalScale(const vec3& s) { local_scale_ = s; Changed(); }
  // Computed back from the quaternion, so the angles may differ from the ones set while describing
  // the same rotation.
  vec3 LocalEulerAngles() const { return EulerAngles(local_rotation_); }
  void SetLocalEulerAngles(const vec3& e) {
    local_rotation_ = Euler(e);  // unit length as made
    Changed();
  }

  vec3 Position() const;
  quat Rotation() const;
  vec3 LossyScale() const;
  vec3 EulerAnglesWorld() const { return EulerAngles(Rotation()); }
  void SetPosition(const vec3& p);
  void SetRotation(const quat& q);
  void SetEulerAngles(const vec3& e) { SetRotation(Euler(e)); }

  mat4 LocalMatrix() const;
  mat4 WorldMatrix() const;

  // The axis is turned but not scaled, so it keeps unit length under scaled parents.
  vec3 Forward() const { return Rotation() * vec3(0, 0, 1); }
  vec3 Right() const { return Rotation() * vec3(1, 0, 0); }
  vec3 Up() const { return Rotation() * vec3(0, 1, 0); }

  vec3 TransformPoint(const vec3& local) const;
  vec3 InverseTransformPoint(const vec3& world) const;
  // Directions ignore position and scale. For an unrotated root at (5,0,0) with scale 2, (0,0,1)
  // stays (0,0,1) here, while TransformPoint gives (5,0,2).
  vec3 TransformDirection(const vec3& local) const { return Rotation() * local; }
  vec3 InverseTransformDirection(const vec3& world) const { return glm::inverse(Rotation()) * world; }

  void Translate(const vec3& delta, bool world_space = false);
  void Rotate(const vec3& euler_degrees, bool world_space = false);
  void LookAt(const vec3& world_point, const vec3& up = vec3(0, 1, 0));

  // Bumped whenever this transform or one of its parents changes.
  std::uint64_t Version() const;

 private:
  // Object::SetParent calls Changed and reads the private state.
  friend class Object;
  void Changed();
  // Points at the Object that contains this transform; Object's deleted copy operations keep a
  // copy from pointing at the wrong owner.
  class Object* owner_;
  vec3 local_position_{0};
  quat local_rotation_ = kIdentity;
  vec3 local_scale_{1};
  // Starts at 1, so a fresh transform without a parent reports 1 rather than 0.
  std::uint64_t version_ = 1;
};

// A node of a scene: a name, an active flag, ordered children, a transform and components.
class Object {
 public:
  // Sets neither parent nor scene, so a new object is in no sibling list yet.
  Object(World* world, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // The object's own flag only; it can be true while an inactive parent keeps the object inactive.
  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // Hierarchy.
  Object* Parent() const { return parent_; }
  // With keep_world the local values are recomputed to hold the world placement; without it they
  // stay as they are and the object moves with its new parent.
  void SetParent(Object* parent, bool keep_world = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Object* Child(int index) const;
  Object* FirstChild() const { return children_.empty() ? nullptr : children_.front(); }
  Object* LastChild() const { return children_.empty() ? nullptr : children_.back(); }
  // This is the live list, not a copy: calling SetParent or SetSiblingIndex on a child while
  // iterating invalidates the iteration.
  const std::vector<Object*>& Children() const { return children_; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const Object* ancestor) const;
  Object* Root();
  // A relative path of names ("Line/Icon/Text"); "" is this object. Inactive objects are found.
  Object* Find(std::string_view path) const;
  // The path from the scene root, for messages.
  std::string Path() const;

  // Components.
  template <typename T, typename... A>
  T* Add(A&&... args);
  Component* AddByType(const TypeInfo& type);
  template <typename T>
  T* Get() const;
  template <typename T>
  T* GetInParent() const;  // this object first, then its parents
  template <typename T>
  T* GetInChildren(bool include_inactive = false) const;  // this object first, depth first
  template <typename T>
  std::vector<T*> GetAll() const;
  template <typename T>
  std::vector<T*> GetAllInChildren(bool include_inactive = false) const;
  // May still contain components marked destroyed, which the Get family skips; callers must check
  // IsDestroyed themselves.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Calls a named method on every component of this object that has it. Returns false
  // (and logs) when none has it.
  bool SendMessage(std::string_view method);
  bool SendMessage(std::string_view method, float value);
  bool SendMessage(std::string_view method, int value);
  bool SendMessage(std::string_view method, const std::string& value);

  World& world() const { return *world_; }
  bool IsDestroyed() const { return destroying_; }
  // Handles keep only a weak pointer to this token, so they never prolong the object's life.
  const std::shared_ptr<Life>& LifeToken() const { return life_; }
  std::uint64_t Serial() const { return serial_; }
  Scene* GetScene() const { return scene_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  void AttachComponent(Component* c, const TypeInfo* type);
  const TypeInfo* FindType(std::type_index type) const;
  void RefreshActive(bool was_active);
  bool SendAny(std::string_view method, const struct MethodArg& arg);

  World* world_;
  Scene* scene_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  // While set, the object counts as inactive, SetActive does nothing and Find on its parent passes
  // it over.
  bool destroying_ = false;
  bool awake_ = false;  // creation ran for this object
  Object* parent_ = nullptr;
  // Not owning, in sibling order. Each entry's parent_ must point back here.
  std::vector<Object*> children_;
  // Owning, in the order of attachment, which is also the order in which Get searches and
  // SendMessage calls.
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_;
  std::shared_ptr<Life> life_ = std::make_shared<Life>();
  std::uint64_t serial_ = 0;
};

}  // namespace ps

#include "platform/scene/component.h"

namespace ps {

// The step flags come from T at compile time, so they are right even for a type missing from the
// registry, where FindType gives null. The object keeps ownership; the returned pointer is only
// borrowed.
template <typename T, typename... A>
T* Object::Add(A&&... args) {
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = c.get();
  components_.push_back(std::move(c));
  raw->frame_step_ = kHasFrameStep<T>;
  raw->late_step_ = kHasLateStep<T>;
  AttachComponent(raw, FindType(std::type_index(typeid(T))));
  return raw;
}

// The dynamic_cast also matches derived types, so asking for a base class or an interface returns
// the first attached component that implements it.
template <typename T>
T* Object::Get() const {
  for (auto& c : components_)
    if (!c->IsDestroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

// Activity is not checked, so components on inactive parents are found as well.
template <typename T>
T* Object::GetInParent() const {
  for (const Object* o = this; o; o = o->parent_)
    if (T* t = o->Get<T>()) return t;
  return nullptr;
}

template <typename T>
T* Object::GetInChildren(bool include_inactive) const {
  // An inactive object ends the search for its whole branch, since nothing below it can be active.
  if (!include_inactive && !ActiveInHierarchy()) return nullptr;
  if (T* t = Get<T>()) return t;
  for (Object* c : children_)
    if (T* t = c->GetInChildren<T>(include_inactive)) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> Object::GetAll() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (!c->IsDestroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

// Results come parent before children and siblings in order; an inactive branch adds nothing
// unless asked for.
template <typename T>
std::vector<T*> Object::GetAllInChildren(bool include_inactive) const {
  std::vector<T*> out;
  if (!include_inactive && !ActiveInHierarchy()) return out;
  for (T* t : GetAll<T>()) out.push_back(t);
  for (Object* c : children_) {
    auto sub = c->GetAllInChildren<T>(include_inactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

}  // namespace ps
