// The save transfer against a local server that answers as the maker's does: upload, read
// back, restore on another device, and every way the server can fail or lie.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/params.h"
#include "platform/base/clock.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/ui/ui.h"
#include "support/temp_dir.h"
#include "support/test_server.h"
#include "support/transfer_server.h"
#include "title/dialog_migrate.h"
#include "title/dialog_restore.h"
#include "title/dialog_setting.h"
#include "title/title_fixture.h"

namespace ps {
namespace {

using test::TransferServer;
using P = Params;

// Drives the settings, upload and restore dialogs by taps against a local HTTP server. An upload
// posts password, date and save, reads the file back under the ID it was given, and only then
// stores the credentials; a restore fetches a file, checks it, and applies it when the success
// dialog closes. Game state lives in static Params and the Prefs store, so each test starts from
// an emptied store. Holding and releasing the server's answers fixes the order of events where a
// test depends on it.
constexpr const char* kToday = "2024/03/03";

class TransferTest : public test::TitleDialogTest {
 protected:
  // The store is emptied before StartUp(), so that the values in memory come from a new save. The
  // day is fixed because a restore accepts only a file dated today.
  void SetUp() override {
    Settings::Set("server_base", server.Url());
    Clock::SetFixed(Clock::Make(2024, 3, 3, 10, 0));
    Prefs::DeleteAll();
    P::StartUp();
  }
  void TearDown() override {
    Settings::Reset();
    Clock::SetSource({});
  }

  // A save of its own: coins, a bought and worn glove, a cat, a cleared stage, music off.
  static void MakeSave(int coins, int cat) {
    // AddCoinCount takes a difference. Subtracting what is there gives the exact total: with 5
    // coins held, asking for 31 adds 26.
    P::AddCoinCount(coins - P::CoinCount);
    P::CalkGloveBuy(0);
    P::SetGloveNo(0);
    P::SetCatNo(cat);
    P::SetStageStatus(0, P::StageStatusType::Cleared);
    P::SetSettingBgm(false);
    Prefs::Flush();
  }
  // Another device: its own store, started afresh.
  static void NewDevice(const std::string& folder) {
    Prefs::Close();
    Prefs::Open(folder);
    // Params is static and still holds the first device's values, so they go back to defaults
    // before StartUp() reads the newly opened store.
    P::ResetDefaults();
    P::StartUp();
  }

  Object* Top() { return Canvas()->LastChild(); }
  std::string TopName() { return Top() ? Top()->Name() : ""; }
  // The answers come over a real connection, so this steps frames while giving the server real
  // time. Counting frames alone could run out before a reply arrives.
  bool Until(const std::function<bool()>& condition, double seconds = 10) {
    return test::StepUntilReal(h.world(), condition, seconds);
  }
  void Type(Object& dialog, const char* entry, const std::string& text) {
    dialog.Find(entry)->Get<InputField>()->SetText(text);
  }
  std::string Label(Object& dialog, const char* path) {
    return dialog.Find(path)->Get<Text>()->text;
  }
  int Requests(const char* path) { return static_cast<int>(server.RequestsTo(path).size()); }

  // The password dialog from the settings, a password typed and OK: the result dialog.
  Object* StartUpload(const std::string& pass) {
    Object* setting = Open(DialogSetting::kTemplate);
    EXPECT_TRUE(Tap(*setting, "Line/ButtonMigrate"));
    Settle();
    EXPECT_EQ(TopName(), "DialogMigrate(Clone)");
    Object* migrate = Top();
    Type(*migrate, "Line/InputField", pass);
    EXPECT_TRUE(Tap(*migrate, "Line/ButtonOk"));
    // No frame is stepped after OK, so the result dialog has been created but has not started. Its
    // upload leaves with the caller's next step.
    return Top();
  }
  // The restore dialog with both entries typed.
  Object* OpenRestore(const std::string& id, const std::string& pass) {
    Object* restore = Open(DialogRestore::kTemplate);
    Type(*restore, "Line/InputField", id);
    Type(*restore, "Line/InputField2", pass);
    return restore;
  }
  // OK on the restore dialog, then steps until a dialog opens over it (or it is replaced).
  std::string PressRestore(Object& restore) {
    const int children = Canvas()->ChildCount();
    EXPECT_TRUE(Tap(restore, "Line/ButtonOk"));
    // An error opens above and raises the number of children from 1 to 2. A success takes the
    // dialog's place, so the number stays 1 and only the name on top changes. Both have to be
    // watched.
    Until([&] { return Canvas()->ChildCount() != children || TopName() != "DialogRestore(Clone)"; });
    h.Step();  // the new dialog's start
    return TopName();
  }

