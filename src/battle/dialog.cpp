#include "battle/dialog.h"

#include <cstdint>
#include <vector>

#include "core/sound_controller.h"
#include "platform/anim/tween.h"
#include "platform/base/log.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace ps {
namespace {

// The frame in which a dialog last took the back key, and in which world.
const World* g_back_world = nullptr;
std::uint64_t g_back_frame = 0;

}  // namespace

bool Dialog::BackKeyTaken() {
  const World* w = World::Current();
  // The world is compared too: after a reset the stored frame is 0, which would otherwise match
  // frame 0 of a new world.
  return w && w == g_back_world && w->FrameCount() == g_back_frame;
}

void Dialog::ResetBackKey() {
  g_back_world = nullptr;
  g_back_frame = 0;
}

void Dialog::PlaceBeneathDialogs(Object& o) {
  Object* parent = o.Parent();
  if (!parent || o.Get<Dialog>()) return;
  const std::vector<Object*>& stack = parent->Children();
  for (size_t i = 0; i < stack.size() && stack[i] != &o; ++i) {
    if (!stack[i]->IsDestroyed() && stack[i]->Get<Dialog>()) {
      o.SetSiblingIndex(static_cast<int>(i));
      return;
    }
  }
}

void Dialog::OnStart() {
  Image = object().Get<ps::Image>();
  backdrop_ = FindBackdrop();
  if (!backdrop_) LogError("dialog '" + object().Path() + "' has no backdrop image");
  SoundController =
      FindOnObject<ps::SoundController>("SoundController", "dialog '" + object().Path() + "'");
}

void Dialog::OnFrame() {
  World& w = world();
  if (!w.Input().back_down || BackKeyTaken()) return;
  Object* parent = object().Parent();
  if (!parent || parent->LastChild() != &object()) return;
  // The top-most dialog takes the key even while it closes, so nothing beneath acts on it.
  g_back_world = &w;
  g_back_frame = w.FrameCount();
  if (!closing_) OnBack();
}

Graphic* Dialog::FindBackdrop() { return Image.Get(); }

void Dialog::SetAlpha(float value) {
  if (Graphic* backdrop = backdrop_.Get()) backdrop->SetAlpha(value);
}

void Dialog::GlideCallback() {
  if (completed_) return;
  // Setting closing_ as well covers a callback that arrives without StartClose; the buttons are
  // then shut off too.
  completed_ = closing_ = true;
  OnGlide();
}

void Dialog::GlideCallback2() {
  if (completed_) return;
  completed_ = closing_ = true;
  OnGlide2();
}

void Dialog::OnGlide() { world().Destroy(&object()); }

void Dialog::OnGlide2() { world().Destroy(&object()); }

bool Dialog::StartClose(const char* completion, float backdrop_alpha, Object* panel) {
  if (closing_) return false;
  closing_ = true;
  ReleaseFocus();
  if (!panel) panel = object().Find("Line");
  if (!panel) {
    LogError("dialog '" + object().Path() + "' has no child Line; the whole dialog shrinks");
    panel = &object();
  }
  // A pop-in still running on the same object would fight the shrink.
  if (panel == &object()) tween::StopAll(object());
  Handle<Object> self(&object());

  tween::Args shrink;
  shrink.time = kCloseTime;
  shrink.ease = "easeInBack";
  shrink.on_complete = completion;
  shrink.on_complete_target = self;
  tween::ScaleTo(*panel, vec3(0), shrink);

  SetAlpha(backdrop_alpha);
  tween::Args fade;  // the tween's default ease
  fade.time = kCloseTime;
  fade.on_update = "SetAlpha";
  fade.on_update_target = self;
  tween::ValueTo(object(), backdrop_alpha, 0, fade);
  return true;
}

void Dialog::ReleaseFocus() {
  // Typing goes nowhere once the dialog is on its way out.
  if (auto* ui = world().GetSystem<UiSystem>()) ui->ReleaseFocusUnder(object());
}

bool Dialog::CloseAtOnce() {
  if (closing_) return false;
  closing_ = completed_ = true;
  ReleaseFocus();
  world().Destroy(&object());
  return true;
}

void Dialog::Play(void (ps::SoundController::*effect)()) const {
  if (ps::SoundController* s = SoundController.Get()) (s->*effect)();
}

Text* Dialog::TextAt(std::string_view path) const {
  Object* o = object().Find(path);
  Text* t = o ? o->Get<Text>() : nullptr;
  if (!t) LogError("dialog '" + object().Path() + "' has no text at '" + std::string(path) + "'");
  return t;
}

void Dialog::SetText(std::string_view path, const std::string& value) const {
  if (Text* t = TextAt(path)) t->text = value;
}

}  // namespace ps
