// Every label of the title's screens fits its box in each of the five languages.
#include <gtest/gtest.h>

#include <string>

#include "core/localize.h"
#include "core/params.h"
#include "platform/io/settings.h"
#include "platform/scene/assets.h"
#include "platform/ui/ui.h"
#include "support/harness.h"

namespace ps {
namespace {

// Opens the windows of the title together on one canvas in each language and measures every label
// that has text against its box. The language is set before the harness loads the scene, so that
// the texts are filled in from it. A label fails when its laid-out text is wider or taller than
// the box, or when its font lacks a glyph.
struct Language {
  const char* tag;
  const char* name;
};
// GoogleTest calls this to name the parameter in its messages.
void PrintTo(const Language& l, std::ostream* os) { *os << l.tag; }

class TitleTextsTest : public ::testing::TestWithParam<Language> {
 protected:
  void TearDown() override { Settings::Reset(); }
};

TEST_P(TitleTextsTest, LabelsFitTheirBoxes) {
  Settings::Set("language", GetParam().tag);
  Settings::Set("network", "on");
  test::Harness h;
  h.LoadScene("Title");
  h.Step();
  Object* canvas = h.Find("Canvas");
  for (const char* window : {"UiTitleStage", "DialogStart", "DialogStart2", "DialogTimeOutError",
                             "DialogAppQuit", "DialogFaq"})
    h.Instantiate(std::string("Prefabs/Ui/") + window, canvas);
  // The bonus dialogs with the longest amounts, each kind of offer once.
  Params::LevelNo = 62;
  for (Params::PresentType kind :
       {Params::PresentType::Ad, Params::PresentType::Twitter, Params::PresentType::Review}) {
    Params::PresentConfirmType = kind;
    h.Instantiate("Prefabs/Ui/DialogPresent", canvas);
    h.Step();  // its start step reads the kind
  }
  h.Instantiate("Prefabs/Ui/DialogPresentGet", canvas);
  h.Instantiate("Prefabs/Ui/DialogReview", canvas);
  h.StepSeconds(2);  // past every pop-in
  h.world().GetSystem<UiSystem>()->Layout();
  int checked = 0;
  for (Text* t : canvas->GetAllInChildren<Text>(true)) {
    Rect* r = t->object().Get<Rect>();
    if (!r || t->text.empty()) continue;
    const vec2 box = r->Size();
    const text::Layout& layout = t->GetLayout(box, 1);
    EXPECT_LE(layout.extent.x, box.x + 1) << t->object().Path() << ": '" << t->text << "'";
    EXPECT_LE(layout.extent.y, box.y + 1) << t->object().Path() << ": '" << t->text << "'";
    EXPECT_TRUE(layout.missing.empty()) << t->object().Path() << " lacks glyphs";
    ++checked;
  }
  EXPECT_GT(checked, 96 * 3) << "the stage buttons and the dialogs were all filled";
}

INSTANTIATE_TEST_SUITE_P(Languages, TitleTextsTest,
                         ::testing::Values(Language{"ja", "Japanese"}, Language{"en", "English"},
                                           Language{"zh-Hans", "SimplifiedChinese"},
                                           Language{"zh-Hant", "TraditionalChinese"},
                                           Language{"es", "Spanish"}),
                         [](const ::testing::TestParamInfo<Language>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace ps
