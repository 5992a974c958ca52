/*
 * Works out the data folder afresh on each request: PersistentDataPath collects the explicit path
 * and the environment, ChooseDataFolder picks from them without touching the file system, and the
 * result is created if missing. A path set later therefore changes what the next call returns.
 */
#include "engine/scene/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/scene/files.h"

namespace engine {
namespace {

// Empty means that no path was set.
std::string gExplicitPath;

// Turns an unset variable into an empty view, because a string_view must not be built from null.
std::string_view Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
}

// Stops at one character so that the root "/" survives; "/data//" becomes "/data".
std::string WithoutTrailingSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

std::string ChooseDataFolder(const DataFolderSources& sources) {
  if (!sources.explicitPath.empty()) return WithoutTrailingSlash(std::string(sources.explicitPath));
  if (!sources.trainerDataDir.empty())
    return WithoutTrailingSlash(std::string(sources.trainerDataDir));
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  if (!sources.xdgDataHome.empty() && sources.xdgDataHome.front() == '/')
    return files::Join(WithoutTrailingSlash(std::string(sources.xdgDataHome)), kAppFolderName);
  if (!sources.home.empty())
    return files::Join(WithoutTrailingSlash(std::string(sources.home)) + "/.local/share",
                       kAppFolderName);
  return std::string(kAppFolderName);
}

std::string PersistentDataPath() {
  DataFolderSources sources{gExplicitPath, Env(kDataFolderEnvironmentVariable),
                            Env("XDG_DATA_HOME"), Env("HOME")};
  std::string folder = ChooseDataFolder(sources);
  static bool warned = false;
  if (!warned && folder == kAppFolderName) {
    warned = true;
    log::Warning("No HOME for the data folder; using " + folder + " in the working folder");
  }
  if (!files::DirectoryExists(folder)) files::CreateDirectories(folder);
  return folder;
}

void SetPersistentDataPath(std::string_view path) {
  if (path.empty()) {
    gExplicitPath.clear();
    return;
  }
  std::error_code ec;
  // Resolved now so that a later change of working folder cannot move the data. In "/srv",
  // "a/../b/" becomes "/srv/b/", then loses its slash; if resolving fails, the path is kept as
  // given.
  std::filesystem::path absolute = std::filesystem::absolute(std::string(path), ec);
  gExplicitPath = ec ? std::string(path) : absolute.lexically_normal().string();
  gExplicitPath = WithoutTrailingSlash(gExplicitPath);
}

}  // namespace engine
