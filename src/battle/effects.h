#pragma once
// Small components that give effect objects, shadows and pictures their motion and their
// end. They sit on templates and act by themselves; only ParticleOffSwitch is switched from
// code (the cat ends its dash effect with it). All run in game time and stand still while the
// game is paused.
//
//   ParticleOff                removes its object OffTime seconds after its start
//   ParticleOffSwitch          once Switch is set, shrinks its object to nothing in OffTime s
//                              ("easeOutQuad") and removes it
//   ParticleOffSwitchRotation  spins about the vertical at 600 degrees a second; once Switch
//                              is set, drops 100 units out of sight and is removed 0.5 s later
//   RawImageRotate             turns its picture clockwise at 180 degrees a second for ever
//   Shadow                     lies flat on the floor (height 0.05) under its parent
//   TextureUvScroll            scrolls its renderer's shared material: every user moves in step
//   AnimationSpeed             sets the speed of one clip of its object's animation player
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"
#include "platform/scene/routine.h"

namespace ps {

class Animation;

class ParticleOff : public Component {
 public:
  float OffTime = 1;
  void OnStart() override;
  static void Describe(TypeBuilder<ParticleOff>& t);
};

class ParticleOffSwitch : public Component {
 public:
  float OffTime = 1;
  bool Switch = false;   // set from outside to end the effect
  bool Switch2 = false;  // the end has begun
  void OnFrame() override;
  void GlideCallback();
  static void Describe(TypeBuilder<ParticleOffSwitch>& t);
};

class ParticleOffSwitchRotation : public Component {
 public:
  bool Switch = false;
  bool Switch2 = false;
  void OnFrame() override;
  Routine coroutineDestroy();
  static void Describe(TypeBuilder<ParticleOffSwitchRotation>& t);
};

class RawImageRotate : public Component {
 public:
  void OnStart() override;
};

class Shadow : public Component {
 public:
  static constexpr float kHeight = 0.05f;
  void OnFrame() override;
};

class TextureUvScroll : public Component {
 public:
  void OnFrame() override;
};

class AnimationSpeed : public Component {
 public:
  Handle<Animation> anim;
  std::string AnamationName;
  float AnamationSpeed = 1;
  // At the start step, before any frame step: the player on the same object has its clips
  // by then, whichever component comes first.
  void OnStart() override;
  static void Describe(TypeBuilder<AnimationSpeed>& t);
};

}  // namespace ps
