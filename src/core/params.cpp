/*
 * Keeps the game's state in static fields and mirrors the lasting part of it to Prefs, one key per
 * value. Start-up loads those keys through two tables and five status arrays, and on a first start
 * also writes the opening unlocks. After that a setter changes its field first and then saves it
 * through SaveInt or SaveString, which also tell the OnKeySaved listener. The same tables lay out
 * the transfer text, which is parsed into a temporary and checked whole before it replaces any
 * field. The checks at the end choose which offer to show from the level, per-language thresholds
 * and saved dates and counters.
 */
#include "core/params.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/localize.h"
#include "core/save_format.h"
#include "core/saved_values.h"
#include "platform/base/clock.h"
#include "platform/base/format.h"
#include "platform/base/log.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/scene/reflect.h"
#include "platform/scene/world.h"

namespace ps {

// ---- Storage (initial values come from ResetDefaults) ----
bool Params::SettingBgm;
bool Params::SettingSe;
int Params::LevelNo;
int Params::StageLevelNo;
int Params::GloveNo;
int Params::BootsNo;
int Params::NecklaceNo;
int Params::CatNo;
int Params::CoinCount;
int Params::AttackPowerCount;
int Params::ComboCount;
int Params::TargetCount;
std::array<Params::ShopGloveStatusType, Params::kItemCount> Params::ShopGloveStatus;
std::array<Params::ShopBootsStatusType, Params::kItemCount> Params::ShopBootsStatus;
std::array<Params::ShopNecklaceStatusType, Params::kItemCount> Params::ShopNecklaceStatus;
std::array<Params::ShopCatStatusType, Params::kItemCount> Params::ShopCatStatus;
std::array<Params::StageStatusType, Params::kStageCount> Params::StageStatus;
std::string Params::DailyDate;
bool Params::NewIconShop;
bool Params::NewIconShopGlove;
bool Params::NewIconShopBoots;
bool Params::NewIconShopNecklace;
bool Params::NewIconShopCat;
bool Params::NewStage;
bool Params::NewDaily;
int Params::AutoDialogCount;
std::string Params::RestoreID;
std::string Params::RestorePass;
std::string Params::RestoreDate;
Params::CoinStatusType Params::CoinStatus;
int Params::CoinShowCount;
int Params::CoinDiv10;
Params::AttackPowerStatusType Params::AttackPowerStatus;
Params::ComboStatusType Params::ComboStatus;
Params::TargetStatusType Params::TargetStatus;
int Params::ShopGloveNo;
int Params::ShopBootsNo;
int Params::ShopNecklaceNo;
int Params::ShopCatNo;
int Params::ShopAttackPowerCountNo;
int Params::TitleStageNo;
int Params::StageNo;
int Params::TitleRoomNo;
int Params::BallColor;
int Params::BalloonColor;
int Params::BoxColor;
int Params::HopingColor;
int Params::ComboCheckCount;
bool Params::isStageRnd;
bool Params::isMaskNow;
bool Params::isUiShop;
bool Params::isContinue;
bool Params::isStageClear;
bool Params::isVelquin;
bool Params::isVelquinAd;
bool Params::isGame;
bool Params::isCatSpecial;
bool Params::isBoss;
Params::PresentType Params::PresentConfirmType;
std::string Params::PassText;
std::string Params::ServerData;
int Params::isRestoreError;
bool Params::AdMobRewardCompletet;
bool Params::AdMobRewardInit;
std::function<void(std::string_view)> Params::OnKeySaved;

// Works on memory only: no key is written, so GetPrefsAll has to run afterwards to bring saved
// values back. The shop and stage marks become false here, although their load defaults in kBools
// are true. OnKeySaved is dropped too, so a listener must be set after this call; the hooks behind
// VideoHooks stay as they are.
void Params::ResetDefaults() {
  SettingBgm = true;
  SettingSe = true;
  LevelNo = 0;
  StageLevelNo = 0;
  GloveNo = BootsNo = NecklaceNo = -1;
  CatNo = 0;
  CoinCount = 0;
  AttackPowerCount = 1;
  ComboCount = 0;
  TargetCount = 0;
  ShopGloveStatus.fill(ShopGloveStatusType::Disable);
  ShopBootsStatus.fill(ShopBootsStatusType::Disable);
  ShopNecklaceStatus.fill(ShopNecklaceStatusType::Disable);
  ShopCatStatus.fill(ShopCatStatusType::Disable);
  StageStatus.fill(StageStatusType::Disable);
  DailyDate.clear();
  NewIconShop = NewIconShopGlove = NewIconShopBoots = NewIconShopNecklace = NewIconShopCat = false;
  NewStage = NewDaily = false;
  AutoDialogCount = 0;
  RestoreID.clear();
  RestorePass.clear();
  RestoreDate.clear();
  CoinStatus = CoinStatusType::Stay;
  CoinShowCount = 0;
  CoinDiv10 = 0;
  AttackPowerStatus = AttackPowerStatusType::Stay;
  ComboStatus = ComboStatusType::Stay;
  TargetStatus = TargetStatusType::Stay;
  ShopGloveNo = ShopBootsNo = ShopNecklaceNo = ShopCatNo = ShopAttackPowerCountNo = 0;
  TitleStageNo = 0;
  StageNo = 0;
  TitleRoomNo = 1;
  BallColor = BalloonColor = BoxColor = HopingColor = 0;
  ComboCheckCount = 0;
  isStageRnd = isMaskNow = isUiShop = isContinue = isStageClear = false;
  isVelquin = isVelquinAd = isGame = isCatSpecial = isBoss = false;
  PresentConfirmType = PresentType::Non;
  PassText.clear();
  ServerData.clear();
  isRestoreError = 0;
  AdMobRewardCompletet = false;
  AdMobRewardInit = false;
  OnKeySaved = nullptr;
}

namespace {

// The store links are made from the identifiers, each one setting.
constexpr const char* kStoreAppId = "store_app_id";
constexpr const char* kStorePublisher = "store_publisher";
// The network ids are engine settings ("admob_app_id", "admob_unit_id").
constexpr const char* kAdMobAppId = "admob_app_id";
constexpr const char* kAdMobRewordId = "admob_unit_id";

// Leaves room below the largest 32-bit int, so adding 1 to a stored count cannot overflow.
constexpr int kCountMax = 999999999;

// The position of a name is the numeric value of its status, since the code casts between the two
// in both directions. The names themselves are what is saved and transferred, so renaming one
// makes existing saves of that status fall back to the first name.
constexpr std::array<std::string_view, 4> kItemNames{"Disable", "New", "View", "Buy"};
constexpr std::array<std::string_view, 3> kStageNames{"Disable", "New", "Cleared"};

using P = Params;

// The saved booleans and integers by key, in the order of the save-key table.
struct BoolKey {
  const char* key;
  bool* field;
  bool def;
};
// An entry's position is also its index in Transfer::bools. The default counts only on loading;
// ResetDefaults sets its own values.
constexpr std::array<BoolKey, 9> kBools{{
    {"SettingBgm", &P::SettingBgm, true},
    {"SettingSe", &P::SettingSe, true},
    {"NewIconShop", &P::NewIconShop, true},
    {"NewIconShopGlove", &P::NewIconShopGlove, true},
    {"NewIconShopBoots", &P::NewIconShopBoots, true},
    {"NewIconShopNecklace", &P::NewIconShopNecklace, true},
    {"NewIconShopCat", &P::NewIconShopCat, true},
    {"NewStage", &P::NewStage, true},
    {"NewDaily", &P::NewDaily, false},
}};
// The bounds are inclusive and serve twice: for loading from Prefs and for refusing a transfer
// text. A low bound of -1 lets glove, boots and necklace hold no item index, while the cat number
// must be a real index.
struct IntKey {
  const char* key;
  int* field;
  int def, lo, hi;
};
constexpr std::array<IntKey, 11> kInts{{
    {"LevelNo", &P::LevelNo, 0, 0, P::kLevelMax},
    {"StageLevelNo", &P::StageLevelNo, 0, 0, P::kStageCount},
    {"CoinCount", &P::CoinCount, 0, 0, kCountMax},
    {"AttackPowerCount", &P::AttackPowerCount, 1, 0, kCountMax},
    {"ComboCount", &P::ComboCount, 0, 0, kCountMax},
    {"TargetCount", &P::TargetCount, 0, 0, kCountMax},
    {"GloveNo", &P::GloveNo, -1, -1, P::kItemCount - 1},
    {"BootsNo", &P::BootsNo, -1, -1, P::kItemCount - 1},
    {"NecklaceNo", &P::NecklaceNo, -1, -1, P::kItemCount - 1},
    {"CatNo", &P::CatNo, 0, 0, P::kItemCount - 1},
    {"AutoDialogCount", &P::AutoDialogCount, 0, 0, kCountMax},
}};

// Lines 1 to 22 of the transfer text, each by the key it holds. A repeat is written and
// skipped when read: line 3 (always "True", no key) and line 14 (the coin count again).
struct TransferLine {
  std::string_view key;
  bool repeat = false;
};
constexpr std::array<TransferLine, 22> kTransferHead{{
    {"SettingBgm"},
    {"SettingSe"},
    {"", true},
    {"NewIconShop"},
    {"NewIconShopGlove"},
    {"NewIconShopBoots"},
    {"NewIconShopNecklace"},
    {"NewIconShopCat"},
    {"NewStage"},
    {"NewDaily"},
    {"LevelNo"},
    {"StageLevelNo"},
    {"CoinCount"},
    {"CoinCount", true},
    {"AttackPowerCount"},
    {"ComboCount"},
    {"TargetCount"},
    {"GloveNo"},
    {"BootsNo"},
    {"NecklaceNo"},
    {"CatNo"},
    {"AutoDialogCount"},
}};
constexpr int kFirstStatusLine = static_cast<int>(kTransferHead.size()) + 1;

// The index of a saved value in its table by its key, or -1.
template <size_t N, typename Key>
constexpr int IndexOf(const std::array<Key, N>& table, std::string_view key) {
  for (size_t i = 0; i < N; ++i)
    if (table[i].key == key) return static_cast<int>(i);
  return -1;
}

// Every saved boolean and integer stands in the head once, and nothing else does.
constexpr bool HeadHoldsEachValueOnce() {
  // 22 entries less 2 repeats give 20, which equals 9 booleans plus 11 integers. As unknown and
  // doubled keys are refused first, equal counts mean that no saved value was left out.
  size_t held = 0;
  for (const TransferLine& h : kTransferHead) {
    if (h.repeat) continue;
    if (IndexOf(kBools, h.key) < 0 && IndexOf(kInts, h.key) < 0) return false;
    ++held;
    for (const TransferLine& other : kTransferHead)
      if (&other != &h && !other.repeat && other.key == h.key) return false;
  }
  return held == kBools.size() + kInts.size();
}
// ParseTransfer and GetRestoreData rely on this: a key not found in kBools is looked up in kInts
// with no test for -1, which as a size_t would index far outside the table.
static_assert(HeadHoldsEachValueOnce());

constexpr const char* kGlovePattern = "ShopGloveStatus{0:D3}";
constexpr const char* kBootsPattern = "ShopBootsStatus{0:D3}";
constexpr const char* kNecklacePattern = "ShopNecklaceStatus{0:D3}";
constexpr const char* kCatPattern = "ShopCatStatus{0:D3}";
constexpr const char* kStagePattern = "StageStatus{0:D3}";

// Calls f(key pattern, status array, value names) for the five status arrays in saved order.
template <typename F>
void ForEachStatusArray(F&& f) {
  // The order of these calls is the order of the status lines in the transfer text and of the
  // vectors in Transfer::statuses. The arrays differ in element type and size, so f has to be
  // generic.
  f(kGlovePattern, P::ShopGloveStatus, kItemNames);
  f(kBootsPattern, P::ShopBootsStatus, kItemNames);
  f(kNecklacePattern, P::ShopNecklaceStatus, kItemNames);
  f(kCatPattern, P::ShopCatStatus, kItemNames);
  f(kStagePattern, P::StageStatus, kStageNames);
}

// Integers and booleans are saved through here so that the listener hears of each key after its
// write. Callers that own a field set it beforehand, so the listener finds the new value there.
void SaveInt(std::string_view key, int value) {
  Prefs::SetInt(key, value);
  if (P::OnKeySaved) P::OnKeySaved(key);
}
void SaveBool(std::string_view key, bool value) { SaveInt(key, value ? 1 : 0); }
void SaveString(std::string_view key, std::string_view value) {
  Prefs::SetString(key, value);
  if (P::OnKeySaved) P::OnKeySaved(key);
}

// The match is exact, including case. When it fails, out keeps its old value, so callers must test
// the result.
template <size_t N>
bool ParseName(std::string_view text, const std::array<std::string_view, N>& names, int& out) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == text) {
      out = static_cast<int>(i);
      return true;
    }
  return false;
}


