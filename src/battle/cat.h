#pragma once
// The player's cat in battle (component Cat on the scene object "Cat"): dressed at its
// creation, it reads the stick and the attack button once per frame and walks, throws paw
// attacks, charges and fires its special attack (a dash ending in a spin), takes hurts and
// is knocked out; the battle camera follows it.
//
// Others use: Mode (the cat can be hurt only in Normal), DamageFlg (enemies' attack volumes
// set 1), ChechSpecialAttackDistance (the lock-on offer of every hittable enemy and coin,
// each frame), ContinueFlg and Contunue (the game scene's continue).
#include <string>
#include <vector>

#include "battle/cat_dressing.h"
#include "platform/anim/tween.h"
#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"
#include "platform/scene/routine.h"

namespace ps {

class Joybutton;
class Slider;
class SoundController;
struct Collision;

class Cat : public Component, public CatWardrobe, public CatClips {
 public:
  enum class ModeType { Normal = 0, Special = 1, CycloneInit = 2, Cyclone = 3, Damage = 4 };

  // ---- Template values ----
  float Speed = 6;  // walking speed, units per second
  int Power = 1;    // life points
  float CameraXpos = -2.5f;
  TemplateRef AttackParticle;
  TemplateRef LockonTextPrefab, UnlockTextPrefab;
  TemplateRef SpecialFullParticle, SpecialAttackParticle, CycloneAttackParticle;
  TemplateRef SmokeParticle;
  TemplateRef DamageStarParticle;  // named "CatDamegeStarParticle": Contunue removes its copy

  // ---- State ----
  ModeType Mode = ModeType::Normal;
  float InputX = 0, InputY = 0;
  vec3 direction{0};
  bool AttackNow = false;
  int AttackAnimationCnt = 0;
  float WaitAnimationCnt = 0;
  bool CameraAngleLeft = false;
  bool CatAttackTopSensor = false;  // an enemy in the top sensor at the last physics step
  int CatAttackTopSensorStep = -1;  // the physics step in which the sensor last saw one
  float AttackCollider = 0;         // age of the forward hit window
  float TopAttackCollider = 0;      // age of the top hit window
  // Lock-on offers since the last frame step.
  bool SpecialAttackTarget = false;
  vec3 SpecialAttackPosition{0};
  float SpecialAttackDistance = 0;
  float SpecialAttackDistance2 = 0;
  bool SpecialFullParticleFlg = false;
  float SpecialAttackNullTime = 0;
  float SpecialAttackCollider = 0;
  float CycloneAttackCollider = 0;
  int DamageFlg = 0;  // 1: an enemy's attack volume hit the cat
  bool ContinueFlg = false;
  std::vector<MaterialPtr> CatMaterials;  // the body's list: skin, eyes

  // ---- Found at creation ----
  Handle<ps::Joybutton> Joybutton;
  Handle<Object> CatAttackForword, CatAttackTop, CatAttackSpecial, CatAttackCyclone;
  Handle<Object> CameraObject;   // "Main Camera Game"
  Handle<Object> TargetMarker;   // "Target"
  Handle<Slider> ComboSlider;    // "CanvasGame/Combo/Slider"
  Handle<Object> ComboFill;      // "CanvasGame/Combo/Slider/Fill Area/Fill"
  Handle<ps::SoundController> SoundController;
  Handle<Animation> Anim;        // the model's player on "Cat.001"
  Handle<MeshRenderer> CatRenderer;

  // The lock-on offer: keeps the nearest position offered since the last frame step.
  void ChechSpecialAttackDistance(vec3 position);
  // Resume after a granted continue: a spin at the spot, one life point.
  void Contunue();
  // The camera tween's update.
  void GlideCameraXpos(float value);

  void OnCreate() override;
  void OnFrame() override;
  void OnCollisionEnter(const Collision& collision) override;
  static void Describe(TypeBuilder<Cat>& b);

 private:
  float AttackPower() const;
  void PawWalkIdle(float dt);
  void Face();
  void Charging(float dt);
  void Dash(float dt);
  void SpinStart();
  void Spin(float dt);
  void DamageStep();
  void DamageIntake();
  void HurtStart();
  Routine coroutineDamage();
  void HitWindow(Handle<Object>& volume, float& age, float dt);
  void ComboSettlement();
  void ShowComboGauge();
  void MarkerUpdate(float dt);
  void HideMarker();
  void TurnToTarget();
  template <typename T>
  void Notice(const TemplateRef& text);
  void Volume(Handle<Object>& volume, bool on);
  bool VolumeOn(const Handle<Object>& volume) const;
  bool Playing(int column) const;
  void CrossFade(int column);
  Object* FindNamed(const char* name) const;
  void PickUpCoin(Object& coin);
  void SwitchOffEffect(Object& effect);

  DressedCat dressed_;
  Handle<Object> special_effect_;  // the dash effect, switched off when the dash ends
  tween::TweenId camera_tween_ = 0;
  float marker_yaw_ = 0;
};

}  // namespace ps
