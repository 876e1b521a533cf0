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
// One value shared by all worlds; constructing a World puts it back to 1.
float& TimeScaleValue() {
  static float s = 1.0f;
  return s;
}
// Owner of the routine now being resumed on this thread, null outside Resume. Routine::Awaiter
// reads it to start an awaited routine on the same component.
thread_local Component* g_routine_owner = nullptr;

// Indexed by the numeric value of Phase, so the names must stay in the enum's order.
constexpr std::array<std::string_view, kPhaseCount> kPhaseNames{
    "input",   "physics",    "start",   "frame",  "routines",
    "animate", "late frame", "destroy", "render", "end of frame"};
}  // namespace

std::string_view PhaseName(Phase phase) { return kPhaseNames[static_cast<size_t>(phase)]; }

bool IsSystemPhase(Phase phase) {
  switch (phase) {
    case Phase::Input:
    case Phase::Physics:
    case Phase::Animate:
    case Phase::Render:
    case Phase::EndFrame:
      return true;
    default:
      return false;
  }
}

// Compares the phases named at registration with the hooks the class overrides, in both
// directions. A class that overrides Input and Render but names only Input passes the first loop
// and throws in the second, instead of having a Render that is never called.
void detail::CheckSystemPhases(const SystemInfo& system,
                               const std::array<bool, kPhaseCount>& overrides) {
  std::array<bool, kPhaseCount> named{};
  for (auto [phase, order] : system.phases) {
    if (!IsSystemPhase(phase))
      throw RegistryError("system '" + system.name + "' names the " +
                          std::string(PhaseName(phase)) + " phase, which systems cannot join");
    if (!overrides[static_cast<size_t>(phase)])
      throw RegistryError("system '" + system.name + "' joins the " +
                          std::string(PhaseName(phase)) + " phase but has no hook for it");
    named[static_cast<size_t>(phase)] = true;
  }
  for (int p = 0; p < kPhaseCount; ++p)
    if (overrides[static_cast<size_t>(p)] && !named[static_cast<size_t>(p)])
      throw RegistryError("system '" + system.name + "' has a hook for the " +
                          std::string(PhaseName(static_cast<Phase>(p))) +
                          " phase but does not join it");
}

// Bookkeeping for one started routine. Entries are held by unique_ptr, so a reference to one stays
// valid when a routine starts another and the vector grows. An ended entry stays in the list with
// an empty handle until RunRoutines tidies up.
struct World::RoutineEntry {
  RoutineId id;
  Component* owner = nullptr;  // cleared when the routine is stopped while it runs
  Routine::Handle h;           // empty once it ended
  bool running = false;
  bool stop = false;
};

World::World(const Registry& registry, WorldOptions options)
    : registry_(&registry), options_(std::move(options)) {
  // Worlds nest: the previous one is remembered and made current again by the destructor. The
  // switch comes before the systems are made, so their constructors already see this world as the
  // current one.
  previous_ = CurrentWorld();
  CurrentWorld() = this;
  assets_dir_ = options_.assets_dir.empty() ? DefaultAssetsDir() : options_.assets_dir;
  TimeScaleValue() = 1.0f;
  std::array<std::vector<std::pair<int, System*>>, kPhaseCount> by_order;
  for (const SystemInfo& info : registry.Systems()) {
    auto sys = info.create(*this);
    systems_by_type_[info.type] = sys.get();
    systems_in_order_.push_back(sys.get());
    for (auto [phase, order] : info.phases)
      by_order[static_cast<size_t>(phase)].emplace_back(order, sys.get());
    systems_.push_back(std::move(sys));
  }
  for (int p = 0; p < kPhaseCount; ++p) {
    auto& list = by_order[static_cast<size_t>(p)];
    // Orders are unique within a phase, so the unstable sort has no ties to shuffle.
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, sys] : list) phase_systems_[static_cast<size_t>(p)].push_back(sys);
  }
}

