/*
 * Hands the registry the battle's component types, each with a string name, and two functions that
 * put static state back to its starting values. The string stands apart from the C++ type, so
 * renaming a class leaves its registered name as it was.
 */
#include "battle/register.h"

#include "battle/battle_counters.h"
#include "battle/blink.h"
#include "battle/camera_controller.h"
#include "battle/cat.h"
#include "battle/cat_attack.h"
#include "battle/coin.h"
#include "battle/dialog.h"
#include "battle/dialog_app_quit.h"
#include "battle/dialog_continue.h"
#include "battle/effects.h"
#include "battle/enemy_power.h"
#include "battle/floating_text.h"
#include "battle/joybutton.h"
#include "battle/room_switch.h"
#include "battle/screen_touch_controller.h"
#include "battle/ui_game.h"
#include "platform/scene/reflect.h"

namespace ps {

void RegisterBattle(Registry& r) {
  r.AddComponent<DialogAppQuit>("DialogAppQuit");
  r.AddComponent<DialogContinue>("DialogContinue");
  r.AddComponent<Cat>("Cat");
  r.AddComponent<Joybutton>("Joybutton");
  r.AddComponent<CatAttack>("CatAttack");
  r.AddComponent<CatAttackSpecial>("CatAttackSpecial");
  r.AddComponent<CatAttackTopSensor>("CatAttackTopSensor");

  // The battle display: coins, counters, the health bar, floating texts and effects.
  r.AddComponent<Coin>("Coin");
  r.AddComponent<CoinShow>("CoinShow");
  r.AddComponent<ComboShow>("ComboShow");
  r.AddComponent<AttackPowerShow>("AttackPowerShow");
  r.AddComponent<TargetShow>("TargetShow");
  r.AddComponent<EnemyPower>("EnemyPower");
  // The bases FloatingText and PositionText are left out: their describing helpers are protected,
  // and each of the five concrete texts calls them with its own type.
  r.AddComponent<ComboText>("ComboText");
  r.AddComponent<CoinText>("CoinText");
  r.AddComponent<LockonText>("LockonText");
  r.AddComponent<UnlockText>("UnlockText");
  r.AddComponent<UpText>("UpText");
  r.AddComponent<ParticleOff>("ParticleOff");
  r.AddComponent<ParticleOffSwitch>("ParticleOffSwitch");
  r.AddComponent<ParticleOffSwitchRotation>("ParticleOffSwitchRotation");
  r.AddComponent<RawImageRotate>("RawImageRotate");
  r.AddComponent<Shadow>("Shadow");
  r.AddComponent<TextureUvScroll>("TextureUvScroll");
  r.AddComponent<AnimationSpeed>("AnimationSpeed");

  // The game scene: the stage, its rooms and waves, the go sign.
  r.AddComponent<UiGame>("UiGame");
  // These three work together: RoomSwitch looks up SwitchCollider and EnemyPoint by component type
  // on objects of its room, and does nothing each frame while either is missing.
  r.AddComponent<SwitchCollider>("SwitchCollider");
  r.AddComponent<EnemyPoint>("EnemyPoint");
  r.AddComponent<RoomSwitch>("RoomSwitch");
  r.AddComponent<Blink>("Blink");

  // The camera rig and the touch reader that scenes and templates may use.
  r.AddComponent<CameraController>("CameraController");
  r.AddComponent<ScreenTouchController>("ScreenTouchController");

  // Static members belong to no component, so creating fresh components does not restore them. A
  // new static that must not carry over needs its reset added here.
  r.AddReset(&Dialog::ResetBackKey);
  r.AddReset([] {
    CameraController::CameraMode = CameraController::CameraModeType::Non;
    ScreenTouchController::TouchPosition = vec3(0);
  });
}

}  // namespace ps
