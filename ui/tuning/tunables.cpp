/*
 * Loads and writes the JSON text of tuning records without knowing their C++ type. The `Tunables`
 * template supplies the typed part, as a `read` callback for loading and as ready-made JSON for
 * writing. Failures are logged and returned as false.
 */
#include "ui/tuning/tunables.h"

#include "engine/scene/files.h"
#include "engine/scene/resources.h"
#include "framework/zj_debug.h"

std::string TunablesBase::ResourcePath(std::string_view recordFullName) {
  return std::string(TuningFolder) + std::string(recordFullName);
}

std::string TunablesBase::ShortName(std::string_view recordFullName) {
  // "GPTunables+GPData" is cut at index 10, giving "GPData"; a name with neither separator comes
  // back whole.
  const size_t cut = recordFullName.find_last_of("+.");
  return std::string(cut == std::string_view::npos ? recordFullName
                                                   : recordFullName.substr(cut + 1));
}

bool TunablesBase::LoadInto(
    const engine::TypeInfo& recordType,
    const std::function<bool(std::string_view text, std::string* error)>& read) {
  const std::string path = ResourcePath(recordType.FullName());
  std::optional<std::string> text = engine::LoadTextResource(path);
  if (!text) {
    ZJDebug::LogError("Error no tuning file found at " + path);
    return false;
  }
  ZJDebug::Log("Reading from " + path);
  std::string error;
  // `read` stores the record only after the whole text has parsed, so a failure leaves the
  // component's values untouched.
  if (!read(*text, &error)) {
    ZJDebug::LogError("Error reading tuning file " + path + ": " + error);
    return false;
  }
  ZJDebug::Log(ShortName(recordType.FullName()) + " Data Loaded");
  return true;
}

bool TunablesBase::WriteTuningFile(const engine::TypeInfo& recordType, const std::string& json,
                                   std::string_view resourceRoot) {
  const std::string root =
      resourceRoot.empty() ? engine::Resources().Root() : std::string(resourceRoot);
  if (root.empty()) {
    ZJDebug::LogError("Cannot write tuning for " + recordType.FullName() + ": no resource folder");
    return false;
  }
  const std::string folder = engine::files::Join(root, "TuningData");
  const std::string path = engine::files::Join(folder, recordType.FullName() + ".json");
  // The folder has to exist before the file; if creating it fails, no write is tried.
  if (!engine::files::CreateDirectories(folder) || !engine::files::WriteAllText(path, json)) {
    ZJDebug::LogError("Cannot write tuning file " + path);
    return false;
  }
  ZJDebug::Log("Writing to " + path);
  return true;
}

// Only logs. The callers carry on by themselves: one returns the default record, the other false.
void TunablesBase::ReportNoInstance(const std::string& componentType, const char* consequence) {
  ZJDebug::LogError("No " + componentType + " instance; " + consequence);
}
