#pragma once
// The combo, in one place. While one of the cat's attack volumes is live, every paw hit an
// enemy takes is counted in Params::ComboCheckCount (zeroed at each new swing and each new
// stage). When the volume closes the count is settled: added to Params::ComboCount, or, when
// the swing hit nothing, the combo is broken (0). A combo reaching 11, 21, 31, ... earns one
// special-attack charge. The counter on the battle canvas shows ComboCount - 1 (the first hit
// is not yet a combo), and the gauge beside it how far the combo stands in its ten.
#include "platform/base/math.h"

namespace ps {

struct TemplateRef;

namespace combo {

// A new swing or stage: nothing counted yet.
void Zero();
// A paw hit: counted, and from the second hit of a combo on a combo text at `at` showing
// ComboCount + ComboCheckCount - 1.
void CountPawHit(const TemplateRef& combo_text, const vec3& at);
// The count settled into the combo. True when that earned a special-attack charge (the
// caller sounds it).
bool Settle();
// What the counter shows for a combo of `combo` hits.
int Shown(int combo);
// The gauge for a combo: hidden at 0 and at 1, 11, 21, ...; else (c - 1) mod 10 of 9.
struct Gauge {
  bool shown;
  float value;
};
Gauge GaugeOf(int combo);

}  // namespace combo
}  // namespace ps
