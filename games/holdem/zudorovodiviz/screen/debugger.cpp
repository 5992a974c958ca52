/*
 * Drives the developer panel: it shows a round's equities, moves the round counter and forces a
 * typed scenario. The panel changes the manager's round counter directly, while forcing works the
 * other way: the manager asks `IsOverridingScenarioIndex` and reads the field through
 * `GetNextRoundScenario` when it chooses a round. `Initialize` has to supply the game and the
 * manager first; without them the equity and round buttons do nothing.
 */
#include "games/holdem/zudorovodiviz/screen/debugger.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "engine/core/ascii.h"
#include "engine/data/enum_table.h"
#include "engine/text/format.h"
#include "framework/zj_debug.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "games/holdem/zudorovodiviz/zudorovod_iviz_game.h"

namespace {

// A whole decimal integer, else -1.
int ReadPart(std::string_view text) {
  // The number has to fill the whole text: "12" gives 12, while "12x", an empty part or a number
  // too large for an int gives -1. A typed "-1" therefore counts as unreadable too.
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  return text.empty() || error != std::errc() || at != end ? -1 : value;
}

// No equity hides the label and leaves its old text in place; a value is written before the label
// is shown.
void SetEquityLabel(const engine::Handle<HandLabelHandler>& handle, std::optional<float> equity) {
  HandLabelHandler* label = handle.Get();
  if (!label) return;
  if (equity) label->SetValueText(engine::Format("{0:0.##}", *equity));
  label->SetVisible(equity.has_value());
}

}  // namespace

void ZudorovodIvizDebugger::Initialize(std::shared_ptr<ZudorovodIvizGame> game,
                                       ZudorovodIvizGameManager* gameManager) {
  _game = std::move(game);
  _gameManager = gameManager;
}

void ZudorovodIvizDebugger::OnEnabled() {
  // The panel can be enabled many times, but the listeners are added once; a second set would make
  // one press show the equities and hide them again.
  if (!_wired) {
    _wired = true;
    if (engine::Button* b = _showEquities.Get()) b->onClick.AddBoundListener(this, [this] { ShowEquities(); });
    if (engine::Button* b = _dealCards.Get()) b->onClick.AddBoundListener(this, [this] { ClearEquity(); });
    if (engine::Button* b = _numberOfRoundsButton.Get())
      b->onClick.AddBoundListener(this, [this] { ToggleNumRoundCount(); });
  }
  UpdateNextRoundText();
}

void ZudorovodIvizDebugger::UpdateNextRoundText() {
  const ZudorovodIvizGameManager* manager = _gameManager.Get();
  engine::Label* text = _numberOfRoundsText.Get();
  if (!manager || !text) return;
  text->SetText(engine::Format("Next Round: {0}/{1}", manager->CurrentRoundNumber + 1, manager->NumberOfRounds));
}

void ZudorovodIvizDebugger::ShowEquities() {
  // Guess 0 serves just to obtain a verdict; what is read from it are the equities, not whether
  // the guess was right. Without a verdict the shown/hidden flag stays as it is.
  const std::optional<EquityGuessResult> verdict = _game ? _game->CheckEquityGuess(0) : std::nullopt;
  if (!verdict) return;
  const bool choose = _game->GetRoundType() == RoundType::ChooseZudorovodIviz;
  if (_showEquityFlag) {
    _showEquityFlag = false;
    ZJDebug::Log("Hide Equity");
    if (choose) {
      for (const auto* label : {&_handOneEquity, &_handTwoEquity, &_handThreeEquity})
        SetEquityLabel(*label, std::nullopt);
    } else if (engine::Label* line = _singleHandEquity.Get()) {
      line->SetText("");
    }
    return;
  }
  _showEquityFlag = true;
  const auto& equities = verdict->EquityRatings();
  if (choose) {
    SetEquityLabel(_handOneEquity, equities[0]);
    SetEquityLabel(_handTwoEquity, equities[1]);
    // At a two-player table the third label is hidden and `equities[2]` is not read.
    SetEquityLabel(_handThreeEquity, _game->GetPlayerCount() == 3 ? std::optional<float>(equities[2]) : std::nullopt);
  } else if (engine::Label* line = _singleHandEquity.Get()) {
    line->SetText(engine::Format("Hand Equity: {0:0.##}", equities[0]));
  }
}

