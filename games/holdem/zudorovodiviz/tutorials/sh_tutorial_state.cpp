/*
 * Runs a tutorial step as a script over the live game screen. OnTutorialStart finds the screen,
 * adds the overlay, turns the hand and rating buttons into pick inputs, empties the table and
 * starts RunSequence, either at once or when the manager's countdown ends. The script can fill the
 * class-wide card slots, show them through the hand views or the dealer, and suspend until button
 * listeners or hooks set `_continue` or `Selection`. OnTutorialCleanup removes the overlay and the
 * bindings, and also clears the screen when the step was skipped. Screen parts may be null, so the
 * helpers check them first.
 */
#include "games/holdem/zudorovodiviz/tutorials/sh_tutorial_state.h"

#include "engine/core/bind.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/text/format.h"
#include "engine/ui/graphic.h"
#include "games/holdem/community_hand_dealer.h"
#include "games/holdem/zudorovod_iviz_timer.h"
#include "games/holdem/zudorovodiviz/screen/equity_meter.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/screen/round_managers.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "games/holdem/zudorovodiviz/tutorials/tutorial_deals.h"
#include "poker/hand.h"
#include "poker/table.h"
#include "poker/widgets/card_controller.h"
#include "poker/widgets/hand_controller.h"
#include "ui/localization/localization_manager.h"
#include "ui/tutorials/tutorial_state_director.h"
#include "ui/widgets/button_state_handler.h"

using TablePoker::HandController;
using Labels = HandController::LabelModes;

// --- the overlay

void ZudorovodIvizTutorialUI::SetFadeActive(bool active) {
  if (engine::SceneObject* fade = _fadePanel.Get()) fade->SetActive(active);
}

void ZudorovodIvizTutorialUI::SetFadeLastSibling() {
  if (engine::SceneObject* fade = _fadePanel.Get()) fade->SetAsLastSibling();
}

// Writes the same static that the hand and rating buttons write, so a pick made through the
// overlay also ends WaitForSelection.
void ZudorovodIvizTutorialUI::Select(int selection) { SHBaseTutorialState::Selection = selection; }

// --- start, finish, cleanup

void SHBaseTutorialState::OnTutorialStart() {
  ZudorovodIvizGameManager* manager = world().FindFirst<ZudorovodIvizGameManager>();
  _screen = ZudorovodIvizScreen::FindParts(manager ? manager->Owner() : nullptr);
  // Without a manager the step stops here: no overlay is made and RunSequence never starts.
  if (!_screen.manager) {
    ZJDebug::LogError("Zudorovod Iviz tutorial: no game screen");
    return;
  }
  if (_screen.timer) _screen.timer->SkipCountdownMessage = true;
  if (_screen.settingsButton)
    if (auto* button = _screen.settingsButton->GetComponent<engine::Button>()) button->SetInteractable(false);

  // The overlay, first under the blocker.
  engine::SceneObject* blocker = _tutorialBlocker.Get() ? _tutorialBlocker.Get()->Owner() : Owner();
  // With no blocker set, the overlay goes under the step's own object.
  engine::SceneObject* overlay =
      engine::TemplateRegistry::Of(world()).Instantiate("Tutorials/ZudorovodIviz/Overlay", blocker);
  if (overlay) {
    overlay->SetAsFirstSibling();
    _shTutorialUI = overlay->GetComponent<ZudorovodIvizTutorialUI>();
  }

  for (int seat = 0; seat < 3; ++seat) {
    if (HandController* view = Hand(seat)) view->SetLabelMode(Labels::Default);
    if (engine::SceneObject* tap = _screen.handButtons[seat])
      if (auto* button = tap->GetComponent<engine::Button>()) {
        // The listeners already on the button go first, so during the tutorial a tap only records
        // a pick and does not also answer the round.
        button->onClick.RemoveAllListeners();
        button->onClick.AddBoundListener(this, [seat] { Selection = seat; });
      }
    if (engine::SceneObject* rating = _screen.ratingButtons[seat])
      if (auto* button = rating->GetComponent<engine::Button>()) {
        button->onClick.RemoveAllListeners();
        // The rating buttons share `Selection` with the seats: index 0, 1 or 2 here means Weak,
        // Good or Strong. The script has to know which kind of pick it asked for.
        button->onClick.AddBoundListener(this, [seat] { Selection = seat; });
      }
  }
  // `Selection` is static, so a pick from an earlier step would otherwise still be there.
  Selection = -1;
  if (ZudorovodIvizTutorialUI* ui = _shTutorialUI.Get())
    if (engine::Button* ok = ui->OkButton()) {
      ok->onClick.RemoveAllListeners();
      ok->onClick.AddBoundListener(this, [this] {
        const float now = time().TimeSinceStart();
        // With the default cooldown of 1, a press at 5.0 s counts and sets the limit to 6.0.
        // Presses at 5.4 and at exactly 6.0 are ignored, and one at 6.1 counts again.
        if (now <= _cachedTime) return;
        _continue = true;
        _cachedTime = now + _coolDownTime;
      });
    }
  ClearCards();
  DeselectAllHands();
  EnableButtons(false);
  DeactivateHands();
  RemoveCardFade();
  ShowRateHandButtons(false);
  _p1Cards = {};
  _p2Cards = {};
  _p3Cards = {};
  _communityCards = {};
  if (ZudorovodIvizTutorialUI* ui = _shTutorialUI.Get()) {
    ui->SetFadeLastSibling();
    ui->Owner()->SetActive(true);
  }
  // RunSequence starts in exactly one of two places: in OnCountdownComplete when the step waits
  // for the counter, or right here. The second case also empties the hook, so a callback left by
  // an earlier step cannot start anything.
  if (_waitForCounter) {
    _screen.manager->OnCountdownIntroCompleteCallback =
        engine::BindTo(this, [this](std::function<void()> next) { OnCountdownComplete(std::move(next)); });
  } else {
    _screen.manager->OnCountdownIntroCompleteCallback = nullptr;
    TutorialReady();
    StartRoutine(RunSequence());
  }
}

