#pragma once
// The audio toolkit: sound effects and music played by their text id, with categories, a global
// mute, the mixer, and a log of every request.
//
// Library: `Register` gives an id its kind, category, mixer group, volume and looping. An id
// that was never registered still plays, as an effect in the category "SFX" on the "Master"
// group (or as music in "MusicList" on "Music").
//
// Clips: the clip source (`SetClipSource`) gives the recorded sound of an id, asked once per id
// (a miss is remembered too); an id without a clip plays its placeholder sound. A sound lasts
// as long as its clip (or tone): one-shots end there, music loops over it.
//
// Requests:
// - `Play(id, volume, delay, startTime)`: an effect, `delay` seconds from now, starting
//   `startTime` seconds into the sound. Effects overlap freely.
// - `PlayMusic(id, volume, delay, startTime)`: one music track at a time; a new track
//   replaces the current one (and a track waiting for its delay). When a track is heard at that
//   moment the two cross-fade over `MusicCrossfade()` seconds; otherwise the new one starts at
//   full level. Music loops.
// - `StopMusic(fade)`: the current track fades out over `fade` seconds; `CurrentMusic()` is
//   empty at once. `StopAll()` stops every sound at once, delayed ones included.
//
// Levels: a voice's gain is volume × the entry's volume × its category's volume × its mixer
// group's gain. The global mute silences effects only (music follows its category, "MusicList",
// so that the app's music and effect switches stay independent); effects requested while muted
// are recorded but not started. Changes apply at once to what is playing.
//
// Log: every request is recorded, newest first, whether or not a device plays it (a capacity
// bounds it; the oldest entries go first).
//
// Clock: delays, music time and the end of effects follow `Update(seconds)`; in the app an
// `AudioToolkitUpdater` component calls it at the start of every frame with the unscaled delta.
//
// Output: with no backend, or a backend without a device, sounds are only recorded.
// `OpenDevice()` tries SDL. Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/placeholder_sound.h"
#include "engine/audio/sound_clip.h"

namespace engine {

struct SoundEntry {
  std::string id;
  SoundKind kind = SoundKind::Effect;
  std::string category;  // empty: "SFX" for effects, "MusicList" for music
  std::string group;     // mixer group; empty: "Master" for effects, "Music" for music
  float volume = 1;
  bool loop = false;  // effects only; music always loops
};

enum class AudioRequest { Effect, Music, StopMusic, StopAll, StopEffect };

struct PlayRecord {
  AudioRequest request = AudioRequest::Effect;
  std::string id;  // empty for StopMusic and StopAll
  float volume = 1;
  float delay = 0;
  float startTime = 0;
  float fade = 0;  // StopMusic
  std::string category;
  float clock = 0;  // the toolkit's clock at the request
  int frame = -1;   // the current world's frame number, -1 without a world
  bool muted = false;
  bool registered = false;
};

class AudioToolkit {
 public:
  static constexpr const char* kMusicCategory = "MusicList";
  static constexpr const char* kEffectCategory = "SFX";

  AudioToolkit();  // records only, default mixer
  explicit AudioToolkit(std::unique_ptr<AudioBackend> backend);
  ~AudioToolkit();
  AudioToolkit(const AudioToolkit&) = delete;
  AudioToolkit& operator=(const AudioToolkit&) = delete;

  // The app's toolkit: the one set with SetInstance, else a process-wide recording toolkit.
  static AudioToolkit& Instance();
  static void SetInstance(AudioToolkit* toolkit);  // null: back to the process-wide one

  // --- output
  // Tries the SDL device; false (logged once, as information) when there is none.
  bool OpenDevice();
  // Null: record only. What is playing moves to the new backend (music at its current time).
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend* Backend() const { return backend_.get(); }
  bool HasDevice() const { return backend_ && backend_->HasDevice(); }

  // --- library
  void Register(SoundEntry entry);
  const SoundEntry* Find(std::string_view id) const;

