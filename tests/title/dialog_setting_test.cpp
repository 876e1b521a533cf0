// The settings dialog: its switches, the pages it stacks above itself, the maker's links,
// the share and its texts in every language.
#include "title/dialog_setting.h"

#include <gtest/gtest.h>

#include <string>

#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/services/device.h"
#include "platform/ui/ui.h"
#include "support/scripted_services.h"
#include "title/title_fixture.h"

namespace ps {
namespace {

// Opens the settings dialog and drives it as a player would, by taps and the back key, then reads
// the outcome from Params, Prefs, the audio events, the opened links and the recorded shares.
// Clicks and audio events add up over a test, so the tests compare with a count taken earlier or
// keep a running one, while the record of links is cleared before the taps it is to judge. Saved
// settings and the language are set before the dialog is made, because it takes them up when it
// opens. The page tests build on the same fixture and run one body for each page.
class DialogSettingTest : public test::TitleDialogTest {
 protected:
  Object* OpenSetting() { return Open(DialogSetting::kTemplate); }
  Toggle* ToggleOf(Object& dialog, const char* path) { return dialog.Find(path)->Get<Toggle>(); }
  SoundController& Sound() { return *h.Get<SoundController>("SoundController"); }
};

TEST_F(DialogSettingTest, SwitchesShowTheSavedSettingsAndSetUpWithoutASound) {
  struct Case {
    bool bgm, se;
  };
  // The two mixed pairs would show a switch that is wired to the other one's setting.
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::to_string(c.bgm) + std::to_string(c.se));
    Params::SetSettingBgm(c.bgm);
    Params::SetSettingSe(c.se);
    // Putting a saved value into a toggle could pass for a flip by the player and click or start
    // the music, so the number of events must be the same after opening.
    const size_t events = AudioEvents().size();
    Object* dialog = OpenSetting();
    ASSERT_NE(dialog, nullptr);
    // The template has both switches off; only the saved settings count.
    EXPECT_EQ(ToggleOf(*dialog, "Line/ToggleBgm")->is_on, c.bgm);
    EXPECT_EQ(ToggleOf(*dialog, "Line/ToggleSe")->is_on, c.se);
    EXPECT_EQ(dialog->Find("Line/ToggleBgm/Checkmark")->ActiveSelf(), c.bgm);
    EXPECT_EQ(AudioEvents().size(), events) << "no click, no music on opening";
    // The default of -1 tells a key that was never written from one saved as 0.
    EXPECT_EQ(Prefs::GetInt("SettingBgm", -1), c.bgm ? 1 : 0);
    h.world().DestroyNow(dialog);
  }
}

TEST_F(DialogSettingTest, MusicSwitchSavesAndStopsOrRestartsTheTitleMusicSilently) {
  // The music has to be running first, or the check that the switch stops it would pass with
  // nothing to stop.
  Sound().BgmTitlePlay();
  // The source is kept so that the same channel can be seen to stop and to start again.
  AudioSource* music = SoundController::AudioChannel.at(0).Get();
  ASSERT_TRUE(music->IsPlaying());
  Object* dialog = OpenSetting();
  // Either event may start the clip, so both are counted; the total must grow by exactly one over
  // the two taps, however often it had started before.
  const int plays = Count(AudioEvent::Play, "bgm_title") + Count(AudioEvent::Loop, "bgm_title");

  ASSERT_TRUE(Tap(*dialog, "Line/ToggleBgm"));
  EXPECT_FALSE(Params::SettingBgm);
  EXPECT_EQ(Prefs::GetInt("SettingBgm", -1), 0);
  EXPECT_FALSE(music->IsPlaying()) << "stopped at once";

  h.Step(30);
  ASSERT_TRUE(Tap(*dialog, "Line/ToggleBgm"));
  EXPECT_TRUE(Params::SettingBgm);
  EXPECT_EQ(Prefs::GetInt("SettingBgm", -1), 1);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_EQ(music->clip->name, "bgm_title");
  EXPECT_TRUE(music->loop);
  // A position this close to zero means the clip was started over and not resumed where the first
  // tap stopped it.
  EXPECT_LT(music->Time(), 0.05f) << "from the beginning";
  EXPECT_EQ(Count(AudioEvent::Play, "bgm_title") + Count(AudioEvent::Loop, "bgm_title"),
            plays + 1);
  EXPECT_EQ(Clicks(), 0) << "the music switch plays no effect";
}

