#include "enemies/mouse_robot.h"

namespace ps {

void MouseRobot::FindParts() {
  attack_volume = FindPart(*this, "MouseRobotAttack");
  anchor2 = FindPart(*this, "Particle2");
  anchor3 = FindPart(*this, "Particle3");
}

void MouseRobot::AttackVolume(bool on) {
  if (Object* v = attack_volume.Get()) v->SetActive(on);
}

Routine MouseRobot::coroutineAttackEffect() {
  boss::Sound(*this, &ps::SoundController::SeRobotWaitPlay);
  co_await WaitSeconds(0.8);
  boss::Sound(*this, &ps::SoundController::SeRobotAttackPlay);
  if (Mode == ModeType::Damage) co_return;
  if (rig.Playing(boss::AttackClip(*this))) {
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

}  // namespace ps
