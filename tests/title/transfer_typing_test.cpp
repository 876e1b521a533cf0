// Typing into the transfer dialogs' entries from the window, through the desktop front end's
// own event path: clicks, text, an input method's composition, editing keys, paste, Tab and
// Return, and the keys that must not act on the game meanwhile.
#include <gtest/gtest.h>

#include <string>

#include "core/params.h"
#include "platform/base/clock.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/ui/ui.h"
#include "support/sdl_events.h"
#include "support/test_server.h"
#include "support/transfer_server.h"
#include "support/window_input.h"
#include "title/dialog_migrate.h"
#include "title/dialog_restore.h"
#include "title/title_fixture.h"
#include "title/transfer.h"

namespace ps {
namespace {

using test::TransferServer;

class TransferTypingTest : public test::TitleDialogTest {
 protected:
  void SetUp() override {
    if (!window.Opened()) GTEST_SKIP() << "no window here: " << window.Error();
    Settings::Set("server_base", server.Url());
    Clock::SetFixed(Clock::Make(2024, 3, 3, 10, 0));
    Prefs::DeleteAll();
    Params::StartUp();
  }
  void TearDown() override {
    Settings::Reset();
    Clock::SetSource({});
  }

  UiSystem& Ui() { return *h.world().GetSystem<UiSystem>(); }
  InputField* Entry(Object& dialog, const char* path) {
    return dialog.Find(path)->Get<InputField>();
  }
  // What the entry's text element shows.
  std::string Shown(Object& dialog, const char* path) {
    return dialog.Find(std::string(path) + "/Text")->Get<Text>()->text;
  }

  test::WindowInput window{h};
  test::TestServer server;
  TransferServer maker{server};
};

TEST_F(TransferTypingTest, ThePasswordTypedInTheWindowIsWhatTheUploadCarries) {
  Object* migrate = Open(DialogMigrate::kTemplate);
  InputField* entry = Entry(*migrate, "Line/InputField");
  EXPECT_FALSE(SDL_IsTextInputActive()) << "no text input before an entry has the focus";

  ASSERT_TRUE(window.Click(*migrate->Find("Line/InputField")));
  EXPECT_EQ(Ui().Focused(), entry);
  window.Frame();  // the front end follows the focus at its next poll
  EXPECT_TRUE(SDL_IsTextInputActive());
  window.Type("neko2");
  window.Key(SDL_SCANCODE_BACKSPACE);
  window.Type("3");
  EXPECT_EQ(entry->Value(), "neko3");
  EXPECT_EQ(Shown(*migrate, "Line/InputField"), "neko3");
  EXPECT_FALSE(migrate->Find("Line/InputField/Placeholder")->ActiveSelf());

  ASSERT_TRUE(window.Click(*migrate->Find("Line/ButtonOk")));
  EXPECT_EQ(Ui().Focused(), nullptr) << "a click elsewhere takes the focus";
  window.Frame();
  EXPECT_FALSE(SDL_IsTextInputActive());
  ASSERT_TRUE(test::StepUntilReal(h.world(), [&] { return !Params::RestoreID.empty(); }));
  const auto uploads = server.RequestsTo(TransferServer::kUpload);
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].Field("pass"), "neko3");
  EXPECT_EQ(Params::RestorePass, "neko3");
}

