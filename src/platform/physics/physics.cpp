#include "platform/physics/physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/base/log.h"

namespace ps {

namespace {

// Broadphase groups. Static and kinematic solids meet only dynamic bodies and the
// triggers of bodies; a trigger without a body meets only bodies.
enum Group : int {
  // Single bits, combined into the masks set in Rebuild. Two bodies meet when each one's group is
  // in the other's mask, so leaving a bit out on one side is enough to part them.
  kDynamic = 1,
  kStatic = 2,
  kKinematic = 4,
  kBodyTrigger = 16,
  kLoneTrigger = 64,
  kEverything = -1,
};

// A solid contact counts from this distance on; a trigger needs a real overlap.
constexpr float kContactOffset = 0.005f;
// Longest ray, and the starting value when Rebuild looks for a body's smallest dimension.
constexpr float kRayLimit = 1e4f;

btVector3 Bt(const vec3& v) { return btVector3(v.x, v.y, v.z); }
vec3 Glm(const btVector3& v) { return vec3(v.x(), v.y(), v.z()); }
// Bullet's constructor takes w last, glm's takes it first.
btQuaternion Bt(const quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
quat Glm(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }

// Position and rotation without scale; scale goes into the ShapeKey instead, so a change of scale
// rebuilds the shape.
btTransform Pose(const Object& o) {
  return btTransform(Bt(o.transform().Rotation()), Bt(o.transform().Position()));
}

// What a collider's shape looks like in its entry's space; a change rebuilds the entry.
struct ShapeKey {
  // 0 stays for a collider type KeyOf does not know; MakeShape gives it an empty shape.
  int kind = 0;  // 1 box, 2 sphere, 3 capsule
  vec3 dims{0};  // box half extents; sphere (r); capsule (r, cylinder height, axis)
  vec3 offset{0};
  quat rotation = kIdentity;
  bool operator==(const ShapeKey&) const = default;
};

// Measures a collider in the space of `frame`, the entry's object, which must be the collider's
// own object or one of its ancestors: the loop below stops there and the last step dereferences
// it.
ShapeKey KeyOf(const Collider& c, const Object* frame) {
  ShapeKey k;
  const Transform& t = c.object().transform();
  // Mirrored (negative) scales give the same positive size.
  vec3 s = glm::abs(t.LossyScale());
  if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
    k.kind = 1;
    // Half extents: a size of 2 at scale 3 gives 3.
    k.dims = glm::abs(b->size) * s * 0.5f;
  } else if (auto* sp = dynamic_cast<const SphereCollider*>(&c)) {
    k.kind = 2;
    // A sphere cannot be stretched, so the largest scale axis sets its radius.
    k.dims = vec3(std::abs(sp->radius) * std::max({s.x, s.y, s.z}), 0, 0);
  } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
    k.kind = 3;
    int axis = std::clamp(cap->direction, 0, 2);
    // The two axes across the capsule: for axis 1 these are 2 and 0. The larger scale wins, as for
    // a sphere.
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = std::abs(cap->radius) * across;
    float h = std::abs(cap->height) * s[axis];
    // Bullet measures a capsule by the cylinder between its caps. Height 2 with radius 0.5 leaves
    // 1; a height below twice the radius leaves 0, which is a sphere.
    k.dims = vec3(r, std::max(0.0f, h - 2 * r), static_cast<float>(axis));
  }
  // From local values only, so that a moving body does not change its shape's key.
  vec3 p = c.center;
  quat r = kIdentity;
  // Climbs from the collider's object to just below the frame, applying each object's scale,
  // rotation and position in turn. A collider on the frame object itself skips the loop and keeps
  // its plain center.
  for (const Object* o = &c.object(); o && o != frame; o = o->Parent()) {
    const Transform& ot = o->transform();
    p = ot.LocalPosition() + ot.LocalRotation() * (ot.LocalScale() * p);
    r = ot.LocalRotation() * r;
  }
  // The body's pose has no scale, so the frame's own scale is worked into the offset here.
  k.offset = frame->transform().LossyScale() * p;
  k.rotation = r;
  return k;
}

// Sizes are raised to at least 1e-4, so a zero-sized collider still yields a shape with some
// extent.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k) {
  std::unique_ptr<btCollisionShape> s;
  switch (k.kind) {
    case 1: {
      vec3 h = glm::max(k.dims, vec3(1e-4f));
      s = std::make_unique<btBoxShape>(Bt(h));
      // Thin boxes keep their size: the margin lies inside the extents.
      s->setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
      break;
    }
    case 2:
      s = std::make_unique<btSphereShape>(std::max(k.dims.x, 1e-4f));
      break;
    case 3: {
      float r = std::max(k.dims.x, 1e-4f), h = k.dims.y;
      // KeyOf stored the axis as a float from 0 to 2; the plain btCapsuleShape further down stands
      // along y.
      int axis = static_cast<int>(k.dims.z);
      if (axis == 0)
        s = std::make_unique<btCapsuleShapeX>(r, h);
      else if (axis == 2)
        s = std::make_unique<btCapsuleShapeZ>(r, h);
      else
        s = std::make_unique<btCapsuleShape>(r, h);
      break;
    }
    default:
      // Still takes a child slot, so that compound child i goes on matching members[i].
      s = std::make_unique<btEmptyShape>();
  }
  return s;
}

