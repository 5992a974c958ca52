#pragma once
// Loaders: the components that boot an object tree and its configured lists, one protocol
// component per frame (nq_bootstrap_helper.h).
//
// A loader's boot routine (`DoBootstrap`), in frames:
//   1. one frame;
//   2. the loader's own object tree (verbose = `Verbose`);
//   3. each `Initializables` tree in order ("Initializable is NULL" for an empty entry, passed
//      over);
//   4. each `InitializableLinks` tree in order ("Initializable link <tag> is NULL" when the link
//      names no object, passed over);
//   5. each `PrefabsToCreate` template: instantiated, placed under the loader's object (world
//      placement kept) and its tree initialised, not verbose; a template that does not
//      instantiate is logged and passed over;
//   6. `OnBootstrappersDone`;
//   7. `DoCustomBootstrap`, awaited;
//   8. the completion callback.
// A loader destroyed during its boot ends the boot there, without the completion callback.
// With `Verbose`, "DoBootstrap: <object name>" precedes each list tree.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "framework/boot/nq_bootstrap_dependencies.h"
#include "framework/links/nq_link.h"

class NQBaseLoader : public engine::Component {
 public:
  using Completion = std::function<void()>;

  static constexpr std::string_view kInitializableNull = "Initializable is NULL";
  static constexpr std::string_view kTemplateNotInstantiated =
      "PrefabsToCreate: no scene object from template ";

  bool Verbose = false;
  std::vector<engine::Handle<engine::SceneObject>> Initializables;
  std::vector<NQLinks::NQLink> InitializableLinks;
  std::vector<std::string> PrefabsToCreate;  // template paths
  engine::Event<> OnBootstrappersDone;

  // The loader's boot routine; the caller runs it. `dependencies` is accepted and ignored.
  engine::Routine DoBootstrap(NQBootstrapDependencies* dependencies, Completion completionCallback);

 protected:
  // Last stage of the boot routine; the base ends at once.
  virtual engine::Routine DoCustomBootstrap();
};

// The loader of one scene; the app loader boots it after loading its scene.
class NQBaseSceneLoader : public NQBaseLoader {
 public:
  std::string SceneName;  // the name the scene was loaded under
};
