#pragma once
// scene/: the object model and the frame. Objects with transforms and components
// (object.h, component.h), weak handles (handle.h), the world and its frame phases (this
// file), routines (routine.h), the registry of component types and systems (registry.h),
// fields and named methods read from data (reflect.h) and scene and template loading
// (assets.h). May use base/ only; every subsystem plugs into it through System and Registry.
//
// Which step a component's set-up belongs in:
// - The creation step (Component::OnCreate) runs inside the instantiation, before the
//   creator gets the copy back. A controller that sets itself up from its own template and
//   the scene (a screen, a scene's controller) does it here.
// - The start step (Component::OnStart) runs before the component's first frame step, after
//   the creator has filled in the copy's fields. An object whose set-up reads what its
//   creator writes into it after copying it (an enemy given its size, a coin given its
//   value) does that set-up here.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/object.h"
#include "platform/scene/registry.h"
#include "platform/scene/routine.h"

namespace ps {

class World;

// The phases of a frame, in the order World::Step runs them. Systems join the phases that
// have a hook (marked "system hook"); the engine runs the others over the components.
enum class Phase : int {
  Input,      // system hook Input: events, pointer dispatch, results of outside services
  Physics,    // system hook Physics: fixed steps, contacts and triggers
  Start,      // start steps of components made since the last pass, until none is pending
  Frame,      // frame steps (classes that have one) by execution order, then creation order
  Routines,   // routines resumed
  Animate,    // system hook Animate: tweens, clips, sounds, scroll views, particles
  LateFrame,  // late frame steps, then the routines waiting for the end of the frame
  Destroy,    // deferred destroys, then a scene load requested during the frame
  Render,     // system hook Render (not in headless runs)
  EndFrame,   // system hook EndFrame: flushes (preferences last); input edges cleared
};
inline constexpr int kPhaseCount = static_cast<int>(Phase::EndFrame) + 1;
std::string_view PhaseName(Phase phase);
// Whether systems may join the phase.
bool IsSystemPhase(Phase phase);

// A part of the engine that joins the frame (physics, UI, tweens, audio, ...). It is
// registered with the phases it joins and an order in each (Registry::AddSystem); every
// world makes one of each registered system, in registration order.
class System {
 public:
  virtual ~System() = default;
  // Phase hooks, called in the phases the system was registered for.
  virtual void Input(World&) {}
  virtual void Physics(World&, float /*dt*/) {}
  virtual void Animate(World&, float /*dt*/) {}
  virtual void Render(World&) {}
  virtual void EndFrame(World&) {}
  // Outside the phases; every system, in registration order.
  virtual void ObjectDestroying(Object&) {}  // an object is being destroyed (at once)
  virtual void SceneUnloaded(World&) {}      // the old scene is gone, the next not yet built
  virtual void SceneLoaded(World&) {}
  virtual void AppPause(World&, bool /*paused*/) {}
};

namespace detail {
// Whether system class T overrides the hook of a phase.
template <typename T>
bool OverridesHook(Phase phase) {
  switch (phase) {
    case Phase::Input:
      return !std::is_same_v<decltype(&T::Input), void (System::*)(World&)>;
    case Phase::Physics:
      return !std::is_same_v<decltype(&T::Physics), void (System::*)(World&, float)>;
    case Phase::Animate:
      return !std::is_same_v<decltype(&T::Animate), void (System::*)(World&, float)>;
    case Phase::Render:
      return !std::is_same_v<decltype(&T::Render), void (System::*)(World&)>;
    case Phase::EndFrame:
      return !std::is_same_v<decltype(&T::EndFrame), void (System::*)(World&)>;
    default:
      return false;
  }
}
void CheckSystemPhases(const SystemInfo& system, const std::array<bool, kPhaseCount>& overrides);
}  // namespace detail

template <typename T>
void Registry::AddSystem(std::string name, std::initializer_list<std::pair<Phase, int>> phases) {
  static_assert(std::is_base_of_v<System, T>);
  SystemInfo info;
  info.name = std::move(name);
  info.type = std::type_index(typeid(T));
  info.create = [](World& w) { return std::unique_ptr<System>(new T(w)); };
  info.phases.assign(phases.begin(), phases.end());
  std::array<bool, kPhaseCount> overrides{};
  for (int p = 0; p < kPhaseCount; ++p)
    overrides[p] = detail::OverridesHook<T>(static_cast<Phase>(p));
  detail::CheckSystemPhases(info, overrides);
  NewSystem(std::move(info));
}

// The first touch, or the mouse acting as one.
struct PointerState {
  bool down = false;      // held now
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame
  vec2 position{0};       // screen pixels, origin at the top left
  vec2 delta{0};          // movement since the last frame
  int touch_count = 0;    // 0 or 1 for a mouse
};

// A key that edits the focused text entry.
enum class EditKey { None, Backspace, Delete, Left, Right, Home, End, Return, Tab };

// One piece of typing for the focused entry: text (UTF-8), or an editing key when `key` is
// not None.
struct Typing {
  EditKey key = EditKey::None;
  std::string text;
  bool operator==(const Typing&) const = default;
};

struct InputState {
  float horizontal = 0, vertical = 0;  // the virtual stick, each in [-1, 1]
  bool back_down = false;              // the back key went down this frame
  bool attack_held = false;            // keyboard or gamepad attack button held
  PointerState pointer;
  std::vector<Typing> typing;  // typed this frame, in order
  int wheel = 0;               // mouse wheel notches this frame, positive away from the user
  // What an input method is composing, not typed yet, and its cursor (characters); held
  // until it changes.
  std::string composing;
  int composing_cursor = 0;
};

struct WorldOptions {
  bool headless = true;
  double fixed_delta = 1.0 / 60.0;  // headless frame time
  double max_delta = 0.1;           // a hitch never moves a body further than this
  std::string assets_dir;           // empty: the built-in default
  // The scene the program was started at from its command line; empty when none was named.
  std::string start_scene;
};

// A loaded scene: the root objects that came from its file and were made while it ran.
class Scene {
 public:
  const std::string& Name() const { return name_; }
  const std::vector<Object*>& Roots() const { return roots_; }

