/*
 * Drives the link registry from component life-cycle calls: settings go into static fields, a
 * registry is made, then tags are collected, registered and bound. Registration has to come before
 * binding, because binding looks the tags up by name.
 */
#include "framework/links/nq_link_components.h"

#include "engine/core/scene_object.h"
#include "framework/zj_debug.h"

void NQLinkCollectionComponent::OnCreated() {
  NQLinkCollection::isVerbose = isVerbose;
  NQLinkCollection::showWarnings = showWarnings;
  NQLinkCollection::directoriesToSearch = directoriesToSearch;
}

void NQLinkCollectionComponent::NQInitialize() {
  NQLinkCollection::MakeNew();
}

void NQLinkSceneUpdater::NQInitialize() {
  // Shared ownership keeps this registry alive after MakeNew makes another one current, so from
  // then on Collection() and Instance() can differ.
  _nqLinkCollection = NQLinkCollection::SharedInstance();
  if (!_nqLinkCollection) {
    ZJDebug::LogError(NQLinkCollection::kNoRegistry);
    return;
  }
  std::vector<NQLinks::NQLinkTag*> tags = _nqLinkCollection->GatherLinkTags(world());
  if (_showWarnings) ZJDebug::LogWarning(NQLinkCollection::kExpensiveOperation);
  _nqLinkCollection->Register(tags);
  _nqLinkCollection->LinkTagsToCodeAttributes(world());
}

void NQLinkPrefabUpdater::OnCreated() {
  _nqLinkCollection = NQLinkCollection::SharedInstance();
  if (!_nqLinkCollection) {
    ZJDebug::LogError(NQLinkCollection::kNoRegistry);
    return;
  }
  std::vector<NQLinks::NQLinkTag*> tags =
      Owner()->GetComponentsInChildren<NQLinks::NQLinkTag>(true);
  if (_showWarnings) ZJDebug::LogWarning(NQLinkCollection::kExpensiveOperation);
  _nqLinkCollection->Register(tags);
  _nqLinkCollection->LinkTagsToCodeAttributes(world());
}