// Bullet multiplies velocity by (1 - damping)^dt, so this form decays it by exp(-drag * dt). Drag
// 1 gives a damping of about 0.632 and leaves about 37% of the speed after one second.
float DampingOf(float drag) { return drag <= 0 ? 0.0f : 1.0f - std::exp(-drag); }
// 0 on a frozen axis and 1 on a free one, to be multiplied into a velocity or handed to Bullet as
// its factor.
btVector3 Factor(const glm::bvec3& frozen) {
  return btVector3(frozen.x ? 0.0f : 1.0f, frozen.y ? 0.0f : 1.0f, frozen.z ? 0.0f : 1.0f);
}

// Null when the world has no physics system; callers check.
PhysicsSystem* SystemOf(const Component& c) { return c.world().GetSystem<PhysicsSystem>(); }

}  // namespace

// ---- Bullet world ----

struct PhysicsSystem::Bullet {
  // The order matters: the world points at the four members before it, so it must be built last
  // and destroyed first.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

// One Bullet body: a Rigidbody with its solid colliders, one static collider, or one trigger.
struct PhysicsSystem::Entry {
  enum Kind { kBody, kStatic, kTrigger } kind = kStatic;
  // The Rigidbody's id for kBody, otherwise the collider's. Both come from next_id_, so they
  // cannot clash in entries_.
  std::uint64_t id = 0;
  Handle<Object> object;
  Handle<Rigidbody> rigidbody;            // kBody: the body; kTrigger: the body it rides on, if any
  std::vector<Handle<Collider>> members;  // compound child i is members[i]
  // The key each member was last built from, index for index with members.
  std::vector<ShapeKey> keys;
  int group = 0;
  bool kinematic = false;
  // True while the body is in the Bullet world.
  bool built = false;
  bool moved = false;       // a static collider that moved once is kinematic from then on
  vec3 velocity_before{0};  // before the current step: the speed of an impact
  // The mass last given to Bullet. ApplySettings uses at least 1e-6, so -1 matches no mass and
  // forces the inertia to be worked out again.
  float applied_mass = -1;
  // The transform version last exchanged with Bullet, in either direction; a different one means
  // that something else moved the object.
  std::uint64_t version = 0;
  std::vector<Collider*> desired;  // filled by Reconcile
  // The body refers to the compound and the compound to the shapes by plain pointer, so the entry
  // has to hold all three.
  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::unique_ptr<btRigidBody> body;

