#pragma once
// physics/: rigid bodies, colliders, contacts, triggers and ray casts on Bullet. May use
// base/ and scene/.
//
// Rigid bodies, colliders, contact and trigger events, and ray casts (on Bullet).
//
// A solid collider belongs to the nearest enabled Rigidbody on its object or a parent (the
// body's colliders form one compound shape); a solid collider without one is static and
// follows its transform when moved (as a kinematic object). Triggers stand alone and follow
// their transform. Events reach every enabled component of the collider's object and, when
// different, of its body's object, in the frame's physics phase after each fixed step.
// Static and kinematic solids meet only dynamic bodies and triggers that ride on a body; a
// trigger without a body reports only bodies (dynamic or kinematic); a trigger never
// reports the body it rides on.
//
// A collider or body that is disabled, deactivated or destroyed leaves the simulation at
// once; its open contacts and overlaps end silently (no exit is reported), and enabling it
// again starts fresh, so a trigger switched off and on over a body reports a new enter.
// A trigger switched on meets what it overlaps in the next physics phase even when no fixed
// step is due then (frames shorter than a step): a volume on for a single frame reports its
// enter once, at any frame rate.
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/world.h"

class btRigidBody;

namespace ps {

class Rigidbody;
class PhysicsSystem;

// Layers: ray casts skip kIgnoreRaycastLayer unless a mask names it.
using LayerMask = std::uint32_t;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayers = ~LayerMask{0};
inline constexpr LayerMask kDefaultRaycastLayers =
    kAllLayers & ~(LayerMask{1} << kIgnoreRaycastLayer);
constexpr LayerMask LayerBit(int layer) {
  return layer >= 0 && layer < 32 ? LayerMask{1} << layer : 0;
}

struct ContactPoint {
  vec3 point{0};
  vec3 normal{0};        // points from the other collider towards this one
  float separation = 0;  // negative while they penetrate
  Collider* this_collider = nullptr;
  Collider* other_collider = nullptr;
};

// One collision as seen by one side. Valid only during the callback.
struct Collision {
  Collider* collider = nullptr;        // the other collider
  Object* object = nullptr;            // the other collider's object
  Rigidbody* rigidbody = nullptr;      // the other collider's body, or null when static
  vec3 relative_velocity{0};           // this body's velocity minus the other's, before the step
  std::vector<ContactPoint> contacts;  // empty on exit
};

// Base of the collider shapes. `center` is in the object's local space; sizes follow the
// object's world scale.
class Collider : public Component {
 public:
  bool is_trigger = false;
  vec3 center{0};

  // The body this collider moves with, or null when it is static.
  Rigidbody* AttachedRigidbody() const;
  // Whether it is in the simulation now.
  bool InSimulation() const { return physics_id_ != 0; }

  void OnEnabled() override;
  void OnDisabled() override;

 protected:
  template <typename T>
  static void DescribeCollider(TypeBuilder<T>& t) {
    t.template Field<bool>("is_trigger", &T::is_trigger);
    t.template Field<vec3>("center", &T::center);
  }

 private:
  friend class PhysicsSystem;
  std::uint64_t physics_id_ = 0;
};

class BoxCollider : public Collider {
 public:
  vec3 size{1};
  static void Describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  static void Describe(TypeBuilder<SphereCollider>& t);
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  int direction = 1;    // axis: 0 x, 1 y, 2 z
  static void Describe(TypeBuilder<CapsuleCollider>& t);
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Axes as [x, y, z] booleans in data files.
template <>
struct FieldCodec<glm::bvec3> {
  static void Read(const JsonValue& j, FieldContext& c, glm::bvec3& out);
};

// A simulated body. A kinematic body is moved by its transform (tweens, teleports) and
// pushes dynamic bodies; a dynamic body writes its pose back to its transform after each
// step, and a transform set by game code moves (teleports) it before the next one.
class Rigidbody : public Component {
 public:
  float Mass() const { return mass_; }
  void SetMass(float mass) { mass_ = mass > 0 ? mass : 1e-6f; }
  float Drag() const { return drag_; }  // per second, as v' = -drag v
  void SetDrag(float drag) { drag_ = drag; }
  float AngularDrag() const { return angular_drag_; }
  void SetAngularDrag(float drag) { angular_drag_ = drag; }
  bool UseGravity() const { return use_gravity_; }
  void SetUseGravity(bool on);
  bool IsKinematic() const { return is_kinematic_; }
  void SetKinematic(bool on) { is_kinematic_ = on; }
  const glm::bvec3& FreezePosition() const { return freeze_position_; }
  void SetFreezePosition(glm::bvec3 axes) { freeze_position_ = axes; }
  const glm::bvec3& FreezeRotation() const { return freeze_rotation_; }
  void SetFreezeRotation(glm::bvec3 axes) { freeze_rotation_ = axes; }

