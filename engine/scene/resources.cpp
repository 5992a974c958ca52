/*
 * Turns an extensionless resource path into a file under one root folder and reads it. A lookup
 * checks the path, lists the one folder it names and picks the best-ranked file with a matching
 * stem. The process-wide folder is built lazily from the first root source that answers, then
 * cached until SetResourceRoot drops it. The root finders return an empty string for "not found",
 * which lets them be tried in turn.
 */
#include "engine/scene/resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/files.h"

#ifndef TRAINER_INSTALLED_RESOURCES
#define TRAINER_INSTALLED_RESOURCES "../share/poker-trainer"
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

bool IsSafeResourcePath(std::string_view path) {
  // A NUL ends the name the file system sees: "..\0/x" would name the root's parent.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  // The <= lets a trailing slash produce a last, empty part: for "a/" the second round starts at
  // 2, equal to the size, and the path is refused. For "a/b" start becomes 4, past the size of 3,
  // and the loop ends.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Lower rank wins: the listed extensions in order, then other extensions, then none.
int Rank(std::string_view extension) {
  // With the four listed extensions, ".txt" to ".csv" rank 0 to 3, another extension 4 and no
  // extension 5.
  if (extension.empty()) return static_cast<int>(ResourceFolder::kExtensionOrder.size()) + 1;
  for (size_t i = 0; i < ResourceFolder::kExtensionOrder.size(); ++i)
    if (ResourceFolder::kExtensionOrder[i] == extension) return static_cast<int>(i);
  return static_cast<int>(ResourceFolder::kExtensionOrder.size());
}

std::string gExplicitRoot;
std::unique_ptr<ResourceFolder> gFolder;

std::string ExecutableFolder() {
  std::error_code ec;
  // This link exists on Linux; where it cannot be read the result is empty, and both searches that
  // take the folder then find nothing.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

// The folder a build's link file names, or nothing when it names no folder.
std::string FollowBuildLink(const fs::path& link) {
  std::optional<std::string> text = files::ReadAllText(link.string());
  if (!text) return {};
  std::string target = *text;
  while (!target.empty() && (target.back() == '\n' || target.back() == '\r')) target.pop_back();
  std::error_code ec;
  if (target.empty() || !fs::is_directory(target, ec)) return {};
  return target;
}

}  // namespace

ResourceFolder::ResourceFolder(std::string root) : root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

std::optional<std::string> ResourceFolder::FindFile(std::string_view resourcePath) const {
  if (!IsSafeResourcePath(resourcePath)) {
    log::Warning("Resource path refused: \"" + std::string(resourcePath) + "\"");
    return std::nullopt;
  }
  if (root_.empty()) return std::nullopt;
  size_t slash = resourcePath.rfind('/');
  std::string_view name =
      slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1);
  std::string folder = root_;
  if (slash != std::string_view::npos) folder = files::Join(root_, resourcePath.substr(0, slash));

  struct Candidate {
    int rank;
    std::string fileName;
  };
  std::vector<Candidate> found;
  for (const std::string& file : files::ListDirectory(folder).files) {
    std::string_view fileName = std::string_view(file).substr(file.rfind('/') + 1);
    // A file serves the resource named like it without its last extension.
    size_t dot = fileName.rfind('.');
    // A leading dot belongs to the name, so ".txt" is a file without extension rather than an
    // empty name with one.
    if (dot == 0 || dot == std::string_view::npos) dot = fileName.size();
    if (fileName.substr(0, dot) != name) continue;
    found.push_back({Rank(fileName.substr(dot)), std::string(fileName)});
  }
  if (found.empty()) return std::nullopt;
  auto best = std::min_element(found.begin(), found.end(), [](const auto& a, const auto& b) {
    // Equal ranks arise among unlisted extensions; the file name settles them, so "name.md" wins
    // over "name.yaml".
    return a.rank != b.rank ? a.rank < b.rank : a.fileName < b.fileName;
  });
  return files::Join(folder, best->fileName);
}

std::optional<std::string> ResourceFolder::LoadText(std::string_view resourcePath) const {
  std::optional<std::string> file = FindFile(resourcePath);
  if (!file) return std::nullopt;
  return files::ReadAllText(*file);
}

std::string FindInstalledResources(std::string_view executableFolder) {
  if (executableFolder.empty()) return {};
  std::error_code ec;
  fs::path installed = fs::path(std::string(executableFolder)) / TRAINER_INSTALLED_RESOURCES;
  if (!fs::is_directory(installed, ec)) return {};
  // Folds the ".." away: /opt/app/bin with the default suffix gives /opt/app/share/poker-trainer.
  // An absolute TRAINER_INSTALLED_RESOURCES replaces the executable's folder altogether, as path's
  // / operator does.
  return installed.lexically_normal().string();
}

std::string FindResourcesNear(std::string_view startFolder) {
  std::error_code ec;
  fs::path dir = fs::path(std::string(startFolder));
  while (!dir.empty()) {
    // Within one folder, "resources" is preferred to the link file.
    fs::path candidate = dir / "resources";
    if (fs::is_directory(candidate, ec)) return candidate.string();
    if (fs::is_regular_file(dir / kBuildResourceLink, ec)) {
      std::string linked = FollowBuildLink(dir / kBuildResourceLink);
      if (!linked.empty()) return linked;
    }
    // Tested after the folder's own candidates, so the repository top is itself still searched.
    if (fs::exists(dir / ".git", ec)) break;  // the repository top: look no further
    fs::path parent = dir.parent_path();
    // The parent of "/" is "/" again, which would loop forever; a relative start such as "a" ends
    // with an empty parent instead.
    if (parent == dir) break;
    dir = parent;
  }
  return {};
}

std::string LocateResourceRoot() {
  if (!gExplicitRoot.empty()) return gExplicitRoot;
  const char* env = std::getenv(kResourceFolderEnvironmentVariable);
  // An empty variable counts as unset. Neither this path nor the explicit one is checked for
  // existence, so a mistyped folder makes lookups miss instead of falling back to the later
  // sources.
  if (env && *env) return env;
  const std::string exeFolder = ExecutableFolder();
  std::string root = FindInstalledResources(exeFolder);
  if (root.empty()) root = FindResourcesNear(exeFolder);
  return root;
}

ResourceFolder& Resources() {
  if (!gFolder) {
    std::string root = LocateResourceRoot();
    if (root.empty())
      log::Warning("No resources folder found; set --resource-dir or TRAINER_RESOURCE_DIR");
    // An empty root is cached too, so the warning is not repeated on each lookup.
    gFolder = std::make_unique<ResourceFolder>(root);
  }
  return *gFolder;
}

void SetResourceRoot(std::string_view root) {
  gExplicitRoot = std::string(root);
  // Invalidates references obtained from Resources(); the next call builds a new folder.
  gFolder.reset();
}

}  // namespace engine