  test::TestServer server;
  // Declared after the server it refers to, so it is built later and destroyed first.
  TransferServer maker{server};
};

// ---- Texts ----

TEST_F(TransferTest, TextsFollowTheLanguageAndChineseGetsTheBuiltInFont) {
  P::SetRestoreData("48213507", "neko22", kToday);  // the result dialog asks no server
  struct Row {
    const char* path;
    const Localize::Table* table;  // nullptr: a value, not a text of the game
    bool swapped = true;           // takes the built-in font in Chinese
  };
  struct Page {
    const char* path;
    std::vector<Row> rows;
  };
  const std::vector<Page> pages = {
      {"Prefabs/Ui/DialogMigrate",
       {{"Line/Icon/Text", &Localize::Migrate},
        {"Line/Text", &Localize::MigrateDialogText},
        {"Line/Text2", &Localize::RestorePassword}}},
      {"Prefabs/Ui/DialogMigrateError",
       {{"Line/Icon/Text", &Localize::Migrate}, {"Line/Text", &Localize::RestorePasswordInput}}},
      {"Prefabs/Ui/DialogMigrateFinish",
       {{"Line/Icon/Text", &Localize::Migrate},
        {"Line/Text", &Localize::RestoreId},
        {"Line/Text2", &Localize::RestorePassword},
        {"Line/Text3", &Localize::Expiration},
        {"Line/Text4", nullptr},
        {"Line/Text5", nullptr},
        {"Line/Text6", nullptr},
        {"Line/ButtonNew/Text", &Localize::CreateNew, false}}},
      {"Prefabs/Ui/DialogRestore",
       {{"Line/Icon/Text", &Localize::Restore},
        {"Line/Text", &Localize::RestoreDialogText},
        {"Line/Text2", &Localize::RestoreId},
        {"Line/Text3", &Localize::RestorePassword}}},
      {"Prefabs/Ui/DialogRestoreFinish",
       {{"Line/Icon/Text", &Localize::Restore}, {"Line/Text", &Localize::RestoreRestored}}},
  };
  for (int language = 0; language < Localize::kLanguageCount; ++language) {
    Localize::Language = language;
    const bool chinese = language == Localize::Cn || language == Localize::Tw;
    for (const Page& page : pages) {
      Object* dialog = h.Instantiate(page.path, Canvas());
      h.Step();
      for (const Row& r : page.rows) {
        Text* t = dialog->Find(r.path)->Get<Text>();
        if (r.table) {
          EXPECT_EQ(t->text, (*r.table)[static_cast<size_t>(language)]) << page.path << " " << r.path;
        }
        // Compares two yes/no values, so it fails both ways: when a Chinese text keeps its font,
        // and when another language or an exempt row such as the button text takes the built-in
        // one.
        EXPECT_EQ(t->font == "Arial.ttf", chinese && r.swapped) << page.path << " " << r.path << " " << language;
      }
      // Removed at once, so that the next dialog opens on an empty canvas.
      h.world().DestroyNow(dialog);
    }
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(TransferTest, TheRestoreErrorShowsTheMessageOfItsReason) {
  struct Case {
    int code;
    const Localize::Table& message;
  };
  // Codes 0, 1 and 2 have messages of their own; 7 stands for an unknown code, which shows the
  // same message as 2.
  for (const Case& c : {Case{0, Localize::RestoreIdError}, Case{1, Localize::RestorePassError},
                        Case{2, Localize::RestoreExpiredError}, Case{7, Localize::RestoreExpiredError}}) {
    P::isRestoreError = c.code;
    Object* dialog = h.Instantiate("Prefabs/Ui/DialogRestoreError", Canvas());
    h.Step();
    EXPECT_EQ(Label(*dialog, "Line/Text"), c.message[Localize::L()]) << c.code;
    h.world().DestroyNow(dialog);
  }
}

// ---- The round trip ----

TEST_F(TransferTest, DeviceAUploadsAndDeviceBRestoresTheSameSave) {
  MakeSave(12345, 3);
  // The whole save as one text. Comparing it covers every value a transfer carries.
  const std::string save_a = P::GetRestoreData();

  Handle<Object> finish(StartUpload("neko22"));
  ASSERT_EQ(finish->Name(), "DialogMigrateFinish(Clone)");
  h.Step();
  // The settings dialog and the result dialog.
  EXPECT_EQ(Canvas()->ChildCount(), 2) << "the password dialog made way for it";
  EXPECT_EQ(Label(*finish, "Line/Text4"), "…") << "the template's text until the answer";
  ASSERT_TRUE(Until([] { return !P::RestoreID.empty(); }));
  const std::string id = P::RestoreID;
  // The ID the test server hands out first; other tests rely on it when they spoil or hold the
  // read-back.
  EXPECT_EQ(id, "48213507");
  EXPECT_EQ(P::RestorePass, "neko22");
  EXPECT_EQ(P::RestoreDate, kToday);
  EXPECT_EQ(Prefs::GetString("RestoreID"), id);
  EXPECT_EQ(Label(*finish, "Line/Text4"), id);
  EXPECT_EQ(Label(*finish, "Line/Text5"), "neko22");
  EXPECT_EQ(Label(*finish, "Line/Text6"), kToday);

  // What went over the wire: a form in its order, then the read-back of that ID.
  const auto uploads = server.RequestsTo(TransferServer::kUpload);
  ASSERT_EQ(uploads.size(), 1u);
  // Tests only the beginning, so a charset after the type is allowed.
  EXPECT_EQ(uploads[0].content_type.rfind("application/x-www-form-urlencoded", 0), 0u);
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"pass", "neko22"}, {"date", kToday}, {"data", save_a}};
  EXPECT_EQ(uploads[0].FormFields(), fields);
  EXPECT_EQ(uploads[0].query, "");
  const auto fetches = server.RequestsTo("/pawstrike/" + id + ".dat");
  ASSERT_EQ(fetches.size(), 1u);
  EXPECT_EQ(fetches[0].method, "GET");
  EXPECT_EQ(fetches[0].query, "");

  // Device B: another store with a save of its own.
  test::TempDir device_b;
  NewDevice(device_b.path().string());
  MakeSave(5, 7);
  // If both devices held the same save, the equality at the end would prove nothing.
  ASSERT_NE(P::GetRestoreData(), save_a);
  // Goes through a copy of the list, because destroying a child changes the canvas's own.
  for (Object* c : std::vector<Object*>(Canvas()->Children())) h.world().DestroyNow(c);

  Object* restore = OpenRestore(id, "neko22");
  ASSERT_EQ(PressRestore(*restore), "DialogRestoreFinish(Clone)");
  EXPECT_EQ(Canvas()->ChildCount(), 1) << "the restore dialog made way for it";
  EXPECT_NE(P::GetRestoreData(), save_a) << "nothing changes before the success closes";
  Settle();
  ASSERT_TRUE(Tap(*Top(), "Line/ButtonOk"));
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Velquin"; }, 120));
  h.Step();
  EXPECT_EQ(P::GetRestoreData(), save_a);
  EXPECT_EQ(P::RestoreID, "") << "device B's own credentials stay as they were";

  // And so it stands on disk, as the next start reads it.
  Prefs::Close();
  Prefs::Open(device_b.path().string());
  // The values in memory are wiped first, so what is compared below can only have come from the
  // file.
  P::ResetDefaults();
  P::GetPrefsAll();
  EXPECT_EQ(P::GetRestoreData(), save_a);
}

TEST_F(TransferTest, ASecondVisitShowsTheStoredTransferWithoutAskingTheServer) {
  P::SetRestoreData("48213507", "neko22", "2024/03/03");
  Clock::SetFixed(Clock::Make(2024, 3, 9, 10, 0));  // a later day: shown as stored
  Object* setting = Open(DialogSetting::kTemplate);
  ASSERT_TRUE(Tap(*setting, "Line/ButtonMigrate"));
  // Thirty frames would let a request go out, which gives the count of zero below its meaning.
  h.Step(30);
  ASSERT_EQ(TopName(), "DialogMigrateFinish(Clone)");
  EXPECT_EQ(Label(*Top(), "Line/Text4"), "48213507");
  EXPECT_EQ(Label(*Top(), "Line/Text5"), "neko22");
  EXPECT_EQ(Label(*Top(), "Line/Text6"), "2024/03/03");
  EXPECT_EQ(Top()->Get<DialogMigrateFinish>()->filename, "48213507");
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(TransferTest, AnEmptyPasswordAsksForOneAndSendsNothing) {
  Object* setting = Open(DialogSetting::kTemplate);
  ASSERT_TRUE(Tap(*setting, "Line/ButtonMigrate"));
  Settle();
  Handle<Object> migrate(Top());
  ASSERT_TRUE(Tap(*migrate, "Line/ButtonOk"));
  h.Step();
  EXPECT_EQ(TopName(), "DialogMigrateError(Clone)");
  EXPECT_EQ(Label(*Top(), "Line/Text"), Localize::RestorePasswordInput[Localize::L()]);
  EXPECT_EQ(Count(AudioEvent::OneShot, "se_warning"), 1);
  Settle();
  Back();  // the message is on top: it goes first, the password dialog stays
  // Time enough for the message to close. Had the same press reached the password dialog too, it
  // would be closing or gone by now.
  h.StepSeconds(0.45);
  ASSERT_TRUE(migrate);
  EXPECT_FALSE(migrate->Get<Dialog>()->IsClosing());
  EXPECT_EQ(server.RequestCount(), 0u);

  Type(*migrate, "Line/InputField", "7");  // one character is enough
  ASSERT_TRUE(Tap(*migrate, "Line/ButtonOk"));
  ASSERT_TRUE(Until([] { return !P::RestoreID.empty(); }));
  EXPECT_EQ(P::RestorePass, "7");
}

// ---- Re-create ----

TEST_F(TransferTest, ReCreateDropsTheIdForgetsTheCredentialsAndAsksAgain) {
  Handle<Object> finish(StartUpload("neko22"));
  ASSERT_TRUE(Until([] { return !P::RestoreID.empty(); }));
  // A copy, because pressing the button clears RestoreID while the ID is still needed to follow
  // the drop.
  const std::string id = P::RestoreID;
  Settle();
  ASSERT_TRUE(Tap(*finish, "Line/ButtonNew"));
  EXPECT_EQ(TopName(), "DialogMigrate(Clone)");
  h.Step();
  EXPECT_FALSE(finish) << "removed at once";
  EXPECT_EQ(P::RestoreID, "");
  // The fallback "x" would come back for a missing key, so an empty result means the key is there
  // and holds an empty text.
  EXPECT_EQ(Prefs::GetString("RestoreID", "x"), "");
  EXPECT_EQ(Prefs::GetString("RestorePass", "x"), "");
  // The drop request travels on its own while the password dialog is already open, so its effect
  // on the server has to be waited for.
  ASSERT_TRUE(Until([&] { return !maker.Has(id); }));
  const auto drops = server.RequestsTo(TransferServer::kDrop);
  ASSERT_EQ(drops.size(), 1u);
  const std::vector<std::pair<std::string, std::string>> only_the_id = {{"file", id}};
  EXPECT_EQ(drops[0].FormFields(), only_the_id) << "the password is not sent";

  // Cancel now leaves the device without a transfer: the next visit asks for a password.
  Settle();
  Back();
  h.StepSeconds(0.45);
  ASSERT_EQ(TopName(), "DialogSetting(Clone)");
  ASSERT_TRUE(Tap(*Top(), "Line/ButtonMigrate"));
  EXPECT_EQ(TopName(), "DialogMigrate(Clone)");
}

TEST_F(TransferTest, ReCreateBeforeTheUploadIsAnsweredOnlyClicks) {
  // Held requests reach the server but get no answer until Release(), which keeps the dialog
  // without an ID for as long as the test needs.
  maker.Hold(TransferServer::kUpload);
  Handle<Object> finish(StartUpload("neko22"));
  Settle();
  const int clicks = Clicks();
  ASSERT_TRUE(Tap(*finish, "Line/ButtonNew"));
  h.Step();
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_TRUE(finish);
  EXPECT_EQ(TopName(), "DialogMigrateFinish(Clone)");
  // With no ID known yet there is nothing to drop, and the running upload is left to finish, as
  // the wait after the release shows.
  EXPECT_EQ(Requests(TransferServer::kDrop), 0);
  maker.Release();
  ASSERT_TRUE(Until([] { return !P::RestoreID.empty(); }));
}

TEST_F(TransferTest, ReCreateDuringTheReadBackDropsTheNewIdAndStoresNothing) {
  // Only the read-back is held. The upload is answered, so the dialog knows the ID but has not yet
  // stored any credentials.
  maker.Hold("/pawstrike/48213507.dat");
  Handle<Object> finish(StartUpload("neko22"));
  // The file name is filled in by the upload's answer, which makes it the sign that the read-back
  // phase has begun.
  ASSERT_TRUE(Until([&] { return !finish->Get<DialogMigrateFinish>()->filename.empty(); }));
  ASSERT_TRUE(Tap(*finish, "Line/ButtonNew"));
  ASSERT_TRUE(Until([&] { return !maker.Has("48213507"); }));
  maker.Release();
  // Upload, drop and read-back make three. The frames after that let the late read-back be
  // handled, so that wrongly stored credentials would show.
  ASSERT_TRUE(Until([&] { return maker.Answered() == 3; }));
  h.Step(10);
  EXPECT_EQ(P::RestoreID, "");
  EXPECT_EQ(Prefs::GetString("RestoreID", "x"), "");
  EXPECT_EQ(TopName(), "DialogMigrate(Clone)");
}

TEST_F(TransferTest, ClosingTheResultDuringTheUploadStoresNothing) {
  maker.Hold(TransferServer::kUpload);
  Handle<Object> finish(StartUpload("neko22"));
  Settle();
  ASSERT_TRUE(Tap(*finish, "Line/ButtonOk"));
  // The answer is let go while the dialog is still shrinking, so it meets an object that exists
  // but is closing.
  maker.Release();
  ASSERT_TRUE(Until([&] { return !finish; }));
  h.Step(30);
  EXPECT_EQ(P::RestoreID, "");
  EXPECT_EQ(Requests("/pawstrike/48213507.dat"), 0) << "the answer came to a closing dialog";
  EXPECT_EQ(TopName(), "DialogSetting(Clone)");
}

// ---- What the upload does with a server that fails or answers nonsense ----

struct UploadFault {
  const char* name;
  const char* path;  // the request the server spoils
  test::TestReply reply;
};
// GoogleTest calls this to show a failing case by its name.
void PrintTo(const UploadFault& c, std::ostream* os) { *os << c.name; }

class UploadFaultTest : public TransferTest, public ::testing::WithParamInterface<UploadFault> {};

TEST_P(UploadFaultTest, ShowsTheCommunicationErrorAndStoresNothing) {
  const UploadFault& f = GetParam();
  // The two requests differ in method: the upload is a POST, the read-back a GET. The fault has to
  // be registered under the right one.
  if (std::string(f.path) == TransferServer::kUpload) {
    server.On("POST", f.path, f.reply);
  } else {
    server.On("GET", f.path, f.reply);
  }
  Handle<Object> finish(StartUpload("neko22"));
  ASSERT_TRUE(Until([&] { return !finish; })) << "the result dialog goes";
  h.Step();
  EXPECT_EQ(TopName(), "DialogTimeOutError(Clone)");
  EXPECT_EQ(Count(AudioEvent::OneShot, "se_warning"), 1);
  h.Step(10);
  EXPECT_EQ(P::RestoreID, "");
  EXPECT_EQ(P::RestorePass, "");
  // The key may be missing or present with an empty value; only a stored ID fails.
  EXPECT_FALSE(Prefs::HasKey("RestoreID") && !Prefs::GetString("RestoreID").empty());
}

// A save that is no device's here: level 5, 4321 coins, two gloves bought and the second
// worn, the third cat, four stages cleared and four new, the daily stage seen yesterday.
std::string SaveText() {
  std::vector<std::string> lines = {"True", "True", "True", "True", "False", "True", "True",
                                    "True", "False", "True"};
  for (const char* v : {"5", "4", "4321", "4321", "2", "0", "0", "1", "-1", "-1", "2", "1"})
    lines.push_back(v);
  for (int kind = 0; kind < 4; ++kind)
    for (int i = 0; i < 16; ++i) {
      const bool cats = kind == 3;
      // Kind 0 gives two "Buy", one "New" and thirteen "Disable". Kind 3 gives two "Buy" and
      // fourteen "New". Kinds 1 and 2 have a single "New" at index 2 and "Disable" elsewhere.
      lines.push_back(i < 2 && (kind == 0 || cats) ? "Buy" : (i == 2 || cats) ? "New" : "Disable");
    }
  for (int i = 0; i < 96; ++i) lines.push_back(i < 4 ? "Cleared" : i < 8 ? "New" : "Disable");
  lines.push_back("20240302");
  std::string text;
  // Every line ends in CR LF, the last one too; a restore takes no other line ending.
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// Matches the password and the day the tests use. A fault made from it by one change is therefore
// refused for that change alone.
std::string GoodFile() { return TransferServer::FileOf("neko22", kToday, SaveText()); }

test::TestReply Body(int status, std::string body, std::string type = "text/plain") {
  return test::TestReply{status, std::move(body), std::move(type)};
}

// The first five spoil the upload's answer. Three of them come with status 200 and must fail on
// the text itself: empty, a web page, or 300 digits. The last four let the upload through and
// spoil the read-back. The file cut short still has the right password and date, so matching those
// two is not enough to count as a success.
INSTANTIATE_TEST_SUITE_P(
    Answers, UploadFaultTest,
    ::testing::Values(
        UploadFault{"UploadServerError", TransferServer::kUpload, Body(500, "Internal Server Error")},
        UploadFault{"UploadEmpty", TransferServer::kUpload, Body(200, "")},
        UploadFault{"UploadHtmlPage", TransferServer::kUpload,
                    Body(200, "<html>\n<body>Service unavailable</body>\n</html>\n", "text/html")},
        UploadFault{"UploadIdTooLong", TransferServer::kUpload, Body(200, std::string(300, '7'))},
        UploadFault{"UploadConnectionDropped", TransferServer::kUpload,
                    [] {
                      test::TestReply r;
                      // The server hangs up without sending any status, unlike the error replies
                      // above.
                      r.close_connection = true;
                      return r;
                    }()},
        UploadFault{"ReadBackNotFound", "/pawstrike/48213507.dat", Body(404, "Not Found")},
        UploadFault{"ReadBackWithoutLineBreaks", "/pawstrike/48213507.dat", Body(200, "neko22")},
        UploadFault{"ReadBackOtherPassword", "/pawstrike/48213507.dat",
                    Body(200, TransferServer::FileOf("cat", kToday, "x\r\n"))},
        UploadFault{"ReadBackCutShort", "/pawstrike/48213507.dat",
                    Body(200, GoodFile().substr(0, 400))}),
    [](const ::testing::TestParamInfo<UploadFault>& i) { return std::string(i.param.name); });

// ---- What the restore does with a server that fails or answers nonsense ----

struct RestoreFault {
  const char* name;
  std::string file;  // what the server holds under the ID; empty: nothing
  int code;          // the reason shown
  std::optional<test::TestReply> reply = std::nullopt;  // the server's answer instead
};
void PrintTo(const RestoreFault& c, std::ostream* os) { *os << c.name; }

// A good transfer file of a save that is not this device's, with one line changed.
std::string FileWithLine(int piece, const std::string& value) {
  std::string file = GoodFile();
  std::vector<std::string> pieces;
  for (size_t at = 0;;) {
    size_t end = file.find("\r\n", at);
    // On the last round end is npos, and substr then simply takes what is left. The file ends in
    // CR LF, so that last piece is empty.
    pieces.push_back(file.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  pieces[static_cast<size_t>(piece)] = value;
  std::string out;
  // No break follows the last piece. As that piece is empty, the file ends as it did before and
  // differs only in the replaced line.
  for (size_t i = 0; i < pieces.size(); ++i) out += pieces[i] + (i + 1 < pieces.size() ? "\r\n" : "");
  return out;
}

// Turns CR LF into LF and leaves everything else as it was.
std::string LfOnly(std::string file) {
  std::string out;
  for (char c : file)
    if (c != '\r') out += c;
  return out;
}

class RestoreFaultTest : public TransferTest, public ::testing::WithParamInterface<RestoreFault> {};

TEST_P(RestoreFaultTest, ShowsItsReasonAndAppliesNothing) {
  const RestoreFault& f = GetParam();
  if (!f.file.empty()) maker.Put("48213507", f.file);
  // A reply given here is sent in place of whatever the server holds under the ID.
  if (f.reply) server.On("GET", "/pawstrike/48213507.dat", *f.reply);
  MakeSave(777, 2);
  const std::string save = P::GetRestoreData();
  // Noted after MakeSave(), whose own flush must not be counted.
  const auto writes = Prefs::WriteCount();

  Handle<Object> restore(OpenRestore("48213507", "neko22"));
  ASSERT_EQ(PressRestore(*restore), "DialogRestoreError(Clone)");
  EXPECT_EQ(P::isRestoreError, f.code);
  // Ordered by code, so that f.code picks the message.
  const Localize::Table* messages[] = {&Localize::RestoreIdError, &Localize::RestorePassError,
                                       &Localize::RestoreExpiredError};
  EXPECT_EQ(Label(*Top(), "Line/Text"), (*messages[f.code])[Localize::L()]);
  EXPECT_EQ(Label(*Top(), "Line/Icon/Text"), Localize::RestoreError[Localize::L()]);
  EXPECT_EQ(Count(AudioEvent::OneShot, "se_warning"), 1);
  h.Step(30);
  EXPECT_EQ(P::GetRestoreData(), save);
  EXPECT_EQ(Prefs::WriteCount(), writes);
  ASSERT_TRUE(restore) << "it stays for another try";
  EXPECT_EQ(restore->Find("Line/InputField")->Get<InputField>()->Value(), "48213507");
}

// Code 1 is a wrong password and code 2 a date other than today's, compared as text, so
// "2024-03-03" counts as expired too. Everything else is code 0: no file, a page that is no save,
// wrong line endings, or a single bad value. Pieces 14, 22, 30 and 184 are the coins, the cat, one
// item's status and the day stamp. Cat 16 is just out of range, as the sixteen cats count from 0.
INSTANTIATE_TEST_SUITE_P(
    Answers, RestoreFaultTest,
    ::testing::Values(
        RestoreFault{"IdNotHeld", "", 0},
        RestoreFault{"WrongPassword", TransferServer::FileOf("tama", kToday, SaveText()), 1},
        RestoreFault{"UploadedYesterday", TransferServer::FileOf("neko22", "2024/03/02", SaveText()), 2},
        RestoreFault{"DateInAnotherForm", TransferServer::FileOf("neko22", "2024-03-03", SaveText()), 2},
        RestoreFault{"ServerError", "", 0, Body(500, "oops")},
        RestoreFault{"Empty", "", 0, Body(200, "")},
        RestoreFault{"HtmlPage", "", 0,
                     Body(200, "<!DOCTYPE html>\r\n<html><body>Maintenance</body></html>\r\n", "text/html")},
        RestoreFault{"PasswordOnly", "", 0, Body(200, "neko22")},
        RestoreFault{"LineFeedsOnly", LfOnly(GoodFile()), 0},
        RestoreFault{"CutShort", GoodFile().substr(0, GoodFile().size() / 2), 0},
        RestoreFault{"CoinsOutOfRange", FileWithLine(14, "1000000000"), 0},
        RestoreFault{"CatOutOfRange", FileWithLine(22, "16"), 0},
        RestoreFault{"CoinsNotDecimal", FileWithLine(14, "0x10"), 0},
        RestoreFault{"UnknownStatus", FileWithLine(30, "Owned"), 0},
        RestoreFault{"DayStampInAnotherForm", FileWithLine(184, "2024-03-03"), 0}),
    [](const ::testing::TestParamInfo<RestoreFault>& i) { return std::string(i.param.name); });

TEST_F(TransferTest, AfterAnErrorTheSameEntriesTryAgain) {
  Handle<Object> restore(OpenRestore("48213507", "neko22"));
  ASSERT_EQ(PressRestore(*restore), "DialogRestoreError(Clone)");
  Settle();
  Back();
  h.StepSeconds(0.45);
  ASSERT_EQ(TopName(), "DialogRestore(Clone)");
  // The file appears only now, so the second press succeeds with the entries untouched, which
  // shows that they were kept through the error.
  maker.Put("48213507", GoodFile());
  EXPECT_EQ(PressRestore(*restore), "DialogRestoreFinish(Clone)");
  // The failed answer is not remembered; the second press asks the server again.
  EXPECT_EQ(Requests("/pawstrike/48213507.dat"), 2);
}

TEST_F(TransferTest, TheIdReachesTheServerPercentEncodedAsOnePathSegment) {
  const std::string id = "a/b?c%d \xc3\xa9\xe7\x8c\xab#";  // "/", "?", "%", a space, "é", "猫", "#"
  maker.Put(id, GoodFile());
  Handle<Object> restore(OpenRestore(id, "neko22"));
  EXPECT_EQ(PressRestore(*restore), "DialogRestoreFinish(Clone)");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The encoded "/" keeps the ID within one path segment, and the encoded "?" and "#" keep it from
  // starting a query or a fragment. Letters outside ASCII go byte by byte in UTF-8, so "é" becomes
  // %C3%A9.
  EXPECT_EQ(requests[0].target, "/pawstrike/a%2Fb%3Fc%25d%20%C3%A9%E7%8C%AB%23.dat");
  EXPECT_EQ(requests[0].query, "");

  // An ID the server makes up travels the same way in the read-back.
  maker.SetNextId("x/y?z");
  StartUpload("neko22");
  ASSERT_TRUE(Until([] { return !P::RestoreID.empty(); }));
  EXPECT_EQ(P::RestoreID, "x/y?z");
  // The last request is the read-back, which follows the upload.
  EXPECT_EQ(server.Requests().back().target, "/pawstrike/x%2Fy%3Fz.dat");
}

TEST_F(TransferTest, TwoPressesFetchTwiceAndTheFirstSuccessEndsTheOther) {
  maker.Put("48213507", GoodFile());
  maker.Hold("/pawstrike/48213507.dat");
  Handle<Object> restore(OpenRestore("48213507", "neko22"));
  ASSERT_TRUE(Tap(*restore, "Line/ButtonOk"));
  ASSERT_TRUE(Tap(*restore, "Line/ButtonOk"));
  EXPECT_EQ(Clicks(), 2);
  // Both requests must be under way before the release, or the first success could close the
  // dialog before the second was sent.
  ASSERT_TRUE(Until([&] { return Requests("/pawstrike/48213507.dat") == 2; }));
  maker.Release();
  ASSERT_TRUE(Until([&] { return !restore; }));
  // The restore dialog goes with the first success. The second answer must still arrive and be
  // handled for the count below to mean anything.
  ASSERT_TRUE(Until([&] { return maker.Answered() == 2; }));
  h.Step(30);
  int successes = 0;
  for (Object* c : Canvas()->Children()) successes += c->Name() == "DialogRestoreFinish(Clone)";
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(Canvas()->ChildCount(), 1);
}

TEST_F(TransferTest, CancelWhileFetchingOpensNothingWhenTheAnswerComes) {
  maker.Put("48213507", GoodFile());
  maker.Hold("/pawstrike/48213507.dat");
  Handle<Object> restore(OpenRestore("48213507", "neko22"));
  ASSERT_TRUE(Tap(*restore, "Line/ButtonOk"));
  // Cancelling only after the request has reached the server makes sure that an answer will come
  // back to a dialog already gone.
  ASSERT_TRUE(Until([&] { return Requests("/pawstrike/48213507.dat") == 1; }));
  Back();
  h.StepSeconds(0.45);
  EXPECT_FALSE(restore);
  maker.Release();
  ASSERT_TRUE(Until([&] { return maker.Answered() == 1; }));
  h.Step(30);
  // Neither a result nor an error may open.
  EXPECT_EQ(Canvas()->ChildCount(), 0);
}

TEST_F(TransferTest, ThePasswordIsComparedAsItStandsWhenTheAnswerComes) {
  maker.Put("48213507", GoodFile());
  maker.Hold("/pawstrike/48213507.dat");
  Handle<Object> restore(OpenRestore("48213507", "wrong"));
  ASSERT_TRUE(Tap(*restore, "Line/ButtonOk"));
  ASSERT_TRUE(Until([&] { return Requests("/pawstrike/48213507.dat") == 1; }));
  // Changed while the answer is held. The press was made with "wrong", so success shows that the
  // entry is read when the file arrives.
  Type(*restore, "Line/InputField2", "neko22");
  maker.Release();
  ASSERT_TRUE(Until([&] { return TopName() == "DialogRestoreFinish(Clone)"; }));
}

// ---- The watch ----

// Steps until `condition` holds and checks that it came about in the first frame at or after
// ten seconds of game time since `from`.
void ExpectFirstFrameAfterTenSeconds(test::Harness& h, double from,
                                     const std::function<bool()>& condition) {
  // Keeps the time of the frame before the condition came true. With frames of 1/60 s, frame 599
  // is at 9.983 s and must still be waiting, and frame 600 at 10 s must give up.
  double before = 0;
  // The 20 second bound ends the loop if the watch never fires, and the checks below then fail.
  while (!condition() && h.world().Time() - from < 20) {
    before = h.world().Time() - from;
    h.Step();
  }
  const double at = h.world().Time() - from;
  EXPECT_LT(before, 10.0) << "the frame before was already past the limit";
  // The small allowance is for rounding, as the time is a sum of many frame lengths.
  EXPECT_GE(at, 10.0 - 1e-9) << "too early";
  // Half a frame of slack beyond one whole frame keeps rounding from deciding the result.
  EXPECT_LT(at, 10.0 + 1.5 / 60) << "not the first frame after the limit";
}

TEST_F(TransferTest, AnUploadStillRunningAfterTenSecondsGivesUpAtTheFirstFrameAtOrAfterThem) {
  maker.Hold(TransferServer::kUpload);
  Object* setting = Open(DialogSetting::kTemplate);
  ASSERT_TRUE(Tap(*setting, "Line/ButtonMigrate"));
  Settle();
  Object* migrate = Top();
  Type(*migrate, "Line/InputField", "neko22");
  ASSERT_TRUE(Tap(*migrate, "Line/ButtonOk"));
  Handle<Object> finish(Top());
  h.Step();  // the result dialog starts and sends the upload
  // Taken after the step in which the upload left, since the ten seconds run from the sending and
  // not from the press on OK.
  const double sent = h.world().Time();
  ExpectFirstFrameAfterTenSeconds(h, sent, [&] { return TopName() == "DialogTimeOutError(Clone)"; });
  EXPECT_FALSE(finish) << "the result dialog goes with it";

  // The server completes the upload later; nobody reads the answer.
  maker.Release();
  ASSERT_TRUE(Until([&] { return maker.Answered() == 1; }));
  h.Step(30);
  EXPECT_EQ(P::RestoreID, "");
  // A late answer must not start the read-back either.
  EXPECT_EQ(Requests("/pawstrike/48213507.dat"), 0);
}

TEST_F(TransferTest, ARestoreTimeOutShowsTheErrorOverTheEntriesAndALateAnswerOpensNothing) {
  maker.Put("48213507", GoodFile());
  maker.Hold("/pawstrike/48213507.dat");
  Handle<Object> restore(OpenRestore("48213507", "neko22"));
  ASSERT_TRUE(Tap(*restore, "Line/ButtonOk"));
  // Here the request leaves with the press itself, so the time is taken without a step in between.
  const double sent = h.world().Time();
  ExpectFirstFrameAfterTenSeconds(h, sent, [&] { return TopName() == "DialogTimeOutError(Clone)"; });
  h.Step(5);
  ASSERT_TRUE(restore);
  // The restore dialog with its entries, and the error above it. An upload that times out loses
  // its dialog instead.
  EXPECT_EQ(Canvas()->ChildCount(), 2);
  maker.Release();
  ASSERT_TRUE(Until([&] { return maker.Answered() == 1; }));
  h.Step(30);
  EXPECT_EQ(Canvas()->ChildCount(), 2) << "no result for an answer given up on";
  EXPECT_EQ(TopName(), "DialogTimeOutError(Clone)");
}

TEST_F(TransferTest, AnAnswerJustBeforeTheLimitIsHandledAsInTime) {
  maker.Put("48213507", GoodFile());
  maker.Hold("/pawstrike/48213507.dat");
  Handle<Object> restore(OpenRestore("48213507", "neko22"));
  ASSERT_TRUE(Tap(*restore, "Line/ButtonOk"));
  const double sent = h.world().Time();
  while (h.world().Time() - sent < 9.0) h.Step();
  // One second of game time is left for the answer to arrive and be handled before the watch gives
  // up.
  maker.Release();
  ASSERT_TRUE(Until([&] { return TopName() != "DialogRestore(Clone)"; }, 5));
  EXPECT_LT(h.world().Time() - sent, 10.0);
  EXPECT_EQ(TopName(), "DialogRestoreFinish(Clone)");
}

// ---- The success ----

class RestoreSuccessTest : public TransferTest, public ::testing::WithParamInterface<bool> {};

// OK and the back key close the success alike, and both apply the checked copy fetched
// then, whatever the game holds by the time it closes.
TEST_P(RestoreSuccessTest, ClosingAppliesTheCheckedCopyAndRestartsAtTheBootScene) {
  // Kept as the server sends it, for comparison with what the game has stored by the end.
  const std::string file = GoodFile();
  P::StartUp();
  MakeSave(31, 4);
  maker.Put("48213507", file);
  Handle<Object> restore(OpenRestore("48213507", "neko22"));
  ASSERT_EQ(PressRestore(*restore), "DialogRestoreFinish(Clone)");
  EXPECT_EQ(Label(*Top(), "Line/Text"), Localize::RestoreRestored[Localize::L()]);
  EXPECT_EQ(Count(AudioEvent::OneShot, "se_warning"), 0) << "no sound on opening";
  // Overwrites a text the game shares between its parts. The success dialog must apply the copy it
  // was given, so this must not reach the save.
  P::ServerData = "something fetched since";
  Settle();
  if (GetParam()) {
    Back();
  } else {
    ASSERT_TRUE(Tap(*Top(), "Line/ButtonOk"));
  }
  // One click for OK on the restore dialog and one for closing the success, which the back key
  // makes as well.
  EXPECT_EQ(Clicks(), 2);
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Velquin"; }, 120));
  h.Step();
  // Clears the values in memory, so that the save compared below is read from the store.
  P::ResetDefaults();
  P::GetPrefsAll();
  // Wraps the stored save in the same password and date and compares the whole file. Any value
  // lost or written differently on the way would show.
  EXPECT_EQ(TransferServer::FileOf("neko22", kToday, P::GetRestoreData()), file);
}

INSTANTIATE_TEST_SUITE_P(Ways, RestoreSuccessTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "BackKey" : "OkButton");
                         });

}  // namespace
}  // namespace ps
