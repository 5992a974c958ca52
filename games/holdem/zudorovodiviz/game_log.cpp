/*
 * Derives a session's score, counts, tracker states and JSON record from one list of scoring logs.
 * No count is stored: each one walks the list again when asked, mostly through CountIf with its
 * own condition, so a newly added record shows in the next call. Lightning answers share the list
 * with regular rounds, so counts meant for regular rounds have to filter them out.
 * BuildSerializedData gathers the counts into one record, which Serialize turns into text.
 */
#include "games/holdem/zudorovodiviz/game_log.h"

#include <algorithm>

#include "engine/text/format.h"
#include "games/holdem/rate_hand_helper.h"

namespace ZudorovodIviz {

namespace {
using Bonus = EquityGuessResult::BonusLevel;
}  // namespace

const engine::TypeInfo& GameLog::ZudorovodIvizSerializedData::StaticType() {
  using R = ZudorovodIvizSerializedData;
  // Built once, at the first call. A member added to the struct also needs a Field entry here to
  // become part of the description.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R, SerializedData>("ZudorovodIviz.GameLog+ZudorovodIvizSerializedData")
          .Field("NumChoices", &R::NumChoices)
          .Field("NumChoiceWins", &R::NumChoiceWins)
          .Field("NumOutcomeWins", &R::NumOutcomeWins)
          .Field("NumChoiceStreaks", &R::NumChoiceStreaks)
          .Field("NumOutcomeStreaks", &R::NumOutcomeStreaks)
          .Field("NumGreatChoices", &R::NumGreatChoices)
          .Field("NumNiceChoices", &R::NumNiceChoices)
          .Field("NumLightningRounds", &R::NumLightningRounds)
          .Field("NumChooseZudorovodIvizRounds", &R::NumChooseZudorovodIvizRounds)
          .Field("NumRateSingleHandRounds", &R::NumRateSingleHandRounds)
          .Field("NumCorrectWeakRatings", &R::NumCorrectWeakRatings)
          .Field("NumCorrectGoodRatings", &R::NumCorrectGoodRatings)
          .Field("NumCorrectStrongRatings", &R::NumCorrectStrongRatings)
          .Field("HandRankHistogram", &R::HandRankHistogram)
          .Field("UsedAllLightningRoundTime", &R::UsedAllLightningRoundTime)
          .Done();
  return type;
}

std::string GameLog::ScoringLog::ToString() const {
  std::string text = engine::Format(
      "ScoringLog\npart1Score: {0}\npart2Score: {1}\nchoice: {2}\nactual: {3}\nwinningHand {4}",
      part1Score, part2Score, choice, actual, winningHand);
  // Each pass feeds the text so far back in as {0} and appends one line; a record without equities
  // keeps the five lines above.
  if (percentages)
    for (size_t i = 0; i < percentages->size(); ++i)
      text = engine::Format("{0}\npercentages[{1}]: {2}", text, static_cast<int>(i),
                            (*percentages)[i]);
  return text;
}

GameLog::GameLog() : GameLog(SHTunables::Data()) {}

GameLog::GameLog(const SHTunables::SHData& tuning)
    : startingScore_(tuning.StartingScore), lightningRoundPrize_(tuning.LightningRoundPrize) {}

int32_t GameLog::TotalScore() const {
  // The sum begins at the starting score, so an empty log returns just that. With a start of 100
  // and records worth 10+5 and 0+20, the total is 135.
  int32_t total = startingScore_;
  for (const ScoringLog& log : _scoringLogs) total += log.part1Score + log.part2Score;
  return total;
}

template <class Pred>
static int CountIf(const std::vector<GameLog::ScoringLog>& logs, Pred pred) {
  return static_cast<int>(std::count_if(logs.begin(), logs.end(), pred));
}

int GameLog::GetNumberOfFolds() const {
  return CountIf(_scoringLogs, [](const ScoringLog& l) { return l.fold; });
}

int GameLog::GetNumberOfCorrectChoices() const {
  return CountIf(_scoringLogs, [](const ScoringLog& l) {
    // CloseFail is left out whatever its points, since it marks a wrong answer. A record with no
    // bonus level doesn't say whether the answer was right, so there the points decide.
    return !l.lightningRound && (l.bonusLevel == Bonus::Exact ||
                                 l.bonusLevel == Bonus::CloseCorrect ||
                                 (l.bonusLevel == Bonus::None && l.part1Score > 0));
  });
}

int GameLog::GetNumberOfCorrectOutcomes() const {
  return CountIf(_scoringLogs,
                 [](const ScoringLog& l) { return !l.lightningRound && l.part2Score > 0; });
}

int GameLog::GetHighStreak() const {
  int high = 0;
  // Each record already carries the streak reached after it, so the largest value is the longest
  // streak.
  for (const ScoringLog& l : _scoringLogs) high = std::max(high, l.streak);
  return high;
}

int GameLog::GetOutcomeHighSteak() const {
  int high = 0, run = 0;
  for (const ScoringLog& l : _scoringLogs) {
    // Unlike the choice streak, this run is not stored in the records and is rebuilt here. Any
    // record without part-2 points resets it: 5, 5, 0, 5 gives 2.
    run = l.part2Score > 0 ? run + 1 : 0;
    high = std::max(high, run);
  }
  return high;
}

int GameLog::GetNumberOfLightningRounds() const {
  return CountIf(_scoringLogs, [this](const ScoringLog& l) {
    // The points must equal the prize kept since construction, so records have to be scored with
    // the same prize to be counted.
    return l.lightningRound && l.part1Score == lightningRoundPrize_;
  });
}

int GameLog::GetNumberOfGreatChoices() const {
  return CountIf(_scoringLogs,
                 [](const ScoringLog& l) { return !l.lightningRound && l.bonusLevel == Bonus::Exact; });
}

int GameLog::GetNumberOfNiceChoices() const {
  return CountIf(_scoringLogs, [](const ScoringLog& l) {
    return !l.lightningRound && l.bonusLevel == Bonus::CloseCorrect;
  });
}

// Equals the great and nice counts added together, as a record has just one bonus level.
int GameLog::NumberOfNiceWins() const {
  return CountIf(_scoringLogs, [](const ScoringLog& l) {
    return !l.lightningRound &&
           (l.bonusLevel == Bonus::Exact || l.bonusLevel == Bonus::CloseCorrect);
  });
}

int GameLog::GetNumChooseZudorovodIvizRounds() const {
  return CountIf(_scoringLogs,
                 [](const ScoringLog& l) { return l.roundType == RoundType::ChooseZudorovodIviz; });
}

int GameLog::GetNumRateSingleHandRounds() const {
  return CountIf(_scoringLogs,
                 [](const ScoringLog& l) { return l.roundType == RoundType::RateSingleHand; });
}

int GameLog::GetNumberOfCorrectRatingType(int band) const {
  // Choice and actual both default to 0, the Weak band, so a record left at its defaults matches
  // Weak; the points test keeps it out.
  return CountIf(_scoringLogs, [band](const ScoringLog& l) {
    return !l.lightningRound && l.roundType == RoundType::RateSingleHand && l.choice == band &&
           l.actual == band && l.part1Score > 0;
  });
}

std::array<int, 10> GameLog::GetRanksOfWinningHands() const {
  std::array<int, 10> counts{};
  // A lightning answer has no showdown: the rank it carries is the last regular round's.
  for (const ScoringLog& l : _scoringLogs)
    if (!l.lightningRound && l.winningHandRank >= 0 && l.winningHandRank < 10)
      ++counts[static_cast<size_t>(l.winningHandRank)];
  return counts;
}

int GameLog::GetNumberOfWins() const {
  return CountIf(_scoringLogs, [](const ScoringLog& l) {
    if (l.lightningRound || l.fold) return false;
    // Seat 0 is player 1, whose hand a rate round is about; there `choice` holds a band and must
    // not be used as a seat.
    const int seat = l.roundType == RoundType::ChooseZudorovodIviz ? l.choice : 0;
    return RateHandHelper::WonOrSplit(RateHandHelper::GetHandOutcome(l.winningHand, seat));
  });
}

// The one bounds check behind the index-based getters, which each turn null into their own answer.
// The pointer leads into the vector, so adding a record can invalidate it.
const GameLog::ScoringLog* GameLog::At(int index) const {
  if (index < 0 || index >= static_cast<int>(_scoringLogs.size())) return nullptr;
  return &_scoringLogs[static_cast<size_t>(index)];
}

ChoiceResult GameLog::GetChoiceResult(int index) const {
  return GetChoiceResult(At(index));
}

ChoiceResult GameLog::GetChoiceResult(const ScoringLog* record) {
  if (!record) return ChoiceResult::none;
  // The bonus level takes precedence over points: a CloseFail shows as close even if the record
  // has part-1 points.
  switch (record->bonusLevel) {
    case Bonus::Exact:
      return ChoiceResult::great;
    case Bonus::CloseCorrect:
      return ChoiceResult::nice;
    case Bonus::CloseFail:
      return ChoiceResult::close;
    // Without a bonus the points alone separate correct from incorrect, in the return below.
    case Bonus::None:
      break;
  }
  return record->part1Score > 0 ? ChoiceResult::correct : ChoiceResult::incorrect;
}

bool GameLog::GetOutcome(int index) const {
  const ScoringLog* record = At(index);
  return record && record->part2Score > 0;
}

int GameLog::GetChoiceStreak(int index) const {
  const ScoringLog* record = At(index);
  // A missing record gives -1 because 0 is a real streak value, the one a record starts with.
  return record ? record->streak : -1;
}

GameLog::ZudorovodIvizSerializedData GameLog::BuildSerializedData() const {
  ZudorovodIvizSerializedData data;
  FillBaseData(data, MiniGames::GameType::ZudorovodIviz);
  data.UsedAllLightningRoundTime = usedAllLightningRoundTime_;
  // Folded records don't count as choices: 20 records with 3 folds give 17.
  data.NumChoices = GetNumberOfRoundsPlayed() - GetNumberOfFolds();
  data.NumChoiceWins = GetNumberOfCorrectChoices();
  data.NumOutcomeWins = GetNumberOfCorrectOutcomes();
  data.NumChoiceStreaks = GetHighStreak();
  data.NumOutcomeStreaks = GetOutcomeHighSteak();
  data.NumLightningRounds = GetNumberOfLightningRounds();
  data.NumGreatChoices = GetNumberOfGreatChoices();
  data.NumNiceChoices = GetNumberOfNiceChoices();
  data.NumChooseZudorovodIvizRounds = GetNumChooseZudorovodIvizRounds();
  data.NumRateSingleHandRounds = GetNumRateSingleHandRounds();
  data.NumCorrectWeakRatings = GetNumOfCorrectWeakRatings();
  data.NumCorrectGoodRatings = GetNumOfCorrectGoodRatings();
  data.NumCorrectStrongRatings = GetNumOfCorrectStrongRatings();
  const std::array<int, 10> histogram = GetRanksOfWinningHands();
  // Replaces the vector's ten initial zeros with the ten counts, so its length stays 10 and the
  // index remains the category.
  data.HandRankHistogram.assign(histogram.begin(), histogram.end());
  return data;
}

std::string GameLog::Serialize() const {
  return WriteSerializedData(BuildSerializedData());
}

}  // namespace ZudorovodIviz
