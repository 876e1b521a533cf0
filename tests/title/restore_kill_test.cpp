// A restore cut short by SIGKILL, at chosen moments and at random ones, leaves a save that
// loads and is either the old one or the transferred one, never a mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/params.h"
#include "platform/base/clock.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "platform/scene/json.h"
#include "platform/ui/ui.h"
#include "support/harness.h"
#include "support/killed_child.h"
#include "support/transfer_server.h"
#include "support/ui_input.h"
#include "title/dialog_restore.h"

namespace ps {
namespace {

namespace fs = std::filesystem;
using P = Params;

// A save with its own coins, cat and stages.
void MakeSave(int coins, int cat, int cleared) {
  P::AddCoinCount(coins - P::CoinCount);
  P::SetCatNo(cat);
  P::CalkCatBuy(cat);
  for (int i = 0; i < cleared; ++i) P::SetStageStatus(i, P::StageStatusType::Cleared);
  P::SetSettingSe(cleared % 2 == 0);
}

// The save as the next start reads it from disk.
std::string SaveOnDisk() {
  Prefs::Close();
  Prefs::Open();
  P::ResetDefaults();
  P::GetPrefsAll();
  return P::GetRestoreData();
}

class RestoreKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetFixed(Clock::Make(2024, 3, 3, 10, 0));
    test::ResetStatics();
    Prefs::DeleteAll();
    P::StartUp();
    P::SetRestoreData("55501234", "mine", "2024/02/28");
    MakeSave(900, 5, 3);
    Prefs::Flush();
    old_save = P::GetRestoreData();
    // The transferred save, built on a fresh state and put back.
    P::ResetDefaults();
    P::StartUp();
    MakeSave(123456, 9, 12);
    new_file = test::TransferServer::FileOf("neko22", "2024/03/03", P::GetRestoreData());
    new_save = P::GetRestoreData();
    ASSERT_NE(old_save, new_save);
    Prefs::Close();  // back to what is on disk: the old save
    ASSERT_EQ(SaveOnDisk(), old_save);
  }
  void TearDown() override {
    Clock::SetSource({});
    test::ResetStatics();
  }

  // In the child: the scene the success dialog lives in, the dialog with the transferred
  // file, and its OK pressed; returns when the close has begun.
  static void PressRestoreOk(test::Harness& h, const std::string& file) {
    P::StartUp();
    h.Build(Json::parse(R"({"template": "Prefabs/Core/SoundController"})"));
    Object* canvas = h.Build(Json{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}});
    Object* dialog = h.Instantiate("Prefabs/Ui/DialogRestoreFinish", canvas);
    dialog->Get<DialogRestoreFinish>()->ServerData = file;
    h.StepSeconds(0.5);
    test::TapObject(h.world(), *dialog->Find("Line/ButtonOk"));
  }

  // What the next start finds: a save that loads whole, old or new, with this device's
  // transfer credentials as they were.
  std::string Check() {
    const std::string save = SaveOnDisk();
    EXPECT_TRUE(save == old_save || save == new_save) << "a mix of the two saves";
    EXPECT_EQ(P::RestoreID, "55501234");
    EXPECT_EQ(P::RestorePass, "mine");
    for (const auto& e : fs::directory_iterator(fs::path(Prefs::FilePath()).parent_path()))
      EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos)
          << "the store did not load: " << e.path();
    return save;
  }

  std::string old_save, new_save, new_file;
};

TEST_F(RestoreKillTest, KilledWhileTheRestoreSavesItsKeysLeavesTheOldSave) {
  // The restore saves 181 keys: 9 flags, 11 numbers, 160 statuses and the daily date.
  for (int kill_at : {1, 2, 60, 120, 180, 181}) {
    SCOPED_TRACE(kill_at);
    test::RunKilledChild([&](int) {
      test::Harness h;
      PressRestoreOk(h, new_file);
      int saved = 0;
      P::OnKeySaved = [&](std::string_view) {
        if (++saved < kill_at) return;
        Prefs::Flush();  // as if a frame ended here
        ::raise(SIGKILL);
      };
      h.StepSeconds(1);
    });
    EXPECT_EQ(Check(), old_save);
  }
}

TEST_F(RestoreKillTest, KilledAfterTheRestoreLeavesTheNewSave) {
  // Right after the batch, when the boot scene has been asked for, and while it runs.
  for (int frames_after : {0, 1, 30}) {
    SCOPED_TRACE(frames_after);
    test::RunKilledChild([&](int) {
      test::Harness h;
      PressRestoreOk(h, new_file);
      h.StepUntil([&] { return h.world().SceneName() == "Velquin"; }, 120);
      h.Step(frames_after);
    });
    EXPECT_EQ(Check(), new_save);
  }
}

TEST_F(RestoreKillTest, KilledAtRandomMomentsOfRestoresBackAndForthLeavesOneOfTheSaves) {
  const std::string old_file = test::TransferServer::FileOf("neko22", "2024/03/03", old_save);
  int olds = 0, news = 0;
  for (int delay_us : {0, 300, 1000, 2500, 5000, 9000, 15000, 30000, 60000}) {
    SCOPED_TRACE(delay_us);
    test::RunKilledChild(
        [&](int ready_fd) {
          for (int round = 0;; ++round) {
            test::Harness h;
            PressRestoreOk(h, round % 2 ? old_file : new_file);
            if (round == 0) (void)!::write(ready_fd, "x", 1);
            h.StepUntil([&] { return h.world().SceneName() == "Velquin"; }, 120);
          }
        },
        delay_us);
    const std::string save = Check();
    (save == old_save ? olds : news) += 1;
  }
  EXPECT_GT(olds + news, 0);
}

}  // namespace
}  // namespace ps
