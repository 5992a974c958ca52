#pragma once
// How code reaches the run-time tuner: `NQTunerProvider::provider()`, whose default is the
// do-nothing `NullTunerProvider` (no tree, nothing to show). A scene's `NQTuner` (debug builds)
// installs itself when booted.

#include <memory>

#include "engine/core/scene_object.h"
#include "framework/core/nq_provider.h"
#include "framework/tuner/tunables.h"

class ITuner {
 public:
  virtual ~ITuner() = default;
  // The tuner's own scene object.
  virtual engine::SceneObject* GetGameObject() = 0;
  // Rebuilds the tree from the live scene.
  virtual void EnumerateTunables() = 0;
  // The current tree, or none. Holders keep the tree they were given alive while they use it.
  virtual std::shared_ptr<TunableDict> GetTunables() = 0;
};

class NullTunerProvider : public ITuner {
 public:
  engine::SceneObject* GetGameObject() override { return nullptr; }
  void EnumerateTunables() override {}
  std::shared_ptr<TunableDict> GetTunables() override { return nullptr; }
};

class NQTunerProvider : public NQCore::NQStaticProvider<NQTunerProvider, ITuner, NullTunerProvider> {
 public:
  static ITuner* provider() { return Provider(); }
};
