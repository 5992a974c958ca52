#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Gain changes glide over about 10 ms so that they do not click.
constexpr float kGainRampSeconds = 0.01f;
}  // namespace

Synth::Synth(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {}

void Synth::Start(const VoiceStart& v) {
  Stop(v.voice, 0);
  Voice voice{};
  voice.id = v.voice;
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

void Synth::Render(float* out, int frames, int channels) {
  if (channels < 1 || frames < 1) return;
  const double dt = 1.0 / sampleRate_;
  const float ramp = static_cast<float>(dt / kGainRampSeconds);
  mix_.assign(static_cast<size_t>(frames), 0.0f);  // keeps its capacity between calls
  std::vector<float>& mix = mix_;
  for (auto& v : voices_) {
    for (int i = 0; i < frames; ++i) {
      if (v.stopping && v.fadeLeft <= 0) break;
      if (!v.loop && v.tone.kind == SoundKind::Effect && v.time >= v.length) break;
      float diff = v.target - v.gain;
      v.gain += std::clamp(diff, -ramp, ramp);
      float env = 1;
      if (v.fadeIn > 0) {
        double in = (v.time - v.fadeInAt) / v.fadeIn;
        if (in < 1) {
          env *= static_cast<float>(in);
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
      mix[static_cast<size_t>(i)] += v.gain * env * sample;
      v.time += dt;
    }
  }
  std::erase_if(voices_, [](const Voice& v) {
    return (v.stopping && v.fadeLeft <= 0) ||
           (!v.loop && v.tone.kind == SoundKind::Effect && v.time >= v.length);
  });
  for (int i = 0; i < frames; ++i) {
    float s = std::clamp(mix[static_cast<size_t>(i)], -1.0f, 1.0f);
    for (int c = 0; c < channels; ++c) out[i * channels + c] = s;
  }
}

}  // namespace engine
