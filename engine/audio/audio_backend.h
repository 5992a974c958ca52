#pragma once
// What the audio toolkit asks of a sound output. The toolkit does all the bookkeeping (library,
// delays, categories, mute, mixer) and hands a backend only voices with their final gain.
//
// - `StartVoice`: play this sound (its clip, or the placeholder tone when it has none) from
//   `startTime` seconds in, at `gain` (linear), looping or not, fading in over `fadeIn` seconds.
// - `SetVoiceGain`: a new gain for a playing voice (a volume, mute or mixer change).
// - `StopVoice`: fade the voice out over `fade` seconds (0: at once) and drop it.
// - A voice that is not looping ends by itself at the end of its sound.
// Calls come from the main thread. Unknown voice ids are ignored.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/placeholder_sound.h"
#include "engine/audio/sound_clip.h"

namespace engine {

struct VoiceStart {
  uint32_t voice = 0;
  std::string sound;  // the id played
  SoundKind kind = SoundKind::Effect;
  PlaceholderSound tone;
  std::shared_ptr<const SoundClip> clip;  // null: the tone plays
  float gain = 1;
  float startTime = 0;
  bool loop = false;
  float fadeIn = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // True when the voices are really heard (a device is open).
  virtual bool HasDevice() const = 0;
  virtual void StartVoice(const VoiceStart& voice) = 0;
  virtual void SetVoiceGain(uint32_t voice, float gain) = 0;
  virtual void StopVoice(uint32_t voice, float fade) = 0;
  virtual void StopAllVoices() = 0;
};

// Plays through SDL2 on the default output device. Null, with the reason in `whyNot`, when the
// build has no SDL, SDL audio does not start, no device opens, or the driver is one that plays
// to nowhere ("dummy", "disk").
std::unique_ptr<AudioBackend> OpenSdlAudioBackend(std::string* whyNot = nullptr);

}  // namespace engine
