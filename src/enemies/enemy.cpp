#include "enemies/enemy.h"

#include "battle/cat.h"
#include "battle/combo.h"
#include "battle/enemy_power.h"
#include "battle/scene_links.h"
#include "core/sound_controller.h"

namespace ps {

void Enemy::LinkScene() {
  Cat = FindOnObject<ps::Cat>("Cat", "enemy");
  EnemyPower = ps::EnemyPower::Find();
  SoundController = FindOnObject<ps::SoundController>("SoundController", "enemy");
}

void Enemy::CountPawHit(const vec3& at) const { combo::CountPawHit(ComboTextPrefab, at); }

void Enemy::ShowPower(float bar_factor) {
  if (ps::EnemyPower* bar = EnemyPower.Get())
    bar->ShowPower(&object(), vec3(0, bar_factor * SizeScale(Size), 0), PowerValue, Power);
}

ps::SoundController* Enemy::TakeHit(bool enemy_damage_sound) {
  Power = AfterHit(Power, DamageFlg);
  ps::SoundController* sound = Sound();
  if (sound) {
    if (enemy_damage_sound) sound->SeEnemyDamagePlay();
    sound->SeEnemyTornadoPlay();
  }
  return sound;
}

void Enemy::EnterStage(const TemplateRef& smoke) {
  rig.EnterTargets();
  DamageFlg = 0;
  rig.Appear(smoke, SizeScale(Size));
}

void Enemy::DisablePower() {
  if (ps::EnemyPower* bar = EnemyPower.Get()) bar->DisablePower(&object());
}

}  // namespace ps
