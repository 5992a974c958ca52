/*
 * Keeps the scenario lines in two lists and turns one line at a time into the current round. The
 * loading methods fill the lists, the picking methods choose a line, and each pick ends in Build,
 * the one place that replaces the round. The query methods forward to that round or its table and
 * give a neutral value while there is none, so they may be called before the first load.
 */
#include "games/holdem/zudorovodiviz/zudorovod_iviz_game.h"

#include "engine/core/random.h"
#include "engine/scene/resources.h"
#include "engine/text/split.h"
#include "framework/zj_debug.h"

namespace {

using Variant = SHTunables::SHVariant;

// The result is used as an index into `count` entries, so `count` must not be 0;
// LoadRandomScenario swaps out an empty list before it draws.
int Draw(size_t count) {
  return engine::Random::Shared().Range(0, static_cast<int>(count));
}

}  // namespace

ZudorovodIvizGame::ZudorovodIvizGame() {
  LoadScenariosFromCSV();
}

ZudorovodIvizGame::ZudorovodIvizGame(std::string_view scenarioText) {
  LoadScenarios(scenarioText);
}

void ZudorovodIvizGame::LoadScenariosFromCSV() {
  std::optional<std::string> text = engine::LoadTextResource(_filePath);
  if (!text) {
    _rateSingleHandScenarios.clear();
    _chooseZudorovodIvizScenarios.clear();
    ZJDebug::LogError("ZudorovodIvizGame - No scenarios found at " + std::string(_filePath) + ".");
    return;
  }
  LoadScenarios(*text);
  if (_rateSingleHandScenarios.empty() && _chooseZudorovodIvizScenarios.empty())
    ZJDebug::LogError("ZudorovodIvizGame - " + std::string(_filePath) + " holds no scenarios.");
}

void ZudorovodIvizGame::LoadScenarios(std::string_view text) {
  _rateSingleHandScenarios.clear();
  _chooseZudorovodIvizScenarios.clear();
  int lineNumber = 0;
  for (std::string_view line : engine::Split(text, '\n')) {
    // Counted before blank lines are skipped, so the logged number matches the text: with a blank
    // second line, a bad third line is reported as 3.
    ++lineNumber;
    // With CRLF endings the split leaves a '\r' on the line. It is dropped before the empty test,
    // so a bare "\r" counts as blank and front() below never sees an empty view.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    std::string error;
    if (!ScenarioLine::Parse(line, &error)) {
      ZJDebug::LogError("ZudorovodIvizGame - Scenario line " + std::to_string(lineNumber) +
                        " left out: " + error + ".");
      continue;
    }
    (line.front() == '1' ? _rateSingleHandScenarios : _chooseZudorovodIvizScenarios)
        .emplace_back(line);
  }
}

// The new round is made in a local and moved in only on success, which keeps the old round when
// the line is refused. Success destroys the old round, so a pointer taken earlier from
// CurrentRound() is no longer valid.
bool ZudorovodIvizGame::Build(std::string_view line) {
  std::unique_ptr<AbstractRound> round = AbstractRound::FromLine(line, Tuning());
  if (!round) return false;
  _currentRound = std::move(round);
  return true;
}

