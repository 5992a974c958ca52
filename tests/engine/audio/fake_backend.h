#pragma once
// A backend that records what the toolkit asks of it, as SDL would receive it. What it records
// lives in a shared journal, so a test can read it after the toolkit dropped the backend.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace testing_support {

struct FakeAudioJournal {
  struct Call {
    std::string what;  // "start", "gain", "stop", "stopAll"
    uint32_t voice = 0;
    float value = 0;  // gain or fade
  };

  // The voice started last for a sound id; null when none.
  const engine::VoiceStart* Started(const std::string& sound) const {
    for (auto it = starts.rbegin(); it != starts.rend(); ++it)
      if (it->sound == sound) return &*it;
    return nullptr;
  }

  std::vector<engine::VoiceStart> starts;
  std::vector<Call> calls;
  std::map<uint32_t, float> gains;
  std::map<uint32_t, std::string> playing;  // voices not stopped (one-shots may have ended)
};

class FakeAudioBackend : public engine::AudioBackend {
 public:
  explicit FakeAudioBackend(std::shared_ptr<FakeAudioJournal> journal) : j_(std::move(journal)) {}

  bool HasDevice() const override { return true; }
  void StartVoice(const engine::VoiceStart& v) override {
    j_->starts.push_back(v);
    j_->calls.push_back({"start", v.voice, v.gain});
    j_->gains[v.voice] = v.gain;
    j_->playing[v.voice] = v.sound;
  }
  void SetVoiceGain(uint32_t voice, float gain) override {
    j_->calls.push_back({"gain", voice, gain});
    j_->gains[voice] = gain;
  }
  void StopVoice(uint32_t voice, float fade) override {
    j_->calls.push_back({"stop", voice, fade});
    j_->playing.erase(voice);
  }
  void StopAllVoices() override {
    j_->calls.push_back({"stopAll", 0, 0});
    j_->playing.clear();
  }

 private:
  std::shared_ptr<FakeAudioJournal> j_;
};

}  // namespace testing_support
