#pragma once
// What every dialog of the game shares (battle, title and shop): a template copied under a
// canvas whose child order is its stack, a backdrop image on its root, a panel "Line", the
// back key taken only by the top-most dialog, and one close.
//
// A dialog closes once. After its close has started (animated or at once), its buttons, its
// back key and the results it waits for do nothing, and its completion runs once. Button
// handlers begin with `if (!StartClose(...)) return;` (or test IsClosing() before they act).
#include <string>
#include <string_view>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"

namespace ps {

class Graphic;
class Image;
class SoundController;
class Text;

class Dialog : public Component {
 public:
  static constexpr const char* kGlideCallback = "GlideCallback";
  static constexpr const char* kGlideCallback2 = "GlideCallback2";
  static constexpr float kCloseTime = 0.4f;
  static constexpr float kBackdropAlpha = 0.375f;

  // The backdrop (the image on the dialog's own object) and the scene's sound player.
  Handle<ps::Image> Image;
  Handle<ps::SoundController> SoundController;

  // Takes the backdrop and the sound player. Dialogs that add a start step call it first.
  void OnStart() override;
  // The back key: acts (OnBack) only in the frame it went down, only when this dialog is the
  // last child of its parent and only when no other dialog took the key in that frame.
  void OnFrame() override;

  // The backdrop's alpha, its colour kept; called by the close's fade on every step.
  void SetAlpha(float value);
  // The ends of the close, called by name by the panel's tween: GlideCallback after a
  // cancel, GlideCallback2 after a positive answer. Whichever comes first runs, once.
  void GlideCallback();
  void GlideCallback2();

  bool IsClosing() const { return closing_; }

  // Whether a dialog took the back key in this frame (scene controllers that open the quit
  // dialog on the key leave it alone then).
  static bool BackKeyTaken();
  // Forgets the frame in which the key was last taken (tests make new worlds).
  static void ResetBackKey();

  // Puts `o`, just made on a canvas, beneath the dialogs open there, so that they stay on top
  // and keep the back key (panels and floating texts made while a dialog is open). A dialog
  // stays where it is.
  static void PlaceBeneathDialogs(Object& o);

  // Registers SetAlpha, GlideCallback and GlideCallback2 on a dialog type.
  template <typename T>
  static void DescribeDialog(TypeBuilder<T>& t) {
    t.Method("SetAlpha", &Dialog::SetAlpha)
        .Method("GlideCallback", &Dialog::GlideCallback)
        .Method("GlideCallback2", &Dialog::GlideCallback2);
  }

 protected:
  // The backdrop that the close fades: the image on the dialog's own object, unless a dialog
  // keeps its backdrop elsewhere. Asked once, by the start step.
  virtual Graphic* FindBackdrop();

  // What the back key does: the dialog's no or cancel (its only button for one-button
  // dialogs).
  virtual void OnBack() = 0;
  // What the ends of the close do; both destroy the dialog unless a dialog says more.
  virtual void OnGlide();
  virtual void OnGlide2();

  // The standard close: `panel` (default the child "Line") scales to 0 in 0.4 s "easeInBack"
  // and then calls `completion` by name on this dialog; the backdrop is set to
  // `backdrop_alpha` and fades to 0 over the same 0.4 s (the tween's default ease). False,
  // doing nothing, when the dialog is already closing.
  bool StartClose(const char* completion = kGlideCallback, float backdrop_alpha = kBackdropAlpha,
                  Object* panel = nullptr);
  // Closes without the animation: the dialog is destroyed now and no completion follows.
  // False when it is already closing.
  bool CloseAtOnce();

  // Plays one of the sound player's effects, when the scene has the player.
  void Play(void (ps::SoundController::*effect)()) const;

  // The text component at a path under the dialog, or nullptr (logged) when there is none.
  Text* TextAt(std::string_view path) const;
  // Sets the text at a path, when there is one.
  void SetText(std::string_view path, const std::string& value) const;

 private:
  void ReleaseFocus();
  Handle<Graphic> backdrop_;
  bool closing_ = false;
  bool completed_ = false;
};

}  // namespace ps
