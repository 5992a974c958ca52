/*
 * Maps tag names to weak tag handles and fills declared link fields from that map. For a full
 * refresh, GatherLinkTags collects the tags, Register enters them, and LinkTagsToCodeAttributes
 * binds the fields; binding before registering would empty fields whose names are not yet known.
 * OnObjectInstantiated binds a single new object against the same map. Both binding paths meet in
 * BindFields, which looks up each tag and lets ResolveLink set the field or record the miss.
 */
#include "framework/links/nq_link_collection.h"

#include <algorithm>

#include "engine/data/type_info.h"
#include "engine/scene/templates.h"
#include "engine/text/format.h"
#include "engine/text/letter_case.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"

using NQCore::NQGoHelpers;
using NQLinks::LinkFields;
using NQLinks::NQLinkTag;

namespace {

// Takes finished text. Callers that must format names test isVerbose themselves, so the work is
// skipped when logging is off.
void Verbose(std::string_view text) {
  if (NQLinkCollection::isVerbose) ZJDebug::Log(text);
}

bool SceneLoaded(const engine::SceneObject* go) {
  engine::Scene* scene = go ? go->GetScene() : nullptr;
  return scene && scene->IsLoaded();
}

// Letters compare without case first; at a tie the lower-case letter goes first.
bool CultureLess(const std::string& a, const std::string& b) {
  // For example, "beta", "Alpha" and "alpha" sort to "alpha", "Alpha", "beta".
  const std::string la = engine::ToLower(a), lb = engine::ToLower(b);
  if (la != lb) return la < lb;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return a[i] > b[i];  // 'a' (0x61) sorts before 'A' (0x41)
  // Equal strings give false, as std::sort requires of its comparison.
  return a.size() < b.size();
}

// Passes over registered types without link fields, and descriptors to which no field was added,
// since Add is what sets the two function pointers.
template <class F>
void ForEachLinkType(F&& fn) {
  for (const engine::TypeInfo* type : engine::TypeRegistry::Global().Types())
    if (const LinkFields* fields = type->Extension<LinkFields>())
      if (fields->isA && fields->findAll) fn(*fields);
}

}  // namespace

// Replaces the current registry with an empty one, so names must be registered again before links
// resolve.
NQLinkCollection& NQLinkCollection::MakeNew() {
  instance_ = std::make_shared<NQLinkCollection>();
  return *instance_;
}

void NQLinkCollection::Register(std::span<NQLinkTag* const> linkTags) {
  // The duplicate list starts afresh with each batch; registering a single tag only appends to it.
  _duplicateLinkNames.clear();
  for (NQLinkTag* tag : linkTags) Register(tag);
}

