#pragma once
// Floating texts: a short text on the battle canvas over a point of the world that rises 150
// pixels and fades out, then removes itself. The members differ only in their anchor field,
// where the words come from and how long they float:
//   ComboText   ComboPosition, ComboCount   "Combo {0}" in the display language   1 s
//   CoinText    CoinPosition, CoinCount     the value's text itself               1 s
//   LockonText  Position                    "LockOn"                              1.5 s
//   UnlockText  Position                    "Unlock"                              1.5 s
//   UpText      Position                    the template's own words              1.5 s
//
// Showing one (a hit enemy's combo text, for instance):
//     if (auto* t = MakeFloatingText<ComboText>(combo_text_template)) {
//       t->ComboPosition = transform().Position();
//       t->ComboCount = Params::ComboCheckCount;
//     }
// The copy goes under "CanvasGame" keeping its template's layout, beneath any dialog open
// there; it acts from its start step on, after the creator has set its fields.
#include <string>

#include "battle/scene_links.h"
#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace ps {

class Camera;
class Outline;
class Rect;
class Text;

class FloatingText : public Component {
 public:
  static constexpr float kRise = 150;  // canvas units

  Handle<ps::Rect> Rect;
  Handle<ps::Camera> Camera;
  Handle<ps::Text> Text;
  Handle<ps::Outline> Outline;

  void OnStart() override;
  // Tween updates and the fade's completion.
  void SetAlpha(float value);
  void SetYpos(float value);
  void GlideCallback();

 protected:
  template <typename T>
  static void DescribeFloating(TypeBuilder<T>& t) {
    t.template Method<void(float)>("SetAlpha", &T::SetAlpha)
        .template Method<void(float)>("SetYpos", &T::SetYpos)
        .template Method<void()>("GlideCallback", &T::GlideCallback);
  }

 private:
  virtual const vec3& Anchor() const = 0;
  // Fills the text; the default keeps the template's words.
  virtual void Fill(ps::Text&) const {}
  virtual float Duration() const { return 1.5f; }
};

class ComboText : public FloatingText {
 public:
  vec3 ComboPosition{0};
  int ComboCount = 0;
  static void Describe(TypeBuilder<ComboText>& t);

 private:
  const vec3& Anchor() const override { return ComboPosition; }
  void Fill(ps::Text& text) const override;
  float Duration() const override { return 1; }
};

class CoinText : public FloatingText {
 public:
  vec3 CoinPosition{0};
  std::string CoinCount;
  static void Describe(TypeBuilder<CoinText>& t);

 private:
  const vec3& Anchor() const override { return CoinPosition; }
  void Fill(ps::Text& text) const override;
  float Duration() const override { return 1; }
};

// The members anchored at a plain `Position` (the cat's notices, a template's own words).
class PositionText : public FloatingText {
 public:
  vec3 Position{0};

 protected:
  template <typename T>
  static void DescribePosition(TypeBuilder<T>& t) {
    t.template Field<vec3>("Position", &T::Position);
    DescribeFloating(t);
  }

 private:
  const vec3& Anchor() const override { return Position; }
};

class LockonText : public PositionText {
 public:
  static void Describe(TypeBuilder<LockonText>& t);

 private:
  void Fill(ps::Text& text) const override;
};

class UnlockText : public PositionText {
 public:
  static void Describe(TypeBuilder<UnlockText>& t);

 private:
  void Fill(ps::Text& text) const override;
};

class UpText : public PositionText {
 public:
  static void Describe(TypeBuilder<UpText>& t);
};

// Copies a floating text's template under "CanvasGame" (keeping its own layout, beneath the
// dialogs open there) and returns its component T, for the creator to fill in. Nullptr, and
// nothing made, when the template, the canvas or the component is missing (logged).
Object* CopyUnderBattleCanvas(const TemplateRef& tpl, std::string_view who);
template <typename T>
T* MakeFloatingText(const TemplateRef& tpl) {
  Object* o = CopyUnderBattleCanvas(tpl, "floating text");
  if (!o) return nullptr;
  if (T* t = o->Get<T>()) return t;
  LogError("floating text: '" + tpl.path + "' has not the expected text component");
  world().DestroyNow(o);
  return nullptr;
}

}  // namespace ps
