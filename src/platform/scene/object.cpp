/*
 * Keeps a tree of objects, with their transforms, active state and components, consistent as it
 * changes. Transforms store only local values; world values are worked out on each call by walking
 * up the parent pointers, and the world setters convert back to local before storing. SetActive
 * and SetParent note the effective active state before they change anything, then let
 * RefreshActive compare and inform the World only if it flipped. A new component is stored in its
 * object first, then linked and reported to the World.
 */
#include "platform/scene/object.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace ps {

// ---- Transform ----

void Transform::Changed() { ++version_; }

// Parent counters are weighted so that own 2 with parent 1 differs from own 1 with parent 2. Own 3
// and parent 2 give 3 + 2 * 1315423911 = 2630847825.
std::uint64_t Transform::Version() const {
  std::uint64_t v = version_;
  for (Object* p = owner_->parent_; p; p = p->parent_) v += p->transform_.version_ * 1315423911ULL;
  return v;
}

// Scale applies to a point first, then rotation, then translation. Local point (1,0,0) with scale
// 2 and position (10,0,0) lands at (12,0,0).
mat4 Transform::LocalMatrix() const {
  mat4 m = glm::translate(mat4(1.0f), local_position_);
  m *= glm::mat4_cast(local_rotation_);
  m = glm::scale(m, local_scale_);
  return m;
}

mat4 Transform::WorldMatrix() const {
  mat4 m = LocalMatrix();
  for (Object* p = owner_->parent_; p; p = p->parent_) m = p->transform_.LocalMatrix() * m;
  return m;
}

vec3 Transform::Position() const {
  if (!owner_->parent_) return local_position_;
  return vec3(owner_->parent_->transform_.WorldMatrix() * vec4(local_position_, 1.0f));
}

quat Transform::Rotation() const {
  quat q = local_rotation_;
  for (Object* p = owner_->parent_; p; p = p->parent_) q = p->transform_.local_rotation_ * q;
  return q;
}

// Multiplies scales axis by axis and ignores rotations, so it is only approximate when a rotated
// object sits under a non-uniformly scaled parent.
vec3 Transform::LossyScale() const {
  vec3 s = local_scale_;
  for (Object* p = owner_->parent_; p; p = p->parent_) s *= p->transform_.local_scale_;
  return s;
}

void Transform::SetPosition(const vec3& p) {
  if (!owner_->parent_) {
    SetLocalPosition(p);
    return;
  }
  SetLocalPosition(vec3(glm::inverse(owner_->parent_->transform_.WorldMatrix()) * vec4(p, 1.0f)));
}

void Transform::SetRotation(const quat& q) {
  if (!owner_->parent_) {
    SetLocalRotation(q);
    return;
  }
  SetLocalRotation(glm::inverse(owner_->parent_->transform_.Rotation()) * q);
}

vec3 Transform::TransformPoint(const vec3& local) const {
  return vec3(WorldMatrix() * vec4(local, 1.0f));
}

vec3 Transform::InverseTransformPoint(const vec3& world) const {
  return vec3(glm::inverse(WorldMatrix()) * vec4(world, 1.0f));
}

// A local delta is turned by the world rotation but not scaled, so its length stays in world units
// even under a scaled parent.
void Transform::Translate(const vec3& delta, bool world_space) {
  if (world_space)
    SetPosition(Position() + delta);
  else
    SetPosition(Position() + Rotation() * delta);
}

// The side of the product picks the axes: on the left, r turns about world axes; on the right,
// about the object's own.
void Transform::Rotate(const vec3& euler_degrees, bool world_space) {
  quat r = Euler(euler_degrees);
  if (world_space)
    SetRotation(r * Rotation());
  else
    SetLocalRotation(local_rotation_ * r);
}

void Transform::LookAt(const vec3& world_point, const vec3& up) {
  SetRotation(LookRotation(world_point - Position(), up, Rotation()));
}

// ---- Object ----

Object::Object(World* world, std::string name) : world_(world), name_(std::move(name)), transform_(this) {}

// The body runs before the members are destroyed, so handles to this object already read empty
// while its components are being torn down.
Object::~Object() { life_->alive = false; }

bool Object::ActiveInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return !destroying_;
}

// Under an inactive parent only the flag changes: the effective state is false before and after,
// so RefreshActive returns early.
void Object::SetActive(bool active) {
  if (active_ == active || destroying_) return;
  bool was = ActiveInHierarchy();
  active_ = active;
  RefreshActive(was);
}

void Object::RefreshActive(bool was_active) {
  bool now = ActiveInHierarchy();
  if (was_active == now) return;
  if (now) {
    world_->RunCreation(this);
  } else {
    // Deactivation ends routines and reports every live component as disabled.
    std::vector<Object*> stack{this};
    // Walks the whole subtree with an explicit stack. Branches that were already inactive are
    // visited too; the live_ test keeps their components from being reported again.
    while (!stack.empty()) {
      Object* o = stack.back();
      stack.pop_back();
      for (auto& c : o->components_) {
        world_->StopRoutines(c.get());
        if (c->live_) world_->ComponentLiveChanged(c.get());
      }
      for (Object* ch : o->children_) stack.push_back(ch);
    }
  }
}

