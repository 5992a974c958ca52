#pragma once
// Generated stand-ins for sound files: every id gets its own sound, derived only from the id's
// text, so a name always sounds the same on every machine.
//
// - An effect is a short tone (0.08 to 0.4 s): a waveform, a pitch, an optional glide and a
//   quick decay.
// - A music track is a soft loop: a quiet chord pad with an arpeggio over it, every partial
//   tuned to a whole number of cycles per loop so that the loop joins without a click.

#include <cstdint>
#include <string_view>

namespace engine {

enum class SoundKind { Effect, Music };

struct PlaceholderSound {
  enum class Wave { Sine, Triangle, Square, Saw };

  SoundKind kind = SoundKind::Effect;
  Wave wave = Wave::Sine;
  float frequency = 440;     // Hz at the start (music: the root)
  float endFrequency = 440;  // Hz at the end (effects)
  float length = 0.2f;       // seconds (music: one loop)
  float level = 0.3f;        // peak amplitude
  // Music only: chord tones in Hz (already tuned to the loop) and seconds per arpeggio note.
  float chord[4] = {0, 0, 0, 0};
  float beat = 0.5f;

  bool operator==(const PlaceholderSound&) const = default;
};

uint64_t HashSoundId(std::string_view id);  // FNV-1a, 64 bits
PlaceholderSound MakePlaceholderSound(std::string_view id, SoundKind kind);

// The sound's mono sample at `seconds` from its start, in [-1, 1]. Effects are silent outside
// [0, length); music repeats every `length` seconds.
float PlaceholderSample(const PlaceholderSound& sound, double seconds);

}  // namespace engine
