#pragma once
// The audio mixer: a tree of named groups under "Master", and exposed float parameters, set by
// name in decibels, that drive a group's volume.
//
// - 0 dB is full level, -80 dB (or less) silence; values are clamped to [-80, 20].
// - A group's gain is its own level times its parent's, up to "Master".
// - `Default()` has the groups "Music", "SH_SFX" and "GP_SFX" with the parameters "musicVol",
//   "shSFXVol" and "gpSFXVol", all at 0 dB.
// - Groups are found by name ("Music") or by path from the top ("Master/Music").
// Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer {
 public:
  static constexpr float kSilentDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;

  struct Group {
    std::string name;
    std::string path;  // "Master/Music"
    int parent = -1;
    float volumeDb = 0;
  };

  AudioMixer();  // just "Master"
  // Copies take the groups and levels; the change callback stays with the object it was set on
  // (assigning a new layout to a toolkit's mixer still notifies the toolkit).
  AudioMixer(const AudioMixer& other) : groups_(other.groups_), parameters_(other.parameters_) {}
  AudioMixer& operator=(const AudioMixer& other);
  static AudioMixer Default();

  // Adds a group under the group at `parentPath`; returns its index, or -1 when the parent is
  // unknown or the name is taken there.
  int AddGroup(std::string name, std::string_view parentPath = "Master");
  // Binds a parameter to a group's volume. False when the group is unknown.
  bool ExposeParameter(std::string name, std::string_view groupPath, float db = 0);

  // False (with a warning) for a parameter that is not exposed.
  bool SetFloat(std::string_view name, float db);
  bool GetFloat(std::string_view name, float& db) const;
  std::vector<std::string> ExposedParameters() const;

  const Group* FindGroup(std::string_view nameOrPath) const;
  const std::vector<Group>& Groups() const { return groups_; }
  // Linear gain of the group, parents included; an empty or unknown name gives Master's gain.
  float GroupGain(std::string_view nameOrPath) const;

  // Called after every change of a level.
  void SetOnChanged(std::function<void()> callback) { onChanged_ = std::move(callback); }

  static float DbToGain(float db);
  static float GainToDb(float gain);

 private:
  struct Parameter {
    std::string name;
    int group;
  };
  int GroupIndex(std::string_view nameOrPath) const;

  std::vector<Group> groups_;
  std::vector<Parameter> parameters_;
  std::function<void()> onChanged_;
};

}  // namespace engine
