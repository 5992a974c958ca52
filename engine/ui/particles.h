#pragma once
// A small 2D particle emitter, drawn by the renderer as part of the UI (win effects, sparkles).
//
// Particles live in the emitter object's local space (origin at its pivot, UI units), so they
// move with the object. Each has a position, a velocity, an age and a lifetime. Every frame
// (scaled time, or unscaled with `useUnscaledTime`):
//   - while playing, `rate` particles per second are emitted (fractions carry over), until
//     `duration` seconds have passed unless `looping`;
//   - each particle ages, falls by `gravity` (units/s², added to its velocity) and moves; one
//     past its lifetime goes.
// A new particle starts at the emitter's pivot, or anywhere inside `emitArea` (a size around the
// pivot) when that is not zero, with a speed in [speedMin, speedMax] towards a direction within
// `spread` degrees either side of `direction` (degrees, 0 = right, 90 = up) and a lifetime in
// [lifetimeMin, lifetimeMax]. Its colour is `colorOverLife` at age / lifetime times the graphic's
// colour; its size runs from `startSize` to `endSize` (units) over its life.
// `Emit(n)` adds a burst at once; `playOnEnable` starts playing (and emits `burst` particles) when
// the component is enabled. At most `maxParticles` live at once; more are dropped. The generator
// is seeded (`Seed`), so a run is the same every time. The particle store is made once per
// capacity: steady play allocates nothing.
// The renderer draws each particle as the sprite `sprite` (default "circle"), tinted by its
// colour and the material's `_Color`, with `_AddColor` added; `additive` blends them additively
// (glows).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/ui/graphic.h"

namespace engine {

// Colours at times 0..1 (sorted by time), linearly interpolated; white without keys.
struct ColorGradient {
  struct Key {
    float time;
    Color color;
  };
  std::vector<Key> keys;
  Color Evaluate(float t) const;
  static ColorGradient Fade(Color from, Color to) { return {{{0, from}, {1, to}}}; }
};

struct Particle {
  Vector2 position;
  Vector2 velocity;
  float age = 0;
  float lifetime = 1;
  Color color = Color::White();  // at its current age (before the graphic's colour)
  float size = 1;                // at its current age
};

class ParticleEmitter : public Graphic {
 public:
  struct Settings {
    int burst = 20;              // emitted by `Play`
    float rate = 0;              // particles per second while playing
    float duration = 1;          // seconds of emission per play unless looping
    bool looping = false;
    float lifetimeMin = 0.8f, lifetimeMax = 1.2f;
    float speedMin = 100, speedMax = 200;  // units per second
    float direction = 90, spread = 180;    // degrees
    Vector2 gravity{0, 0};
    Vector2 emitArea{0, 0};
    float startSize = 16, endSize = 4;
    ColorGradient colorOverLife = ColorGradient::Fade(Color::White(), Color::White().WithAlpha(0));
    int maxParticles = 256;
    bool playOnEnable = false;
    bool useUnscaledTime = false;
    std::string sprite = "circle";
    bool additive = false;
  };

  const Settings& GetSettings() const { return settings_; }
  // Replaces the settings; live particles stay (dropped past the new capacity).
  void SetSettings(Settings settings);
  void Seed(uint64_t seed) { random_.Seed(seed); }

  // Starts a play: emits the burst and emits by rate for the duration (or for ever when looping).
  void Play();
  // Stops emitting; live particles run out.
  void Stop() { playing_ = false; }
  void Clear() { count_ = 0; }
  void Emit(int count);
  bool IsPlaying() const { return playing_; }
  // Playing or with live particles.
  bool IsAlive() const { return playing_ || count_ > 0; }
  int ParticleCount() const { return count_; }
  const Particle* Particles() const { return store_.data(); }
  // Advances by `delta` seconds (the frame does this itself).
  void Simulate(float delta);

 protected:
  void OnEnabled() override;
  void OnFrame() override;

 private:
  void Spawn();
  void Grow();

  Settings settings_;
  Random random_;
  std::vector<Particle> store_;
  int count_ = 0;
  bool playing_ = false;
  float playTime_ = 0;
  float carry_ = 0;
};

}  // namespace engine
