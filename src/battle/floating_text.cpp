#include "battle/floating_text.h"

#include <utility>

#include "battle/dialog.h"
#include "core/localize.h"
#include "platform/anim/tween.h"
#include "platform/base/format.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace ps {

void FloatingText::OnStart() {
  Camera = BattleCamera("floating text");
  Rect = object().Get<ps::Rect>();
  Text = object().Get<ps::Text>();
  Outline = object().Get<ps::Outline>();
  // Needs Rect and Camera from the lines above; it places the text before the first tween step.
  SetYpos(0);
  // Fill runs once here, so a count changed after the start step isn't shown.
  if (ps::Text* t = Text.Get()) Fill(*t);
  SetAlpha(1);

  // The tweens call back through handles: a text destroyed meanwhile is never touched.
  Handle<FloatingText> self(this);
  tween::Args fade;
  fade.time = Duration();
  // "easeInQuad" starts slowly: halfway through the time alpha is still 0.75.
  fade.ease = "easeInQuad";
  fade.update = [self](float v) {
    if (FloatingText* f = self.Get()) f->SetAlpha(v);
  };
  // Only the fade has a completion, so the two tweens don't both ask for the removal.
  fade.complete = [self] {
    if (FloatingText* f = self.Get()) f->GlideCallback();
  };
  tween::ValueTo(object(), 1, 0, std::move(fade));
  tween::Args rise;  // the library's default ease
  rise.time = Duration();
  rise.update = [self](float v) {
    if (FloatingText* f = self.Get()) f->SetYpos(v);
  };
  tween::ValueTo(object(), 0, kRise, std::move(rise));
}

void FloatingText::SetAlpha(float value) {
  if (ps::Text* t = Text.Get()) t->color.a = value;
  // The outline has a colour of its own and would stay visible if only the text faded.
  if (ps::Outline* o = Outline.Get()) o->effect_color.a = value;
}

void FloatingText::SetYpos(float value) {
  // Measured from where the anchor shows now, so the text rides along with the camera.
  if (ps::Rect* r = Rect.Get()) PlaceOverWorldPoint(*r, Camera.Get(), Anchor(), value);
}

void FloatingText::GlideCallback() { world().Destroy(&object()); }

void ComboText::Fill(ps::Text& text) const {
  text.text = Format(Localize::ComboText2[Localize::L()], ComboCount);
}

void CoinText::Fill(ps::Text& text) const { text.text = CoinCount; }

void LockonText::Describe(TypeBuilder<LockonText>& t) { DescribePosition(t); }
void UnlockText::Describe(TypeBuilder<UnlockText>& t) { DescribePosition(t); }
void UpText::Describe(TypeBuilder<UpText>& t) { DescribePosition(t); }

void LockonText::Fill(ps::Text& text) const { text.text = Localize::LockOnText[Localize::L()]; }

void UnlockText::Fill(ps::Text& text) const { text.text = Localize::UnlockText[Localize::L()]; }

void ComboText::Describe(TypeBuilder<ComboText>& t) {
  // Registers the type's own fields; DescribeFloating adds what the floating texts share.
  t.Field("ComboPosition", &ComboText::ComboPosition).Field("ComboCount", &ComboText::ComboCount);
  DescribeFloating(t);
}

void CoinText::Describe(TypeBuilder<CoinText>& t) {
  t.Field("CoinPosition", &CoinText::CoinPosition).Field("CoinCount", &CoinText::CoinCount);
  DescribeFloating(t);
}

Object* CopyUnderBattleCanvas(const TemplateRef& tpl, std::string_view who) {
  if (!tpl) {
    LogError(std::string(who) + ": no template set");
    return nullptr;
  }
  Object* canvas = FindObject(kBattleCanvas, who);
  if (!canvas) return nullptr;
  Object* copy = tpl.Instantiate(canvas);
  if (copy) Dialog::PlaceBeneathDialogs(*copy);
  return copy;
}

}  // namespace ps