// A template tag takes only an unused name, while a scene tag also replaces a dead entry or a
// template. Among live scene tags the first wins: with template A, then scene tags B and C under
// one name, B replaces A, and C is refused and logged.
void NQLinkCollection::Register(NQLinkTag* link) {
  if (!link || link->IsDestroyed()) return;  // a destroyed tag is absent
  const bool isPrefab = link->IsPrefab();
  engine::SceneObject* go = link->Owner();
  const std::string& name = link->Name;
  if (isVerbose)
    ZJDebug::LogFormat("Registering link {0} = {1} / IsPrefab = {2} / {3} {4}", name,
                       NQGoHelpers::GetFullGoName(go), isPrefab, "None", SceneLoaded(go));
  auto it = _nqLinks.find(name);

  if (isPrefab) {
    Verbose("-Link is prefab");
    if (name.empty()) return;
    if (it != _nqLinks.end()) {
      Verbose("-Ignoring link");
      return;
    }
    Verbose("-Assigning link");
    _nqLinks[name] = engine::Handle<NQLinkTag>(link);
    return;
  }

  // An unnamed tag cannot be looked up, so it is never entered.
  if (name.empty()) return;
  if (it == _nqLinks.end()) {
    Verbose("-Link does not exist.  Assigning new link");
    _nqLinks[name] = engine::Handle<NQLinkTag>(link);
    return;
  }

  NQLinkTag* existing = it->second.Get();
  if (isVerbose) {
    ZJDebug::LogFormat("-Existing Link {0}==null = {1}", name, existing == nullptr);
    if (existing)
      ZJDebug::LogFormat("-Existing Link Exists: {0} IsPrefab {1}",
                         NQGoHelpers::GetFullGoName(existing->Owner()), existing->IsPrefab());
  }
  if (!existing) {
    Verbose("-Overriding NULL link");
    it->second = engine::Handle<NQLinkTag>(link);
    return;
  }
  if (existing->IsPrefab()) {
    Verbose("-Overriding prefab");
    it->second = engine::Handle<NQLinkTag>(link);
    return;
  }
  // A refresh registers tags that are already held. Without this test a tag would be reported as a
  // duplicate of itself.
  if (existing->ID() == link->ID()) {
    Verbose("-Ignoring same link");
    return;
  }
  // The earlier tag keeps the name; the new one is only noted and logged.
  _duplicateLinkNames.push_back(name);
  ZJDebug::LogErrorFormat("Link Tag Name Already Exists: {0}.  Previous = {1}.  New = {2}", name,
                          NQGoHelpers::GetFullGoName(existing->Owner()),
                          NQGoHelpers::GetFullGoName(go));
}

// Erases by name, whichever tag holds it, so a caller acting for one tag must check the holder
// first, as OnTagDestroyed does.
void NQLinkCollection::DeRegister(const std::string& linkName) {
  if (isVerbose) ZJDebug::LogFormat("NQLinkCollection DeRegister: {0}", linkName);
  _nqLinks.erase(linkName);
}

void NQLinkCollection::OnTagDestroyed(NQLinkTag& tag) {
  // A destroyed template tag is absent, so registering it again would add nothing.
  if (tag.IsPrefab()) return;
  auto it = _nqLinks.find(tag.Name);
  if (it == _nqLinks.end()) return;
  // The handle may already give null for the dying tag, so an empty holder also counts as a reason
  // to drop the entry.
  NQLinkTag* held = it->second.Get();
  // A refused duplicate dying must not take the registered tag with it.
  if (!held || held == &tag) DeRegister(tag.Name);
}

engine::SceneObject* NQLinkCollection::GetLinkedGO(const std::string& linkName) {
  auto it = _nqLinks.find(linkName);
  if (it == _nqLinks.end()) return nullptr;
  NQLinkTag* tag = it->second.Get();
  if (!tag) {
    // A dead entry is removed on lookup, which frees the name for a later template tag too.
    // RegisteredTag only reads and leaves such entries in place.
    _nqLinks.erase(it);
    return nullptr;
  }
  return tag->Owner();
}

NQLinkTag* NQLinkCollection::RegisteredTag(const std::string& linkName) const {
  auto it = _nqLinks.find(linkName);
  return it == _nqLinks.end() ? nullptr : it->second.Get();
}

// Names whose tag has died are still listed until a lookup or a deregistration removes them.
std::vector<std::string> NQLinkCollection::GetLinkNames() const {
  std::vector<std::string> names;
  names.reserve(_nqLinks.size());
  for (const auto& [name, tag] : _nqLinks) names.push_back(name);
  std::sort(names.begin(), names.end(), CultureLess);
  return names;
}

std::vector<engine::SceneObject*> NQLinkCollection::PrefabsLoaded() const {
  std::vector<engine::SceneObject*> out;
  // The handles are weak, so templates destroyed since the last gather are left out.
  for (const auto& h : _prefabsLoaded)
    if (engine::SceneObject* o = h.Get()) out.push_back(o);
  return out;
}

