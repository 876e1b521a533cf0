/*
 * Gives tests of the static Params state a known start and lists the names of its saved keys.
 * Params, Localize, the store and the clock outlive a test object, so ParamsTest puts them back
 * before and after each test. FieldKeys and AllKeys spell the key names out on their own, so that
 * a test can compare the store with them.
 */
#pragma once
// A fresh store, fresh game state, a fixed clock and known data-file digits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/localize.h"
#include "core/params.h"
#include "platform/base/clock.h"
#include "platform/base/format.h"
#include "platform/io/prefs.h"
#include "platform/scene/world.h"
#include "support/harness.h"

namespace ps::test {

class ParamsTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // Everything back to the fixture's starting point (tests that loop over cases call it again).
  void Fresh() {
    // The resets come before the assignments below, so that they cannot undo them.
    test::ResetStatics();
    Prefs::DeleteAll();
    Clock::SetFixed(Clock::Make(2024, 5, 17, 14, 30));
    Localize::Language = Localize::En;
    // The digits of the built-in data file.
    Localize::VelquinDatReviewBonus = {0, 0, 2, 2, 2};
    // These tables are indexed by language. A 0 turns the offer off there, and a 2 asks for level
    // 2 or higher.
    Localize::VelquinDatTwitterBonus = {0, 0, 2, 2, 2};
    Localize::VelquinDatAdBonus = {2, 2, 2, 2, 2};
    Localize::VelquinDatDialogOpen = {2, 2, 2, 2, 2};
    Localize::VelquinDatReviewRequest = {2, 2, 2, 2, 2};
    Localize::VelquinDatVelquinAd = {2, 2, 2, 2, 2};
    Localize::VelquinAdMax = 4;
    Params::VideoHooks() = {};
  }
  void TearDown() override {
    // Hooks set by a test may capture its local variables by reference, and those are gone by now.
    Params::VideoHooks() = {};
    Clock::SetSource({});
    test::ResetStatics();
    Prefs::DeleteAll();
  }
};

// Every key of the save-key table that Params loads into a field.
inline std::vector<std::string> FieldKeys() {
  // The 20 keys with plain names come first, then the numbered ones are built from their patterns.
  std::vector<std::string> keys{"SettingBgm",
                                "SettingSe",
                                "NewIconShop",
                                "NewIconShopGlove",
                                "NewIconShopBoots",
                                "NewIconShopNecklace",
                                "NewIconShopCat",
                                "NewStage",
                                "NewDaily",
                                "LevelNo",
                                "StageLevelNo",
                                "CoinCount",
                                "AttackPowerCount",
                                "ComboCount",
                                "TargetCount",
                                "GloveNo",
                                "BootsNo",
                                "NecklaceNo",
                                "CatNo",
                                "AutoDialogCount"};
  for (const char* p : {"ShopGloveStatus{0:D3}", "ShopBootsStatus{0:D3}",
                        "ShopNecklaceStatus{0:D3}", "ShopCatStatus{0:D3}"})
    for (int i = 0; i < 16; ++i) keys.push_back(Format(p, i));
  // D3 pads to three digits, so stage 7 is StageStatus007 and stage 95 is StageStatus095.
  for (int i = 0; i < 96; ++i) keys.push_back(Format("StageStatus{0:D3}", i));
  for (const char* k : {"DailyDate", "RestoreID", "RestorePass", "RestoreDate"}) keys.push_back(k);
  // 20 plain keys, 4 * 16 shop items, 96 stages and 4 texts make 184.
  return keys;
}

// The whole save-key table.
inline std::vector<std::string> AllKeys() {
  std::vector<std::string> keys = FieldKeys();
  for (const char* k :
       {"ReviewRequestFinish", "ReviewRequestDate", "TwitterDate", "TwitterHour", "AdHour",
        "AdHourCount", "VelquinAdBlink", "VelquinAdCount", "VelquinAdRequestFinish",
        "RewardAdAdMobCount", "RewardAdAppLovinCount", "RewardAdVidmoCount", "RewardAdAdMobDate",
        "RewardAdAppLovinDate", "RewardAdVidmoDate", "pawstrike_v2.dat"})
    keys.push_back(k);
  // The 16 keys added here bring the table to 200.
  return keys;
}

}  // namespace ps::test
