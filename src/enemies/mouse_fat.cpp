#include "enemies/mouse_fat.h"

#include <array>
#include <string_view>

#include "battle/scene_links.h"
#include "core/sound_controller.h"

namespace ps {

namespace {

constexpr BossLook kFat{
    .body = "mouse_fat_001",
    .walk = {"mouse_fat_walk", "mouse_fat_walk", "mouse_fat_walk"},
    .walk_speed = 1.5f,
    .attack = {"mouse_fat_attack00", "mouse_fat_attack01", "mouse_fat_attack02"},
    .attack_speed = 1,
    .damage = "mouse_fat_damage",
    .idle = "mouse_fat_wait",
    .idle_seconds = 2,
    .attack_distance = {7.5f, 8.5f, 9.5f},
    .smoke_extra = 1,
    .effect_scale = 2,
    .bar_factor = 3.3f,
    .idle_sound = nullptr,
    .damage_sound = &SoundController::SeFatDamagePlay,
    .die_sound = &SoundController::SeFatDiePlay,
    .volume_through_attack = false,
};

}  // namespace

MouseFat::MouseFat() : Boss(kFat, {.angle_speed = 8, .move_speed = 2.5f, .power_value = 20}) {}

Routine MouseFat::coroutineAttackEffect() {
  PlaySound(&ps::SoundController::SeFatAttack1Play);
  co_await WaitSeconds(0.8);
  if (Mode == ModeType::Damage) co_return;
  if (Rigidbody* b = rig.body.Get()) b->AddForce(transform().Up() * 13.0f, ForceMode::VelocityChange);
  co_await WaitSeconds(1.3);
  if (Mode == ModeType::Damage) co_return;
  PlaySound(&ps::SoundController::SeFatAttack2Play);
  rig.EffectUnderAnchor(AttckParticle);
  SendWaves();
}

void MouseFat::SendWaves() {
  if (!AttckPrefab) {
    LogError("MouseFat on '" + object().Path() + "' has no shock wave template");
    return;
  }
  const Transform& t = transform();
  // At a height of the room, not of the boss, which may still be in the air.
  const vec3 at(t.Position().x, SizeScale(Size), t.Position().z);
  const vec3 angles = t.EulerAnglesWorld();
  for (int i = 0; i < kWaves; ++i) {
    Object* wave = AttckPrefab.Instantiate(at, kIdentity);
    if (!wave) return;
    // The first wave keeps the boss's heading and the last is turned by 315 degrees. The step of
    // 45 closes the circle only with eight waves, so it must change together with kWaves.
    wave->transform().SetEulerAngles(angles + vec3(0, 45.0f * static_cast<float>(i), 0));
    last_wave = wave;
  }
}

void MouseFat::Describe(TypeBuilder<MouseFat>& t) {
  DescribeEnemy(t);
  t.Field("AttckPrefab", &MouseFat::AttckPrefab);
}

// ---- MouseFatAttack ----

namespace {

// The waves start at the boss's own x and z, so touching it must not end them. The match is exact,
// with and without the suffix of an instantiated copy; a renamed template needs its name here.
bool IsFatBoss(std::string_view name) {
  constexpr std::array<std::string_view, 6> kNames = {
      "MouseFatS", "MouseFatS(Clone)", "MouseFatM", "MouseFatM(Clone)", "MouseFatL", "MouseFatL(Clone)"};
  for (std::string_view n : kNames)
    if (name == n) return true;
  return false;
}

}  // namespace

void MouseFatAttack::OnCreate() {
  SoundController = FindOnObject<ps::SoundController>("SoundController", "MouseFatAttack");
}

void MouseFatAttack::OnFrame() {
  Transform& t = transform();
  t.SetPosition(t.Position() + t.Forward() * (world().DeltaTime() * MoveSpeed));
}

void MouseFatAttack::OnTriggerEnter(Collider& other) {
  Object& o = other.object();
  const std::string& tag = o.Tag();
  if (tag == "Enemy") {
    if (!IsFatBoss(o.Name())) End();
  } else if (tag == "Wall" || tag == "Coin" || tag == "Stone" || tag == "EnemyObject") {
    End();
  } else if (tag == "Cat") {
    // Read before End, which sets ended_; a wave that has already ended cannot hurt the cat.
    const bool first = !ended_;
    End();
    if (first) MarkCatHit(other);
  }
}

void MouseFatAttack::End() {
  if (ended_) return;
  ended_ = true;
  // The position is copied before the routine moves the wave 100 units down, so the effects appear
  // at the place of contact.
  const vec3 at = transform().Position();
  if (SmokeParticle) SmokeParticle.Instantiate(at, kIdentity);
  if (RingParticle) RingParticle.Instantiate(at, kIdentity);
  StartRoutine(coroutineDestroy());
}

Routine MouseFatAttack::coroutineDestroy() {
  Transform& t = transform();
  t.SetPosition(t.Position() - t.Up() * 100.0f);
  if (ps::SoundController* s = SoundController.Get()) s->SeFatAttack3Play();
  co_await WaitSeconds(0.5);
  world().Destroy(&object());
}

void MouseFatAttack::Describe(TypeBuilder<MouseFatAttack>& t) {
  t.Field("SmokeParticle", &MouseFatAttack::SmokeParticle)
    .Field("RingParticle", &MouseFatAttack::RingParticle)
    .Field("MoveSpeed", &MouseFatAttack::MoveSpeed);
}

}  // namespace ps
