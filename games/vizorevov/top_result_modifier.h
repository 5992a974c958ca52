#pragma once
// The skill tier of a scored hand (main game) or the bonus result (bonus round), as stored in
// every scoring log. `ScoringTracker::TopResultModifier` names the same type.

namespace VizoRevov {

enum class TopResultModifier : int {
  None = 0,
  Nut = 1,
  High = 2,
  Medium = 3,
  Low = 4,
  BonusHand30 = 5,
  BonusHand20 = 6,
  BonusHand10 = 7,
  BonusHandFail = 8,
  NumModifiers = 9,  // the count, not a result
};

// Member name ("Nut", "BonusHand20", ...); "" for other values.
const char* TopResultModifierName(TopResultModifier value);

inline bool IsBonusResult(TopResultModifier t) {
  return t == TopResultModifier::BonusHand30 || t == TopResultModifier::BonusHand20 ||
         t == TopResultModifier::BonusHand10;
}

}  // namespace VizoRevov
