#pragma once
// References by tag name that editor data (or builder code) can hold, resolved through the link
// registry at the moment they are read.
//
// - `NQLink::LinkedGO()`: the object registered under `TagName`; null when the name is empty,
//   nothing is registered under it, or no registry exists.
// - `NQLinksList` switches or visits a group of linked objects; a link without object gets the
//   error "Link for <tag> is null" and is passed over.

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"

namespace NQLinks {

struct NQLink {
  std::string TagName;
  bool LinkedGOEditor = false;  // editor display only

  engine::SceneObject* LinkedGO() const;
  // The linked object's component T, or null (`assertOnNullLink` has no effect).
  template <class T>
  T* GetComponent(bool assertOnNullLink = false) const {
    engine::SceneObject* go = LinkedGO();
    return go ? go->GetComponent<T>() : nullptr;
  }
};

}  // namespace NQLinks

class NQLinksList {
 public:
  using Callback = std::function<void(engine::SceneObject* go, const std::any& payload)>;

  std::vector<NQLinks::NQLink> _linksList;

  // For each link in order: logs a missing object, then calls `callback` with the object (or
  // null) and `payload`.
  void Iterate(const Callback& callback, const std::any& payload = {}) const;
  // Switches every linked object on or off; missing objects are logged and passed over.
  void SetActive(bool active) const;
};

class NQLinkUtils {
 public:
  // The non-empty components T of the links, in order; empty for no sequence.
  template <class T>
  static std::vector<T*> GetComponentsFromLinks(const std::vector<NQLinks::NQLink>* links) {
    std::vector<T*> out;
    if (!links) return out;
    for (const auto& link : *links)
      if (T* t = link.GetComponent<T>()) out.push_back(t);
    return out;
  }
};
