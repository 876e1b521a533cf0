#include "platform/scene/world.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include "platform/base/log.h"
#include "platform/scene/assets.h"

namespace ps {

namespace {
World*& CurrentWorld() {
  static World* w = nullptr;
  return w;
}
float& TimeScaleValue() {
  static float s = 1.0f;
  return s;
}
std::vector<std::pair<std::type_index, SystemFactory>>& Factories() {
  static std::vector<std::pair<std::type_index, SystemFactory>> f;
  return f;
}
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> r;
  return r;
}
thread_local Component* g_routine_owner = nullptr;
}  // namespace

void RegisterSystem(std::type_index type, SystemFactory factory) {
  Factories().emplace_back(type, std::move(factory));
}
void RegisterStaticReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }
void ResetStatics() {
  for (auto& r : Resets()) r();
  TimeScaleValue() = 1.0f;
}

struct World::RoutineEntry {
  RoutineId id;
  Component* owner = nullptr;
  Handle<Component> owner_handle;
  Routine::Handle h;
  std::shared_ptr<bool> done;
  bool running = false;
  bool stop = false;
};

World::World(WorldOptions options) : options_(std::move(options)) {
  previous_ = CurrentWorld();
  CurrentWorld() = this;
  assets_dir_ = options_.assets_dir.empty() ? DefaultAssetsDir() : options_.assets_dir;
  TimeScaleValue() = 1.0f;
  Registry::Get().LinkBases();
  for (auto& [type, factory] : Factories()) {
    auto sys = factory(*this);
    if (!sys) continue;
    systems_by_type_[type] = sys.get();
    systems_.push_back(std::move(sys));
  }
  for (auto& s : systems_) system_order_.push_back(s.get());
  std::stable_sort(system_order_.begin(), system_order_.end(),
                   [](System* a, System* b) { return a->Order() < b->Order(); });
}

World::~World() {
  ClearScene();
  // Objects made outside any scene.
  while (!objects_.empty()) {
    Object* o = objects_.begin()->first;
    while (o->parent_ && objects_.count(o->parent_)) o = o->parent_;
    DestroyNow(o);
  }
  routines_.clear();
  system_order_.clear();
  systems_by_type_.clear();
  systems_.clear();
  CurrentWorld() = previous_;
}

World* World::Current() { return CurrentWorld(); }
float World::TimeScale() { return TimeScaleValue(); }
void World::SetTimeScale(float scale) { TimeScaleValue() = std::max(0.0f, scale); }

// ---- Objects ----

Object* World::CreateObject(std::string name, Object* parent, bool run_creation) {
  auto o = std::make_unique<Object>(this, std::move(name));
  Object* raw = o.get();
  raw->serial_ = next_serial_++;
  objects_.emplace(raw, std::move(o));
  raw->scene_ = &scene_;
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(raw);
  } else {
    scene_.roots_.push_back(raw);
  }
  if (run_creation) RunCreation(raw);
  return raw;
}

