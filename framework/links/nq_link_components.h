#pragma once
// The components that drive the link registry (nq_link_collection.h).
//
// - `NQLinkCollectionComponent`: when created, copies its settings into the registry's static
//   settings; its NQInitialize makes a new, empty registry current. Boot it before the scene
//   updater.
// - `NQLinkSceneUpdater` (NQInitialize): gathers every tag (scene tags and the tags on the roots
//   of the templates in the search folders), registers them and binds every link field.
// - `NQLinkPrefabUpdater` (when created, that is when a template holding it is instantiated):
//   registers the tags under its own object (inactive ones included) and binds every link field
//   again, which fills the fields of the new objects too.
// Both updaters warn "Expensive Operation - Registering All Tags" when `_showWarnings` is set;
// without a registry they log "NQLinkCollection instance not found" and do nothing.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "framework/boot/bootstrappable.h"
#include "framework/links/nq_link_collection.h"

class NQLinkCollectionComponent : public engine::Component, public IBootstrappable {
 public:
  bool isVerbose = false;
  bool showWarnings = true;
  std::vector<std::string> directoriesToSearch;

  void NQInitialize() override;

 protected:
  void OnCreated() override;
};

class NQLinkSceneUpdater : public engine::Component, public IBootstrappable {
 public:
  bool _showWarnings = false;

  void NQInitialize() override;
  NQLinkCollection* Collection() const { return _nqLinkCollection.get(); }

 private:
  std::shared_ptr<NQLinkCollection> _nqLinkCollection;
};

class NQLinkPrefabUpdater : public engine::Component {
 public:
  bool _showWarnings = false;

  NQLinkCollection* Collection() const { return _nqLinkCollection.get(); }

 protected:
  void OnCreated() override;

 private:
  std::shared_ptr<NQLinkCollection> _nqLinkCollection;
};
