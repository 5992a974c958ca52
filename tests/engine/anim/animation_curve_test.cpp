/*
 * Checks how an animation curve turns a time into a value, how its keys are kept in order, and
 * what an invalid time gives. Most of it is a table: Cases pairs curves with sample times and
 * expected values, and one loop evaluates them all. Key editing and NaN have tests of their own,
 * as they do not fit that form.
 */
#include "engine/anim/animation_curve.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::AnimationCurve;
using engine::Keyframe;

namespace {

struct CurveCase {
  std::string name;
  AnimationCurve curve;
  std::vector<std::pair<float, float>> samples;  // time, expected value
};

// Hermite weights at s = 0.25 with flat tangents: h01 = 3s² - 2s³.
constexpr float kEase25 = 0.15625f;

std::vector<CurveCase> Cases() {
  // A keyframe is written as time, value, in tangent, out tangent. Between two keys the tangents
  // shape the curve, so values may leave the range of the keys; outside the keys the nearest end
  // value holds.
  return {
      {"default is linear 0 to 1, clamped outside",
       AnimationCurve(),
       {{-1, 0}, {0, 0}, {0.25f, 0.25f}, {0.5f, 0.5f}, {1, 1}, {3, 1}}},
      {"linear over another range",
       AnimationCurve::Linear(1, 10, 3, 20),
       {{0, 10}, {1, 10}, {2, 15}, {2.5f, 17.5f}, {3, 20}, {9, 20}}},
      {"ease in-out starts and ends slowly",
       AnimationCurve::EaseInOut(0, 0, 1, 1),
       {{0.25f, kEase25}, {0.5f, 0.5f}, {0.75f, 1 - kEase25}}},
      {"a steep out tangent overshoots above 1",
       AnimationCurve({{0, 0, 0, 6}, {1, 1, 0, 0}}),
       // 6·h10(0.5) + h01(0.5) = 6·0.125 + 0.5
       {{0.5f, 1.25f}, {1, 1}}},
      {"a key above the end value peaks in the middle",
       AnimationCurve({{0, 0, 0, 0}, {0.6f, 1.2f, 0, 0}, {1, 1, 0, 0}}),
       {{0.6f, 1.2f}, {1, 1}}},
      {"negative undershoot below 0",
       AnimationCurve({{0, 0, -4, -4}, {1, 1, 0, 0}}),
       // -4·h10(0.25) + h01(0.25) = -4·0.140625 + 0.15625
       {{0.25f, -0.40625f}}},
      {"before the first key and after the last: the end values",
       AnimationCurve::Linear(0.2f, 5, 0.8f, 7),
       {{0, 5}, {0.2f, 5}, {0.8f, 7}, {1, 7}}},
      {"steps hold each value until the next key",
       AnimationCurve::Steps({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {0.75f, 0, 0, 0}}),
       {{0.1f, 0}, {0.4999f, 0}, {0.5f, 1}, {0.7f, 1}, {0.75f, 0}, {2, 0}}},
      {"constant", AnimationCurve::Constant(0, 1, 3), {{-1, 3}, {0.5f, 3}, {4, 3}}},
      {"polyline goes straight through its points",
       AnimationCurve::Polyline({{0, 0}, {1, 10}, {2, 0}}),
       {{0.5f, 5}, {1, 10}, {1.5f, 5}, {2, 0}}},
      {"a single key is flat", AnimationCurve({{0.3f, 2, 0, 0}}), {{0, 2}, {1, 2}}},
      {"no keys reads 0", AnimationCurve::Empty(), {{0, 0}, {1, 0}}},
  };
}

TEST(AnimationCurve, EvaluatesCases) {
  // The tolerance absorbs float rounding; the message names the curve and the time, since the
  // cases share one test.
  for (const auto& c : Cases())
    for (auto [t, expected] : c.samples)
      EXPECT_NEAR(c.curve.Evaluate(t), expected, 1e-5f) << c.name << " at " << t;
}

TEST(AnimationCurve, KeysStaySortedAndAKeyAtTheSameTimeReplacesTheOld) {
  AnimationCurve c = AnimationCurve::Empty();
  c.AddKey(1, 10);
  c.AddKey(0, 0);
  // AddKey returns the index where the key landed: 0.5 goes between 0 and 1, so 1.
  EXPECT_EQ(c.AddKey(0.5f, 3), 1);
  // Time 1 already has a key, so its value turns from 10 to 20 and the length stays 3.
  c.AddKey(1, 20);
  ASSERT_EQ(c.Length(), 3u);
  EXPECT_EQ(c.Keys()[0].time, 0);
  EXPECT_EQ(c.Keys()[1].time, 0.5f);
  EXPECT_EQ(c.Keys()[2].value, 20);
  EXPECT_EQ(c.EndTime(), 1);
}

TEST(AnimationCurve, NanTimeReadsTheFirstKey) {
  AnimationCurve c = AnimationCurve::Linear(0, 4, 1, 8);
  // Comparisons such as less-than are false for NaN, so ordinary range checks do not catch it; the
  // result is fixed as the first key's 4.
  EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 4);
}

}  // namespace
