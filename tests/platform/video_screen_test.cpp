/*
 * Drives the video screen frame by frame and checks that its callback reports once, with true
 * after the full length and false after an early close, and that the screen object then goes away.
 */
#include "platform/app/video_screen.h"

#include <gtest/gtest.h>

#include "platform/io/settings.h"
#include "platform/services/video_networks.h"
#include "support/harness.h"

namespace ps {
namespace {

TEST(VideoScreenTest, PlaysItsLengthInRealTimeThenReportsWatched) {
  test::Harness h;
  Settings::Set("video_seconds", "1");
  World::SetTimeScale(0);  // a paused game still sees the video end
  std::vector<bool> reports;
  VideoScreen::InstallAsPresenter();
  PresentVideo("AdMob", [&](bool watched) { reports.push_back(watched); });
  // One second is 60 steps, so the report is due on the next one.
  h.Step(59);
  EXPECT_TRUE(reports.empty());
  EXPECT_NE(h.Find("VideoScreen"), nullptr);
  h.Step(1);
  EXPECT_EQ(reports, std::vector<bool>{true});
  h.Step(1);
  EXPECT_EQ(h.Find("VideoScreen"), nullptr);
  Settings::Reset();
}

TEST(VideoScreenTest, CloseButtonEndsItUnwatchedOnce) {
  test::Harness h;
  std::vector<bool> reports;
  VideoScreen::Show(h.world(), "Vidmo", [&](bool watched) { reports.push_back(watched); });
  h.Step(2);
  h.Tap("VideoScreen/Close");
  // Long enough to expose a second report after the close.
  h.Step(400);
  EXPECT_EQ(reports, std::vector<bool>{false});
  EXPECT_EQ(h.Find("VideoScreen"), nullptr);
}

}  // namespace
}  // namespace ps