void Object::SetParent(Object* parent, bool keep_world) {
  if (parent == parent_ || parent == this) return;
  // Accepting a descendant as parent would close a loop, and the walks up parent_ would never end.
  if (parent && parent->IsChildOf(this)) {
    LogError("SetParent: '" + name_ + "' cannot become a child of its own descendant");
    return;
  }
  // World values must be read before relinking, because they depend on the old parent chain.
  vec3 pos = transform_.Position();
  quat rot = transform_.Rotation();
  vec3 scale = transform_.LossyScale();
  bool was = ActiveInHierarchy();
  if (parent_) {
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
  } else if (scene_) {
    auto& r = scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
  }
  parent_ = parent;
  // With a null parent the object keeps its scene and goes to the end of that scene's root list.
  if (parent_) {
    parent_->children_.push_back(this);
    scene_ = parent_->scene_;
  } else if (scene_) {
    scene_->roots_.push_back(this);
  }
  if (keep_world) {
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
    // World scale 6 under a parent of scale 2 becomes local scale 3. On an axis where the parent's
    // scale is 0, the world value is stored undivided to avoid dividing by zero.
    vec3 ps = parent_ ? parent_->transform_.LossyScale() : vec3(1);
    transform_.SetLocalScale(vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                  ps.z != 0 ? scale.z / ps.z : scale.z));
  }
  // Without keep_world no setter has run, yet the world placement may differ, so the version must
  // still move.
  transform_.Changed();
  // Comes last so that whatever activation triggers sees the new parent and the final transform.
  RefreshActive(was);
}

Object* Object::Child(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Object::SiblingIndex() const {
  // With neither parent nor scene the search runs over the object's own children, which never
  // include it, so the result is -1.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Object::SetSiblingIndex(int index) {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return;
  // Removing first means the index counts positions among the other siblings: in [A, B, C], moving
  // A to 1 gives [B, A, C].
  list->erase(std::remove(list->begin(), list->end(), this), list->end());
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, this);
}

// The huge index is clamped to the end of the list.
void Object::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Object::SetAsFirstSibling() { SetSiblingIndex(0); }

// An object counts as its own child here; a null ancestor gives false.
bool Object::IsChildOf(const Object* ancestor) const {
  for (const Object* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

Object* Object::Root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// Consumes one path part per turn and takes the first child with that name, without backtracking:
// if two children are called "Line" and only the second holds "Icon", "Line/Icon" gives null.
// Empty parts and "." stay in place, so a leading slash does not jump to the root. ".." above a
// root gives null.
Object* Object::Find(std::string_view path) const {
  const Object* cur = this;
  size_t i = 0;
  while (i <= path.size() && cur) {
    // Reached with an empty path or after a trailing slash; the current object is the answer.
    if (i == path.size()) break;
    size_t slash = path.find('/', i);
    std::string_view part = path.substr(i, slash == std::string_view::npos ? std::string_view::npos : slash - i);
    const Object* next = nullptr;
    if (part.empty() || part == ".") {
      next = cur;
    } else if (part == "..") {
      next = cur->parent_;
    } else {
      for (Object* c : cur->children_)
        if (!c->destroying_ && c->name_ == part) {
          next = c;
          break;
        }
    }
    cur = next;
    if (slash == std::string_view::npos) break;
    i = slash + 1;
  }
  return const_cast<Object*>(cur);
}

std::string Object::Path() const {
  std::string p = name_;
  for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

const TypeInfo* Object::FindType(std::type_index type) const {
  return world_->GetRegistry().Find(type);
}

void Object::AttachComponent(Component* c, const TypeInfo* type) {
  c->object_ = this;
  c->world_ = world_;
  c->type_ = type;
  // An unregistered component type arrives as null and keeps its default order.
  if (type) c->order_ = type->execution_order;
  world_->ComponentAttached(c);
}

Component* Object::AddByType(const TypeInfo& type) {
  auto c = type.create();
  Component* raw = c.get();
  components_.push_back(std::move(c));
  raw->frame_step_ = type.has_frame_step;
  raw->late_step_ = type.has_late_step;
  AttachComponent(raw, &type);
  return raw;
}

bool Object::SendAny(std::string_view method, const MethodArg& arg) {
  bool any = false;
  // A called method may destroy this object; the handle then reads empty and ends the loop before
  // components_ is touched again. Indexing, rather than iterators, also survives methods that add
  // components.
  Handle<Object> self(this);
  for (size_t i = 0; i < components_.size() && self; ++i) {
    Component* c = components_[i].get();
    if (c->IsDestroyed() || !c->HasMethod(method)) continue;
    // Call stands left of the || so that it runs even after an earlier component has answered.
    any = c->Call(method, arg) || any;
  }
  if (!any) LogError("SendMessage: no component of '" + name_ + "' has a method '" + std::string(method) + "'");
  return any;
}

bool Object::SendMessage(std::string_view m) { return SendAny(m, MethodArg{}); }
bool Object::SendMessage(std::string_view m, float v) { return SendAny(m, MethodArg{v}); }
bool Object::SendMessage(std::string_view m, int v) { return SendAny(m, MethodArg{v}); }
bool Object::SendMessage(std::string_view m, const std::string& v) { return SendAny(m, MethodArg{v}); }

}  // namespace ps
