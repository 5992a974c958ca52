#pragma once
// The scenario store of one Zudorovod Iviz session: the scenario lines, the pick of each round's
// line, and the current round.
//
// The lines come from the text resource "Scenarios/ZudorovodIvizScenarios" (see rounds.h for the
// line format), split on line feeds. Empty lines are skipped; a line whose first character is
// '1' goes to the rate list, any other to the choose list. A line that does not parse is logged
// with its line number and left out, so every listed line builds a round.
//
// Each round's line is drawn from engine::Random::Shared(), which the game seeds per round;
// `ActiveVariant` of the tuning chooses the list (the built-in lines replace a single list when
// `UseForcedZudorovodIvizScenarios` is set). An empty list is never drawn from: the pick falls
// back to the other list, then to the built-in lines (logged). When nothing can be built the
// round stays as it was.
//
// The tuning is read at each call from SHTunables::Data(), unless `SetTuning` fixed a record.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "games/holdem/zudorovodiviz/equity_guess_result.h"
#include "games/holdem/zudorovodiviz/rounds.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "poker/table.h"

class ZudorovodIvizGame {
 public:
  static constexpr std::string_view _filePath = "Scenarios/ZudorovodIvizScenarios";

  // Loads the scenario resource.
  ZudorovodIvizGame();
  // Loads the lines of `scenarioText` instead (tests, tools).
  explicit ZudorovodIvizGame(std::string_view scenarioText);

  // Reads the resource; a missing or empty one is logged and leaves both lists empty.
  void LoadScenariosFromCSV();
  void LoadScenarios(std::string_view text);

  // Null: the live SHTunables::Data(). The record must outlive the store.
  void SetTuning(const SHTunables::SHData* tuning) { tuning_ = tuning; }

  // Builds the current round from a drawn line; returns the line's index in the list it came
  // from and sets `variant` (1 the choose list, 0 the rate list, or the active variant for a
  // built-in line). -1 when no line could be built (the round is unchanged).
  int LoadRandomScenario(int& variant);
  // The line at `index` of the choose list (variant not 0) or the rate list (variant 0). False
  // (logged, round unchanged) when the index lies outside the list.
  bool LoadSelectedScenario(int index, int variant);
  // Builds the current round from a line of the caller's (tutorials). False when it does not
  // parse.
  bool LoadScenarioLine(std::string_view line);

  bool HasRound() const { return _currentRound != nullptr; }
  IRound* CurrentRound() { return _currentRound.get(); }
  const IRound* CurrentRound() const { return _currentRound.get(); }

  // Of the current round; RateSingleHand and 0 players without one.
  RoundType GetRoundType() const;
  int GetPlayerCount() const;
  // That seat's cards in hand order (empty without a round or such a seat).
  std::vector<TablePoker::Card> GetPlayerCards(int seat) const;
  // That seat's hand; null without a round or such a seat.
  const TablePoker::Hand* GetHand(int seat) const;
  // The five board slots; open slots are empty.
  TablePoker::Board::Slots GetBoardCards() const;
  void DealRestOfCards();
  // The current round's verdict on an answer; nothing without a round.
  std::optional<EquityGuessResult> CheckEquityGuess(int guess) const;
  // The showdown of the current table; a default result (logged) without a round.
  TablePoker::PokerGameResults GetPokerGameResults() const;

  // Kept for the debugger; nothing reads it.
  void LockRoundNumber(bool locked) { _roundNumberLocked = locked; }

  const std::vector<std::string>& RateSingleHandScenarios() const {
    return _rateSingleHandScenarios;
  }
  const std::vector<std::string>& ChooseZudorovodIvizScenarios() const {
    return _chooseZudorovodIvizScenarios;
  }

 private:
  const SHTunables::SHData& Tuning() const { return tuning_ ? *tuning_ : SHTunables::Data(); }
  bool Build(std::string_view line);

  std::vector<std::string> _rateSingleHandScenarios;
  std::vector<std::string> _chooseZudorovodIvizScenarios;
  std::unique_ptr<IRound> _currentRound;
  bool _roundNumberLocked = false;
  const SHTunables::SHData* tuning_ = nullptr;
};
