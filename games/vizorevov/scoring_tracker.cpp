/*
 * Scores each played hand from the tuning values and records the result. A main-game hand passes
 * the gate, takes the current value of its rank, gets a tier from its place on the board, adds any
 * streak bonus, and goes through Record to the game log and the feedback. A bonus hand reads the
 * same value table, but as a percentage of the score so far. Initialize has to run first, since
 * the value tables and thresholds start as zeros. The values move only through
 * UpdateDynamicScoring and the bonus countdown, which callers invoke separately.
 */
#include "games/vizorevov/scoring_tracker.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "framework/zj_debug.h"
#include "games/vizorevov/log_line.h"

namespace VizoRevov {
namespace {

using Rank = PokerHand::Rank;

// One rank shared by every tracker, created on first use. Initialize does not touch it, so a new
// session keeps the last hand to beat until SetHandToBeat is called again.
Rank& HandToBeatStorage() {
  static Rank rank = Rank::HighCard;
  return rank;
}

// A float as an int, saturated: beyond the int range gives its nearest end, NaN gives 0 (a
// plain conversion of such a value is undefined).
int SaturatedInt(float value) {
  if (std::isnan(value)) return 0;
  // The bound is 2^31, which a float holds exactly; INT_MAX itself would round up to it. Hence >=
  // here, while the lower test is a strict < because -2^31 is still a valid int.
  if (value >= 2147483648.0f) return INT_MAX;
  if (value < -2147483648.0f) return INT_MIN;
  return static_cast<int>(value);
}

// Round half to even, as points are made.
int RoundPoints(float value) {
  // Under the default rounding mode 62.5 becomes 62 and 63.5 becomes 64.
  return SaturatedInt(std::nearbyint(value));
}

int RankIndex(Rank rank) {
  // The result indexes the ten-entry value tables, so a rank outside 0 to 9 is pulled to the
  // nearest end instead of reading past them.
  return std::clamp(static_cast<int>(rank), 0, 9);
}

}  // namespace

const char* TopResultModifierName(TopResultModifier value) {
  // Indexed by the enum's integer value: a change to the order of TopResultModifier has to be made
  // here too.
  static const char* const kNames[] = {"None",          "Nut",         "High",        "Medium",
                                       "Low",           "BonusHand30", "BonusHand20", "BonusHand10",
                                       "BonusHandFail", "NumModifiers"};
  int i = static_cast<int>(value);
  return i >= 0 && i < 10 ? kNames[i] : "";
}

void ScoringTracker::Initialize(ScoringFeedback* feedback) {
  Initialize(feedback, GPTunables::Data());
}

void ScoringTracker::Initialize(ScoringFeedback* feedback, const GPTunables::GPData& tuning) {
  gridSolver_ = GridSolver();
  gameLog_ = std::make_shared<VizoRevov::GameLog>();
  streakCount_ = 0;
  streaksEnabled_ = true;
  scoringDirector_ = feedback;
  // The tuning is copied, so a tracker keeps the numbers it started with for the whole session.
  tuningData_ = tuning;
  const GPTunables::GPData& t = tuningData_;
  // Ordered by rank number. The first entry is 0 and its later raises are shares of 0, so a high
  // card stays worth nothing.
  defaultBaseScoreValues_ = {0,
                             t.BaseScorePair,
                             t.BaseScoreTwoPair,
                             t.BaseScoreThreeOfAKind,
                             t.BaseScoreStraight,
                             t.BaseScoreFlush,
                             t.BaseScoreFullHouse,
                             t.BaseScoreFourOfAKind,
                             t.BaseScoreStraightFlush,
                             t.BaseScoreRoyalFlush};
  currentBaseScoreValues_ = defaultBaseScoreValues_;
  // Indexed by tier number. Slot 0 (None) is not read, and the 1 for Nut means that only first
  // place earns it.
  topResultThresholds_ = {0, 1, t.ResultThresholdHigh, t.ResultThresholdMedium,
                          t.ResultThresholdLow};
  currentBonusRoundModifier_ = 0;
}

bool ScoringTracker::GateOpen() const {
  // The empty gate is tested first because calling an empty std::function throws.
  if (!handGate_ || handGate_()) return true;
  ZJDebug::Log("Time is up: the hand is not scored");
  return false;
}

ScoringTracker::SkillResult ScoringTracker::CalculateSkillModifier(const Board& board,
                                                                   const Hand& played) {
  SkillResult result;
  // The counts and strengths below are read from this analysis, so it has to come before them.
  gridSolver_.AnalyzeBoard(board);
  const Rank rank = played.HandRank();
  const int r = RankIndex(rank);
  int above = 0;
  for (int k = r + 1; k <= 9; ++k) above += gridSolver_.CountOfRank(static_cast<Rank>(k));
  // High cards are not counted as a group. Their sum below is then just `above`, so the first test
  // settles each tier and place() is not needed for them.
  const int atRank = rank == Rank::HighCard ? 0 : gridSolver_.CountOfRank(rank);

  for (int k = 9; k >= 0; --k) {
    if (gridSolver_.CountOfRank(static_cast<Rank>(k)) == 0) continue;
    LogLine line;
    line << "Nut Rank is " << PokerHand::RankName(static_cast<Rank>(k)) << " NumAbove: " << above
         << " NumAtMyRank:" << atRank;
    ZJDebug::Log(line.View());
    break;
  }

  // The played hand's place: every hand above it, plus one per distinct strength of its rank
  // down to its own (equal strengths share a place; the largest int, every royal flush's,
  // adds nothing). Computed once, when a tier needs it.
  auto place = [&]() {
    uint64_t playedMask = 0;
    // Cards with a negative index are skipped, as shifting by a negative amount is undefined.
    for (const Card& c : played.GetCards())
      if (c.Index() >= 0) playedMask |= uint64_t{1} << c.Index();
    const int playedStrength = Hand::GetHandStrengthWithinRank(rank, played.GetCards());
    int limit = 0;  // beyond the largest threshold no tier is reached
    // With thresholds 1, 5, 10 and 20 and 3 hands above, the limit is 17: a further strength could
    // not reach even the last tier.
    for (int j = 1; j <= 4; ++j)
      limit = std::max(limit, topResultThresholds_[static_cast<size_t>(j)] - above);
    return above + gridSolver_.DistinctStrengthsFrom(rank, playedMask, playedStrength, limit);
  };

  int finalRank = -1;
  // Goes from the best tier to the lowest and stops at the first that fits. With 3 hands above, 10
  // at the rank, place 6 and thresholds 1, 5 and 8, Nut is ruled out by 3 >= 1, High fails as 6 >
  // 5, and Medium is chosen as 6 <= 8.
  for (int j = 1; j <= 4; ++j) {
    const auto tier = static_cast<TopResultModifier>(j);
    const int threshold = topResultThresholds_[static_cast<size_t>(j)];
    // The whole rank fits inside the threshold, so the exact place does not matter: 1 above and 3
    // at the rank fit a threshold of 5.
    if (threshold >= above + atRank) {
      LogLine line;
      line << "Selected " << TopResultModifierName(tier) << " all hands below threshold";
      ZJDebug::Log(line.View());
      result.tier = tier;
      break;
    }
    if (above < threshold) {
      LogLine chance;
      chance << "Chance of " << TopResultModifierName(tier);
      ZJDebug::Log(chance.View());
      if (finalRank < 0) finalRank = place();
      if (threshold >= finalRank) {
        LogLine line;
        line << "Selected " << TopResultModifierName(tier) << " due to final rank " << finalRank;
        ZJDebug::Log(line.View());
        result.tier = tier;
        break;
      }
    }
  }

  switch (result.tier) {
    case TopResultModifier::Nut:
      result.multiplier = tuningData_.ResultModifierNut;
      break;
    case TopResultModifier::High:
      result.multiplier = tuningData_.ResultModifierHigh;
      break;
    case TopResultModifier::Medium:
      result.multiplier = tuningData_.ResultModifierMedium;
      break;
    case TopResultModifier::Low:
      result.multiplier = tuningData_.ResultModifierLow;
      break;
    default:
      // Zero does not cost an untiered hand its points, because OnHandPlayed pays at least the
      // base value.
      result.multiplier = 0;
      break;
  }
  return result;
}

void ScoringTracker::OnHandPlayed(BoardState& state) {
  if (!GateOpen()) return;
  const Hand& hand = state.currentHand;
  ZJDebug::Log("Hand = " + hand.PrintHand());
  ZJDebug::Log("Rank = " + hand.GetHandRankAsLocalizedString());
  const Rank rank = hand.HandRank();
  const int base = currentBaseScoreValues_[static_cast<size_t>(RankIndex(rank))];
  const SkillResult skill = CalculateSkillModifier(state.dataModel, hand);

  float streakBonus = 0;
  if (streaksEnabled_) {
    if (skill.tier != TopResultModifier::None) {
      // The count includes this hand, so the third tiered hand in a row is the first to earn the
      // bonus. With streaks disabled the count neither grows nor resets.
      if (++streakCount_ >= 3) streakBonus = tuningData_.Streak3Plus;
    } else {
      streakCount_ = 0;
    }
  }
  const float modifier = streakBonus + skill.multiplier;
  const float baseValue = static_cast<float>(base);
  // The modifiers are added, not multiplied together: skill 2 plus streak 0.5 on a base of 25
  // gives 62.5, scored as 62. A modifier below 1 still pays the base.
  const int points = RoundPoints(std::max(modifier * baseValue, baseValue));

  GameLog::ScoringLog log;
  log.hand = hand;
  log.rank = static_cast<int>(rank);
  log.topResult = skill.tier;
  log.streakCount = streakCount_;
  log.modifier = modifier;
  log.basePoints = base;
  log.totalPoints = points;
  Record(std::move(log));
}

void ScoringTracker::OnBonusHandPlayed(BoardState& state) {
  if (!GateOpen()) return;
  const Hand& hand = state.currentHand;
  const Rank rank = hand.HandRank();
  const int total = gameLog_->TotalScore();
  const int percent = currentBaseScoreValues_[static_cast<size_t>(RankIndex(rank))];
  // Stored before the hand-to-beat test, so it also reflects a bonus hand that earns nothing.
  currentBonusRoundModifier_ = percent;
  ZJDebug::Log("Current Bonus Modifier: " + std::to_string(percent));
  // The order of the factors matters in single precision: 10 * 0.01f falls just under 0.1, so a
  // total of 4015 gives slightly less than 401.5 and rounds to 401.
  const int points = RoundPoints(static_cast<float>(percent) * 0.01f * static_cast<float>(total));
  // Matching the hand to beat is not enough; the rank has to be strictly higher.
  if (static_cast<int>(rank) <= static_cast<int>(HandToBeat())) return;

  TopResultModifier tier;
  switch (percent) {
    case 10:
      tier = TopResultModifier::BonusHand10;
      break;
    case 20:
      tier = TopResultModifier::BonusHand20;
      break;
    case 30:
      tier = TopResultModifier::BonusHand30;
      break;
    default:
      // A tuning with other bonus percents cannot be scored; the hand is dropped, not the game.
      ZJDebug::LogError(std::to_string(percent) + " is not an expected value");
      return;
  }
  GameLog::ScoringLog log;
  log.hand = hand;
  log.rank = static_cast<int>(rank);
  log.topResult = tier;
  log.streakCount = streakCount_;
  log.modifier = 0;
  log.basePoints = points;
  log.totalPoints = points;
  Record(std::move(log));
}

void ScoringTracker::Record(GameLog::ScoringLog log) {
  gameLog_->AddScoringLog(log);
  // The feedback gets the entry as stored in the game log, so the hand has to be added first.
  if (scoringDirector_) scoringDirector_->AddScoringLog(gameLog_->ScoringLogs().back());
}

// Acts only when the seconds equal one of the three tuned times; in between, the last percentage
// stands. If two times are equal, the test that comes first wins.
void ScoringTracker::BonusHandCountdownAdjustValues(int secondsLeft) {
  const GPTunables::GPData& t = tuningData_;
  int percent;
  if (secondsLeft == t.BonusHandLowestTime) {
    percent = t.BonusHandLowestTimeScore;
  } else if (secondsLeft == t.BonusHandMediumTime) {
    percent = t.BonusHandMediumTimeScore;
  } else if (secondsLeft == t.BonusHandTimer) {
    percent = t.BonusHandHughestTimeScore;
  } else {
    return;
  }
  // Replaces point values by percentages in the current table only. OnBonusHandPlayed relies on
  // this having happened, and the defaults stay intact.
  for (Rank r : {Rank::FullHouse, Rank::FourOfAKind, Rank::StraightFlush, Rank::RoyalFlush})
    currentBaseScoreValues_[static_cast<size_t>(r)] = percent;
}

void ScoringTracker::SetHandToBeat(Rank rank) {
  HandToBeatStorage() = rank;
  ZJDebug::Log(std::string("Setting hand to beat for bonus game: ") + PokerHand::RankName(rank));
}

Rank ScoringTracker::HandToBeat() {
  return HandToBeatStorage();
}

void ScoringTracker::UpdateDynamicScoring(Rank rank, int topResult) {
  const bool raiseOthers = !(static_cast<int>(rank) < static_cast<int>(Rank::TwoPair) &&
                             topResult == static_cast<int>(TopResultModifier::None));
  for (int r = 0; r < 10; ++r) {
    float value = static_cast<float>(currentBaseScoreValues_[static_cast<size_t>(r)]);
    if (r == static_cast<int>(rank)) {
      // The result is truncated: with a decrement of 0.4, a value of 9 becomes 5.4 and is stored
      // as 5.
      value = (1.0f - tuningData_.HandPlayedScoreDecrement) * value;
    } else if (raiseOthers) {
      // The raise is a share of the default, not of the current value: default 100, current 60 and
      // increment 0.1 give 70. A raise of less than one point is lost to truncation, so 5 + 0.5
      // stays 5.
      value = tuningData_.HandPlayedScoreIncrement *
                  static_cast<float>(defaultBaseScoreValues_[static_cast<size_t>(r)]) +
              value;
    }
    currentBaseScoreValues_[static_cast<size_t>(r)] = SaturatedInt(value);
  }
}

int ScoringTracker::GetCurrentScoringValueForRank(Rank rank) const {
  return currentBaseScoreValues_[static_cast<size_t>(RankIndex(rank))];
}

int ScoringTracker::GetBaseScoringValueForRank(Rank rank) const {
  return defaultBaseScoreValues_[static_cast<size_t>(RankIndex(rank))];
}

}  // namespace VizoRevov
