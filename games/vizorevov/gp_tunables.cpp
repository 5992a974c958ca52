/*
 * Describes the tuning record to the JSON layer and puts unusable values back to their defaults.
 * KeepInRange holds one table of limits for int fields and one for float fields, and Clamp applies
 * each to the record in place. The fields are listed by hand in StaticType and again in the
 * tables, so a new field needs a line in both: without the first it has no JSON name, without the
 * second its value goes unchecked.
 */
#include "games/vizorevov/gp_tunables.h"

#include <cmath>
#include <sstream>
#include <string>

#include "framework/zj_debug.h"

const engine::TypeInfo& GPTunables::GPData::StaticType() {
  using D = GPData;
  // Built once, on the first call, and shared by all later ones.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<D>("GPTunables+GPData")
          .Field("GameTimer", &D::GameTimer)
          .Field("BonusHandTimer", &D::BonusHandTimer)
          .Field("BaseScorePair", &D::BaseScorePair)
          .Field("BaseScoreTwoPair", &D::BaseScoreTwoPair)
          .Field("BaseScoreThreeOfAKind", &D::BaseScoreThreeOfAKind)
          .Field("BaseScoreStraight", &D::BaseScoreStraight)
          .Field("BaseScoreFlush", &D::BaseScoreFlush)
          .Field("BaseScoreFullHouse", &D::BaseScoreFullHouse)
          .Field("BaseScoreFourOfAKind", &D::BaseScoreFourOfAKind)
          .Field("BaseScoreStraightFlush", &D::BaseScoreStraightFlush)
          .Field("BaseScoreRoyalFlush", &D::BaseScoreRoyalFlush)
          .Field("BaseScoreBonusHand", &D::BaseScoreBonusHand)
          .Field("ResultModifierNut", &D::ResultModifierNut)
          .Field("ResultModifierHigh", &D::ResultModifierHigh)
          .Field("ResultModifierMedium", &D::ResultModifierMedium)
          .Field("ResultModifierLow", &D::ResultModifierLow)
          .Field("ResultThresholdHigh", &D::ResultThresholdHigh)
          .Field("ResultThresholdMedium", &D::ResultThresholdMedium)
          .Field("ResultThresholdLow", &D::ResultThresholdLow)
          .Field("Streak3Plus", &D::Streak3Plus)
          .Field("HandPlayedScoreDecrement", &D::HandPlayedScoreDecrement)
          .Field("HandPlayedScoreIncrement", &D::HandPlayedScoreIncrement)
          .Field("BonusHandLowestTime", &D::BonusHandLowestTime)
          .Field("BonusHandLowestTimeScore", &D::BonusHandLowestTimeScore)
          .Field("BonusHandMediumTime", &D::BonusHandMediumTime)
          .Field("BonusHandMediumTimeScore", &D::BonusHandMediumTimeScore)
          .Field("BonusHandHughestTimeScore", &D::BonusHandHughestTimeScore)
          .Done();
  return type;
}

