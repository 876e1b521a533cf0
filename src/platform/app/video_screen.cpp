/*
 * Builds the panel's objects in code, waits out its seconds in a routine and reports the outcome
 * through a callback. Show creates everything and starts the routine; the routine's end and the
 * close button both lead to Finish, where the first to arrive decides the outcome, and Destroy is
 * called before the callback. InstallAsPresenter hands Show to the video service, so its requests
 * open the panel in the current world.
 */
#include "platform/app/video_screen.h"

#include "platform/io/settings.h"
#include "platform/scene/reflect.h"
#include "platform/scene/world.h"
#include "platform/services/video_networks.h"
#include "platform/ui/ui.h"

namespace ps {

namespace {

Rect* Place(Object* o, vec2 anchor_min, vec2 anchor_max, vec2 pivot, vec2 pos, vec2 size) {
  Rect* r = o->Add<Rect>();
  r->anchor_min = anchor_min;
  r->anchor_max = anchor_max;
  r->pivot = pivot;
  r->anchored_position = pos;
  r->size_delta = size;
  return r;
}

Text* Label(Object* parent, const std::string& name, const std::string& words, float size) {
  Object* o = parent->world().CreateObject(name, parent);
  Place(o, vec2(0), vec2(1), vec2(0.5f), vec2(0), vec2(0));
  Text* t = o->Add<Text>();
  t->text = words;
  t->font_size = size;
  t->alignment = text::Align::MiddleCenter;
  t->raycast_target = false;
  return t;
}
}  // namespace

VideoScreen* VideoScreen::Show(World& world, const std::string& network, std::function<void(bool)> done) {
  Object* root = world.CreateObject("VideoScreen");
  Canvas* canvas = root->Add<Canvas>();
  canvas->sorting_order = 32000;  // above every screen and dialog
  root->Add<CanvasScaler>();
  // The backdrop takes every touch, so nothing under the video reacts.
  Object* back = world.CreateObject("Backdrop", root);
  Place(back, vec2(0), vec2(1), vec2(0.5f), vec2(0), vec2(0));
  back->Add<Image>()->color = Color(0.05f, 0.05f, 0.08f, 1);
  Label(back, "Title", "Rewarded video\n" + network, 36);
  Object* close = world.CreateObject("Close", root);
  Place(close, vec2(1), vec2(1), vec2(1), vec2(-16, -16), vec2(72, 72));
  close->Add<Image>()->color = Color(1, 1, 1, 0.85f);
  Label(close, "Text", "X", 40)->color = Color(0, 0, 0, 1);
  VideoScreen* screen = root->Add<VideoScreen>();
  screen->done = std::move(done);
  screen->seconds = Settings::GetInt("video_seconds", 5);
  // The button keeps a handle, not the pointer: once the panel is destroyed, Get gives null and a
  // late click does nothing.
  Handle<VideoScreen> h(screen);
  close->Add<Button>()->click_callbacks.push_back([h] {
    if (VideoScreen* s = h.Get()) s->Close();
  });
  screen->Play();
  return screen;
}

void VideoScreen::Play() { StartRoutine(Run()); }

Routine VideoScreen::Run() {
  // Real time: the game may be paused (time scale 0) while a video plays.
  co_await WaitRealtime(seconds);
  Finish(true);
}

void VideoScreen::Finish(bool watched) {
  if (finished_) return;
  finished_ = true;
  // done is a member of the component being destroyed, so it is moved out first and can still be
  // called afterwards.
  auto callback = std::move(done);
  world().Destroy(&object());
  if (callback) callback(watched);
}

void VideoScreen::InstallAsPresenter() {
  SetVideoPresenter([](std::string_view network, std::function<void(bool)> done) {
    World* w = World::Current();
    if (!w) {
      // With no world to build the panel in, the video counts as watched.
      done(true);
      return;
    }
    Show(*w, std::string(network), std::move(done));
  });
}

}  // namespace ps
