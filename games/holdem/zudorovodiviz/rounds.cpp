/*
 * Turns a scenario line into a round that can complete its deal and judge an answer. FromLine has
 * ScenarioLine::Parse check the text, then builds the class for the round type, or logs the reason
 * and returns null. The AbstractRound constructor works out the right answer in advance, and
 * CheckGuess later passes it with the equities to EquityGuessResult.
 */
#include "games/holdem/zudorovodiviz/rounds.h"

#include "engine/text/parse.h"
#include "engine/text/split.h"
#include "framework/zj_debug.h"

namespace {

bool Fail(std::string* error, std::string message) {
  // Callers may pass a null `error`, in which case the reason is dropped.
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

std::optional<ScenarioLine> ScenarioLine::Parse(std::string_view line, std::string* error) {
  // Left in place, the carriage return would become part of the last field, which can be an
  // equity.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  ScenarioLine parsed;
  // Split must yield at least one field even for an empty line, because fields[0] is read before
  // the count checks; the type has to be known first to choose the needed count.
  for (std::string_view field : engine::Split(line, ',')) parsed.fields.emplace_back(field);
  parsed.roundType = parsed.fields[0] == "1" ? RoundType::RateSingleHand
                                             : RoundType::ChooseZudorovodIviz;
  const bool rate = parsed.roundType == RoundType::RateSingleHand;
  const size_t needed = rate ? 15 : 17;
  // Applies to both types. An equity written "33,1" splits into two fields and takes a full line
  // to 18.
  if (parsed.fields.size() > 17) {
    Fail(error, "a line has 17 fields, this one " + std::to_string(parsed.fields.size()) +
                    " (a ',' decimal?)");
    return std::nullopt;
  }
  if (parsed.fields.size() < needed) {
    Fail(error, std::string(rate ? "a rate" : "a choose") + " line needs " +
                    std::to_string(needed) + " fields, this one has " +
                    std::to_string(parsed.fields.size()));
    return std::nullopt;
  }
  if (!engine::TryParseInt(parsed.fields[1], parsed.playerCount) || parsed.playerCount < 2 ||
      parsed.playerCount > 3) {
    Fail(error, "the player count '" + parsed.fields[1] + "' is not 2 or 3");
    return std::nullopt;
  }
  const int equities = rate ? 1 : 3;
  for (int i = 0; i < equities; ++i) {
    const std::string& text = parsed.fields[static_cast<size_t>(14 + i)];
    if (!engine::TryParseFloat(text, parsed.equities[static_cast<size_t>(i)])) {
      Fail(error, "the equity '" + text + "' of player " + std::to_string(i + 1) +
                      " is not a number");
      return std::nullopt;
    }
    const float equity = parsed.equities[static_cast<size_t>(i)];
    // Written as a negated range so that NaN fails too, since every comparison with it is false.
    if (!(equity >= 0 && equity <= 100)) {
      Fail(error,
           "the equity '" + text + "' of player " + std::to_string(i + 1) + " is outside 0 to 100");
      return std::nullopt;
    }
  }
  return parsed;
}

AbstractRound::AbstractRound(RoundType roundType, const ScenarioLine& line,
                             const SHTunables::SHData& tuning)
    : _roundType(roundType), _table(line.fields), _playerCount(line.playerCount) {
  if (roundType == RoundType::ChooseZudorovodIviz) {
    _equity = line.equities;
    // The strict comparison keeps the earlier seat on a tie: 40, 40, 20 leaves seat 0 as best.
    for (int seat = 1; seat < 3; ++seat)
      if (_equity[static_cast<size_t>(seat)] > _equity[static_cast<size_t>(_bestEquityIndex)])
        _bestEquityIndex = seat;
  } else {
    _equity = {line.equities[0], 0, 0};
  }
  const std::vector<int>& t = tuning.Thresholds(_playerCount);
  const float e = _equity[0];
  // A value equal to a threshold belongs to the band above. With thresholds 40 and 60, 39.9 gives
  // 0, 40 gives 1 and 60 gives 2. The tuning must supply at least two thresholds.
  _correctStrengthIndex = e < static_cast<float>(t[0]) ? 0 : e < static_cast<float>(t[1]) ? 1 : 2;
}

std::unique_ptr<AbstractRound> AbstractRound::FromLine(std::string_view line,
                                                       const SHTunables::SHData& tuning) {
  std::string error;
  std::optional<ScenarioLine> parsed = ScenarioLine::Parse(line, &error);
  if (!parsed) {
    ZJDebug::LogError("AbstractRound - Scenario \"" + std::string(line) + "\": " + error + ".");
    return nullptr;
  }
  if (parsed->roundType == RoundType::RateSingleHand)
    return std::make_unique<RateSingleHandRound>(*parsed, tuning);
  return std::make_unique<ChooseZudorovodIvizRound>(*parsed, tuning);
}

// The right answer was fixed with the constructor's tuning; the tuning passed here only affects
// the bonus level.
std::optional<EquityGuessResult> AbstractRound::CheckGuess(int guess,
                                                           const SHTunables::SHData& tuning) const {
  int correct;
  switch (_roundType) {
    case RoundType::ChooseZudorovodIviz:
      correct = _bestEquityIndex;
      break;
    case RoundType::RateSingleHand:
      correct = _correctStrengthIndex;
      break;
    // `correct` has no value on this path, so it must return before a verdict is built.
    default:
      ZJDebug::LogError("AbstractRound::CheckEquityGuess - RoundType does not exist.");
      return std::nullopt;
  }
  return EquityGuessResult(_roundType, _playerCount, guess, correct, _equity, tuning);
}

void AbstractRound::DealRestOfCards() {
  // Board and hands draw from the same random source, so swapping these calls would change the
  // cards a given seed produces.
  _table.DealFullBoard();
  _table.DealHands();
}