// `_skipTutorial` starts out true and is lowered only here, so a step that is cleaned up without
// having finished counts as skipped.
void SHBaseTutorialState::OnTutorialFinished() { _skipTutorial = false; }

void SHBaseTutorialState::OnTutorialCleanup() {
  // The overlay and the button listeners go in both cases, finished or skipped.
  if (ZudorovodIvizTutorialUI* ui = _shTutorialUI.Get()) world().Destroy(ui->Owner());
  _shTutorialUI = {};
  for (engine::SceneObject* o : _screen.handButtons)
    if (auto* button = o ? o->GetComponent<engine::Button>() : nullptr) button->onClick.RemoveAllListeners();
  for (engine::SceneObject* o : _screen.ratingButtons)
    if (auto* button = o ? o->GetComponent<engine::Button>() : nullptr) button->onClick.RemoveAllListeners();
  // A finished step returns here and leaves the cards, the manager's callbacks and the clock as
  // they are.
  if (!_skipTutorial || !_screen.manager) return;
  // A skip: nothing of the tutorial stays on the screen, and the clock stops.
  _screen.manager->ClearCallbacks();
  // The casts give both pointers one type, which the braced list needs to compile. A null manager
  // stays null and is passed over in the loop.
  for (AbstractRoundManager* round : {static_cast<AbstractRoundManager*>(_screen.choose),
                                      static_cast<AbstractRoundManager*>(_screen.rate)}) {
    if (!round) continue;
    round->EndOfRoundCleanUp();
    round->ClearCommunityCards();
    round->HideAllButtons();
  }
  ShowRateHandButtons(false);
  if (_screen.dealer) _screen.dealer->Owner()->SetActive(false);
  if (_screen.dealButton) _screen.dealButton->SetActive(false);
  if (_screen.timer) _screen.timer->StopTiming();
}

// --- the handshake

engine::WaitUntil SHBaseTutorialState::WaitForContinue() {
  // The flag is lowered as the wait ends, so one press serves one wait. Being a bool, it does not
  // count: two presses before the script looks still release a single wait.
  return engine::WaitUntil{[this] {
    if (!_continue) return false;
    _continue = false;
    return true;
  }};
}

engine::WaitUntil SHBaseTutorialState::WaitForSelection() {
  // The reset happens when the method is called, so a pick made earlier is dropped, whereas an
  // early continue press is kept.
  Selection = -1;
  return engine::WaitUntil{[] { return Selection != -1; }};
}

