// The 2D particle emitter (engine/ui/particles.h): its simulation and how it is drawn.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/render_fixture.h"
#include "engine/ui/particles.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::ParticleEmitter;
using engine::Vector2;
using enginetest::Str;

class Particles : public enginetest::OffscreenFixture {
 protected:
  // Every emitter gets the same seed, 7, and a rectangle centred at `centre`, in pixels from the
  // canvas's bottom-left corner. Two emitters with equal settings therefore emit alike unless a
  // test seeds one again.
  ParticleEmitter* Emitter(Vector2 centre, ParticleEmitter::Settings s) {
    engine::ConstructionScope scope(world);  // set up before it is enabled, as builders do
    engine::SceneObject* o = engine::CreateUIObject(world, "Emitter", canvas);
    engine::PlaceRect(engine::UiRect(o), {0, 0}, {0, 0}, centre, {10, 10});
    auto* e = o->AddComponent<ParticleEmitter>();
    e->SetSettings(std::move(s));
    e->Seed(7);
    return e;
  }
};

// The time steps are fixed, so the expected values follow by hand: 100 units a second for half a
// second is x = 50, measured from the emitter and not from the canvas.
TEST_F(Particles, BurstMovesFallsFadesAndRunsOut) {
  ParticleEmitter::Settings s;
  s.burst = 12;
  s.lifetimeMin = s.lifetimeMax = 1;
  s.speedMin = s.speedMax = 100;
  s.direction = 0, s.spread = 0;  // all to the right
  s.gravity = {0, -200};
  s.startSize = 20, s.endSize = 10;
  s.colorOverLife = engine::ColorGradient::Fade(Color{1, 0, 0, 1}, Color{0, 0, 1, 0});
  ParticleEmitter* e = Emitter({100, 100}, s);
  e->Play();
  EXPECT_EQ(e->ParticleCount(), 12);
  for (int i = 0; i < 30; ++i) e->Simulate(1.0f / 60);  // half a second
  const engine::Particle& p = e->Particles()[0];
  EXPECT_NEAR(p.position.x, 50, 0.01f);
  // v(t) = -200 t, stepped: y = -200 × Σ k/3600 for k = 1..30.
  EXPECT_NEAR(p.position.y, -200.0f * (30 * 31 / 2) / 3600, 0.01f);
  // Half of a one-second life has passed, so size and colour stand midway: 20 to 10 gives 15, and
  // red and alpha both fall from 1 to 0.5.
  EXPECT_NEAR(p.size, 15, 0.01f);
  EXPECT_NEAR(p.color.r, 0.5f, 0.01f);
  EXPECT_NEAR(p.color.a, 0.5f, 0.01f);
  EXPECT_TRUE(e->IsPlaying());
  EXPECT_EQ(e->ParticleCount(), 12) << "no rate: the burst only";
  // 61 steps in all, one more than a full second, so the result does not hang on how sixty sums of
  // 1/60 round.
  for (int i = 0; i < 31; ++i) e->Simulate(1.0f / 60);
  EXPECT_EQ(e->ParticleCount(), 0);
  EXPECT_FALSE(e->IsPlaying()) << "its second of emission is over";
  EXPECT_FALSE(e->IsAlive());
}

TEST_F(Particles, RateEmitsForTheDurationAndTheCapHolds) {
  ParticleEmitter::Settings s;
  s.burst = 0;
  s.rate = 30;
  s.duration = 2;
  s.lifetimeMin = s.lifetimeMax = 10;
  ParticleEmitter* e = Emitter({100, 100}, s);
  e->Play();
  const engine::Particle* store = e->Particles();
  for (int i = 0; i < 60; ++i) e->Simulate(1.0f / 60);
  EXPECT_NEAR(e->ParticleCount(), 30, 1);
  // Three seconds have passed but only two of them emit: 30 × 2 = 60. A life of 10 seconds keeps
  // the early particles in the count.
  for (int i = 0; i < 120; ++i) e->Simulate(1.0f / 60);
  EXPECT_NEAR(e->ParticleCount(), 60, 1) << "emission ends after two seconds";
  EXPECT_EQ(e->Particles(), store) << "no new store while playing";

  s.looping = true;
  s.maxParticles = 40;
  e->SetSettings(s);
  // The lower cap cuts the 60 live particles at once, without a step. Two more seconds at 30 a
  // second would then add 60, and the count still stays at 40.
  EXPECT_EQ(e->ParticleCount(), 40);
  e->Play();
  for (int i = 0; i < 120; ++i) e->Simulate(1.0f / 60);
  EXPECT_EQ(e->ParticleCount(), 40);
  EXPECT_TRUE(e->IsPlaying());
}

