/*
 * Resolves tag names through the registry on every call and stores no object, so a link follows
 * whichever object holds the tag now.
 */
#include "framework/links/nq_link.h"

#include "framework/links/nq_link_collection.h"
#include "framework/zj_debug.h"

namespace NQLinks {

engine::SceneObject* NQLink::LinkedGO() const {
  if (TagName.empty()) return nullptr;
  NQLinkCollection* registry = NQLinkCollection::Instance();
  return registry ? registry->GetLinkedGO(TagName) : nullptr;
}

}  // namespace NQLinks

void NQLinksList::Iterate(const Callback& callback, const std::any& payload) const {
  for (const auto& link : _linksList) {
    engine::SceneObject* go = link.LinkedGO();
    // Logging does not skip the callback, which must therefore accept a null object.
    if (!go) ZJDebug::LogErrorFormat("Link for {0} is null", link.TagName);
    if (callback) callback(go, payload);
  }
}

void NQLinksList::SetActive(bool active) const {
  for (const auto& link : _linksList) {
    engine::SceneObject* go = link.LinkedGO();
    if (!go) {
      ZJDebug::LogErrorFormat("Link for {0} is null", link.TagName);
      // Unlike Iterate, this needs an object to act on.
      continue;
    }
    go->SetActive(active);
  }
}
