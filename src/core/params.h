#pragma once
// The whole game state, in static fields that outlive scene loads. Every saved value is
// written to the preferences store the moment it changes.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/scene/component.h"

namespace ps {

class AdMob;

class Params : public Component {
 public:
  // ---- Types ----
  enum class ShopGloveStatusType { Disable = 0, New = 1, View = 2, Buy = 3 };
  enum class ShopBootsStatusType { Disable = 0, New = 1, View = 2, Buy = 3 };
  enum class ShopNecklaceStatusType { Disable = 0, New = 1, View = 2, Buy = 3 };
  enum class ShopCatStatusType { Disable = 0, New = 1, View = 2, Buy = 3 };
  enum class StageStatusType { Disable = 0, New = 1, Cleared = 2 };
  enum class CoinStatusType { Stay = 0, Add = 1, Sub = 2 };
  enum class AttackPowerStatusType { Stay = 0, Set = 1 };
  enum class ComboStatusType { Stay = 0, Set = 1 };
  enum class TargetStatusType { Stay = 0, Set = 1 };
  enum class AutoDialogType { Non = 0, Review = 1, Ad = 2 };
  enum class PresentType { Non = 0, Review = 1, Twitter = 2, Ad = 3 };

  static constexpr int kItemCount = 16;  // of each kind: gloves, boots, necklaces, cats
  static constexpr int kStageCount = 96;
  static constexpr int kLevelMax = 62;  // the level cap: the last index of LevelCoin
  static constexpr int kTransferLineCount = 183;

  // ---- Saved values ----
  static bool SettingBgm;
  static bool SettingSe;
  static int LevelNo;
  static int StageLevelNo;
  static int GloveNo;
  static int BootsNo;
  static int NecklaceNo;
  static int CatNo;
  static int CoinCount;
  static int AttackPowerCount;
  static int ComboCount;
  static int TargetCount;
  static std::array<ShopGloveStatusType, kItemCount> ShopGloveStatus;
  static std::array<ShopBootsStatusType, kItemCount> ShopBootsStatus;
  static std::array<ShopNecklaceStatusType, kItemCount> ShopNecklaceStatus;
  static std::array<ShopCatStatusType, kItemCount> ShopCatStatus;
  static std::array<StageStatusType, kStageCount> StageStatus;
  static std::string DailyDate;
  static bool NewIconShop;
  static bool NewIconShopGlove;
  static bool NewIconShopBoots;
  static bool NewIconShopNecklace;
  static bool NewIconShopCat;
  static bool NewStage;
  static bool NewDaily;
  static int AutoDialogCount;
  static std::string RestoreID;
  static std::string RestorePass;
  static std::string RestoreDate;

  // ---- Counter displays (not saved) ----
  static CoinStatusType CoinStatus;
  static int CoinShowCount;
  static int CoinDiv10;
  static AttackPowerStatusType AttackPowerStatus;
  static ComboStatusType ComboStatus;
  static TargetStatusType TargetStatus;

  // ---- Tables ----
  static constexpr std::array<int, kItemCount> GlovePrice{
      50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500};
  static constexpr std::array<int, kItemCount> BootsPrice = GlovePrice;
  static constexpr std::array<int, kItemCount> NecklacePrice = GlovePrice;
  static constexpr std::array<int, kItemCount> CatPrice{500, 500, 500, 500, 500, 500, 500, 500,
                                                        500, 500, 500, 500, 500, 500, 500, 500};
  static constexpr std::array<int, 4> AttackPowerCountPriceMultiply{5, 20, 35, 60};
  static constexpr std::array<int, 4> AttackPowerCountTable{1, 5, 10, 20};
  static constexpr std::array<int, kLevelMax + 1> LevelCoin = [] {
    std::array<int, kLevelMax + 1> t{};
    for (int i = 0; i <= kLevelMax; ++i) t[i] = i < 3 ? 50 : 100 * (i / 3);
    return t;
  }();

  // ---- Values of the running game (not saved) ----
  static int ShopGloveNo;
  static int ShopBootsNo;
  static int ShopNecklaceNo;
  static int ShopCatNo;
  static int ShopAttackPowerCountNo;
  static int TitleStageNo;
  static int StageNo;
  static int TitleRoomNo;
  static int BallColor;
  static int BalloonColor;
  static int BoxColor;
  static int HopingColor;
  static int ComboCheckCount;
  static bool isStageRnd;
  static bool isMaskNow;
  static bool isUiShop;
  static bool isContinue;
  static bool isStageClear;
  static bool isVelquin;
  static bool isVelquinAd;
  static bool isGame;
  static bool isCatSpecial;
  static bool isBoss;
  static PresentType PresentConfirmType;
  static std::string PassText;
  static std::string ServerData;
  static int isRestoreError;