namespace {

// One row of limits, both ends included. The pointer to member lets the same row reach the field
// in the loaded record and in a default one.
template <class T>
struct Bound {
  const char* name;
  T GPTunables::GPData::*field;
  T min, max;
};

// Streams print six significant digits by default, so 0.4f appears as 0.4, but 1234567 appears in
// the log as 1.23457e+06.
std::string NumberText(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Despite the name, a value out of range goes to its default and not to the nearest limit: a
// GameTimer of 700 becomes 60, not 600. N is deduced from the table, so rows can be added without
// keeping a count.
template <class T, size_t N>
int Clamp(GPTunables::GPData& data, const Bound<T> (&bounds)[N]) {
  // A fresh record carries the initial values from the struct, so the defaults are written in one
  // place.
  static const GPTunables::GPData kDefaults{};
  int reset = 0;
  for (const Bound<T>& b : bounds) {
    T& value = data.*b.field;
    // The finite test matters for floats, where it rejects NaN and infinity outright; an int
    // always passes it.
    const bool inRange = std::isfinite(static_cast<double>(value)) && value >= b.min && value <= b.max;
    if (inRange) continue;
    // Logged before the assignment below, while the rejected value can still be printed.
    ZJDebug::LogError("Tuning GPTunables+GPData: " + std::string(b.name) + " = " +
                      NumberText(static_cast<double>(value)) + " is outside " +
                      NumberText(static_cast<double>(b.min)) + ".." +
                      NumberText(static_cast<double>(b.max)) + "; the default " +
                      NumberText(static_cast<double>(kDefaults.*b.field)) + " is kept");
    value = kDefaults.*b.field;
    ++reset;
  }
  return reset;
}

}  // namespace

int GPTunables::GPData::KeepInRange() {
  using D = GPData;
  // Highest base score and threshold accepted. With a result modifier and a streak value both at
  // their limit of 100, a score comes to 100000 * 200 = 20,000,000, far below the int maximum of
  // 2,147,483,647.
  constexpr int kScores = 100000;
  // Each row is judged by itself; fields are not compared with one another.
  static const Bound<int> kInts[] = {
      {"GameTimer", &D::GameTimer, 1, 600},
      {"BonusHandTimer", &D::BonusHandTimer, 1, 120},
      {"BaseScorePair", &D::BaseScorePair, 0, kScores},
      {"BaseScoreTwoPair", &D::BaseScoreTwoPair, 0, kScores},
      {"BaseScoreThreeOfAKind", &D::BaseScoreThreeOfAKind, 0, kScores},
      {"BaseScoreStraight", &D::BaseScoreStraight, 0, kScores},
      {"BaseScoreFlush", &D::BaseScoreFlush, 0, kScores},
      {"BaseScoreFullHouse", &D::BaseScoreFullHouse, 0, kScores},
      {"BaseScoreFourOfAKind", &D::BaseScoreFourOfAKind, 0, kScores},
      {"BaseScoreStraightFlush", &D::BaseScoreStraightFlush, 0, kScores},
      {"BaseScoreRoyalFlush", &D::BaseScoreRoyalFlush, 0, kScores},
      {"BaseScoreBonusHand", &D::BaseScoreBonusHand, 0, kScores},
      {"ResultThresholdHigh", &D::ResultThresholdHigh, 0, kScores},
      {"ResultThresholdMedium", &D::ResultThresholdMedium, 0, kScores},
      {"ResultThresholdLow", &D::ResultThresholdLow, 0, kScores},
      {"BonusHandLowestTime", &D::BonusHandLowestTime, 0, 120},
      {"BonusHandLowestTimeScore", &D::BonusHandLowestTimeScore, 0, 100},
      {"BonusHandMediumTime", &D::BonusHandMediumTime, 0, 120},
      {"BonusHandMediumTimeScore", &D::BonusHandMediumTimeScore, 0, 100},
      {"BonusHandHughestTimeScore", &D::BonusHandHughestTimeScore, 0, 100},
  };
  // Kept apart from the ints because a row's member pointer and limits share one type.
  static const Bound<float> kFloats[] = {
      {"ResultModifierNut", &D::ResultModifierNut, 0, 100},
      {"ResultModifierHigh", &D::ResultModifierHigh, 0, 100},
      {"ResultModifierMedium", &D::ResultModifierMedium, 0, 100},
      {"ResultModifierLow", &D::ResultModifierLow, 0, 100},
      {"Streak3Plus", &D::Streak3Plus, 0, 100},
      {"HandPlayedScoreDecrement", &D::HandPlayedScoreDecrement, 0, 1},
      {"HandPlayedScoreIncrement", &D::HandPlayedScoreIncrement, 0, 10},
  };
  // The two calls may run in either order, which affects only the order of log lines, since they
  // touch different fields. All defaults lie within their limits, so a second call on the same
  // record returns 0.
  return Clamp(*this, kInts) + Clamp(*this, kFloats);
}