int ZudorovodIvizGame::LoadRandomScenario(int& variant) {
  const SHTunables::SHData& tuning = Tuning();
  const std::vector<std::string>& forced = tuning.ForcedZudorovodIvizScenarios;
  const std::vector<std::string>* list;
  int listVariant;
  switch (tuning.ActiveVariant) {
    case Variant::ChooseZudorovodIviz:
    case Variant::RateSingleHand: {
      listVariant = tuning.ActiveVariant == Variant::ChooseZudorovodIviz ? 1 : 0;
      list = listVariant ? &_chooseZudorovodIvizScenarios : &_rateSingleHandScenarios;
      // The returned index then counts in `forced`, so it must not be passed to
      // LoadSelectedScenario, which looks only in the loaded lists.
      if (tuning.UseForcedZudorovodIvizScenarios && !forced.empty()) list = &forced;
      break;
    }
    default:
      listVariant = Draw(2) != 0 ? 1 : 0;
      list = listVariant ? &_chooseZudorovodIvizScenarios : &_rateSingleHandScenarios;
      break;
  }
  // `forced` is chosen above only when it has lines, so an empty list here is one of the two
  // loaded ones. Example: with the rate variant active, no rate lines and three choose lines,
  // listVariant goes from 0 to 1 and the index is drawn from 0 to 2.
  if (list->empty()) {
    const std::vector<std::string>* other =
        listVariant ? &_rateSingleHandScenarios : &_chooseZudorovodIvizScenarios;
    if (!other->empty()) {
      ZJDebug::LogError(std::string("ZudorovodIvizGame - No ") + (listVariant ? "choose" : "rate") +
                        " scenarios; drawing a " + (listVariant ? "rate" : "choose") + " one.");
      list = other;
      listVariant = 1 - listVariant;
    } else if (!forced.empty()) {
      ZJDebug::LogError("ZudorovodIvizGame - No scenarios; drawing a built-in one.");
      list = &forced;
    } else {
      ZJDebug::LogError("ZudorovodIvizGame - No scenarios to draw from.");
      return -1;
    }
  }
  const int index = Draw(list->size());
  // Loaded lines passed Parse when they were stored, but the built-in ones are not checked in this
  // class before now, so Build can still refuse one. `variant` is then left as the caller had it.
  if (!Build((*list)[static_cast<size_t>(index)])) return -1;
  variant = listVariant;
  return index;
}

bool ZudorovodIvizGame::LoadSelectedScenario(int index, int variant) {
  const std::vector<std::string>& list =
      variant != 0 ? _chooseZudorovodIvizScenarios : _rateSingleHandScenarios;
  if (index < 0 || index >= static_cast<int>(list.size())) {
    ZJDebug::LogError("ZudorovodIvizGame - No scenario " + std::to_string(index) + " in the " +
                      (variant != 0 ? "choose" : "rate") + " list (" +
                      std::to_string(list.size()) + " lines).");
    return false;
  }
  return Build(list[static_cast<size_t>(index)]);
}

bool ZudorovodIvizGame::LoadScenarioLine(std::string_view line) {
  return Build(line);
}

// Without a round the answer is the same as for a rate round; HasRound() tells the two cases
// apart.
RoundType ZudorovodIvizGame::GetRoundType() const {
  return _currentRound ? _currentRound->GetRoundType() : RoundType::RateSingleHand;
}

int ZudorovodIvizGame::GetPlayerCount() const {
  return _currentRound ? _currentRound->GetPlayerCount() : 0;
}

std::vector<TablePoker::Card> ZudorovodIvizGame::GetPlayerCards(int seat) const {
  const TablePoker::Hand* hand = GetHand(seat);
  return hand ? hand->GetCards() : std::vector<TablePoker::Card>{};
}

const TablePoker::Hand* ZudorovodIvizGame::GetHand(int seat) const {
  if (!_currentRound) return nullptr;
  return _currentRound->GetTable().GetPlayerHand(seat);
}

TablePoker::Board::Slots ZudorovodIvizGame::GetBoardCards() const {
  if (!_currentRound) return {};
  return _currentRound->GetTable().GetBoard().GetBoardCards();
}

void ZudorovodIvizGame::DealRestOfCards() {
  if (_currentRound) _currentRound->DealRestOfCards();
}

std::optional<EquityGuessResult> ZudorovodIvizGame::CheckEquityGuess(int guess) const {
  if (!_currentRound) return std::nullopt;
  return _currentRound->CheckGuess(guess, Tuning());
}

TablePoker::PokerGameResults ZudorovodIvizGame::GetPokerGameResults() const {
  if (!_currentRound) {
    ZJDebug::LogError("ZudorovodIvizGame::GetPokerGameResults - No round has been loaded.");
    return {};
  }
  return _currentRound->GetTable().GetPokerGameResults();
}