  // --- clips
  using ClipSource = std::function<std::shared_ptr<const SoundClip>(std::string_view id)>;
  // Replaces the source and forgets every clip asked for so far; null: placeholders only.
  void SetClipSource(ClipSource source);
  // The id's clip from the source (asked once), or null.
  std::shared_ptr<const SoundClip> Clip(std::string_view id);
  // Seconds one pass of the id's sound lasts: its clip's length, else its placeholder's.
  double SoundLength(std::string_view id, SoundKind kind);

  // --- requests
  void Play(std::string_view id);
  void Play(std::string_view id, float volume, float delay = 0, float startTime = 0);
  // Stops every playing or waiting instance of an effect.
  void Stop(std::string_view id);
  void PlayMusic(std::string_view id);
  void PlayMusic(std::string_view id, float volume, float delay = 0, float startTime = 0);
  void StopMusic(float fade = 0);
  void StopAll();

  // The current track's id (also while it waits for its delay); empty when none.
  const std::string& CurrentMusic() const { return music_.id; }
  bool IsMusicPlaying() const { return !music_.id.empty(); }
  // Seconds into the current track's loop; its start time while it waits; 0 without music.
  float MusicTime() const;
  float MusicCrossfade() const { return crossfade_; }
  void SetMusicCrossfade(float seconds) { crossfade_ = seconds > 0 ? seconds : 0; }
  // Effects playing or waiting.
  int ActiveEffectCount() const;

  // --- levels
  float GetCategoryVolume(std::string_view category) const;         // 1 for a category never set
  void SetCategoryVolume(std::string_view category, float volume);  // clamped to [0, 1]
  bool IsMuted() const { return muted_; }
  void SetMuted(bool muted);
  AudioMixer& Mixer() { return mixer_; }
  const AudioMixer& Mixer() const { return mixer_; }

  // --- log
  const std::deque<PlayRecord>& PlayLog() const { return log_; }  // newest first
  void ClearPlayLog() { log_.clear(); }
  void SetPlayLogCapacity(size_t entries);
  // Effect and music requests for the id still in the log.
  int CountPlays(std::string_view id) const;

  // --- clock
  void Update(float seconds);
  double Clock() const { return clock_; }

 private:
  struct Voice {
    uint32_t id = 0;
    std::string sound;
    SoundKind kind = SoundKind::Effect;
    std::string category;
    std::string group;
    float volume = 1;
    float startTime = 0;
    bool loop = false;
    PlaceholderSound tone;
    std::shared_ptr<const SoundClip> clip;
    double length = 0;  // seconds of one pass
    double due = 0;   // clock at which it starts
    double ends = 0;  // clock at which a one-shot ends
    bool started = false;
    float gain = -1;  // last gain sent
    float fadeIn = 0;
  };
  struct Music {
    std::string id;
    uint32_t voice = 0;
  };

  SoundEntry Resolve(std::string_view id, SoundKind kind, bool& registered) const;
  void Record(PlayRecord record);
  // Records a play request and resolves its sound.
  SoundEntry RecordPlay(AudioRequest request, std::string_view id, float volume, float delay,
                        float startTime);
  // A voice for the sound, not yet due or started.
  Voice MakeVoice(const SoundEntry& e, SoundKind kind, float volume, float startTime);
  float GainOf(const Voice& v) const;
  void StartVoice(Voice& v);
  void RefreshGains();
  Voice* FindVoice(uint32_t id);
  const Voice* FindVoice(uint32_t id) const;
  void DropVoice(uint32_t id, float fade);

  std::unique_ptr<AudioBackend> backend_;
  AudioMixer mixer_;
  std::map<std::string, SoundEntry, std::less<>> library_;
  ClipSource clipSource_;
  std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> clips_;
  std::map<std::string, float, std::less<>> categories_;
  std::vector<Voice> voices_;
  Music music_;
  float crossfade_ = 1.0f;
  bool muted_ = false;
  double clock_ = 0;
  uint32_t nextVoice_ = 0;
  std::deque<PlayRecord> log_;
  size_t logCapacity_ = 512;
  bool reportedNoDevice_ = false;
};

}  // namespace engine
