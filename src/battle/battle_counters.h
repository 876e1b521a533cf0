#pragma once
// The four counters of the battle canvas: coins, combo, special-attack charges and targets
// still alive. Each sits on its own object with a child "Text" (the number) and, but the
// coins, a child "TextTitle". None is told of a change: each watches the change status that
// the Params setters raise and redraws only while it is raised, clearing it through the
// getter. The coin counter rolls towards a new count in steps of at most 12 a second, with
// a coin sound on each step.
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"

namespace ps {

class SoundController;
class Text;

class CoinShow : public Component {
 public:
  Handle<ps::Text> Text;
  float WaitCount = 0;  // six times the seconds since the last step
  Handle<ps::SoundController> SoundController;

  void OnStart() override;
  void OnFrame() override;
};

class ComboShow : public Component {
 public:
  Handle<ps::Text> Text;
  void OnStart() override;
  void OnFrame() override;
};

class AttackPowerShow : public Component {
 public:
  Handle<ps::Text> Text;
  void OnStart() override;
  void OnFrame() override;
};

class TargetShow : public Component {
 public:
  Handle<ps::Text> Text;
  void OnStart() override;
  void OnFrame() override;
};

}  // namespace ps
