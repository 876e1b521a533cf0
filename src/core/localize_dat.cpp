// The maker's data file: the built-in copy, the parser, the stored copy and the two downloads.
#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/localize.h"
#include "core/params.h"
#include "core/save_format.h"
#include "core/saved_values.h"
#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/net/http.h"
#include "platform/render/pictures.h"
#include "platform/scene/reflect.h"

namespace ps {
namespace {

using Table = Localize::Table;
using IntTable = Localize::IntTable;

constexpr const char* kDatKey = "pawstrike_v2.dat";
constexpr const char* kAdCountKey = "VelquinAdCount";
constexpr int kDigitRows = 10;     // lines 1 to 10
constexpr int kCompanyRow = 7;     // the try order: a digit outside 0..5 keeps the old order
constexpr int kReadColumn = 7;     // the digit of language L is at column 7 + L
constexpr int kMinRowLength = 12;  // columns 0 to 11
constexpr int kBlockLines = 7;

// The byte offset of character `column` (UTF-8), or npos when the line is shorter.
size_t ColumnOffset(std::string_view line, int column) {
  for (size_t i = 0; i < line.size(); ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;  // continuation byte
    if (column-- == 0) return i;
  }
  return std::string_view::npos;
}

// A digit cell: one character '0' to '9' (an ASCII byte is always a whole character); -1
// otherwise.
int DigitAt(std::string_view line, int column) {
  const size_t at = ColumnOffset(line, column);
  if (at == std::string_view::npos) return -1;
  return line[at] >= '0' && line[at] <= '9' ? line[at] - '0' : -1;
}

bool IsPackageSuffix(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// Everything one copy of the file sets, checked before any of it is applied.
struct DataFile {
  std::array<IntTable, kDigitRows + 1> digits{};  // [row][language], rows 1 to 10
  std::string twitter_url;
  Table social, message;
  int ad_max = 0;
  int ad_count = 0;  // the block read
  bool reset_ad_count = false;
  std::string suffix;
};

bool Reject(const std::string& why) {
  LogWarning("Localize: data file rejected: " + why);
  return false;
}

bool Parse(std::string_view text, DataFile* f) {
  const std::vector<std::string_view> lines = SplitCrLf(text);
  if (lines.size() <= 17) return Reject("too few lines");
  if (!ParseDecimal(lines[17], &f->ad_max)) return Reject("line 17 is not an integer");

  const int saved_count = saved::Int(kAdCountKey, 0, 0);
  f->ad_count = saved_count;
  if (saved_count >= f->ad_max) {
    f->ad_count = 0;
    f->reset_ad_count = true;
  }
  const size_t block = 18 + size_t{kBlockLines} * static_cast<size_t>(f->ad_count);
  if (lines.size() <= block + 6) return Reject("too few lines for promoted app block");
  f->suffix = std::string(lines[block + 1]);
  if (!IsPackageSuffix(f->suffix)) return Reject("bad package suffix");

  f->twitter_url = std::string(lines[11]);
  for (int row = 1; row <= kDigitRows; ++row) {
    if (ColumnOffset(lines[row], kMinRowLength - 1) == std::string_view::npos)
      return Reject("row " + std::to_string(row) + " is too short");
    for (int l = 0; l < Localize::kLanguageCount; ++l) {
      const int d = DigitAt(lines[row], kReadColumn + l);
      if (d < 0) return Reject("row " + std::to_string(row) + " has a cell that is not a digit");
      f->digits[row][l] = d;
    }
  }
  for (int l = 0; l < Localize::kLanguageCount; ++l) {
    f->social[l] = std::string(lines[12 + l]);
    f->message[l] = std::string(lines[block + 2 + l]);
  }
  return true;
}

// One debug line per value read: "velquin : <label> <language> : <value>".
void LogValue(int label, int language, const std::string& value) {
  LogDebug("velquin : " + std::to_string(label) + " " + std::to_string(language) + " : " + value);
}
// Texts by their length: they span several lines and come from outside.
void LogText(int label, int language, const std::string& text) {
  LogValue(label, language, "(" + std::to_string(text.size()) + " bytes)");
}

void Apply(const DataFile& f) {
  using L = Localize;
  L::VelquinAdMax = f.ad_max;
  if (f.reset_ad_count) Prefs::SetInt(kAdCountKey, 0);
  L::VelquinAdTextuerFile = f.suffix;
  L::VelquinAdUrl = "market://details?id=" + Settings::Get("package_prefix") + f.suffix;
  L::TwitterMovieURL = f.twitter_url;
  // The table each digit row fills; row 7, the try order, is applied below.
  struct DigitRow {
    int row;
    IntTable* table;
  };
  const DigitRow rows[] = {{1, &L::VelquinDatReviewBonus},   {2, &L::VelquinDatTwitterBonus},
                           {3, &L::VelquinDatAdBonus},       {4, &L::VelquinDatDialogOpen},
                           {5, &L::VelquinDatReviewRequest}, {6, &L::VelquinDatVelquinAd},
                           {8, &L::RewardAdAdMobMax},        {9, &L::RewardAdAppLovinMax},
                           {10, &L::RewardAdVidmoMax}};
  for (int l = 0; l < L::kLanguageCount; ++l) {
    for (const DigitRow& r : rows) (*r.table)[l] = f.digits[r.row][l];
    for (int row = 1; row <= kDigitRows; ++row) LogValue(row, l, std::to_string(f.digits[row][l]));
    L::SocialText[l] = f.social[l];
    L::VelquinAdMessage[l] = f.message[l];
    LogText(11, l, f.twitter_url);
    LogText(12, l, f.social[l]);
    LogText(20, l, f.message[l]);
    const int order = f.digits[kCompanyRow][l];
    if (order <= L::VidmoAds_AppLovin_AdMob)
      L::RewardAdCompany[l] = static_cast<L::RewardAdCompanyType>(order);
  }
}

// The server writes line feeds inside a message as the two characters backslash and n.
std::string ExpandLineFeeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string TimeQuery() { return "?a=" + Clock::NowText("yyyyMMddHHmmss"); }

std::string ShareText(std::string_view recommend, std::string_view tags) {
  return "【Paw Strike】Android / PC\n" + std::string(recommend) + "\n" + std::string(tags) +
         "\n\nDL->https://www.velquin.example/pawstrike/";
}

std::string BuiltInCopy() {
  const std::vector<std::string> lines = {
      "IjectsAjects    ",
      // Two digit groups (Jp En Cn Tw Sp); only the second, columns 7 to 11, is read.
      " 20222 00222 ReviewBonus",
      " 20222 00222 TwitterBonus",
      " 22222 22222 AdBonusPerHour",
      " 22222 22222 DialogOpenEvery",
      " 22222 22222 ReviewRequestLevel",
      " 22222 22222 CrossPromotionLevel",
      " 11111 11111 RewardAdOrder",
      " 22222 22222 RewardAdFirstMax",
      " 11111 11111 RewardAdSecondMax",
      " 22222 22222 RewardAdThirdMax",
      "\nhttps://www.velquin.example/ps",
      ShareText(
          "ネコパンチでネズミをやっつける爽快アクション！コンボをつないで全ステージを制覇しよう！",
          "#PawStrike #ネコ #アクションゲーム"),
      ShareText("One cat, one paw, a house full of mice! Chain your combos and clear every room!",
                "#PawStrike #cats #actiongame"),
      ShareText("用猫爪把满屋子的老鼠统统打飞！连击不断，闯过每一个房间吧！",
                "#PawStrike #猫咪 #动作游戏"),
      ShareText("用貓爪把滿屋子的老鼠通通打飛！連擊不斷，闖過每一個房間吧！",
                "#PawStrike #貓咪 #動作遊戲"),
      ShareText("¡Un gato, una zarpa y una casa llena de ratones! ¡Encadena combos y limpia "
                "cada habitación!",
                "#PawStrike #gatos #juegodeacción"),
      "4",
      // Promoted apps: store id, package suffix, message in Jp En Cn Tw Sp.
      "1000000011",
      "mousedash",
      "キッチンから逃げ出せ！ネズミが走るランアクション「Mouse Dash」",
      "Escape the kitchen! A mouse on the run in \"Mouse Dash\".",
      "逃出厨房！老鼠狂奔跑酷游戏《Mouse Dash》",
      "逃出廚房！老鼠狂奔跑酷遊戲《Mouse Dash》",
      "¡Escapa de la cocina! Un ratón a la fuga en «Mouse Dash».",
      "1000000012",
      "catcafe",
      "ネコたちと小さなカフェを開こう「Cat Cafe Story」",
      "Open a little cafe with your cats in \"Cat Cafe Story\".",
      "和猫咪们一起经营小小咖啡馆《Cat Cafe Story》",
      "和貓咪們一起經營小小咖啡館《Cat Cafe Story》",
      "Abre una pequeña cafetería con tus gatos en «Cat Cafe Story».",
      "1000000013",
      "puzzlepaws",
      "肉球をそろえて消すパズル「Puzzle Paws」",
      "Match the paw prints and clear the board in \"Puzzle Paws\".",
      "消除相同的猫爪印！益智游戏《Puzzle Paws》",
      "消除相同的貓爪印！益智遊戲《Puzzle Paws》",
      "Junta las huellas y limpia el tablero en «Puzzle Paws».",
      "1000000014",
      "yarnroll",
      "毛糸玉を転がして迷路をぬけよう「Yarn Roll」",
      "Roll the ball of yarn through the maze in \"Yarn Roll\".",
      "滚动毛线球穿过迷宫《Yarn Roll》",
      "滾動毛線球穿過迷宮《Yarn Roll》",
      "Haz rodar el ovillo por el laberinto en «Yarn Roll».",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

const std::string Localize::DefaultServerDat = BuiltInCopy();

bool Localize::SetVelquinDat(const std::string& ServerDat) {
  DataFile f;
  if (!Parse(ServerDat, &f)) return false;
  Apply(f);
  return true;
}

void Localize::OnCreate() { StartLanguage(); }

void Localize::OnStart() { StartDataFile(*this); }

void Localize::StartDataFile(Localize& owner) {
  // The picture addresses were built before the command line and the settings file were read.
  LoadServerAddresses();
  // A stored copy that does not parse stays stored until a download replaces it.
  if (!Prefs::HasKey(kDatKey) || !SetVelquinDat(Prefs::GetString(kDatKey))) {
    SetVelquinDat(DefaultServerDat);
  }
  owner.StartRoutine(owner.IEnumeratorGetVelquinDat());
}

Routine Localize::IEnumeratorGetVelquinDat() {
  HttpRequestPtr request =
      Http::Current().Get(Http::ServerUrl("/pawstrike_v2.dat" + TimeQuery()), kHttpTextLimit);
  co_await WaitRequest(request);
  if (!request->Error().empty()) {
    LogInfo("Localize: data file download failed: " + request->Error());
    co_return;
  }
  const std::string text = ExpandLineFeeds(request->Text());
  {
    // The values (with the promoted-app count reset) and the copy reach the disk together.
    Prefs::Batch batch;
    if (!SetVelquinDat(text)) co_return;
    Prefs::SetString(kDatKey, text);
  }
  StartRoutine(IEnumeratorGetAdTextuer());
}

Routine Localize::IEnumeratorGetAdTextuer() {
  std::string url = VelquinAdTextuerUrl[L()];
  if (const size_t at = url.find("{0}"); at != std::string::npos)
    url.replace(at, 3, VelquinAdTextuerFile);
  HttpRequestPtr request = Http::Current().Get(url + TimeQuery(), kHttpPictureLimit);
  co_await WaitRequest(request);
  if (!request->Error().empty()) {
    LogInfo("Localize: promotion picture download failed: " + request->Error());
    co_return;
  }
  // Decoded and saved off the frame: a large or hostile picture never holds up the game.
  PictureTaskPtr picture =
      Pictures::Current().Decode(request->Body(), PictureLimits{}, Params::VelquinAdFileName);
  co_await WaitPicture(picture);
  if (!picture->Succeeded()) {
    LogWarning("Localize: promotion picture dropped: " + picture->Error());
    co_return;
  }
  Params::isVelquinAd = true;
}

}  // namespace ps
