#include <gtest/gtest.h>

#include <string>

#include "core/localize.h"
#include "platform/io/settings.h"
#include "platform/scene/json.h"
#include "platform/scene/world.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui.h"
#include "support/harness.h"

namespace ps {
namespace {

using LT = Localize;

class LocalizeLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetStatics(); }
  void TearDown() override {
    Settings::Reset();
    test::ResetStatics();
  }
};

// The setting "language" stands for the system language.
TEST_F(LocalizeLanguageTest, StartLanguageFollowsTheSystemLanguage) {
  struct Case {
    const char* setting;
    int language;
    const char* face;  // the face "Arial.ttf" starts with
  } cases[] = {
      {"ja_JP.UTF-8", LT::Jp, "Noto Sans CJK JP"}, {"zh", LT::Cn, "Noto Sans CJK SC"},
      {"zh_CN", LT::Cn, "Noto Sans CJK SC"},       {"zh-TW", LT::Tw, "Noto Sans CJK TC"},
      {"zh-Hant", LT::Tw, "Noto Sans CJK TC"},     {"es_MX", LT::Sp, "Noto Sans CJK JP"},
      {"pt_BR", LT::En, "Noto Sans CJK JP"},       {"de", LT::En, "Noto Sans CJK JP"},
      {"ko_KR", LT::En, "Noto Sans CJK JP"},       {"en_US", LT::En, "Noto Sans CJK JP"},
  };
  // Holds only before the first StartLanguage() call, so it has to stay ahead of the loop.
  EXPECT_EQ(LT::Language, LT::Jp) << "Japanese until the first start-up";
  for (const Case& c : cases) {
    Settings::Set("language", c.setting);
    LT::StartLanguage();
    EXPECT_EQ(LT::Language, c.language) << c.setting;
    // StartLanguage() also switches the face of the text layout. The font name stays "Arial.ttf"
    // in every language; what changes is the family that this name resolves to.
    EXPECT_EQ(text::CurrentCjkFace(), LT::CjkFaceOf(c.language)) << c.setting;
    EXPECT_EQ(text::PrimaryFamily(LT::FontArial), c.face) << c.setting;
    EXPECT_EQ(LT::FontArial, "Arial.ttf");
  }
}

TEST_F(LocalizeLanguageTest, ChineseFontSwapOnlyInChinese) {
  test::Harness h;
  Object* screen = h.Build(Json::parse(R"({"name": "Screen", "children": [
    {"name": "Title", "components": [{"type": "Rect"}, {"type": "Text", "font": "Rounded.ttf"}]},
    {"name": "Body", "components": [{"type": "Rect"}, {"type": "Text", "font": "Rounded.ttf"}]}
  ]})"));
  ASSERT_NE(screen, nullptr);
  auto* title = h.Get<Text>("Screen/Title");
  auto* body = h.Get<Text>("Screen/Body");
  ASSERT_TRUE(title && body);
  struct Case {
    const char* setting;
    const char* font;
  } cases[] = {{"ja", "Rounded.ttf"},
               {"en", "Rounded.ttf"},
               {"es", "Rounded.ttf"},
               {"zh-Hans", "Arial.ttf"},
               {"zh-Hant", "Arial.ttf"}};
  for (const Case& c : cases) {
    // The previous case may have left "Arial.ttf" behind, so both fonts start again from the one
    // the scene was built with.
    title->font = body->font = "Rounded.ttf";
    Settings::Set("language", c.setting);
    LT::StartLanguage();
    // The null entry checks that a list with a missing text is accepted; body is left out on
    // purpose to show that other texts keep their font.
    LT::UseChineseFont({title, nullptr});
    EXPECT_EQ(title->font, c.font) << c.setting;
    EXPECT_EQ(body->font, "Rounded.ttf") << c.setting << ": only the texts given";
  }
}

// Every text lays out in the font and language it is shown in, with no box for a glyph.
TEST_F(LocalizeLanguageTest, EveryTextHasEveryGlyphInItsLanguage) {
  auto check = [](std::string_view name, int language, const std::string& entry) {
    const auto missing = text::MissingGlyphs(entry, "Arial.ttf", LT::CjkFaceOf(language));
    std::string codes;
    for (char32_t ch : missing) codes += " U+" + std::to_string(static_cast<unsigned>(ch));
    EXPECT_TRUE(missing.empty()) << name << " language " << language << ":" << codes;
  };
  for (const auto& [name, table] : LT::TextTables())
    for (int l = 0; l < LT::kLanguageCount; ++l) check(name, l, (*table)[l]);
  // Text tables hold one string per language, while name grids hold a row of names per language
  // and need the inner loop.
  for (const auto& [name, grid] : LT::NameGrids())
    for (int l = 0; l < LT::kLanguageCount; ++l)
      for (const std::string& entry : (*grid)[l]) check(name, l, entry);
}

}  // namespace
}  // namespace ps