// A missing key takes names[0] as its text and so gives 0. An unknown name also gives 0 but is
// logged, so one damaged entry does not stop the rest from loading. For a stage, "Cleared" gives
// 2.
template <size_t N>
int LoadStatus(const std::string& key, const std::array<std::string_view, N>& names) {
  int v = 0;
  if (!ParseName(saved::Text(key, names[0]), names, v)) {
    saved::LogFallback(key, "is no status name", names[0]);
    return 0;
  }
  return v;
}

bool ValidItem(int No, const char* op) {
  if (No >= 0 && No < P::kItemCount) return true;
  LogError(std::string("Params.") + op + ": item " + std::to_string(No) + " out of range");
  return false;
}

// Does not check No; the caller must have done so, as it indexes the array directly. The key is
// built from the pattern, so item 7 of the gloves is saved under "ShopGloveStatus007".
template <typename Array, typename E>
void SetItemStatus(Array& items, const char* pattern, int No, E status) {
  items[No] = status;
  SaveString(Format(pattern, No), kItemNames[static_cast<int>(status)]);
}

// Buying item 2 marks it Buy, marks item 3 New and raises the level by one. The last item has no
// successor, so only its own status and the level change. A number out of range is logged and
// changes nothing, the level included.
template <typename Array>
void BuyItem(Array& items, const char* pattern, int No, const char* op) {
  using E = typename Array::value_type;
  if (!ValidItem(No, op)) return;
  SetItemStatus(items, pattern, No, E::Buy);
  if (No != P::kItemCount - 1) SetItemStatus(items, pattern, No + 1, E::New);
  P::CalcLevelUp();
}