Object* World::FindByName(std::string_view name) const {
  std::vector<Object*> stack(scene_.roots_.rbegin(), scene_.roots_.rend());
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (!o->active_ || o->destroying_) continue;
    if (o->name_ == name) return o;
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

Object* World::FindByPath(std::string_view path) const {
  if (!path.empty() && path[0] == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (Object* r : scene_.roots_) {
    if (r->destroying_ || r->name_ != first) continue;
    if (slash == std::string_view::npos) return r;
    if (Object* found = r->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

std::vector<Object*> World::AllObjects() const {
  std::vector<Object*> out;
  for (auto& [p, o] : objects_)
    if (!p->destroying_) out.push_back(p);
  std::sort(out.begin(), out.end(), [](Object* a, Object* b) { return a->serial_ < b->serial_; });
  return out;
}

void World::MarkDestroying(Object* root) {
  std::vector<Object*> stack{root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (o->destroying_) continue;
    for (System* s : system_order_) s->ObjectDestroying(*o);
    o->destroying_ = true;
    o->life_->alive = false;
    for (auto& c : o->components_) {
      StopRoutines(c.get());
      c->life_->alive = false;
    }
    for (Object* ch : o->children_) stack.push_back(ch);
  }
  // Lookups and child lists stop seeing it at once.
  if (root->parent_) {
    auto& s = root->parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), root), s.end());
  } else {
    auto& r = scene_.roots_;
    r.erase(std::remove(r.begin(), r.end(), root), r.end());
  }
}

void World::Destroy(Object* object) {
  if (!object || object->destroying_) return;
  MarkDestroying(object);
  pending_destroy_.push_back(object);
}

void World::Destroy(Component* c) {
  if (!c || c->IsDestroyed()) return;
  StopRoutines(c);
  c->life_->alive = false;
  pending_component_destroy_.push_back(c);
}

void World::DestroyNow(Object* object) {
  if (!object) return;
  if (!object->destroying_) MarkDestroying(object);
  pending_destroy_.erase(std::remove(pending_destroy_.begin(), pending_destroy_.end(), object),
                         pending_destroy_.end());
  FreeObject(object);
}

void World::FreeObject(Object* root) {
  // Callbacks for the whole subtree first, then free it.
  std::vector<Object*> order;
  std::vector<Object*> stack{root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    for (Object* ch : o->children_) stack.push_back(ch);
  }
  for (Object* o : order) {
    for (auto& c : o->components_) {
      if (c->live_) {
        c->live_ = false;
        c->OnDisabled();
      }
      if (c->created_) c->OnDestroyed();
    }
  }
  std::unordered_set<Component*> dying;
  for (Object* o : order)
    for (auto& c : o->components_) dying.insert(c.get());
  for (auto& u : updatables_)
    if (u && dying.count(u)) u = nullptr;
  std::erase_if(updatables_new_, [&](Component* c) { return dying.count(c) > 0; });
  std::unordered_set<Object*> gone(order.begin(), order.end());
  for (Object* p : pending_destroy_)
    if (gone.count(p->parent_)) p->parent_ = nullptr;
  for (auto it = order.rbegin(); it != order.rend(); ++it) objects_.erase(*it);
}

void World::ProcessDestroys() {
  while (!pending_component_destroy_.empty()) {
    auto list = std::move(pending_component_destroy_);
    pending_component_destroy_.clear();
    for (Component* c : list) {
      Object& o = c->object();
      if (o.destroying_) continue;  // freed with its object
      if (c->live_) {
        c->live_ = false;
        c->OnDisabled();
      }
      if (c->created_) c->OnDestroyed();
      for (auto& u : updatables_)
        if (u == c) u = nullptr;
      std::erase(updatables_new_, c);
      std::erase_if(o.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
  }
  while (!pending_destroy_.empty()) {
    auto list = std::move(pending_destroy_);
    pending_destroy_.clear();
    for (Object* o : list) FreeObject(o);
  }
}

// ---- Components ----

void World::ComponentAttached(Component* c) {
  c->seq_ = next_seq_++;
  c->frame_created_ = frame_;
  Object& o = c->object();
  // Added to an object that already ran its creation: its own creation runs now.
  if (o.awake_ && !o.destroying_ && o.ActiveInHierarchy()) {
    c->created_ = true;
    updatables_new_.push_back(c);
    c->OnCreate();
    if (!c->IsDestroyed()) ComponentLiveChanged(c);
  }
}

void World::ComponentLiveChanged(Component* c) {
  bool should = c->created_ && c->IsActiveAndEnabled();
  if (should == c->live_) return;
  c->live_ = should;
  if (should) {
    c->OnEnabled();
    if (!c->started_) pending_start_.push_back(Handle<Component>(c));
  } else {
    c->OnDisabled();
  }
}

void World::RunCreation(Object* root) {
  // Pre-order over the active part of the tree: creation steps, then enabled reports.
  std::vector<Object*> stack{root};
  Handle<Object> root_handle(root);
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (!root_handle || o->destroying_ || !o->ActiveInHierarchy()) continue;
    o->awake_ = true;
    Handle<Object> oh(o);
    for (size_t i = 0; i < o->components_.size() && oh; ++i) {
      Component* c = o->components_[i].get();
      if (c->IsDestroyed()) continue;
      if (!c->created_) {
        c->created_ = true;
        updatables_new_.push_back(c);
        c->OnCreate();
      }
      if (!c->IsDestroyed() && oh && o->ActiveInHierarchy()) ComponentLiveChanged(c);
    }
    if (!oh) continue;
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
}

void World::RunStartSteps() {
  while (!pending_start_.empty()) {
    auto list = std::move(pending_start_);
    pending_start_.clear();
    bool any = false;
    for (auto& h : list) {
      Component* c = h.Get();
      if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
      c->started_ = true;
      any = true;
      c->OnStart();
    }
    if (!any) break;
  }
}

// ---- Scenes ----

void World::LoadScene(std::string name) { pending_scene_ = std::move(name); }

void World::LoadSceneNow(std::string name) {
  pending_scene_.clear();
  DoLoadScene(name);
}

void World::ClearScene() {
  auto roots = scene_.roots_;
  for (Object* r : roots) DestroyNow(r);
  ProcessDestroys();
}

void World::DoLoadScene(const std::string& name) {
  ClearScene();
  scene_.name_ = name;
  std::string error;
  if (!Assets::LoadScene(*this, name, &error)) LogError("scene '" + name + "' failed to load: " + error);
  for (System* s : system_order_) s->SceneLoaded(*this);
}

// ---- The frame ----

void World::Step() { Step(options_.fixed_delta); }

void World::StepFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

void World::Step(double real_delta) {
  World* prev = CurrentWorld();
  CurrentWorld() = this;
  in_frame_ = true;
  ++frame_;
  double dt = std::clamp(real_delta, 0.0, options_.max_delta);
  unscaled_delta_ = static_cast<float>(dt);
  delta_ = static_cast<float>(dt * TimeScaleValue());
  time_ += static_cast<double>(delta_);
  real_time_ += dt;

  for (System* s : system_order_) s->Input(*this);
  for (System* s : system_order_) s->Physics(*this, delta_);
  RunStartSteps();

  if (!updatables_new_.empty()) {
    updatables_.insert(updatables_.end(), updatables_new_.begin(), updatables_new_.end());
    updatables_new_.clear();
    updatables_dirty_ = true;
  }
  if (updatables_dirty_) {
    std::erase(updatables_, nullptr);
    std::sort(updatables_.begin(), updatables_.end(), [](Component* a, Component* b) {
      int oa = a->type_ ? a->type_->execution_order : 0, ob = b->type_ ? b->type_->execution_order : 0;
      return oa != ob ? oa < ob : a->seq_ < b->seq_;
    });
    updatables_dirty_ = false;
  }
  auto eligible = [this](Component* c) {
    return c && c->started_ && c->live_ && c->frame_created_ < frame_ && !c->IsDestroyed() &&
           c->object_->ActiveInHierarchy() && c->enabled_;
  };
  for (size_t i = 0; i < updatables_.size(); ++i)
    if (eligible(updatables_[i])) updatables_[i]->OnFrame();
  RunRoutines(false);
  for (System* s : system_order_) s->Animate(*this, delta_);
  for (size_t i = 0; i < updatables_.size(); ++i)
    if (eligible(updatables_[i])) updatables_[i]->OnLateFrame();
  RunRoutines(true);

  ProcessDestroys();
  if (std::count(updatables_.begin(), updatables_.end(), nullptr) > 0) updatables_dirty_ = true;
  if (!pending_scene_.empty()) {
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    DoLoadScene(name);
  }
  if (!options_.headless)
    for (System* s : system_order_) s->Render(*this);
  for (System* s : system_order_) s->EndFrame(*this);
  // Edges last one frame.
  input_.back_down = false;
  input_.pointer.pressed = input_.pointer.released = false;
  input_.pointer.delta = vec2(0);
  in_frame_ = false;
  CurrentWorld() = prev ? prev : this;
}

void World::SetAppPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  for (System* s : system_order_) s->AppPause(*this, paused);
  std::vector<Handle<Component>> all;
  for (auto& [p, o] : objects_)
    if (!p->destroying_ && p->ActiveInHierarchy())
      for (auto& c : o->components_)
        if (c->live_) all.emplace_back(c.get());
  std::sort(all.begin(), all.end(), [](const Handle<Component>& a, const Handle<Component>& b) {
    return a.Get()->seq_ < b.Get()->seq_;
  });
  for (auto& h : all)
    if (Component* c = h.Get()) c->OnAppPause(paused);
}

// ---- Routines ----

RoutineId World::StartRoutine(Component* owner, Routine routine) {
  if (!routine) return {};
  if (!owner || owner->IsDestroyed() || !owner->object_->ActiveInHierarchy()) {
    LogError("a routine cannot start on an inactive or destroyed object" +
             (owner ? " ('" + owner->Name() + "')" : std::string()));
    return {};
  }
  auto e = std::make_unique<RoutineEntry>();
  e->id = RoutineId{next_routine_++};
  e->owner = owner;
  e->owner_handle = Handle<Component>(owner);
  e->h = routine.Release();
  e->done = std::make_shared<bool>(false);
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  RoutineId id = raw->id;
  // Runs at once up to its first wait.
  Component* prev = g_routine_owner;
  g_routine_owner = owner;
  raw->running = true;
  raw->h.resume();
  raw->running = false;
  g_routine_owner = prev;
  if (raw->h.promise().done || raw->stop) {
    *raw->done = true;
    raw->h.destroy();
    raw->h = nullptr;
  }
  return id;
}

void World::StopRoutine(RoutineId id) {
  for (auto& e : routines_) {
    if (e->id != id || !e->h) continue;
    *e->done = true;
    if (e->running) {
      e->stop = true;
    } else {
      e->h.destroy();
      e->h = nullptr;
    }
  }
}

void World::StopRoutines(Component* owner) {
  for (auto& e : routines_) {
    if (e->owner != owner || !e->h) continue;
    *e->done = true;
    if (e->running) {
      e->stop = true;
    } else {
      e->h.destroy();
      e->h = nullptr;
    }
  }
}

void World::StopRoutines(Object* owner) {
  for (auto& c : owner->components_) StopRoutines(c.get());
}

bool World::IsRoutineRunning(RoutineId id) const {
  for (auto& e : routines_)
    if (e->id == id && e->h) return true;
  return false;
}

size_t World::RoutineCount() const {
  size_t n = 0;
  for (auto& e : routines_)
    if (e->h) ++n;
  return n;
}

void World::RunRoutines(bool end_of_frame) {
  size_t count = routines_.size();  // routines started during this pass wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry* e = routines_[i].get();
    if (!e->h) continue;
    if (!e->owner_handle) {
      *e->done = true;
      e->h.destroy();
      e->h = nullptr;
      continue;
    }
    auto& p = e->h.promise();
    bool ready = false;
    switch (p.wait.kind) {
      case Wait::Kind::EndOfFrame:
        ready = end_of_frame;
        break;
      case Wait::Kind::None:
      case Wait::Kind::NextFrame:
        ready = !end_of_frame && frame_ > p.wait_frame;
        break;
      case Wait::Kind::Seconds:
        ready = !end_of_frame && frame_ > p.wait_frame && time_ - p.wait_start >= p.wait.seconds - 1e-6;
        break;
      case Wait::Kind::Realtime:
        ready = !end_of_frame && frame_ > p.wait_frame && real_time_ - p.wait_start >= p.wait.seconds - 1e-6;
        break;
      case Wait::Kind::Until:
        ready = !end_of_frame && frame_ > p.wait_frame && (!p.wait.until || p.wait.until());
        break;
    }
    if (!ready || !e->h) continue;
    Component* prev = g_routine_owner;
    g_routine_owner = e->owner;
    e->running = true;
    e->h.resume();
    e->running = false;
    g_routine_owner = prev;
    e = routines_[i].get();
    if (e->h && (e->h.promise().done || e->stop)) {
      *e->done = true;
      e->h.destroy();
      e->h = nullptr;
    }
  }
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return !e->h; });
}

