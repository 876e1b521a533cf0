#include "battle/battle_counters.h"

#include <string>

#include "battle/combo.h"
#include "core/localize.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/base/log.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace ps {
namespace {

Text* TextOf(Component& display, const char* child) {
  Object* o = display.object().Find(child);
  Text* t = o ? o->Get<Text>() : nullptr;
  if (!t) LogError("counter display '" + display.object().Path() + "' has no text '" + child + "'");
  return t;
}

void Show(const Handle<Text>& text, int value) {
  if (Text* t = text.Get()) t->text = std::to_string(value);
}

// The title from its table; in Chinese the title (never the number) takes the Chinese font
// first. Drawn at the start step, after Localize's own start has picked the language.
void Title(Component& display, const Localize::Table& table, bool chinese_font) {
  Text* title = TextOf(display, "TextTitle");
  if (!title) return;
  if (chinese_font) Localize::UseChineseFont({title});
  title->text = table[Localize::L()];
}

}  // namespace

void CoinShow::OnStart() {
  Text = TextOf(*this, "Text");
  SoundController = FindOnObject<ps::SoundController>("SoundController", "CoinShow");
  WaitCount = 0;
  Show(Text, Params::CoinCount);
}

void CoinShow::OnFrame() {
  WaitCount += 6 * world().DeltaTime();
  if (WaitCount <= 0.5f) return;
  WaitCount = 0;
  if (Params::CoinStatus == Params::CoinStatusType::Stay) return;
  if (ps::SoundController* sc = SoundController.Get()) sc->SeCoinPlay();
  Show(Text, Params::CalkCoinCount());
}

void ComboShow::OnStart() {
  Text = TextOf(*this, "Text");
  Title(*this, Localize::ComboText, false);
  Show(Text, combo::Shown(Params::ComboCount));
}

void ComboShow::OnFrame() {
  if (Params::ComboStatus != Params::ComboStatusType::Set) return;
  Show(Text, combo::Shown(Params::CalkComboCount()));
}

void AttackPowerShow::OnStart() {
  Text = TextOf(*this, "Text");
  Title(*this, Localize::SuperPawstrikeText, true);
  Show(Text, Params::AttackPowerCount);
}

void AttackPowerShow::OnFrame() {
  if (Params::AttackPowerStatus != Params::AttackPowerStatusType::Set) return;
  Show(Text, Params::CalkAttackPowerCount());
}

void TargetShow::OnStart() {
  Text = TextOf(*this, "Text");
  Title(*this, Localize::TargetText, true);
  Show(Text, Params::TargetCount);
}

void TargetShow::OnFrame() {
  if (Params::TargetStatus != Params::TargetStatusType::Set) return;
  Show(Text, Params::CalkTargetCount());
}

}  // namespace ps
