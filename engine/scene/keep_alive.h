#pragma once
// The keep-alive component: when created it moves its object (a root object) into the world's
// keep-alive scene, so single-mode scene loads leave it alone.
//
// - Every created, not yet destroyed instance is listed in creation order (all worlds).
// - `ReenableDestroyOnLoad` puts the object back under a new empty object of the same name in
//   the active scene (world placement kept), so the next single load unloads it again.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class NQDontDestroyOnLoad : public engine::Component {
 public:
  void ReenableDestroyOnLoad();
  // `ReenableDestroyOnLoad` on every listed instance, in list order.
  static void RemoveAllDontDestroyOnLoads();
  // The listed instances, in list order.
  static std::vector<NQDontDestroyOnLoad*> Instances();

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  static std::vector<engine::Handle<NQDontDestroyOnLoad>>& InstanceList();
};