  bool Dynamic() const { return kind == kBody && !kinematic; }
  // Bullet hands over a negative index when it names no child; that counts as member 0. An index
  // past the end, or a collider that is gone, gives null.
  Collider* Member(int index) const {
    if (index < 0) index = 0;
    return index < static_cast<int>(members.size()) ? members[static_cast<size_t>(index)].Get()
                                                    : nullptr;
  }
};

// A pair of colliders in touch, kept from step to step. a is the side with the smaller id, as in
// the key of pairs_, so a pair has one record whichever way round Bullet reports it.
struct PhysicsSystem::PairState {
  Handle<Collider> a, b;
  bool trigger = false;
  bool seen = false;                 // touching after the current step
  bool reported = false;             // enter sent
  std::vector<ContactPoint> points;  // from a's side
};

PhysicsSystem::PhysicsSystem(World&) : bt_(std::make_unique<Bullet>()) {
  bt_->world.setGravity(Bt(gravity_));
}

PhysicsSystem::~PhysicsSystem() {
  pairs_.clear();
  // Bodies leave the world before entries_ frees them, since the world holds plain pointers to
  // them.
  for (auto& [id, e] : entries_)
    if (e->built) bt_->world.removeRigidBody(e->body.get());
  // A Rigidbody may outlive the system and must not keep a pointer to a freed body.
  for (auto& [id, r] : bodies_) r->body_ = nullptr;
  entries_.clear();
}

// ---- Registration ----

void PhysicsSystem::Register(Collider* c) {
  // A non-zero id marks a registered collider. Ids count up, so one switched off and on again
  // comes back under a new id and old events no longer match it.
  if (c->physics_id_) return;
  c->physics_id_ = ++next_id_;
  colliders_[c->physics_id_] = c;
  if (c->is_trigger) fresh_triggers_.emplace_back(c);
}

// Drops the collider's entry and its pairs at once. No exit is sent for these pairs.
void PhysicsSystem::Unregister(Collider* c) {
  std::uint64_t id = c->physics_id_;
  if (!id) return;
  c->physics_id_ = 0;
  colliders_.erase(id);
  RemoveEntry(id);
  std::erase_if(pairs_,
                [id](const auto& p) { return p.first.first == id || p.first.second == id; });
}

// The Bullet body is made at the next Reconcile; until then body_ is null and the Rigidbody stores
// velocities and forces itself.
void PhysicsSystem::Register(Rigidbody* r) {
  if (r->physics_id_) return;
  r->physics_id_ = ++next_id_;
  bodies_[r->physics_id_] = r;
}

void PhysicsSystem::Unregister(Rigidbody* r) {
  std::uint64_t id = r->physics_id_;
  if (!id) return;
  // Must come before the id leaves bodies_: RemoveEntry looks the Rigidbody up there to save its
  // velocities.
  RemoveEntry(id);
  r->physics_id_ = 0;
  bodies_.erase(id);
}

void PhysicsSystem::RemoveEntry(std::uint64_t id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Entry& e = *it->second;
  if (e.built) bt_->world.removeRigidBody(e.body.get());
  if (e.kind == Entry::kBody && e.body) {
    // Unregistering keeps the handle's target alive until this returns.
    if (Rigidbody* r = bodies_.count(id) ? bodies_[id] : nullptr) {
      // Saves the motion in the component, so that a body switched on again continues with it when
      // Rebuild hands it to the new Bullet body.
      r->velocity_ = Glm(e.body->getLinearVelocity());
      r->angular_velocity_ = Glm(e.body->getAngularVelocity());
      r->body_ = nullptr;
    }
  }
  entries_.erase(it);
}

// The nearest registered Rigidbody on the collider's object or above it. Disabled ones have id 0
// and are passed over, so their colliders fall to a body further up or become static.
Rigidbody* PhysicsSystem::BodyOf(const Collider* c) const {
  for (const Object* o = &c->object(); o; o = o->Parent())
    for (auto& comp : o->Components())
      if (auto* r = dynamic_cast<Rigidbody*>(comp.get()))
        if (r->physics_id_ && !r->IsDestroyed()) return r;
  return nullptr;
}

// ---- Keeping Bullet in step with the objects ----

void PhysicsSystem::Reconcile() {
  // Works in passes: collect which colliders each entry should hold, drop entries without an
  // owner, then rebuild those whose contents differ from what was built.
  for (auto& [id, e] : entries_) e->desired.clear();
  std::vector<std::uint64_t> dead;
  // Bodies come first, because the collider loop dereferences their entries without a check.
  for (auto& [id, r] : bodies_) {
    if (r->IsDestroyed()) continue;
    auto& slot = entries_[id];
    if (!slot) {
      slot = std::make_unique<Entry>();
      slot->kind = Entry::kBody;
      slot->id = id;
      slot->object = Handle<Object>(&r->object());
      slot->rigidbody = Handle<Rigidbody>(r);
    }
  }
  for (auto& [id, c] : colliders_) {
    if (c->IsDestroyed()) continue;
    Rigidbody* r = BodyOf(c);
    // A solid collider under a body becomes part of that body's compound. If it had a static or
    // trigger entry of its own, that entry's list stays empty and it is dropped below.
    if (!c->is_trigger && r) {
      entries_[r->physics_id_]->desired.push_back(c);
      continue;
    }
    auto& slot = entries_[id];
    Entry::Kind kind = c->is_trigger ? Entry::kTrigger : Entry::kStatic;
    if (slot && slot->kind != kind) RemoveEntry(id);
    // RemoveEntry may just have erased the slot, so it is looked up again.
    auto& e = entries_[id];
    if (!e) {
      e = std::make_unique<Entry>();
      e->kind = kind;
      e->id = id;
      e->object = Handle<Object>(&c->object());
    }
    // Set on each pass, since a trigger can come under a different body or lose the one it had.
    e->rigidbody = Handle<Rigidbody>(r);
    e->desired.push_back(c);
  }
  // Body entries last as long as their Rigidbody, even without colliders; the others need their
  // collider. Ids are gathered first because erasing inside the loop would invalidate its
  // iterator.
  for (auto& [id, e] : entries_) {
    bool owner_alive = e->kind == Entry::kBody ? static_cast<bool>(e->rigidbody) && e->object
                                               : !e->desired.empty();
    if (!owner_alive) dead.push_back(id);
  }
  for (auto id : dead) RemoveEntry(id);

  for (auto& [id, e] : entries_) {
    Object* frame = e->object.Get();
    bool kinematic = e->kind == Entry::kBody      ? e->rigidbody->IsKinematic()
                     : e->kind == Entry::kTrigger ? true
                                                  : e->moved;
    // A static collider that has moved turns kinematic but stays in group kStatic, so lone
    // triggers go on ignoring it.
    int group = e->kind == Entry::kTrigger  ? (e->rigidbody ? kBodyTrigger : kLoneTrigger)
                : e->kind == Entry::kStatic ? kStatic
                : kinematic                 ? kKinematic
                                            : kDynamic;
    // Equal sizes are required before the loop may index the old members and keys: once `same` is
    // false, the comparison there is short-circuited.
    bool same = e->built && kinematic == e->kinematic && group == e->group &&
                e->members.size() == e->desired.size();
    std::vector<ShapeKey> keys;
    keys.reserve(e->desired.size());
    // Compares position by position, because contacts name a collider by its child index.
    for (size_t i = 0; i < e->desired.size(); ++i) {
      keys.push_back(KeyOf(*e->desired[i], frame));
      if (same && (e->members[i].Get() != e->desired[i] || !(keys[i] == e->keys[i]))) same = false;
    }
    if (same) continue;
    e->kinematic = kinematic;
    e->group = group;
    e->keys = std::move(keys);
    e->members.clear();
    for (Collider* c : e->desired) e->members.emplace_back(c);
    Rebuild(*e);
  }
}

// Gives an entry new shapes, flags and filter but keeps its btRigidBody, so velocity and the
// Rigidbody's body_ pointer survive. The body leaves the world first, because group and mask are
// set when it is added.
void PhysicsSystem::Rebuild(Entry& e) {
  auto& w = bt_->world;
  if (e.built) w.removeRigidBody(e.body.get());
  e.built = false;
  auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(e.keys.size()));
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  for (const ShapeKey& k : e.keys) {
    shapes.push_back(MakeShape(k));
    compound->addChildShape(btTransform(Bt(k.rotation), Bt(k.offset)), shapes.back().get());
  }
  btRigidBody* body = e.body.get();
  if (!body) {
    // Mass 0 for now; ApplySettings gives dynamic bodies theirs. There is no motion state, so
    // poses are written to and read from the body directly.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, compound.get());
    e.body = std::make_unique<btRigidBody>(info);
    body = e.body.get();
    // Lets contacts and ray hits find their way back to the entry. The entry sits behind a
    // unique_ptr, so its address holds while the map changes.
    body->setUserPointer(&e);
    btTransform pose = Pose(*e.object);
    body->setWorldTransform(pose);
    // Both poses are set, so that a kinematic body does not appear to have travelled here from the
    // origin.
    body->setInterpolationWorldTransform(pose);
    e.version = e.object->transform().Version();
  } else {
    body->setCollisionShape(compound.get());
  }
  // The old compound and shapes are freed here, once the body already points at the new ones.
  e.compound = std::move(compound);
  e.shapes = std::move(shapes);