// Wakes the script and also lets the caller's own flow go on by running `next`. The flag is set
// first, so it is already up for anything `next` does.
void SHBaseTutorialState::ContinueWithInvoke(std::function<void()> next) {
  _continue = true;
  if (next) next();
}

// Wakes the script but drops the continuation, so the flow that handed it over does not go on from
// here.
void SHBaseTutorialState::ContinueWithoutInvoke(std::function<void()>) { _continue = true; }

// The continuation is dropped on purpose of control flow: the step's own sequence runs in its
// place.
void SHBaseTutorialState::OnCountdownComplete(std::function<void()>) {
  TutorialReady();
  StartRoutine(RunSequence());
}

// The continuation is not called, so the way on from an expired clock is the popup's button, which
// leads to OnTimeExpiredButtonPressed. The fade stays up until then. The message takes the round
// length from the tuning as its parameter, so the text follows a changed value.
void SHBaseTutorialState::OnTimeExpired(std::function<void()>) {
  SetFade(true);
  if (TutorialPopup* popup = Popup())
    popup->InitWithAnchorAndMessageParam(_outOfTimeKey, engine::ToString(SHTunables::Data().RoundLengthSeconds),
                                         _tryAgainKey, engine::BindTo(this, [this] { OnTimeExpiredButtonPressed(); }),
                                         TutorialPopup::AnchorPosition::Bottom, 751);
}

void SHBaseTutorialState::OnTimeExpiredButtonPressed() {
  SetFade(false);
  // Lowered before StartRound, so the restarted round begins from the reduced number, for example
  // 2 instead of 3. StartRound is empty in this class; a step that can be retried has to override
  // it.
  if (_screen.manager) --_screen.manager->CurrentRoundNumber;
  StartRound();
}

void SHBaseTutorialState::ShowScore() {
  if (_screen.scoreKeeper) _screen.scoreKeeper->TriggerScore();
}

// --- popups and fade

void SHBaseTutorialState::ShowPopup(const std::string& messageKey, const std::string& buttonKey,
                                    TutorialPopup::AnchorPosition anchor, float margin) {
  // The subjects are gathered anew for each popup, because they depend on which cards and labels
  // are showing at that moment.
  KeepTheTableClear();
  if (TutorialPopup* popup = Popup())
    popup->InitWithAnchor(messageKey, buttonKey, engine::BindTo(this, [this] { OnButtonPressed(); }), anchor,
                          margin);
}

void SHBaseTutorialState::KeepTheTableClear() {
  // Every popup talks about the cards on the table and what the hands' labels say of them.
  std::vector<engine::SceneObject*> shown;
  // Hand views that the screen lacks come back null and are skipped. For the board, an active card
  // object without a card does not count, so after a flop only its three dealt cards are subjects.
  for (HandController* hand : {Hand(0), Hand(1), Hand(2), Community()})
    if (hand) {
      // A seat's card shows its face or its back; the board's only once it is dealt.
      for (const engine::Handle<TablePoker::CardController>& card : hand->_cardControllers)
        if (card.Get() && card->Owner()->ActiveInHierarchy() && (hand != Community() || card->CurrentCard()))
          shown.push_back(card->Owner());
      if (HandLabelHandler* label = hand->CurrentLabel(); label && label->Owner()->ActiveInHierarchy())
        shown.push_back(label->Owner());
    }
  // It keeps clear of the score, the round number and the round tracker at the top too, which
  // it would cut.
  if (engine::SceneObject* bar = _screen.root ? _screen.root->FindChild("TopBar") : nullptr)
    for (const char* box : {"Score", "Round"})
      if (engine::SceneObject* o = bar->FindChild(box)) shown.push_back(o);
  if (engine::SceneObject* tracker = _screen.root ? _screen.root->FindChild("RoundTracker") : nullptr)
    shown.push_back(tracker);
  // The equity meter, while it shows a rating's answer.
  if (_screen.equityMeter && _screen.equityMeter->Owner()->ActiveInHierarchy())
    shown.push_back(_screen.equityMeter->Owner());
  SetSubjects(shown);
}

