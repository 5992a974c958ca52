#pragma once
// The key-value preferences: int, float and string values by key (booleans are stored by their
// callers as 1 and 0).
//
// - One JSON file, "prefs.json" in the persistent data folder for the default store: a JSON
//   object whose members are the keys in sorted order; an integer number is an int value, a
//   number with a fraction or exponent a float value, a string a string value.
// - The file is read when the store is made; `Save` rewrites it whole, atomically. Changes are
//   not written until `Save` (nothing is saved on destruction).
// - A file that is not a JSON object (json.h `Parse`: nothing may follow the value, nesting is
//   bounded) is logged (engine error) and the store starts empty; the file is left as it is
//   until the next `Save`, which first keeps it aside as "prefs.json.corrupt-<n>" (files.h
//   `SetAside`). Members of another kind, or numbers that do not fit an int or a float, are
//   dropped with an engine warning.
// - A getter on a missing key, or on a key holding another kind of value, gives the default.
// - Floats that are not finite cannot be written and read back as absent.
// - Main thread only.

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Preferences {
 public:
  static constexpr std::string_view kFileName = "prefs.json";

  // Reads `filePath` (a missing file gives an empty store).
  explicit Preferences(std::string filePath);

  // The store on "<persistent data folder>/prefs.json", opened on first use.
  static Preferences& Default();
  // Forgets the default store (unsaved changes are lost); the next `Default()` reads it again.
  static void ResetDefault();

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the file; false (engine error) when that fails, the old file then stays.
  bool Save();

  const std::string& FilePath() const { return filePath_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();
  template <class T>
  const T* Find(std::string_view key) const;

  std::string filePath_;
  std::map<std::string, Value, std::less<>> values_;
  bool unreadable_ = false;  // the file could not be read; kept aside before the next save
};

}  // namespace engine