  int flags = body->getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  int mask = kEverything;
  if (e.Dynamic()) {
    // The shape changed, so the inertia must be worked out again even at the same mass.
    e.applied_mass = -1;
    ApplySettings(e);
    // A body without colliders still moves and falls, but meets nothing.
    if (e.keys.empty()) {
      flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      mask = 0;
    }
    // The smallest half extent or radius among the members.
    float smallest = kRayLimit;
    for (auto& k : e.keys)
      smallest =
          std::min(smallest, k.kind == 1 ? std::min({k.dims.x, k.dims.y, k.dims.z}) : k.dims.x);
    if (!e.keys.empty()) {
      // Fast small bodies are swept so that they cannot pass through a wall in one step.
      body->setCcdMotionThreshold(smallest);
      // The swept sphere has to fit inside the body. With a smallest half extent of 0.1, moves
      // longer than 0.1 per step are swept with a sphere of radius 0.08.
      body->setCcdSweptSphereRadius(0.8f * smallest);
    }
  } else {
    // Mass 0 makes the body immovable to Bullet's solver.
    body->setMassProps(0, btVector3(0, 0, 0));
    flags |=
        e.kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (e.kind == Entry::kTrigger) {
      flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      // A sleeping trigger would miss bodies that are asleep inside it.
      body->forceActivationState(DISABLE_DEACTIVATION);
      mask = e.group == kLoneTrigger ? (kDynamic | kKinematic | kBodyTrigger) : kEverything;
    } else if (e.group == kKinematic) {
      mask = kDynamic | kBodyTrigger | kLoneTrigger;
    } else {
      mask = kDynamic | kBodyTrigger;
    }
    // A body that has just turned kinematic would otherwise keep the velocity it had as a dynamic
    // one.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
  }
  // Written after the mass, because setMassProps turns the static flag on for mass 0, and before
  // adding, because the world reads the flags then.
  body->setCollisionFlags(flags);
  w.addRigidBody(body, e.group, mask);
  if (e.Dynamic()) ApplySettings(e);  // adding resets the gravity
  if (e.kind == Entry::kBody) body->activate(true);
  e.built = true;

  if (e.kind == Entry::kBody) {
    Rigidbody* r = e.rigidbody.Get();
    // True just for a newly made body: it takes over the velocity and force stored while there was
    // none. Later rebuilds skip this and keep the motion Bullet already has.
    if (r->body_ != body) {
      r->body_ = body;
      if (e.Dynamic()) {
        body->setLinearVelocity(Bt(r->velocity_) * Factor(r->freeze_position_));
        body->setAngularVelocity(Bt(r->angular_velocity_) * Factor(r->freeze_rotation_));
        body->applyCentralForce(Bt(r->pending_force_));
      }
      // Cleared for a kinematic body too, so a force stored for it is dropped, not saved for
      // later.
      r->pending_force_ = vec3(0);
    }
  }
}

// Copies the Rigidbody's settings into Bullet. It runs at every refresh for dynamic bodies, so the
// setters need only store their value.
void PhysicsSystem::ApplySettings(Entry& e) {
  Rigidbody* r = e.rigidbody.Get();
  btRigidBody* b = e.body.get();
  // Bullet would treat mass 0 as immovable.
  float mass = std::max(r->mass_, 1e-6f);
  if (mass != e.applied_mass) {
    btVector3 inertia(0, 0, 0);
    // Without shapes there is nothing to derive the inertia from, so a small one stands in: mass 2
    // gives 0.2 about each axis.
    if (e.keys.empty())
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    else
      e.compound->calculateLocalInertia(mass, inertia);
    b->setMassProps(mass, inertia);
    b->updateInertiaTensor();
    e.applied_mass = mass;
  }
  b->setGravity(r->use_gravity_ ? Bt(gravity_) : btVector3(0, 0, 0));
  b->setDamping(DampingOf(r->drag_), DampingOf(r->angular_drag_));
  b->setLinearFactor(Factor(r->freeze_position_));
  b->setAngularFactor(Factor(r->freeze_rotation_));
}

