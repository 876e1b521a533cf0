#include "battle/cat.h"

#include <algorithm>

#include "battle/cat_attack.h"
#include "battle/combo.h"
#include "battle/coin.h"
#include "battle/effects.h"
#include "battle/enemy_hit.h"
#include "battle/floating_text.h"
#include "battle/joybutton.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/anim/animation.h"
#include "platform/base/log.h"
#include "platform/io/files.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace ps {

namespace {

// Timers compare with a little slack, so that twelve frames of 1/60 s make 0.2 s.
constexpr float kSlack = 1e-4f;
bool Reached(float t, float limit) { return t >= limit - kSlack; }

constexpr float kHitWindow = 0.2f;    // a paw attack's volume stays on this long
constexpr float kSpecialPulse = 0.2f;  // the dash switches its volume on this often
constexpr float kSpinTime = 0.5f;
constexpr float kSpinRate = 720;  // degrees per second
constexpr float kMarkerRate = 180;
constexpr float kChargeStart = 0.1f;  // the gauge level from which a hold is a charge

}  // namespace

// ---- Creation ----

Object* Cat::FindNamed(const char* name) const {
  if (Object* o = object().Find(name)) return o;
  return FindObject(name, "Cat");
}

void Cat::OnCreate() {
  Joybutton = FindOnObject<ps::Joybutton>("Joybutton", "Cat");
  CatAttackForword = Handle<Object>(FindNamed("CatAttackForword"));
  CatAttackTop = Handle<Object>(FindNamed("CatAttackTop"));
  CatAttackSpecial = Handle<Object>(FindNamed("CatAttackSpecial"));
  CatAttackCyclone = Handle<Object>(FindNamed("CatAttackCyclone"));
  CameraObject = FindObject("Main Camera Game", "Cat");
  TargetMarker = FindObject("Target", "Cat");
  for (Handle<Object>* v : {&CatAttackForword, &CatAttackTop, &CatAttackSpecial, &CatAttackCyclone})
    Volume(*v, false);

  transform().SetRotation(Euler(0, 90, 0));
  vec3 p = transform().Position();
  if (CameraObject) CameraObject->transform().SetPosition(vec3(p.x - CameraXpos, 11.5f, p.z - 11));
  HideMarker();

  dressed_ = DressCat(&object(), "Cat.001/", *this);
  CatRenderer = dressed_.body;
  CatMaterials = dressed_.materials;
  Anim = dressed_.animation;

  ComboSlider = FindOnObject<Slider>("CanvasGame/Combo/Slider", "Cat");
  ComboFill = FindObject("CanvasGame/Combo/Slider/Fill Area/Fill", "Cat");
  ShowComboGauge();
  SoundController = FindOnObject<ps::SoundController>("SoundController", "Cat");
}

// ---- Helpers ----

float Cat::AttackPower() const { return Joybutton ? Joybutton->AttackPower : 0; }

// Touches the object only when its state differs, so calls repeated every frame cause no further
// activations.
void Cat::Volume(Handle<Object>& volume, bool on) {
  if (Object* v = volume.Get(); v && v->ActiveSelf() != on) v->SetActive(on);
}

bool Cat::VolumeOn(const Handle<Object>& volume) const {
  Object* v = volume.Get();
  return v && v->ActiveSelf();
}

bool Cat::Playing(int column) const { return Anim && Anim->IsPlaying(Clip(column)); }

void Cat::CrossFade(int column) {
  if (Anim) Anim->CrossFade(Clip(column));
}

void Cat::GlideCameraXpos(float value) { CameraXpos = value; }

void Cat::HideMarker() {
  if (Object* m = TargetMarker.Get(); m && m->ActiveSelf()) m->SetActive(false);
}

void Cat::MarkerUpdate(float dt) {
  Object* m = TargetMarker.Get();
  if (!m) return;
  if (!m->ActiveSelf()) m->SetActive(true);
  m->transform().SetPosition(SpecialAttackPosition);
  // The yaw is kept here: read back from a rotation tilted by 90 degrees it is ambiguous.
  marker_yaw_ = WrapAngle(marker_yaw_ + kMarkerRate * dt);
  m->transform().SetLocalEulerAngles(vec3(90, marker_yaw_, 180));
}