World::~World() {
  ClearScene();
  // Objects made outside any scene.
  while (!objects_.empty()) {
    // The map gives objects in no useful order, so climb to the topmost parent first and free the
    // whole tree from there.
    Object* o = objects_.begin()->first;
    while (o->parent_ && objects_.count(o->parent_)) o = o->parent_;
    DestroyNow(o);
  }
  routines_.clear();
  // Systems go after the objects, because destroying an object still calls ObjectDestroying on
  // each of them.
  for (auto& list : phase_systems_) list.clear();
  systems_in_order_.clear();
  systems_by_type_.clear();
  systems_.clear();
  CurrentWorld() = previous_;
}

World* World::Current() { return CurrentWorld(); }
float World::TimeScale() { return TimeScaleValue(); }
// Negative scales become 0, at which game time stands still while frames and real time go on.
void World::SetTimeScale(float scale) { TimeScaleValue() = std::max(0.0f, scale); }
void World::ResetTimeScale() { TimeScaleValue() = 1.0f; }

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
  // Creation also marks an active object as awake. Components attached to it later then run their
  // own creation at once in ComponentAttached.
  if (run_creation) RunCreation(raw);
  return raw;
}

// Depth-first in scene order: roots and children are pushed in reverse so that the first one is
// popped first. An inactive object is skipped together with its whole subtree.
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

// Splits off the first segment and leaves the rest to Object::Find: "/A/B/C" looks for a root "A",
// then "B/C" below it. Several roots may share a name, so a failed search under one goes on to the
// next.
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
  // The map is keyed by address, so sorting by serial is what gives a repeatable order, that of
  // creation.
  std::sort(out.begin(), out.end(), [](Object* a, Object* b) { return a->serial_ < b->serial_; });
  return out;
}

// Marks a whole subtree as destroyed without freeing it. Only the root is unlinked from its parent
// or the scene; links inside the subtree stay, because FreeObject walks them later.
void World::MarkDestroying(Object* root) {
  std::vector<Object*> stack{root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (o->destroying_) continue;
    // Systems are told before the flags change, so the hook sees an object not yet marked.
    for (System* s : systems_in_order_) s->ObjectDestroying(*o);
    o->destroying_ = true;
    o->life_->alive = false;
    for (auto& c : o->components_) MarkDestroyed(c.get());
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

// Takes effect for lookups at once, but OnDisabled, OnDestroyed and the freeing wait for
// ProcessDestroys. A second call on the same object does nothing.
void World::Destroy(Object* object) {
  if (!object || object->destroying_) return;
  MarkDestroying(object);
  pending_destroy_.push_back(object);
}

void World::Destroy(Object* object, double seconds) {
  if (!object || object->destroying_) return;
  if (seconds <= 0) {
    Destroy(object);
    return;
  }
  // Held by a weak handle, since the object may be destroyed by other means before the time is up.
  timed_destroys_.push_back({Handle<Object>(object), time_, seconds, frame_});
}

void World::RunTimedDestroys() {
  // The same test as a routine's wait, so that both end in the same frame.
  std::erase_if(timed_destroys_, [this](const TimedDestroy& t) {
    Object* o = t.object.Get();
    if (!o) return true;
    // At least one later frame is required. The tolerance absorbs the rounding of the float delta:
    // 50 steps of 0.02 add up to about 0.99999998, which still counts as 1 second, so the object
    // goes in frame 50 and not 51.
    if (frame_ <= t.frame || time_ - t.start < t.seconds - 1e-6) return false;
    Destroy(o);
    return true;
  });
}

// Ends the component's routines and flags it, but frees nothing. Only a component in a step list
// makes the lists dirty, which spares a sweep for the others.
void World::MarkDestroyed(Component* c) {
  StopRoutines(c);
  c->life_->alive = false;
  c->destroyed_ = true;
  if (c->listed_) steps_dirty_ = true;
}

void World::Destroy(Component* c) {
  if (!c || c->IsDestroyed()) return;
  MarkDestroyed(c);
  pending_component_destroy_.push_back(c);
}

void World::DestroyNow(Object* object) {
  if (!object) return;
  if (!object->destroying_) MarkDestroying(object);
  // Taken off the pending list first, or ProcessDestroys would free it a second time.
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
      // The callbacks are paired: OnDisabled goes only to a component last reported enabled, and
      // OnDestroyed only to one whose OnCreate was run.
      if (c->live_) {
        c->live_ = false;
        c->OnDisabled();
      }
      if (c->created_) c->OnDestroyed();
    }
  }
  // The step lists hold raw pointers and the sweep reads each component's flag, so this must come
  // before the objects are erased.
  SweepStepLists();
  // A pending root whose parent goes now stands alone until it is freed.
  for (Object* p : pending_destroy_)
    if (p->parent_ && p->parent_->destroying_ &&
        std::find(order.begin(), order.end(), p->parent_) != order.end())
      p->parent_ = nullptr;
  // The walk listed parents before their descendants, so going backwards frees children first.
  for (auto it = order.rbegin(); it != order.rend(); ++it) objects_.erase(*it);
}