void SHBaseTutorialState::ShowEndPopup(const std::string& messageKey, int next, std::function<void()> finish) {
  TutorialPopup* popup = Popup();
  // Without a popup `finish` is never called, so the step does not end through this path.
  if (!popup) return;
  KeepTheTableClear();
  popup->InitWithLocalizedMessage(
      LocalizationManager::TextOf(messageKey), LocalizationManager::TextOf(_returnHomeKey),
      LocalizationManager::TextOf(_tutorialNumberKey, {engine::FormatArg(next)}), engine::BindTo(this, finish),
      engine::BindTo(this,
                     [this, finish] {
                       // Both buttons run `finish`. Only this one raises `_continue` beforehand,
                       // so `finish` can read the flag to tell going on from going home.
                       _continue = true;
                       finish();
                     }),
      TutorialPopup::AnchorPosition::Middle, 0);
}

void SHBaseTutorialState::SetFade(bool on) {
  if (ZudorovodIvizTutorialUI* ui = _shTutorialUI.Get()) ui->SetFadeActive(on);
}

// --- the screen

HandController* SHBaseTutorialState::Hand(int seat) const {
  // A seat outside 0..2, such as a `Selection` of -1, gives null just like a missing view, so
  // callers need only the one pointer test.
  return seat >= 0 && seat < 3 ? _screen.hands[seat] : nullptr;
}

// The board view belongs to the choose manager and is taken from there in rating steps as well.
HandController* SHBaseTutorialState::Community() const {
  return _screen.choose ? _screen.choose->_communityHandController.Get() : nullptr;
}

std::array<SHBaseTutorialState::Slot, 2>& SHBaseTutorialState::SeatSlots(int seat) {
  // Any seat other than 0 and 1 lands on the third seat's slots, so callers must keep to 0..2.
  return seat == 0 ? _p1Cards : seat == 1 ? _p2Cards : _p3Cards;
}

// Empty slots are left out, so a board with only a flop yields three cards. GetWinner and
// GetSelectedRankString rely on this when they test for a size of 5.
std::vector<SHBaseTutorialState::Card> SHBaseTutorialState::Cards(const std::array<Slot, 5>& slots) {
  std::vector<Card> out;
  for (const Slot& c : slots)
    if (c) out.push_back(*c);
  return out;
}

// Empties the slots and the views together, since the static slots outlive the step that filled
// them and a later PlaceCards would show the old cards again.
void SHBaseTutorialState::ClearCards() {
  _p1Cards = {};
  _p2Cards = {};
  _p3Cards = {};
  _communityCards = {};
  _winningCards = {};
  if (HandController* community = Community()) community->ClearCards();
  for (int seat = 0; seat < 3; ++seat)
    if (HandController* view = Hand(seat)) view->ClearCards();
}

void SHBaseTutorialState::DeselectAllHands() {
  for (int seat = 0; seat < 3; ++seat)
    if (HandController* view = Hand(seat)) {
      view->SetPrimaryOutlineVisible(false);
      view->SetSecondaryOutlineVisible(false);
      view->SetLabelMode(Labels::Default);
    }
}

void SHBaseTutorialState::EnableButtons(bool enabled) {
  for (engine::SceneObject* tap : _screen.handButtons)
    if (auto* button = tap ? tap->GetComponent<engine::Button>() : nullptr) button->SetInteractable(enabled);
}

void SHBaseTutorialState::DeactivateHands() {
  for (int seat = 0; seat < 3; ++seat)
    if (HandController* view = Hand(seat)) view->Owner()->SetActive(false);
}

void SHBaseTutorialState::RemoveCardFade() {
  if (HandController* community = Community()) community->TurnOffFade();
  for (int seat = 0; seat < 3; ++seat)
    if (HandController* view = Hand(seat)) view->TurnOffFade();
}

// Clears the table through the round managers and the dealer's exit animation. It does not empty
// the static slots itself; ClearCards does that.
void SHBaseTutorialState::RemoveAllCards() {
  if (_screen.rate) _screen.rate->EndOfRoundCleanUp();
  if (_screen.choose) _screen.choose->EndOfRoundCleanUp();
  ShowRateHandButtons(false);
  if (_screen.dealer) _screen.dealer->PlayExitAnim();
}

bool SHBaseTutorialState::HasCards(int seat) {
  const std::array<Slot, 2>& slots = SeatSlots(seat);
  // One card is enough here, while GetWinner and GetSelectedRankString need both.
  return slots[0] || slots[1];
}