// Carries moves made by game code into Bullet. Must follow Reconcile, which drops entries whose
// owner is gone.
void PhysicsSystem::SyncToBullet() {
  for (auto& [id, e] : entries_) {
    Object* o = e->object.Get();
    if (!o || !e->built) continue;
    btRigidBody* b = e->body.get();
    if (e->Dynamic()) ApplySettings(*e);
    // Read before the step, because the solver changes the velocity on impact and Collision
    // reports the speed from before.
    e->velocity_before = Glm(b->getLinearVelocity());
    std::uint64_t v = o->transform().Version();
    if (v == e->version) continue;
    e->version = v;
    // The first move of a static collider rebuilds it as kinematic. Setting `kinematic` here as
    // well lets the next Reconcile find nothing to change.
    if (e->kind == Entry::kStatic && !e->moved) {
      e->moved = true;
      e->kinematic = true;
      Rebuild(*e);
    }
    btTransform pose = Pose(*o);
    b->setWorldTransform(pose);
    // A kinematic object sweeps from its last pose and takes the velocity of the move; a
    // dynamic body moved by game code is put there.
    if (e->Dynamic()) b->setInterpolationWorldTransform(pose);
    if (e->kind != Entry::kTrigger) b->activate(true);
    // A ray cast can follow without a step, so the bounds must be at the new place already.
    bt_->world.updateSingleAabb(b);
  }
}

void PhysicsSystem::SyncFromBullet() {
  for (auto& [id, e] : entries_) {
    // Dynamic bodies alone are written back; the others follow their objects. Sleeping bodies have
    // not moved, so their transforms are left untouched.
    if (!e->built || !e->Dynamic() || !e->body->isActive()) continue;
    Object* o = e->object.Get();
    if (!o) continue;
    const btTransform& t = e->body->getWorldTransform();
    o->transform().SetPosition(Glm(t.getOrigin()));
    o->transform().SetRotation(Glm(t.getRotation()));
    // Without this the next SyncToBullet would take this write for a move by game code and wake
    // the body each time.
    e->version = o->transform().Version();
  }
}

void PhysicsSystem::Refresh() {
  Reconcile();
  SyncToBullet();
}

// ---- Stepping and events ----

void PhysicsSystem::Physics(World&, float dt) {
  // Gathers frame time and spends it in fixed steps. Were the step 0.02 s, a frame of 0.05 s would
  // run two steps and carry 0.01 s over.
  if (dt <= 0) return;
  accumulator_ += static_cast<double>(dt);
  int n = 0;
  // The small slack keeps rounding in the sum from putting off a step that is due.
  while (accumulator_ >= kFixedStep - 1e-7 && n < kMaxSubSteps) {
    StepOnce();
    accumulator_ -= kFixedStep;
    ++n;
  }
  if (n == kMaxSubSteps) accumulator_ = 0;  // a long stall is not caught up
  // A frame without a step (displays faster than the fixed rate): a volume switched on since
  // the last step still meets what it overlaps, so that one switched on for a single frame
  // is never missed.
  if (n == 0 && !fresh_triggers_.empty()) MeetFreshTriggers();
}

void PhysicsSystem::StepOnce() {
  Refresh();
  // A step meets everything; volumes switched on by this step's callbacks wait for the next.
  fresh_triggers_.clear();
  // With 0 substeps Bullet advances by exactly this much and keeps no time of its own; Physics
  // does the accumulating.
  bt_->world.stepSimulation(static_cast<btScalar>(kFixedStep), 0);
  ++steps_;
  // Before Dispatch, so that callbacks already see the objects at their new poses.
  SyncFromBullet();
  Dispatch();
}

namespace {

// The components that hear about a collider: its object's, then its body object's.
std::vector<Handle<Component>> Listeners(Collider& c, Rigidbody* body) {
  // Handles rather than pointers, because a callback may destroy a component further down the
  // list.
  std::vector<Handle<Component>> out;
  auto add = [&out](Object& o) {
    for (auto& comp : o.Components())
      if (comp->IsActiveAndEnabled()) out.emplace_back(comp.get());
  };
  add(c.object());
  // When the body sits on the collider's own object, its components are already in the list.
  if (body && &body->object() != &c.object()) add(body->object());
  return out;
}

enum class ContactPhase { Enter, Stay, Exit };

}  // namespace

// One change of a pair, copied out of pairs_ so that it stays usable while callbacks alter that
// map.
struct PhysicsSystem::Event {
  ContactPhase phase;
  bool trigger;
  Handle<Collider> a, b;
  std::vector<ContactPoint> points;
  std::pair<std::uint64_t, std::uint64_t> ids;
  // Both sides still alive and in the simulation as they were when it was found.
  Collider* Side(int side) const {
    // Side 0 is a, side 1 is b. Comparing ids also refuses a collider that was switched off and on
    // again in the meantime.
    Collider* c = (side ? b : a).Get();
    return c && c->physics_id_ == (side ? ids.second : ids.first) ? c : nullptr;
  }
};

// Zero for a collider without a body or whose body has no entry yet.
vec3 PhysicsSystem::VelocityBefore(const Collider* c) const {
  Rigidbody* r = BodyOf(c);
  if (!r) return vec3(0);
  auto it = entries_.find(r->physics_id_);
  return it == entries_.end() ? vec3(0) : it->second->velocity_before;
}