template <typename Array>
void ViewItem(Array& items, const char* pattern, int No, const char* op) {
  if (ValidItem(No, op)) SetItemStatus(items, pattern, No, Array::value_type::View);
}

// A refused number leaves both the field and the saved key as they were. The low bound is passed
// in because -1 is allowed for some kinds of equipment and not for others.
void SetEquipment(int& field, const char* key, int No, int lo) {
  if (No < lo || No >= P::kItemCount) {
    LogError(std::string("Params: ") + key + " " + std::to_string(No) + " out of range");
    return;
  }
  field = No;
  SaveInt(key, No);
}

void ClearMark(bool& field, const char* key) {
  field = false;
  SaveBool(key, false);
}

// Takes 64 bits so that callers can add before the limit is applied. 999999999 + 2000000000 does
// not fit in an int, but here it arrives whole and is cut to 999999999; a negative sum becomes 0.
int ClampCount(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, 0, kCountMax));
}

int Lang() { return Localize::L(); }

// A transfer file parsed and checked, not yet applied.
struct Transfer {
  // The first two arrays run parallel to kBools and kInts, and statuses follows the order of
  // ForEachStatusArray. The contents count only when ParseTransfer returned true; after a failure
  // they may be partly filled.
  std::array<bool, kBools.size()> bools{};
  std::array<int, kInts.size()> ints{};
  std::array<std::vector<int>, 5> statuses;
  std::string daily;
};