void SHBaseTutorialState::ActivateChooseHands(bool third) {
  if (_screen.choose) _screen.choose->Owner()->SetActive(true);
  for (int seat = 0; seat < 3; ++seat)
    if (HandController* view = Hand(seat)) {
      // Seats 0 and 1 are always shown, the third only on request. A hidden seat is neither
      // flipped nor given the entry animation.
      const bool shown = seat < 2 || third;
      view->Owner()->SetActive(shown);
      if (!shown) continue;
      // A seat the step deals nothing is an opponent whose cards are not known: face down.
      if (!HasCards(seat)) view->SetFlipped(true);
      if (engine::Animator* animator = view->_animator.Get()) animator->SetTrigger("Enter");
    }
}

void SHBaseTutorialState::ActivateRateHands(bool third) {
  if (_screen.rate) _screen.rate->Owner()->SetActive(true);
  for (int seat = 0; seat < 3; ++seat)
    if (HandController* view = Hand(seat)) view->Owner()->SetActive(seat < 2 || third);
}

void SHBaseTutorialState::PlaceCards() {
  for (int seat = 0; seat < 3; ++seat) {
    HandController* view = Hand(seat);
    if (!view) continue;
    view->TurnOffFade();
    if (HasCards(seat))
      view->PlaceCards(SeatSlots(seat), false);
    else
      view->SetFlipped(true);
  }
  if (HandController* community = Community()) {
    if (_screen.dealer) _screen.dealer->Owner()->SetActive(true);
    // Unlike a seat, the board is placed even when its slots are empty.
    community->PlaceCards(_communityCards, false);
  }
}

void SHBaseTutorialState::SetCardFade(const std::vector<Card>& cards) {
  if (HandController* community = Community()) community->SetFade(cards);
  for (int seat = 0; seat < 3; ++seat)
    if (HandController* view = Hand(seat)) view->SetFade(cards);
}

// Only the outline follows `show`. The label switches to the hand rank and takes `state` either
// way, so turning the outline off does not bring back the default label; DeselectAllHands does.
void SHBaseTutorialState::HighlightSecondarySelection(bool show, int hand, LabelState state) {
  if (HandController* view = Hand(hand)) {
    view->SetSecondaryOutlineVisible(show);
    view->SetLabelMode(Labels::HandRank);
    view->SetLabelState(state);
  }
}

void SHBaseTutorialState::SetEquity(int seat, float equity, LabelState state) {
  if (HandController* view = Hand(seat)) {
    view->SetLabelMode(Labels::Equity);
    view->SetLabelVisible(true);
    view->SetLabelText(EquityText(equity));
    view->SetLabelState(state);
  }
}

int SHBaseTutorialState::GetWinner() {
  const std::vector<Card> board = Cards(_communityCards);
  // An incomplete board or hand returns 0 and leaves `_winningCards` untouched, so a 0 means seat
  // 0 won only when the deal is complete.
  if (board.size() != 5) return 0;
  const std::array<Card, 5> boardCards = {board[0], board[1], board[2], board[3], board[4]};
  TablePoker::Hand best[3];
  for (int seat = 0; seat < 3; ++seat) {
    const std::array<Slot, 2>& hole = SeatSlots(seat);
    if (!hole[0] || !hole[1]) return 0;
    best[seat] = TablePoker::Table::FindBestHand({*hole[0], *hole[1]}, boardCards);
  }
  int winner = 0;
  // A result of 2 means the right-hand side is better, 1 the left. The better of the first two
  // seats meets the third: with a pair, two pair and a flush, the first test picks seat 1, the
  // second finds it beaten, and seat 2 wins. If all three play the board, neither test succeeds
  // and seat 2 is returned as well.
  if (best[0].CompareRanks(best[1]) == 2)
    winner = best[1].CompareRanks(best[2]) == 1 ? 1 : 2;
  else
    winner = best[0].CompareRanks(best[2]) == 1 ? 0 : 2;
  // Emptied first so that no card of an earlier winner stays in a slot.
  _winningCards = {};
  const std::vector<Card>& five = best[winner].GetCards();
  for (size_t i = 0; i < five.size() && i < 5; ++i) _winningCards[i] = five[i];
  return winner;
}

