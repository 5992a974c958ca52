#pragma once
// The world: the scenes with their object trees, the clocks, the routine scheduler and the
// frame loop.
//
// One frame (`Step` with a chosen delta, or `RunFrame` with the wall clock) runs, in order:
//   frame start (pending scene loads) → input pass → pending starts → fixed steps (accumulator) →
//   OnFrame → routines resumed → OnLateFrame → GUI passes → render → end-of-frame waits →
//   deferred destruction → memory of destroyed objects freed.
//
// Lifetime rules:
// - `Destroy` is deferred to the end of the frame: the target reads as present until then.
//   `DestroyImmediate` destroys at once (handles read empty on return).
// - Either way, memory is freed only at the end of the frame, so a running callback's `this`
//   stays valid.
// - Objects built inside a `ConstructionScope` get their OnCreated/OnEnabled only when the
//   outermost scope ends, in hierarchy order.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

// A hidden scene is outside the world's content: `VisitObjects`, `FindAll`, `FindFirst` and the
// frame passes skip it, it never becomes the active scene, it reads as not loaded, and its
// objects are never active in the hierarchy (so their components are never created). Template
// inspection copies live in one.
class Scene {
 public:
  const std::string& Name() const { return name_; }
  bool IsLoaded() const { return loaded_; }
  bool IsHidden() const { return hidden_; }
  int BuildIndex() const { return buildIndex_; }
  size_t RootCount() const { return roots_.size(); }
  SceneObject* RootAt(size_t i) const { return roots_[i].get(); }
  std::vector<SceneObject*> RootObjects() const;

 private:
  friend class World;
  friend class SceneObject;
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  std::string name_;
  int buildIndex_ = -1;
  bool loaded_ = true;
  bool hidden_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

namespace detail {
template <class T>
inline char serviceKey = 0;  // its address identifies the service type
}  // namespace detail

class World {
 public:
  using WallClock = std::function<double()>;  // seconds, monotonic

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The most recently constructed world that is still alive.
  static World* Current();

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  RoutineScheduler& routines() { return *routines_; }

  // --- scenes
  Scene& ActiveScene() { return *scenes_[activeScene_]; }
  Scene& CreateScene(std::string name, int buildIndex = -1);  // empty, loaded alongside
  Scene& CreateHiddenScene(std::string name);                 // see `Scene`
  void SetActiveScene(Scene& scene);                          // ignored for a hidden scene
  size_t SceneCount() const { return scenes_.size(); }        // hidden scenes included
  Scene& SceneAt(size_t i) { return *scenes_[i]; }
  Scene* FindScene(const std::string& name);
  // Destroys the scene's objects at once and removes the scene. The last visible scene stays
  // (emptied); when the active scene goes, the first visible scene becomes active.
  void UnloadScene(Scene& scene);
  // Moves a root object into another scene. Moving into or out of a hidden scene changes its
  // activity in the hierarchy, with the usual callbacks.
  void MoveToScene(SceneObject* root, Scene& scene);

  // --- services
  // One instance of T per world, made on first use as T(World&). Services are destroyed with
  // the world, after its objects, in reverse order of creation; their destructors must not
  // touch the world's objects.
  template <class T>
  T& Service() {
    if (T* s = FindService<T>()) return *s;
    auto owned = std::make_shared<T>(*this);
    T* raw = owned.get();
    services_.push_back({&detail::serviceKey<T>, std::move(owned)});
    return *raw;
  }
  template <class T>
  T* FindService() const {
    for (auto& s : services_)
      if (s.key == &detail::serviceKey<T>) return static_cast<T*>(s.instance.get());
    return nullptr;
  }

  // --- objects
  // A new active object, a root of the active scene when `parent` is null.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  void DestroyImmediate(SceneObject* object);
  void DestroyImmediate(Component* component);