// Pieces: 0 password, 1 date, then transfer line L at piece L + 1.
bool ParseTransfer(std::string_view file, Transfer& t) {
  std::vector<std::string_view> piece = SplitCrLf(file);
  // The last line sits at index kTransferLineCount + 1, hence at least two pieces more than there
  // are lines. This test must come before any use of line(), which does not check its index.
  // Surplus pieces at the end are ignored.
  if (piece.size() < static_cast<size_t>(P::kTransferLineCount) + 2) {
    LogWarning("Params: transfer file too short");
    return false;
  }
  auto line = [&](int L) { return piece[static_cast<size_t>(L) + 1]; };
  for (int L = 1; L <= static_cast<int>(kTransferHead.size()); ++L) {
    const TransferLine& head = kTransferHead[static_cast<size_t>(L - 1)];
    if (head.repeat) continue;
    if (int b = IndexOf(kBools, head.key); b >= 0) {
      // Any text other than "False" counts as true, so a boolean line cannot make the parse fail.
      t.bools[static_cast<size_t>(b)] = line(L) != "False";
      continue;
    }
    // Has to stay a reference into kInts: its address is used below to find the entry's position,
    // and a copy would break that.
    const IntKey& key = kInts[static_cast<size_t>(IndexOf(kInts, head.key))];
    int v = 0;
    // The range test keeps numbers that later serve as indices, such as GloveNo and LevelNo,
    // inside their tables. v is compared only once the text has parsed as a number.
    if (!ParseDecimal(line(L), &v) || v < key.lo || v > key.hi) {
      LogWarning("Params: transfer line " + std::to_string(L) + " (" + key.key +
                 ") is not a number in range");
      return false;
    }
    // The distance from the start of the table is the index, so "CoinCount" is stored in ints[2].
    t.ints[static_cast<size_t>(&key - kInts.data())] = v;
  }
  int L = kFirstStatusLine;
  size_t k = 0;
  bool ok = true;
  // L and ok live outside the lambda, so the line number runs on from one array to the next. After
  // the first bad name the remaining calls still happen, but their loops end at once and only one
  // warning is logged.
  ForEachStatusArray([&](const char*, const auto& items, const auto& names) {
    auto& out = t.statuses[k++];
    for (size_t i = 0; i < items.size() && ok; ++i, ++L) {
      int v = 0;
      if (!ParseName(line(L), names, v)) {
        LogWarning("Params: transfer line " + std::to_string(L) + " is no status name");
        ok = false;
      }
      out.push_back(v);
    }
  });
  if (!ok) return false;
  // The day is read at kTransferLineCount and not at L, so that constant must equal 23 + 4 *
  // kItemCount + kStageCount, the line after the last status. It has to grow along with the head
  // or the arrays.
  t.daily = std::string(line(P::kTransferLineCount));
  if (!saved::IsDayStamp(t.daily)) {
    LogWarning("Params: transfer day stamp is not yyyyMMdd");
    return false;
  }
  return true;
}

}  // namespace

// The static inside the function is built on first use, so hooks can be set at any point of
// start-up, whatever the order of static construction. Callers get the shared object itself, and
// hooks left unset are tested before they are called.
Params::RewardVideoHooks& Params::VideoHooks() {
  static RewardVideoHooks hooks;
  return hooks;
}

std::string Params::StoreAppUrl() { return "market://details?id=" + Settings::Get(kStoreAppId); }
std::string Params::StoreVelquinUrl() {
  return "market://search?q=pub:" + Settings::Get(kStorePublisher);
}
std::string Params::AdMobAppId() { return Settings::Get(kAdMobAppId); }
std::string Params::AdMobRewordId() { return Settings::Get(kAdMobRewordId); }

