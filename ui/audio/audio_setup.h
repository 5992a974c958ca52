#pragma once
// The app's audio data: the toolkit's sound library and the audio manager's set-up.
//
// Library (`RegisterAppSoundLibrary`): one entry per AudioSFXNames and AudioMusicNames name.
// Effects are in the category "SFX"; the Vizo Revov game's effects (Intro_VizoRevov to
// Match_BonusHand, and nq_audio_gp_rejected_v1) on the mixer group "GP_SFX", every other effect
// on "SH_SFX", so that the two effect parameters cover every effect. Music is in the category
// "MusicList" on the group "Music". The toolkit's clips come from the shipped WAV files
// ("Audio/<id>" resources, `kSoundClipFolder`; made by tools/sounds, see `ShippedSoundClip`);
// an id without a file plays its placeholder tone.
//
// Audio manager ("Prefabs/AudioManager", `BuildAudioManager`): an object "AudioManager" with
// the manager and four children, each an `AudioSource` with its `AudioSourceClips`:
//   "Music"       group "Music", category "MusicList", looping: the six music clips
//   "GameplaySFX" group "GP_SFX": the Vizo Revov and countdown clips
//   "HoldemSFX"   group "SH_SFX": the Zudorovod Iviz clips
//   "MenuSFX"     group "SH_SFX": the general button and swipe clips
// Every clip name except the two DELETED_ ones is set up once; a clip's id is
// "AudioClips/" + its name (`AudioClipId`).

#include <memory>
#include <string>
#include <string_view>

#include "ui/audio/audio_names.h"

namespace engine {
struct SoundClip;
class AudioToolkit;
class SceneObject;
class TemplateRegistry;
class World;
}  // namespace engine

inline constexpr const char* kAudioManagerTemplate = "Prefabs/AudioManager";
inline constexpr const char* kSoundClipFolder = "Audio/";

// The clip of a sound id from the resource folder, or null (a file that does not read is
// logged).
std::shared_ptr<const engine::SoundClip> ShippedSoundClip(std::string_view id);

void RegisterAppSoundLibrary(engine::AudioToolkit& toolkit);
std::string AudioClipId(AudioClipNames name);
engine::SceneObject* BuildAudioManager(engine::World& world, engine::SceneObject* parent);
void RegisterAudioTemplates(engine::TemplateRegistry& registry);
