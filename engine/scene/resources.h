#pragma once
// Text resources shipped in the resources/ folder, found by path without extension.
//
// Lookup of "a/b/name":
// - the file must lie in the folder <root>/a/b and be named "name" once its last extension is
//   taken off ("name.txt", "name.json", "name"; "name.v2.txt" is the resource "name.v2", and
//   "name.txt" is not the resource "name.txt");
// - when several match, the first in kExtensionOrder wins, then any other extension in name
//   order, then a file without extension;
// - names are case-sensitive; a path that is empty, absolute, holds a NUL or a backslash, or
//   has empty, "." or ".." parts is refused (engine warning), so no lookup leaves the root.
// A missing resource is an empty result and no message: callers report what they need.
//
// The process-wide folder (`Resources()`) is located on first use: a path set by
// `SetResourceRoot` (the `--resource-dir` flag does this), else the environment variable
// TRAINER_RESOURCE_DIR, else the installed copy (share/poker-trainer beside the bin/ folder of
// the executable), else the nearest of the executable's folder and its parents, up to the
// repository top (a folder holding ".git"), that holds a "resources" folder or the build's
// link file (kBuildResourceLink, one line naming the checkout's resources folder; the build
// writes it at the top of the build folder, so a build anywhere finds its checkout).

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ResourceFolder {
 public:
  static constexpr std::array<std::string_view, 4> kExtensionOrder = {".txt", ".json", ".xml",
                                                                      ".csv"};

  ResourceFolder() = default;  // no root: every lookup misses
  explicit ResourceFolder(std::string root);

  const std::string& Root() const { return root_; }
  bool HasRoot() const { return !root_.empty(); }

  // The file that serves `resourcePath`, or nothing.
  std::optional<std::string> FindFile(std::string_view resourcePath) const;
  bool Exists(std::string_view resourcePath) const { return FindFile(resourcePath).has_value(); }
  // The resource's text (UTF-8, byte-order mark dropped), or nothing.
  std::optional<std::string> LoadText(std::string_view resourcePath) const;

 private:
  std::string root_;
};

inline constexpr const char* kResourceFolderEnvironmentVariable = "TRAINER_RESOURCE_DIR";
inline constexpr const char* kBuildResourceLink = "resource-folder.txt";

// The process-wide resource folder.
ResourceFolder& Resources();
// Sets the process-wide root; an empty path goes back to locating it on next use.
void SetResourceRoot(std::string_view root);
// The root `Resources()` would use, found without a message; empty when there is none.
std::string LocateResourceRoot();
// The installed resources for an executable in `executableFolder`, when they are there.
std::string FindInstalledResources(std::string_view executableFolder);
// The nearest "<folder>/resources", or the folder a "<folder>/resource-folder.txt" names, for
// `startFolder` and its parents, stopping after the first folder that holds ".git"; empty when
// there is none. A link naming no folder is passed over.
std::string FindResourcesNear(std::string_view startFolder);

// Shorthand for `Resources().LoadText(resourcePath)`.
inline std::optional<std::string> LoadTextResource(std::string_view resourcePath) {
  return Resources().LoadText(resourcePath);
}

}  // namespace engine