TEST_F(DialogSettingTest, EffectsSwitchClicksExactlyOnceEachWay) {
  Object* dialog = OpenSetting();
  // The first tap must be the one that turns the effects off; starting from off, the two halves of
  // the test would be swapped.
  ASSERT_TRUE(Params::SettingSe);
  ASSERT_TRUE(Tap(*dialog, "Line/ToggleSe"));
  EXPECT_FALSE(Params::SettingSe);
  EXPECT_EQ(Prefs::GetInt("SettingSe", -1), 0);
  EXPECT_EQ(Clicks(), 1) << "heard before the effects go off";
  ASSERT_TRUE(Tap(*dialog, "Line/ToggleSe"));
  EXPECT_TRUE(Params::SettingSe);
  EXPECT_EQ(Prefs::GetInt("SettingSe", -1), 1);
  EXPECT_EQ(Clicks(), 2) << "heard after they come back on";
}

// One button and the page it must open. ButtonMigrate is listed twice: with a transfer already
// held, given by restore_id, it opens DialogMigrateFinish in place of DialogMigrate.
struct PageCase {
  const char* button;
  const char* opens;
  const char* restore_id = "";  // the transfer this device holds
};
// gtest finds this by argument type and uses it to describe the parameter in its messages; without
// it the struct would be printed as raw bytes.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.button << " opens " << c.opens; }

class DialogSettingPageTest : public DialogSettingTest,
                              public ::testing::WithParamInterface<PageCase> {};

// A page lies above the settings; the back key closes it first, the settings at the next
// press, and only the settings' own close puts time back to normal.
TEST_P(DialogSettingPageTest, OpensAboveAndTheBackKeyClosesTheTopFirst) {
  // Looks at the first character, so a case without an ID skips the save. The transfer has to be
  // in place before the button is tapped, as it decides which page opens.
  if (*GetParam().restore_id) Params::SetRestoreData(GetParam().restore_id, "neko22", "2024/03/03");
  Handle<Object> setting(OpenSetting());
  ASSERT_TRUE(Tap(*setting, GetParam().button));
  EXPECT_EQ(Clicks(), 1);
  // An instance carries its template's name with "(Clone)" added.
  EXPECT_EQ(TopName(), std::string(GetParam().opens) + "(Clone)");
  EXPECT_EQ(setting->Get<DialogSetting>()->LastCopy.Get(), Canvas()->LastChild());
  Handle<Object> page(Canvas()->LastChild());
  Settle();

  // Any value other than the normal 1 would do: it shows both that the page's close leaves it
  // alone and that the settings' close resets it.
  World::SetTimeScale(0.5f);
  Back();
  EXPECT_TRUE(page->Get<Dialog>()->IsClosing());
  EXPECT_FALSE(setting->Get<Dialog>()->IsClosing()) << "the same press is the page's only";
  h.StepSeconds(0.45);
  EXPECT_FALSE(page);
  ASSERT_TRUE(setting);
  EXPECT_FLOAT_EQ(World::TimeScale(), 0.5f) << "a page leaves the time scale alone";
  // One click came from the page's button and one from the back key; closing the settings adds the
  // third.
  EXPECT_EQ(Clicks(), 2);

  Back();
  EXPECT_TRUE(setting->Get<Dialog>()->IsClosing());
  h.StepSeconds(0.45);
  EXPECT_FALSE(setting);
  EXPECT_FLOAT_EQ(World::TimeScale(), 1.0f);
  EXPECT_EQ(Clicks(), 3);
}