// Each call covers half of the remaining angle: 90 degrees off becomes 45, then 22.5.
void Cat::TurnToTarget() {
  quat now = transform().Rotation();
  quat look = LookRotation(SpecialAttackPosition - transform().Position(), vec3(0, 1, 0), now);
  transform().SetRotation(Slerp(now, look, 0.5f));
}

// An effect with the switch component is left to end by itself; one without it is destroyed here.
void Cat::SwitchOffEffect(Object& effect) {
  if (auto* off = effect.Get<ParticleOffSwitch>()) off->Switch = true;
  else Destroy(&effect);
}

void Cat::PickUpCoin(Object& coin) {
  if (Coin* c = coin.Get<Coin>()) c->DamageFlg = true;
  else LogError("'" + coin.Path() + "' is tagged Coin but carries no Coin");
}

template <typename T>
void Cat::Notice(const TemplateRef& text) {
  // An unset template means no notice. Otherwise the text is placed 1.5 above the cat.
  if (!text) return;
  if (T* t = MakeFloatingText<T>(text)) t->Position = transform().Position() + vec3(0, 1.5f, 0);
}

// ---- The frame step ----

void Cat::OnFrame() {
  float dt = world().DeltaTime();
  // The sensor speaks only in physics steps: what it said holds until a step without it.
  if (CatAttackTopSensorStep != ps::CatAttackTopSensor::PhysicsSteps(world()))
    CatAttackTopSensor = false;
  if (World::TimeScale() == 0 || Params::isStageClear) {
    InputX = InputY = 0;
  } else {
    InputX = world().Input().horizontal;
    InputY = world().Input().vertical;
  }

  switch (Mode) {
    case ModeType::Normal:
      if (AttackPower() < kChargeStart) {
        PawWalkIdle(dt);
        HideMarker();
      } else {
        Charging(dt);
      }
      DamageIntake();
      break;
    case ModeType::Special:
      Dash(dt);
      break;
    case ModeType::CycloneInit:
      SpinStart();
      break;
    case ModeType::Cyclone:
      Spin(dt);
      break;
    default:
      DamageStep();
      break;
  }

  HitWindow(CatAttackForword, AttackCollider, dt);
  HitWindow(CatAttackTop, TopAttackCollider, dt);

  float yaw = transform().EulerAnglesWorld().y;
  transform().SetRotation(Euler(0, yaw, 0));

  // The camera drifts to the side the cat faces; a new drift replaces the one under way.
  if ((yaw > 180) == CameraAngleLeft) {
    CameraAngleLeft = !CameraAngleLeft;
    tween::Stop(camera_tween_);
    camera_tween_ = tween::ValueTo(object(), CameraXpos, CameraAngleLeft ? -2.5f : 2.5f,
                                   {.time = 2, .ease = "easeOutQuad", .on_update = "GlideCameraXpos"});
  }
  vec3 p = transform().Position();
  if (Object* cam = CameraObject.Get()) cam->transform().SetPosition(vec3(p.x - CameraXpos, 11.5f, p.z - 11));

  SpecialAttackTarget = false;
  DamageFlg = 0;
}

// ---- Walking, paw attacks and idling ----