void PhysicsSystem::Dispatch() {
  // A pair not marked again by the contacts below has ended.
  for (auto& [key, p] : pairs_) p->seen = false;
  auto& d = bt_->dispatcher;
  for (int i = 0; i < d.getNumManifolds(); ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    auto* e0 = static_cast<Entry*>(m->getBody0()->getUserPointer());
    auto* e1 = static_cast<Entry*>(m->getBody1()->getUserPointer());
    if (!e0 || !e1) continue;
    bool trigger = e0->kind == Entry::kTrigger || e1->kind == Entry::kTrigger;
    // A trigger never reports the body it rides on.
    if (trigger && e0->rigidbody && e0->rigidbody == e1->rigidbody) continue;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // Bullet also keeps points for shapes that are merely near each other, with a positive
      // distance.
      if (pt.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
      // For a compound the index names the child, hence the member.
      Collider* a = e0->Member(pt.m_index0);
      Collider* b = e1->Member(pt.m_index1);
      if (!a || !b || a == b) continue;
      // Puts the smaller id first, to match the key.
      bool swap = a->physics_id_ > b->physics_id_;
      if (swap) std::swap(a, b);
      auto& slot = pairs_[{a->physics_id_, b->physics_id_}];
      if (slot && slot->trigger != trigger) slot.reset();  // a collider became a trigger
      if (!slot) {
        slot = std::make_unique<PairState>();
        slot->a = Handle<Collider>(a);
        slot->b = Handle<Collider>(b);
        slot->trigger = trigger;
      }
      // A pair can have several points; the first one of this step clears those of the last.
      if (!slot->seen) {
        slot->seen = true;
        slot->points.clear();
      }
      if (trigger) continue;
      ContactPoint cp;
      // Bullet's normal points from body 1 towards body 0.
      vec3 n = Glm(pt.m_normalWorldOnB);
      cp.point = Glm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      // Turned over together with the sides, so in the stored points it points towards a.
      cp.normal = swap ? -n : n;
      cp.separation = pt.getDistance();
      cp.this_collider = a;
      cp.other_collider = b;
      slot->points.push_back(cp);
    }
  }

  // Events from a snapshot: callbacks may destroy, disable or create anything.
  std::vector<Event> events;
  // An unseen pair sends its exit and is forgotten; a seen one sends enter the first time and stay
  // from then on.
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    PairState& p = *it->second;
    if (!p.seen) {
      events.push_back({ContactPhase::Exit, p.trigger, p.a, p.b, {}, it->first});
      it = pairs_.erase(it);
      continue;
    }
    events.push_back({p.reported ? ContactPhase::Stay : ContactPhase::Enter, p.trigger, p.a, p.b,
                      p.points, it->first});
    p.reported = true;
    ++it;
  }
  // After the loop, since a callback that disables a collider erases from pairs_.
  Send(events);
}

// Each event goes to the listeners of a, then to those of b. If either side is gone, the rest of
// that event is skipped.
void PhysicsSystem::Send(std::vector<Event>& events) {
  for (Event& ev : events) {
    for (int side = 0; side < 2; ++side) {
      Collider* self = ev.Side(side);
      Collider* other = ev.Side(1 - side);
      if (!self || !other) break;
      Rigidbody* self_body = BodyOf(self);
      for (Handle<Component>& h : Listeners(*self, self_body)) {
        // Re-checked before every call: the last one may have ended either side.
        Component* c = h.Get();
        self = ev.Side(side);
        other = ev.Side(1 - side);
        if (!self || !other) break;
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (ev.trigger) {
          if (ev.phase == ContactPhase::Enter)
            c->OnTriggerEnter(*other);
          else if (ev.phase == ContactPhase::Stay)
            c->OnTriggerStay(*other);
          else
            c->OnTriggerExit(*other);
          continue;
        }
        // Built anew for each listener, so what one does to it does not reach the next.
        Collision col;
        col.collider = other;
        col.object = &other->object();
        col.rigidbody = BodyOf(other);
        // Seen from `self`: if a moved at (0, 0, 3) into a resting b, a's listeners get (0, 0, 3)
        // and b's get (0, 0, -3).
        col.relative_velocity = VelocityBefore(self) - VelocityBefore(other);
        col.contacts = ev.points;
        // The points are stored from a's side; for b the normal and the two colliders are turned
        // round.
        if (side) {
          for (ContactPoint& cp : col.contacts) {
            cp.normal = -cp.normal;
            std::swap(cp.this_collider, cp.other_collider);
          }
        }
        if (ev.phase == ContactPhase::Enter)
          c->OnCollisionEnter(col);
        else if (ev.phase == ContactPhase::Stay)
          c->OnCollisionStay(col);
        else
          c->OnCollisionExit(col);
      }
    }
  }
}

namespace {

// The colliders a trigger's body overlaps now, found without stepping the world.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  // Collected first and handled after the test. The entry pointers hold that long because no
  // callback runs in between.
  std::vector<std::tuple<const void*, int, const void*, int>> hits;  // entry and member, twice
  btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    if (pt.getDistance() <= 0)
      hits.emplace_back(w0->getCollisionObject()->getUserPointer(), i0,
                        w1->getCollisionObject()->getUserPointer(), i1);
    return 0;
  }
};

}  // namespace

