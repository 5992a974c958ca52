#pragma once
// Three small Vizo Revov views.
//
// `VizoRevovResults` (root of "MiniGames/VizoRevov/ResultsScreen", the game's panel on the
// results screen), `Init(log)` with the finished session's `VizoRevov::GameLog`:
// - the best main-game hand in the hand row: its localized rank name, no description and its
//   cards as texts ("Ts", "9h") in the traced order; without one the row is hidden (and the
//   "no hand" line shown);
// - count text i = the hands of rank i + 1 (Pair first; High Card has none; nine at most);
// - the longest streak; the bonus result `_bonusResults[GetBonusStatus()]` ("0%" ... "+30%").
// A log of another game is refused (logged) and leaves the panel as it was.
//
// `VizoRevovInfoScreenController::CreateCardHands`: ten rows from `_cardHandPrefab` under
// `_cardHandHolder`, Royal Flush down to High Card, each moved before the holder's last two
// children and given its title, one-line explanation ("vizorevov_info_hand_title_<n>",
// "vizorevov_info_hand_<n>", n = 1 for Royal Flush) and example hand.
//
// `LastHandsController` (the last two scored hands): `Initialize` forgets the cached hand and
// hides both rows; `AddHand(log)` shows the previous hand in the second row (when there is one)
// and this one in the first. `LastHandDataHelper::SetHand(score, name)`: "{0:n0}" of the score,
// the name in upper case.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "games/vizorevov/card.h"
#include "games/vizorevov/game_log.h"
#include "ui/header/info_screens.h"
#include "ui/minigames/game_contracts.h"

class HandInfo;

namespace engine {
class TemplateRegistry;
}

class VizoRevovResults : public MinigameResultsBase {
 public:
  engine::Handle<HandInfo> _bestHand;
  std::vector<engine::Handle<engine::Label>> _matchesText;  // Pair upwards
  engine::Handle<engine::Label> _streakText, _bonusText;
  std::vector<std::string> _bonusResults = {"0%", "+10%", "+20%", "+30%"};
  engine::Handle<engine::SceneObject> _noBestHand;  // shown in the row's place; may be missing

  void Init(std::shared_ptr<GameLogBase> gameLog) override;
};

class VizoRevovInfoScreenController : public InfoScreenControllerBase {
 public:
  struct HandRank {
    std::vector<VizoRevov::Card> Hand;
    std::string Title;
    std::string Message;
  };

  std::vector<HandRank> _handRanks;
  std::string _cardHandPrefab;  // template path; root `CardHandBuilderController`
  engine::Handle<engine::SceneObject> _cardHandHolder;

  void CreateCardHands();
};

class LastHandDataHelper : public engine::Component {
 public:
  engine::Handle<engine::Label> _score, _handName;

  void SetHand(int score, const std::string& handName);
};

class LastHandsController : public engine::Component {
 public:
  engine::Handle<LastHandDataHelper> _lastHandDataHelper, _secondLastHandDataHelper;

  void Initialize();
  void AddHand(const VizoRevov::GameLog::ScoringLog& log);

 private:
  std::optional<VizoRevov::GameLog::ScoringLog> _cachedLog;
};

namespace VizoRevovScreen {
inline constexpr const char* kResultsScreen = "MiniGames/VizoRevov/ResultsScreen";
void RegisterResultsTemplates(engine::TemplateRegistry& registry);
}  // namespace VizoRevovScreen
