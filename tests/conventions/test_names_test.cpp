// The tests' own names: every suite is named <Thing>Test (a parameter suite after what
// varies, "Languages/TitleTextsTest"), and a parameter prints as words, never as the bytes
// GoogleTest falls back to when a case has no PrintTo.
#include <gtest/gtest.h>

#include <string>

namespace ps {
namespace {

TEST(TestNamesTest, SuitesEndInTestAndParametersPrintReadably) {
  const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < all.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *all.GetTestSuite(i);
    const std::string name = suite.name();
    const std::string thing = name.substr(name.find('/') + 1);
    EXPECT_TRUE(thing.size() > 4 && thing.compare(thing.size() - 4, 4, "Test") == 0)
        << "suite " << name << " is not named <Thing>Test";
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const ::testing::TestInfo& test = *suite.GetTestInfo(j);
      const char* param = test.value_param();
      if (!param) continue;
      EXPECT_EQ(std::string(param).find("-byte object"), std::string::npos)
          << name << "." << test.name() << " prints its parameter as bytes: give it a PrintTo";
    }
  }
}

}  // namespace
}  // namespace ps