INSTANTIATE_TEST_SUITE_P(Pages, DialogSettingPageTest,
                         ::testing::Values(PageCase{"Line/ButtonFaq", "DialogFaq"},
                                           PageCase{"Line/ButtonLicense", "DialogLicense"},
                                           PageCase{"Line/ButtonMigrate", "DialogMigrate"},
                                           PageCase{"Line/ButtonMigrate", "DialogMigrateFinish",
                                                    "48213507"},
                                           PageCase{"Line/ButtonRestore", "DialogRestore"}),
                         [](const ::testing::TestParamInfo<PageCase>& i) {
                           // Named after the page because ButtonMigrate occurs twice and gtest
                           // needs distinct names.
                           return std::string(i.param.opens);
                         });

TEST_F(DialogSettingTest, EachLinkOpensTheMakersPageInTheSystem) {
  Settings::Set("server_base", "https://maker.example/");
  Settings::Set("store_web_base", "https://store.example/apps/");
  // The space is there to test the encoding: in the opened link the colon after pub must be %3A
  // and this space %20.
  Settings::Set("store_publisher", "Velquin Games");
  Settings::Set("social_page_url", "https://social.example/velquin");
  struct Case {
    const char* button;
    const char* url;  // as the link opener is handed it (store links on the web store)
  };
  Object* dialog = OpenSetting();
  int clicks = 0;
  for (const Case& c : {Case{"Line/ButtonOsusume", "https://store.example/apps/search?q=pub%3AVelquin%20Games"},
                        Case{"Line/ButtonVelquinTwitter", "https://social.example/velquin"},
                        Case{"Line/ButtonPrivacy", "https://maker.example/privacy.html"},
                        Case{"Line/ButtonTransaction", "https://maker.example/transaction.html"}}) {
    // Emptied before each tap, so that the one entry found afterwards belongs to this button.
    Device::ClearOpenedUrls();
    ASSERT_TRUE(Tap(*dialog, c.button));
    ASSERT_EQ(Device::OpenedUrls().size(), 1u) << c.button;
    EXPECT_EQ(Device::OpenedUrls()[0], c.url);
    EXPECT_EQ(Clicks(), ++clicks) << c.button;
    EXPECT_EQ(TopName(), "DialogSetting(Clone)") << "nothing opens in the game";
  }
  // A link the opener refuses still clicks and shows nothing.
  Settings::Set("social_page_url", "file:///etc/passwd");
  Device::ClearOpenedUrls();
  // The dialog is still the one opened before the setting changed, so this also shows that the
  // address is read at the tap and not when the dialog opens.
  ASSERT_TRUE(Tap(*dialog, "Line/ButtonVelquinTwitter"));
  EXPECT_TRUE(Device::OpenedUrls().empty());
  EXPECT_EQ(Clicks(), clicks + 1);
}

