/*
 * Builds and runs the object tree: objects hang in scenes, their components are driven through
 * created, enabled, started, live and destroyed, and one frame steps them all in a fixed order.
 * Activity and enable changes funnel into Sync, which fires the lifecycle callbacks and queues
 * starts. Phases run over cached lists that are gathered again when liveVersion_ moves, so a
 * change to liveness or the tree must bump it. Destruction runs callbacks first, then revokes
 * handles, then parks the memory in the grave lists until FreeGraveyard. Since callbacks can
 * change the tree at nearly any point, loops that call them work on handles or on lists taken
 * beforehand.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <bit>

#include "engine/core/log.h"

namespace engine {
namespace {
// Head of a chain of worlds linked through previous_; the constructor pushes onto it and the
// destructor pops.
World* gCurrent = nullptr;

// The epoch of the steady clock is arbitrary, so only differences between two readings mean
// anything.
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

std::vector<SceneObject*> Scene::RootObjects() const {
  std::vector<SceneObject*> out;
  // Objects are marked destroyed before they are detached, so a destroy callback that asks for the
  // roots must not be given the dying ones.
  for (auto& r : roots_)
    if (!r->IsDestroyed()) out.push_back(r.get());
  return out;
}

World::World() : routines_(std::make_unique<RoutineScheduler>(*this)), clock_(SteadySeconds) {
  // ActiveScene() dereferences scenes_[activeScene_] unchecked, so there must be a visible scene
  // from the start; UnloadScene keeps the last one for the same reason.
  scenes_.push_back(std::unique_ptr<Scene>(new Scene("Untitled", -1)));
  startWall_ = clock_();
  previous_ = gCurrent;
  gCurrent = this;
}

World::~World() {
  // From here on Sync does nothing, so components added by destroy callbacks never get OnCreated
  // or OnEnabled. TearDown doesn't go through Sync and still runs its callbacks.
  tearingDown_ = true;
  // Destroy every object with its callbacks, then free everything.
  for (auto& s : scenes_) {
    // DestroyObjectNow removes each root from roots_, and its callbacks may destroy other roots,
    // so the loop walks handles instead of the list itself.
    std::vector<Handle<SceneObject>> roots;
    for (auto& r : s->roots_) roots.emplace_back(r.get());
    for (auto& h : roots)
      if (SceneObject* o = h.Get()) DestroyObjectNow(o);
  }
  // Services go after the objects (whose destroy callbacks may still use them), newest first.
  while (!services_.empty()) {
    // The slot leaves services_ before its instance is destroyed, so a lookup made from the
    // destructor finds only the older services.
    auto last = std::move(services_.back());
    services_.pop_back();
    last.instance.reset();
  }
  routines_.reset();
  FreeGraveyard();
  scenes_.clear();
  if (gCurrent == this) gCurrent = previous_;
}

World* World::Current() { return gCurrent; }

// --- scenes ---------------------------------------------------------------------------------

Scene& World::CreateScene(std::string name, int buildIndex) {
  // Scenes are held by pointer, so the returned reference survives growth of scenes_.
  scenes_.push_back(std::unique_ptr<Scene>(new Scene(std::move(name), buildIndex)));
  return *scenes_.back();
}

Scene& World::CreateHiddenScene(std::string name) {
  Scene& scene = CreateScene(std::move(name), -1);
  // The flag is set while the scene is still empty, so every object placed in it later computes
  // its activity as hidden.
  scene.hidden_ = true;
  scene.loaded_ = false;
  return scene;
}

void World::SetActiveScene(Scene& scene) {
  if (scene.hidden_) return;
  // A scene that isn't in this world matches nothing and leaves the active scene unchanged.
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].get() == &scene) activeScene_ = i;
}

// Hidden scenes are searched too; with duplicate names the earliest in the list wins.
Scene* World::FindScene(const std::string& name) {
  for (auto& s : scenes_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

void World::UnloadScene(Scene& scene) {
  std::vector<Handle<SceneObject>> roots;
  for (auto& r : scene.roots_) roots.emplace_back(r.get());
  for (auto& h : roots)
    if (SceneObject* o = h.Get()) DestroyObjectNow(o);
  // Counted only after the destroy callbacks have run, as they may create or unload scenes. The
  // last visible scene returns here, emptied but still loaded.
  auto visible = std::count_if(scenes_.begin(), scenes_.end(), [](auto& s) { return !s->hidden_; });
  if (!scene.hidden_ && visible <= 1) return;
  // activeScene_ is an index, and erasing shifts it, so the active scene is remembered by pointer.
  // With scenes A, B, C and C active (2), unloading A must leave the index at 1.
  Scene* active = scenes_[activeScene_].get();
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == &scene; });
  if (it == scenes_.end()) return;
  scene.loaded_ = false;
  // Keep the scene's memory until the end of the frame with the rest of the dead.
  for (auto& r : scene.roots_) graveObjects_.push_back(std::move(r));
  scene.roots_.clear();
  std::unique_ptr<Scene> dead = std::move(*it);
  scenes_.erase(it);
  if (active == &scene) {
    activeScene_ = 0;
    for (size_t i = 0; i < scenes_.size(); ++i)
      if (!scenes_[i]->hidden_) {
        activeScene_ = i;
        break;
      }
  } else {
    for (size_t i = 0; i < scenes_.size(); ++i)
      if (scenes_[i].get() == active) activeScene_ = i;
  }
}

void World::MoveToScene(SceneObject* root, Scene& scene) {
  if (!root || root->parent_ || root->scene_ == &scene || root->destroyed_) return;
  AdoptAsRoot(Detach(root), scene);
  // Needed even though the parent is still null: a root's activity depends on whether its scene is
  // hidden.
  root->RecomputeActive();
}

// Bumping liveVersion_ as well makes the phases gather their components again, since their order
// follows the tree.
void World::BumpStructure(SceneObject* parent) {
  ++structureVersion_;
  ++liveVersion_;
  if (!parent || childListOverflow_) return;
  constexpr size_t kMaxListed = 512;
  // Only immediate repeats are dropped: adding 100 children to one parent in a row lists it once,
  // but alternating between two parents lists both each time.
  if (!childListChanges_.empty() && childListChanges_.back().Get() == parent) return;
  if (childListChanges_.size() >= kMaxListed) {
    // Past 512 entries the list is given up and `everything` is reported instead; nothing more is
    // recorded until TakeChildListChanges resets the flag.
    childListOverflow_ = true;
    childListChanges_.clear();
    return;
  }
  childListChanges_.emplace_back(parent);
}

void World::TakeChildListChanges(std::vector<Handle<SceneObject>>& out, bool& everything) {
  out.clear();
  // Swapping hands the caller's emptied buffer back for the next round of recording, so neither
  // side has to allocate again.
  out.swap(childListChanges_);
  everything = childListOverflow_;
  childListOverflow_ = false;
}

std::unique_ptr<SceneObject> World::Detach(SceneObject* o) {
  // Must come before parent_ is cleared, or the old parent would be missing from the list of
  // changes.
  BumpStructure(o->parent_);
  // The object must be linked, either under a parent or as a root with scene_ set; the search
  // result below is used without a check.
  auto& list = o->parent_ ? o->parent_->children_ : o->scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == o; });
  std::unique_ptr<SceneObject> self = std::move(*it);
  list.erase(it);
  o->parent_ = nullptr;
  o->scene_ = nullptr;
  return self;
}

void World::AdoptAsRoot(std::unique_ptr<SceneObject> o, Scene& scene) {
  BumpStructure();
  o->parent_ = nullptr;
  o->scene_ = &scene;
  scene.roots_.push_back(std::move(o));
}

// --- objects --------------------------------------------------------------------------------

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
  std::unique_ptr<SceneObject> o(new SceneObject(*this, std::move(name)));
  SceneObject* raw = o.get();
  if (constructionDepth_ > 0) {
    // Marked before linking, so Sync skips its components until EndConstruction clears the flag.
    raw->constructing_ = true;
    constructed_.emplace_back(raw);
  }
  // A parent that is already destroyed counts as none, and the object becomes a root of the active
  // scene.
  if (parent && !parent->destroyed_) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(o));
    BumpStructure(parent);
  } else {
    AdoptAsRoot(std::move(o), ActiveScene());
  }
  // Computed after linking, because ParentChainActive reads the parent or the root's scene.
  raw->activeInHierarchy_ = raw->activeSelf_ && raw->ParentChainActive();
  return raw;
}

void World::Destroy(SceneObject* object) {
  if (!object || object->destroyed_ || object->destroyQueued_) return;
  // The flag keeps an object from being queued twice. Components have no such flag; a repeated
  // entry finds an empty handle when the queue is flushed.
  object->destroyQueued_ = true;
  destroyObjects_.emplace_back(object);
}

void World::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  destroyComponents_.emplace_back(component);
}

void World::DestroyImmediate(SceneObject* object) {
  if (object) DestroyObjectNow(object);
}

void World::DestroyImmediate(Component* component) {
  if (component) DestroyComponentNow(component);
}

// Destroys a whole subtree in passes: mark, run callbacks, revoke handles, park the memory.
// Callbacks run parent before child.
void World::DestroyObjectNow(SceneObject* o) {
  if (o->destroyed_) return;
  std::vector<SceneObject*> subtree;
  o->Visit(true, [&](const SceneObject& x) {
    subtree.push_back(const_cast<SceneObject*>(&x));
    return true;
  });
  // The entire subtree is marked before any callback runs, so CreateObject won't attach to it and
  // a nested destroy of one of its objects returns at once.
  for (SceneObject* x : subtree) x->destroyed_ = true;
  for (SceneObject* x : subtree) {
    // Components added by a callback during this loop are freed with the object, silently.
    size_t n = x->components_.size();
    // Indexing survives reallocation when a callback adds components. Nothing is erased meanwhile,
    // because DestroyComponentNow leaves the list alone once the owner is destroyed.
    for (size_t i = 0; i < n; ++i) {
      Component* c = x->components_[i].get();
      if (!c->destroyed_) TearDown(c);
    }
  }
  for (SceneObject* x : subtree)
    for (auto& c : x->components_) c->destroyed_ = true;
  // Revoke handles, then park the memory until the end of the frame.
  for (SceneObject* x : subtree) {
    for (auto& c : x->components_) c->Revoke();
    x->Revoke();
  }
  // Only the top is detached; its descendants stay owned by it and are freed along with it.
  graveObjects_.push_back(Detach(o));
}

void World::TearDown(Component* c) {
  if (c->routineCount_ > 0) routines_->StopAllOf(*c);
  if (c->live_) {
    // Cleared before the callback, so code reached from OnDisabled already sees the component as
    // not live.
    c->live_ = false;
    ++liveVersion_;
    c->OnDisabled();
  }
  c->destroyed_ = true;
  // A component that never got OnCreated, for example on an object that was never active, gets no
  // OnDestroyed either.
  if (c->created_) c->OnDestroyed();
}

void World::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  TearDown(c);
  c->Revoke();
  SceneObject* o = c->owner_;
  if (o->destroyed_) return;  // freed with its object
  auto& list = o->components_;
  // Searched only now, because the callbacks in TearDown may have changed the list.
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
  if (it != list.end()) {
    graveComponents_.push_back(std::move(*it));
    list.erase(it);
  }
}

void World::FlushDestroyQueue() {
  // Destroy callbacks may queue more; loop until nothing is left.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    // The queue is moved out so that requests made by callbacks land in a fresh list, not in the
    // one being walked.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& h : comps)
      if (Component* c = h.Get()) DestroyComponentNow(c);
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& h : objs)
      if (SceneObject* o = h.Get()) DestroyObjectNow(o);
  }
}

void World::FreeGraveyard() {
  // Destructors run no engine code, but freeing may still be re-entered through a component
  // destructor that releases a routine; take the lists first.
  auto objs = std::move(graveObjects_);
  auto comps = std::move(graveComponents_);
  graveObjects_.clear();
  graveComponents_.clear();
}

// --- lifecycle ------------------------------------------------------------------------------

void World::Sync(Component* c) {
  // Brings one component in line with its object's activity and its own enabled flag. Calling it
  // again without a change does nothing.
  if (c->destroyed_ || tearingDown_) return;
  SceneObject* o = c->owner_;
  if (o->constructing_ || o->destroyed_) return;
  if (!o->activeInHierarchy_) {
    if (c->live_) {
      c->live_ = false;
      ++liveVersion_;
      c->OnDisabled();
    }
    return;
  }
  if (!c->created_) {
    // Creation depends only on the object being active, so a disabled component still gets
    // OnCreated, once.
    c->created_ = true;
    c->OnCreated();
    // OnCreated may have destroyed the component or deactivated its object, in which case it must
    // not be enabled.
    if (c->destroyed_ || o->destroyed_ || !o->activeInHierarchy_) return;
  }
  bool should = c->enabled_;
  if (should && !c->live_) {
    c->live_ = true;
    ++liveVersion_;
    c->OnEnabled();
    if (!c->started_) QueueStart(c);
  } else if (!should && c->live_) {
    c->live_ = false;
    ++liveVersion_;
    c->OnDisabled();
  }
}

void World::SyncObject(SceneObject* o) {
  // Callbacks may add components; those were synced by Attach already.
  std::vector<Handle<Component>> comps;
  for (auto& c : o->components_) comps.emplace_back(c.get());
  for (auto& h : comps)
    if (Component* c = h.Get()) Sync(c);
}

void World::OnActiveChanged(const std::vector<SceneObject*>& changed) {
  BumpStructure();
  std::vector<Handle<SceneObject>> handles(changed.begin(), changed.end());
  for (auto& h : handles) {
    SceneObject* o = h.Get();
    if (!o || o->constructing_) continue;
    if (!o->activeInHierarchy_)
      for (auto& c : o->components_)
        if (c->routineCount_ > 0) routines_->StopAllOf(*c);
    SyncObject(o);
  }
}

void World::EndConstruction() {
  BumpStructure();
  auto built = std::move(constructed_);
  constructed_.clear();
  // The tops of the built trees, in hierarchy order (scene, then sibling positions from the
  // root), whatever order they were made or moved in.
  std::vector<std::pair<std::vector<size_t>, Handle<SceneObject>>> tops;
  for (auto& h : built) {
    SceneObject* top = h.Get();
    // Skips objects that died or were already finished.
    if (!top || !top->constructing_) continue;
    if (top->parent_ && top->parent_->constructing_) continue;  // reached from its parent
    // Collected from the object upwards and then reversed. Child 1 of root 2 in scene 0 is pushed
    // as 1, 2, 0 and becomes 0, 2, 1, which sorts after root 2 itself (0, 2) and before root 3 (0,
    // 3).
    std::vector<size_t> path;
    const SceneObject* o = top;
    for (; o->parent_; o = o->parent_) path.push_back(static_cast<size_t>(o->SiblingIndex()));
    path.push_back(static_cast<size_t>(o->SiblingIndex()));
    size_t sceneIndex = 0;
    for (size_t i = 0; i < scenes_.size(); ++i)
      if (scenes_[i].get() == o->scene_) sceneIndex = i;
    path.push_back(sceneIndex);
    std::reverse(path.begin(), path.end());
    tops.emplace_back(std::move(path), h);
  }
  std::stable_sort(tops.begin(), tops.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [path, h] : tops) {
    SceneObject* root = h.Get();
    if (!root || !root->constructing_) continue;
    // Callbacks may build more objects under parts of this tree that are still being finished
    // (a component that fills its own list when created): those are finished by the next pass.
    std::vector<Handle<SceneObject>> order;
    do {
      order.clear();
      root->Visit(true, [&](const SceneObject& x) {
        if (x.constructing_) order.emplace_back(const_cast<SceneObject*>(&x));
        return true;
      });
      for (auto& oh : order) {
        SceneObject* o = oh.Get();
        if (!o || !o->constructing_) continue;
        // Cleared first, since Sync ignores objects under construction. Parents come before
        // children in `order`, so each activity is computed from a parent that is already settled.
        o->constructing_ = false;
        o->activeInHierarchy_ = o->activeSelf_ && o->ParentChainActive();
        SyncObject(o);
      }
      // Callbacks may have destroyed the root, so it is looked up again before the next pass. The
      // loop ends with a pass that finds nothing left to finish.
      root = h.Get();
    } while (root && !order.empty());
  }
}

void World::QueueStart(Component* c) {
  if (c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.emplace_back(c);
}

void World::FlushStarts() {
  // OnStart may enable or create components that queue their own start, so this repeats until the
  // queue stays empty.
  while (!startQueue_.empty()) {
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& h : queue) {
      Component* c = h.Get();
      if (!c) continue;
      // Cleared even when the component is no longer live: it then misses this start, and Sync
      // queues it again when it is next enabled.
      c->startQueued_ = false;
      if (c->live_ && !c->started_) {
        c->started_ = true;
        // Only started components are gathered, so the phase lists must be rebuilt to include this
        // one.
        ++liveVersion_;
        c->OnStart();
      }
    }
  }
}

void World::GatherLive(std::vector<Handle<Component>>& out) {
  out.clear();
  VisitObjects(false, [&](const SceneObject& o) {
    for (auto& c : o.components_)
      if (c->live_ && c->started_) out.emplace_back(c.get());
    return true;
  });
}

// Each phase keeps its own list of the live components that take part in it, gathered again
// only after something changed them (or the tree). A component whose empty default of the
// phase ran (component.h) is dropped from the phase's list.
template <class F>
void World::RunPhase(uint8_t phase, F&& call) {
  auto takesPart = [phase](Component* c) {
    return c && c->live_ && !(c->unusedPhases_ & phase);
  };
  if (phaseDepth_ > 0 || phase == 0) {  // a phase run from inside a phase gets its own list
    // Phase 0 matches no bit in unusedPhases_, so every live component is called.
    std::vector<Handle<Component>> live;
    GatherLive(live);
    for (auto& h : live)
      if (Component* c = h.Get(); takesPart(c)) call(c);
    return;
  }
  // The phase must be a single bit, whose position is the index: a value of 4 gives 2.
  int index = std::countr_zero(static_cast<unsigned>(phase));
  PhaseList& list = phaseLists_[index];
  if (list.version != liveVersion_) {
    GatherLive(list.components);
    std::erase_if(list.components, [&](const Handle<Component>& h) {
      Component* c = h.Get();
      return c && (c->unusedPhases_ & phase);
    });
    // Recorded before the calls, so changes made by callbacks trigger a new gathering on the next
    // run. This run keeps its list, and components that start during it wait.
    list.version = liveVersion_;
  }
  ++phaseDepth_;
  bool prune = false;
  for (size_t i = 0; i < list.components.size(); ++i) {
    Component* c = list.components[i].Get();
    // Checked again for each component, since an earlier call may have disabled or destroyed it.
    if (!takesPart(c)) continue;
    call(c);
    prune = prune || (c->unusedPhases_ & phase);
  }
  --phaseDepth_;
  // Erasing waits until the loop is over so that the indices don't shift under it.
  if (prune)
    std::erase_if(list.components, [&](const Handle<Component>& h) {
      Component* c = h.Get();
      return c && (c->unusedPhases_ & phase);
    });
}

// --- frames ---------------------------------------------------------------------------------

void World::SetWallClock(WallClock clock) {
  clock_ = clock ? std::move(clock) : WallClock(SteadySeconds);
  startWall_ = clock_();
  // A negative value means no earlier reading, so the next RunFrame gets a delta of 0 instead of
  // the gap between two unrelated clocks.
  lastWall_ = -1;
}

void World::RunFrame() {
  double now = clock_();
  float delta = lastWall_ < 0 ? 0.0f : static_cast<float>(now - lastWall_);
  lastWall_ = now;
  Step(delta);
}

void World::Step(float unscaledDelta) {
  // A nested step would free the graveyard while outer callbacks may still be running on objects
  // in it.
  if (inFrame_) {
    log::Error("World::Step called from inside a frame; ignored");
    return;
  }
  inFrame_ = true;
  // Written as a negation so that NaN becomes 0 along with negative values.
  if (!(unscaledDelta > 0)) unscaledDelta = 0;
  Time& t = time_;
  ++t.frameCount_;
  t.unscaledDeltaTime_ = unscaledDelta;
  // The cap applies before scaling: a 0.5 s hitch at scale 1 gives 1/3 s, and at scale 2 gives 2/3
  // s. The unscaled clocks keep the full 0.5.
  t.deltaTime_ = std::min(unscaledDelta, Time::kMaximumDelta) * t.timeScale_;
  t.unscaledTime_ += unscaledDelta;
  t.realtime_ = static_cast<float>(clock_() - startWall_);

  frameStart.Invoke();
  inputPass.Invoke();

  FlushStarts();
  // With the default 0.02 step, a delta of 0.05 and an empty accumulator give two steps and carry
  // about 0.01 into the next frame.
  int steps = Time::PlanFixedSteps(t.fixedAccumulator_, t.deltaTime_, t.fixedDeltaTime_);
  for (int i = 0; i < steps; ++i) {
    // Lets components created by one fixed step start in time for the next. It runs outside
    // inFixedStep_, so OnStart reads the frame's delta.
    FlushStarts();
    t.inFixedStep_ = true;
    RunPhase(Component::kPhaseFixedStep, [](Component* c) { c->OnFixedStep(); });
    t.inFixedStep_ = false;
  }
  // Advanced after the fixed steps, which therefore still read the previous frame's scaled time.
  t.time_ += t.deltaTime_;

  FlushStarts();
  t.framePhaseTime_ = t.time_;
  t.framePhaseUnscaledTime_ = t.unscaledTime_;
  RunPhase(Component::kPhaseFrame, [](Component* c) { c->OnFrame(); });
  routines_->ResumeFramePass();
  RunPhase(Component::kPhaseLateFrame, [](Component* c) { c->OnLateFrame(); });
  guiPass.Invoke();
  RunPhase(Component::kPhaseGui, [](Component* c) { c->OnGui(); });
  renderPass.Invoke();
  routines_->ResumeEndOfFramePass();
  // Destroying comes before freeing, so objects queued during this frame are gone by its end.
  FlushDestroyQueue();
  FreeGraveyard();
  inFrame_ = false;
}

void World::SetFocus(bool hasFocus) {
  if (hasFocus_ == hasFocus) return;
  // Stored before the calls, so callbacks that ask HasFocus() get the new value; components hear
  // of it before the event's listeners.
  hasFocus_ = hasFocus;
  RunPhase(0, [&](Component* c) { c->OnFocusChanged(hasFocus); });
  focusChanged.Invoke(hasFocus);
}

void World::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  RunPhase(0, [&](Component* c) { c->OnPauseChanged(paused); });
  pauseChanged.Invoke(paused);
}

}  // namespace engine
