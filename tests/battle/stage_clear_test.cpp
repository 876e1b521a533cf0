// What is still under way when the stage is cleared: a special dash, the fade back to the
// battle music, a bomb blast or shock wave in flight, a knock-out coming to its end. The clear
// music plays on to its end, the cat takes no hurt and no continue is offered.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "battle/battle_fixture.h"
#include "battle/cat.h"
#include "battle/joybutton.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/audio/audio.h"
#include "platform/scene/json.h"
#include "support/scripted_services.h"

namespace ps {
namespace {

class StageClearTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A video is ready: a knock-out would bring the continue offer.
    test::ScriptedAdMob::Install().load_succeeds = true;
    g.Load(0);
    cat = g.h->Get<Cat>("Cat");
    sound = g.h->Get<SoundController>("SoundController");
    ASSERT_NE(cat, nullptr);
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(g.h->StepUntil([] { return !Params::isMaskNow; }, 300));
  }

  Object* Copy(const char* name) const {
    return g.h->world().FindByPath(std::string("CanvasGame/") + name + "(Clone)");
  }
  // Steps `seconds`, the offer 5 ahead of the cat made every frame while `offering`.
  void Play(double seconds, bool offering) {
    const double until = g.h->world().Time() + seconds;
    while (g.h->world().Time() < until - 1e-9) {
      if (offering) cat->ChechSpecialAttackDistance(cat->transform().Position() + vec3(5, 0, 0));
      g.h->Step();
    }
  }
  // Charges at the offer, locks on and lets go: the dash is under way.
  void Fire() {
    Params::AttackPowerCount = 1;
    Joybutton* button = g.h->Get<Joybutton>("Joybutton");
    ASSERT_NE(button, nullptr);
    button->OnClickButtonDown();
    for (int frame = 0; frame < 600 && button->AttackPower < 1; ++frame) Play(1.0 / 60, true);
    Play(1.0 / 60, true);  // the full charge locks on
    button->OnClickButtonUp();
    Play(0.1, true);
    ASSERT_EQ(cat->Mode, Cat::ModeType::Special);
    ASSERT_EQ(sound->BgmPlay, SoundController::BgmPlayType::CatSpecial);
  }
  void ExpectTheClearMusic() {
    EXPECT_EQ(sound->BgmPlay, SoundController::BgmPlayType::StageClear);
    AudioSource* music =
        SoundController::AudioChannel.empty() ? nullptr : SoundController::AudioChannel[0].Get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->clip, sound->BgmStageClear);
    EXPECT_FALSE(music->loop);
    EXPECT_FLOAT_EQ(music->volume, 1);
  }

  test::GameScene g;
  Cat* cat = nullptr;
  SoundController* sound = nullptr;
};

TEST_F(StageClearTest, ClearedMidDashTheDashEndsAndTheClearMusicPlaysOn) {
  Fire();
  Play(0.3, true);
  g.game->OnStageClear();
  Play(0.2, true);
  ASSERT_EQ(cat->Mode, Cat::ModeType::Special);
  Play(3, false);  // no offer: the dash ends half a second later, then the spin
  EXPECT_EQ(cat->Mode, Cat::ModeType::Normal);
  EXPECT_FALSE(Params::isCatSpecial);
  ExpectTheClearMusic();
}

TEST_F(StageClearTest, ClearedWhileTheMusicFadesBackToTheBattleTheClearMusicPlaysOn) {
  Fire();
  Play(0.6, false);  // the dash has ended: the special music fades to the battle music
  ASSERT_NE(cat->Mode, Cat::ModeType::Special);
  ASSERT_EQ(sound->BgmPlay, SoundController::BgmPlayType::Main);
  g.game->OnStageClear();
  Play(1, false);
  ExpectTheClearMusic();
}

// A weapon still travelling reaches the cat, before or after the clear.
struct WeaponCase {
  const char* name;
  std::function<void(test::Harness&, const vec3& cat)> make;
  bool after_the_clear;
};
void PrintTo(const WeaponCase& c, std::ostream* os) { *os << c.name; }

class WeaponAfterTheClearTest : public StageClearTest,
                                public ::testing::WithParamInterface<WeaponCase> {};

TEST_P(WeaponAfterTheClearTest, HurtsBeforeTheClearOnlyAndAfterItNothingIsOffered) {
  const WeaponCase& c = GetParam();
  if (c.after_the_clear) g.game->OnStageClear();
  g.h->Step();
  c.make(*g.h, cat->transform().Position());
  Play(2, false);
  if (!c.after_the_clear) {
    EXPECT_EQ(cat->Mode, Cat::ModeType::Damage) << "the weapon reaches the cat";
    EXPECT_NE(Copy("DialogContinue"), nullptr);
    return;
  }
  EXPECT_NE(cat->Mode, Cat::ModeType::Damage);
  EXPECT_EQ(cat->Power, 1);
  EXPECT_EQ(Copy("DialogContinue"), nullptr);
  EXPECT_EQ(Copy("GameOver"), nullptr);
  ExpectTheClearMusic();
}

void Blast(test::Harness&, const vec3& at) {
  TemplateRef{"Prefabs/Enemy/MouseMissileAttackS"}.Instantiate(at + vec3(0, 0.5f, 0), kIdentity);
}
// A fat boss's shock wave, 3 units before the cat and flying at it.
void Wave(test::Harness&, const vec3& at) {
  TemplateRef{"Prefabs/Enemy/MouseFatAttack"}.Instantiate(at + vec3(-3, 1, 0), Euler(0, 90, 0));
}
// Something tagged EnemyWeapon that the cat bumps into.
void Touch(test::Harness& h, const vec3& at) {
  const vec3 p = at + vec3(0.6f, 0.5f, 0);
  h.Build({{"name", "Bat"},
           {"tag", "EnemyWeapon"},
           {"position", {p.x, p.y, p.z}},
           {"components", Json::array({{{"type", "BoxCollider"}, {"size", {0.8, 0.8, 0.8}}}})}});
}

INSTANTIATE_TEST_SUITE_P(Weapons, WeaponAfterTheClearTest,
                         ::testing::Values(WeaponCase{"BombBlastBefore", Blast, false},
                                           WeaponCase{"BombBlastAfter", Blast, true},
                                           WeaponCase{"ShockWaveBefore", Wave, false},
                                           WeaponCase{"ShockWaveAfter", Wave, true},
                                           WeaponCase{"WeaponTouchBefore", Touch, false},
                                           WeaponCase{"WeaponTouchAfter", Touch, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageClearTest, AKnockOutThatEndsAfterTheClearOffersNothing) {
  cat->DamageFlg = 1;
  Play(0.5, false);
  ASSERT_EQ(cat->Mode, Cat::ModeType::Damage);
  ASSERT_EQ(cat->Power, 0);
  g.game->OnStageClear();  // the last coin comes to the knocked-out cat
  Play(2, false);
  EXPECT_EQ(Copy("DialogContinue"), nullptr);
  EXPECT_EQ(Copy("GameOver"), nullptr);
  EXPECT_NE(Copy("StageClear"), nullptr);
  ExpectTheClearMusic();
}

}  // namespace
}  // namespace ps