void Cat::PawWalkIdle(float dt) {
  ps::Joybutton* button = Joybutton.Get();
  if (button && button->ButtonDown) {
    AttackNow = true;
    int k = AttackAnimationCnt;
    AttackAnimationCnt = k + 1;
    WaitAnimationCnt = 0;
    int n = k + 1;
    bool left = n <= 3 || n == 7;
    if (n >= 8) AttackAnimationCnt = 6;
    bool top = CatAttackTopSensor;
    int column = left ? (top ? AnimationAttackUpL : AnimationAttackL)
                      : (top ? AnimationAttackUpR : AnimationAttackR);
    if (Anim) {
      Anim->Stop();
      Anim->Play(Clip(column));
    }
    if (SoundController) {
      if (left) SoundController->SeCatAttack1Play();
      else SoundController->SeCatAttack2Play();
    }

    Handle<Object>& volume = top ? CatAttackTop : CatAttackForword;
    float& age = top ? TopAttackCollider : AttackCollider;
    if (VolumeOn(volume)) {
      Volume(volume, false);
      ComboSettlement();
    }
    Volume(volume, true);
    age = 0;
    combo::Zero();

    // The effect's own placement, or 0.7 up for the top volume, becomes its place on the cat.
    if (AttackParticle) {
      if (Object* fx = AttackParticle.Instantiate(&object()); fx && top) {
        fx->transform().SetLocalPosition(transform().Up() * 0.7f);
        fx->transform().SetLocalRotation(kIdentity);
      }
    }
  } else if (AttackNow && !Playing(AnimationAttackL) && !Playing(AnimationAttackR) &&
             !Playing(AnimationAttackUpL) && !Playing(AnimationAttackUpR)) {
    AttackNow = false;
  }

  if (InputX != 0 || InputY != 0) {
    if (AttackNow) {
      Face();
      InputX *= 0.25f;
      InputY *= 0.25f;
    } else {
      if (!Playing(AnimationWalk)) {
        if (Anim) Anim->SetSpeed(Clip(AnimationWalk), 1.25f);
        CrossFade(AnimationWalk);
        AttackAnimationCnt = 0;
        WaitAnimationCnt = 0;
      }
      Face();
    }
    direction = vec3(InputX, 0, InputY);
    transform().SetPosition(transform().Position() + direction * dt * Speed);
    return;
  }

  if (AttackNow) {
    WaitAnimationCnt = 0;
    return;
  }
  WaitAnimationCnt += dt;
  float t = WaitAnimationCnt;
  if (t <= 5) {
    if (!Playing(AnimationWait00)) {
      CrossFade(AnimationWait00);
      AttackAnimationCnt = 0;
    }
  } else if (t <= 10) {
    if (!Playing(AnimationWait01) && !Playing(AnimationWait02)) {
      CrossFade(AnimationWait01);
      if (Anim) Anim->PlayQueued(Clip(AnimationWait02));
    }
  } else if (t <= 15) {
    if (!Playing(AnimationRollUp) && !Playing(AnimationWait03)) {
      CrossFade(AnimationRollUp);
      if (Anim) Anim->PlayQueued(Clip(AnimationWait03));
    }
  }
}

void Cat::Face() {
  vec3 p = transform().Position();
  // A point far off in the stick's direction, used only for its direction. It lies at height 0, so
  // the look may tilt a little until OnFrame flattens it.
  vec3 target(p.x + 100 * InputX, 0, p.z + 100 * InputY);
  quat now = transform().Rotation();
  transform().SetRotation(Slerp(now, LookRotation(target - p, vec3(0, 1, 0), now), 0.5f));
}

// ---- Hit windows and the combo ----

void Cat::HitWindow(Handle<Object>& volume, float& age, float dt) {
  // A closed volume keeps its age; PawWalkIdle sets it to 0 on opening.
  if (!VolumeOn(volume)) return;
  age += dt;
  if (Reached(age, kHitWindow)) {
    age = 0;
    Volume(volume, false);
    ComboSettlement();
  }
}

void Cat::ComboSettlement() {
  if (combo::Settle() && SoundController) SoundController->SeCatComboIncPlay();
  ShowComboGauge();
}

void Cat::ShowComboGauge() {
  const combo::Gauge gauge = combo::GaugeOf(Params::ComboCount);
  if (gauge.shown)
    if (Slider* s = ComboSlider.Get()) s->SetValue(gauge.value);
  if (Object* fill = ComboFill.Get(); fill && fill->ActiveSelf() != gauge.shown)
    fill->SetActive(gauge.shown);
}

// ---- The special attack ----

