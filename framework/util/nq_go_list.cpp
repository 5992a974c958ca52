/*
 * Applies a callback or an active state to the objects behind a list of handles. Each handle is
 * resolved at the moment of use, and a null result is skipped.
 */
#include "framework/util/nq_go_list.h"

#include <algorithm>

namespace NQCore {

void NQGoList::Iterate(const GoList& list, const Callback& callback, const std::any& data) {
  if (!callback) return;
  for (const auto& handle : list)
    if (engine::SceneObject* go = handle.Get()) callback(go, data);
}

void NQGoList::ActivateAll(bool active) const {
  for (const auto& handle : _goList)
    if (engine::SceneObject* go = handle.Get()) go->SetActive(active);
}

void NQGoList::ReconcileStates(const GoList& deactivationList, const GoList& activationList) {
  // A dead handle resolves to null and can't match, since go has been checked for null before this
  // is called.
  auto activates = [&](const engine::SceneObject* go) {
    return std::any_of(activationList.begin(), activationList.end(),
                       [go](const auto& h) { return h.Get() == go; });
  };
  for (const auto& handle : deactivationList)
    if (engine::SceneObject* go = handle.Get(); go && !activates(go)) go->SetActive(false);
  for (const auto& handle : activationList)
    if (engine::SceneObject* go = handle.Get()) go->SetActive(true);
}

}  // namespace NQCore
