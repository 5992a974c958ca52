#pragma once
// The four Vuz Ov Iz Iver challenge kinds. Each meets a challenge asset (resources/Challenges/
// VuzOvIzIver/) when its prerequisites are completed and one finished game's log shows:
//
//   Play4OfAKindOrBetterChallenge  a won round with four of a kind, a straight flush or a royal
//                                  flush
//   Survive5RoundsChallenge        more than 5 rounds (the lost last one included: 5 wins)
//   Survive10RoundsChallenge       more than 10 rounds
//   Survive20RoundsChallenge       more than 20 rounds

#include "data/challenge_data.h"

class Play4OfAKindOrBetterChallenge : public ChallengeData {
 public:
  bool TestForCompletion(const GameLogBase* gameLog) const override;
  static const engine::TypeInfo& StaticType();
};

class Survive5RoundsChallenge : public ChallengeData {
 public:
  bool TestForCompletion(const GameLogBase* gameLog) const override;
  static const engine::TypeInfo& StaticType();
};

class Survive10RoundsChallenge : public ChallengeData {
 public:
  bool TestForCompletion(const GameLogBase* gameLog) const override;
  static const engine::TypeInfo& StaticType();
};

class Survive20RoundsChallenge : public ChallengeData {
 public:
  bool TestForCompletion(const GameLogBase* gameLog) const override;
  static const engine::TypeInfo& StaticType();
};

namespace VuzOvIzIver {
// Makes the four kinds available to the challenge assets (at start-up).
void RegisterChallengeClasses();
}  // namespace VuzOvIzIver