void World::SweepStepLists() {
  if (!steps_dirty_) return;
  steps_dirty_ = false;
  frame_steps_.Sweep();
  late_steps_.Sweep();
}

void World::ProcessDestroys() {
  SweepStepLists();
  while (!pending_component_destroy_.empty()) {
    // The list is moved out before the loop because callbacks may destroy more components; those
    // land in the emptied member and are handled by the next round.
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
      SweepStepLists();  // OnDestroyed may have destroyed more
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
    c->OnCreate();
    if (!c->IsDestroyed()) ComponentLiveChanged(c);
  }
}

// Reports only changes, by comparing the wanted state with live_. The flag is set before the
// callback, so a nested call from inside it compares against the new state.
void World::ComponentLiveChanged(Component* c) {
  bool should = c->created_ && c->IsActiveAndEnabled();
  if (should == c->live_) return;
  c->live_ = should;
  if (should) {
    c->OnEnabled();
    // Enabling, disabling and enabling again before the start step queues a component twice;
    // RunStartSteps skips the second entry through started_.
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
    // Goes by index and rereads the size, because OnCreate may add components. The object is
    // already awake, so those run their creation on attachment, and created_ keeps this loop from
    // repeating it.
    for (size_t i = 0; i < o->components_.size() && oh; ++i) {
      Component* c = o->components_[i].get();
      if (c->IsDestroyed()) continue;
      if (!c->created_) {
        c->created_ = true;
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
    // Start steps can make new components, which queue in the emptied member and start in the next
    // round of the same frame.
    auto list = std::move(pending_start_);
    pending_start_.clear();
    bool any = false;
    for (auto& h : list) {
      Component* c = h.Get();
      // A component inactive at this point is dropped from the queue. It is not lost:
      // ComponentLiveChanged queues it again when it next goes live.
      if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
      c->started_ = true;
      any = true;
      // Listed before its start step, which may destroy it again.
      if (c->frame_step_) frame_steps_.Insert(c);
      if (c->late_step_) late_steps_.Insert(c);
      c->listed_ = c->frame_step_ || c->late_step_;
      c->OnStart();
    }
    if (!any) break;
  }
}

// ---- Scenes ----

void World::LoadScene(std::string name) { pending_scene_ = std::move(name); }

void World::LoadSceneNow(std::string name) {
  // Drops a load requested earlier, which would otherwise replace this scene at the end of the
  // frame.
  pending_scene_.clear();
  DoLoadScene(name);
}

void World::ClearScene() {
  // A copy, because DestroyNow removes each root from the scene's own list.
  auto roots = scene_.roots_;
  for (Object* r : roots) DestroyNow(r);
  ProcessDestroys();
}

// The name is set before loading, so creation steps already see the new one. A failed load is only
// logged: the scene still counts as loaded and systems still get SceneLoaded.
void World::DoLoadScene(const std::string& name) {
  ClearScene();
  for (System* s : systems_in_order_) s->SceneUnloaded(*this);
  scene_.name_ = name;
  ++scenes_loaded_;
  std::string error;
  if (!Assets::LoadScene(*this, name, &error)) LogError("scene '" + name + "' failed to load: " + error);
  for (System* s : systems_in_order_) s->SceneLoaded(*this);
}

// ---- The frame ----

void World::Step() { Step(options_.fixed_delta); }

void World::StepFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

void World::Step(double real_delta) {
  if (step_listener_) step_listener_(real_delta);
  World* prev = CurrentWorld();
  CurrentWorld() = this;
  in_frame_ = true;
  ++frame_;
  double dt = std::clamp(real_delta, 0.0, options_.max_delta);
  unscaled_delta_ = static_cast<float>(dt);
  delta_ = static_cast<float>(dt * TimeScaleValue());
  time_ += static_cast<double>(delta_);
  real_time_ += dt;

  for (System* s : In(Phase::Input)) s->Input(*this);
  for (System* s : In(Phase::Physics)) s->Physics(*this, delta_);
  RunStartSteps();
  RunSteps(frame_steps_, &Component::OnFrame);
  RunRoutines(false);
  for (System* s : In(Phase::Animate)) s->Animate(*this, delta_);
  RunSteps(late_steps_, &Component::OnLateFrame);
  RunRoutines(true);
  RunTimedDestroys();
  ProcessDestroys();
  frame_steps_.Compact();
  late_steps_.Compact();
  if (!pending_scene_.empty()) {
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    DoLoadScene(name);
  }
  if (!options_.headless && drawing_)
    for (System* s : In(Phase::Render)) s->Render(*this);
  for (System* s : In(Phase::EndFrame)) s->EndFrame(*this);
  // Edges last one frame.
  input_.back_down = false;
  input_.typing.clear();
  input_.wheel = 0;
  input_.pointer.pressed = input_.pointer.released = false;
  input_.pointer.delta = vec2(0);
  in_frame_ = false;
  CurrentWorld() = prev ? prev : this;
}

void World::RunSteps(const StepList& steps, void (Component::*step)()) {
  // Components listed during the pass (none are: only start steps list them) and holes
  // left by destroys during it are both safe; the list is compacted after the frame.
  const std::vector<Component*>& list = steps.list;
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    // Flags are checked for each call, since an earlier step in the pass may have disabled or
    // destroyed this one. A component made in this frame may have started already but gets its
    // first frame step in the next.
    if (c && c->live_ && !c->destroyed_ && c->frame_created_ < frame_) (c->*step)();
  }
}

// ---- Step lists ----

void World::StepList::Insert(Component* c) {
  // The comparison reads through the pointers, so holes must be gone before the search.
  Compact();
  auto before = [](const Component* a, const Component* b) {
    return a->order_ != b->order_ ? a->order_ < b->order_ : a->seq_ < b->seq_;
  };
  list.insert(std::upper_bound(list.begin(), list.end(), c, before), c);
}

void World::StepList::Sweep() {
  for (Component*& c : list)
    if (c && c->destroyed_) {
      c = nullptr;
      ++holes;
    }
}

void World::StepList::Compact() {
  if (holes == 0) return;
  std::erase(list, nullptr);
  holes = 0;
}

void World::SetAppPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  if (app_pause_listener_) app_pause_listener_(paused);
  for (System* s : systems_in_order_) s->AppPause(*this, paused);
  // Handles are collected first because OnAppPause may destroy components further down the list.
  // Sorting by seq_ replaces the map's arbitrary order with creation order.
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
  // When refused, the routine is destroyed without running any of its body, since coroutines here
  // start suspended.
  if (!owner || owner->IsDestroyed() || !owner->object_->ActiveInHierarchy()) {
    LogError("a routine cannot start on an inactive or destroyed object" +
             (owner ? " ('" + owner->Name() + "')" : std::string()));
    return {};
  }
  auto e = std::make_unique<RoutineEntry>();
  e->id = RoutineId{next_routine_++};
  e->owner = owner;
  e->h = routine.Release();
  ++owner->routines_;
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  RoutineId id = raw->id;
  // Runs at once up to its first wait.
  Resume(*raw);
  return id;
}

