/*
 * Finds the parts on the boss's hand, switches its hit box, and times the effect and sound of a
 * swing for the shared boss code.
 */
#include "enemies/mouse_slim.h"

#include <string>

namespace ps {

void MouseSlim::FindParts() {
  attack_volume = FindPart(*this, std::string(kHand) + "/MouseSlimAttack");
  anchor2 = FindPart(*this, std::string(kHand) + "/Particle2");
}

void MouseSlim::AttackVolume(bool on) {
  if (Object* v = attack_volume.Get()) v->SetActive(on);
}

Routine MouseSlim::coroutineAttackEffect() {
  co_await WaitSeconds(0.1);
  // A hit or a change of clip in the first 0.1 s cancels both effect and sound. Otherwise the
  // sound follows at 0.1 + 0.3 = 0.4 s.
  if (Mode == ModeType::Damage || !rig.Playing(boss::AttackClip(*this))) co_return;
  rig.EffectUnder(AttckParticle, anchor2.Get());
  co_await WaitSeconds(0.3);
  constexpr void (ps::SoundController::*kSwing[])() = {&ps::SoundController::SeSlimAttack1Play,
                                                       &ps::SoundController::SeSlimAttack2Play,
                                                       &ps::SoundController::SeSlimAttack3Play};
  boss::Sound(*this, kSwing[boss::SizeIndex(Size)]);
}

}  // namespace ps
