#pragma once
// The Zudorovod Iviz tutorials: three tutorials of ten steps in all, on the live game screen of
// the gameplay state (ZudorovodIvizScreen), started by the tutorial director.
//
//   hand building  SHTutorialHandBuilding1..4  fixed deals, then a random one: pick the winner
//   equity         SHTutorialEquity1..3        equities of fixed deals, a rating, the strongest
//   gameplay       SHTutorialGameplay1..3      one real choose round and one real rate round
//
// Every step derives from `SHBaseTutorialState`. A step brings no table of its own: at its start
// it finds the game screen (the world's game manager), puts cards into the screen's hand views
// and community view, writes labels, shows texts in the tutorial popup and waits for the player.
// The gameplay steps let the game manager play a round and steer it through its tutorial hooks
// (game_manager.h). Every equity a step shows comes from tutorial_deals.h.
//
// The continue handshake: the script waits for `_continue`, set by the popup's button, the
// overlay's OK button (at most once a second), the hooks and the end popups; a press before the
// script looks stays set until it is used. A pick: `Selection` back to -1, the buttons offered
// on, then the script waits until `Selection` is set.
//
// A skip cleans the running step up without finishing it: every card, button, the dealer and
// the clock of the screen are cleared and stopped, and the director goes home.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/selectable.h"
#include "games/holdem/zudorovodiviz/screen/game_screen.h"
#include "poker/cards.h"
#include "poker/widgets/hand_label_handler.h"
#include "ui/tutorials/tutorial_definition.h"
#include "ui/tutorials/tutorial_state.h"

namespace engine {
class TemplateRegistry;
}
namespace TablePoker {
class HandController;
}
namespace ZudorovodIvizTutorial {
struct FixedDeal;
}

// The overlay a step puts under the tutorial blocker: a full-screen dimming panel and an OK
// button (hidden unless a step shows it).
class ZudorovodIvizTutorialUI : public engine::Component {
 public:
  std::function<void()> Callback;  // not read
  engine::Handle<engine::Button> _okButton;
  engine::Handle<engine::SceneObject> _fadePanel;

  engine::Button* OkButton() const { return _okButton.Get(); }
  void SetFadeActive(bool active);
  // The fade panel above the overlay's other children.
  void SetFadeLastSibling();
  void Select(int selection);
};

class SHBaseTutorialState : public TutorialState {
 public:
  using Card = TablePoker::Card;
  using Slot = std::optional<Card>;
  using LabelState = HandLabelHandler::States;

  static constexpr const char* _outOfTimeKey = "vizorevov_tutorial_outOfTime";
  static constexpr const char* _returnHomeKey = "tutorial_returnHome";
  static constexpr const char* _continueKey = "tutorial_continue";
  static constexpr const char* _okKey = "tutorial_ok";
  static constexpr const char* _tryAgainKey = "tutorial_tryAgain";
  static constexpr const char* _chooseHandKey = "strongest_hand_tutorial_chooseHand";
  static constexpr const char* _chooseAgainKey = "strongest_hand_tutorial_chooseAgain";
  static constexpr const char* _chooseStrengthKey = "strongest_hand_tutorial_chooseStrength";
  static constexpr const char* _tutorialNumberKey = "tutorial_tutorial_number";

  // Template values.
  bool _waitForCounter = false;
  float _coolDownTime = 1;

  // The player's pick: -1 none; a seat 0..2 of the choose views, or Weak, Good, Strong.
  static inline int Selection = -1;

  // The class-wide card slots (only one step runs at a time).
  static inline std::array<Slot, 5> _communityCards{};
  static inline std::array<Slot, 5> _winningCards{};
  static inline std::array<Slot, 2> _p1Cards{}, _p2Cards{}, _p3Cards{};

  bool SkippedOut() const { return _skipTutorial; }
  ZudorovodIvizTutorialUI* Overlay() const { return _shTutorialUI.Get(); }

  // Winning seat 0..2 of the full deal in the slots (a tie of seats 1 and 2 goes to seat 1; seat
  // 3 tied with the better of them wins); fills `_winningCards` with the winner's five.
  static int GetWinner();

 protected:
  void OnTutorialStart() override;
  void OnTutorialFinished() override;
  void OnTutorialCleanup() override;

  virtual void StartRound() {}
  virtual engine::Routine RunSequence() = 0;

  // --- the continue handshake and picks
  void OnButtonPressed() { _continue = true; }
  engine::WaitUntil WaitForContinue();
  // Selection back to -1, then waits for a pick (the caller switches the buttons).
  engine::WaitUntil WaitForSelection();
  void ContinueWithInvoke(std::function<void()> next);
  void ContinueWithoutInvoke(std::function<void()> next);
  void OnCountdownComplete(std::function<void()> next);
  void OnTimeExpired(std::function<void()> next);
  void OnTimeExpiredButtonPressed();
  void ShowScore();

  // --- popups (one button: OnButtonPressed)
  void ShowPopup(const std::string& messageKey, const std::string& buttonKey,
                 TutorialPopup::AnchorPosition anchor = TutorialPopup::AnchorPosition::Middle,
                 float margin = 0);
  // The closing popup of a tutorial's first run: back home, or on to tutorial `next`.
  void ShowEndPopup(const std::string& messageKey, int next, std::function<void()> finish);
  // The popup's subjects: the table's cards and labels, the score, the round and the tracker.
  void KeepTheTableClear();
  void SetFade(bool on);

  // --- the screen
  void ClearCards();
  void DeselectAllHands();
  void EnableButtons(bool enabled);
  void DeactivateHands();
  void RemoveCardFade();
  void RemoveAllCards();
  void ActivateChooseHands(bool third);
  void ActivateRateHands(bool third);
  void PlaceCards();
  void SetCardFade(const std::vector<Card>& cards);
  void HighlightSecondarySelection(bool show, int hand, LabelState state);
  void SetEquity(int seat, float equity, LabelState state);
  std::string GetSelectedRankString() const;
  void EnableRateHandButtons(bool enabled);
  void ShowRateHandButtons(bool show);
  void DealAll(bool turnAndRiver, std::function<void()> done);
  // Deals and waits until the streets are up.
  engine::Routine Deal(bool turnAndRiver);
  // The seat slots and the board from a fixed deal.
  void LoadDeal(const ZudorovodIvizTutorial::FixedDeal& deal);
  static std::vector<Card> Cards(const std::array<Slot, 5>& slots);
  static std::array<Slot, 2>& SeatSlots(int seat);
  // The seat's slots hold a card; a shown seat without one lies face down.
  static bool HasCards(int seat);
  TablePoker::HandController* Hand(int seat) const;
  TablePoker::HandController* Community() const;
  // The stored tutorial progress of the game (0 when none).
  int StoredProgress() const;
  // After the last step of a tutorial: back to the game state (`restart`) or home.
  void LeaveGameplay(bool restart);

  ZudorovodIvizScreen::ScreenParts _screen;
  engine::Handle<ZudorovodIvizTutorialUI> _shTutorialUI;
  bool _continue = false;
  float _cachedTime = 0;
  bool _skipTutorial = true;
};

namespace ZudorovodIvizTutorial {

// Template paths of the steps, "Tutorials/ZudorovodIviz/<step>".
std::string StepTemplate(const char* step);
// The step templates and the overlay.
void RegisterTemplates(engine::TemplateRegistry& registry);
// The game's three tutorials, triggered in the gameplay state.
std::shared_ptr<const TutorialSet> Tutorials();

}  // namespace ZudorovodIvizTutorial
