/*
 * Plays named clips through the sources they were set up with. Initialisation fills the table that
 * playing and stopping look names up in, so before it runs those calls find nothing and return
 * silently. The music and effect switches act separately, on mixer volumes: a muted sound keeps
 * running unheard, and PlaySound does not consult them.
 */
#include "ui/audio/audio_manager.h"

#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/scene_object.h"
#include "framework/zj_debug.h"

namespace {
constexpr float kOnDb = 0.0f;
constexpr float kMutedDb = -80.0f;
}  // namespace

engine::AudioMixer& AudioManager::Mixer() const {
  return audioMixer ? *audioMixer : engine::AudioToolkit::Instance().Mixer();
}

void AudioManager::NQInitialize() {
  SetUpInstance();
  // Lets a repeated initialisation rebuild the table instead of reporting every name as a
  // duplicate.
  _audioClips.clear();
  for (AudioSourceClips* clips : Owner()->GetComponentsInChildren<AudioSourceClips>(false)) {
    for (const AudioSourceClips::AudioClipAndName& record : clips->audioClipNames) {
      if (_audioClips.contains(record.AudioClipName)) {
        ZJDebug::LogError("AudioManager: the clip name " + engine::NameOf(record.AudioClipName) +
                          " is set up more than once; skipped on " + clips->Owner()->Name());
        continue;
      }
      _audioClips.emplace(
          record.AudioClipName,
          AudioClipData{record.AudioClipName, clips->audioSource, record.AudioClip});
    }
  }
}

void AudioManager::PlaySound(AudioClipNames clipName, bool loop) {
  if (_mute) return;
  auto it = _audioClips.find(clipName);
  if (it == _audioClips.end()) return;
  AudioSource* source = it->second.audioSource.Get();
  if (!source) return;
  // Must precede Play so the new clip starts with the right looping.
  if (source == _musicAudioSource.Get()) source->loop = loop;
  source->clip = it->second.audioClip;
  source->Play();
}

// Stops the source, whatever it plays: if two names share a source, stopping one silences the
// other. Works while `_mute` is set.
void AudioManager::StopSound(AudioClipNames clipName) {
  auto it = _audioClips.find(clipName);
  if (it == _audioClips.end()) return;
  if (AudioSource* source = it->second.audioSource.Get()) source->Stop();
}

void AudioManager::StopAllMusic() {
  if (AudioSource* music = _musicAudioSource.Get()) music->Stop();
}

void AudioManager::ChangeEffect(std::string_view effect, float value) {
  Mixer().SetFloat(effect, value);
}

bool AudioManager::CheckGroup(std::string_view group) const {
  if (Mixer().FindGroup(group)) return true;
  ZJDebug::LogError("AudioManager: the audio mixer has no group \"" + std::string(group) + "\"");
  return false;
}

bool AudioManager::ToggleMusic() {
  musicMuted_ = !musicMuted_;
  // Called for its log entry only; the result does not hold back the volume change.
  CheckGroup("Music");
  ChangeEffect("musicVol", musicMuted_ ? kMutedDb : kOnDb);
  return musicMuted_;
}

bool AudioManager::ToggleSFX() {
  sfxMuted_ = !sfxMuted_;
  CheckGroup("SH_SFX");
  CheckGroup("GP_SFX");
  const float db = sfxMuted_ ? kMutedDb : kOnDb;
  ChangeEffect("gpSFXVol", db);
  ChangeEffect("shSFXVol", db);
  return sfxMuted_;
}
