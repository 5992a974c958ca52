#pragma once
// The persistent data folder: where preferences and the app's local files live.
//
// Chosen, first match wins:
//   1. a path set by `SetPersistentDataPath` (the `--data-dir` flag does this, see
//      command_line.h);
//   2. the environment variable TRAINER_DATA_DIR;
//   3. $XDG_DATA_HOME/poker-trainer, when XDG_DATA_HOME is an absolute path;
//   4. $HOME/.local/share/poker-trainer;
//   5. "poker-trainer" in the working folder (engine warning), when there is no HOME.
// The path has no trailing "/", so callers write `PersistentDataPath() + "/Progression.json"`.

#include <string>
#include <string_view>

namespace engine {

inline constexpr std::string_view kAppFolderName = "poker-trainer";
inline constexpr const char* kDataFolderEnvironmentVariable = "TRAINER_DATA_DIR";

// The inputs of the choice above, for a pure decision.
struct DataFolderSources {
  std::string_view explicitPath;
  std::string_view trainerDataDir;  // TRAINER_DATA_DIR
  std::string_view xdgDataHome;     // XDG_DATA_HOME
  std::string_view home;            // HOME
};
std::string ChooseDataFolder(const DataFolderSources& sources);

// The folder for this process, created when missing (engine error if that fails).
std::string PersistentDataPath();
// Relative paths are made absolute now. An empty path clears the setting.
void SetPersistentDataPath(std::string_view path);

}  // namespace engine