// Indexes the names without a check, so value must lie from 0 to 3.
std::string_view Params::ItemStatusName(int value) { return kItemNames[value]; }
std::string_view Params::StatusName(StageStatusType s) { return kStageNames[static_cast<int>(s)]; }

// ---- Start-up ----

void Params::OnCreate() {
  UseAdNetworks();
  StartUp();
}

// The test for a first start comes before anything here writes the cat 0 key, because buying cat 0
// below creates it. A first start owns cat 0 and has the other cats, the first glove, boots and
// necklace and stages 0 to 7 as New. The level stays at its loaded value, since CalkCatBuy does
// not raise it.
void Params::StartUp() {
  // A first start has no save: a cat 0 that fails to load is a damaged save, not a new one.
  const bool first_run = !Prefs::HasKey(Format(kCatPattern, 0));
  GetPrefsAll();
  if (first_run) {
    // One batch: a start cut short never leaves a save with no playable stage.
    Prefs::Batch batch;
    CalkCatBuy(0);
    for (int i = 1; i < kItemCount; ++i)
      SetItemStatus(ShopCatStatus, kCatPattern, i, ShopCatStatusType::New);
    SetItemStatus(ShopGloveStatus, kGlovePattern, 0, ShopGloveStatusType::New);
    SetItemStatus(ShopBootsStatus, kBootsPattern, 0, ShopBootsStatusType::New);
    SetItemStatus(ShopNecklaceStatus, kNecklacePattern, 0, ShopNecklaceStatusType::New);
    // Two groups of four: CalcStageLevelUp opens stages 8 to 11 on the fourth clear, so these
    // eight must be open from the start.
    for (int s = 0; s < 8; ++s) SetStageStatus(s, StageStatusType::New);
  }
  if (VideoHooks().AdMobStartUp)
    VideoHooks().AdMobStartUp(AdMobAppId(), AdMobRewordId(), !AdMobRewardInit);
  // Set only after the hook has received its negation, so the hook sees true on the first start-up
  // and false on later ones until ResetDefaults runs.
  AdMobRewardInit = true;
  AdMobRewardCompletet = false;
}

void Params::GetPrefsAll() {
  for (const auto& b : kBools) *b.field = saved::Bool(b.key, b.def);
  for (const auto& i : kInts) *i.field = saved::Int(i.key, i.def, i.lo, i.hi);
  // While the coin status is Stay, CalkCoinCount returns the shown number unchanged. Without this
  // line a loaded balance would not appear on the counter.
  CoinShowCount = CoinCount;
  ForEachStatusArray([](const char* pattern, auto& items, const auto& names) {
    using E = typename std::remove_reference_t<decltype(items)>::value_type;
    for (size_t i = 0; i < items.size(); ++i)
      items[i] = static_cast<E>(LoadStatus(Format(pattern, i), names));
  });
  DailyDate = saved::Day("DailyDate", kDayDefault);
  RestoreID = saved::Text("RestoreID", "");
  RestorePass = saved::Text("RestorePass", "");
  RestoreDate = saved::Text("RestoreDate", "");
}

// ---- Counters ----

void Params::AddCoinCount(int add) {
  // The balance is changed and saved at once, while CoinShowCount trails behind and is moved by
  // CalkCoinCount. With 100 shown and held, adding 250 gives a balance of 350 and a step of 25, so
  // the counter arrives after 10 calls.
  CoinStatus = CoinStatusType::Add;
  CoinCount = ClampCount(std::int64_t{CoinCount} + add);
  // The step comes from the gap to the shown number, not from add, so coins added during a running
  // count are taken into it.
  CoinDiv10 = (CoinCount - CoinShowCount) / 10;
  // A gap below 10 divides to 0 and the counter would stand still; a step of 1 covers a gap of 7
  // in 7 calls.
  if (CoinDiv10 == 0) CoinDiv10 = 1;
  SaveInt("CoinCount", CoinCount);
}

// Mirrors AddCoinCount with the gap taken the other way round. Spending more than the balance is
// not refused: 30 minus 50 stores 0.
void Params::SubCoinCount(int sub) {
  CoinStatus = CoinStatusType::Sub;
  CoinCount = ClampCount(std::int64_t{CoinCount} - sub);
  CoinDiv10 = (CoinShowCount - CoinCount) / 10;
  if (CoinDiv10 == 0) CoinDiv10 = 1;
  SaveInt("CoinCount", CoinCount);
}

// Advances the counter by one step on each call, so the rate of calls sets its speed and a second
// caller would double it. From 0 to 25 the step is 2: twelve calls reach 24, and the thirteenth
// passes the balance and is set back to 25.
int Params::CalkCoinCount() {
  if (CoinStatus == CoinStatusType::Add) {
    CoinShowCount += CoinDiv10;
    if (CoinShowCount >= CoinCount) {
      CoinStatus = CoinStatusType::Stay;
      CoinShowCount = CoinCount;
    }
  } else if (CoinStatus == CoinStatusType::Sub) {
    CoinShowCount -= CoinDiv10;
    if (CoinCount >= CoinShowCount) {
      CoinStatus = CoinStatusType::Stay;
      CoinShowCount = CoinCount;
    }
  }
  return CoinShowCount;
}

