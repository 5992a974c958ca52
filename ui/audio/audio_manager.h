#pragma once
// The app's own clip player: clip names (AudioClipNames) mapped to clips and sources set up
// under its object, with music and effect switches on the audio mixer.
//
// - `NQInitialize` registers the singleton and builds the clip table from every
//   `AudioSourceClips` among the active objects at and under the manager's object, in hierarchy
//   order, each component's records in list order. A name set up twice is a configuration
//   error: logged, and the later record is skipped (the table is still built).
// - `PlaySound(name, loop)`: nothing when `_mute` is set or the name has no entry; on the music
//   source the source's looping becomes `loop` (effect sources keep theirs); then the entry's
//   clip replaces whatever its source plays.
// - `ToggleMusic` / `ToggleSFX` flip `MusicMuted` / `SFXMuted` and set the mixer parameters
//   ("musicVol"; "gpSFXVol" and "shSFXVol") to 0 dB when now on and -80 dB when now muted;
//   they return the new muted state. A mixer without the groups "Music", "SH_SFX" or "GP_SFX"
//   is a configuration error (logged on each toggle; the state still flips).
// The mixer is the one set in `audioMixer`, else the audio toolkit's own.

#include <map>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "framework/boot/bootstrappable.h"
#include "framework/core/nq_singleton.h"
#include "ui/audio/audio_names.h"
#include "ui/audio/audio_source.h"

namespace engine {
class AudioMixer;
}

// Clips that one source plays, placed on children of the audio manager's object.
class AudioSourceClips : public engine::Component {
 public:
  struct AudioClipAndName {
    AudioClipNames AudioClipName = AudioClipNames::qr_aud_general_buttonPress_v1;
    ::AudioClip AudioClip;
  };

  engine::Handle<AudioSource> audioSource;
  std::vector<AudioClipAndName> audioClipNames;
};

class AudioManager : public NQSingleton<AudioManager>, public IBootstrappable {
 public:
  struct AudioClipData {
    AudioClipNames audioClipName = AudioClipNames::qr_aud_general_buttonPress_v1;
    engine::Handle<AudioSource> audioSource;
    AudioClip audioClip;
  };

  engine::AudioMixer* audioMixer = nullptr;  // null: the audio toolkit's mixer
  engine::Handle<AudioSource> _musicAudioSource;
  bool _mute = false;  // no sound at all

  bool MusicMuted() const { return musicMuted_; }
  bool SFXMuted() const { return sfxMuted_; }

  void NQInitialize() override;

  void PlaySound(AudioClipNames clipName, bool loop);
  void StopSound(AudioClipNames clipName);
  void StopAllMusic();
  // Sets the mixer's exposed parameter `effect` to `value` (dB).
  void ChangeEffect(std::string_view effect, float value);
  bool ToggleMusic();
  bool ToggleSFX();

  const std::map<AudioClipNames, AudioClipData>& Clips() const { return _audioClips; }
  engine::AudioMixer& Mixer() const;

 private:
  bool CheckGroup(std::string_view group) const;

  std::map<AudioClipNames, AudioClipData> _audioClips;
  bool musicMuted_ = false;
  bool sfxMuted_ = false;
};
