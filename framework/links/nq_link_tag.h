#pragma once
// Names its object for the link registry (nq_link_collection.h).
//
// - `Name` is the registry key; an empty name keeps the object out of the table.
// - `ID()` is a new GUID text for every tag component made (copies get their own).
// - `IsPrefab()`: the object belongs to no loaded scene, that is, it is part of a template.
// - When a tag is destroyed while a registry exists: a scene tag removes the entry of its name
//   if that entry holds this tag (or a destroyed one); an entry held by another live tag stays.
//   A template tag registers itself again under the template rule.

#include <string>

#include "engine/core/component.h"

namespace NQLinks {

class NQLinkTag : public engine::Component {
 public:
  NQLinkTag();
  explicit NQLinkTag(std::string name);

  std::string Name;

  const std::string& ID() const { return _id; }
  bool IsPrefab() const;

 protected:
  void OnDestroyed() override;

 private:
  std::string _id;
};

}  // namespace NQLinks