void Params::SetComboCount(int count) {
  ComboStatus = ComboStatusType::Set;
  ComboCount = ClampCount(count);
  SaveInt("ComboCount", ComboCount);
}

// Reading also takes back the Set mark left by SetComboCount, so code that wants to know of a
// change must look at ComboStatus before this call. Attack power and target count work the same
// way.
int Params::CalkComboCount() {
  ComboStatus = ComboStatusType::Stay;
  return ComboCount;
}

void Params::SetAttackPowerCount(int count) {
  AttackPowerStatus = AttackPowerStatusType::Set;
  AttackPowerCount = ClampCount(count);
  SaveInt("AttackPowerCount", AttackPowerCount);
}

int Params::CalkAttackPowerCount() {
  AttackPowerStatus = AttackPowerStatusType::Stay;
  return AttackPowerCount;
}

void Params::SetTargetCount(int count) {
  TargetStatus = TargetStatusType::Set;
  TargetCount = ClampCount(count);
  SaveInt("TargetCount", TargetCount);
}

int Params::CalkTargetCount() {
  TargetStatus = TargetStatusType::Stay;
  return TargetCount;
}

// ---- Item and stage statuses ----

void Params::SetGloveView(int No) { ViewItem(ShopGloveStatus, kGlovePattern, No, "SetGloveView"); }
void Params::SetBootsView(int No) { ViewItem(ShopBootsStatus, kBootsPattern, No, "SetBootsView"); }
void Params::SetNecklaceView(int No) {
  ViewItem(ShopNecklaceStatus, kNecklacePattern, No, "SetNecklaceView");
}
void Params::SetCatView(int No) { ViewItem(ShopCatStatus, kCatPattern, No, "SetCatView"); }

void Params::CalkGloveBuy(int No) { BuyItem(ShopGloveStatus, kGlovePattern, No, "CalkGloveBuy"); }
void Params::CalkBootsBuy(int No) { BuyItem(ShopBootsStatus, kBootsPattern, No, "CalkBootsBuy"); }
void Params::CalkNecklaceBuy(int No) {
  BuyItem(ShopNecklaceStatus, kNecklacePattern, No, "CalkNecklaceBuy");
}
// Unlike the other three kinds, buying a cat neither marks the next one New nor raises the level.
void Params::CalkCatBuy(int No) {
  if (ValidItem(No, "CalkCatBuy"))
    SetItemStatus(ShopCatStatus, kCatPattern, No, ShopCatStatusType::Buy);
}

// Reached from BuyItem after the purchase is stored. At the top level the purchase therefore still
// counts, and only the level stays put.
void Params::CalcLevelUp() {
  // LevelCoin is indexed by the level: it never passes its last entry.
  if (LevelNo >= kLevelMax) return;
  ++LevelNo;
  SaveInt("LevelNo", LevelNo);
}

void Params::SetStageStatus(int No, StageStatusType status) {
  if (No < 0 || No >= kStageCount) {
    LogError("Params.SetStageStatus: stage " + std::to_string(No) + " out of range");
    return;
  }
  StageStatus[No] = status;
  SaveString(Format(kStagePattern, No), StatusName(status));
}

void Params::CalcStageLevelUp() {
  // Only a stage still marked New goes on from here, so clearing a stage again does not raise
  // StageLevelNo. Nothing counts while isStageRnd is set.
  if (isStageRnd || StageNo < 0 || StageNo >= kStageCount) return;
  if (StageStatus[StageNo] != StageStatusType::New) return;
  SetStageStatus(StageNo, StageStatusType::Cleared);
  StageLevelNo = std::min(StageLevelNo + 1, static_cast<int>(kStageCount));
  SaveInt("StageLevelNo", StageLevelNo);
  // StageLevelNo is the number of clears, not a stage index, so stages may be cleared in any
  // order. At 4 clears the loop opens stages 8 to 11, at 8 clears stages 12 to 15, and indices
  // past the last stage are skipped.
  if (StageLevelNo % 4 != 0) return;
  for (int i = 4; i <= 7; ++i) {
    int s = StageLevelNo + i;
    if (s >= kStageCount) continue;
    SetStageStatus(s, StageStatusType::New);
    NewStage = true;
    SaveBool("NewStage", true);
  }
}

// ---- Equipment ----

void Params::SetGloveNo(int No) { SetEquipment(GloveNo, "GloveNo", No, -1); }
void Params::SetBootsNo(int No) { SetEquipment(BootsNo, "BootsNo", No, -1); }
void Params::SetNecklaceNo(int No) { SetEquipment(NecklaceNo, "NecklaceNo", No, -1); }
// The low bound is 0, as in kInts, so a cat cannot be taken off, whereas the other three accept
// -1.
void Params::SetCatNo(int No) { SetEquipment(CatNo, "CatNo", No, 0); }

// ---- Marks and settings ----

