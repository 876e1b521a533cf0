#pragma once
// The display language, the game's texts in its five languages, the values of the maker's
// data file and the rewarded-video day counters. Every table holds one entry per language,
// indexed by the display language; the item-name grids are indexed [language][item].
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/params.h"
#include "platform/scene/component.h"
#include "platform/scene/routine.h"
#include "platform/ui/text_layout.h"

namespace ps {

class Text;

class Localize : public Component {
 public:
  enum LanguageType : int { Jp = 0, En = 1, Cn = 2, Tw = 3, Sp = 4 };
  static constexpr int kLanguageCount = 5;
  // Each language's short name in object names and addresses ("Image_tw", "..._tw.jpg").
  static constexpr std::array<const char*, kLanguageCount> kLanguageSuffix{"jp", "en", "cn", "tw",
                                                                           "sp"};

  // Try orders of the three rewarded-video networks (the digit of the data file's line 7).
  enum RewardAdCompanyType : int {
    AdMob_AppLovin_VidmoAds = 0,
    AdMob_VidmoAds_AppLovin = 1,
    AppLovin_AdMob_VidmoAds = 2,
    AppLovin_VidmoAds_AdMob = 3,
    VidmoAds_AdMob_AppLovin = 4,
    VidmoAds_AppLovin_AdMob = 5,
  };

  using Table = std::array<std::string, kLanguageCount>;
  using Grid = std::array<std::array<std::string, Params::kItemCount>, kLanguageCount>;
  using IntTable = std::array<int, kLanguageCount>;

  // The display language for a system language tag: "ja", "zh-Hant", "zh_TW", "es-419",
  // "pt_BR.UTF-8", ... Chinese without a variant is Simplified; unknown languages are English.
  static int LanguageFromSystem(const std::string& tag);
  // The CJK face the texts of a language are set in (Japanese outside Chinese).
  static text::CjkFace CjkFaceOf(int language);

  // The display language (a LanguageType); 0 until the first start-up sets it.
  static inline int Language = Jp;
  // The font of Chinese texts, the built-in "Arial.ttf"; set at start-up.
  static inline std::string FontArial;

  // The start-up's language step: the display language from the system language (or the
  // setting "language"), handed to the text layer, and the font of Chinese texts.
  static void StartLanguage();

  // Screens call this before they fill texts from the tables: in Simplified and Traditional
  // Chinese the given texts switch to FontArial; other languages keep the template's font.
  static void UseChineseFont(std::span<Text* const> texts);
  static void UseChineseFont(std::initializer_list<Text*> texts);

  // The display language clamped to a valid table index (English when out of range).
  static int L() { return Language >= 0 && Language < kLanguageCount ? Language : En; }

  static const Table ShopText;
  static const Table GloveText;
  static const Table BootsText;
  static const Table NecklaceText;
  static const Table CatText;
  static const Table ComboText;
  static const Table ComboText2;
  static const Table LockOnText;
  static const Table UnlockText;
  static const Table TargetText;
  static const Table SuperPawstrikeText;
  static const Table AttackPowerCountText;
  static const Table AttackPowerCountText2;
  static const Table AttackPowerText;
  static const Table SpecialAttackPowerText;
  static const Table SpecialAttackPowerTimeText;
  static const Grid GloveName;
  static const Grid BootsName;
  static const Grid NecklaceName;
  static const Grid CatName;
  static const Table DialogUiShopGloveBuyTitleText;
  static const Table DialogUiShopBootsBuyTitleText;
  static const Table DialogUiShopNecklaceBuyTitleText;
  static const Table DialogUiShopCatBuyTitleText;
  static const Table DialogUiShopAttackPowerCountBuyTitleText;
  static const Table DialogUiShopItemSetText;
  static const Table DialogAppQuitIconText;
  static const Table DialogAppQuitText;
  static const Table DialogUiShopItemSetingText;
  static const Table DialogUiShopItemSetNowText;
  static const Table DialogUiShopCatSetText;
  static const Table DialogUiShopCatSetingText;
  static const Table DialogUiShopCatSetNowText;
  static const Table Faq1Text;
  static const Table Faq2Text;
  static const Table Faq3Text;
  // The help page's keyboard keys: to move, to attack, and the back and full-screen keys.
  static const Table FaqKeys1Text;
  static const Table FaqKeys2Text;
  static const Table FaqKeys3Text;
  static const Table continueText;
  static const Table YesText;
  static const Table NoText;
  static const Table BuyText;
  static const Table DialogUiShopBuyFinishTitleText;
  static const Table DialogUiShopBuyCheckText;
  static const Table DialogUiShopNoCoinText;
  static const Table DialogPresentTextMovie;
  static const Table DialogPresentTextReview;
  static const Table DialogPresentTextTwitter;
  static const Table DialogPresentGetTextCoin;
  static const Table DialogReviewTitleText;
  static const Table DialogReviewMessageText;
  static const Table StageText;
  static const Table DailyText;
  static const Table DailyStageText;
  static const Table PresentText;
  static const Table OsusumeGameText;
  static const Table SettingText;
  static const Table Osusume2Text;
  static const Table VelquinTwitterText;
  static const Table LicenseText;
  static const Table PrivacyText;
  static const Table TransactionText;
  static const Table Migrate;
  static const Table MigrateDialogText;
  static const Table RestoreId;
  static const Table RestorePassword;
  static const Table Expiration;
  static const Table RestorePasswordInput;
  static const Table CreateNew;
  static const Table TimeOut;
  static const Table CommunicationError;
  static const Table Restore;
  static const Table RestoreDialogText;
  static const Table RestoreError;
  static const Table RestoreIdError;
  static const Table RestorePassError;
  static const Table RestoreExpiredError;
  static const Table RestoreRestored;

