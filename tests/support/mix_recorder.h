#pragma once
// What a player would hear of a scripted game: a backend that notes every voice request at the
// audio toolkit's clock, installed on the app's toolkit with the shipped clips for as long as
// it lives; `Render` then plays the requests through the real mixer (`engine::Synth` with its
// master bus) and measures the mix: the output's peak, and each effect's level over the music
// while it sounds.
//
//   testing_support::MixRecorder mix;
//   ... play a game ...
//   const auto report = mix.Render();
//   EXPECT_LT(report.peak, 1.0f);

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/audio/synth.h"
#include "ui/audio/audio_setup.h"

namespace testing_support {

// How far every effect stands above the music under it (its loudest moment against the music's
// RMS); the two ticks that sound once a frame (a traced tile, a counting score) only need to be
// heard over it.
inline constexpr float kEffectsOverMusicDb = 10.0f;
inline constexpr float kTicksOverMusicDb = 0.0f;
inline bool IsFrameTick(const std::string& sound) {
  return sound == "NQ_Larkmoor_Cards_Select" || sound == "NQ_Larkmoor_Match_PointsCounter";
}

class MixRecorder {
 public:
  struct Request {
    enum Kind { Start, Gain, Stop, StopAll } kind = Start;
    double clock = 0;
    engine::VoiceStart start;  // Start
    uint32_t voice = 0;
    float value = 0;  // gain or fade
  };

  // One effect as heard, in dB of full scale: its loudest `kBurst` seconds (RMS), and the music
  // bus's RMS over its first `kWindow` seconds (or its length).
  struct EffectLevel {
    std::string sound;
    double at = 0;
    float effectDb = -120;
    float musicDb = -120;
    float OverMusic() const { return effectDb - musicDb; }
  };
  struct Report {
    float peak = 0;        // largest output sample
    int fullScale = 0;     // output samples at or above full scale
    double seconds = 0;    // length rendered
    float musicDb = -120;  // the music bus's RMS where no effect sounds
    std::vector<EffectLevel> effects;
  };

  static constexpr int kRate = 24000;
  static constexpr double kWindow = 0.4;
  static constexpr double kBurst = 0.05;

  MixRecorder() {
    auto& toolkit = engine::AudioToolkit::Instance();
    RegisterAppSoundLibrary(toolkit);
    toolkit.SetBackend(std::make_unique<Backend>(this));
  }
  ~MixRecorder() { engine::AudioToolkit::Instance().SetBackend(nullptr); }
  MixRecorder(const MixRecorder&) = delete;
  MixRecorder& operator=(const MixRecorder&) = delete;

