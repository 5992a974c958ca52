/*
 * Maps scene names to builder functions and runs them against one world, either at once or from a
 * queue drained at frame start. Both routes meet in Perform, which creates the scene, unloads the
 * others in single mode, runs the builder and raises the events. Callbacks run in the middle of
 * this and may unload scenes, so stored Scene pointers are checked against the world's current
 * list before further use. The keep-alive scene is an ordinary world scene, remembered by pointer
 * and left out of unloading and listing.
 */
#include "engine/scene/scenes.h"

#include <exception>

#include "engine/core/log.h"

namespace engine {

SceneManager::SceneManager(World& world) : world_(world) {
  // The callback captures this, so the destructor has to remove it before the manager goes away.
  frameStartToken_ = world_.frameStart.Add([this] { RunPending(); }, this);
}

SceneManager::~SceneManager() {
  world_.frameStart.Remove(frameStartToken_);
}

// --- catalogue ------------------------------------------------------------------------------

void SceneManager::Register(std::string name, SceneBuilder builder) {
  if (name.empty() || !builder) {
    log::Error("SceneManager::Register: a scene needs a name and a builder");
    return;
  }
  for (auto& e : catalogue_)
    if (e.name == name) {
      // Replaced in place, so the name keeps its build index.
      e.builder = std::move(builder);
      return;
    }
  catalogue_.push_back({std::move(name), std::move(builder)});
}

const SceneManager::CatalogueEntry* SceneManager::FindEntry(std::string_view name) const {
  for (auto& e : catalogue_)
    if (e.name == name) return &e;
  return nullptr;
}

bool SceneManager::IsRegistered(std::string_view name) const {
  return FindEntry(name) != nullptr;
}

int SceneManager::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < catalogue_.size(); ++i)
    if (catalogue_[i].name == name) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> SceneManager::CatalogueNames() const {
  std::vector<std::string> out;
  for (auto& e : catalogue_) out.push_back(e.name);
  return out;
}

// --- loading --------------------------------------------------------------------------------

SceneLoadOperation SceneManager::LoadAsync(std::string_view name, LoadSceneMode mode) {
  auto state = std::make_shared<SceneLoadOperation::State>();
  state->name = std::string(name);
  state->mode = mode;
  if (!IsRegistered(name)) {
    log::Error("Scene " + state->name + " is not in the scene catalogue");
    state->done = true;
    return SceneLoadOperation(state);
  }
  // The queue and the returned operation share the state, so the load still runs when the caller
  // drops the operation.
  pending_.push_back({state});
  return SceneLoadOperation(state);
}

bool SceneManager::LoadNow(std::string_view name, LoadSceneMode mode) {
  return Perform(std::string(name), mode);
}

void SceneManager::RunPending() {
  // Loads asked for while these run wait for the next frame.
  auto batch = std::move(pending_);
  pending_.clear();
  for (auto& p : batch) {
    // done is set only after Perform returns, so sceneLoaded handlers still see this operation as
    // not done.
    p.state->succeeded = Perform(p.state->name, p.state->mode);
    p.state->done = true;
  }
}

bool SceneManager::Perform(const std::string& name, LoadSceneMode mode) {
  const CatalogueEntry* entry = FindEntry(name);
  if (!entry) {
    log::Error("Scene " + name + " is not in the scene catalogue");
    return false;
  }
  SceneBuilder builder = entry->builder;  // a callback below may re-register the name
  Scene* previousActive = &world_.ActiveScene();
  Scene* scene = &world_.CreateScene(name, BuildIndexOf(name));
  // Active during the build, so that roots made without a parent land in the new scene.
  world_.SetActiveScene(*scene);

  if (mode == LoadSceneMode::Single) {
    // Collected first, because unloading changes the world's scene list that the index loop walks.
    std::vector<Scene*> others;
    for (size_t i = 0; i < world_.SceneCount(); ++i) {
      Scene* s = &world_.SceneAt(i);
      if (s != scene && !s->IsHidden() && s != LiveKeepAliveScene()) others.push_back(s);
    }
    for (Scene* s : others) {
      if (!IsSceneOfWorld(s)) continue;  // a destroy callback unloaded it already
      // Copied, because the scene is gone by the time the event passes on its name.
      std::string unloaded = s->Name();
      world_.UnloadScene(*s);
      sceneUnloaded.Invoke(unloaded);
    }
    // Leaves the new scene active: the restore step below is skipped in single mode.
    previousActive = nullptr;
  }

  {
    // Creation callbacks run when this scope closes, so the active scene must be restored inside
    // the block, and sceneLoaded must be raised after it.
    ConstructionScope scope(world_);
    try {
      builder(world_, *scene);
    } catch (const std::exception& e) {
      // The exception stops here: what the builder made so far stays, and the load still counts as
      // succeeded.
      log::Error("Scene " + name + " builder failed: " + e.what());
    } catch (...) {
      log::Error("Scene " + name + " builder failed");
    }
    // Additive loads leave the active scene as it was, before any creation callback runs.
    if (previousActive && IsSceneOfWorld(previousActive)) world_.SetActiveScene(*previousActive);
  }
  // A creation callback may have unloaded the new scene, in which case no event is raised.
  if (IsSceneOfWorld(scene)) sceneLoaded.Invoke(*scene, mode);
  return true;
}

// --- loaded scenes --------------------------------------------------------------------------

bool SceneManager::IsSceneOfWorld(const Scene* scene) const {
  if (!scene) return false;
  // Compares addresses without dereferencing the argument, so it can be asked about a scene that
  // was already unloaded.
  for (size_t i = 0; i < world_.SceneCount(); ++i)
    if (&world_.SceneAt(i) == scene) return true;
  return false;
}

Scene* SceneManager::LiveKeepAliveScene() const {
  // The membership test must come first, since keepAlive_ may point to an unloaded scene. The name
  // test then catches a different scene created at the same address.
  if (!IsSceneOfWorld(keepAlive_) || keepAlive_->Name() != kKeepAliveSceneName) return nullptr;
  return keepAlive_;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
  std::vector<Scene*> out;
  Scene* keep = LiveKeepAliveScene();
  for (size_t i = 0; i < world_.SceneCount(); ++i) {
    Scene* s = &world_.SceneAt(i);
    if (!s->IsHidden() && s != keep) out.push_back(s);
  }
  return out;
}

Scene* SceneManager::FindLoadedScene(std::string_view name) {
  for (Scene* s : LoadedScenes())
    if (s->Name() == name) return s;
  return nullptr;
}

// --- keep-alive -----------------------------------------------------------------------------

void SceneManager::KeepAlive(SceneObject* root) {
  if (!root || root->IsDestroyed()) return;
  if (root->Parent()) {
    log::Warning("KeepAlive works on root objects only; " + root->Name() + " is not one");
    return;
  }
  Scene* current = root->GetScene();
  if (current && current->IsHidden()) {
    log::Warning("KeepAlive: " + root->Name() + " is a template copy; instantiate it instead");
    return;
  }
  Scene* keep = LiveKeepAliveScene();
  // Creates the scene on first use, and again if the earlier one was unloaded.
  if (!keep) keep = keepAlive_ = &world_.CreateScene(std::string(kKeepAliveSceneName));
  world_.MoveToScene(root, *keep);
}

bool SceneManager::IsKeptAlive(const SceneObject* object) const {
  Scene* keep = LiveKeepAliveScene();
  return object && keep && !object->IsDestroyed() && object->GetScene() == keep;
}

}  // namespace engine