  // ---- First rewarded-video network ----
  static bool AdMobRewardCompletet;
  static bool AdMobRewardInit;
  // The network's rewarded-video object; the network owns it (one per process).
  static AdMob& AdMobRewardVideo();
  // Reward event: log "AdMob Reward Bingo", AdMobRewardCompletet = true.
  static void HandleRewardBasedVideoRewarded();
  // Close event: AdMobRewardCollBack on "DialogPresent(Clone)" (nothing granted when there is
  // none), then the next video is loaded.
  static void HandleRewardBasedVideoRewardedClosed();

  // ---- Constants ----
  static constexpr const char* SocialFileName = "Social.png";
  static constexpr const char* VelquinAdFileName = "VelquinAd.png";
  static constexpr const char* DeviceName = "Android";
  // The bonus dialog that video results and the second network's events go to.
  static constexpr const char* kDialogPresentName = "DialogPresent(Clone)";
  static constexpr int PresentReviewMultiply = 3;
  static constexpr int PresentTwitterMultiply = 2;
  // Built-in identifiers are settings with the original's values as defaults: the store
  // page "market://details?id=" + "store_app_id", the maker's apps "market://search?q=pub:" +
  // "store_publisher", and "admob_app_id", "admob_unit_id".
  static std::string StoreAppUrl();
  static std::string StoreVelquinUrl();
  static std::string AdMobAppId();
  static std::string AdMobRewordId();

  // ---- Wiring to the rewarded-video networks and their day counters ----
  // Set where those live (at run time, not from a static initialiser); not reset with the
  // game state. Unset hooks do nothing and report no network available.
  struct RewardVideoHooks {
    // Start-up: initialise the first network with the app id, fetch its rewarded-video
    // object, load a video for the unit id; when register_handlers is true also register
    // HandleRewardBasedVideoRewarded / HandleRewardBasedVideoRewardedClosed.
    std::function<void(const std::string& app_id, const std::string& unit_id,
                       bool register_handlers)>
        AdMobStartUp;
    // The second network: initialise, load a rewarded video, send events to this object.
    std::function<void(const std::string& receiver)> AppLovinSetUp;
    // Localize.CheckAllCount.
    std::function<void()> CheckAllCount;
    // A network's count test (Localize.CheckAdMobCount ...) and its readiness.
    std::function<bool()> AdMobAvailable;
    std::function<bool()> AppLovinAvailable;
    std::function<bool()> VidmoAvailable;
  };
  static RewardVideoHooks& VideoHooks();
  // Points every hook at the process's networks and the day counters (a Params component
  // does this at its creation, before the start-up step).
  static void UseAdNetworks();

  // Called after every key Params writes (tests use it to interrupt a start).
  static std::function<void(std::string_view key)> OnKeySaved;

  // ---- Start-up ----
  void OnCreate() override;
  static void StartUp();
  static void GetPrefsAll();

  // ---- Counters ----
  static void AddCoinCount(int add);
  static void SubCoinCount(int sub);
  static int CalkCoinCount();
  static void SetComboCount(int count);
  static int CalkComboCount();
  static void SetAttackPowerCount(int count);
  static int CalkAttackPowerCount();
  static void SetTargetCount(int count);
  static int CalkTargetCount();

  // ---- Item and stage statuses ----
  static void SetGloveView(int No);
  static void SetBootsView(int No);
  static void SetNecklaceView(int No);
  static void SetCatView(int No);
  static void CalkGloveBuy(int No);
  static void CalkBootsBuy(int No);
  static void CalkNecklaceBuy(int No);
  static void CalkCatBuy(int No);
  static void CalcLevelUp();
  static void SetStageStatus(int No, StageStatusType status);
  static void CalcStageLevelUp();

  // ---- Equipment ----
  static void SetGloveNo(int No);
  static void SetBootsNo(int No);
  static void SetNecklaceNo(int No);
  static void SetCatNo(int No);

  // ---- Marks and settings ----
  static void NewDailyCheck();
  static void ClearNewStage();
  static void ClearNewDaily();
  static void DisableNewIconShop();
  static void DisableNewIconShopGlove();
  static void DisableNewIconShopBoots();
  static void DisableNewIconShopNecklace();
  static void DisableNewIconShopCat();
  static void SetSettingBgm(bool Setting);
  static void SetSettingSe(bool Setting);

  // ---- Transfer text ----
  static std::string GetRestoreData();
  // Applies Params::ServerData (password, date, then the transfer text). The whole file is
  // checked first; on any fault nothing is applied and the result is false.
  static bool SetRestoreData();
  static void SetRestoreData(const std::string& id, const std::string& pass,
                             const std::string& date);
  // The same check without applying anything.
  static bool CheckRestoreData(std::string_view server_data);

  // ---- Title offer checks ----
  static AutoDialogType CheckAutoDialogType();
  static PresentType CheckPresentType();
  static PresentType CheckPresentMovieType();
  static bool CheckVelquinAd();

  // Value names as saved.
  static std::string_view StatusName(StageStatusType s);
  template <typename E>
  static std::string_view StatusName(E s) {
    return ItemStatusName(static_cast<int>(s));
  }

  // Every field back to its initial value (process start).
  static void ResetDefaults();

 private:
  static std::string_view ItemStatusName(int value);
};

}  // namespace ps