  // Pre-order over every visible scene's roots in scene order.
  template <class F>
  void VisitObjects(bool includeInactive, F&& fn) {
    for (auto& s : scenes_) {
      if (s->hidden_) continue;
      for (auto& r : s->roots_)
        if (!r->Visit(includeInactive, fn)) return;
    }
  }
  template <class T>
  std::vector<T*> FindAll(bool includeInactive) {
    std::vector<T*> out;
    VisitObjects(includeInactive, [&](const SceneObject& o) {
      for (T* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  // First enabled component of type T on an active object.
  template <class T>
  T* FindFirst() {
    T* found = nullptr;
    VisitObjects(false, [&](const SceneObject& o) {
      for (T* t : o.GetComponents<T>())
        if (t->Enabled()) {
          found = t;
          return false;
        }
      return true;
    });
    return found;
  }

  // Changes whenever an object is created, destroyed, reparented, reordered among its siblings
  // or changes activity, so caches of the tree (layout) can tell when to look again.
  uint64_t StructureVersion() const { return structureVersion_; }
  // `parent`: the object whose children were added, removed or reordered (null for activity
  // changes and changes among a scene's roots).
  void BumpStructure(SceneObject* parent = nullptr);
  // The objects whose children changed since the last call (kept in `out`, whose memory is
  // reused); `everything` when more changed than is worth listing.
  void TakeChildListChanges(std::vector<Handle<SceneObject>>& out, bool& everything);

  // --- frames
  // One frame with the given unscaled delta (seconds).
  void Step(float unscaledDelta);
  // One frame timed by the wall clock.
  void RunFrame();
  void SetWallClock(WallClock clock);
  double WallSeconds() const { return clock_(); }

  void SetFocus(bool hasFocus);
  void SetPaused(bool paused);
  bool HasFocus() const { return hasFocus_; }
  bool IsPaused() const { return paused_; }
  bool InFrame() const { return inFrame_; }

  // Passes that the scene, input, GUI and render layers hook into. `frameStart` runs first in
  // every frame, after the clocks have advanced (scene loads complete there).
  Event<> frameStart;
  Event<> inputPass;
  Event<> guiPass;
  Event<> renderPass;
  Event<bool> focusChanged;
  Event<bool> pauseChanged;

 private:
  friend class SceneObject;
  friend class Component;
  friend class ConstructionScope;

  void Sync(Component* c);
  void SyncObject(SceneObject* o);
  void OnActiveChanged(const std::vector<SceneObject*>& changed);
  void QueueStart(Component* c);
  void FlushStarts();
  void GatherLive(std::vector<Handle<Component>>& out);
  template <class F>
  void RunPhase(uint8_t phase, F&& call);
  void DestroyObjectNow(SceneObject* o);
  void DestroyComponentNow(Component* c);
  // Stops its routines and runs OnDisabled (when live) and OnDestroyed (when created).
  void TearDown(Component* c);
  void FlushDestroyQueue();
  void FreeGraveyard();
  std::unique_ptr<SceneObject> Detach(SceneObject* o);
  void AdoptAsRoot(std::unique_ptr<SceneObject> o, Scene& scene);
  void EndConstruction();

  Time time_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  size_t activeScene_ = 0;
  WallClock clock_;
  double lastWall_ = -1;
  double startWall_ = 0;
  bool hasFocus_ = true;
  bool paused_ = false;
  bool inFrame_ = false;
  bool tearingDown_ = false;

  std::vector<Handle<Component>> startQueue_;
  std::vector<Handle<SceneObject>> destroyObjects_;
  std::vector<Handle<Component>> destroyComponents_;
  std::vector<std::unique_ptr<SceneObject>> graveObjects_;
  std::vector<std::unique_ptr<Component>> graveComponents_;
  int constructionDepth_ = 0;
  std::vector<Handle<SceneObject>> constructed_;
  struct ServiceSlot {
    const void* key;
    std::shared_ptr<void> instance;
  };
  std::vector<ServiceSlot> services_;
  World* previous_ = nullptr;
  uint64_t structureVersion_ = 0;
  uint64_t liveVersion_ = 1;  // bumped when a component or the tree changes
  struct PhaseList {
    std::vector<Handle<Component>> components;
    uint64_t version = 0;
  };
  PhaseList phaseLists_[4];  // fixed step, frame, late frame, GUI
  int phaseDepth_ = 0;
  std::vector<Handle<SceneObject>> childListChanges_;
  bool childListOverflow_ = false;
};

// Defers OnCreated/OnEnabled of everything built while it lives until the outermost scope
// ends; then they run in hierarchy order. Template builders run inside one.
class ConstructionScope {
 public:
  explicit ConstructionScope(World& world) : world_(world) { ++world_.constructionDepth_; }
  ~ConstructionScope() {
    if (--world_.constructionDepth_ == 0) world_.EndConstruction();
  }
  ConstructionScope(const ConstructionScope&) = delete;
  ConstructionScope& operator=(const ConstructionScope&) = delete;

 private:
  World& world_;
};

}  // namespace engine