TEST_F(Particles, SameSeedSameParticles) {
  ParticleEmitter::Settings s;
  s.burst = 50;
  s.emitArea = {40, 20};
  ParticleEmitter* a = Emitter({50, 100}, s);
  ParticleEmitter* b = Emitter({150, 100}, s);
  a->Play();
  b->Play();
  for (int i = 0; i < 10; ++i) {
    a->Simulate(0.02f);
    b->Simulate(0.02f);
  }
  ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
  for (int i = 0; i < a->ParticleCount(); ++i) {
    // The emitters stand 100 pixels apart, so positions can only be equal because they are
    // relative to their emitter.
    EXPECT_EQ(a->Particles()[i].position, b->Particles()[i].position);
    // Half the emit area, 20, plus 0.2 seconds at a speed of 200, which is 40, puts the limit at
    // 60.
    EXPECT_LE(std::fabs(a->Particles()[i].position.x), 20 + 200 * 0.2f + 0.01f);
  }
}

TEST_F(Particles, PlayOnEnableRunsWithTheFrameAndIsDrawn) {
  ParticleEmitter::Settings s;
  s.playOnEnable = true;
  s.burst = 40;
  s.speedMin = 0, s.speedMax = 0;  // a blob that stays at the emitter
  s.startSize = s.endSize = 30;
  s.colorOverLife = {{{0, Color{0, 1, 0, 1}}}};
  ParticleEmitter* e = Emitter({100, 100}, s);
  engine::Snapshot shot = Draw();
  EXPECT_EQ(e->ParticleCount(), 40);
  Color32 c = shot.AtScreenPoint(100, 100);
  EXPECT_GT(c.g, 200) << Str(c);
  EXPECT_LT(shot.AtScreenPoint(130, 100).g, 10) << "a 30-unit circle ends 15 from its centre";
  e->Owner()->SetActive(false);
  EXPECT_LT(Draw().AtScreenPoint(100, 100).g, 10);
}

TEST_F(Particles, WinBurstScreenshot) {
  renderer->Resize(360, 360);
  engine::Screen::SetSize(360, 360);
  Solid(Color{0.07f, 0.2f, 0.14f, 1}, {180, 180}, {360, 360});
  ParticleEmitter::Settings gold;
  gold.burst = 140;
  gold.speedMin = 60, gold.speedMax = 260;
  gold.spread = 180;
  gold.gravity = {0, -240};
  gold.lifetimeMin = 0.9f, gold.lifetimeMax = 1.6f;
  gold.startSize = 18, gold.endSize = 6;
  gold.colorOverLife = {{{0, Color{1, 0.95f, 0.6f, 1}},
                         {0.5f, Color{1, 0.7f, 0.15f, 1}},
                         {1, Color{0.9f, 0.3f, 0.1f, 0}}}};
  ParticleEmitter* burst = Emitter({180, 200}, gold);
  ParticleEmitter::Settings sparks = gold;
  sparks.burst = 60;
  sparks.sprite = "panel_2";
  sparks.startSize = 8, sparks.endSize = 3;
  sparks.speedMin = 150, sparks.speedMax = 320;
  sparks.additive = true;
  sparks.colorOverLife = engine::ColorGradient::Fade(Color{0.6f, 0.9f, 1, 1}, Color{0.3f, 0.5f, 1, 0});
  ParticleEmitter* glow = Emitter({180, 200}, sparks);
  // A seed of its own, or the sparks would start from the same random sequence as the gold.
  glow->Seed(11);
  burst->Play();
  glow->Play();
  // Twenty steps and the one in Draw make 0.35 seconds, well short of the shortest life of 0.9, so
  // no particle has run out yet.
  for (int i = 0; i < 20; ++i) world.Step(1.0f / 60);
  engine::Snapshot shot = Draw();
  Keep(shot, "particle-burst.png");
  int lit = 0;
  // Every second pixel each way is sampled, 32,400 in all. The background's red is about 18, so it
  // cannot pass 150 by itself.
  for (int y = 0; y < 360; y += 2)
    for (int x = 0; x < 360; x += 2) lit += shot.At(x, y).r > 150;
  EXPECT_GT(lit, 300) << "the burst covers a good part of the picture";
}

}  // namespace
