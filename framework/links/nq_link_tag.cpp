/*
 * Gives each tag a GUID text when it is built, tells template tags from scene tags by the owner's
 * scene, and reports a tag's destruction to the current registry.
 */
#include "framework/links/nq_link_tag.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/text/format.h"
#include "engine/text/guid.h"
#include "framework/links/nq_link_collection.h"
#include "framework/zj_debug.h"

namespace NQLinks {

NQLinkTag::NQLinkTag() : _id(engine::NewGuid()) {}

NQLinkTag::NQLinkTag(std::string name) : Name(std::move(name)), _id(engine::NewGuid()) {}

bool NQLinkTag::IsPrefab() const {
  engine::SceneObject* go = Owner();
  if (!go) {
    // Cannot be inspected: reported, and counted as a scene tag.
    ZJDebug::LogErrorFormat("IsPrefab Error: {0} {1}", TypeName(), Name);
    ZJDebug::LogErrorFormat("  - gameObject = {0}", "null");
    return false;
  }
  engine::Scene* scene = go->GetScene();
  // A scene that exists but is not loaded gives the same answer as no scene, so the result can
  // change during the object's life.
  return !scene || !scene->IsLoaded();
}

void NQLinkTag::OnDestroyed() {
  if (NQLinkCollection* registry = NQLinkCollection::Instance()) registry->OnTagDestroyed(*this);
}

}  // namespace NQLinks
