#include "core/localize.h"

#include <algorithm>
#include <cctype>

#include "platform/io/settings.h"
#include "platform/scene/world.h"

namespace ps {
namespace {

using Table = Localize::Table;
using Grid = Localize::Grid;

// Lower case, '_' read as '-', and a POSIX locale's ".UTF-8" or "@euro" dropped.
std::vector<std::string> Subtags(const std::string& tag) {
  // Without a '.' or '@' the search gives npos and substr keeps the whole tag. "zh_Hant_TW.UTF-8"
  // is cut to "zh_Hant_TW" and comes out as "zh", "hant", "tw".
  std::string t = tag.substr(0, tag.find_first_of(".@"));
  // One empty subtag to begin with makes out.back() valid for the first character, and lets the
  // caller read front() even for an empty tag.
  std::vector<std::string> out(1);
  for (char c : t) {
    if (c == '-' || c == '_') {
      out.emplace_back();
    } else {
      // tolower is undefined for negative values other than EOF, and a plain char may be negative,
      // hence the cast.
      out.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

// Subtag 0 is the language, so both loops start at 1. The script is looked for in the whole tag
// before a region counts: "zh-Hans-HK" is simplified, although "zh-HK" is traditional. Plain "zh"
// ends as simplified.
bool ChineseIsTraditional(const std::vector<std::string>& subtags) {
  for (size_t i = 1; i < subtags.size(); ++i) {
    if (subtags[i] == "hans") return false;
    if (subtags[i] == "hant") return true;
  }
  // No script given: the regions that write traditional characters.
  for (size_t i = 1; i < subtags.size(); ++i) {
    if (subtags[i] == "tw" || subtags[i] == "hk" || subtags[i] == "mo") return true;
  }
  return false;
}

// "<word> Level1" .. "<word> Level16" in each language.
Grid LevelNames(const Table& word) {
  Grid g;
  for (int l = 0; l < Localize::kLanguageCount; ++l) {
    for (int i = 0; i < Params::kItemCount; ++i) {
      // Only the word is translated; index 0 becomes level 1, so the Spanish glove row starts with
      // "Guante Level1".
      g[l][i] = word[l] + " Level" + std::to_string(i + 1);
    }
  }
  return g;
}

// Uses the server_base setting as it stands at the call. The language suffix is filled in here,
// but {0} stays in the text as a placeholder.
Table AdPictureUrls() {
  const std::string base = Settings::Get("server_base");
  Table t;
  for (int l = 0; l < Localize::kLanguageCount; ++l) {
    t[l] = base + "/img/velquin_ad/{0}_" + Localize::kLanguageSuffix[l] + ".jpg";
  }
  return t;
}

}  // namespace

// Compares whole lower-case subtags, so "ja_JP.UTF-8" gives Jp, but a longer code that merely
// begins with "ja" does not. Other languages and an empty tag fall through to English.
int Localize::LanguageFromSystem(const std::string& tag) {
  const std::vector<std::string> subtags = Subtags(tag);
  const std::string& lang = subtags.front();
  if (lang == "ja") return Jp;
  if (lang == "zh") return ChineseIsTraditional(subtags) ? Tw : Cn;
  if (lang == "es") return Sp;
  return En;
}

// Order: Jp, En, Cn, Tw, Sp.
const Table Localize::ShopText = {"ショップ", "Shop", "商店", "商店", "tienda"};
// Besides being a caption, this word is the stem of the names in GloveName, so a change here
// changes those too. BootsText and NecklaceText are used the same way.
const Table Localize::GloveText = {"てぶくろ", "Glove", "手套", "手套", "Guante"};
// The strings say socks in all five languages, in spite of the member's name.
const Table Localize::BootsText = {"くつした", "Socks", "袜子", "襪子", "Calcetines"};
const Table Localize::NecklaceText = {"首輪", "Necklace", "项链", "項鍊", "Collar"};
const Table Localize::CatText = {"ネコ", "Cat", "猫", "貓", "Gato"};
// The tables have no fallback between languages, so Cn, Tw and Sp repeat the English word here
// instead of being left out.
const Table Localize::ComboText = {"コンボ", "Combo", "Combo", "Combo", "Combo"};
// Each language has to keep the {0}, or the value would have no place in the sentence.
const Table Localize::ComboText2 = {"コンボ {0}", "Combo {0}", "Combo {0}", "Combo {0}",
                                        "Combo {0}"};
const Table Localize::LockOnText = {"ロックオン", "LockOn", "LockOn", "LockOn", "LockOn"};
const Table Localize::UnlockText = {"アンロック", "Unlock", "Unlock", "Unlock", "Unlock"};
const Table Localize::TargetText = {"ターゲット", "Target", "目标", "目標", "Objetivo"};
const Table Localize::SuperPawstrikeText = {"スーパー\nパウストライク", "Super\nPawstrike",
                                                "超级爪击", "超級爪擊", "Súper\nzarpazo"};
// AttackPowerCountText2 holds the same wording without the line breaks, so the two have to be
// edited together.
const Table Localize::AttackPowerCountText = {"スーパーパウ\nストライク回数",
                                                  "Number of\nsuper paw strikes", "超级爪击\n次数",
                                                  "超級爪擊\n次數", "Número de\nsúper zarpazos"};
const Table Localize::AttackPowerCountText2 = {"スーパーパウストライク回数",
                                                   "Number of super paw strikes", "超级爪击次数",
                                                   "超級爪擊次數", "Número de súper zarpazos"};
const Table Localize::AttackPowerText = {"攻撃力", "Attack Power", "攻击力", "攻擊力",
                                             "Poder de ataque"};
const Table Localize::SpecialAttackPowerText = {
    "スーパーパウストライク攻撃力", "Super paw strike attack power", "超级爪击攻击力",
    "超級爪擊攻擊力", "Poder del súper zarpazo"};
const Table Localize::SpecialAttackPowerTimeText = {
    "スーパーパウストライク持続時間", "Super paw strike duration", "超级爪击持续时间",
    "超級爪擊持續時間", "Duración del súper zarpazo"};

// GloveText must be defined above this: objects in one source file are initialized in order of
// definition, and LevelNames would otherwise read strings that are not constructed yet. The same
// holds for the next two grids and their words.
const Grid Localize::GloveName = LevelNames(GloveText);
const Grid Localize::BootsName = LevelNames(BootsText);
const Grid Localize::NecklaceName = LevelNames(NecklaceText);
// Written out because a cat has a name of its own, not a word plus a level. Rows follow the
// language order and a column is one cat: index 1 is トラ, Tigger, 虎子, 虎子 and Tigre. A new cat needs
// an entry at the same position in all five rows.
const Grid Localize::CatName = {{
    {"ミケ", "トラ", "ハナ", "クロ", "モモ", "ミミ", "レオ", "タマ", "ムギ", "ルナ", "チビ",
     "コテツ", "ソラ", "マル", "チャチャ", "ヨル"},
    {"Bella", "Tigger", "Chloe", "Shadow", "Lucy", "Molly", "Jasper", "Kitty", "Smokey", "Luna",
     "Gizmo", "Simba", "Toby", "Loki", "Baby", "Midnight"},
    {"咪咪", "虎子", "花花", "小黑", "露露", "毛毛", "团团", "小咪", "灰灰", "月亮", "豆豆", "欢欢",
     "乐乐", "闪电", "宝宝", "午夜"},
    {"咪咪", "虎子", "花花", "小黑", "露露", "毛毛", "團團", "小咪", "灰灰", "月亮", "豆豆", "歡歡",
     "樂樂", "閃電", "寶寶", "午夜"},
    {"Pelusa", "Tigre", "Canela", "Sombra", "Nieve", "Mimí", "Chispa", "Gatita", "Humo", "Luna",
     "Trasto", "Rey", "Rayo", "Pillo", "Bebé", "Medianoche"},
}};

const Table Localize::DialogUiShopGloveBuyTitleText = {"てぶくろ購入", "Buy Glove", "购买手套",
                                                           "購買手套", "Comprar guante"};
const Table Localize::DialogUiShopBootsBuyTitleText = {"くつした購入", "Buy Socks", "购买袜子",
                                                           "購買襪子", "Comprar calcetines"};
const Table Localize::DialogUiShopNecklaceBuyTitleText = {
    "首輪購入", "Buy Necklace", "购买项链", "購買項鍊", "Comprar collar"};
const Table Localize::DialogUiShopCatBuyTitleText = {"ネコ購入", "Buy Cat", "购买猫", "購買貓",
                                                         "Comprar gato"};
const Table Localize::DialogUiShopAttackPowerCountBuyTitleText = {
    "スーパーパウストライク購入", "Buy super paw strikes", "购买超级爪击", "購買超級爪擊",
    "Comprar súper zarpazos"};
const Table Localize::DialogUiShopItemSetText = {
    "{0}を装備しますか？", "Equip the {0}?", "要装备{0}吗？", "要裝備{0}嗎？", "¿Equipar {0}?"};
const Table Localize::DialogAppQuitIconText = {"アプリ終了", "Quit application", "退出应用程序",
                                                   "退出應用程序", "Salir de la aplicación"};
const Table Localize::DialogAppQuitText = {"アプリを終了しますか？", "Quit the application？",
                                               "退出应用程序？", "退出應用程序？",
                                               "Salir de la aplicación?"};
const Table Localize::DialogUiShopItemSetingText = {"装備する", "Equip", "装备", "裝備",
                                                        "Equipar"};
const Table Localize::DialogUiShopItemSetNowText = {"装備中", "Equiping", "装备中", "裝備中",
                                                        "Equipado"};
const Table Localize::DialogUiShopCatSetText = {
    "{0}にしますか？", "Equip the {0}?", "要选择{0}吗？", "要選擇{0}嗎？", "¿Elegir a {0}?"};
const Table Localize::DialogUiShopCatSetingText = {"えらぶ", "Equip", "选择", "選擇", "Elegir"};
const Table Localize::DialogUiShopCatSetNowText = {"選択中", "Equiping", "已选择", "已選擇",
                                                       "Elegido"};
const Table Localize::Faq1Text = {"移動ボタン", "Move button", "移动按钮", "移動按鈕",
                                      "Botón de movimiento"};
const Table Localize::Faq2Text = {
    "攻撃ボタン\nボタンを長押しすると必殺技が出せます。",
    "Attack button\nHold down the button for a lethal attack.",
    "攻击按钮\n长按按钮可发动必杀攻击。",
    "攻擊按鈕\n長按按鈕可發動必殺攻擊。",
    "Botón de ataque\nMantenlo pulsado para un ataque letal.",
};
const Table Localize::Faq3Text = {
    "敵を続けて倒すとコンボになります。\n10コンボでスーパーパウストライクの回数が増えます！",
    "If you beat your enemies continously you will have a combo.\nIncrease your number of super "
    "paw strikes by reaching 10 combo!",
    "连续击败敌人即可形成连击。\n达成10连击即可增加超级爪击次数！",
    "連續擊敗敵人即可形成連擊。\n達成10連擊即可增加超級爪擊次數！",
    "Si derrotas enemigos seguidos harás un combo.\n¡Llega a 10 de combo para ganar más súper "
    "zarpazos!",
};
const Table Localize::FaqKeys1Text = {"キーボード：方向キーか WASD", "Keyboard: arrow keys or WASD",
                                      "键盘：方向键或 WASD", "鍵盤：方向鍵或 WASD",
                                      "Teclado: flechas o WASD"};
const Table Localize::FaqKeys2Text = {"キーボード：スペースキー", "Keyboard: Space", "键盘：空格键",
                                      "鍵盤：空白鍵", "Teclado: barra espaciadora"};
const Table Localize::FaqKeys3Text = {
    "Esc：戻る　　F11：全画面表示", "Esc: back    F11: full screen", "Esc：返回　　F11：全屏",
    "Esc：返回　　F11：全螢幕", "Esc: volver    F11: pantalla completa"};
const Table Localize::continueText = {"コンティニュー?", "continue?", "continue?", "continue?",
                                          "continue?"};
const Table Localize::YesText = {"はい", "Yes", "是的", "是的", "sí"};
const Table Localize::NoText = {"いいえ", "No", "没有", "沒有", "no"};
const Table Localize::BuyText = {"購入", "Buy", "购买", "購買", "comprar"};
const Table Localize::DialogUiShopBuyFinishTitleText = {"購入完了", "Purchased", "购买成功",
                                                            "購買成功", "Comprado"};
const Table Localize::DialogUiShopBuyCheckText = {
    "{0}を購入しますか？", "Buy {0}？", "要购买{0}吗？", "要購買{0}嗎？", "¿Comprar {0}?"};
const Table Localize::DialogUiShopNoCoinText = {"コインが足りません。", "You do not have enough coins.",
                                                "金币不足。", "金幣不足。",
                                                "No tienes suficientes monedas."};
// The size tags enclose just the {0}, so that the amount alone gets its own size. A translation
// has to keep both tags and the placeholder together; the next three tables follow the same
// pattern.
const Table Localize::DialogPresentTextMovie = {
    "動画を見て<size=25>{0}</size>コインゲット！",
    "Watch ad to get <size=25>{0}</size> coins!",
    "观看广告获得<size=25>{0}</size>金币！",
    "觀看廣告獲得<size=25>{0}</size>金幣！",
    "¡Mira un anuncio y gana <size=25>{0}</size> monedas!",
};
const Table Localize::DialogPresentTextReview = {
    "レビューで<size=25>{0}</size>コインゲット！",
    "Review for <size=25>{0}</size> coins！",
    "评价即可获得<size=25>{0}</size>金币！",
    "評價即可獲得<size=25>{0}</size>金幣！",
    "¡Valora la app y gana <size=25>{0}</size> monedas!",
};
const Table Localize::DialogPresentTextTwitter = {
    "ツイートで<size=25>{0}</size>コインゲット！", "Tweet to get <size=25>{0}</size> coins!",
    "发推文获得<size=25>{0}</size>金币！",         "發推文獲得<size=25>{0}</size>金幣！",
    "¡Tuitea y gana <size=25>{0}</size> monedas!",
};
const Table Localize::DialogPresentGetTextCoin = {
    "<size=25>{0}</size>コインゲット！",
    "You got <size=25>{0}</size> coins！",
    "获得了<size=25>{0}</size>金币！",
    "獲得了<size=25>{0}</size>金幣！",
    "¡Has conseguido <size=25>{0}</size> monedas!",
};
const Table Localize::DialogReviewTitleText = {"アプリのレビュー", "Review app", "评价应用",
                                                   "評價應用程式", "Valorar la app"};
const Table Localize::DialogReviewMessageText = {
    "このアプリを\nレビューしてください(´・ω・`)",
    "Please review this app(´・ω・`)",
    "请为本应用评分(´・ω・`)",
    "請為本應用程式評分(´・ω・`)",
    "Por favor, valora esta app(´・ω・`)",
};
const Table Localize::StageText = {"ステージ", "stage", "stage", "stage", "stage"};
const Table Localize::DailyText = {"日替わり", "daily", "daily", "daily", "daily"};
const Table Localize::DailyStageText = {"日替わりステージ", "daily stage", "daily stage",
                                            "daily stage", "daily stage"};
const Table Localize::PresentText = {"プレゼント", "Present", "礼品", "禮品", "regalo"};
const Table Localize::OsusumeGameText = {"おすすめゲーム", "Recommended games", "推荐游戏",
                                             "推薦遊戲", "Juegos recomendados"};
// Tw is not always Cn in other characters: here it has "設定" against "设置", and TimeOut has "逾時"
// against "超时". Converting a Cn entry is therefore not enough to get the Tw one.
const Table Localize::SettingText = {"設定", "Configuration", "设置", "設定", "Configuración"};
const Table Localize::Osusume2Text = {
    "Velquinのアプリを\nストアで見る",   "More Velquin apps\nin the store",
    "更多Velquin应用\n请到商店查看",     "更多Velquin應用程式\n請到商店查看",
    "Más apps de Velquin\nen la tienda",
};
const Table Localize::VelquinTwitterText = {"開発者Twitter", "Developer Twitter",
                                                "开发者Twitter", "開發者Twitter",
                                                "Twitter del desarrollador"};
const Table Localize::LicenseText = {"ライセンス", "License", "许可证", "授權條款", "Licencia"};
const Table Localize::PrivacyText = {"プライバシーポリシー", "Privacy policy", "隐私政策",
                                         "隱私權政策", "Política de privacidad"};
const Table Localize::TransactionText = {"特定商取引法に基づく表記",
                                             "Act on Specified Commercial Transaction.",
                                             "特定商业交易法相关标示", "特定商業交易法相關標示",
                                             "Ley de transacciones comerciales específicas"};
// From here to RestoreRestored the texts serve the transfer of user data: one side creates a
// password, the other enters the ID and that password to restore.
const Table Localize::Migrate = {"データ引き継ぎ", "Migrate user data", "迁移用户数据",
                                     "轉移用戶資料", "Transferir datos"};
const Table Localize::MigrateDialogText = {
    "引き継ぎ用のパスワードを\n作成してください。", "Create a restore password.",
    "请设置恢复密码。", "請設定恢復密碼。", "Crea una contraseña de restauración."};
const Table Localize::RestoreId = {"引き継ぎID", "Restore ID", "恢复ID", "恢復ID",
                                       "ID de restauración"};
const Table Localize::RestorePassword = {"引き継ぎパスワード", "Restore password", "恢复密码",
                                             "恢復密碼", "Contraseña de restauración"};
const Table Localize::Expiration = {"有効期限", "Expiration date", "有效期限", "有效期限",
                                        "Fecha de caducidad"};
const Table Localize::RestorePasswordInput = {
    "引き継ぎパスワードを入力してください。", "Please enter restore password.", "请输入恢复密码。",
    "請輸入恢復密碼。", "Introduce la contraseña de restauración."};
const Table Localize::CreateNew = {"再作成", "Re-create", "重新创建", "重新建立",
                                       "Volver a crear"};
const Table Localize::TimeOut = {"タイムアウト", "Time out", "超时", "逾時", "Tiempo agotado"};
const Table Localize::CommunicationError = {
    "通信できません。", "Communication is not possible.", "无法连接网络。", "無法連線網路。",
    "No se puede establecer la conexión."};
const Table Localize::Restore = {"データ復元", "Restore user data", "恢复用户数据",
                                     "恢復用戶資料", "Restaurar datos"};
const Table Localize::RestoreDialogText = {
    "復元に使うIDとパスワードを\n入力してください。",
    "Please enter ID and password to use for restoration.", "请输入用于恢复的ID和密码。",
    "請輸入用於恢復的ID和密碼。", "Introduce el ID y la contraseña para restaurar."};
// The general failure text; the next three name a cause: wrong ID, wrong password or expiry.
const Table Localize::RestoreError = {"復元できません", "Can not restore", "无法恢复",
                                          "無法恢復", "No se puede restaurar"};
const Table Localize::RestoreIdError = {"引き継ぎIDが正しくありません。",
                                            "Restore ID is invalid.", "恢复ID无效。",
                                            "恢復ID無效。", "El ID de restauración no es válido."};
const Table Localize::RestorePassError = {
    "引き継ぎパスワードが違います。", "Restore Password is incorrect.", "恢复密码错误。",
    "恢復密碼錯誤。", "La contraseña de restauración es incorrecta."};
const Table Localize::RestoreExpiredError = {"有効期限が切れています。", "Expired.", "已过期。",
                                                 "已過期。", "Ha caducado."};
const Table Localize::RestoreRestored = {"復元しました。", "Restored.", "恢复成功。",
                                             "恢復成功。", "Restaurado."};

// Not const like the texts above, since it depends on a setting. This first value is built during
// static initialization, with what server_base gives at that moment.
Table Localize::VelquinAdTextuerUrl = AdPictureUrls();

// Has to be called after server_base changes, because the table keeps the addresses it was built
// with.
void Localize::LoadServerAddresses() { VelquinAdTextuerUrl = AdPictureUrls(); }

// The members from here to TwitterMovieURL start empty or zero and are writable. A new one also
// needs a line in ResetDefaults, or its old content would survive a reset.
Table Localize::VelquinAdMessage;
Table Localize::SocialText;
std::array<Localize::RewardAdCompanyType, Localize::kLanguageCount>
    Localize::RewardAdCompany{};
Localize::IntTable Localize::RewardAdAdMobMax{};
Localize::IntTable Localize::RewardAdAppLovinMax{};
Localize::IntTable Localize::RewardAdVidmoMax{};
Localize::IntTable Localize::VelquinDatReviewBonus{};
Localize::IntTable Localize::VelquinDatTwitterBonus{};
Localize::IntTable Localize::VelquinDatAdBonus{};
Localize::IntTable Localize::VelquinDatDialogOpen{};
Localize::IntTable Localize::VelquinDatReviewRequest{};
Localize::IntTable Localize::VelquinDatVelquinAd{};
std::string Localize::TwitterMovieURL;

// Leaves the const texts alone. Language goes back to Jp and FontArial becomes empty, so
// StartLanguage has to run again before the language follows the device. The typeface already
// handed to the text layer is not changed here.
void Localize::ResetDefaults() {
  Localize::LoadServerAddresses();
  Localize::VelquinAdMessage = {};
  Localize::SocialText = {};
  Localize::RewardAdCompany = {};
  // The list holds pointers so that fill acts on the tables themselves; a list of the tables would
  // hold copies.
  for (auto* t :
       {&Localize::RewardAdAdMobMax, &Localize::RewardAdAppLovinMax, &Localize::RewardAdVidmoMax,
        &Localize::VelquinDatReviewBonus, &Localize::VelquinDatTwitterBonus,
        &Localize::VelquinDatAdBonus, &Localize::VelquinDatDialogOpen,
        &Localize::VelquinDatReviewRequest, &Localize::VelquinDatVelquinAd}) {
    t->fill(0);
  }
  Localize::TwitterMovieURL.clear();
  Localize::Language = Localize::Jp;
  Localize::VelquinAdMax = 0;
  Localize::VelquinAdTextuerFile.clear();
  Localize::VelquinAdUrl.clear();
  Localize::RewardAdAdMobCount = Localize::RewardAdAppLovinCount = Localize::RewardAdVidmoCount = 0;
  Localize::FontArial.clear();
}

std::vector<std::pair<std::string_view, const Table*>> Localize::TextTables() {
#define PS_TABLE(name) \
  { #name, &Localize::name }
  return {
      PS_TABLE(ShopText),
      PS_TABLE(GloveText),
      PS_TABLE(BootsText),
      PS_TABLE(NecklaceText),
      PS_TABLE(CatText),
      PS_TABLE(ComboText),
      PS_TABLE(ComboText2),
      PS_TABLE(LockOnText),
      PS_TABLE(UnlockText),
      PS_TABLE(TargetText),
      PS_TABLE(SuperPawstrikeText),
      PS_TABLE(AttackPowerCountText),
      PS_TABLE(AttackPowerCountText2),
      PS_TABLE(AttackPowerText),
      PS_TABLE(SpecialAttackPowerText),
      PS_TABLE(SpecialAttackPowerTimeText),
      PS_TABLE(DialogUiShopGloveBuyTitleText),
      PS_TABLE(DialogUiShopBootsBuyTitleText),
      PS_TABLE(DialogUiShopNecklaceBuyTitleText),
      PS_TABLE(DialogUiShopCatBuyTitleText),
      PS_TABLE(DialogUiShopAttackPowerCountBuyTitleText),
      PS_TABLE(DialogUiShopItemSetText),
      PS_TABLE(DialogAppQuitIconText),
      PS_TABLE(DialogAppQuitText),
      PS_TABLE(DialogUiShopItemSetingText),
      PS_TABLE(DialogUiShopItemSetNowText),
      PS_TABLE(DialogUiShopCatSetText),
      PS_TABLE(DialogUiShopCatSetingText),
      PS_TABLE(DialogUiShopCatSetNowText),
      PS_TABLE(Faq1Text),
      PS_TABLE(Faq2Text),
      PS_TABLE(Faq3Text),
      PS_TABLE(FaqKeys1Text),
      PS_TABLE(FaqKeys2Text),
      PS_TABLE(FaqKeys3Text),
      PS_TABLE(continueText),
      PS_TABLE(YesText),
      PS_TABLE(NoText),
      PS_TABLE(BuyText),
      PS_TABLE(DialogUiShopBuyFinishTitleText),
      PS_TABLE(DialogUiShopBuyCheckText),
      PS_TABLE(DialogUiShopNoCoinText),
      PS_TABLE(DialogPresentTextMovie),
      PS_TABLE(DialogPresentTextReview),
      PS_TABLE(DialogPresentTextTwitter),
      PS_TABLE(DialogPresentGetTextCoin),
      PS_TABLE(DialogReviewTitleText),
      PS_TABLE(DialogReviewMessageText),
      PS_TABLE(StageText),
      PS_TABLE(DailyText),
      PS_TABLE(DailyStageText),
      PS_TABLE(PresentText),
      PS_TABLE(OsusumeGameText),
      PS_TABLE(SettingText),
      PS_TABLE(Osusume2Text),
      PS_TABLE(VelquinTwitterText),
      PS_TABLE(LicenseText),
      PS_TABLE(PrivacyText),
      PS_TABLE(TransactionText),
      PS_TABLE(Migrate),
      PS_TABLE(MigrateDialogText),
      PS_TABLE(RestoreId),
      PS_TABLE(RestorePassword),
      PS_TABLE(Expiration),
      PS_TABLE(RestorePasswordInput),
      PS_TABLE(CreateNew),
      PS_TABLE(TimeOut),
      PS_TABLE(CommunicationError),
      PS_TABLE(Restore),
      PS_TABLE(RestoreDialogText),
      PS_TABLE(RestoreError),
      PS_TABLE(RestoreIdError),
      PS_TABLE(RestorePassError),
      PS_TABLE(RestoreExpiredError),
      PS_TABLE(RestoreRestored),
  };
#undef PS_TABLE
}

// Separate from TextTables because a Grid has one index more than a Table and needs its own
// pointer type.
std::vector<std::pair<std::string_view, const Grid*>> Localize::NameGrids() {
  return {{"GloveName", &GloveName},
          {"BootsName", &BootsName},
          {"NecklaceName", &NecklaceName},
          {"CatName", &CatName}};
}

}  // namespace ps