  // Address formats of the promotion picture, {0} = the promoted app's package suffix. Built
  // from the setting "server_base"; LoadServerAddresses rebuilds them after a settings change.
  static Table VelquinAdTextuerUrl;
  static void LoadServerAddresses();

  // Filled by the maker's data file; empty until it is parsed.
  static Table VelquinAdMessage;
  static Table SocialText;
  static std::array<RewardAdCompanyType, kLanguageCount> RewardAdCompany;
  static IntTable RewardAdAdMobMax;
  static IntTable RewardAdAppLovinMax;
  static IntTable RewardAdVidmoMax;
  static IntTable VelquinDatReviewBonus;
  static IntTable VelquinDatTwitterBonus;
  static IntTable VelquinDatAdBonus;
  static IntTable VelquinDatDialogOpen;
  static IntTable VelquinDatReviewRequest;
  static IntTable VelquinDatVelquinAd;
  static std::string TwitterMovieURL;
  static inline int VelquinAdMax = 0;
  static inline std::string VelquinAdTextuerFile;
  static inline std::string VelquinAdUrl;

  // The built-in copy of the maker's data file (ends with CR LF: 47 lines after the split).
  static const std::string DefaultServerDat;
  // Parses a whole copy of the data file and applies it only when every step succeeds.
  static bool SetVelquinDat(const std::string& ServerDat);

  // Rewarded-video day counters.
  static inline int RewardAdAdMobCount = 0;
  static inline int RewardAdAppLovinCount = 0;
  static inline int RewardAdVidmoCount = 0;
  static bool CheckAdMobCount();
  static bool CheckAppLovinCount();
  static bool CheckVidmoCount();
  static void SetAdMobCount();
  static void SetAppLovinCount();
  static void SetVidmoCount();
  static void CheckAllCount();
  // Under the day cap and ready to show a video (the readiness is asked of the network).
  static bool AdMobAvailable();
  static bool AppLovinAvailable();
  static bool VidmoAvailable();
  // The networks in the order a RewardAdCompanyType tries them.
  enum class RewardNetwork : int { AdMob = 0, AppLovin = 1, Vidmo = 2 };
  static std::array<RewardNetwork, 3> RewardAdOrder(RewardAdCompanyType type);

  // The language and the font, in the creation step: the screen transition and the logo
  // read the language in theirs, and a scene lists Localize before them.
  void OnCreate() override;
  // The rest of the start-up: the stored or built-in data file, then its download.
  void OnStart() override;
  // The data-file steps of the start-up: parse the stored copy (or the built-in one when it
  // is absent or does not parse), then start the download on `owner`.
  static void StartDataFile(Localize& owner);
  // Download of the data file; on a copy that parses whole it is applied, stored and the
  // promotion picture download starts. Both end with their owner.
  Routine IEnumeratorGetVelquinDat();
  Routine IEnumeratorGetAdTextuer();

  // Every value above that is not a fixed table back to its initial value (process start).
  static void ResetDefaults();

  // Every fixed text table and name grid by name, for checks that walk all texts (fonts, markup).
  static std::vector<std::pair<std::string_view, const Table*>> TextTables();
  static std::vector<std::pair<std::string_view, const Grid*>> NameGrids();
};

}  // namespace ps