TEST_F(TransferTypingTest, EditingKeysPasteTabAndReturnWorkTheRestoreEntries) {
  Object* restore = Open(DialogRestore::kTemplate);
  InputField* id = Entry(*restore, "Line/InputField");
  InputField* pass = Entry(*restore, "Line/InputField2");
  ASSERT_TRUE(window.Click(*restore->Find("Line/InputField")));

  // The ID entry takes every ID the upload accepts: 128 bytes of it, no more.
  const std::string longest(transfer::kMaxIdBytes, '7');
  ASSERT_TRUE(transfer::IsTransferId(longest));
  SDL_SetClipboardText((longest + "89").c_str());
  window.Key(SDL_SCANCODE_V, KMOD_LCTRL);
  EXPECT_EQ(id->Value(), longest) << "the paste is cut to the limit as if typed";

  // Keys that type text move and strike nothing behind the dialog; Escape stays the back key.
  for (SDL_Scancode k : {SDL_SCANCODE_W, SDL_SCANCODE_A, SDL_SCANCODE_SPACE})
    window.Push(test::Key(SDL_KEYDOWN, k));
  window.Push(test::TextInput("wa "));
  window.Frame();
  EXPECT_EQ(h.world().Input().vertical, 0);
  EXPECT_EQ(h.world().Input().horizontal, 0);
  EXPECT_FALSE(h.world().Input().attack_held);
  EXPECT_EQ(id->Value(), longest) << "nothing past the limit";

  window.Key(SDL_SCANCODE_TAB);
  ASSERT_EQ(Ui().Focused(), pass) << "Tab goes to the next entry of the dialog";
  SDL_SetClipboardText("ab-cd ef\n");
  window.Key(SDL_SCANCODE_V, KMOD_LCTRL);
  EXPECT_EQ(pass->Value(), "abcdef") << "the paste keeps to the entry's character set";
  window.Key(SDL_SCANCODE_LEFT);
  window.Key(SDL_SCANCODE_LEFT);
  window.Type("X");
  EXPECT_EQ(pass->Value(), "abcdXef");
  EXPECT_EQ(pass->Caret(), 5);
  window.Key(SDL_SCANCODE_HOME);
  window.Key(SDL_SCANCODE_DELETE);
  window.Key(SDL_SCANCODE_END);
  window.Key(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(pass->Value(), "bcdXe");
  window.Key(SDL_SCANCODE_TAB);
  EXPECT_EQ(Ui().Focused(), id) << "and round again";
  window.Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(Ui().Focused(), nullptr) << "Return confirms the entry";
  window.Frame();
  EXPECT_FALSE(SDL_IsTextInputActive());
  window.Push(test::Key(SDL_KEYUP, SDL_SCANCODE_W));
  window.Push(test::Key(SDL_KEYUP, SDL_SCANCODE_A));
  window.Push(test::Key(SDL_KEYUP, SDL_SCANCODE_SPACE));
  window.Push(test::Key(SDL_KEYDOWN, SDL_SCANCODE_D));
  window.Frame();
  EXPECT_EQ(h.world().Input().horizontal, 1) << "without the focus the keys move again";
  window.Push(test::Key(SDL_KEYUP, SDL_SCANCODE_D));

  // Escape while typing closes the dialog, and the closing dialog lets the focus go.
  ASSERT_TRUE(window.Click(*restore->Find("Line/InputField2")));
  ASSERT_EQ(Ui().Focused(), pass);
  window.Key(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(Ui().Focused(), nullptr);
  Handle<Object> gone(restore);
  h.StepSeconds(0.5);
  EXPECT_FALSE(gone) << "the back key closed it";
}

TEST_F(TransferTypingTest, AComposedJapaneseTextLandsOnlyInAnEntryThatTakesIt) {
  Object* restore = Open(DialogRestore::kTemplate);
  InputField* id = Entry(*restore, "Line/InputField");     // any characters
  InputField* pass = Entry(*restore, "Line/InputField2");  // A-Z, a-z, 0-9
  ASSERT_TRUE(window.Click(*restore->Find("Line/InputField")));
  window.Type("ID");

  // While the input method composes, the entry shows the composition at the caret; the
  // value has none of it.
  window.Push(test::Composing("ねこ", 2));
  window.Frame();
  EXPECT_EQ(Shown(*restore, "Line/InputField"), "IDねこ");
  EXPECT_EQ(id->Value(), "ID");
  window.Push(test::Composing("", 0));
  window.Push(test::TextInput("猫です"));
  window.Frame();
  EXPECT_EQ(id->Value(), "ID猫です");
  EXPECT_EQ(Shown(*restore, "Line/InputField"), "ID猫です");
  EXPECT_EQ(id->Caret(), 5);

  window.Key(SDL_SCANCODE_TAB);
  ASSERT_EQ(Ui().Focused(), pass);
  window.Push(test::Composing("ねこ", 2));
  window.Frame();
  EXPECT_EQ(Shown(*restore, "Line/InputField2"), "ねこ") << "shown while composed";
  window.Push(test::Composing("", 0));
  window.Push(test::TextInput("猫"));
  window.Frame();
  EXPECT_EQ(pass->Value(), "") << "left out by an entry of A-Z, a-z and 0-9";
  EXPECT_TRUE(restore->Find("Line/InputField2/Placeholder")->ActiveSelf());
  window.Type("猫neko22");
  EXPECT_EQ(pass->Value(), "neko22");
}

}  // namespace
}  // namespace ps
