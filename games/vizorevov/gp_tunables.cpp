#include "games/vizorevov/gp_tunables.h"

const engine::TypeInfo& GPTunables::GPData::StaticType() {
  using D = GPData;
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