void Params::NewDailyCheck() {
  std::string today = Today();
  // Leaving on an equal date keeps the mark cleared for the rest of the day once ClearNewDaily has
  // run. The test is for a different date, not a later one, so a clock set back also raises the
  // mark.
  if (DailyDate == today) return;
  DailyDate = today;
  SaveString("DailyDate", DailyDate);
  NewDaily = true;
  SaveBool("NewDaily", true);
}

void Params::ClearNewStage() { ClearMark(NewStage, "NewStage"); }
void Params::ClearNewDaily() { ClearMark(NewDaily, "NewDaily"); }
void Params::DisableNewIconShop() { ClearMark(NewIconShop, "NewIconShop"); }
void Params::DisableNewIconShopGlove() { ClearMark(NewIconShopGlove, "NewIconShopGlove"); }
void Params::DisableNewIconShopBoots() { ClearMark(NewIconShopBoots, "NewIconShopBoots"); }
void Params::DisableNewIconShopNecklace() { ClearMark(NewIconShopNecklace, "NewIconShopNecklace"); }
void Params::DisableNewIconShopCat() { ClearMark(NewIconShopCat, "NewIconShopCat"); }

void Params::SetSettingBgm(bool Setting) {
  SettingBgm = Setting;
  SaveBool("SettingBgm", Setting);
}

void Params::SetSettingSe(bool Setting) {
  SettingSe = Setting;
  SaveBool("SettingSe", Setting);
}

// ---- Transfer text ----

std::string Params::GetRestoreData() {
  std::string out;
  auto add = [&out](std::string_view line) {
    out += line;
    out += "\r\n";
  };
  auto flag = [](bool b) { return b ? "True" : "False"; };
  for (const TransferLine& head : kTransferHead) {
    // The entry without a key still needs its line, or the later ones would move up by one. The
    // repeated coin count has a key and takes the normal path below.
    if (head.key.empty()) {
      add("True");
    } else if (int b = IndexOf(kBools, head.key); b >= 0) {
      add(flag(*kBools[static_cast<size_t>(b)].field));
    } else {
      add(std::to_string(*kInts[static_cast<size_t>(IndexOf(kInts, head.key))].field));
    }
  }
  ForEachStatusArray([&](const char*, const auto& items, const auto&) {
    for (auto s : items) add(StatusName(s));
  });
  add(DailyDate);
  return out;
}

// A trial run of the parse: the result is thrown away and no field or key changes.
bool Params::CheckRestoreData(std::string_view server_data) {
  Transfer t;
  return ParseTransfer(server_data, t);
}

// Reads the text from ServerData, which must be filled beforehand. The parse finishes before the
// first assignment, so false means that fields and saved keys are untouched.
bool Params::SetRestoreData() {
  Transfer t;
  if (!ParseTransfer(ServerData, t)) return false;
  for (size_t i = 0; i < kBools.size(); ++i) *kBools[i].field = t.bools[i];
  for (size_t i = 0; i < kInts.size(); ++i) *kInts[i].field = t.ints[i];
  CoinShowCount = CoinCount;
  size_t k = 0;
  ForEachStatusArray([&](const char*, auto& items, const auto&) {
    using E = typename std::remove_reference_t<decltype(items)>::value_type;
    for (size_t i = 0; i < items.size(); ++i) items[i] = static_cast<E>(t.statuses[k][i]);
    ++k;
  });
  DailyDate = t.daily;

  // Saving starts only after the last field is set, so a listener called for the first key already
  // sees the complete new state. The batch stays open until the function returns and so spans all
  // the writes below.
  Prefs::Batch batch;
  for (const auto& b : kBools) SaveBool(b.key, *b.field);
  for (const auto& i : kInts) SaveInt(i.key, *i.field);
  ForEachStatusArray([](const char* pattern, const auto& items, const auto&) {
    for (size_t i = 0; i < items.size(); ++i) SaveString(Format(pattern, i), StatusName(items[i]));
  });
  SaveString("DailyDate", DailyDate);
  return true;
}

// Stores the three transfer credentials only. It neither reads ServerData nor applies a transfer,
// unlike the overload without arguments.
void Params::SetRestoreData(const std::string& id, const std::string& pass,
                            const std::string& date) {
  RestoreID = id;
  RestorePass = pass;
  RestoreDate = date;
  SaveString("RestoreID", RestoreID);
  SaveString("RestorePass", RestorePass);
  SaveString("RestoreDate", RestoreDate);
}

// ---- Title offer checks ----

namespace {
std::string_view ResultName(Params::AutoDialogType t) {
  constexpr std::array<std::string_view, 3> names{"Non", "Review", "Ad"};
  return names[static_cast<int>(t)];
}
std::string_view ResultName(Params::PresentType t) {
  constexpr std::array<std::string_view, 4> names{"Non", "Review", "Twitter", "Ad"};
  return names[static_cast<int>(t)];
}
}  // namespace