// Sends the enter events of new triggers in a frame without a step. It records the pairs as a step
// would, so the next step carries on from them.
void PhysicsSystem::MeetFreshTriggers() {
  std::vector<Handle<Collider>> fresh = std::move(fresh_triggers_);
  // Triggers that the callbacks in Send switch on gather in the emptied list and wait for the next
  // frame or step.
  fresh_triggers_.clear();
  // Gives the new triggers their entries and bodies, which the lookups below need.
  Refresh();
  std::vector<Event> events;
  for (const Handle<Collider>& h : fresh) {
    Collider* c = h.Get();
    // A trigger may have been destroyed, disabled or made solid since it was listed.
    if (!c || !c->is_trigger || !c->physics_id_) continue;
    auto it = entries_.find(c->physics_id_);
    if (it == entries_.end() || !it->second->built) continue;
    btRigidBody* body = it->second->body.get();
    OverlapCallback cb;
    // contactTest filters by the callback's group and mask, not the body's, so they are copied
    // over.
    cb.m_collisionFilterGroup = body->getBroadphaseHandle()->m_collisionFilterGroup;
    cb.m_collisionFilterMask = body->getBroadphaseHandle()->m_collisionFilterMask;
    bt_->world.contactTest(body, cb);
    for (auto [p0, i0, p1, i1] : cb.hits) {
      auto* e0 = static_cast<const Entry*>(p0);
      auto* e1 = static_cast<const Entry*>(p1);
      if (!e0 || !e1 || (e0->rigidbody && e0->rigidbody == e1->rigidbody)) continue;
      Collider* a = e0->Member(i0);
      Collider* b = e1->Member(i1);
      if (!a || !b || a == b || (a != c && b != c)) continue;
      if (a->physics_id_ > b->physics_id_) std::swap(a, b);
      std::pair key{a->physics_id_, b->physics_id_};
      if (pairs_.count(key)) continue;  // one enter, also when both sides are fresh
      auto state = std::make_unique<PairState>();
      state->a = Handle<Collider>(a);
      state->b = Handle<Collider>(b);
      state->trigger = true;
      // Marked as reported, so the next step sends stay if the two still overlap and exit if not.
      state->seen = state->reported = true;
      pairs_[key] = std::move(state);
      events.push_back(
          {ContactPhase::Enter, true, Handle<Collider>(a), Handle<Collider>(b), {}, key});
    }
  }
  Send(events);
}

// ---- Ray casts ----

namespace {

// Keeps the nearest solid hit that passes the layer mask and the ignore rule. Set hit_member
// before the ray test: calling it while empty throws.
struct RayCallback : btCollisionWorld::RayResultCallback {
  LayerMask mask = kDefaultRaycastLayers;
  const Object* ignore = nullptr;
  const Rigidbody* ignore_body = nullptr;
  Collider* collider = nullptr;
  btVector3 normal;

  // Leaves out the ignored object with everything below it, and also colliders elsewhere that
  // belong to the same body.
  bool Ignored(const Collider& c) const {
    if (!ignore) return false;
    if (c.object().IsChildOf(ignore)) return true;
    return ignore_body && c.AttachedRigidbody() == ignore_body;
  }
  // Passes over triggers and bodies without colliders before their shapes are tested.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!RayResultCallback::needsCollision(proxy)) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    return !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    auto* e = static_cast<const void*>(r.m_collisionObject->getUserPointer());
    if (!e) return m_closestHitFraction;
    // For a compound Bullet puts the child index into m_triangleIndex.
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = hit_member(e, index);
    // Returning the fraction unchanged lets the ray go on to what lies behind a refused collider.
    if (!c || c->is_trigger || !(mask & LayerBit(c->object().Layer())) || Ignored(*c))
      return m_closestHitFraction;
    // The fraction starts at 1, so a hit exactly at the ray's end is still taken when there is
    // none yet.
    if (r.m_hitFraction >= m_closestHitFraction && collider) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    // Bullet may give the normal in the body's space; the body's rotation then turns it into the
    // world's.
    normal = normal_in_world
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return m_closestHitFraction;
  }
  std::function<Collider*(const void*, int)> hit_member;
};

}  // namespace

bool PhysicsSystem::Raycast(const vec3& origin, const vec3& direction, float max_distance,
                            RaycastHit* hit, LayerMask mask, const Object* ignore) {
  vec3 dir = SafeNormalize(direction);
  // Written as a negation so that a NaN distance is refused too.
  if (dir == vec3(0) || !(max_distance > 0)) return false;
  float length = std::min(max_distance, kRayLimit);
  // Brings in the moves made since the last step, so the ray meets objects where they are now.
  Refresh();
  RayCallback cb;
  cb.mask = mask;
  cb.ignore = ignore;
  // Finds the nearest registered body at or above the ignored object, so that a ray cast from one
  // part of a body does not hit its other parts.
  if (ignore)
    if (Object* o = const_cast<Object*>(ignore))
      for (Object* p = o; p && !cb.ignore_body; p = p->Parent())
        if (auto* r = p->Get<Rigidbody>())
          if (r->physics_id_) cb.ignore_body = r;
  // The ray poses as a dynamic body, a group that the masks of static and kinematic solids accept.
  // The mask leaves out both trigger groups.
  cb.m_collisionFilterGroup = kDynamic;
  cb.m_collisionFilterMask = kDynamic | kStatic | kKinematic;
  cb.hit_member = [](const void* e, int index) {
    return static_cast<const Entry*>(e)->Member(index);
  };
  btVector3 from = Bt(origin), to = Bt(origin + dir * length);
  bt_->world.rayTest(from, to, cb);
  if (!cb.collider) return false;
  if (hit) {
    // The fraction runs along the capped length: 0.2 of a 50 unit ray is 10.
    hit->distance = cb.m_closestHitFraction * length;
    hit->point = origin + dir * hit->distance;
    hit->normal = SafeNormalize(Glm(cb.normal));
    hit->collider = cb.collider;
  }
  return true;
}