void Cat::ChechSpecialAttackDistance(vec3 e) {
  // Keeps the nearest of the points offered during a frame. OnFrame clears the flag, so the first
  // offer after it is taken whatever the old distance was. The choice uses the full distance,
  // while the second one, which steers the dash, ignores height: from the origin to (3, 2, 4) they
  // are about 5.39 and 5.
  vec3 p = transform().Position();
  float d = Distance(p, e);
  if (SpecialAttackTarget && !(d < SpecialAttackDistance)) return;
  SpecialAttackTarget = true;
  SpecialAttackPosition = vec3(e.x, 0.1f, e.z);
  SpecialAttackDistance = d;
  SpecialAttackDistance2 = Distance(vec3(p.x, 0.1f, p.z), SpecialAttackPosition);
}

void Cat::Charging(float dt) {
  if (SpecialAttackTarget) {
    TurnToTarget();
    MarkerUpdate(dt);
  } else {
    HideMarker();
  }
  float gauge = AttackPower();
  if (gauge < 0.95f) {
    if (!Playing(AnimationKetsuWait00)) {
      CrossFade(AnimationKetsuWait00);
      // Cleared as the charging clip begins, so the notice for a full gauge comes once per charge.
      SpecialFullParticleFlg = false;
      if (SoundController) SoundController->SeCatSpecialChargePlay();
    }
  } else if (!Playing(AnimationKetsuWait02)) {
    CrossFade(AnimationKetsuWait02);
    if (SoundController) SoundController->SeCatSpecialChargePurinPlay();
  }

  ps::Joybutton* button = Joybutton.Get();
  // An exact comparison: it relies on the button holding its gauge at precisely 1 when full.
  if (gauge == 1 && !SpecialFullParticleFlg) {
    SpecialFullParticleFlg = true;
    // A full gauge is of use only with a target and a charge in hand. Otherwise the gauge and the
    // button's flags are cleared here, before ButtonDown2 is read below, so no dash starts.
    if (SpecialAttackTarget && Params::AttackPowerCount != 0) {
      if (SpecialFullParticle) SpecialFullParticle.Instantiate(&object());
      Notice<LockonText>(LockonTextPrefab);
      if (SoundController) SoundController->SeCatSpecialLockonPlay();
    } else {
      Notice<UnlockText>(UnlockTextPrefab);
      if (button) {
        button->AttackPower = 0;
        button->ButtonDown2 = false;
        button->ButtonPress = false;
      }
      if (SoundController) SoundController->SeCatSpecialChargeUnlockPlay();
    }
  }

  // The release spends one charge and resets both dash timers, so nothing carries over from an
  // earlier dash.
  if (button && button->ButtonDown2) {
    Mode = ModeType::Special;
    Params::SetAttackPowerCount(Params::AttackPowerCount - 1);
    SpecialAttackNullTime = 0;
    SpecialAttackCollider = 0;
    if (Anim) Anim->SetSpeed(Clip(AnimationAttackKetsu), 1.25f);
    CrossFade(AnimationAttackKetsu);
    // Remembered because Dash has to switch this effect off when it ends.
    special_effect_ = Handle<Object>(SpecialAttackParticle ? SpecialAttackParticle.Instantiate(&object())
                                                           : nullptr);
    if (SoundController) {
      SoundController->SeCatSpecialChargeStop();
      SoundController->SeCatSpecialChargeAttackPlay();
      SoundController->SeCatSpecialChargeGoPlay();
    }
    Params::isCatSpecial = true;
    if (SoundController) SoundController->BgmCatSpecialPlay();
  }
}

