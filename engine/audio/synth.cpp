/*
 * Mixes the active voices into two mono buses, then passes those sample by sample through ducking
 * and limiting to the output. Start, SetGain and Stop only edit the voice list; Render moves the
 * voices' gains, fades and clocks forward and drops the finished ones. The duck, effect envelope
 * and limiter states carry over from one Render to the next, so block edges do not show in the
 * gain, and StopAll leaves them as they are.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Gain changes glide over about 10 ms so that they do not click.
constexpr float kGainRampSeconds = 0.01f;
// An effect bus sample above this ducks the music.
constexpr float kDuckThreshold = 0.004f;
constexpr float kEnvelopeFallSeconds = 0.05f;

// The share of the way a one-pole glide covers per sample with time constant `seconds`.
float Step(float seconds, double dt) {
  // No usable time constant means jumping at once; the negated test also catches NaN.
  if (!(seconds > 0)) return 1.0f;
  return static_cast<float>(1.0 - std::exp(-dt / seconds));
}
}  // namespace

Synth::Synth(int sampleRate, MasterBus master)
    : sampleRate_(sampleRate > 0 ? sampleRate : 48000), master_(master) {}

void Synth::Start(const VoiceStart& v) {
  // Replaces a voice already using this id, so ids stay unique in voices_, which lets Stop return
  // after its first match.
  Stop(v.voice, 0);
  Voice voice{};
  voice.id = v.voice;
  voice.kind = v.kind;
  voice.tone = v.tone;
  voice.clip = v.clip;
  voice.length = v.clip ? v.clip->Length() : v.tone.length;
  voice.time = std::max(0.0f, v.startTime);
  voice.gain = v.fadeIn > 0 ? 0.0f : v.gain;
  voice.target = v.gain;
  voice.loop = v.loop;
  voice.fadeIn = std::max(0.0f, v.fadeIn);
  voice.fadeInAt = voice.time;
  voice.stopping = false;
  voices_.push_back(voice);
}

void Synth::SetGain(uint32_t id, float gain) {
  for (auto& v : voices_)
    if (v.id == id) v.target = gain;
}

void Synth::Stop(uint32_t id, float fade) {
  for (auto it = voices_.begin(); it != voices_.end(); ++it) {
    if (it->id != id) continue;
    if (fade > 0) {
      it->stopping = true;
      // At least one sample, as a very short fade would round to 0: 0.00001 s at 48000 Hz is 0.48
      // samples.
      it->fadeLength = std::max<int64_t>(1, std::llround(static_cast<double>(fade) * sampleRate_));
      it->fadeLeft = it->fadeLength;
    } else {
      voices_.erase(it);
    }
    return;
  }
}

void Synth::StopAll() {
  voices_.clear();
}

void Synth::Render(float* out, int frames, int channels, BusLevels* levels) {
  if (channels < 1 || frames < 1) return;
  const double dt = 1.0 / sampleRate_;
  // At 48000 Hz this is about 0.0021 per sample, so a swing from 0 to 1 takes 480 samples.
  const float ramp = static_cast<float>(dt / kGainRampSeconds);
  const auto n = static_cast<size_t>(frames);
  music_.assign(n, 0.0f);  // both keep their capacity between calls
  effects_.assign(n, 0.0f);
  for (auto& v : voices_) {
    std::vector<float>& bus = v.kind == SoundKind::Music ? music_ : effects_;
    for (int i = 0; i < frames; ++i) {
      if (v.stopping && v.fadeLeft <= 0) break;
      // Only a voice with an effect tone ends by its length; one with a music tone plays on until
      // stopped, even without loop.
      if (!v.loop && v.tone.kind == SoundKind::Effect && v.time >= v.length) break;
      float diff = v.target - v.gain;
      v.gain += std::clamp(diff, -ramp, ramp);
      float env = 1;
      if (v.fadeIn > 0) {
        double in = (v.time - v.fadeInAt) / v.fadeIn;
        if (in < 1) {
          env *= static_cast<float>(in);
          // Keeping gain at target means no second ramp starts when the fade-in ends.
          v.gain = v.target;  // the fade-in is the ramp
        }
      }
      if (v.stopping) {
        env *= static_cast<float>(v.fadeLeft) / static_cast<float>(v.fadeLength);
        --v.fadeLeft;
      }
      double t = v.time;
      if (v.loop && v.length > 0) t = std::fmod(t, v.length);
      const float sample = v.clip ? v.clip->Sample(t, v.loop || v.tone.kind == SoundKind::Music)
                                  : PlaceholderSample(v.tone, t);
      bus[static_cast<size_t>(i)] += v.gain * env * sample;
      v.time += dt;
    }
  }
  // These tests mirror the two breaks above; a voice that broke out but failed them would stay in
  // the list, silent.
  std::erase_if(voices_, [](const Voice& v) {
    return (v.stopping && v.fadeLeft <= 0) ||
           (!v.loop && v.tone.kind == SoundKind::Effect && v.time >= v.length);
  });

  // Decibels to linear gain: -6 dB gives 10^(-0.3), about 0.5.
  const float headroom = std::pow(10.0f, master_.headroomDb / 20.0f);
  const float musicLevel = std::pow(10.0f, master_.musicDb / 20.0f);
  const float ducked = std::pow(10.0f, master_.duckDb / 20.0f);
  const float duckDown = Step(master_.duckAttack, dt);
  const float duckUp = Step(master_.duckRelease, dt);
  const float limiterUp = Step(master_.limiterRelease, dt);
  const float envelopeFall = 1.0f - Step(kEnvelopeFallSeconds, dt);
  const float ceiling = std::clamp(master_.ceiling, 0.01f, 1.0f);
  if (levels) {
    levels->music.resize(n);
    levels->effects.resize(n);
  }
  for (size_t i = 0; i < n; ++i) {
    // Any effect louder than a whisper ducks the music fully (its peak envelope, so that the
    // duck holds through the effect's zero crossings).
    effectEnvelope_ = std::max(std::abs(effects_[i]), effectEnvelope_ * envelopeFall);
    const float duckTarget = effectEnvelope_ > kDuckThreshold ? ducked : 1.0f;
    // Falling uses the attack rate and rising the release rate, so with the default times the
    // music dips quickly and returns slowly.
    duck_ += (duckTarget - duck_) * (duckTarget < duck_ ? duckDown : duckUp);
    const float music = music_[i] * musicLevel * duck_ * headroom;
    const float effects = effects_[i] * headroom;
    if (levels) {
      levels->music[i] = music;
      levels->effects[i] = effects;
    }
    const float mixed = music + effects;
    const float peak = std::abs(mixed);
    // A peak of 1.5 under a ceiling of 0.891 needs a gain of 0.594.
    const float need = peak > ceiling ? ceiling / peak : 1.0f;
    // Down at once, back up slowly: the gain never exceeds what this sample needs.
    limiter_ = need < limiter_ ? need : std::min(need, limiter_ + (need - limiter_) * limiterUp);
    // limiter_ is already at most need, so the clamp only trims rounding excess.
    const float s = std::clamp(mixed * limiter_, -ceiling, ceiling);
    for (int c = 0; c < channels; ++c) out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = s;
  }
}

}  // namespace engine