TEST_F(DialogSettingTest, ShareSendsTheMessageAloneOrWithTheLastScreenshot) {
  // The recording share has to be installed before the tap; it collects the posts that the checks
  // below read.
  test::ScriptedShare& share = test::ScriptedShare::Install();
  Localize::SocialText = {"ねこパンチ！", "Paw Strike! Knock out the mice!", "猫爪出击！", "貓爪出擊！",
                          "¡Zarpazo!"};
  // Given a value so that its absence from the posted text proves something.
  Localize::TwitterMovieURL = "\nhttps://www.velquin.example/movie";
  Localize::Language = Localize::Sp;
  Object* dialog = OpenSetting();
  ASSERT_TRUE(Tap(*dialog, "Line/ButtonShare"));
  ASSERT_EQ(share.posts.size(), 1u);
  EXPECT_EQ(share.posts[0].text, "¡Zarpazo!") << "exactly the message, no link appended";
  EXPECT_EQ(share.posts[0].picture_path, "") << "no screenshot yet: text alone";
  EXPECT_EQ(Clicks(), 1);

  std::string error;
  // Four bytes that make no complete picture are enough: the share goes by the file being there
  // and hands on its path.
  ASSERT_TRUE(Files::WriteAtomic(Params::SocialFileName, std::string_view("\x89PNG"), &error));
  ASSERT_TRUE(Tap(*dialog, "Line/ButtonShare"));
  ASSERT_EQ(share.posts.size(), 2u);
  EXPECT_EQ(share.posts[1].text, "¡Zarpazo!");
  EXPECT_EQ(share.posts[1].picture_path, Files::DataDir() + "/Social.png");
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(DialogSettingTest, TextsFollowTheLanguageAndChineseGetsTheBuiltInFont) {
  struct Row {
    const char* path;
    // A reference, so each row reads the live table and not a copy of it.
    const Localize::Table& table;
  };
  const Row rows[] = {{"Line/Icon/Text", Localize::SettingText},
                      {"Line/ButtonOsusume/Text", Localize::Osusume2Text},
                      {"Line/ButtonVelquinTwitter/Text", Localize::VelquinTwitterText},
                      {"Line/ButtonPrivacy/Text", Localize::PrivacyText},
                      {"Line/ButtonTransaction/Text", Localize::TransactionText},
                      {"Line/ButtonMigrate/Text", Localize::Migrate},
                      {"Line/ButtonRestore/Text", Localize::Restore}};
  for (int language = 0; language < Localize::kLanguageCount; ++language) {
    Localize::Language = language;
    Object* dialog = h.Instantiate(DialogSetting::kTemplate, Canvas());
    h.Step();
    const bool chinese = language == Localize::Cn || language == Localize::Tw;
    for (const Row& r : rows) {
      Text* t = dialog->Find(r.path)->Get<Text>();
      EXPECT_EQ(t->text, r.table[static_cast<size_t>(language)]) << r.path << " " << language;
      EXPECT_EQ(t->font == "Arial.ttf", chinese) << r.path << " " << language;
    }
    // The rest is the template's, the same in every language.
    for (const char* path : {"Line/ButtonFaq/Text", "Line/ButtonLicense/Text", "Line/ButtonShare/Text"}) {
      Text* t = dialog->Find(path)->Get<Text>();
      // Unlike the rows above, these keep the template's font in Chinese too.
      EXPECT_EQ(t->font, "DejaVuSans.ttf") << path << " " << language;
      EXPECT_FALSE(t->text.empty()) << path;
    }
    h.world().DestroyNow(dialog);
  }
}

// Once the close has begun, no button of the dialog acts any more.
TEST_F(DialogSettingTest, ButtonsDoNothingOnceTheCloseHasBegun) {
  test::ScriptedShare& share = test::ScriptedShare::Install();
  Handle<Object> dialog(OpenSetting());
  ASSERT_TRUE(Tap(*dialog, "Line/ButtonCancel"));
  EXPECT_EQ(Clicks(), 1);
  Device::ClearOpenedUrls();
  // ButtonCancel is tapped again as well, since a second press must neither click nor start
  // another close. What Tap returns is ignored, because only the lack of any effect counts.
  for (const char* button : {"Line/ButtonFaq", "Line/ButtonLicense", "Line/ButtonPrivacy",
                             "Line/ButtonOsusume", "Line/ButtonShare", "Line/ButtonCancel"})
    Tap(*dialog, button);
  h.Step();
  EXPECT_EQ(Clicks(), 1);
  // The one child is the closing dialog itself, so neither the FAQ nor the licence page was
  // opened.
  EXPECT_EQ(Canvas()->ChildCount(), 1);
  EXPECT_TRUE(Device::OpenedUrls().empty());
  EXPECT_TRUE(share.posts.empty());
  h.StepSeconds(0.4);
  EXPECT_FALSE(dialog);
}

}  // namespace
}  // namespace ps
