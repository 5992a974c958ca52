#pragma once
// Vizo Revov's tuning: the record of scores, tiers, streak and bonus values, and the component
// that holds it for the running game.
//
// The record's field names are its JSON member names, misspellings included. When the component
// is created it becomes `Instance` and reads the resource "TuningData/GPTunables+GPData" over the
// code defaults (members it does not name keep their defaults; a missing or bad resource keeps
// them all, logged). Every value read is checked against its field's range (`KeepInRange`): one
// outside it is reported and the field keeps its default, so no tuning file can make the
// scoring overflow. `GPTunables::Data` gives the instance's record, or the code defaults (with
// a logged error) when no GPTunables is alive. See ui/tuning/tunables.h.

#include <utility>

#include "engine/data/type_info.h"
#include "ui/tuning/tunables.h"

class GPTunables : public Tunables<GPTunables> {
 public:
  struct GPData {
    int GameTimer = 60;
    int BonusHandTimer = 10;
    int BaseScorePair = 25;
    int BaseScoreTwoPair = 100;
    int BaseScoreThreeOfAKind = 200;
    int BaseScoreStraight = 400;
    int BaseScoreFlush = 500;
    int BaseScoreFullHouse = 600;
    int BaseScoreFourOfAKind = 700;
    int BaseScoreStraightFlush = 800;
    int BaseScoreRoyalFlush = 1000;
    int BaseScoreBonusHand = 500;
    float ResultModifierNut = 4;
    float ResultModifierHigh = 2;
    float ResultModifierMedium = 1.5f;
    float ResultModifierLow = 1.25f;
    int ResultThresholdHigh = 5;
    int ResultThresholdMedium = 100;
    int ResultThresholdLow = 300;
    float Streak3Plus = 2;
    float HandPlayedScoreDecrement = 0.4f;
    float HandPlayedScoreIncrement = 0.1f;
    int BonusHandLowestTime = 5;
    int BonusHandLowestTimeScore = 10;
    int BonusHandMediumTime = 10;
    int BonusHandMediumTimeScore = 20;
    int BonusHandHughestTimeScore = 30;

    // The record's fields for the JSON layer, named "GPTunables+GPData".
    static const engine::TypeInfo& StaticType();

    // Puts every field outside its range (or not a finite number) back to its code default,
    // each with a logged error naming the field, the value and the range. Returns how many.
    //   GameTimer 1..600, BonusHandTimer 1..120, BonusHandLowestTime and BonusHandMediumTime 0..120
    //   base scores 0..100000, result thresholds 0..100000
    //   result modifiers and Streak3Plus 0..100, bonus percentages 0..100
    //   HandPlayedScoreDecrement 0..1, HandPlayedScoreIncrement 0..10
    int KeepInRange();
  };

  // The record in force for this component (code defaults until the load replaces it).
  GPData TuningData;

  static const GPData& Data() { return InstanceData(); }

 protected:
  friend class Tunables<GPTunables>;
  GPData& InternalData() { return TuningData; }
  void SetInternalData(GPData data) { TuningData = std::move(data); }
};
