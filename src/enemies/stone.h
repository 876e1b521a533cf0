#pragma once
// A breakable stone (templates "Prefabs/Enemy/StoneAS" ... "StoneDL": type letter A-D, size
// letter). Room templates and boxes bring stones in; no wave does. It hops straight up as it
// appears and falls back, never moves sideways, takes no hit in its first 0.3 s, and breaks
// for a coin of 10 x (type + 1) x the size's coin factor. Touching it never hurts.
#include "enemies/enemy.h"

namespace ps {

class Stone : public Enemy {
 public:
  using ModeType = EnemyModeType;
  enum class StoneType { A = 0, B = 1, C = 2, D = 3 };

  // By type: hit points and coins before the size, the height factor of the health bar and
  // the combo text over it, and the hop it makes as it appears.
  struct TypeRow {
    float power;
    int coin;
    float height;
    float jump;
  };
  static const TypeRow& Row(StoneType type);

  TemplateRef SmokeParticle1;  // at the hit point of a hit it survives
  TemplateRef SmokeParticle2;  // where it breaks
  TemplateRef RingParticle;    // at every hit
  ModeType Mode = ModeType::Normal;
  StoneType Type = StoneType::A;
  int Coin = 0;
  vec3 Position{0};        // x and z stay where it appeared
  float MutekiTime = 0;    // seconds since it appeared: hits before 0.3 s are lost

  Stone() : Enemy(2, 2) {}  // the type's hit points from the start step on
  bool InDamageMode() const override { return Mode == ModeType::Damage; }
  void OnStart() override;
  void OnFrame() override;
  Routine coroutineDamage();
  static void Describe(TypeBuilder<Stone>& t);

 private:
  float Height() const { return Row(Type).height * SizeScale(Size); }
};

template <>
struct EnumNames<Stone::StoneType> {
  static const std::vector<std::string>* Names();
};

}  // namespace ps
