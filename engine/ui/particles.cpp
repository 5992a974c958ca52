/*
 * Evaluates colour gradients and runs a particle pool in one vector, whose first count_ slots are
 * live and the rest spare. Play and Simulate feed Emit, which fills slots through Spawn; Simulate
 * then ages, moves and recolours the live ones. Spawn indexes the store unchecked, so the store's
 * size, maxParticles and count_ must agree.
 */
#include "engine/ui/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

Color ColorGradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].time) {
      // The earlier tests failed, so a.time < t <= b.time: keys at 0.2 and 0.6 with t = 0.3 give a
      // fraction of 0.25. Two keys at one time make a hard step.
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float span = b.time - a.time;
      return Color::LerpUnclamped(a.color, b.color, span > 0 ? (t - a.time) / span : 1);
    }
  return keys.back().color;
}

void ParticleEmitter::SetSettings(Settings settings) {
  settings_ = std::move(settings);
  settings_.maxParticles = std::max(0, settings_.maxParticles);
  // Live particles fill the front, so a lower capacity drops the tail.
  count_ = std::min(count_, settings_.maxParticles);
  Grow();
}

void ParticleEmitter::Grow() {
  if (store_.size() != static_cast<size_t>(settings_.maxParticles))
    store_.resize(static_cast<size_t>(settings_.maxParticles));
}

void ParticleEmitter::Play() {
  playing_ = true;
  playTime_ = 0;
  carry_ = 0;
  Emit(settings_.burst);
}

void ParticleEmitter::Emit(int count) {
  Grow();
  for (int i = 0; i < count && count_ < settings_.maxParticles; ++i) Spawn();
}

void ParticleEmitter::Spawn() {
  const Settings& s = settings_;
  Particle& p = store_[static_cast<size_t>(count_++)];
  p.position = {0, 0};
  if (s.emitArea.x > 0) p.position.x = random_.Range(-0.5f, 0.5f) * s.emitArea.x;
  if (s.emitArea.y > 0) p.position.y = random_.Range(-0.5f, 0.5f) * s.emitArea.y;
  float angle = (s.direction + random_.Range(-s.spread, s.spread)) * mathf::kDeg2Rad;
  float speed = random_.Range(s.speedMin, s.speedMax);
  if (s.speedMax <= s.speedMin) speed = s.speedMin;
  p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
  p.lifetime = s.lifetimeMax > s.lifetimeMin ? random_.Range(s.lifetimeMin, s.lifetimeMax)
                                             : s.lifetimeMin;
  // Written as a negated test to catch NaN too, which would never count as expired.
  if (!(p.lifetime > 0)) p.lifetime = 1e-3f;
  p.age = 0;
  p.color = s.colorOverLife.Evaluate(0);
  p.size = s.startSize;
}

void ParticleEmitter::Simulate(float delta) {
  if (!(delta > 0)) return;
  const Settings& s = settings_;
  if (playing_) {
    playTime_ += delta;
    float emitFor = delta;
    if (!s.looping && playTime_ >= s.duration) {
      // Only the part of the step inside the duration emits: duration 1, playTime_ 1.15 after a
      // step of 0.25 leaves 0.1.
      emitFor = std::max(0.0f, delta - (playTime_ - s.duration));
      playing_ = false;
    }
    if (s.rate > 0) {
      // A rate of 30 over 0.05 s adds 1.5: one particle now, 0.5 kept.
      carry_ += s.rate * emitFor;
      int n = static_cast<int>(carry_);
      carry_ -= n;
      Emit(n);
    }
  }
  // Age and move; the dead are replaced by the last live particle (order is not kept).
  for (int i = 0; i < count_;) {
    Particle& p = store_[static_cast<size_t>(i)];
    p.age += delta;
    if (p.age >= p.lifetime) {
      // The index stays put so that the particle moved into this slot is also advanced in this
      // step.
      p = store_[static_cast<size_t>(--count_)];
      continue;
    }
    p.velocity += s.gravity * delta;
    p.position += p.velocity * delta;
    float t = p.age / p.lifetime;
    p.color = s.colorOverLife.Evaluate(t);
    p.size = mathf::LerpUnclamped(s.startSize, s.endSize, t);
    ++i;
  }
}

void ParticleEmitter::OnEnabled() {
  Graphic::OnEnabled();
  Grow();
  if (settings_.playOnEnable) Play();
}

void ParticleEmitter::OnFrame() {
  const Time& t = world().time();
  Simulate(settings_.useUnscaledTime ? t.UnscaledDeltaTime() : t.DeltaTime());
}

}  // namespace engine
