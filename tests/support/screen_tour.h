#pragma once
// A walk through every screen and dialog of the game, for tests that look at each of them
// (pictures, layouts): the title with its stage select, start, settings, help, licence,
// transfer, bonus, review, promotion and quit dialogs; the shop screen with its pages and
// item dialogs; the battle with its pause, continue, quit, game-over and clear states.
//
// A tour runs in a world of the game's registry (headless or drawing) whose screen size is
// set, with the language setting chosen before it starts; it steps the world as a player's
// taps would, and calls `visit` at each stop, when the screen has settled.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/scene/world.h"
#include "support/looks.h"

namespace ps::test {

struct TourStop {
  std::string name;  // "title", "dialog_setting", "shop_UiShopGlove", ...
  // Objects of the 3D scene (not of a canvas) that the screen shows off: the UI must not
  // cover their faces.
  std::vector<std::string> featured;
};
using TourVisit = std::function<void(const TourStop&)>;

enum class TourPart { Title, Shop, Battle };
const char* TourPartName(TourPart part);
inline void PrintTo(TourPart part, std::ostream* os) { *os << TourPartName(part); }

// A tour in a look: every part in every language and window, named "Title_en_1280x720".
using TourCase = std::tuple<TourPart, Look>;
inline auto EveryTourCase() {
  return ::testing::Combine(::testing::Values(TourPart::Title, TourPart::Shop, TourPart::Battle),
                            ::testing::ValuesIn(kEveryLook));
}
inline std::string TourCaseName(const ::testing::TestParamInfo<TourCase>& i) {
  return std::string(TourPartName(std::get<0>(i.param))) + "_" + LookName(std::get<1>(i.param));
}

// A player some way into the game: the first twelve stages cleared and four more open, two
// gloves bought and the second worn, the first socks bought and not worn, five necklaces with
// the fifth worn, the fourth cat chosen, 12345 coins and 7 super paw strikes.
void SomeWayIn();

// Sets the clock and the services the tour needs and walks one part. Leaves the clock and
// the settings it set for the caller's tear-down to put back (Clock::SetSource({}),
// Settings::Reset()).
void Tour(World& world, TourPart part, const TourVisit& visit);

}  // namespace ps::test
