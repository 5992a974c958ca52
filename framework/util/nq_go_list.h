#pragma once
// A list of scene objects switched on and off together. Destroyed objects in the list count as
// absent: they are passed over.

#include <any>
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace NQCore {

class NQGoList {
 public:
  using GoList = std::vector<engine::Handle<engine::SceneObject>>;
  using Callback = std::function<void(engine::SceneObject* go, const std::any& data)>;

  GoList _goList;

  // callback(object, data) for each live listed object, in list order.
  void Iterate(const Callback& callback, const std::any& data = {}) const {
    Iterate(_goList, callback, data);
  }
  static void Iterate(const GoList& list, const Callback& callback, const std::any& data = {});

  void ActivateAll(bool active) const;

  // Switches off every object of `deactivationList` that is not in `activationList`, then
  // switches on every object of `activationList`: an object in both ends active and is never
  // switched off on the way.
  static void ReconcileStates(const GoList& deactivationList, const GoList& activationList);
};

}  // namespace NQCore
