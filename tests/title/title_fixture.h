#pragma once
// The title scene played headless from a fresh save, in English, with a network and a fixed
// day (3 March 2024).
#include <gtest/gtest.h>

#include "core/params.h"
#include "platform/base/clock.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "support/harness.h"

namespace ps::test {

class TitleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::DeleteAll();
    Settings::Set("network", "on");
    Settings::Set("language", "en");
    Clock::SetFixed(Clock::Make(2024, 3, 3, 10, 0));
  }
  void TearDown() override {
    Settings::Reset();
    Clock::SetSource({});
  }
  // One title visit: the scene starts and its buttons come alive (the first visit of the
  // process at once, the others when the opening transition is over).
  void Visit() {
    h.LoadScene("Title");
    h.Step();
    ASSERT_TRUE(h.StepUntil([] { return !Params::isMaskNow; }, 600));
  }

  Harness h;
};

}  // namespace ps::test