std::string SHBaseTutorialState::GetSelectedRankString() const {
  const std::vector<Card> board = Cards(_communityCards);
  // Covers the time before a pick, when `Selection` is -1. The result makes sense only after a
  // hand pick, since a rating pick would be read here as a seat.
  if (Selection < 0 || Selection > 2 || board.size() != 5) return "";
  const std::array<Slot, 2>& hole = SeatSlots(Selection);
  if (!hole[0] || !hole[1]) return "";
  return TablePoker::Table::FindBestHand({*hole[0], *hole[1]}, {board[0], board[1], board[2], board[3], board[4]})
      .GetHandRankAsLocalizedString();
}

void SHBaseTutorialState::EnableRateHandButtons(bool enabled) {
  for (engine::SceneObject* rating : _screen.ratingButtons)
    if (auto* button = rating ? rating->GetComponent<engine::Button>() : nullptr) button->SetInteractable(enabled);
}

void SHBaseTutorialState::ShowRateHandButtons(bool show) {
  for (engine::SceneObject* rating : _screen.ratingButtons)
    if (rating)
      if (auto* handler = rating->GetComponent<ButtonStateHandler>()) handler->SetVisible(show);
  // Showing the buttons also wakes the rate manager and sets the guess buttons up for three
  // players. Hiding them leaves that manager active.
  if (show && _screen.rate) {
    _screen.rate->Owner()->SetActive(true);
    if (auto* guess = _screen.rate->_guessButtons.Get()) guess->SetNumberOfPlayers(3);
  }
}

void SHBaseTutorialState::DealAll(bool turnAndRiver, std::function<void()> done) {
  CommunityHandDealer* dealer = _screen.dealer;
  // With no dealer the callback runs at once, which keeps Deal from waiting forever.
  if (!dealer) {
    if (done) done();
    return;
  }
  dealer->Owner()->SetActive(true);
  dealer->Reset();
  std::function<void()> complete;
  // An empty `done` is not wrapped, so the dealer receives an empty function rather than a
  // callable that would throw when run.
  if (done) complete = engine::BindTo(this, std::move(done));
  // One flag fills both arguments, so the turn and the river are dealt together or not at all.
  dealer->DealCards(turnAndRiver, turnAndRiver, std::move(complete));
}

engine::Routine SHBaseTutorialState::Deal(bool turnAndRiver) {
  // This local lives in the coroutine's frame and survives the suspension, so the callback can set
  // it by reference while the routine waits. If the callback has already run, the wait ends
  // straight away.
  bool dealt = false;
  DealAll(turnAndRiver, [&dealt] { dealt = true; });
  co_await engine::WaitUntil{[&dealt] { return dealt; }};
}

// Fills only the slots; nothing changes on the screen until the cards are placed.
void SHBaseTutorialState::LoadDeal(const ZudorovodIvizTutorial::FixedDeal& deal) {
  for (int seat = 0; seat < 3; ++seat) {
    std::array<Slot, 2>& slots = SeatSlots(seat);
    // A seat the deal gives no cards must end up empty, because HasCards then makes PlaceCards lay
    // it face down.
    slots = {};
    const std::vector<Card> cards = deal.SeatCards(seat);
    for (size_t i = 0; i < cards.size() && i < 2; ++i) slots[i] = cards[i];
  }
  _communityCards = deal.BoardSlots();
  _winningCards = {};
  const std::vector<Card> winning = deal.WinningCards();
  for (size_t i = 0; i < winning.size() && i < 5; ++i) _winningCards[i] = winning[i];
}

int SHBaseTutorialState::StoredProgress() const {
  // Asks first whether there is a director, so a screen running without one reports progress 0.
  if (!TutorialStateDirector::Exists()) return 0;
  int current = 0, total = 0;
  TutorialStateDirector::Instance()->GetTutorialProgress(MiniGames::GameType::ZudorovodIviz, current, total);
  return current;
}

void SHBaseTutorialState::LeaveGameplay(bool restart) {
  auto* director = _mainStateDirector.Get();
  if (!director) return;
  if (restart) {
    director->RestartState();
    return;
  }
  // The target is set before the move, and with no current state nothing happens.
  if (auto* state = director->CurrentState()) {
    state->SetNextState(std::string(TutorialStateDirector::kHomeState));
    state->GotoNextState();
  }
}
