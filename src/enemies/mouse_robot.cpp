#include "enemies/mouse_robot.h"

#include "core/sound_controller.h"

namespace ps {

namespace {

constexpr BossLook kRobot{
    .body = "mouse_robot_001",
    .walk = {"mouse_robot_walk00", "mouse_robot_walk01", "mouse_robot_walk02"},
    .walk_speed = 1,
    .attack = {"mouse_robot_attack00", "mouse_robot_attack01", "mouse_robot_attack02"},
    .attack_speed = 1.5f,
    .damage = "mouse_robot_damage",
    .idle = "mouse_robot_wait",
    .idle_seconds = 2,
    .attack_distance = {5.5f, 6.5f, 7.5f},
    .smoke_extra = 0.5f,
    .effect_scale = 1.5f,
    .bar_factor = 3.3f,
    .idle_sound = &SoundController::SeRobotWaitPlay,
    .damage_sound = &SoundController::SeRobotDamagePlay,
    .die_sound = &SoundController::SeRobotDiePlay,
    .volume_through_attack = false,
};

}  // namespace

MouseRobot::MouseRobot() : Boss(kRobot, {.angle_speed = 8, .move_speed = 3.5f, .power_value = 15}) {}

void MouseRobot::FindParts() {
  attack_volume = FindPart(*this, "MouseRobotAttack");
  anchor2 = FindPart(*this, "Particle2");
  anchor3 = FindPart(*this, "Particle3");
}

void MouseRobot::AttackVolume(bool on) {
  if (Object* v = attack_volume.Get()) v->SetActive(on);
}

Routine MouseRobot::coroutineAttackEffect() {
  PlaySound(&ps::SoundController::SeRobotWaitPlay);
  co_await WaitSeconds(0.8);
  PlaySound(&ps::SoundController::SeRobotAttackPlay);
  if (Mode == ModeType::Damage) co_return;
  if (rig.Playing(AttackClip())) {
    rig.EffectUnder(AttckParticle, anchor2.Get());
    rig.EffectUnder(AttckParticle, anchor3.Get());
  }
  co_await WaitSeconds(0.3);
  // The bat lands: its hit box is live for 0.2 s, unless a hit came first.
  if (Mode == ModeType::Damage) co_return;
  AttackVolume(true);
  co_await WaitSeconds(0.2);
  AttackVolume(false);
}

void MouseRobot::Describe(TypeBuilder<MouseRobot>& t) { DescribeEnemy(t); }

}  // namespace ps
