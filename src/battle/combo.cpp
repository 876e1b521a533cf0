#include "battle/combo.h"

#include "battle/floating_text.h"
#include "core/params.h"

namespace ps::combo {

void Zero() { Params::ComboCheckCount = 0; }

void CountPawHit(const TemplateRef& combo_text, const vec3& at) {
  ++Params::ComboCheckCount;
  if (Params::ComboCount + Params::ComboCheckCount <= 1) return;
  if (auto* text = MakeFloatingText<ComboText>(combo_text)) {
    text->ComboPosition = at;
    text->ComboCount = Params::ComboCount + Params::ComboCheckCount - 1;
  }
}

bool Settle() {
  const int k = Params::ComboCheckCount;
  if (k == 0) {
    Params::SetComboCount(0);
    return false;
  }
  Params::SetComboCount(Params::ComboCount + k);
  const int c = Params::ComboCount;
  if (c == 1 || (c - 1) % 10 != 0) return false;
  Params::SetAttackPowerCount(Params::AttackPowerCount + 1);
  return true;
}

int Shown(int combo) { return combo == 0 ? 0 : combo - 1; }

Gauge GaugeOf(int combo) {
  const bool shown = combo != 0 && (combo - 1) % 10 != 0;
  return {shown, shown ? static_cast<float>((combo - 1) % 10) / 9.0f : 0};
}

}  // namespace ps::combo
