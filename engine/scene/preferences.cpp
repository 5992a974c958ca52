/*
 * Holds typed values in a sorted in-memory map, filled from a JSON file at construction and
 * written back as a whole on request. Getters and setters touch the map alone, so edits reach the
 * disk only through Save. JSON has no int/float tag, so the kind of a value rests on how its
 * number is spelled, and loading and saving must agree on that. A failed parse sets a flag that
 * makes the next Save move the bad file away before writing.
 */
#include "engine/scene/preferences.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/data/json.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/files.h"

namespace engine {
namespace {

std::unique_ptr<Preferences> gDefault;

// The shortest decimal text of a float, read back as a double: the file then shows 0.8 rather
// than 0.800000011920929, and reading it as a float gives the same float again.
double FloatForJson(float f) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
  if (ec != std::errc()) return f;
  // from_chars leaves d untouched when it fails, so starting from f keeps a usable value.
  double d = f;
  std::from_chars(buffer, end, d);
  return d;
}

}  // namespace

Preferences::Preferences(std::string filePath) : filePath_(std::move(filePath)) {
  Load();
}

Preferences& Preferences::Default() {
  if (!gDefault)
    gDefault = std::make_unique<Preferences>(files::Join(PersistentDataPath(), kFileName));
  return *gDefault;
}

void Preferences::ResetDefault() {
  // References obtained from Default() dangle after this; callers must fetch the store again.
  gDefault.reset();
}

void Preferences::Load() {
  values_.clear();
  std::optional<std::string> text = files::ReadAllText(filePath_);
  if (!text) return;
  Json doc;
  std::string error;
  if (!json::Parse(*text, doc, &error) || !doc.is_object()) {
    log::Error("Preferences file " + filePath_ + " is not a JSON object; starting empty" +
               (error.empty() ? std::string() : " (" + error + ")"));
    unreadable_ = true;
    return;
  }
  for (auto& [key, v] : doc.items()) {
    // True for signed and unsigned numbers alike. Unsigned ones are compared as uint64_t, so a
    // value above the int64_t range cannot wrap into a fitting one. 3000000000 exceeds 2147483647
    // and falls through to the warning.
    if (v.is_number_integer()) {
      bool fits = v.is_number_unsigned()
                      ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                      : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                            v.get<int64_t>() <= std::numeric_limits<int>::max();
      if (fits) {
        values_[key] = static_cast<int>(v.get<int64_t>());
        continue;
      }
    } else if (v.is_number_float()) {
      double d = v.get<double>();
      // The range is tested before the cast because converting a double beyond the float range is
      // undefined; 1e39 is dropped here.
      if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
        values_[key] = static_cast<float>(d);
        continue;
      }
    } else if (v.is_string()) {
      values_[key] = v.get<std::string>();
      continue;
    } else if (v.is_null()) {
      continue;  // a float that was not finite when saved
    }
    // Reached by whatever did not continue above: booleans, arrays, objects and numbers out of
    // range.
    log::Warning("Preferences file " + filePath_ + ": the value of \"" + key +
                 "\" is not an int, float or string; dropped");
  }
}

bool Preferences::Save() {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    // A whole float keeps its kind: 1.0f is dumped as "1.0", which Load sees as a float, while the
    // int 1 is dumped as "1".
    if (const int* i = std::get_if<int>(&value))
      doc[key] = *i;
    else if (const float* f = std::get_if<float>(&value))
      doc[key] = std::isfinite(*f) ? nlohmann::json(FloatForJson(*f)) : nlohmann::json(nullptr);
    else
      doc[key] = std::get<std::string>(value);
  }
  // Invalid UTF-8 in a string is written as U+FFFD rather than failing the whole save.
  std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  text.push_back('\n');
  if (unreadable_) {
    // The unreadable file is kept for a look later, never overwritten.
    if (files::FileExists(filePath_)) {
      std::optional<std::string> kept = files::SetAside(filePath_);
      if (!kept) return false;
      log::Warning("Preferences file " + filePath_ + " could not be read; kept as " + *kept);
    }
    // Cleared only once the bad file is set aside or gone. When SetAside fails, Save has already
    // returned with the flag still set, so a later Save tries again.
    unreadable_ = false;
  }
  return files::WriteAllText(filePath_, text);
}

template <class T>
const T* Preferences::Find(std::string_view key) const {
  auto it = values_.find(key);
  // get_if gives null for another kind, so a wrong kind looks like a missing key. The pointer
  // leads into the map and holds only until that entry is changed or erased.
  return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  const int* v = Find<int>(key);
  return v ? *v : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
  const float* v = Find<float>(key);
  return v ? *v : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) {
  // Replaces the kind along with the value: a key that held a string is an int afterwards, and
  // GetString then gives its default.
  values_[std::string(key)] = value;
}

void Preferences::SetFloat(std::string_view key, float value) {
  values_[std::string(key)] = value;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
}

bool Preferences::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Preferences::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void Preferences::DeleteAll() {
  values_.clear();
}

}  // namespace engine