 private:
  friend class World;
  friend class Object;
  std::string name_;
  std::vector<Object*> roots_;
};

class World {
 public:
  // The registry must outlive the world.
  explicit World(const Registry& registry, WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the game code talks to.
  static World* Current();

  const WorldOptions& Options() const { return options_; }
  const Registry& GetRegistry() const { return *registry_; }
  const std::string& AssetsDir() const { return assets_dir_; }

  // Objects.
  // An object made at run time runs its creation at once; the loader defers it until
  // the whole tree stands.
  Object* CreateObject(std::string name, Object* parent = nullptr, bool run_creation = true);
  // Finds the first active object of that name anywhere in the scene.
  Object* FindByName(std::string_view name) const;
  // A path from a scene root ("CanvasGame/UiTransition"); inactive objects are found.
  Object* FindByPath(std::string_view path) const;
  template <typename T>
  T* FindComponent() const;  // first active-and-enabled component of that type
  void Destroy(Object* object);
  // Destroys it at the end of the first frame at which `seconds` of game time have passed
  // (none pass at time scale 0); at once, as Destroy, for 0 or less.
  void Destroy(Object* object, double seconds);
  void DestroyNow(Object* object);
  void Destroy(Component* component);
  std::vector<Object*> AllObjects() const;
  size_t ObjectCount() const { return objects_.size(); }

  // Scenes. Loading takes effect at the end of the frame.
  void LoadScene(std::string name);
  void LoadSceneNow(std::string name);
  Scene& CurrentScene() { return scene_; }
  const std::string& SceneName() const { return scene_.name_; }
  bool HasPendingSceneLoad() const { return !pending_scene_.empty(); }
  // The scene is the first one loaded and the one named on the command line (a scene tried
  // alone may start differently from one reached through the others).
  bool IsStartScene() const {
    return scenes_loaded_ == 1 && !options_.start_scene.empty() &&
           scene_.name_ == options_.start_scene;
  }

  // The frame.
  void Step();                      // headless: the fixed delta
  void Step(double real_delta);     // one frame with a real delta (clamped)
  void StepFrames(int frames);
  std::uint64_t FrameCount() const { return frame_; }
  double Time() const { return time_; }            // game time
  double RealTime() const { return real_time_; }
  float DeltaTime() const { return delta_; }       // game delta of this frame
  float UnscaledDeltaTime() const { return unscaled_delta_; }
  static float TimeScale();
  static void SetTimeScale(float scale);
  static void ResetTimeScale();
  void SetFixedDelta(double dt) { options_.fixed_delta = dt; }
  // A drawing world steps its frames without drawing them until told again (a test that
  // pictures only the frames it keeps).
  void SetDrawing(bool drawing) { drawing_ = drawing; }

  // App pause and resume reach every component.
  void SetAppPaused(bool paused);
  bool AppPaused() const { return paused_; }
  // Told of every pause and resume that reaches the components (an input recorder).
  void SetAppPauseListener(std::function<void(bool paused)> listener) {
    app_pause_listener_ = std::move(listener);
  }
  // Told of every frame right before it runs, with the real delta it was given (an input
  // recorder of a run whose frames are stepped from more than one place).
  void SetStepListener(std::function<void(double real_delta)> listener) {
    step_listener_ = std::move(listener);
  }

  InputState& Input() { return input_; }
  const InputState& Input() const { return input_; }
  // The screen (or window) size in pixels; headless runs use 1280 x 720.
  int ScreenWidth() const { return screen_w_; }
  int ScreenHeight() const { return screen_h_; }
  void SetScreenSize(int w, int h) {
    screen_w_ = w;
    screen_h_ = h;
  }
  // Requests the program to end after this frame.
  void Quit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }

  // Systems.
  template <typename T>
  T* GetSystem() const {
    auto it = systems_by_type_.find(std::type_index(typeid(T)));
    return it == systems_by_type_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // In registration order.
  const std::vector<System*>& Systems() const { return systems_in_order_; }

  // Routines (used by Component).
  RoutineId StartRoutine(Component* owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutines(Component* owner);
  void StopRoutines(Object* owner);
  size_t RoutineCount() const;
  bool IsRoutineRunning(RoutineId id) const;

  // Called by Object/Component.
  void ComponentAttached(Component* c);
  void ComponentLiveChanged(Component* c);
  void RunCreation(Object* root);

 private:
  friend class Object;
  struct RoutineEntry;
  // Components with a frame (or late frame) step, from their start step on, ordered by
  // (execution order, creation order). A destroyed one leaves a hole until the end of the
  // frame, so that a pass over the list is never disturbed.
  struct StepList {
    std::vector<Component*> list;
    size_t holes = 0;
    void Insert(Component* c);
    void Sweep();  // destroyed components leave holes
    void Compact();
  };
  void RunStartSteps();
  void RunSteps(const StepList& steps, void (Component::*step)());
  void RunRoutines(bool end_of_frame);
  void Resume(RoutineEntry& e);
  void EndRoutine(RoutineEntry& e);
  void ProcessDestroys();
  void FreeObject(Object* o);
  void MarkDestroyed(Component* c);
  void SweepStepLists();
  void MarkDestroying(Object* o);
  void DoLoadScene(const std::string& name);
  void ClearScene();
  const std::vector<System*>& In(Phase phase) const {
    return phase_systems_[static_cast<size_t>(phase)];
  }

  const Registry* registry_;
  WorldOptions options_;
  std::string assets_dir_;
  std::vector<std::unique_ptr<System>> systems_;
  std::vector<System*> systems_in_order_;
  std::array<std::vector<System*>, kPhaseCount> phase_systems_;  // by order within the phase
  std::unordered_map<std::type_index, System*> systems_by_type_;

  std::unordered_map<Object*, std::unique_ptr<Object>> objects_;
  std::uint64_t next_serial_ = 1;
  Scene scene_;
  std::string pending_scene_;
  int scenes_loaded_ = 0;
  std::vector<Object*> pending_destroy_;
  struct TimedDestroy {
    Handle<Object> object;
    double start = 0, seconds = 0;
    std::uint64_t frame = 0;
  };
  std::vector<TimedDestroy> timed_destroys_;
  void RunTimedDestroys();
  std::vector<Component*> pending_component_destroy_;

  StepList frame_steps_;
  StepList late_steps_;
  bool steps_dirty_ = false;  // a listed component was destroyed since the last sweep
  std::vector<Handle<Component>> pending_start_;
  std::uint64_t next_seq_ = 1;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::uint64_t next_routine_ = 1;
  size_t ended_routines_ = 0;  // ended since the list was last tidied

  InputState input_;
  int screen_w_ = 1280, screen_h_ = 720;
  std::uint64_t frame_ = 0;
  double time_ = 0;
  double real_time_ = 0;
  float delta_ = 0;
  float unscaled_delta_ = 0;
  bool in_frame_ = false;
  bool quit_ = false;
  bool paused_ = false;
  std::function<void(bool)> app_pause_listener_;
  std::function<void(double)> step_listener_;
  bool drawing_ = true;
  World* previous_ = nullptr;
};

// Game-side shorthands for the current world.
inline World& world() { return *World::Current(); }
Object* Find(std::string_view name);
Object* FindPath(std::string_view path);

// The one way to reach another scene object. With a '/' `path_or_name` is a path from a scene
// root, found while inactive; otherwise it names the first active object of that name. A missing
// object or component is logged in one line naming who asked (`who`) and gives nullptr: the
// caller then leaves that part out.
Object* FindObject(std::string_view path_or_name, std::string_view who);
void LogMissingComponent(const Object& object, std::type_index type, std::string_view who);
template <typename T>
T* FindOnObject(std::string_view path_or_name, std::string_view who) {
  Object* o = FindObject(path_or_name, who);
  if (!o) return nullptr;
  T* t = o->Get<T>();
  if (!t) LogMissingComponent(*o, std::type_index(typeid(T)), who);
  return t;
}
void Destroy(Object* object);
void Destroy(Object* object, double seconds);
void Destroy(Component* component);

template <typename T>
T* World::FindComponent() const {
  for (auto* root : scene_.roots_) {
    if (!root->ActiveInHierarchy()) continue;
    for (T* c : root->GetAllInChildren<T>(false))
      if (c->IsActiveAndEnabled()) return c;
  }
  return nullptr;
}

}  // namespace ps
