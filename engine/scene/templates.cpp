#include "engine/scene/templates.h"

#include <exception>

namespace engine {
namespace {

// Deep enough for any real nesting of templates; past it a builder is instantiating itself.
constexpr int kMaxNesting = 32;

std::string_view TrimSlashes(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return s;
}

}  // namespace

TemplateRegistry::TemplateRegistry(World& world) : world_(world) {}

void TemplateRegistry::Register(std::string path, TemplateBuilder builder) {
  if (path.empty() || !builder) {
    log::Error("TemplateRegistry::Register: a template needs a path and a builder");
    return;
  }
  auto it = entries_.find(path);
  if (it != entries_.end()) {
    // The old copy no longer shows what the path builds.
    if (SceneObject* old = it->second.copy.Get()) world_.DestroyImmediate(old);
    it->second = Entry{std::move(builder), {}, false};
    return;
  }
  entries_.emplace(std::move(path), Entry{std::move(builder), {}, false});
}

bool TemplateRegistry::Contains(std::string_view path) const {
  return Find(path) != nullptr;
}

std::vector<std::string> TemplateRegistry::Paths() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [path, entry] : entries_) out.push_back(path);
  return out;
}

std::vector<std::string> TemplateRegistry::PathsUnder(std::string_view folder) const {
  folder = TrimSlashes(folder);
  std::vector<std::string> out;
  for (const auto& [path, entry] : entries_) {
    if (folder.empty() ||
        (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/'))
      out.push_back(path);
  }
  return out;
}

const TemplateRegistry::Entry* TemplateRegistry::Find(std::string_view path) const {
  auto it = entries_.find(path);
  return it == entries_.end() ? nullptr : &it->second;
}

SceneObject* TemplateRegistry::RunBuilder(const std::string& path, const Entry& entry,
                                          SceneObject* parent) {
  if (depth_ >= kMaxNesting) {
    log::Error("Template " + path + " nested more than " + std::to_string(kMaxNesting) +
               " deep; does its builder instantiate itself?");
    return nullptr;
  }
  // Copy the builder: it may register templates, which can replace this very entry.
  TemplateBuilder builder = entry.builder;
  SceneObject* root = nullptr;
  ++depth_;
  try {
    root = builder(world_, parent);
  } catch (const std::exception& e) {
    log::Error("Template " + path + " builder failed: " + e.what());
    root = nullptr;
  } catch (...) {
    log::Error("Template " + path + " builder failed");
    root = nullptr;
  }
  --depth_;
  if (!root) {
    log::Error("Template " + path + " built no object");
    return nullptr;
  }
  if (root->Parent() != parent) root->SetParent(parent, /*keepWorldPlacement=*/false);
  return root;
}

SceneObject* TemplateRegistry::Instantiate(std::string_view path, SceneObject* parent) {
  const Entry* entry = Find(path);
  if (!entry) {
    log::Error("Template not found: " + std::string(path));
    return nullptr;
  }
  Handle<SceneObject> root;
  {
    ConstructionScope scope(world_);
    root = RunBuilder(std::string(path), *entry, parent);
  }
  // Creation callbacks have run (unless an outer scope defers them) and may have destroyed it.
  return root.Get();
}

std::vector<SceneObject*> TemplateRegistry::InstantiateAll(std::string_view folder,
                                                           SceneObject* parent) {
  std::vector<SceneObject*> out;
  for (const std::string& path : PathsUnder(folder))
    if (SceneObject* o = Instantiate(path, parent)) out.push_back(o);
  return out;
}

Scene& TemplateRegistry::HoldingScene() {
  // Someone may have unloaded it; make sure the pointer still names a scene of the world.
  bool present = false;
  for (size_t i = 0; i < world_.SceneCount() && !present; ++i)
    present = &world_.SceneAt(i) == holding_;
  if (!present) holding_ = &world_.CreateHiddenScene("TemplateCopies");
  return *holding_;
}

SceneObject* TemplateRegistry::InspectionCopy(std::string_view path) {
  auto it = entries_.find(path);
  if (it == entries_.end()) {
    log::Error("Template not found: " + std::string(path));
    return nullptr;
  }
  if (SceneObject* copy = it->second.copy.Get()) return copy;
  if (it->second.copyFailed) return nullptr;
  std::string key = it->first;
  Handle<SceneObject> copy;
  {
    // Moved into the hidden scene before the scope ends, so nothing in it is ever created.
    ConstructionScope scope(world_);
    SceneObject* root = RunBuilder(key, it->second, nullptr);
    if (root) world_.MoveToScene(root, HoldingScene());
    copy = root;
  }
  // The builder may have re-registered templates; look the entry up again.
  auto again = entries_.find(key);
  if (again == entries_.end()) return nullptr;
  if (!copy) {
    again->second.copyFailed = true;
    return nullptr;
  }
  again->second.copy = copy;
  return copy.Get();
}

std::vector<SceneObject*> TemplateRegistry::LoadAll(std::string_view folder) {
  std::vector<SceneObject*> out;
  for (const std::string& path : PathsUnder(folder))
    if (SceneObject* o = InspectionCopy(path)) out.push_back(o);
  return out;
}

bool TemplateRegistry::IsTemplateObject(const SceneObject* object) const {
  if (!object || !holding_) return false;
  Scene* scene = object->GetScene();
  return scene == holding_ && scene->IsHidden();
}

void TemplateRegistry::ReportMissingComponent(std::string_view path, SceneObject* root) const {
  log::Error("Template " + std::string(path) + ": root " + root->Name() +
             " has no component of the requested type");
}

}  // namespace engine
