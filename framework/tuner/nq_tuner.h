#pragma once
// The run-time tuner (debug builds): collects the marked members (tuner_attributes.h) of every
// component on every active scene object into a tree (tunables.h) that a tuner panel
// (tuner_ui.h) shows and changes.
//
// Enumeration: every object active in the hierarchy, in the world's order, and every component
// on it in component order (disabled components included) whose class is registered: first the
// marked methods of its class and then of its bases, then the marked fields likewise, each in
// declaration order. A field marked only with the base marker gives nothing; a component or
// object without marked members gets no node.
//
// NQInitialize installs the tuner as `NQTunerProvider`'s provider and adds its panel to its
// object: the immediate-mode window (`UseOnGUI`) or the widget panel, drawn as a screen
// overlay. Destroyed, it withdraws.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/type_info.h"
#include "framework/boot/bootstrappable.h"
#include "framework/boot/nq_base_loader.h"
#include "framework/tuner/nq_tuner_provider.h"
#include "framework/tuner/tuner_attributes.h"

class BaseTunerUI;

class NQTuner : public engine::Component, public IBootstrappable, public ITuner {
 public:
  bool UseOnGUI = true;

  void NQInitialize() override;
  engine::SceneObject* GetGameObject() override { return Owner(); }
  void EnumerateTunables() override;
  std::shared_ptr<TunableDict> GetTunables() override { return _tunableDict; }
  void ClearTunables() { _tunableDict.reset(); }
  BaseTunerUI* Panel() const { return _tunerUI.Get(); }

  // A freshly built tree of the world's live marked members.
  static std::shared_ptr<TunableDict> BuildTree(engine::World& world);

 protected:
  void OnDestroyed() override { NQTunerProvider::ClearProvider(this); }

 private:
  engine::Handle<BaseTunerUI> _tunerUI;
  std::shared_ptr<TunableDict> _tunableDict;
};

// An example of marked members.
class TunerEx1 : public engine::Component {
 public:
  int MyInt = 5;
  float MyFloat = 50;
  bool MyBool = true;
  // Writes "TunerFunc DoStuff" to the engine log.
  void DoStuff();
  static const engine::TypeInfo& StaticType();
};

// Placeholders of the example scene.
class NQTunerAttributes : public engine::Component {};
class NQTunerExampleSceneLoader : public NQBaseSceneLoader {
 protected:
  engine::Routine DoCustomBootstrap() override;
};

// Registers the tuner's example types (engine::TypeRegistry::Global()).
void RegisterTunerTypes();
