#pragma once
// Zudorovod Iviz rounds: one fixed hold'em spot from a scenario line, its table of cards, the
// line's equities and the verdict on an answer.
//
// A scenario line holds 17 comma-separated fields (no quoting, no header):
//   0      round type: exactly "1" a rate round, any other text a choose round
//   1      number of players, 2 or 3
//   2      number of community cards given (not read)
//   3..8   hole cards of players 1, 2, 3 (two each)
//   9..13  community cards: flop, flop, flop, turn, river
//   14..16 equities of players 1, 2, 3 in percent, '.' decimals ("33.1179666666667")
// A card field holds a card text ("8s", "Th"); any other text ("0n") leaves that place open. A
// rate line needs fields 0..14 (its other players' cards and equities are unused); a choose line
// needs all 17 with three numbers (0 for the missing third player); no line has more (a ','
// decimal would add one). A trailing carriage return is ignored.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "games/holdem/zudorovodiviz/equity_guess_result.h"
#include "games/holdem/zudorovodiviz/round_type.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "poker/table.h"

// A scenario line split and checked.
struct ScenarioLine {
  std::vector<std::string> fields;
  RoundType roundType = RoundType::RateSingleHand;
  int playerCount = 2;
  std::array<float, 3> equities{};  // a rate line: only player 1's

  // The parsed line, or nothing with the reason in `error`: too few fields for its type or more
  // than 17, a player count other than 2 or 3, an equity that is not a number from 0 to 100.
  static std::optional<ScenarioLine> Parse(std::string_view line, std::string* error = nullptr);
};

class IRound {
 public:
  virtual ~IRound() = default;

  virtual RoundType GetRoundType() const = 0;
  virtual TablePoker::Table& GetTable() = 0;
  virtual const TablePoker::Table& GetTable() const = 0;
  virtual int GetPlayerCount() const = 0;
  // The verdict on an answer with the given tuning's bonus lists; nothing (logged) for a round
  // type that does not exist.
  virtual std::optional<EquityGuessResult> CheckGuess(int guess,
                                                      const SHTunables::SHData& tuning) const = 0;
  std::optional<EquityGuessResult> CheckGuess(int guess) const {
    return CheckGuess(guess, SHTunables::Data());
  }
  // Fills every open board slot from the remaining deck, then deals every seat two more cards,
  // seat after seat (the showdown reads the first two of each hand, so a seat's scenario cards
  // stay its hole cards and an open seat gets random ones). Draws come from
  // engine::Random::Shared(), so a seed fixes them.
  virtual void DealRestOfCards() = 0;
};

class AbstractRound : public IRound {
 public:
  // The table is built from the line (TablePoker::Table's scenario constructor). The band of
  // player 1's equity e uses the tuning's thresholds T for the player count: Weak when
  // e < T[0], Good when e < T[1], else Strong.
  AbstractRound(RoundType roundType, const ScenarioLine& line, const SHTunables::SHData& tuning);

  // A rate round for a line whose field 0 is "1", else a choose round; nothing (logged) for a
  // line that does not parse.
  static std::unique_ptr<AbstractRound> FromLine(std::string_view line,
                                                 const SHTunables::SHData& tuning);

  RoundType GetRoundType() const override { return _roundType; }
  TablePoker::Table& GetTable() override { return _table; }
  const TablePoker::Table& GetTable() const override { return _table; }
  int GetPlayerCount() const override { return _playerCount; }
  using IRound::CheckGuess;
  std::optional<EquityGuessResult> CheckGuess(int guess,
                                              const SHTunables::SHData& tuning) const override;
  void DealRestOfCards() override;

  const std::array<float, 3>& Equities() const { return _equity; }
  // Choose round: the first seat with the highest equity.
  int BestEquityIndex() const { return _bestEquityIndex; }
  // Player 1's band: 0 Weak, 1 Good, 2 Strong.
  int CorrectStrengthIndex() const { return _correctStrengthIndex; }

 protected:
  RoundType _roundType;
  TablePoker::Table _table;
  std::array<float, 3> _equity{};
  int _bestEquityIndex = 0;
  int _correctStrengthIndex = 0;
  int _playerCount = 2;
};

class RateSingleHandRound : public AbstractRound {
 public:
  RateSingleHandRound(const ScenarioLine& line, const SHTunables::SHData& tuning)
      : AbstractRound(RoundType::RateSingleHand, line, tuning) {}
};

class ChooseZudorovodIvizRound : public AbstractRound {
 public:
  ChooseZudorovodIvizRound(const ScenarioLine& line, const SHTunables::SHData& tuning)
      : AbstractRound(RoundType::ChooseZudorovodIviz, line, tuning) {}
};