void ZudorovodIvizDebugger::ClearEquity() {
  if (engine::Label* line = _singleHandEquity.Get()) line->SetText("");
  // With the flag down, the next press of the equities button shows the equities instead of hiding
  // them.
  _showEquityFlag = false;
}

void ZudorovodIvizDebugger::ToggleNumRoundCount() {
  ZudorovodIvizGameManager* manager = _gameManager.Get();
  if (!manager) return;
  // The counter wraps before it reaches the number of rounds: with 10 rounds, 8 becomes 9 ("Next
  // Round: 10/10") and 9 becomes 0 ("Next Round: 1/10").
  manager->CurrentRoundNumber += 1;
  if (manager->CurrentRoundNumber >= manager->NumberOfRounds) manager->CurrentRoundNumber = 0;
  UpdateNextRoundText();
}

void ZudorovodIvizDebugger::SetForcingButtonText(const char* text) {
  engine::Button* button = _setIndexOfNextRoundScenario.Get();
  if (engine::Label* label = button ? button->Owner()->GetComponentInChildren<engine::Label>() : nullptr)
    label->SetText(text);
}

void ZudorovodIvizDebugger::OnSetNextScenario() {
  if (_overrideRoundIndex) {
    if (engine::InputField* field = _nextScenarioId.Get()) field->SetText("Next Scenario Index = ?");
    _overrideRoundIndex = false;
    SetForcingButtonText("Set Next Scenario Index");
    return;
  }
  // The values read here are dropped; the call just tests the identifier. The manager reads the
  // field again for each forced round, so an edit made while forcing is on counts from the next
  // round.
  int index = 0, variant = 0, seed = 0;
  if (!GetNextRoundScenario(index, variant, seed)) return;
  _overrideRoundIndex = true;
  SetForcingButtonText("Return To Random");
}

bool ZudorovodIvizDebugger::GetNextRoundScenario(int& scenarioIndex, int& variant, int& scenarioSeed) {
  std::string id;
  if (engine::InputField* field = _nextScenarioId.Get()) {
    id = field->Text();
    id = engine::AsciiUpper(id);
    field->SetText(id);
  }
  // "12C4711" splits at position 2 into index 12 and seed 4711 with variant 1; "12R4711" has no C
  // and gives variant 0. With both letters, as in "1R2C3", the split is at the C, and the index
  // part "1R2" fails to read.
  size_t letter = id.find('C');
  variant = 1;
  if (letter == std::string::npos) {
    letter = id.find('R');
    variant = 0;
  }
  bool valid = letter != std::string::npos;
  if (!valid) {
    // The outputs are written on failure too, so a caller has to check the answer before using
    // them.
    variant = 2;
    scenarioIndex = scenarioSeed = -1;
  } else {
    scenarioIndex = ReadPart(std::string_view(id).substr(0, letter));
    scenarioSeed = ReadPart(std::string_view(id).substr(letter + 1));
    valid = scenarioIndex != -1 && scenarioSeed != -1;
  }
  ZJDebug::LogFormat("Debug Scenario is {0} with Id of {1}, Seed pf {2}", valid ? "True" : "False",
                     scenarioIndex, scenarioSeed);
  return valid;
}

void ZudorovodIvizDebugger::SetCurrentScenarioId(int index, int variant, int scenarioSeed) {
  engine::Label* label = _currentScenarioIndex.Get();
  if (!label) return;
  // The variant's letter is the first one of its enum name, which lets the shown identifier be
  // typed back into the field.
  const std::string name = engine::NameOf(static_cast<SHTunables::SHVariant>(variant));
  label->SetText("Current Scenario Index = " + std::to_string(index) + name.substr(0, 1) +
                 std::to_string(scenarioSeed));
}
