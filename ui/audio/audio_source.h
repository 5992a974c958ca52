#pragma once
// A sound source on a scene object: plays one clip at a time through the audio toolkit, on a
// mixer group.
//
// - A clip is a sound of the toolkit's library, named by id ("AudioClips/<name>"); `Play`
//   (re)registers that id with the source's group, category and looping before it plays, so a
//   clip sounds through whichever source plays it last.
// - `Play` replaces what the source was playing; `Stop` stops it. Disabling or destroying the
//   source stops it too.
// - A looping clip plays until stopped; a one-shot ends by itself (`PlayingClip` still names it
//   until the source plays or stops something else).

#include <string>

#include "engine/core/component.h"

namespace engine {
class AudioToolkit;
}

// A sound clip: the id of a sound in the toolkit's library. Empty: no clip.
struct AudioClip {
  std::string id;
  bool IsNull() const { return id.empty(); }
  bool operator==(const AudioClip&) const = default;
};

class AudioSource : public engine::Component {
 public:
  AudioClip clip;
  bool loop = false;
  float volume = 1;
  std::string outputGroup;  // mixer group name or path; empty: "Master"
  std::string category;     // toolkit category; empty: "SFX"

  void Play();
  void Stop();
  // The clip id of the last Play not stopped since; empty when none.
  const std::string& PlayingClip() const { return playing_; }

  // The toolkit it plays through; null (the default): engine::AudioToolkit::Instance().
  void SetToolkit(engine::AudioToolkit* toolkit) { toolkit_ = toolkit; }
  engine::AudioToolkit& Toolkit() const;

 protected:
  void OnDisabled() override { Stop(); }
  void OnDestroyed() override { Stop(); }

 private:
  engine::AudioToolkit* toolkit_ = nullptr;
  std::string playing_;
};