// Not a plain query: each call is counted and saved. If the language's threshold is 3, the first
// two calls return Non and the third restarts the count and goes on to the review test.
Params::AutoDialogType Params::CheckAutoDialogType() {
  const int L = Lang();
  AutoDialogCount = std::min(AutoDialogCount + 1, kCountMax);
  SaveInt("AutoDialogCount", AutoDialogCount);
  if (AutoDialogCount < Localize::VelquinDatDialogOpen[L]) {
    LogDebug("AutoDialogType:Non " + std::to_string(AutoDialogCount));
    return AutoDialogType::Non;
  }
  // Restarted whatever the outcome, so when no review is due the next attempt again waits for the
  // full number of calls.
  AutoDialogCount = 0;
  SaveInt("AutoDialogCount", 0);
  const int finish = saved::Int("ReviewRequestFinish", 0);
  const std::string date = saved::Text("ReviewRequestDate", kDayDefault);
  AutoDialogType result = AutoDialogType::Non;
  // Requires a review bonus of 0, while CheckPresentType requires one above or below 0. For a
  // given language the review is therefore offered by one of the two, not both.
  if (Localize::VelquinDatReviewBonus[L] == 0 && finish != 1 &&
      LevelNo >= Localize::VelquinDatReviewRequest[L]) {
    const std::string today = Today();
    if (date != today) {
      // Saving today's date limits the request to one a day, and CheckPresentType compares against
      // the same key.
      SaveString("ReviewRequestDate", today);
      result = AutoDialogType::Review;
    }
  }
  LogDebug(std::string("AutoDialogType:") + std::string(ResultName(result)));
  return result;
}

// Writes no key, so asking again gives the same answer until the level, the clock or the saved
// values change. Review is tested first and hides the second offer when both are due; a bonus of 0
// switches its offer off.
Params::PresentType Params::CheckPresentType() {
  const int L = Lang();
  const std::string today = Today();
  PresentType result = PresentType::Non;
  const int r = Localize::VelquinDatReviewBonus[L];
  if (r != 0 && saved::Int("ReviewRequestFinish", 0) != 1 && LevelNo >= r &&
      saved::Text("ReviewRequestDate", kDayDefault) != today) {
    result = PresentType::Review;
  } else {
    const int t = Localize::VelquinDatTwitterBonus[L];
    if (t != 0 && LevelNo >= t && saved::Text("TwitterDate", kDayDefault) != today &&
        saved::Text("TwitterHour", kHourDefault) != ThisHour()) {
      result = PresentType::Twitter;
    }
  }
  LogDebug(std::string("PresentType:") + std::string(ResultName(result)));
  return result;
}

Params::PresentType Params::CheckPresentMovieType() {
  const int L = Lang();
  int n = saved::Int("AdHourCount", 0, 0, kCountMax);
  // The count belongs to the hour saved in "AdHour", so in another hour it starts again from 0.
  // That hour itself is not written here.
  if (saved::Text("AdHour", kHourDefault) != ThisHour()) {
    SaveInt("AdHourCount", 0);
    n = 0;
  }
  if (VideoHooks().AppLovinSetUp) VideoHooks().AppLovinSetUp(kDialogPresentName);
  if (VideoHooks().CheckAllCount) VideoHooks().CheckAllCount();
  // An unset hook counts as not available. The condition below stops at the first hook that says
  // yes, and asks none of them once n has reached the limit for the language.
  auto available = [](const std::function<bool()>& f) { return f && f(); };
  PresentType result = PresentType::Non;
  if (n < Localize::VelquinDatAdBonus[L] &&
      (available(VideoHooks().AdMobAvailable) || available(VideoHooks().AppLovinAvailable) ||
       available(VideoHooks().VidmoAvailable))) {
    result = PresentType::Ad;
  }
  LogDebug(std::string("PresentType:") + std::string(ResultName(result)));
  return result;
}

// Like CheckAutoDialogType, it advances saved counters, so call it once per occasion. The tests at
// the top come first, so calls refused there are not counted.
bool Params::CheckVelquinAd() {
  const int L = Lang();
  // A count of 0 or below turns the promotion off.
  if (!isVelquinAd || LevelNo < Localize::VelquinDatVelquinAd[L] || Localize::VelquinAdMax <= 0)
    return false;
  // The upper bound of kCountMax - 1 leaves room for the 1 added, so the value written stays
  // within the range accepted on the next read.
  const int b = saved::Int("VelquinAdBlink", 0, 0, kCountMax - 1) + 1;
  SaveInt("VelquinAdBlink", b);
  if (b < Localize::VelquinDatDialogOpen[L]) return false;
  SaveInt("VelquinAdBlink", 0);
  const int c = saved::Int("VelquinAdCount", 0, 0, kCountMax - 1) + 1;
  // Runs in a circle: with a maximum of 3 the saved values are 1, 2, 0 and then 1 again. Returning
  // to 0 does not affect the result, which is true here in each case.
  SaveInt("VelquinAdCount", c < Localize::VelquinAdMax ? c : 0);
  return true;
}

}  // namespace ps
