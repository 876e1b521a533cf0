// The template fields of the enemy kinds now that they share base classes: each kind takes
// the common fields and those of its own table, and still refuses one that only a sibling
// has, so a template cannot set what its kind does not use.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "enemies/register.h"
#include "platform/scene/registry.h"

namespace ps {
namespace {

struct KindFields {
  const char* kind;
  std::vector<std::string> takes;
  std::vector<std::string> refuses;
};

void PrintTo(const KindFields& k, std::ostream* os) { *os << k.kind; }

const std::vector<std::string> kCommon = {"Mode", "Size", "characterCoin", "ComboTextPrefab"};

class EnemyFieldsTest : public ::testing::TestWithParam<KindFields> {};

TEST_P(EnemyFieldsTest, TakesItsOwnAndCommonFieldsOnly) {
  Registry r;
  RegisterEnemies(r);
  const KindFields& k = GetParam();
  const TypeInfo* type = r.Find(k.kind);
  ASSERT_NE(type, nullptr);
  for (const std::string& f : kCommon) EXPECT_NE(type->FindField(f), nullptr) << f;
  for (const std::string& f : k.takes) EXPECT_NE(type->FindField(f), nullptr) << f;
  for (const std::string& f : k.refuses) EXPECT_EQ(type->FindField(f), nullptr) << f;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EnemyFieldsTest,
    ::testing::Values(
        // A walker.
        KindFields{"MouseZaco",
                   {"Material", "MaterialD", "SmokeParticle", "TornadoParticle", "SparkleParticle",
                    "InitSmokeParticle"},
                   {"MaterialC", "RingParticle", "AttckParticle", "SmokeParticle1"}},
        // A rider: a walker with a colour rotation.
        KindFields{"MouseBalloonZaco", {"Material", "MaterialC"}, {"RingParticle"}},
        // A boss: the walker's and its attack's effect.
        KindFields{"MouseRobot", {"Material", "MaterialD", "AttckParticle"}, {"AttckPrefab"}},
        KindFields{"MouseFat", {"AttckParticle", "AttckPrefab"}, {"MaterialC"}},
        // Kinds on the base alone, each without one of the walkers' fields.
        KindFields{"MouseBall", {"MaterialC", "SparkleParticle"}, {"Material", "MaterialD"}},
        KindFields{"MouseBox", {"MaterialC", "RingParticle"}, {"Material", "TornadoParticle"}},
        KindFields{"Stone",
                   {"SmokeParticle1", "SmokeParticle2", "RingParticle", "Type"},
                   {"Material", "SmokeParticle", "InitSmokeParticle"}}),
    [](const ::testing::TestParamInfo<KindFields>& i) { return std::string(i.param.kind); });

}  // namespace
}  // namespace ps
