/*
 * Leads a player through four scenarios on a live game, written as routines that wait for the
 * layout and then open a popup whose button hands control back. Round events join them:
 * OnStartNewRound begins the first two scenarios, and OnRoundFinished picks the third, the closing
 * one or another round. The shared state is small: _finalRound tells the scripted rounds from free
 * play, and the event tokens let a handler be removed before its successor is added.
 * OnTutorialStart has to run first, since it creates the overlay and makes the first subscription.
 */
#include "games/holdem/vuzoviziver/tutorial.h"

#include "data/custom_events.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/data/enum_table.h"
#include "engine/scene/templates.h"
#include "engine/text/format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "framework/links/link_fields.h"
#include "games/holdem/vuzoviziver/game_manager.h"
#include "poker/widgets/card_controller.h"
#include "ui/localization/localization_manager.h"
#include "ui/minigames/mini_games.h"

namespace VuzOvIzIver {

using engine::Routine;
using engine::WaitSeconds;
using Step = VuzOvIzIverTutorialBuildingAHand;

// Ignores a null button. SetButtonsEnabled changes only the interactable flag, so a button closed
// here stays unusable after SetButtonsEnabled(true, true) until this is called again with true.
void SetButtonActive(engine::Button* button, bool active) {
  if (!button) return;
  button->SetInteractable(active);
  // The group is added the first time a button without one comes through, and later calls find and
  // reuse it.
  engine::CanvasGroup* group = button->Owner()->GetComponent<engine::CanvasGroup>();
  if (!group) group = button->Owner()->AddComponent<engine::CanvasGroup>();
  group->SetInteractable(active);
  if (engine::Graphic* graphic = button->TargetGraphic())
    graphic->SetColor(engine::Color(1, 1, 1, active ? 1.0f : 0.5f));
}

void VuzOvIzIverTutorialUI::SetInputBlockerActive(bool active) {
  if (engine::SceneObject* blocker = _inputBlocker.Get()) blocker->SetActive(active);
}

void VuzOvIzIverTutorialUI::SetFadeActive(bool active) {
  if (engine::SceneObject* fade = _fadePanel.Get()) fade->SetActive(active);
}

const engine::TypeInfo& Step::StaticType() {
  using NQLinks::LinkFields;
  // Built once, on the first call. The strings are the tags that the game screen's objects carry,
  // so a rename has to be made in both places. The two arrows are not listed because they come
  // with the step's template.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<Step, TutorialState>("VuzOvIzIverTutorialBuildingAHand")
          .With<LinkFields>("_gameManager", VuzOvIzIverGameManager::kLinkName, &Step::_gameManager)
          .With<LinkFields>("_buttonAllIn", "Button_AllIn", &Step::_buttonAllIn)
          .With<LinkFields>("_buttonFold", "Button_Fold", &Step::_buttonFold)
          .With<LinkFields>("_buttonContinue", "Button_Continue", &Step::_buttonContinue)
          .With<LinkFields>("_buttonResults", "Button_Results", &Step::_buttonResults)
          .With<LinkFields>("_settingsButton", "SettingsButton", &Step::_settingsButton)
          .With<LinkFields>("_timer", "TimerCircle", &Step::_timer)
          .With<LinkFields>("_communityHandController", "CommunityHand",
                            &Step::_communityHandController)
          .Done();
  return type;
}

// --- start ----------------------------------------------------------------------------------

void Step::OnTutorialStart() {
  // DisableTimer makes StartTiming return at once, so the first round gets no countdown or expiry
  // action. OnFirstPopupClosed clears it again for the rounds that follow.
  if (ZudorovodIvizTimer* timer = _timer.Get()) {
    timer->SkipCountdownMessage = true;
    timer->DisableTimer = true;
  }
  engine::Image* blocker = _tutorialBlocker.Get();
  if (engine::SceneObject* overlay = engine::TemplateRegistry::Of(world()).Instantiate(
          _tutorialUIPrefab, blocker ? blocker->Owner() : nullptr)) {
    overlay->SetAsFirstSibling();
    _tutorialUI = overlay->GetComponent<VuzOvIzIverTutorialUI>();
  }
  SetArrow(_allInArrow, false);
  SetArrow(_foldArrow, false);
  AimArrow(_allInArrow, _buttonAllIn.Get());
  AimArrow(_foldArrow, _buttonFold.Get());
  SetInputBlocker(true);
  VuzOvIzIverGameManager* manager = _gameManager.Get();
  // Without a manager there are no rounds to follow, so the set-up ends with the overlay and the
  // arrows, before the settings button is locked.
  if (!manager) return;
  // This handler serves one round only: FirstScenario swaps it for the one that starts
  // SecondScenario.
  _startToken = manager->OnStartNewRound.AddBound(this, [this] { StartRoutine(FirstScenario()); });
  // Closing the first popup does not lift this pause; OnSecondPopupClosed does.
  manager->SetPaused(true);
  if (engine::Button* settings = _settingsButton.Get()) settings->SetInteractable(false);
}

// --- first scenario: all in on a given spot ---------------------------------------------------

Routine Step::FirstScenario() {
  // Everything up to the first co_await belongs to the round-start event. The seed in particular
  // must be set there, because the spot is dealt right after the event and would otherwise come
  // from an unseeded generator.
  TutorialReady();
  if (VuzOvIzIverGameManager* manager = _gameManager.Get()) {
    // Swapping the handler now makes the next round start lead to SecondScenario instead of
    // running this one again.
    manager->OnStartNewRound.Remove(_startToken);
    _startToken = manager->OnStartNewRound.AddBound(this, [this] { StartRoutine(SecondScenario()); });
  }
  engine::Random::Shared().Seed(kFirstScenarioSeed);
  // No token is kept, so this listener also serves later rounds: the All In arrow that OnFold
  // shows in the second scenario goes away on the click too.
  if (engine::Button* allIn = _buttonAllIn.Get())
    allIn->onClick.AddBoundListener(this, [this] { SetArrow(_allInArrow, false); });
  SetButtonsEnabled(false, false);
  // Pieces takes only objects that are active when it is called, so the popup waits until the new
  // layout is on screen.
  co_await WaitSeconds{_layoutDisplayTime};
  SetFade(true);
  Popup("all_in_or_fold_tutorial_buildAHand1", &Step::OnFirstPopupClosed,
        {Piece::Opponent, Piece::Board, Piece::Player});
}

// Only All In can be played, with no clock running; the game's own result buttons lead on, and
// the next round starts the second scenario.
void Step::OnFirstPopupClosed() {
  SetButtonsEnabled(true, true);
  SetInputBlocker(false);
  SetArrow(_allInArrow, true);
  // Comes after SetButtonsEnabled, which has just set Fold's flag to true; this call takes the
  // flag back and closes the canvas group as well.
  SetButtonActive(_buttonFold.Get(), false);
  if (ZudorovodIvizTimer* timer = _timer.Get()) {
    // From here a StartTiming counts again. Its ShowTimer also reactivates the widget that is
    // switched off just below, so the clock comes back by itself with the next timing.
    timer->DisableTimer = false;
    timer->Owner()->SetActive(false);
  }
  SetFade(false);
}

// --- second scenario: fold twice, then all in ---------------------------------------------------

Routine Step::SecondScenario() {
  // Runs at each round start until ThirdScenario removes the subscription, so a replay after a
  // loss passes through here again and must reset the seed, the fold count and the listeners.
  SetInputBlocker(true);
  ListenToRoundEnd();
  engine::Random::Shared().Seed(kSecondScenarioSeed);
  _foldCount = 0;
  if (engine::Button* fold = _buttonFold.Get()) {
    // OnRoundFinished normally has removed this listener already. Removing it here as well keeps
    // one click from counting as two folds if a round starts without that.
    fold->onClick.RemoveListener(_foldToken);
    _foldToken = fold->onClick.AddBoundListener(this, [this] { OnFold(); });
  }
  if (VuzOvIzIverGameManager* manager = _gameManager.Get()) manager->SetPaused(true);
  SetButtonsEnabled(false, false);
  co_await WaitSeconds{_layoutDisplayTime};
  SetFade(true);
  Popup("all_in_or_fold_tutorial_buildAHand2", &Step::OnSecondPopupClosed,
        {Piece::Board, Piece::Player});
}

// Fold's canvas group may still be closed, by OnFirstPopupClosed or by OnFold before a replay, so
// its flag alone would not bring it back; hence the SetButtonActive calls after SetButtonsEnabled.
void Step::OnSecondPopupClosed() {
  SetButtonsEnabled(true, true);
  if (VuzOvIzIverGameManager* manager = _gameManager.Get()) manager->SetPaused(false);
  SetArrow(_foldArrow, true);
  SetButtonActive(_buttonFold.Get(), true);
  SetButtonActive(_buttonAllIn.Get(), false);
  SetFade(false);
  SetInputBlocker(false);
}

// Acts on the second fold alone. The first raises the count to 1 and returns with the Fold arrow
// still showing; the second makes it 2 and swaps both buttons and arrows, leaving All In as the
// one move on the third spot.
void Step::OnFold() {
  if (++_foldCount != 2) return;
  SetButtonActive(_buttonFold.Get(), false);
  SetButtonActive(_buttonAllIn.Get(), true);
  SetArrow(_foldArrow, false);
  SetArrow(_allInArrow, true);
}

// --- the end of a round ------------------------------------------------------------------------

void Step::ListenToRoundEnd() {
  // Drops an earlier subscription before adding the new one, so a round's end is handled once
  // however often this is called.
  VuzOvIzIverGameManager* manager = _gameManager.Get();
  if (!manager) return;
  manager->OnFinishRound.Remove(_finishToken);
  _finishToken = manager->OnFinishRound.AddBound(this, [this](bool won) { OnRoundFinished(won); });
}

// Handles one round end per subscription, removing itself first. A scripted win leads to
// ThirdScenario and a free-play loss to FinalScenario; the other two cases fall through to the
// end. The first scenario's result does not come here, since SecondScenario is the first to
// subscribe.
void Step::OnRoundFinished(bool won) {
  VuzOvIzIverGameManager* manager = _gameManager.Get();
  if (manager) manager->OnFinishRound.Remove(_finishToken);
  _finishToken = 0;
  if (engine::Button* fold = _buttonFold.Get()) fold->onClick.RemoveListener(_foldToken);
  _foldToken = 0;
  if (_finalRound && !won) {
    StartRoutine(FinalScenario());
    return;
  }
  if (!_finalRound && won) {
    StartRoutine(ThirdScenario());
    return;
  }
  // A lost second scenario (played again with its seed when the next round starts) or a won
  // round of free play: the game goes on to a new round.
  SetArrow(_foldArrow, false);
  // Passed as true after a lost second scenario too, so that the loss does not stop the game from
  // going on.
  if (manager) manager->SetRoundWon(true);
  if (engine::Button* results = _buttonResults.Get()) results->Owner()->SetActive(false);
  // Only free play subscribes again here. In the scripted case SecondScenario does it when the
  // next round starts.
  if (_finalRound) ListenToRoundEnd();
}

// --- third scenario: free play until the first loss ---------------------------------------------

Routine Step::ThirdScenario() {
  // Sets no seed, unlike the two scenarios before it, so the spots of free play just continue from
  // the generator's current state.
  SetInputBlocker(true);
  if (VuzOvIzIverGameManager* manager = _gameManager.Get()) {
    // With this subscription gone, later round starts no longer lead into SecondScenario, which
    // would reseed and lock the buttons again.
    manager->OnStartNewRound.Remove(_startToken);
    _startToken = 0;
  }
  // OnFold left Fold's canvas group closed; free play needs both groups open.
  SetButtonActive(_buttonFold.Get(), true);
  SetButtonActive(_buttonAllIn.Get(), true);
  SetArrow(_allInArrow, false);
  SetArrow(_foldArrow, false);
  // Must be set before ListenToRoundEnd below, because OnRoundFinished reads it to tell a
  // free-play loss, which ends the tutorial, from a scripted one, which is replayed.
  _finalRound = true;
  co_await WaitSeconds{_layoutDisplayTime};
  SetFade(true);
  // The round just won stays readable: the winning hand with its rank, its message and banner.
  Popup("all_in_or_fold_tutorial_buildAHand3", &Step::OnThirdPopupClosed,
        {Piece::Message, Piece::Banner, Piece::Board, Piece::Player, Piece::PlayerRank});
  ListenToRoundEnd();
}

void Step::OnThirdPopupClosed() {
  SetButtonsEnabled(true, true);
  if (VuzOvIzIverGameManager* manager = _gameManager.Get()) manager->SetPaused(false);
  SetButtonActive(_buttonFold.Get(), true);
  SetButtonActive(_buttonAllIn.Get(), true);
  SetFade(false);
  SetInputBlocker(false);
}

// --- final scenario: the closing message --------------------------------------------------------

Routine Step::FinalScenario() {
  // Reached from OnRoundFinished after a free-play loss. It does not subscribe to round events
  // again, so the popup's button is what leads on, to FinishTutorial.
  SetInputBlocker(true);
  SetButtonActive(_buttonFold.Get(), false);
  SetButtonActive(_buttonAllIn.Get(), false);
  SetButtonActive(_buttonResults.Get(), false);
  // A practice game has no results and no replay: the closing popup says so and leads home, so
  // the lost round's Play again and Results buttons go.
  int score = 0;
  if (VuzOvIzIverGameManager* manager = _gameManager.Get()) {
    score = manager->CurrentScore();
    for (const auto& button : {manager->_retryButton, manager->_submitResultsButton})
      if (ButtonStateHandler* b = button.Get()) b->Owner()->SetActive(false);
  }
  co_await WaitSeconds{_layoutDisplayTime};
  // The tutorial is over: the popup's one button leads home, and nothing is left to skip (the
  // popup takes the button row and the skip button's spot under it).
  if (engine::SceneObject* skip = _skipTutorialButton.Get()) skip->SetActive(false);
  // The lost hand stays readable: both hands and the board show why it lost.
  SetSubjects(Pieces({Piece::Opponent, Piece::Board, Piece::Player, Piece::Message, Piece::Banner,
                      Piece::Score}));
  // Calls the popup directly because the Popup helper takes no message argument and fixes the
  // button's text to "tutorial_continue".
  if (TutorialPopup* popup = TutorialState::Popup()) {
    engine::Handle<Step> self(this);
    popup->InitWithAnchorAndMessageParam(
        "all_in_or_fold_tutorial_buildAHand4", engine::Format("{0:N0}", score), "tutorial_returnHome",
        [self] {
          if (Step* step = self.Get()) step->FinishTutorial();
        },
        TutorialPopup::AnchorPosition::Middle, 0);
  }
}

// --- finish and clean-up ------------------------------------------------------------------------

void Step::OnTutorialFinished() {
  VuzOvIzIverGameManager* manager = _gameManager.Get();
  if (manager) {
    manager->SetPaused(false);
    manager->SetSeed(0);
  }
  if (engine::Button* settings = _settingsButton.Get()) settings->SetInteractable(true);
  // Starts as true and is cleared only here, so a cleanup that comes without this method having
  // run takes the skip path in OnTutorialCleanup.
  _tutorialSkipped = false;
  SetFade(false);
  SetInputBlocker(false);
  CustomEvents::CreateTutorialCompletedEvent(engine::NameOf(MiniGames::GameType::VuzOvIzIver));
  if (manager) manager->OnExitScenario();
  DestroyOverlay();
  // The home state is requested last, after the manager has left the scenario and the overlay is
  // gone, and only if the director is already in some state.
  if (NQCore::StateManager::ControlStateDirector* director = _mainStateDirector.Get();
      director && director->CurrentState())
    director->RequestState("MiniGameHomeState");
}

// Runs for both endings. The Results button, which OnRoundFinished may have hidden, is shown again
// either way; the rest is for a skipped tutorial, as OnTutorialFinished has already done its own
// leaving and overlay removal.
void Step::OnTutorialCleanup() {
  if (engine::Button* results = _buttonResults.Get()) results->Owner()->SetActive(true);
  if (!_tutorialSkipped) return;
  if (VuzOvIzIverGameManager* manager = _gameManager.Get()) manager->OnSettingsQuitOrRestart();
  if (TablePoker::HandController* board = _communityHandController.Get())
    board->Owner()->SetActive(false);
  DestroyOverlay();
}

// --- helpers ------------------------------------------------------------------------------------

void Step::SetButtonsEnabled(bool allIn, bool fold) {
  // Sets the flags alone. With Fold's canvas group closed by SetButtonActive, passing true for
  // both still leaves only All In playable.
  if (engine::Button* b = _buttonAllIn.Get()) b->SetInteractable(allIn);
  if (engine::Button* b = _buttonFold.Get()) b->SetInteractable(fold);
}

// Returns a snapshot in the order asked for, leaving out whatever is missing or inactive at this
// moment. For a board with three of its cards active, Piece::Board gives three objects.
std::vector<engine::SceneObject*> Step::Pieces(std::initializer_list<Piece> pieces) const {
  std::vector<engine::SceneObject*> found;
  VuzOvIzIverGameManager* manager = _gameManager.Get();
  if (!manager) return found;
  auto add = [&found](engine::SceneObject* o) {
    if (o && o->ActiveInHierarchy()) found.push_back(o);
  };
  // A hand is the cards it shows.
  auto cards = [&add](TablePoker::HandController* hand) {
    if (hand)
      for (const engine::Handle<TablePoker::CardController>& card : hand->_cardControllers)
        if (card.Get()) add(card->Owner());
  };
  for (Piece piece : pieces) switch (piece) {
      case Piece::Opponent:
        cards(manager->_opponentHand.Get());
        break;
      case Piece::Board:
        cards(manager->_communityHand.Get());
        break;
      case Piece::Player:
        cards(manager->_playerHand.Get());
        break;
      case Piece::Message:
        if (engine::Label* text = manager->_messageText.Get()) add(text->Owner());
        break;
      case Piece::Banner:
        // Both banners are offered, and the active test in add keeps the one that is showing.
        add(manager->_popupHandAccepted.Get());
        add(manager->_popupHandRejected.Get());
        break;
      case Piece::PlayerRank:
        if (TablePoker::HandController* hand = manager->_playerHand.Get())
          if (HandLabelHandler* label = hand->CurrentLabel()) add(label->Owner());
        break;
      case Piece::Score:
        if (engine::Label* text = manager->_scoreText.Get()) add(text->Owner());
        break;
    }
  return found;
}

void Step::AimArrow(engine::Handle<engine::SceneObject>& arrow, engine::Button* button) {
  if (engine::SceneObject* a = arrow.Get())
    if (auto* pointer = a->GetComponent<TutorialArrow>())
      pointer->_target = button ? button->Owner() : nullptr;
}

void Step::Popup(const char* messageKey, void (Step::*onContinue)(),
                 std::initializer_list<Piece> about) {
  TutorialPopup* popup = TutorialState::Popup();
  if (!popup) return;
  SetSubjects(Pieces(about));
  // The popup's callback holds a handle instead of a raw this, so a click that comes after the
  // step is gone does nothing.
  engine::Handle<Step> self(this);
  popup->InitWithAnchor(
      messageKey, "tutorial_continue",
      [self, onContinue] {
        if (Step* step = self.Get()) (step->*onContinue)();
      },
      TutorialPopup::AnchorPosition::Middle, 0);
}

void Step::SetArrow(engine::Handle<engine::SceneObject>& arrow, bool shown) {
  if (engine::SceneObject* a = arrow.Get()) a->SetActive(shown);
}

void Step::SetInputBlocker(bool on) {
  if (VuzOvIzIverTutorialUI* ui = _tutorialUI.Get()) ui->SetInputBlockerActive(on);
}

void Step::SetFade(bool on) {
  if (VuzOvIzIverTutorialUI* ui = _tutorialUI.Get()) ui->SetFadeActive(on);
}

// Clearing the handle makes a second call harmless and turns later SetFade and SetInputBlocker
// calls into no-ops.
void Step::DestroyOverlay() {
  if (VuzOvIzIverTutorialUI* ui = _tutorialUI.Get()) world().Destroy(ui->Owner());
  _tutorialUI = {};
}

std::shared_ptr<const TutorialSet> VuzOvIzIverTutorialSet() {
  // Built on the first call and shared by later ones, so callers hold the same read-only set.
  static const std::shared_ptr<const TutorialSet> set = [] {
    auto s = std::make_shared<TutorialSet>();
    s->GameType = MiniGames::GameType::VuzOvIzIver;
    // Under the action buttons: the top bar's middle takes the round clock from the second round.
    s->SkipButton = {{0.5f, 0}, {0.5f, 0}, {0, 22}};
    s->Definitions = {std::make_shared<TutorialDefinition>(
        "MiniGameGameplayState", std::vector<std::string>{Step::kStepTemplate})};
    return std::shared_ptr<const TutorialSet>(std::move(s));
  }();
  return set;
}

// The leading :: picks the global function, which registers the base's types; without it this
// function would call itself without end.
void RegisterTutorialTypes() {
  ::RegisterTutorialTypes();
  engine::TypeRegistry::Global().Register<Step>();
}

}  // namespace VuzOvIzIver
