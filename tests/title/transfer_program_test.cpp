// The save transfer in the real program, driven by nothing but replay files, against a local
// transfer server: device A (a data folder with a played save) types a password and uploads;
// device B (a fresh data folder) types A's ID and password and restores; B then holds A's
// coins, items and stages.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/params.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/ui/ui.h"
#include "support/program_run.h"
#include "support/stage_run.h"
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

// Both devices run on this day, so the transfer is accepted.
constexpr const char* kClock = "2026-05-04 10:00:00";

// A replay written by hand, frame by frame, at 60 frames a second on a 1280 x 720 screen.
class ReplayScript {
 public:
  explicit ReplayScript(const std::string& scene) {
    text_ = "pawstrike-replay 1\nseed 7\nclock " + std::string(kClock) + "\nscene " + scene +
            "\nscreen 1280 720\n";
  }
  void Wait(int frames) {
    for (int i = 0; i < frames; ++i) text_ += "step 0.016666666666666666\n";
  }
  // Pressed in one frame, released in the next, then time for what it opens to pop in.
  void Tap(const vec2& at) {
    text_ +=
        "pointer " + std::to_string(at.x) + " " + std::to_string(at.y) + "\npress\ntouches 1\n";
    Wait(1);
    text_ += "release\ntouches 0\n";
    Wait(40);
  }
  void Type(const std::string& typed) {
    text_ += "text " + typed + "\n";
    Wait(2);
  }
  void Key(const std::string& name) {
    text_ += "key " + name + "\n";
    Wait(2);
  }
  void Write(const std::string& path) const { std::ofstream(path) << text_; }

 private:
  std::string text_;
};

// Where the buttons and entries of the transfer stand on a 1280 x 720 screen, read from the
// title scene and its dialogs at rest.
struct Places {
  vec2 setting, migrate, restore;                  // title and settings dialog
  vec2 password, migrate_ok, finish_ok;            // upload
  vec2 id, restore_password, restore_ok, done_ok;  // restore
};

class TransferProgramTest : public test::TitleFixture {
 protected:
  vec2 At(Object& dialog, const char* path) {
    Object* o = dialog.Find(path);
    EXPECT_NE(o, nullptr) << dialog.Name() << "/" << path;
    return o ? o->Get<Rect>()->ScreenCenter() : vec2(-1);
  }
  Object* OpenDialog(const char* path) {
    Object* d = h.Instantiate(path, h.Find("Canvas"));
    h.StepSeconds(0.5);
    return d;
  }
  Places Measure() {
    Places p;
    Visit();
    p.setting = h.Find("Canvas/UiTitle/ButtonSetting")->Get<Rect>()->ScreenCenter();
    Object* setting = OpenDialog(DialogSetting::kTemplate);
    p.migrate = At(*setting, "Line/ButtonMigrate");
    p.restore = At(*setting, "Line/ButtonRestore");
    Object* migrate = OpenDialog(DialogMigrate::kTemplate);
    p.password = At(*migrate, "Line/InputField");
    p.migrate_ok = At(*migrate, "Line/ButtonOk");
    Params::SetRestoreData("1", "2", "3");  // the result shows these without asking a server
    Object* finish = OpenDialog(DialogMigrateFinish::kTemplate);
    p.finish_ok = At(*finish, "Line/ButtonOk");
    Object* restore = OpenDialog(DialogRestore::kTemplate);
    p.id = At(*restore, "Line/InputField");
    p.restore_password = At(*restore, "Line/InputField2");
    p.restore_ok = At(*restore, "Line/ButtonOk");
    Object* done = OpenDialog("Prefabs/Ui/DialogRestoreFinish");
    p.done_ok = At(*done, "Line/ButtonOk");
    for (Object* d : {done, restore, finish, migrate, setting}) h.world().DestroyNow(d);
    return p;
  }