// Resumes can nest, as a running routine may start another, so the previous owner is saved and
// restored. The coroutine stays suspended at its end, which lets done be read here and leaves the
// destroying to EndRoutine.
void World::Resume(RoutineEntry& e) {
  Component* prev = g_routine_owner;
  g_routine_owner = e.owner;
  e.running = true;
  e.h.resume();
  e.running = false;
  g_routine_owner = prev;
  if (e.h.promise().done || e.stop) EndRoutine(e);
}

void World::EndRoutine(RoutineEntry& e) {
  if (e.running) {
    // A routine cannot be destroyed while it runs: it ends when it next suspends.
    e.stop = true;
  } else {
    e.h.destroy();
    e.h = nullptr;
    ++ended_routines_;
  }
  // Clearing the owner keeps the count right when a routine stopped while running comes through
  // here a second time from Resume.
  if (e.owner) {
    --e.owner->routines_;
    e.owner = nullptr;
  }
}

void World::StopRoutine(RoutineId id) {
  for (auto& e : routines_)
    if (e->id == id && e->h && !e->stop) EndRoutine(*e);
}

void World::StopRoutines(Component* owner) {
  if (owner->routines_ == 0) return;
  for (auto& e : routines_)
    if (e->owner == owner && e->h) EndRoutine(*e);
}