void Cat::Dash(float dt) {
  if (SpecialAttackTarget) {
    MarkerUpdate(dt);
    // Within 0.5 of the target the cat keeps its heading, since the direction to a point almost
    // underfoot swings wildly.
    if (SpecialAttackDistance2 > 0.5f) TurnToTarget();
    // Fast until 3 units from the target, then slow, so the cat stays near it instead of shooting
    // past.
    float speed = SpecialAttackDistance2 > 3 ? 10.0f : 3.0f;
    transform().SetPosition(transform().Position() + transform().Forward() * (dt * speed));
    SpecialAttackNullTime = 0;
  } else {
    HideMarker();
    transform().SetPosition(transform().Position() + transform().Forward() * (dt * 10));
    SpecialAttackNullTime += dt;
  }

  SpecialAttackCollider += dt;
  // The volume is on for a single frame in each 0.2 s, about one in twelve at 60 frames a second,
  // so a long dash strikes repeatedly.
  if (Reached(SpecialAttackCollider, kSpecialPulse)) {
    SpecialAttackCollider = 0;
    Volume(CatAttackSpecial, true);
  } else {
    Volume(CatAttackSpecial, false);
  }

  ps::Joybutton* button = Joybutton.Get();
  // The necklace number lengthens the dash: a full gauge lasts 2 s with number 0 and 3 s with
  // number 1.
  if (button) button->AttackPower -= dt / static_cast<float>(Params::NecklaceNo + 2);
  // The dash ends when the gauge is empty, after more than 0.5 s without a target, or at once if
  // there is no button to drain.
  if (!button || button->AttackPower <= 0 || SpecialAttackNullTime > 0.5f) {
    if (button) button->AttackPower = 0;
    Mode = ModeType::CycloneInit;
    Volume(CatAttackSpecial, false);
    // The dash effect shrinks away by itself once switched off.
    if (Object* fx = special_effect_.Get()) SwitchOffEffect(*fx);
    special_effect_.Reset();
    if (SoundController) {
      SoundController->SeCatSpecialChargeStop();
      SoundController->SeCatSpecialEndPlay();
    }
    Params::isCatSpecial = false;
    if (SoundController) SoundController->BgmMainPlay();
  }
}

// Lasts one frame and hands over to Spin. Both the end of a dash and a continue come through here.
void Cat::SpinStart() {
  if (Anim) Anim->SetSpeed(Clip(AnimationAttackKetsu), 1.25f);
  CrossFade(AnimationAttackKetsu);
  if (CycloneAttackParticle) CycloneAttackParticle.Instantiate(&object());
  Volume(CatAttackCyclone, true);
  Mode = ModeType::Cyclone;
  CycloneAttackCollider = 0;
}

void Cat::Spin(float dt) {
  float yaw = transform().EulerAnglesWorld().y;
  // 720 degrees a second for 0.5 s is one full turn.
  transform().SetRotation(Euler(0, yaw + kSpinRate * dt, 0));
  CycloneAttackCollider += dt;
  if (Reached(CycloneAttackCollider, kSpinTime)) {
    // An empty gauge matters here: at 0.1 or more, Normal would go straight into charging.
    if (Joybutton) Joybutton->AttackPower = 0;
    Mode = ModeType::Normal;
    Volume(CatAttackCyclone, false);
    CrossFade(AnimationWait00);
  }
}

// Brings the cat back after its last life was lost: the eyes return to the first material, the
// stars go, and a spin clears the space around it before normal play. Power has to be above 0, or
// the next hurt would count below it.
void Cat::Contunue() {
  dressed_.SetEyes(CatEyeMaterial.size() > 0 ? CatEyeMaterial[0] : nullptr);
  CatMaterials = dressed_.materials;
  if (Object* stars = object().Find("CatDamegeStarParticle(Clone)")) Destroy(stars);
  Mode = ModeType::CycloneInit;
  Power = 1;
}

// ---- Hurts ----

void Cat::OnCollisionEnter(const Collision& collision) {
  // A collision without contact points is still handled once, through its own collider.
  size_t points = std::max<size_t>(1, collision.contacts.size());
  for (size_t i = 0; i < points; ++i) {
    Collider* other = collision.contacts.empty() ? collision.collider
                                                 : collision.contacts[i].other_collider;
    if (!other || other->IsDestroyed()) continue;
    Object& o = other->object();
    const std::string& tag = o.Tag();
    // Coins are collected in every mode, while hurts count only in Normal. As HurtStart changes
    // the mode, further contacts of the same collision cannot hurt a second time.
    if (tag == "Coin") {
      PickUpCoin(o);
      continue;
    }
    if (Mode != ModeType::Normal) continue;
    if (tag == "EnemyWeapon") {
      HurtStart();
    } else if (tag == "Enemy") {
      // Touching an enemy that is itself being hurt costs nothing.
      if (EnemyHitTarget* enemy = FindBodyHurtTarget(o); enemy && !enemy->InDamageMode())
        HurtStart();
    }
  }
}

