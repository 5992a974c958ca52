#pragma once
// The three Zudorovod Iviz challenge kinds. Each meets a challenge asset (resources/Challenges/
// ZudorovodIviz/) when its prerequisites are completed and one finished session's log shows:
//
//   StreakOf10CorrectChallenge           a win streak of 10 or more (every regular round right)
//   WinANiceHandChallenge                a Nice or Great answer in a regular round
//   WinAtLeast5LightningRoundsChallenge  five or more right lightning answers
//
// Any other kind of log meets none of them.

#include "data/challenge_data.h"

class StreakOf10CorrectChallenge : public ChallengeData {
 public:
  bool TestForCompletion(const GameLogBase* gameLog) const override;
  static const engine::TypeInfo& StaticType();
};

class WinANiceHandChallenge : public ChallengeData {
 public:
  bool TestForCompletion(const GameLogBase* gameLog) const override;
  static const engine::TypeInfo& StaticType();
};

class WinAtLeast5LightningRoundsChallenge : public ChallengeData {
 public:
  bool TestForCompletion(const GameLogBase* gameLog) const override;
  static const engine::TypeInfo& StaticType();
};

namespace ZudorovodIviz {
// Makes the three kinds available to the challenge assets (at start-up).
void RegisterChallengeClasses();
}  // namespace ZudorovodIviz