void World::StopRoutines(Object* owner) {
  for (auto& c : owner->components_) StopRoutines(c.get());
}

// A routine told to stop while it runs already counts as ended, as in RoutineCount.
bool World::IsRoutineRunning(RoutineId id) const {
  for (auto& e : routines_)
    if (e->id == id && e->h && !e->stop) return true;
  return false;
}

size_t World::RoutineCount() const {
  size_t n = 0;
  for (auto& e : routines_)
    if (e->h && !e->stop) ++n;
  return n;
}

// Called twice a frame: after the frame steps for all waits but EndOfFrame, and after the late
// steps for that one alone.
void World::RunRoutines(bool end_of_frame) {
  size_t count = routines_.size();  // routines started during this pass wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& e = *routines_[i];
    if (!e.h || e.stop) continue;
    const auto& p = e.h.promise();
    bool ready = false;
    switch (p.wait.kind) {
      case Wait::Kind::EndOfFrame:
        // No frame test, so a wait begun earlier in this frame ends in it. One begun during this
        // pass waits for the next frame, because each entry is visited once.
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
        // An empty condition counts as met.
        ready = !end_of_frame && frame_ > p.wait_frame && (!p.wait.until || p.wait.until());
        break;
    }
    // The condition may have stopped it.
    if (ready && e.h && !e.stop) Resume(e);
  }
  // Erased only after the loop, which goes by index and must not see entries move.
  if (ended_routines_ == 0) return;
  ended_routines_ = 0;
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
  // The start is taken from the clock the wait is measured against: real time for Realtime, game
  // time for the rest.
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

// Starts the inner routine as an entry of its own and polls until it is no longer running. That
// takes at least one frame, even if the inner one ends at once. The inner entry comes later in the
// list, so when it ends in the routine pass of frame 10, the outer one goes on in frame 11.
void Routine::Awaiter::await_suspend(Routine::Handle h) {
  Component* owner = g_routine_owner;
  World* w = World::Current();
  if (!owner || !w) {
    WaitAwaiter{Wait{Wait::Kind::NextFrame, 0, {}}}.await_suspend(h);
    return;
  }
  RoutineId id = w->StartRoutine(owner, std::move(inner));
  // If the start was refused, id is 0, which no routine has, so the outer routine simply goes on
  // in the next frame.
  WaitAwaiter{Wait{Wait::Kind::Until, 0, [w, id] { return !w->IsRoutineRunning(id); }}}.await_suspend(h);
}

// ---- Shorthands ----

Object* Find(std::string_view name) { return World::Current()->FindByName(name); }
Object* FindPath(std::string_view path) { return World::Current()->FindByPath(path); }

Object* FindObject(std::string_view path_or_name, std::string_view who) {
  const bool path = path_or_name.find('/') != std::string_view::npos;
  Object* o = path ? FindPath(path_or_name) : Find(path_or_name);
  if (!o)
    LogError(std::string(who) + ": the scene has no object '" + std::string(path_or_name) + "'");
  return o;
}

void LogMissingComponent(const Object& object, std::type_index type, std::string_view who) {
  LogError(std::string(who) + ": '" + object.Path() + "' has no " + TypeName(type));
}

void Destroy(Object* object) { World::Current()->Destroy(object); }
void Destroy(Object* object, double seconds) { World::Current()->Destroy(object, seconds); }
void Destroy(Component* component) { World::Current()->Destroy(component); }

}  // namespace ps
