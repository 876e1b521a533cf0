// The four battle counters: what they show at the start, that they redraw only after a
// change, the coin counter's roll with its sounds, pausing and the Chinese title font.
#include "battle/battle_counters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/localize.h"
#include "core/params.h"
#include "display_fixture.h"
#include "platform/audio/audio.h"
#include "platform/scene/json.h"
#include "platform/ui/ui.h"

namespace ps {
namespace {

// Builds four small counter displays under the battle canvas, changes the battle's numbers, steps
// the world and reads back the texts, fonts and sounds that come out. The numbers are static
// Params fields that outlast the displays, so a loop over cases sets them again and removes the
// displays before the next round. Some tests write the fields directly to set up a stored state;
// others go through setters such as SetComboCount(), which also mark a change to be drawn.
class CountersTest : public test::DisplayTest {
 protected:
  // The four displays under the battle canvas, with their number and title texts in a font
  // of the template's own.
  void MakeDisplays() {
    auto display = [](const char* name, const char* type, bool title) {
      // A list of key and value pairs becomes a Json object, and one more brace level makes an
      // array; children must be an array because the title is pushed onto it.
      Json d = {{"name", name},
                {"components", {{{"type", "Rect"}}, {{"type", type}}}},
                {"children",
                 {{{"name", "Text"},
                   {"components", {{{"type", "Rect"}}, {{"type", "Text"}, {"font", "Round"}}}}}}}};
      if (title)
        d["children"].push_back(
            {{"name", "TextTitle"},
             {"components", {{{"type", "Rect"}}, {{"type", "Text"}, {"font", "Round"}}}}});
      return d;
    };
    for (const Json& d : {display("Coin", "CoinShow", false), display("Combo", "ComboShow", true),
                          display("AttackPower", "AttackPowerShow", true),
                          display("IconTarget", "TargetShow", true)})
      h.Build(d, Canvas());
  }
  Text* Number(const char* display) {
    return Canvas()->Find(std::string(display) + "/Text")->Get<Text>();
  }
  Text* Title(const char* display) {
    return Canvas()->Find(std::string(display) + "/TextTitle")->Get<Text>();
  }
  // Destroyed at once and not at the end of a frame, so that the next MakeDisplays() can reuse the
  // names and Find() cannot return an old display.
  void RemoveDisplays() {
    for (const char* d : kAll) h.world().DestroyNow(Canvas()->Find(d));
  }
  std::string Shown(const char* display) { return Number(display)->text; }
  // Counts from the start of the recording, as nothing here clears the recorder; a test that wants
  // the sounds of one roll subtracts an earlier count.
  int CoinSounds() {
    int n = 0;
    for (const AudioEvent& e : h.world().GetSystem<AudioSystem>()->Recorder()->Events())
      if (e.kind == AudioEvent::OneShot && e.clip == "se_coin") ++n;
    return n;
  }
  static constexpr const char* kAll[] = {"Coin", "Combo", "AttackPower", "IconTarget"};
};

TEST_F(CountersTest, ShowTheStoredValuesAndTheirTitlesAtTheStart) {
  struct Case {
    int combo;
    const char* combo_shown;
  };
  // The combo display shows one less than the stored count and stops at 0: 5 gives 4, 1 gives 0,
  // and 0 stays 0 instead of becoming -1.
  for (const Case& c : {Case{0, "0"}, Case{1, "0"}, Case{5, "4"}}) {
    Params::CoinCount = 1234;
    Params::ComboCount = c.combo;
    Params::AttackPowerCount = 3;
    Params::TargetCount = 7;
    MakeDisplays();
    h.Step();
    EXPECT_EQ(Shown("Coin"), "1234");
    EXPECT_EQ(Shown("Combo"), c.combo_shown) << "combo " << c.combo;
    EXPECT_EQ(Shown("AttackPower"), "3");
    EXPECT_EQ(Shown("IconTarget"), "7");
    EXPECT_EQ(Title("Combo")->text, "Combo");
    EXPECT_EQ(Title("AttackPower")->text, "Super\nPawstrike");
    EXPECT_EQ(Title("IconTarget")->text, "Target");
    RemoveDisplays();
  }
}

TEST_F(CountersTest, RedrawOnlyAfterAChangeAndThenWithTheLastValue) {
  MakeDisplays();
  h.Step(10);
  // Marks that only a redraw would replace.
  auto mark = [&] {
    for (const char* d : kAll) Number(d)->text = "mark";
  };
  mark();
  h.Step(30);
  for (const char* d : kAll) EXPECT_EQ(Shown(d), "mark") << d << " redrew without a change";

  // Several changes between two frames: drawn once, with the last value.
  Params::SetComboCount(3);
  Params::SetComboCount(6);
  Params::SetAttackPowerCount(1);
  Params::SetAttackPowerCount(2);
  Params::SetTargetCount(4);
  Params::SetTargetCount(5);
  h.Step();
  EXPECT_EQ(Shown("Combo"), "5");
  EXPECT_EQ(Shown("AttackPower"), "2");
  EXPECT_EQ(Shown("IconTarget"), "5");
  // Drawing puts the status back to Stay; were it left set, the next frames would draw the same
  // change again.
  EXPECT_EQ(Params::ComboStatus, Params::ComboStatusType::Stay);
  EXPECT_EQ(Params::AttackPowerStatus, Params::AttackPowerStatusType::Stay);
  EXPECT_EQ(Params::TargetStatus, Params::TargetStatusType::Stay);
  mark();
  h.Step(30);
  for (const char* d : kAll) EXPECT_EQ(Shown(d), "mark") << d << " redrew the same change twice";

  // A combo set back to 0 shows 0 once.
  Params::SetComboCount(0);
  h.Step();
  EXPECT_EQ(Shown("Combo"), "0");
  mark();
  h.Step(5);
  EXPECT_EQ(Shown("Combo"), "mark");
}

// A roll's step is a tenth of the gap in whole numbers, but at least 1: a gap of 25 gives 2, gaps
// of 1 and 5 give 1. The last step is cut short to land on the total, as in 124 to 125.
TEST_F(CountersTest, CoinCounterRollsTowardsTheNewCountWithASoundEachStep) {
  struct Case {
    int shown, add;
    std::vector<int> steps;
  };
  const Case cases[] = {
      {100, 25, {102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 125}},
      {40, 1, {41}},
      {0, 5, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("add " + std::to_string(c.add) + " to " + std::to_string(c.shown));
    Params::CoinCount = Params::CoinShowCount = c.shown;
    Params::CoinStatus = Params::CoinStatusType::Stay;
    MakeDisplays();
    h.Step(12);
    const int sounds = CoinSounds();
    Params::AddCoinCount(c.add);
    std::vector<int> seen;
    const double t0 = h.world().Time();
    double last_step = t0;
    // AddCoinCount() must have left Stay, or the loop ends at once with no steps seen. The bound
    // of 300 turns a roll that does not finish into a failed comparison instead of a hang.
    for (int i = 0; i < 300 && Params::CoinStatus != Params::CoinStatusType::Stay; ++i) {
      h.Step();
      const int v = std::stoi(Shown("Coin"));
      if (seen.empty() ? v != c.shown : v != seen.back()) {
        if (!seen.empty()) {
          EXPECT_GE(h.world().Time() - last_step, 1.0 / 12 - 1e-6) << "steps too close";
        }
        last_step = h.world().Time();
        seen.push_back(v);
      }
    }
    EXPECT_EQ(seen, c.steps);
    EXPECT_EQ(CoinSounds() - sounds, static_cast<int>(c.steps.size()));
    // At most twelve steps a second: 25 coins on 100 take about 1.1 s.
    EXPECT_NEAR(last_step - t0, c.steps.size() / 12.0, 1 / 12.0);
    h.Step(30);
    EXPECT_EQ(CoinSounds() - sounds, static_cast<int>(c.steps.size())) << "no sound at rest";
    RemoveDisplays();
  }
}

TEST_F(CountersTest, ASecondPickUpDuringARollRecomputesTheStep) {
  Params::CoinCount = Params::CoinShowCount = 100;
  MakeDisplays();
  h.Step(12);
  Params::AddCoinCount(25);  // steps of 2
  h.StepUntil([&] { return Shown("Coin") == "110"; });
  Params::AddCoinCount(100);  // a gap of 115: steps of 11
  std::vector<int> seen{110};
  // The value is recorded before the status is tested, so the final 225 is not lost when the roll
  // comes to rest on the same frame.
  h.StepUntil([&] {
    int v = std::stoi(Shown("Coin"));
    if (v != seen.back()) seen.push_back(v);
    return Params::CoinStatus == Params::CoinStatusType::Stay;
  });
  EXPECT_EQ(seen, (std::vector<int>{110, 121, 132, 143, 154, 165, 176, 187, 198, 209, 220, 225}));
}

TEST_F(CountersTest, ADisplayMadeWhileAChangeIsPendingShowsTheStoredValueThenRedraws) {
  Params::CoinCount = 100;
  Params::CoinShowCount = 90;
  Params::CoinStatus = Params::CoinStatusType::Add;
  // A tenth of the gap between 90 and 100, set by hand because AddCoinCount() is not called here.
  Params::CoinDiv10 = 1;
  Params::TargetCount = 6;
  Params::TargetStatus = Params::TargetStatusType::Set;
  MakeDisplays();
  h.Step();
  EXPECT_EQ(Shown("IconTarget"), "6");
  EXPECT_EQ(Params::TargetStatus, Params::TargetStatusType::Stay) << "redrawn through the getter";
  // The coin counter's first step goes back to the shown value plus one step and rolls on.
  EXPECT_EQ(Shown("Coin"), "100");
  h.StepUntil([&] { return Shown("Coin") != "100"; }, 20);
  EXPECT_EQ(Shown("Coin"), "91");
}

TEST_F(CountersTest, WhilePausedTheCoinsStopRollingAndTheOthersStillRedraw) {
  Params::CoinCount = Params::CoinShowCount = 10;
  MakeDisplays();
  h.Step(12);
  Params::AddCoinCount(5);
  h.StepUntil([&] { return Shown("Coin") == "11"; });
  // The time scale is static; ~DisplayTest() sets it back to 1 too, so a test that leaves early
  // does not pause the next one.
  World::SetTimeScale(0);
  Params::SetTargetCount(9);
  Params::SetComboCount(2);
  // Far longer than the four steps still due, a third of a second at twelve a second.
  h.Step(120);
  EXPECT_EQ(Shown("Coin"), "11");
  EXPECT_EQ(Shown("IconTarget"), "9");
  EXPECT_EQ(Shown("Combo"), "1");
  World::SetTimeScale(1);
  h.StepUntil([&] { return Params::CoinStatus == Params::CoinStatusType::Stay; });
  EXPECT_EQ(Shown("Coin"), "15");
}

TEST_F(CountersTest, InChineseOnlyTheChargeAndTargetTitlesTakeTheChineseFont) {
  for (int language : {Localize::Cn, Localize::Tw, Localize::En}) {
    Localize::Language = language;
    MakeDisplays();
    h.Step();
    const bool chinese = language != Localize::En;
    // SetUp() gives FontArial this name; Round comes from the template and shows that a font was
    // left alone.
    EXPECT_EQ(Title("AttackPower")->font, chinese ? "Arial.ttf" : "Round") << language;
    EXPECT_EQ(Title("IconTarget")->font, chinese ? "Arial.ttf" : "Round") << language;
    EXPECT_EQ(Title("IconTarget")->text, Localize::TargetText[language]);
    EXPECT_EQ(Title("Combo")->font, "Round") << language;
    for (const char* d : kAll) EXPECT_EQ(Number(d)->font, "Round") << d;
    RemoveDisplays();
  }
}

}  // namespace
}  // namespace ps