void Cat::DamageIntake() {
  if (DamageFlg != 0 && Mode == ModeType::Normal) HurtStart();
}

void Cat::HurtStart() {
  // A blast or wave still under way after the stage clear hurts no more.
  if (Params::isStageClear) return;
  Mode = ModeType::Damage;
  HideMarker();
  StartRoutine(coroutineDamage());
}

Routine Cat::coroutineDamage() {
  // The share picture: written whole or not at all, replacing the last one.
  CaptureScreenshot(Files::Path(Params::SocialFileName));
  if (SoundController) SoundController->SeCatDamagePlay();
  Power -= 1;
  dressed_.SetEyes(CatEyeMaterial.size() > 1 ? CatEyeMaterial[1] : nullptr);
  CatMaterials = dressed_.materials;
  if (SmokeParticle) SmokeParticle.Instantiate(transform().Position() + transform().Up(), kIdentity);
  if (Anim) Anim->Stop();
  // With lives left the routine does no more than start the clip; DamageStep returns the cat to
  // Normal when that clip is over.
  if (Power > 0) {
    if (Anim) Anim->Play(Clip(AnimationDamage00));
    co_await WaitSeconds(0.1);
    co_return;
  }
  if (Anim) {
    Anim->Play(Clip(AnimationDamage01));
    Anim->PlayQueued(Clip(AnimationDamage02));
  }
  // The fall plays for 1.5 s before the stars appear and the continue flag is raised. The mode
  // stays Damage, since DamageStep acts only with Power above 0.
  co_await WaitSeconds(1.5);
  if (DamageStarParticle)
    if (Object* stars = DamageStarParticle.Instantiate(&object())) {
      stars->transform().SetLocalPosition(vec3(0, 0, 0.7f));
      stars->transform().SetLocalRotation(kIdentity);
    }
  ContinueFlg = true;
  co_await WaitSeconds(0.1);
}

void Cat::DamageStep() {
  if (Power > 0 && !Playing(AnimationDamage00)) {
    Mode = ModeType::Normal;
    dressed_.SetEyes(CatEyeMaterial.size() > 0 ? CatEyeMaterial[0] : nullptr);
    CatMaterials = dressed_.materials;
  }
}

// ---- Registration ----

template <>
struct EnumNames<Cat::ModeType> {
  static const std::vector<std::string>* Names() {
    static const std::vector<std::string> names{"Normal", "Special", "CycloneInit", "Cyclone",
                                                "Damage"};
    return &names;
  }
};

// The camera tween in OnFrame names GlideCameraXpos as a string, which has to match the method
// entry registered here.
void Cat::Describe(TypeBuilder<Cat>& b) {
  CatWardrobe::Describe(b);
  // Before the attack button's step, which clears the press the cat reads.
  b.Order(-20)
      .Field("Speed", &Cat::Speed)
      .Field("Power", &Cat::Power)
      .Field("CameraXpos", &Cat::CameraXpos)
      .Field("Mode", &Cat::Mode)
      .Field("AttackParticle", &Cat::AttackParticle)
      .Field("LockonTextPrefab", &Cat::LockonTextPrefab)
      .Field("UnlockTextPrefab", &Cat::UnlockTextPrefab)
      .Field("SpecialFullParticle", &Cat::SpecialFullParticle)
      .Field("SpecialAttackParticle", &Cat::SpecialAttackParticle)
      .Field("CycloneAttackParticle", &Cat::CycloneAttackParticle)
      .Field("SmokeParticle", &Cat::SmokeParticle)
      .Field("DamageStarParticle", &Cat::DamageStarParticle)
      .Method("GlideCameraXpos", &Cat::GlideCameraXpos)
      .Method("Contunue", &Cat::Contunue);
}

}  // namespace ps