  const std::vector<Request>& Requests() const { return requests_; }
  int Starts(engine::SoundKind kind) const {
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [&](const Request& r) {
      return r.kind == Request::Start && r.start.kind == kind;
    }));
  }

  // Plays every request from the first one's clock to `tail` seconds after the last.
  Report Render(double tail = 1.0) const {
    Report report;
    if (requests_.empty()) return report;
    engine::Synth synth(kRate);
    const double begin = requests_.front().clock;
    const double end = requests_.back().clock + tail;
    const auto total = static_cast<size_t>((end - begin) * kRate) + 1;
    std::vector<float> out, music, effects;
    out.reserve(total);
    music.reserve(total);
    effects.reserve(total);
    std::vector<float> block;
    engine::BusLevels levels;
    size_t next = 0;
    struct Heard {
      std::string sound;
      size_t from, to;
    };
    std::vector<Heard> heard;
    while (out.size() < total) {
      const double now = begin + static_cast<double>(out.size()) / kRate;
      for (; next < requests_.size() && requests_[next].clock <= now; ++next) {
        const Request& r = requests_[next];
        switch (r.kind) {
          case Request::Start:
            synth.Start(r.start);
            if (r.start.kind == engine::SoundKind::Effect && r.start.gain > 0) {
              const double length = r.start.clip ? r.start.clip->Length() : r.start.tone.length;
              const auto span = static_cast<size_t>(std::min(length, kWindow) * kRate);
              heard.push_back({r.start.sound, out.size(), out.size() + std::max<size_t>(span, 1)});
            }
            break;
          case Request::Gain: synth.SetGain(r.voice, r.value); break;
          case Request::Stop: synth.Stop(r.voice, r.value); break;
          case Request::StopAll: synth.StopAll(); break;
        }
      }
      // Up to the next request, at most 10 ms at a time.
      double until = next < requests_.size() ? requests_[next].clock : end;
      auto frames = static_cast<size_t>(std::ceil((until - now) * kRate));
      frames = std::clamp<size_t>(frames, 1, std::min<size_t>(kRate / 100, total - out.size()));
      block.resize(frames);
      synth.Render(block.data(), static_cast<int>(frames), 1, &levels);
      out.insert(out.end(), block.begin(), block.end());
      music.insert(music.end(), levels.music.begin(), levels.music.end());
      effects.insert(effects.end(), levels.effects.begin(), levels.effects.end());
    }
    report.seconds = static_cast<double>(out.size()) / kRate;
    for (float s : out) {
      report.peak = std::max(report.peak, std::abs(s));
      if (std::abs(s) >= 1.0f) ++report.fullScale;
    }
    std::vector<bool> busy(out.size(), false);
    for (const Heard& h : heard) {
      const size_t to = std::min(h.to, out.size());
      for (size_t i = h.from; i < to; ++i) busy[i] = true;
      report.effects.push_back({h.sound, static_cast<double>(h.from) / kRate, LoudestDb(effects, h.from, to),
                                Db(music, h.from, to)});
    }
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < music.size(); ++i)
      if (!busy[i]) {
        sum += static_cast<double>(music[i]) * music[i];
        ++count;
      }
    report.musicDb = count ? ToDb(sum / static_cast<double>(count)) : -120.0f;
    return report;
  }

 private:
  class Backend final : public engine::AudioBackend {
   public:
    explicit Backend(MixRecorder* owner) : owner_(owner) {}
    bool HasDevice() const override { return true; }
    void StartVoice(const engine::VoiceStart& v) override { Note(Request::Start, 0, 0, &v); }
    void SetVoiceGain(uint32_t voice, float gain) override { Note(Request::Gain, voice, gain); }
    void StopVoice(uint32_t voice, float fade) override { Note(Request::Stop, voice, fade); }
    void StopAllVoices() override { Note(Request::StopAll, 0, 0); }

   private:
    void Note(Request::Kind kind, uint32_t voice, float value, const engine::VoiceStart* start = nullptr) {
      Request r;
      r.kind = kind;
      r.clock = engine::AudioToolkit::Instance().Clock();
      if (start) r.start = *start;
      r.voice = voice;
      r.value = value;
      owner_->requests_.push_back(std::move(r));
    }
    MixRecorder* owner_;
  };

  static float ToDb(double meanSquare) {
    return meanSquare > 1e-12 ? static_cast<float>(10.0 * std::log10(meanSquare)) : -120.0f;
  }
  static float Db(const std::vector<float>& bus, size_t from, size_t to) {
    if (to <= from) return -120.0f;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(bus[i]) * bus[i];
    return ToDb(sum / static_cast<double>(to - from));
  }

  // The RMS of the loudest `kBurst` seconds between `from` and `to` (steps of a fifth of that).
  static float LoudestDb(const std::vector<float>& bus, size_t from, size_t to) {
    const auto burst = static_cast<size_t>(kBurst * kRate);
    if (to <= from + burst) return Db(bus, from, to);
    float best = -120.0f;
    for (size_t at = from; at + burst <= to; at += burst / 5) best = std::max(best, Db(bus, at, at + burst));
    return best;
  }

  std::vector<Request> requests_;
};

// The mix of a played game: never at full scale, music under it, and every effect that sounds
// over music clearly above it.
inline void ExpectAClearMix(const MixRecorder& recorder, const char* game) {
  const MixRecorder::Report report = recorder.Render();
  SCOPED_TRACE(game);
  ASSERT_GT(recorder.Starts(engine::SoundKind::Music), 0) << "music played";
  ASSERT_GT(report.effects.size(), 10u) << "effects played";
  EXPECT_EQ(report.fullScale, 0);
  EXPECT_LT(report.peak, 0.9f) << "a decibel of headroom under full scale";
  EXPECT_GT(report.musicDb, -45.0f) << "the music is heard";
  int overMusic = 0;
  if (std::getenv("MIX_VERBOSE"))
    for (const MixRecorder::EffectLevel& e : report.effects)
      std::printf("%-44s %6.2f s  effect %6.1f  music %6.1f  over %5.1f\n", e.sound.c_str(), e.at, e.effectDb,
                  e.musicDb, e.OverMusic());
  for (const MixRecorder::EffectLevel& e : report.effects) {
    if (e.musicDb < -60 || e.effectDb < -50) continue;  // alone, or a whisper
    ++overMusic;
    EXPECT_GE(e.OverMusic(), IsFrameTick(e.sound) ? kTicksOverMusicDb : kEffectsOverMusicDb) << e.sound << " at " << e.at << " s: " << e.effectDb
                                                  << " dB over music at " << e.musicDb << " dB";
  }
  EXPECT_GT(overMusic, 5) << "effects met the music";
}

}  // namespace testing_support
