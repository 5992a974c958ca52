#pragma once
// Scenes: a catalogue of scene names with builder functions, loading in single or additive
// mode, the list of loaded scenes and the keep-alive scene. One manager per world.
//
// Loading:
// - `LoadAsync` queues the load and returns an operation that is not done yet. Queued loads
//   run at the start of the next frame (the world's `frameStart`, before input and before any
//   OnStart/OnFrame), in the order they were asked for; the operation is done from then on.
//   A routine that polls "while not done, wait one frame" therefore goes on in the next frame.
// - An unknown scene name: engine error, and the operation is done at once (not succeeded);
//   nothing changes.
// - Single mode: a new scene of that name becomes the active scene, then every other loaded
//   scene is unloaded (its objects destroyed at once, OnDisabled/OnDestroyed running), then the
//   builder fills the new scene. The keep-alive scene and hidden scenes stay.
// - Additive mode: the new scene is added after the loaded ones; the active scene stays.
// - The builder runs inside a `ConstructionScope`: root objects it creates without a parent go
//   into the new scene, and OnCreated runs in hierarchy order once it returns, roots in order.
// - `LoadNow` does the same at once, inside the call (start-up, tools, tests).
//
// Keep-alive: `KeepAlive(root)` moves a root object into the keep-alive scene, which single
// loads never unload. It is not among `LoadedScenes()`, never active, and its objects take part
// in frames and in `World::FindAll`/`FindFirst` as usual.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

using SceneBuilder = std::function<void(World& world, Scene& scene)>;

// The progress of one scene load. Copies share the same state; a default-made operation
// reads as done and failed.
class SceneLoadOperation {
 public:
  SceneLoadOperation() = default;

  bool IsDone() const { return !state_ || state_->done; }
  bool Succeeded() const { return state_ && state_->succeeded; }
  float Progress() const { return IsDone() ? 1.0f : 0.0f; }
  std::string SceneName() const { return state_ ? state_->name : std::string(); }
  LoadSceneMode Mode() const { return state_ ? state_->mode : LoadSceneMode::Single; }

  // `co_await op` goes on at once when done, else polls once per frame from the next frame.
  WaitUntil operator co_await() const {
    auto state = state_;
    return WaitUntil{[state] { return !state || state->done; }};
  }

 private:
  friend class SceneManager;
  struct State {
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    bool done = false;
    bool succeeded = false;
  };
  explicit SceneLoadOperation(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::shared_ptr<State> state_;
};

class SceneManager {
 public:
  explicit SceneManager(World& world);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  static SceneManager& Of(World& world) { return world.Service<SceneManager>(); }

  // --- catalogue
  // Registers (or replaces) the builder of a scene name. A name's build index is its position
  // in the order of first registration, from 0.
  void Register(std::string name, SceneBuilder builder);
  bool IsRegistered(std::string_view name) const;
  int BuildIndexOf(std::string_view name) const;    // -1 when not registered
  std::vector<std::string> CatalogueNames() const;  // in build-index order

  // --- loading
  SceneLoadOperation LoadAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads at once; false (with an engine error) for an unknown name.
  bool LoadNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  size_t PendingLoadCount() const { return pending_.size(); }

  // --- loaded scenes
  Scene& ActiveScene() { return world_.ActiveScene(); }
  const std::string& ActiveSceneName() { return world_.ActiveScene().Name(); }
  // Visible scenes other than the keep-alive scene, in load order. The pointers stay valid
  // until that scene is unloaded.
  std::vector<Scene*> LoadedScenes();
  Scene* FindLoadedScene(std::string_view name);  // the first of that name

  // --- keep-alive
  // Moves a root object (with its subtree) into the keep-alive scene. A child object is not
  // moved (engine warning): keep its root alive instead.
  void KeepAlive(SceneObject* root);
  bool IsKeptAlive(const SceneObject* object) const;
  Scene* KeepAliveScene() { return LiveKeepAliveScene(); }  // null until first used
  static constexpr std::string_view kKeepAliveSceneName = "KeepAlive";

  // Raised after a scene's builder has run and its objects have been created.
  Event<Scene&, LoadSceneMode> sceneLoaded;
  // Raised after a scene has been unloaded, with its name.
  Event<const std::string&> sceneUnloaded;

 private:
  struct CatalogueEntry {
    std::string name;
    SceneBuilder builder;
  };
  struct Pending {
    std::shared_ptr<SceneLoadOperation::State> state;
  };
  const CatalogueEntry* FindEntry(std::string_view name) const;
  bool Perform(const std::string& name, LoadSceneMode mode);
  void RunPending();
  bool IsSceneOfWorld(const Scene* scene) const;
  Scene* LiveKeepAliveScene() const;

  World& world_;
  std::vector<CatalogueEntry> catalogue_;
  std::vector<Pending> pending_;
  Scene* keepAlive_ = nullptr;
  EventToken frameStartToken_ = 0;
};

}  // namespace engine
