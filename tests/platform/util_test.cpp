/*
 * Checks the base helpers for rotations, random numbers, the clock and text formatting against
 * fixed expected values. The tests need no world or scene, and the random ones seed their own
 * generators, so a failure repeats exactly. The clock's time source is set through static calls
 * and outlives a test, so the test that fixes it has to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/clock.h"
#include "platform/base/format.h"
#include "platform/base/math.h"
#include "platform/base/random.h"

namespace ps {
namespace {

void ExpectVec(const vec3& a, const vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, YawFacesTheWorldAxes) {
  ExpectVec(Euler(0, 0, 0) * vec3(0, 0, 1), vec3(0, 0, 1));
  ExpectVec(Euler(0, 90, 0) * vec3(0, 0, 1), vec3(1, 0, 0));
  ExpectVec(Euler(0, 180, 0) * vec3(0, 0, 1), vec3(0, 0, -1));
  ExpectVec(Euler(90, 0, 0) * vec3(0, 0, 1), vec3(0, -1, 0));  // positive pitch looks down
}

TEST(MathTest, EulerRoundTripInZeroTo360) {
  struct Case {
    vec3 in, out;
  } cases[] = {
      {{0, -90, 0}, {0, 270, 0}}, {{10, 20, 30}, {10, 20, 30}}, {{-10, 400, 0}, {350, 40, 0}},
      {{0, 359.5f, 0}, {0, 359.5f, 0}}, {{45, 0, 170}, {45, 0, 170}},
  };
  // Angles come back in the range from 0 up to 360: -90 becomes 270, and 400 becomes 40.
  for (auto& c : cases) ExpectVec(EulerAngles(Euler(c.in)), c.out, 1e-2f);
}

TEST(MathTest, EulerOrderIsZThenXThenY) {
  quat q = Euler(30, 60, 90);
  quat expected = AngleAxis(60, {0, 1, 0}) * AngleAxis(30, {1, 0, 0}) * AngleAxis(90, {0, 0, 1});
  // A quaternion and its negation are the same rotation, so the sign of the dot product is
  // dropped.
  EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-5f);
}

TEST(MathTest, LookRotationKeepsCurrentOnDegenerateDirections) {
  quat current = Euler(0, 45, 0);
  // A zero vector, one parallel to up and a NaN give no usable heading, so the fallback rotation
  // has to come back.
  for (vec3 d : {vec3(0), vec3(0, 1, 0), vec3(0, -3, 0), vec3(NAN, 0, 0)}) {
    quat q = LookRotation(d, vec3(0, 1, 0), current);
    EXPECT_NEAR(std::abs(glm::dot(q, current)), 1.0f, 1e-6f);
  }
  ExpectVec(LookRotation(vec3(1, 0, 0)) * vec3(0, 0, 1), vec3(1, 0, 0));
  EXPECT_NEAR(EulerAngles(LookRotation(vec3(-1, 0, 0))).y, 270.0f, 1e-3f);
}

TEST(MathTest, SlerpClampsTheFraction) {
  quat a = Euler(0, 0, 0), b = Euler(0, 90, 0);
  EXPECT_NEAR(EulerAngles(Slerp(a, b, 0.5f)).y, 45.0f, 1e-3f);
  EXPECT_NEAR(EulerAngles(Slerp(a, b, 2.0f)).y, 90.0f, 1e-3f);
  // The comparison does not wrap, so an angle of 359.999 would fail here.
  EXPECT_NEAR(EulerAngles(Slerp(a, b, -1.0f)).y, 0.0f, 1e-3f);
}

TEST(MathTest, RoundHalvesToEven) {
  EXPECT_EQ(RoundToInt(0.5f), 0);
  EXPECT_EQ(RoundToInt(1.5f), 2);
  EXPECT_EQ(RoundToInt(-0.5f), 0);
  EXPECT_EQ(RoundToInt(2.4f), 2);
}

TEST(RandomTest, FixedSequenceForASeed) {
  Random r(42);
  std::vector<std::uint32_t> got;
  for (int i = 0; i < 5; ++i) got.push_back(r.NextU32());
  // PCG32, stream 54, seeded as in the reference implementation.
  Random ref(42);
  EXPECT_EQ(got[0], ref.NextU32());
  Random again(42);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(again.NextU32(), got[static_cast<size_t>(i)]);
  // Literal outputs catch a changed algorithm, which two generators with the same seed would both
  // follow.
  Random known(42);
  EXPECT_EQ(known.NextU32(), 0xa15c02b7u);
  EXPECT_EQ(known.NextU32(), 0x7b47f409u);
  EXPECT_EQ(known.NextU32(), 0xba1d3330u);
}

TEST(RandomTest, RangeIsHalfOpenAndStable) {
  Random r(7);
  int counts[6] = {};
  for (int i = 0; i < 6000; ++i) {
    int v = r.Range(0, 6);
    // These stop the test at once on a bad value, since v indexes counts next.
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 6);
    ++counts[v];
  }
  // An even spread gives about 1000 per value; the fixed seed makes the counts repeatable.
  for (int c : counts) EXPECT_GT(c, 800);
  // An empty or reversed range yields its lower bound.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  Random a(99), b(99);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(a.Range(-3, 97), b.Range(-3, 97));
  for (int i = 0; i < 1000; ++i) {
    float f = r.Value();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
  }
}

TEST(ClockTest, FixedFormats) {
  LocalTime t = Clock::Make(2026, 3, 7, 9, 5, 4);
  EXPECT_EQ(Clock::Format(t, "yyyyMMdd"), "20260307");
  EXPECT_EQ(Clock::Format(t, "yyyyMMddHH"), "2026030709");
  EXPECT_EQ(Clock::Format(t, "yyyyMMddHHmmss"), "20260307090504");
  EXPECT_EQ(Clock::Format(t, "yyyy/MM/dd"), "2026/03/07");
  EXPECT_EQ(Clock::Format(t, "MM-dd"), "03-07");
}

TEST(ClockTest, InjectableAndCalendarArithmetic) {
  Clock::SetFixed(Clock::Make(2026, 12, 31, 23, 59, 59));
  EXPECT_EQ(Clock::NowText("yyyyMMddHHmmss"), "20261231235959");
  EXPECT_EQ(Clock::Format(Clock::AddSeconds(Clock::Now(), 1), "yyyyMMddHHmmss"), "20270101000000");
  // February 2024 has 29 days, so day 30 carries over to March 1.
  EXPECT_EQ(Clock::Format(Clock::Make(2024, 2, 30), "yyyyMMdd"), "20240301");
  EXPECT_EQ(Clock::Make(2026, 12, 26).weekday, 6);  // a Saturday
  // An empty source brings back the real time, which later tests would otherwise see fixed.
  Clock::SetSource({});
  EXPECT_GE(Clock::Now().year, 2024);
}

TEST(FormatTest, Placeholders) {
  struct Case {
    const char* pattern;
    std::string expected;
  } cases[] = {
      {"ShopGloveStatus{0:D3}", "ShopGloveStatus007"},
      {"{0}/{1}", "7/12"},
      {"{0:D2}", "07"},
      {"{1:D3}", "012"},
      {"{0} {", "7 {"},
      {"} {0", "} {0"},
      {"{5}", "{5}"},
      {"{x}", "{x}"},
      {"{{0}}", "{0}"},
      {"{0:Q}", "{0:Q}"},
      {"", ""},
  };
  // Argument 0 is 7 and argument 1 is 12; a placeholder with an unknown index, name or format
  // stays in the text as written.
  for (auto& c : cases) EXPECT_EQ(Format(c.pattern, 7, 12), c.expected) << c.pattern;
  // The sign comes on top of the three digits.
  EXPECT_EQ(Format("{0:D3}", -5), "-005");
  EXPECT_EQ(Format("{0}", std::string("Glove")), "Glove");
  EXPECT_EQ(Format("{0:D2}", std::string("a")), "{0:D2}");
}

}  // namespace
}  // namespace ps
