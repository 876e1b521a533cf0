/*
 * Checks the text file that tunes bonuses, ad order, share texts and the promoted app, first
 * through the parser alone and then through a start-up against a local HTTP server. The parser
 * tests edit the built-in copy, pass it to SetVelquinDat() and read the static tables it fills.
 * The download tests register replies, add the component through Site and step the world, which
 * drives the download, the parse, the store and then the request for the picture the file names.
 * The tables, Params, Prefs, Settings and the picture file are shared by the whole process, so
 * fixtures and Site clear what they use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/localize.h"
#include "core/params.h"
#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/net/http.h"
#include "platform/render/pictures.h"
#include "platform/render/texture.h"
#include "platform/scene/world.h"
#include "support/harness.h"
#include "support/picture.h"
#include "support/test_server.h"

namespace ps {
namespace {

using LT = Localize;
using test::TestReply;

// ---- Editing copies of the file ----

std::vector<std::string> Lines(const std::string& text) {
  // Splits on CR LF only and keeps what follows the last one, so a text that ends in CR LF yields
  // an empty last entry. Join() is the inverse: "a\r\nb\r\n" becomes "a", "b", "" and joins back
  // to the same bytes.
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    out.push_back(text.substr(start, at - start));
  out.push_back(text.substr(start));
  return out;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
  return out;
}

// The built-in copy with some lines replaced.
std::string Edited(std::vector<std::pair<int, std::string>> changes,
                   const std::string& base = LT::DefaultServerDat) {
  std::vector<std::string> lines = Lines(base);
  for (auto& [n, text] : changes) lines.at(n) = text;
  return Join(lines);
}

// Everything the parser sets.
struct Values {
  // Nine of the ten digit rows land here; row 7 sets the ad order and is held in company.
  std::array<LT::IntTable, 9> digits;
  std::array<LT::RewardAdCompanyType, LT::kLanguageCount> company;
  std::string twitter, file, url;
  LT::Table social, message;
  int max;
  // Comparing every member lets one check show that nothing changed. A value the parser sets but
  // this struct lacks would escape the rejection tests.
  bool operator==(const Values&) const = default;
};

// Returns copies, so a snapshot taken before a parse keeps its old values while the statics
// change.
Values Current() {
  return {{LT::VelquinDatReviewBonus, LT::VelquinDatTwitterBonus, LT::VelquinDatAdBonus,
           LT::VelquinDatDialogOpen, LT::VelquinDatReviewRequest, LT::VelquinDatVelquinAd,
           LT::RewardAdAdMobMax, LT::RewardAdAppLovinMax, LT::RewardAdVidmoMax},
          LT::RewardAdCompany,
          LT::TwitterMovieURL,
          LT::VelquinAdTextuerFile,
          LT::VelquinAdUrl,
          LT::SocialText,
          LT::VelquinAdMessage,
          LT::VelquinAdMax};
}

// A failed parse is recorded without stopping the test. The values returned are then those already
// in force, because a rejected copy changes nothing.
Values Parsed(const std::string& text) {
  EXPECT_TRUE(LT::SetVelquinDat(text));
  return Current();
}

// The tables are static and outlive each test, and an ad order digit above 5 keeps whatever was
// there before. Clearing tables and preferences on both sides gives each test an order of 0 and no
// saved count.
class LocalizeDatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetStatics();
    Prefs::DeleteAll();
  }
  void TearDown() override {
    test::ResetStatics();
    Prefs::DeleteAll();
  }
};

// ---- Parser ----

TEST_F(LocalizeDatTest, BuiltInCopyDigitsInEveryLanguage) {
  const std::vector<std::string> lines = Lines(LT::DefaultServerDat);
  ASSERT_EQ(lines.size(), 47u);
  EXPECT_EQ(lines[0], "IjectsAjects    ");
  EXPECT_EQ(lines[46], "");
  EXPECT_EQ(lines[1].substr(1, 5), "20222");  // columns 1-5 offer the bonuses everywhere

  std::vector<std::string> log;
  // The sink writes into the local log through a reference, so the previous sink has to be back in
  // place before log goes out of scope.
  LogSink old = SetLogSink([&](LogLevel, std::string_view t) {
    if (t.starts_with("velquin : ")) log.emplace_back(t);
  });
  ASSERT_TRUE(LT::SetVelquinDat(LT::DefaultServerDat));
  SetLogSink(old);

  // A table holds columns 7 to 11 in the order Jp, En, Cn, Tw, Sp. The cells 00222 of row 1
  // therefore read as {0, 0, 2, 2, 2}: off in the first two languages.
  const LT::IntTable off_in_jp_en{0, 0, 2, 2, 2}, twos{2, 2, 2, 2, 2}, ones{1, 1, 1, 1, 1};
  EXPECT_EQ(LT::VelquinDatReviewBonus, off_in_jp_en);
  EXPECT_EQ(LT::VelquinDatTwitterBonus, off_in_jp_en);
  for (const auto* t :
       {&LT::VelquinDatAdBonus, &LT::VelquinDatDialogOpen, &LT::VelquinDatReviewRequest,
        &LT::VelquinDatVelquinAd, &LT::RewardAdAdMobMax, &LT::RewardAdVidmoMax})
    EXPECT_EQ(*t, twos);
  EXPECT_EQ(LT::RewardAdAppLovinMax, ones);
  for (auto order : LT::RewardAdCompany) EXPECT_EQ(order, LT::AdMob_VidmoAds_AppLovin);

  EXPECT_EQ(LT::VelquinAdMax, 4);
  EXPECT_EQ(LT::VelquinAdTextuerFile, "mousedash");
  EXPECT_EQ(LT::VelquinAdUrl, "market://details?id=com.velquin.mousedash");
  EXPECT_TRUE(LT::TwitterMovieURL.starts_with("\nhttps://"));
  for (int l = 0; l < LT::kLanguageCount; ++l) {
    SCOPED_TRACE(l);
    EXPECT_TRUE(LT::SocialText[l].starts_with("【Paw Strike】"));
    EXPECT_NE(LT::SocialText[l].find("\n\nDL->https://"), std::string::npos);
    EXPECT_NE(LT::VelquinAdMessage[l].find("Mouse Dash"), std::string::npos);
  }
  EXPECT_FALSE(Prefs::HasKey("VelquinAdCount"));  // 0 < 4: nothing to wrap

  // 10 digits, the link, the share text and the message, per language.
  EXPECT_EQ(log.size(), 13u * LT::kLanguageCount);
  // The parts are row, language and digit: row 1, language 0 (Jp), digit 0.
  EXPECT_EQ(log.front(), "velquin : 1 0 : 0");
  EXPECT_NE(std::find(log.begin(), log.end(), "velquin : 1 2 : 2"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "velquin : 9 4 : 1"), log.end());
}

// A copy that sets different values everywhere, so a partial apply would show.
std::string Changed() {
  return Edited({{3, " 22222 55555 x"},
                 {9, " 11111 33333 x"},
                 {11, "\nhttps://changed.example"},
                 {12, "changed share"},
                 {17, "1"},
                 {19, "changed"},
                 {20, "changed message"}});
}

TEST_F(LocalizeDatTest, BadFilesAreRejectedWhole) {
  ASSERT_TRUE(LT::SetVelquinDat(LT::DefaultServerDat));
  Prefs::SetInt("VelquinAdCount", 3);  // a good copy with N = 1 would wrap it to 0
  const Values before = Current();
  std::string lf_only = Changed();
  // With no CR LF left, the whole text splits into a single line.
  for (size_t at; (at = lf_only.find("\r\n")) != std::string::npos;) lf_only.replace(at, 2, "\n");
  std::vector<std::string> few = Lines(Changed());
  few.resize(24);  // block 0 needs line 24

  const std::vector<std::pair<const char*, std::string>> cases = {
      {"LF line ends", lf_only},
      {"too few lines", Join(few)},
      {"no line 17", Join({few.begin(), few.begin() + 17})},
      {"short row", Edited({{4, " 22222 2222"}}, Changed())},
      {"short row 10", Edited({{10, ""}}, Changed())},
      {"letter in a digit cell", Edited({{8, " 22222 22x22 x"}}, Changed())},
      {"blank in a digit cell", Edited({{2, " 20222 0 222 x"}}, Changed())},
      {"full-width digit", Edited({{5, " 22222 2２222 x"}}, Changed())},
      {"bad line-7 cell", Edited({{7, " 11111 1111- x"}}, Changed())},
      {"line 17 with a letter", Edited({{17, "1a"}}, Changed())},
      {"line 17 empty", Edited({{17, ""}}, Changed())},
      {"line 17 with a blank", Edited({{17, " 1"}}, Changed())},
      {"line 17 with a plus", Edited({{17, "+1"}}, Changed())},
      {"line 17 a fraction", Edited({{17, "1.0"}}, Changed())},
      {"line 17 too large", Edited({{17, "99999999999"}}, Changed())},
      {"suffix with a slash", Edited({{19, "evil/../x"}}, Changed())},
      {"suffix with a blank", Edited({{19, "mouse dash"}}, Changed())},
      {"suffix with a dash", Edited({{19, "mouse-dash"}}, Changed())},
      {"suffix with a query", Edited({{19, "a?b=c"}}, Changed())},
      {"suffix not ASCII", Edited({{19, "mäuse"}}, Changed())},
      {"empty suffix", Edited({{19, ""}}, Changed())},
  };
  // The count lives in the preferences, apart from the tables, so equal tables alone would not
  // show that a rejected copy had already wrapped it.
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(LT::SetVelquinDat(text));
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(Prefs::GetInt("VelquinAdCount"), 3);
  }
  // The unbroken copy applies: the cases above differ from it only where they break it.
  EXPECT_TRUE(LT::SetVelquinDat(Changed()));
  EXPECT_EQ(LT::VelquinDatAdBonus, (LT::IntTable{5, 5, 5, 5, 5}));
  EXPECT_EQ(LT::VelquinAdTextuerFile, "changed");
  // The default of -1 keeps a missing key from passing for a count that was wrapped to 0.
  EXPECT_EQ(Prefs::GetInt("VelquinAdCount", -1), 0);
}

TEST_F(LocalizeDatTest, PromotedAppBlockFollowsTheSavedCount) {
  struct Case {
    int saved;  // -100: no key
    const char* n;
    const char* suffix;  // of the block read
    int saved_after;     // -100: no key
    int max;
  };
  // A saved 3 with N = 4 is below N, so block 3 is read and the count stays. A saved 9 is not
  // below 4, so it is set to 0, saved, and block 0 is read. The wrap comes before the choice of
  // block.
  const std::vector<Case> cases = {
      {-100, "4", "mousedash", -100, 4}, {3, "4", "yarnroll", 3, 4},
      {4, "4", "mousedash", 0, 4},  // set back to 0 and saved
      {9, "4", "mousedash", 0, 4},       {1, "2", "catcafe", 1, 2},
      {-100, "0", "mousedash", 0, 0},  // N = 0: block 0 is still read
      {2, "-1", "mousedash", 0, -1},   // below 0: off, as 0
      {-5, "4", "mousedash", -5, 4},   // a damaged count reads as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.n) + " saved " + std::to_string(c.saved));
    Prefs::DeleteAll();
    // -100 leaves the key out altogether, which differs from a saved 0 and from the damaged -5,
    // both of which are real values.
    if (c.saved != -100) Prefs::SetInt("VelquinAdCount", c.saved);
    ASSERT_TRUE(LT::SetVelquinDat(Edited({{17, c.n}})));
    EXPECT_EQ(LT::VelquinAdMax, c.max);
    EXPECT_EQ(LT::VelquinAdTextuerFile, c.suffix);
    EXPECT_EQ(LT::VelquinAdUrl, std::string("market://details?id=com.velquin.") + c.suffix);
    // Without a wrap nothing is written, so a missing key stays missing. That holds for N = 0 too,
    // where the count already reads as 0.
    EXPECT_EQ(Prefs::HasKey("VelquinAdCount"), c.saved_after != -100);
    if (c.saved_after != -100) {
      EXPECT_EQ(Prefs::GetInt("VelquinAdCount"), c.saved_after);
    }
  }
  // The promotion stays off with N of 0 or below, even with the picture in hand.
  Params::isVelquinAd = true;
  Params::LevelNo = 50;
  for (const char* n : {"0", "-1"}) {
    ASSERT_TRUE(LT::SetVelquinDat(Edited({{17, n}})));
    // Each parse fills this table with 2s again from the built-in copy, so it has to be cleared
    // inside the loop, after the parse.
    LT::VelquinDatDialogOpen.fill(0);
    EXPECT_FALSE(Params::CheckVelquinAd()) << n;
  }

  // Block 3 needs line 45: a copy that ends before it is rejected and the count kept.
  Prefs::SetInt("VelquinAdCount", 3);
  std::vector<std::string> lines = Lines(LT::DefaultServerDat);
  lines.resize(45);
  EXPECT_FALSE(LT::SetVelquinDat(Join(lines)));
  EXPECT_EQ(Prefs::GetInt("VelquinAdCount"), 3);

  // The messages of the block read, in each language.
  Prefs::SetInt("VelquinAdCount", 2);
  ASSERT_TRUE(LT::SetVelquinDat(LT::DefaultServerDat));
  for (const auto& m : LT::VelquinAdMessage) EXPECT_NE(m.find("Puzzle Paws"), std::string::npos);
}

TEST_F(LocalizeDatTest, OnlyColumnsSevenToElevenCountAndOrderDigitsAboveFiveKeepTheOrder) {
  // In a process that parsed nothing yet, a 7 leaves the order at 0.
  ASSERT_TRUE(LT::SetVelquinDat(Edited({{7, " 11111 17151 x"}})));
  EXPECT_EQ(LT::RewardAdCompany, (std::array<LT::RewardAdCompanyType, 5>{
                                     LT::AdMob_VidmoAds_AppLovin, LT::AdMob_AppLovin_VidmoAds,
                                     LT::AdMob_VidmoAds_AppLovin, LT::VidmoAds_AppLovin_AdMob,
                                     LT::AdMob_VidmoAds_AppLovin}));
  // After the built-in copy, 6 to 9 keep its 1.
  const Values builtin = Parsed(LT::DefaultServerDat);
  // Column 7 sets order 1 again and the cells 6, 7, 8 and 9 are passed over, so all five languages
  // still hold the built-in order.
  EXPECT_EQ(Parsed(Edited({{7, " 00000 16789 x"}})), builtin);

  // Columns 1-5, the labels and the header change nothing.
  EXPECT_EQ(Parsed(Edited({{0, "anything"},
                           {1, " 99999 00222"},
                           {7, " 44444 11111 other label 「ラベル」"},
                           {10, "x00000 22222"}})),
            builtin);
  // A lone CR or LF is part of its line.
  ASSERT_TRUE(LT::SetVelquinDat(Edited({{14, "a\rb\nc"}})));
  EXPECT_EQ(LT::SocialText[LT::Cn], "a\rb\nc");
}

// ---- Start-up and downloads, against a local server ----

std::string PngBytes(int w, int h) {
  Texture t;
  t.width = w;
  t.height = h;
  // Four bytes per pixel, so a 3 by 2 picture takes 24 bytes. The tests look at the size of the
  // picture and not at its colour.
  t.rgba.assign(static_cast<size_t>(w * h * 4), 0x7F);
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(EncodePng(t, &bytes, &error)) << error;
  return std::string(bytes.begin(), bytes.end());
}

// A copy the server holds: its own digits, a "\n" written as two characters, app "testapp".
std::string Remote(const char* suffix = "testapp") {
  return Edited({{3, " 22222 33333 x"}, {13, "line one\\nline two"}, {19, suffix}});
}

constexpr const char* kDatPath = "/pawstrike_v2.dat";
constexpr const char* kPicturePath = "/img/velquin_ad/testapp_cn.jpg";

// A headless game with the server base pointed at a local server; fresh store.
struct Site {
  Site() {
    Prefs::DeleteAll();
    Files::Delete(Params::VelquinAdFileName);
    // The setting has to be in place before LoadServerAddresses(), which builds the picture
    // addresses from it.
    Settings::Set("server_base", server.Url());
    LT::LoadServerAddresses();
    // Both requests carry this time as their query: 2024-05-17 14:30:05 becomes a=20240517143005.
    Clock::SetFixed(Clock::Make(2024, 5, 17, 14, 30, 5));
    Settings::Set("language", "zh_CN");  // the component's start picks it up
  }
  // Replies, stored copy and saved count have to be set up before this call and the steps after
  // it. The owner is returned so that a test can destroy it in the middle of a download.
  Object* Start() {
    Object* o = h.world().CreateObject("Localize");
    o->Add<Localize>();
    return o;
  }
  // Steps until `requests` have arrived, every request has been answered and every picture
  // handled.
  void Settle(size_t requests) {
    // The request count is needed because nothing is active before the first request goes out, and
    // a wait for idleness alone would end at once. It also covers the gap between the end of the
    // file download and the picture request.
    EXPECT_TRUE(test::StepUntilReal(h.world(), [&] {
      return server.RequestCount() >= requests && Http::Current().ActiveCount() == 0 &&
             Pictures::Current().ActiveCount() == 0;
    }));
    h.Step(5);
  }

  test::Harness h;
  test::TestServer server;
};

class LocalizeDownloadTest : public ::testing::Test {
 protected:
  // Site is local to the test body and is gone by now. The picture file is not removed here; the
  // next Site deletes it in its constructor.
  void TearDown() override {
    Clock::SetSource({});
    Settings::Reset();
    Prefs::DeleteAll();
  }
  static std::string PictureFile() {
    std::string error;
    // An unreadable file gives an empty string, so a comparison with "old" fails if the file has
    // vanished.
    auto bytes = Files::Read(Params::VelquinAdFileName, &error);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "";
  }
};

TEST_F(LocalizeDownloadTest, GoodCopyIsAppliedStoredAndFetchesThePicture) {
  Site site;
  site.server.On("GET", kDatPath, TestReply{.body = Remote()});
  // The address ends in .jpg while the body is a PNG, and the picture is still expected to be
  // saved: the name does not decide the format.
  site.server.On("GET", kPicturePath,
                 TestReply{.body = PngBytes(3, 2), .content_type = "image/png"});
  site.Start();
  site.h.Step(1);
  // The built-in copy is in force until the download ends.
  EXPECT_EQ(LT::VelquinDatAdBonus, (LT::IntTable{2, 2, 2, 2, 2}));
  // The flag turns true only once the picture has arrived, so this one wait covers both downloads.
  ASSERT_TRUE(test::StepUntilReal(site.h.world(), [] { return Params::isVelquinAd; }));

  const auto dat = site.server.RequestsTo(kDatPath);
  const auto picture = site.server.RequestsTo(kPicturePath);
  ASSERT_EQ(dat.size(), 1u);
  ASSERT_EQ(picture.size(), 1u);
  EXPECT_EQ(dat[0].query, "a=20240517143005");
  EXPECT_EQ(picture[0].query, "a=20240517143005");
  EXPECT_EQ(site.server.RequestCount(), 2u);

  EXPECT_EQ(LT::VelquinDatAdBonus, (LT::IntTable{3, 3, 3, 3, 3}));
  EXPECT_EQ(LT::SocialText[LT::En], "line one\nline two");
  EXPECT_EQ(LT::VelquinAdTextuerFile, "testapp");
  // The store holds the text after the two-character escape became a line feed, not the bytes as
  // sent.
  std::string expanded = Remote();
  expanded.replace(expanded.find("\\n"), 2, "\n");
  EXPECT_EQ(Prefs::GetString("pawstrike_v2.dat"), expanded);

  std::string error;
  TexturePtr saved = LoadPictureFile(Params::VelquinAdFileName, &error);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(saved->width, 3);
  EXPECT_EQ(saved->height, 2);
}

// The server setting given on the command line or in the settings file is read after the
// static tables were built; the picture still comes from that server.
TEST_F(LocalizeDownloadTest, PictureComesFromTheServerSetAfterStart) {
  Site site;
  Settings::Set("server_base", "https://unused.invalid");
  // Fills the address table from a host that cannot resolve. No second load follows the next
  // setting here, so the picture request reaches the local server only if start-up builds the
  // addresses again.
  LT::LoadServerAddresses();
  Settings::Set("server_base", site.server.Url());
  site.server.On("GET", kDatPath, TestReply{.body = Remote()});
  site.server.On("GET", kPicturePath, TestReply{.body = PngBytes(1, 1)});
  site.Start();
  site.Settle(2);
  EXPECT_EQ(site.server.RequestsTo(kPicturePath).size(), 1u);
  EXPECT_TRUE(Params::isVelquinAd);
}

TEST_F(LocalizeDownloadTest, StartUpParsesTheStoredCopyAndAFailedDownloadChangesNothing) {
  const std::string stored = Edited({{3, " 22222 44444 x"}});
  // A good-looking copy that would wrap the count, broken only by its suffix.
  const std::string bad = Edited({{17, "1"}, {19, "x/y"}});
  struct Case {
    const char* name;
    TestReply reply;
    std::string stored;
    int ad_bonus;  // in force throughout
  };
  const std::vector<Case> cases = {
      {"server error", {.status = 500, .body = Remote()}, stored, 4},
      {"not found", {.status = 404}, stored, 4},
      {"redirect without an address", {.status = 302, .body = Remote()}, stored, 4},
      {"dropped connection", {.close_connection = true}, stored, 4},
      {"copy that does not parse", {.body = bad}, stored, 4},
      {"stored copy that does not parse", {.status = 500}, "broken", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Site site;
    // These two writes have to follow the construction of Site, which empties the preferences.
    Prefs::SetString("pawstrike_v2.dat", c.stored);
    Prefs::SetInt("VelquinAdCount", 2);
    site.server.On("GET", kDatPath, c.reply);
    site.server.On("GET", kPicturePath, TestReply{.body = PngBytes(1, 1)});
    site.Start();
    site.h.Step(1);
    EXPECT_EQ(LT::VelquinDatAdBonus[LT::Jp], c.ad_bonus);
    site.Settle(1);
    EXPECT_EQ(LT::VelquinDatAdBonus[LT::Jp], c.ad_bonus);
    EXPECT_EQ(LT::VelquinAdMax, 4);
    EXPECT_EQ(Prefs::GetString("pawstrike_v2.dat"), c.stored);
    EXPECT_EQ(Prefs::GetInt("VelquinAdCount"), 2);
    EXPECT_EQ(site.server.RequestCount(), 1u);  // no picture
    EXPECT_FALSE(Params::isVelquinAd);
  }
}

TEST_F(LocalizeDownloadTest, PictureThatDoesNotArriveOrDecodeWritesNoFile) {
  const std::string png = PngBytes(4, 4);
  struct Case {
    const char* name;
    TestReply reply;
    std::string logged;  // a line of the log says why
  };
  // The cases cover failed requests and bodies that arrive but are refused. The size limit counts
  // bytes, while the pixel cap applies to each side: 4097 by 2 is a small picture, yet too wide.
  const std::vector<Case> cases = {
      {"not a picture",
       {.body = "<html>sorry</html>", .content_type = "text/html"},
       "promotion picture dropped: not a PNG or JPEG picture"},
      {"cut short",
       {.body = png.substr(0, png.size() / 2), .content_type = "image/png"},
       "promotion picture dropped: PNG picture does not decode"},
      {"not found", {.status = 404, .body = png}, "promotion picture download failed"},
      {"redirect without an address",
       {.status = 302, .body = png, .content_type = "image/png"},
       "promotion picture download failed: HTTP status 302"},
      {"too large", {.body = std::string(kHttpPictureLimit + 1, 'x')}, "larger than the limit"},
      {"over the pixel cap",
       {.body = PngBytes(4097, 2), .content_type = "image/png"},
       "promotion picture dropped: picture of 4097 x 2 pixels is over the cap of 4096 x 4096"},
      {"too many scans",
       {.body = test::JpegFile(16, 16, test::JpegScans::OneScanPerCoefficient),
        .content_type = "image/jpeg"},
       "promotion picture dropped: JPEG picture does not decode: more than 100 scans"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Site site;
    std::string error;
    // Written after Site has deleted the file. Finding "old" at the end shows that a failed
    // download leaves an earlier picture untouched.
    ASSERT_TRUE(Files::WriteAtomic(Params::VelquinAdFileName, std::string_view("old"), &error));
    site.server.On("GET", kDatPath, TestReply{.body = Remote()});
    site.server.On("GET", kPicturePath, c.reply);
    std::vector<std::string> logged;
    LogSink previous = SetLogSink([&](LogLevel, std::string_view t) { logged.emplace_back(t); });
    site.Start();
    site.Settle(2);
    SetLogSink(previous);
    EXPECT_EQ(LT::VelquinDatAdBonus[LT::Jp], 3);  // the file itself was applied
    EXPECT_EQ(PictureFile(), "old");
    EXPECT_FALSE(Params::isVelquinAd);
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
      return line.find(c.logged) != std::string::npos;
    })) << ::testing::PrintToString(logged);
  }
}

TEST_F(LocalizeDownloadTest, OwnerDestroyedDuringADownloadChangesNothing) {
  for (const char* slow : {kDatPath, kPicturePath}) {
    SCOPED_TRACE(slow);
    Site site;
    // Only one of the two replies is delayed, so the owner is destroyed once during the file
    // download and once during the picture download.
    TestReply dat{.body = Remote()};
    TestReply picture{.body = PngBytes(2, 2)};
    (slow == kDatPath ? dat : picture).delay_seconds = 0.3;
    site.server.On("GET", kDatPath, dat);
    site.server.On("GET", kPicturePath, picture);
    Object* owner = site.Start();
    // Once the server has seen the slow request, its answer is still held back for 0.3 seconds,
    // which leaves time to destroy the owner first.
    ASSERT_TRUE(test::StepUntilReal(site.h.world(),
                                    [&] { return site.server.RequestsTo(slow).size() == 1; }));
    const Values before = Current();
    const bool stored = Prefs::HasKey("pawstrike_v2.dat");
    // With a slow picture the file has already been applied and stored; with a slow file nothing
    // has been stored yet.
    EXPECT_EQ(stored, slow == kPicturePath);
    site.h.world().Destroy(owner);
    // Waits for idleness alone, since the two rounds make a different number of requests.
    site.Settle(0);
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(Prefs::HasKey("pawstrike_v2.dat"), stored);
    EXPECT_FALSE(Files::Exists(Params::VelquinAdFileName));
    EXPECT_FALSE(Params::isVelquinAd);
    EXPECT_EQ(site.server.RequestsTo(kPicturePath).size(), slow == kDatPath ? 0u : 1u);
  }
}

}  // namespace
}  // namespace ps