// ---- Awaiters ----

void Routine::promise_type::unhandled_exception() {
  LogError("a routine ended with an exception");
  std::terminate();
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = std::move(wait);
  World* w = World::Current();
  p.wait_frame = w ? w->FrameCount() : 0;
  p.wait_start = w ? (p.wait.kind == Wait::Kind::Realtime ? w->RealTime() : w->Time()) : 0;
}

WaitAwaiter WaitSeconds(double seconds) { return WaitAwaiter{Wait{Wait::Kind::Seconds, seconds, {}}}; }
WaitAwaiter WaitRealtime(double seconds) { return WaitAwaiter{Wait{Wait::Kind::Realtime, seconds, {}}}; }
WaitAwaiter NextFrame() { return WaitAwaiter{Wait{Wait::Kind::NextFrame, 0, {}}}; }
WaitAwaiter WaitUntil(std::function<bool()> c) { return WaitAwaiter{Wait{Wait::Kind::Until, 0, std::move(c)}}; }
WaitAwaiter WaitWhile(std::function<bool()> c) {
  return WaitAwaiter{Wait{Wait::Kind::Until, 0, [c = std::move(c)] { return !c(); }}};
}
WaitAwaiter EndOfFrame() { return WaitAwaiter{Wait{Wait::Kind::EndOfFrame, 0, {}}}; }

Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this)}; }

void Routine::Awaiter::await_suspend(Routine::Handle h) {
  Component* owner = g_routine_owner;
  World* w = World::Current();
  if (!owner || !w) {
    WaitAwaiter{Wait{Wait::Kind::NextFrame, 0, {}}}.await_suspend(h);
    return;
  }
  RoutineId id = w->StartRoutine(owner, std::move(inner));
  WaitAwaiter{Wait{Wait::Kind::Until, 0, [w, id] { return !w->IsRoutineRunning(id); }}}.await_suspend(h);
}

// ---- Shorthands ----

Object* Find(std::string_view name) { return World::Current()->FindByName(name); }
Object* FindPath(std::string_view path) { return World::Current()->FindByPath(path); }
void Destroy(Object* object) { World::Current()->Destroy(object); }
void Destroy(Component* component) { World::Current()->Destroy(component); }

}  // namespace ps
