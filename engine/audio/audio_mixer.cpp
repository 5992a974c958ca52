/*
 * Stores mixer groups in one vector linked by parent index, and turns their decibel levels into
 * linear gain. A group is added after its parent and none is removed singly, so the indices held
 * by groups and parameters stay valid. Setting a parameter writes its group's level and then
 * notifies the listener; gain is worked out on demand by walking up to the root.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

// Master sits at index 0 with parent -1. GroupGain relies on both: 0 is its fallback, and -1 ends
// its walk.
AudioMixer::AudioMixer() {
  groups_.push_back({"Master", "Master", -1, 0});
}

AudioMixer& AudioMixer::operator=(const AudioMixer& other) {
  if (this == &other) return *this;
  groups_ = other.groups_;
  parameters_ = other.parameters_;
  // The listener is this object's own, not the one from `other`, and it runs once the new groups
  // and parameters are both in place.
  if (onChanged_) onChanged_();
  return *this;
}

AudioMixer AudioMixer::Default() {
  AudioMixer m;
  m.AddGroup("Music");
  m.AddGroup("SH_SFX");
  m.AddGroup("GP_SFX");
  m.ExposeParameter("musicVol", "Music");
  m.ExposeParameter("shSFXVol", "SH_SFX");
  m.ExposeParameter("gpSFXVol", "GP_SFX");
  return m;
}

// Gives exactly 0 at the floor instead of the 0.0001 the formula would yield; -20 dB gives 0.1 and
// 20 dB gives 10.
float AudioMixer::DbToGain(float db) {
  if (!(db > kSilentDb)) return 0.0f;  // NaN too
  return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

float AudioMixer::GainToDb(float gain) {
  if (!(gain > 0)) return kSilentDb;
  return std::clamp(20.0f * std::log10(gain), kSilentDb, kMaxDb);
}

// Paths are tried before names, so a full path can't be shadowed by a group's short name. When a
// name occurs under several parents, the group added first wins.
int AudioMixer::GroupIndex(std::string_view nameOrPath) const {
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].path == nameOrPath) return static_cast<int>(i);
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].name == nameOrPath) return static_cast<int>(i);
  return -1;
}

int AudioMixer::AddGroup(std::string name, std::string_view parentPath) {
  int parent = GroupIndex(parentPath);
  if (parent < 0 || name.empty()) return -1;
  std::string path = groups_[static_cast<size_t>(parent)].path + "/" + name;
  if (GroupIndex(path) >= 0) return -1;
  groups_.push_back({std::move(name), std::move(path), parent, 0});
  return static_cast<int>(groups_.size() - 1);
}

bool AudioMixer::ExposeParameter(std::string name, std::string_view groupPath, float db) {
  int g = GroupIndex(groupPath);
  if (g < 0) return false;
  for (auto& p : parameters_)
    if (p.name == name) {
      p.group = g;
      return SetFloat(p.name, db);
    }
  parameters_.push_back({std::move(name), g});
  return SetFloat(parameters_.back().name, db);
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
  for (auto& p : parameters_) {
    if (p.name != name) continue;
    // NaN is handled first because std::clamp would let it through.
    float v = std::isnan(db) ? kSilentDb : std::clamp(db, kSilentDb, kMaxDb);
    groups_[static_cast<size_t>(p.group)].volumeDb = v;
    if (onChanged_) onChanged_();
    return true;
  }
  log::Warning("AudioMixer: no exposed parameter '" + std::string(name) + "'");
  return false;
}

bool AudioMixer::GetFloat(std::string_view name, float& db) const {
  for (auto& p : parameters_)
    if (p.name == name) {
      db = groups_[static_cast<size_t>(p.group)].volumeDb;
      return true;
    }
  return false;
}

std::vector<std::string> AudioMixer::ExposedParameters() const {
  std::vector<std::string> out;
  for (auto& p : parameters_) out.push_back(p.name);
  return out;
}

const AudioMixer::Group* AudioMixer::FindGroup(std::string_view nameOrPath) const {
  int i = GroupIndex(nameOrPath);
  return i < 0 ? nullptr : &groups_[static_cast<size_t>(i)];
}

float AudioMixer::GroupGain(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return DbToGain(groups_[0].volumeDb);
  int i = GroupIndex(nameOrPath);
  if (i < 0) i = 0;
  float gain = 1;
  // Multiplies from the group up to Master: with both at -20 dB the result is 0.1 * 0.1 = 0.01. A
  // silent ancestor silences everything below it.
  for (; i >= 0; i = groups_[static_cast<size_t>(i)].parent)
    gain *= DbToGain(groups_[static_cast<size_t>(i)].volumeDb);
  return gain;
}

}  // namespace engine
