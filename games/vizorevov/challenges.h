#pragma once
// The five Vizo Revov challenge kinds. Each meets a challenge asset (resources/Challenges/
// VizoRevov/) when its prerequisites are completed and one finished session's log shows:
//
//   FindTheNuts3xChallenge   three or more Nut hands
//   Score5000Challenge       a total score of 5000 or more (bonus points included)
//   Score10000Challenge      10000 or more
//   Score25000Challenge      25000 or more
//   WinABonusHandChallenge   a bonus hand found (a failed bonus round writes none)
//
// The counts come from the one log: hands spread over two games never add up.

#include "data/challenge_data.h"

class FindTheNuts3xChallenge : public ChallengeData {
 public:
  bool TestForCompletion(const GameLogBase* gameLog) const override;
  static const engine::TypeInfo& StaticType();
};

class Score5000Challenge : public ChallengeData {
 public:
  bool TestForCompletion(const GameLogBase* gameLog) const override;
  static const engine::TypeInfo& StaticType();
};

class Score10000Challenge : public ChallengeData {
 public:
  bool TestForCompletion(const GameLogBase* gameLog) const override;
  static const engine::TypeInfo& StaticType();
};

class Score25000Challenge : public ChallengeData {
 public:
  bool TestForCompletion(const GameLogBase* gameLog) const override;
  static const engine::TypeInfo& StaticType();
};

class WinABonusHandChallenge : public ChallengeData {
 public:
  bool TestForCompletion(const GameLogBase* gameLog) const override;
  static const engine::TypeInfo& StaticType();
};

namespace VizoRevov {
// Makes the five kinds available to the challenge assets (at start-up).
void RegisterChallengeClasses();
}  // namespace VizoRevov