  // The program's exit status for a replay on a data folder, with its output in `log`.
  int Run(const std::string& replay, const std::string& data, std::string* log) {
    return test::RunProgram("--headless --data-dir '" + data + "' --replay '" + replay +
                                "' --set server_base=" + server.Url() +
                                " --set network=on --set language=en",
                            log);
  }

  // A device's save as the next start of the game reads it.
  struct Save {
    std::string transfer;  // everything the transfer carries
    int coins = 0;
    std::string id;
  };
  static Save Read(const std::string& folder) {
    Prefs::Close();
    Prefs::Open(folder);
    Params::ResetDefaults();
    Params::GetPrefsAll();
    Save s{Params::GetRestoreData(), Params::CoinCount, Params::RestoreID};
    Prefs::Close();
    Prefs::Open();
    return s;
  }

  test::TestServer server;
  TransferServer maker{server};
  test::TempDir dir;
};

TEST_F(TransferProgramTest, DeviceBRestoresWhatDeviceATypedAndUploaded) {
  const Places at = Measure();
  Prefs::Close();

  // Device A: a stage played on a save with bought equipment.
  const std::string device_a = dir.File("a"), device_b = dir.File("b");
  Settings::Set("data_dir", device_a);
  const test::StageReport played = test::PlayStage({.stage = 0});
  ASSERT_EQ(played.outcome, test::ScriptedPlayer::Outcome::Cleared) << test::Summary(played);
  Settings::Set("data_dir", "");
  const Save before = Read(device_a);
  ASSERT_GT(before.coins, 0);

  ReplayScript upload("Title");
  upload.Wait(60);
  upload.Tap(at.setting);
  upload.Tap(at.migrate);
  upload.Tap(at.password);
  upload.Type("neko2");
  upload.Key("backspace");
  upload.Type("3");
  upload.Tap(at.migrate_ok);
  upload.Wait(480);  // the upload and its read-back (the watch gives up at 600)
  upload.Tap(at.finish_ok);
  upload.Write(dir.File("a.replay"));
  std::string log;
  ASSERT_EQ(Run(dir.File("a.replay"), device_a, &log), 0) << log;

  const auto uploads = server.RequestsTo(TransferServer::kUpload);
  ASSERT_EQ(uploads.size(), 1u) << log;
  EXPECT_EQ(uploads[0].Field("pass"), "neko3") << "the password as typed, Backspace and all";
  const Save a = Read(device_a);
  ASSERT_FALSE(a.id.empty()) << "device A keeps and shows the ID\n" << log;
  EXPECT_TRUE(maker.Has(a.id));
  EXPECT_EQ(uploads[0].Field("data"), a.transfer) << "device A's save went up";
  EXPECT_EQ(a.coins, before.coins);

  // Device B's replay can only be written now: it types the ID device A was given.
  ReplayScript restore("Title");
  restore.Wait(60);
  restore.Tap(at.setting);
  restore.Tap(at.restore);
  restore.Tap(at.id);
  restore.Type(a.id);
  restore.Key("tab");
  restore.Type("neko3");
  restore.Key("return");
  restore.Tap(at.restore_ok);
  restore.Wait(480);  // the fetch
  restore.Tap(at.done_ok);
  restore.Wait(60);  // the close applies the restore and starts again at the boot scene
  restore.Write(dir.File("b.replay"));
  log.clear();
  ASSERT_EQ(Run(dir.File("b.replay"), device_b, &log), 0) << log;
  ASSERT_EQ(server.RequestsTo("/pawstrike/" + a.id + ".dat").size(), 2u)
      << "the read-back and the restore\n"
      << log;

  const Save b = Read(device_b);
  EXPECT_EQ(b.coins, a.coins);
  EXPECT_EQ(b.transfer, a.transfer) << "coins, items, stages and the rest of the save";
  EXPECT_EQ(b.id, "") << "device B's own transfer credentials stay empty";
}

}  // namespace
}  // namespace ps