std::vector<NQLinkTag*> NQLinkCollection::GatherLinkTags(engine::World& world) {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
  // The list must be rebuilt before the tag search below, which accepts a template's tag only if
  // its owner is in it.
  _prefabsLoaded.clear();
  for (const std::string& folder : directoriesToSearch) {
    if (folder.empty()) continue;
    for (engine::SceneObject* root : templates.LoadAll(folder)) _prefabsLoaded.emplace_back(root);
  }
  std::vector<NQLinkTag*> out;
  for (NQLinkTag* tag : templates.FindAllIncludingTemplates<NQLinkTag>()) {
    if (!tag->IsPrefab()) {
      out.push_back(tag);
      continue;
    }
    // A template's tag only when it sits on the root of a template just loaded.
    engine::Handle<engine::SceneObject> own(tag->Owner());
    if (std::find(_prefabsLoaded.begin(), _prefabsLoaded.end(), own) != _prefabsLoaded.end())
      out.push_back(tag);
  }
  return out;
}

// Visits existing components in scenes and templates, so fields bound earlier are bound again and
// follow changes in the map.
void NQLinkCollection::LinkTagsToCodeAttributes(engine::World& world) {
  ForEachLinkType([&](const LinkFields& fields) {
    for (engine::Component* c : fields.findAll(world)) BindFields(*c, fields);
  });
}

void NQLinkCollection::OnObjectInstantiated(engine::SceneObject* obj) {
  NQLinkCollection* registry = Instance();
  if (!registry || !obj || obj->IsDestroyed()) return;
  for (engine::Component* c : obj->AllComponents()) {
    if (c->IsDestroyed()) continue;
    ForEachLinkType([&](const LinkFields& fields) {
      // The test also accepts derived classes, so a component gets the fields of its own class and
      // of each registered base, and each descriptor lists only its own.
      if (fields.isA(c)) registry->BindFields(*c, fields);
    });
  }
}

std::vector<NQLinkCollection::FieldAttributePair> NQLinkCollection::FieldsOf(
    const engine::Component& component) {
  // The pairs point into the registered descriptors and copy nothing, so they are valid only as
  // long as those are.
  std::vector<FieldAttributePair> out;
  ForEachLinkType([&](const LinkFields& fields) {
    if (!fields.isA(&component)) return;
    for (const auto& f : fields.fields) out.push_back({&f, &f.attribute});
  });
  return out;
}

void NQLinkCollection::BindFields(engine::Component& component, const LinkFields& fields) {
  for (const auto& field : fields.fields)
    ResolveLink(component, field, GetLinkedGO(field.attribute.LinkTag()));
}

// A found object goes straight to the field's binder, and its result is not used: a component
// field whose object lacks that component keeps its old value and is not recorded as unlinked.
void NQLinkCollection::ResolveLink(engine::Component& component, const LinkFields::Field& field,
                                   engine::SceneObject* linkedGo) {
  if (linkedGo) {
    field.bind(component, linkedGo);
    return;
  }
  const std::string& tag = field.attribute.LinkTag();
  engine::SceneObject* go = component.Owner();
  if (showWarnings)
    ZJDebug::LogWarning(
        engine::Format("NQLinkTag: {0} referenced in code for member {1} of {2} doesn't exist ",
                       tag, field.name, go ? go->Name() : std::string("null")));
  // Emptying the field comes before the duplicate check, so it happens on every failed bind, even
  // when the miss is already recorded.
  field.bind(component, nullptr);
  auto& unlinked = _unlinkedTagDict[tag];
  const engine::Handle<engine::Component> handle(&component);
  // Each refresh binds again; record each component and field once.
  for (const auto& info : unlinked)
    if (info.component == handle && info.field == field.name) return;
  unlinked.push_back({tag, engine::Handle<engine::SceneObject>(go), handle, field.name});
}

// Forgets the names and tag status only; fields already bound keep their handles until they are
// bound again.
void NQLinkCollection::Reset() {
  _nqLinks.clear();
  _tagStatus.clear();
}
