/*
 * Turns the device's language tag into the display language, chooses the matching CJK typeface,
 * and gives text objects the shared font when that language is Chinese.
 */
#include "core/localize.h"
#include "platform/scene/world.h"
#include "platform/services/device.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui.h"

namespace ps {

text::CjkFace Localize::CjkFaceOf(int language) {
  switch (language) {
    case Cn:
      return text::CjkFace::SimplifiedChinese;
    case Tw:
      return text::CjkFace::TraditionalChinese;
    default:
      return text::CjkFace::Japanese;
  }
}

void Localize::StartLanguage() {
  Language = LanguageFromSystem(Device::Language());
  // The text layer picks the face of "Arial.ttf" by the display language.
  text::SetCjkFace(CjkFaceOf(Language));
  FontArial = "Arial.ttf";
}

// StartLanguage has to run first, as it sets both Language and FontArial; null entries are
// skipped.
void Localize::UseChineseFont(std::span<Text* const> texts) {
  if (Language != Cn && Language != Tw) return;
  for (Text* t : texts) {
    if (t) t->font = FontArial;
  }
}

void Localize::UseChineseFont(std::initializer_list<Text*> texts) {
  UseChineseFont(std::span<Text* const>(texts.begin(), texts.size()));
}

}  // namespace ps
