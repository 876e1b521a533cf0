#pragma once
// scene/: the object model and the frame. Objects with transforms and components
// (object.h, component.h), weak handles (handle.h), the world and its frame phases (this
// file), routines (routine.h), the registry of component types and systems (registry.h),
// fields and named methods read from data (reflect.h) and scene and template loading
// (assets.h). May use base/ only; every subsystem plugs into it through System and Registry.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/object.h"
#include "platform/scene/routine.h"

namespace ps {

class World;

// A part of the engine that joins the frame loop (physics, UI, tweens, audio, ...).
// Systems register themselves with a factory; every world makes one of each.
class System {
 public:
  virtual ~System() = default;
  virtual void Input(World&) {}                 // phase 1, after the core input state
  virtual void Physics(World&, float /*dt*/) {}  // phase 2
  virtual void Animate(World&, float /*dt*/) {}  // phase 6: tweens and clips
  virtual void Render(World&) {}                // phase 9 (not in headless runs)
  virtual void EndFrame(World&) {}              // phase 9: flushes (preferences)
  virtual void ObjectDestroying(Object&) {}     // an object is being destroyed (at once)
  virtual void SceneLoaded(World&) {}
  virtual void AppPause(World&, bool /*paused*/) {}
  // Lower runs first within a phase.
  virtual int Order() const { return 0; }
};

using SystemFactory = std::function<std::unique_ptr<System>(World&)>;
void RegisterSystem(std::type_index type, SystemFactory factory);

// The static game state that survives scene loads registers a reset for tests.
void RegisterStaticReset(std::function<void()> reset);
void ResetStatics();

// The first touch, or the mouse acting as one.
struct PointerState {
  bool down = false;      // held now
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame
  vec2 position{0};       // screen pixels, origin at the top left
  vec2 delta{0};          // movement since the last frame
  int touch_count = 0;    // 0 or 1 for a mouse
};

struct InputState {
  float horizontal = 0, vertical = 0;  // the virtual stick, each in [-1, 1]
  bool back_down = false;              // the back key went down this frame
  bool attack_held = false;            // keyboard or gamepad attack button held
  PointerState pointer;
};

struct WorldOptions {
  bool headless = true;
  double fixed_delta = 1.0 / 60.0;  // headless frame time
  double max_delta = 0.1;           // a hitch never moves a body further than this
  std::string assets_dir;           // empty: the built-in default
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
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the game code talks to.
  static World* Current();

  const WorldOptions& Options() const { return options_; }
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
  void SetFixedDelta(double dt) { options_.fixed_delta = dt; }

  // App pause and resume reach every component.
  void SetAppPaused(bool paused);

  InputState& Input() { return input_; }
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
  const std::vector<System*>& Systems() const { return system_order_; }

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
  void RunStartSteps();
  void RunRoutines(bool end_of_frame);
  void ProcessDestroys();
  void FreeObject(Object* o);
  void MarkDestroying(Object* o);
  void DoLoadScene(const std::string& name);
  void ClearScene();

  WorldOptions options_;
  std::string assets_dir_;
  std::vector<std::unique_ptr<System>> systems_;
  std::vector<System*> system_order_;
  std::unordered_map<std::type_index, System*> systems_by_type_;

  std::unordered_map<Object*, std::unique_ptr<Object>> objects_;
  std::uint64_t next_serial_ = 1;
  Scene scene_;
  std::string pending_scene_;
  std::vector<Object*> pending_destroy_;
  std::vector<Component*> pending_component_destroy_;

  // Components with frame steps, ordered by (execution order, creation order).
  std::vector<Component*> updatables_;
  std::vector<Component*> updatables_new_;
  bool updatables_dirty_ = false;
  std::vector<Handle<Component>> pending_start_;
  std::uint64_t next_seq_ = 1;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::uint64_t next_routine_ = 1;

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
  World* previous_ = nullptr;
};

// Game-side shorthands for the current world.
inline World& world() { return *World::Current(); }
Object* Find(std::string_view name);
Object* FindPath(std::string_view path);
void Destroy(Object* object);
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