// Without a current world or physics system the ray hits nothing.
bool Physics::Raycast(const vec3& origin, const vec3& direction, float max_distance,
                      RaycastHit* hit, LayerMask mask, const Object* ignore) {
  World* w = World::Current();
  PhysicsSystem* s = w ? w->GetSystem<PhysicsSystem>() : nullptr;
  return s && s->Raycast(origin, direction, max_distance, hit, mask, ignore);
}

vec3 Physics::Gravity() {
  World* w = World::Current();
  PhysicsSystem* s = w ? w->GetSystem<PhysicsSystem>() : nullptr;
  return s ? s->Gravity() : vec3(0);
}

// ---- Components ----

void Collider::OnEnabled() {
  if (auto* s = SystemOf(*this)) s->Register(this);
}
void Collider::OnDisabled() {
  if (auto* s = SystemOf(*this)) s->Unregister(this);
}
// Null while the collider is not registered, even if a body sits above it.
Rigidbody* Collider::AttachedRigidbody() const {
  auto* s = SystemOf(*this);
  return s && physics_id_ ? s->BodyOf(this) : nullptr;
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
  DescribeCollider(t);
  t.Field("size", &BoxCollider::size);
}
void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  DescribeCollider(t);
  t.Field("radius", &SphereCollider::radius);
}
// `direction` is 0 for x, 1 for y and 2 for z; KeyOf clamps other values into that range.
void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  DescribeCollider(t);
  t.Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

void FieldCodec<glm::bvec3>::Read(const JsonValue& j, FieldContext& c, glm::bvec3& out) {
  if (!j.IsArray() || j.Size() != 3) c.Fail("expected an array of 3 true or false");
  for (size_t i = 0; i < 3; ++i) FieldCodec<bool>::Read(j[i], c, out[static_cast<int>(i)]);
}

void Rigidbody::OnEnabled() {
  if (auto* s = SystemOf(*this)) s->Register(this);
}
void Rigidbody::OnDisabled() {
  if (auto* s = SystemOf(*this)) s->Unregister(this);
}

// The setting reaches Bullet at the next refresh. The body is woken now, since a sleeping one
// would not start to fall.
void Rigidbody::SetUseGravity(bool on) {
  use_gravity_ = on;
  if (body_) body_->activate(true);
}

// While a Bullet body exists it holds the true velocity, and velocity_ is out of date until
// RemoveEntry copies it back.
vec3 Rigidbody::Velocity() const { return body_ ? Glm(body_->getLinearVelocity()) : velocity_; }
vec3 Rigidbody::AngularVelocity() const {
  return body_ ? Glm(body_->getAngularVelocity()) : angular_velocity_;
}

// Without a Bullet body the value waits in velocity_ for Rebuild. A kinematic body ignores it, as
// its velocity comes from its moves.
void Rigidbody::SetVelocity(const vec3& v) {
  if (!body_) {
    velocity_ = v;
    return;
  }
  if (is_kinematic_) return;
  body_->setLinearVelocity(Bt(v) * Factor(freeze_position_));
  body_->activate(true);
}

void Rigidbody::SetAngularVelocity(const vec3& w) {
  if (!body_) {
    angular_velocity_ = w;
    return;
  }
  if (is_kinematic_) return;
  body_->setAngularVelocity(Bt(w) * Factor(freeze_rotation_));
  body_->activate(true);
}

// Forces build up until the next step, while impulses and velocity changes act at once. With mass
// 2, an acceleration of 3 becomes a force of 6, and an impulse of 6 adds a speed of 3.
void Rigidbody::AddForce(const vec3& force, ForceMode mode) {
  vec3 f = force;
  // Needed just for the velocity modes; for forces Bullet applies the linear factor itself.
  vec3 factor = glm::mix(vec3(1), vec3(0), glm::vec3(freeze_position_));
  switch (mode) {
    case ForceMode::Acceleration:
      f *= mass_;
      [[fallthrough]];
    case ForceMode::Force:
      if (body_) {
        body_->applyCentralForce(Bt(f));
        body_->activate(true);
      } else {
        // Handed over by Rebuild when the Bullet body is made.
        pending_force_ += f;
      }
      return;
    case ForceMode::Impulse:
      f /= mass_;
      [[fallthrough]];
    case ForceMode::VelocityChange:
      if (is_kinematic_) return;
      SetVelocity(Velocity() + f * factor);
      return;
  }
}

// Moves the object at once; the next refresh takes the pose into Bullet, where a kinematic body
// sweeps to it and a dynamic one is placed there.
void Rigidbody::MovePosition(const vec3& position) {
  transform().SetPosition(position);
  WakeUp();
}

void Rigidbody::MoveRotation(const quat& rotation) {
  transform().SetRotation(rotation);
  WakeUp();
}

void Rigidbody::Sleep() {
  if (body_) body_->setActivationState(ISLAND_SLEEPING);
}
void Rigidbody::WakeUp() {
  if (body_) body_->activate(true);
}
// False without a Bullet body, also for a disabled component.
bool Rigidbody::IsSleeping() const { return body_ && !body_->isActive(); }

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass_)
      .Field("drag", &Rigidbody::drag_)
      .Field("angular_drag", &Rigidbody::angular_drag_)
      .Field("use_gravity", &Rigidbody::use_gravity_)
      .Field("is_kinematic", &Rigidbody::is_kinematic_)
      .Field("freeze_position", &Rigidbody::freeze_position_)
      .Field("freeze_rotation", &Rigidbody::freeze_rotation_);
}

}  // namespace ps
