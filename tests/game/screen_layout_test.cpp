// Every screen and dialog of the game, laid out headless in every language at 1280 x 720,
// 800 x 600 and 600 x 800 and looked over for what covers a label or a face, what leaves
// the window, which buttons overlap and which labels read badly (see layout_audit.h).
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/base/clock.h"
#include "platform/io/settings.h"
#include "support/harness.h"
#include "support/layout_audit.h"
#include "support/looks.h"
#include "support/screen_tour.h"

namespace ps {
namespace {

class ScreenLayoutTest : public ::testing::TestWithParam<test::TourCase> {
 protected:
  void TearDown() override {
    Settings::Reset();
    Clock::SetSource({});
  }
};

TEST_P(ScreenLayoutTest, NothingCoveredCutOffOrHardToRead) {
  const auto& [part, look] = GetParam();
  Settings::Set("language", look.tag);
  test::Harness h{test::FreshSave()};
  h.world().SetScreenSize(look.width, look.height);
  int stops = 0;
  test::Tour(h.world(), part, [&](const test::TourStop& stop) {
    ++stops;
    test::LayoutAuditOptions options;
    options.featured = stop.featured;
    for (const std::string& fault : test::AuditLayout(h.world(), options))
      ADD_FAILURE() << stop.name << " " << test::LookName(look) << ": " << fault;
  });
  EXPECT_GT(stops, 5);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest, test::EveryTourCase(), test::TourCaseName);

}  // namespace
}  // namespace ps
