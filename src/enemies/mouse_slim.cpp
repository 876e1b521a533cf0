#include "enemies/mouse_slim.h"

#include <string>

#include "core/sound_controller.h"

namespace ps {

namespace {

constexpr BossLook kSlim{
    .body = "mouse_slim_001",
    .walk = {"mouse_slim_walk", "mouse_slim_walk", "mouse_slim_walk"},
    .walk_speed = 1.5f,
    .attack = {"mouse_slim_attack00", "mouse_slim_attack01", "mouse_slim_attack02"},
    .attack_speed = 1,
    .damage = "mouse_slim_damage",
    .idle = "mouse_slim_dance",
    .idle_seconds = 2.5f,
    .attack_distance = {3.5f, 4.5f, 5.5f},
    .smoke_extra = 0.5f,
    .effect_scale = 1.5f,
    .bar_factor = 3.8f,
    .idle_sound = nullptr,
    .damage_sound = &SoundController::SeSlimDamagePlay,
    .die_sound = &SoundController::SeSlimDiePlay,
    .volume_through_attack = true,
};

}  // namespace

MouseSlim::MouseSlim() : Boss(kSlim, {.angle_speed = 8, .move_speed = 4.5f, .power_value = 10}) {}

void MouseSlim::FindParts() {
  attack_volume = FindPart(*this, std::string(kHand) + "/MouseSlimAttack");
  anchor2 = FindPart(*this, std::string(kHand) + "/Particle2");
}

void MouseSlim::BodyTaken() {
  if (MeshRenderer* r = rig.renderer.Get()) Materials = r->SharedMaterials();
}

void MouseSlim::DamageLook(bool damaged) {
  MeshRenderer* r = rig.renderer.Get();
  if (!r || Materials.size() < 2) return;
  Materials[1] = damaged ? MaterialD : Material;
  r->SetSharedMaterials(Materials);
}

void MouseSlim::AttackVolume(bool on) {
  if (Object* v = attack_volume.Get()) v->SetActive(on);
}

Routine MouseSlim::coroutineAttackEffect() {
  co_await WaitSeconds(0.1);
  if (Mode == ModeType::Damage || !rig.Playing(AttackClip())) co_return;
  rig.EffectUnder(AttckParticle, anchor2.Get());
  co_await WaitSeconds(0.3);
  constexpr void (ps::SoundController::*kSwing[])() = {&ps::SoundController::SeSlimAttack1Play,
                                                       &ps::SoundController::SeSlimAttack2Play,
                                                       &ps::SoundController::SeSlimAttack3Play};
  PlaySound(kSwing[SizeIndex()]);
}

void MouseSlim::Describe(TypeBuilder<MouseSlim>& t) { DescribeEnemy(t); }

}  // namespace ps
