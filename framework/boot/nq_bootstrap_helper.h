#pragma once
// The initialisation walk of the boot: one component per frame, in hierarchy order.
//
// - `GatherBootstrappableObjects(root)`: every component of root and its descendants, inactive
//   objects included, in hierarchy order (an object's components first, then each child's
//   subtree); plain kind when it implements IBootstrappable, else routine kind when it
//   implements IBootstrappableCoroutine; others are dropped.
// - `InvokeInitializer`: plain kind: NQInitialize, then one frame. Routine kind: the routine of
//   NQInitializeRoutine runs on the bootstrapper (so it runs even when its own object is
//   inactive) and is waited for, then one frame. A component that is gone, or that has no
//   initialiser, costs its frame and nothing else. An exception escaping an initialiser is
//   logged ("NQInitialize failed: <component>: <what>") and the boot goes on.
// - `AutoBootstrapCR(bootstrapper, root, verbose)`: each gathered component in turn, then one
//   more frame: a tree of n plain components takes n + 1 frames. With `verbose` each component's
//   time is logged ("{0} Bootstrap : {1}->{2} = {3} [ms/frame = {4}]").
// - `BootstrapObjectFromPrefab`: instantiates a template under `parent` and runs
//   AutoBootstrapCR (not verbose) on the new object.
// The routines returned here are meant to be awaited (or started) by the caller.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

class NQBootstrapHelper {
 public:
  struct Bootstrappable {
    bool coroutine = false;  // routine kind
    engine::Handle<engine::Component> component;
  };

  static constexpr std::string_view kTakesParameters = "NQInitialize should not take parameters";
  static constexpr std::string_view kVerboseFormat =
      "{0} Bootstrap : {1}->{2} = {3} [ms/frame = {4}]";
  static constexpr std::string_view kInitializerFailed = "NQInitialize failed: ";

  static std::vector<Bootstrappable> GatherBootstrappableObjects(const engine::SceneObject* root);
  // `rootObj` is not used.
  static engine::Routine InvokeInitializer(engine::Component* bootstrapper,
                                           engine::SceneObject* rootObj, Bootstrappable bs);
  static engine::Routine AutoBootstrapCR(engine::Component* bootstrapper, engine::SceneObject* root,
                                         bool verbose);
  static engine::Routine BootstrapObjectFromPrefab(engine::Component* bootstrapper,
                                                   std::string templatePath,
                                                   engine::SceneObject* parent);
};