  // World space; angular velocity in radians per second.
  vec3 Velocity() const;
  void SetVelocity(const vec3& v);
  vec3 AngularVelocity() const;
  void SetAngularVelocity(const vec3& w);
  // Force and Acceleration act over the next step; Impulse and VelocityChange at once
  // (VelocityChange ignores the mass).
  void AddForce(const vec3& force, ForceMode mode = ForceMode::Force);
  // Puts the object there; a kinematic body sweeps to it during the next step.
  void MovePosition(const vec3& position);
  void MoveRotation(const quat& rotation);
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnabled() override;
  void OnDisabled() override;
  static void Describe(TypeBuilder<Rigidbody>& t);

 private:
  friend class PhysicsSystem;
  float mass_ = 1;
  float drag_ = 0;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool is_kinematic_ = false;
  glm::bvec3 freeze_position_{false};
  glm::bvec3 freeze_rotation_{false};
  // Held while the body is not in the simulation (set before its first step).
  vec3 velocity_{0};
  vec3 angular_velocity_{0};
  vec3 pending_force_{0};
  std::uint64_t physics_id_ = 0;
  btRigidBody* body_ = nullptr;
};

struct RaycastHit {
  vec3 point{0};
  vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
  Object* object() const { return collider ? &collider->object() : nullptr; }
  Rigidbody* rigidbody() const { return collider ? collider->AttachedRigidbody() : nullptr; }
};

// Queries on the current world's physics.
class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // The nearest solid collider along the ray within max_distance on a layer of the mask.
  // Triggers are never hit; with `ignore`, neither are the colliders of that object, of its
  // children, nor of the body it belongs to.
  static bool Raycast(const vec3& origin, const vec3& direction, float max_distance,
                      RaycastHit* hit = nullptr, LayerMask mask = kDefaultRaycastLayers,
                      const Object* ignore = nullptr);
  static vec3 Gravity();
};

// Steps Bullet in fixed steps of game time and reports contacts.
class PhysicsSystem : public System {
 public:
  static constexpr double kFixedStep = 1.0 / 60.0;
  static constexpr int kMaxSubSteps = 8;  // per frame; a longer frame loses the excess

  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  void Physics(World& world, float dt) override;

  bool Raycast(const vec3& origin, const vec3& direction, float max_distance, RaycastHit* hit,
               LayerMask mask, const Object* ignore);
  vec3 Gravity() const { return gravity_; }
  void SetGravity(const vec3& g) { gravity_ = g; }
  int StepCount() const { return steps_; }
  // Brings the simulation up to date with the objects without stepping it.
  void Refresh();
  // One fixed step with its syncs and events (the frame calls it from the accumulator).
  void StepOnce();

  // Called by the components.
  void Register(Collider* c);
  void Unregister(Collider* c);
  void Register(Rigidbody* r);
  void Unregister(Rigidbody* r);
  Rigidbody* BodyOf(const Collider* c) const;

 private:
  struct Entry;
  struct Bullet;
  struct PairState;
  struct Event;
  void Send(std::vector<Event>& events);
  void MeetFreshTriggers();
  void Reconcile();
  void SyncToBullet();
  void SyncFromBullet();
  void Dispatch();
  void Rebuild(Entry& e);
  void RemoveEntry(std::uint64_t id);
  void ApplySettings(Entry& e);
  vec3 VelocityBefore(const Collider* c) const;

  std::unique_ptr<Bullet> bt_;
  vec3 gravity_{0, -9.81f, 0};
  double accumulator_ = 0;
  int steps_ = 0;
  std::uint64_t next_id_ = 0;
  std::map<std::uint64_t, Collider*> colliders_;
  std::map<std::uint64_t, Rigidbody*> bodies_;
  std::map<std::uint64_t, std::unique_ptr<Entry>> entries_;  // by owner id: body or lone collider
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::unique_ptr<PairState>> pairs_;
  std::vector<Handle<Collider>> fresh_triggers_;  // switched on since the last step
};

}  // namespace ps
