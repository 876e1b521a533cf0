#include "support/fixture_enemies.h"

#include <type_traits>

#include "platform/scene/json.h"

namespace ps::test {

Json FixtureTargetTemplate(const std::string& name) {
  return Json{{"name", name}, {"components", Json::array({Json{{"type", "FixtureTarget"}}})}};
}

namespace {

// Calls `fn` with each stand-in's kind name and a null pointer of its class.
template <typename F>
void EachStandIn(F&& fn) {
  fn("MouseZaco", static_cast<FixtureEnemy<MouseZaco>*>(nullptr));
  fn("MouseBox", static_cast<FixtureEnemy<MouseBox>*>(nullptr));
  fn("Stone", static_cast<FixtureEnemy<Stone>*>(nullptr));
  fn("MouseDaruma", static_cast<FixtureEnemy<MouseDaruma>*>(nullptr));
  fn("MousePunching", static_cast<FixtureEnemy<MousePunching>*>(nullptr));
  fn("MouseTrain", static_cast<FixtureEnemy<MouseTrain>*>(nullptr));
  fn("MouseFat", static_cast<FixtureEnemy<MouseFat>*>(nullptr));
}

template <typename T>
using Pointee = std::remove_pointer_t<T>;

}  // namespace

void RegisterFixtureEnemies(Registry& r) {
  r.AddComponent<FixtureTarget>("FixtureTarget");
  EachStandIn([&r](const char* kind, auto* tag) {
    using S = Pointee<decltype(tag)>;
    r.AddComponent<S>(std::string("Fixture") + kind).template Base<typename S::KindType>();
  });
}

std::string StandInType(const std::string& component) {
  std::string out = component;
  EachStandIn([&](const char* kind, auto*) {
    if (component == kind) out = std::string("Fixture") + kind;
  });
  return out;
}

HarnessOptions WithFixtureEnemies(std::function<void(Registry&)> more) {
  HarnessOptions o;
  o.test_types = [more](Registry& r) {
    RegisterFixtureEnemies(r);
    if (more) more(r);
  };
  return o;
}

Object* BuildFixtureEnemy(Harness& h, const std::string& name, const std::string& component, vec3 p,
                          const std::string& tag, Object* parent) {
  Json comps = Json::array({{{"type", "BoxCollider"}, {"size", {0.8, 0.8, 0.8}}}});
  if (!component.empty()) comps.push_back({{"type", StandInType(component)}});
  return h.Build(
      {{"name", name}, {"tag", tag}, {"position", {p.x, p.y, p.z}}, {"components", comps}}, parent);
}

EnemyHits HitsOf(Object& enemy) {
  EnemyHits hits;
  EachStandIn([&](const char*, auto* tag) {
    if (auto* e = enemy.Get<Pointee<decltype(tag)>>()) hits = {e->paw_hits, e->special_hits};
  });
  return hits;
}

void SetDamageMode(Object& enemy, bool on) {
  EachStandIn([&](const char*, auto* tag) {
    if (auto* e = enemy.Get<Pointee<decltype(tag)>>()) e->damage_mode = on;
  });
}

}  // namespace ps::test
