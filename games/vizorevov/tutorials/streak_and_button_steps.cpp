// The steps on streaks, the shuffle and burn buttons and finding the nuts.
#include "engine/core/world.h"
#include "framework/links/link_fields.h"
#include "games/vizorevov/tutorials/tutorial_steps.h"

namespace {
using H = VizoRevovTutorialState::GPHighlights;
using Anchor = TutorialPopup::AnchorPosition;

// Runs four exercises on prepared boards: a streak of three hands, a press of the shuffle button,
// the burning of a weak hand, and a royal flush. Each start method arranges the cards and
// controls, then waits for a hand event or a button click, whose handler closes the exercise after
// a pause. The streak exercise repeats this cycle for each hand. The shuffle and burn exercises
// switch off the button's animator and hook its click; both changes must be undone, so the
// handlers and the cleanup methods share that work. Shuffle leaves the burn button locked, and
// burn unlocks it.
void SetAnimatorEnabled(ToggleConfirmButton* button, bool enabled) {
  if (!button) return;
  if (engine::Animator* animator = button->_buttonAnimator.Get()) animator->SetEnabled(enabled);
}

// Passes null through, so callers can use it on a button handle that found nothing and test only
// the result.
engine::Button* MainButtonOf(ToggleConfirmButton* button) {
  return button ? button->_mainButton.Get() : nullptr;
}

// The arrow on the step's mask object, aimed at `button`.
TutorialObjectHelper* ArrowOf(TutorialMaskHelper* mask, engine::Button* button) {
  // The helper sits on the same object as the mask. It is null when the mask or the component is
  // absent, and callers test for that before showing the arrow. A null `button` clears the arrow's
  // target instead of leaving an old one.
  TutorialObjectHelper* helper =
      mask ? mask->Owner()->GetComponent<TutorialObjectHelper>() : nullptr;
  if (engine::SceneObject* arrow = helper ? helper->_tutorialObject.Get() : nullptr)
    if (auto* pointer = arrow->GetComponent<TutorialArrow>())
      pointer->_target = button ? button->Owner() : nullptr;
  return helper;
}
}  // namespace

// --- streaks -----------------------------------------------------------------------------------

void GPTutorialStreaksState::OnTutorialStart() {
  VizoRevovTutorialState::OnTutorialStart();
  SetHighlight({H::Overlay});
  if (engine::SceneObject* skip = _skipTutorialButton.Get()) skip->SetActive(false);
  SetBlockerEnabled(true);
  LockBoard();
  // The three hands are laid out so that clearing one never moves the next. The flush empties
  // cells 5 to 9, above the straight on 10, 15, 16, 17, 12. The full house on 21, 22, 18, 19, 23
  // has no emptied cell beneath any of its cards. Cards fall into gaps below them, so a changed
  // layout must keep this property or the fixed paths will point at the wrong cards.
  PlaceExplicitCards({{6, 'c', 5}, {9, 'c', 6}, {14, 'c', 7}, {4, 'c', 8}, {5, 'c', 9}, {6, 'h', 10},
                      {9, 'h', 15}, {7, 's', 16}, {8, 's', 17}, {10, 's', 12}, {8, 'h', 21},
                      {8, 'd', 22}, {2, 's', 18}, {2, 'h', 19}, {2, 'd', 23}});
  if (GridBoard* board = Board()) board->PlaceAllCards(false);
  // Over the new board once it has landed, clear of the flush it points out.
  Show("vizorevov_tutorial_gameplay_streaks1", "vizorevov_tutorial_goOnAStreak", [this] { GoOnStreak(); },
       Anchor::Middle, 100);
  OnlyTraceable({5, 6, 7, 8, 9});  // the club flush of the second row
  KeepClearOfCells({5, 6, 7, 8, 9});
  SetStreaksEnabled(true);
  // Registered while the board is still locked; no hand can be traced until the popup's button
  // calls GoOnStreak.
  Listen(&GridBoard::OnHandPlayed, [this](VizoRevov::BoardState&) { FoundAFlush(); });
}

void GPTutorialStreaksState::GoOnStreak() {
  SetBlockerEnabled(false);
  LetThePlayerTrace();
  SetHighlight({H::Grid, H::Overlay, H::Streak});
}

// Locks the board, and after the pause outlines the next hand with `next` waiting for it.
void GPTutorialStreaksState::NextHand(std::vector<int> cells, void (GPTutorialStreaksState::*next)()) {
  LockBoard();
  // The old listener goes before the pause and the new one arrives after it, so a late event
  // cannot trigger either handler in between. The lambda copies `cells` because it runs after this
  // method has returned.
  StopListening();
  After(WaitToHighlightNextHand, [this, cells, next] {
    Listen(&GridBoard::OnHandPlayed, [this, next](VizoRevov::BoardState&) { (this->*next)(); });
    OnlyTraceable(cells);
    LetThePlayerTrace();
  });
}

void GPTutorialStreaksState::FoundAFlush() {
  NextHand({10, 15, 16, 17, 12}, &GPTutorialStreaksState::FoundAStraight);  // six to ten
}

void GPTutorialStreaksState::FoundAStraight() {
  NextHand({21, 22, 18, 19, 23}, &GPTutorialStreaksState::FoundAFullHouse);  // twos full of eights
}

// Does not use NextHand because no hand follows: the board stays locked and the popup's button
// ends the step.
void GPTutorialStreaksState::FoundAFullHouse() {
  LockBoard();
  StopListening();
  After(WaitToHighlightNextHand, [this] {
    SetHighlight({});
    Show("vizorevov_tutorial_gameplay_streaks2", "tutorial_ok", [this] { FinishTutorial(); },
         Anchor::Middle, 100);
  });
}

void GPTutorialStreaksState::OnTutorialCleanup() {
  VizoRevovTutorialState::OnTutorialCleanup();
  if (engine::SceneObject* skip = _skipTutorialButton.Get()) skip->SetActive(true);
}

// --- shuffle -----------------------------------------------------------------------------------

const engine::TypeInfo& GPTutorialShuffleState::StaticType() {
  using T = GPTutorialShuffleState;
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<T, VizoRevovTutorialState>("GPTutorialShuffleState")
          .With<NQLinks::LinkFields>("_shuffleButton", "GGP_Button_Reshuffle", &T::_shuffleButton)
          .With<NQLinks::LinkFields>("_burnButton", "GGP_Button_BurnToggle", &T::_burnButton)
          .Done();
  return type;
}

void GPTutorialShuffleState::OnTutorialStart() {
  VizoRevovTutorialState::OnTutorialStart();
  ToggleConfirmButton* shuffle = _shuffleButton.Get();
  _tutorialArrow = ArrowOf(_tutorialMaskObject.Get(), MainButtonOf(shuffle));
  SetAnimatorEnabled(shuffle, false);
  if (engine::Button* main = MainButtonOf(shuffle)) {
    engine::Handle<GPTutorialShuffleState> self(this);
    _clickToken = main->onClick.AddBoundListener(this, [self] {
      if (GPTutorialShuffleState* step = self.Get()) step->OnShuffleButton();
    });
  }
  if (GridBoard* board = Board()) board->EnableOrDisableAllCards(false);
  LockBoard();
  if (shuffle) shuffle->Reset();
  if (engine::Button* main = MainButtonOf(shuffle)) main->SetInteractable(true);
  SetHighlight({H::Buttons});
  // This popup has no button of its own, so the way forward is a press of the shuffle button. That
  // is why the button is reset and made interactable first, and the burn button locked.
  Show("vizorevov_tutorial_gameplay_shuffle1", Anchor::Middle, 100);
  if (ToggleConfirmButton* burn = _burnButton.Get()) burn->LockButton();
  if (TutorialObjectHelper* arrow = _tutorialArrow.Get()) arrow->ShowHide(true);
}

// Takes its own listener off first, so one press gives one shuffle. The animator, off since the
// start, is on again before Cancel closes the confirmation.
void GPTutorialShuffleState::OnShuffleButton() {
  ToggleConfirmButton* shuffle = _shuffleButton.Get();
  if (engine::Button* main = MainButtonOf(shuffle)) main->onClick.RemoveListener(_clickToken);
  SetAnimatorEnabled(shuffle, true);
  // The press opened the confirmation; the step shuffles at once and closes it again.
  if (GridBoard* board = Board()) board->ResetCards();
  ClosePopup();
  SetHighlight({H::Buttons, H::Grid});
  if (shuffle) shuffle->Cancel();
  if (TutorialObjectHelper* arrow = _tutorialArrow.Get()) arrow->ShowHide(false);
  After(_onActivatedDelay, [this] {
    SetHighlight({});
    Show("vizorevov_tutorial_gameplay_shuffle2", "tutorial_ok", [this] { FinishTutorial(); },
         Anchor::Middle, 100);
  });
}

// Repeats the undoing done in OnShuffleButton for a step that ends before the press. After a
// normal run the same token is removed a second time, so RemoveListener has to accept a token that
// is already gone.
void GPTutorialShuffleState::OnTutorialCleanup() {
  ToggleConfirmButton* shuffle = _shuffleButton.Get();
  if (engine::Button* main = MainButtonOf(shuffle)) main->onClick.RemoveListener(_clickToken);
  SetAnimatorEnabled(shuffle, true);
  VizoRevovTutorialState::OnTutorialCleanup();
}

// --- burn --------------------------------------------------------------------------------------

const engine::TypeInfo& GPTutorialBurnState::StaticType() {
  using T = GPTutorialBurnState;
  using NQLinks::LinkFields;
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<T, VizoRevovTutorialState>("GPTutorialBurnState")
          .With<LinkFields>("_burnButton", "GGP_Button_BurnToggle", &T::_burnButton)
          .With<LinkFields>("_burnOn", "GGP_BurnOn", &T::_burnOn)
          .With<LinkFields>("_burnOff", "GGP_BurnOff", &T::_burnOff)
          .With<LinkFields>("_focus_blocker_onShuffle", "GGP_FocusBlocker_OnShuffle",
                            &T::_focus_blocker_onShuffle)
          .With<LinkFields>("_shuffleButton", "GGP_Button_Reshuffle", &T::_shuffleButton)
          .With<LinkFields>("_cancelButton1", "FocusBlocker_Cancel", &T::_cancelButton1)
          .With<LinkFields>("_cancelButton2", "Button_Cancel", &T::_cancelButton2)
          .Done();
  return type;
}

void GPTutorialBurnState::OnTutorialStart() {
  VizoRevovTutorialState::OnTutorialStart();
  _tutorialArrow = ArrowOf(_tutorialMaskObject.Get(), MainButtonOf(_burnButton.Get()));
  // Two, three, seven, nine and five in mixed suits make neither a pair, a straight nor a flush,
  // which gives the player a hand worth burning.
  PlaceExplicitCards({{2, 's', 11}, {3, 'c', 12}, {7, 's', 17}, {9, 'h', 18}, {5, 'd', 19}});
  if (GridBoard* board = Board()) {
    board->PlaceAllCards(false);
    board->EnableOrDisableAllCards(false);
  }
  if (ToggleConfirmButton* shuffle = _shuffleButton.Get()) shuffle->LockButton();
  SetHighlight({H::Buttons});
  Show("vizorevov_tutorial_gameplay_burn1", Anchor::Middle, 100);
  ToggleConfirmButton* burn = _burnButton.Get();
  SetAnimatorEnabled(burn, false);
  if (engine::Button* main = MainButtonOf(burn)) {
    engine::Handle<GPTutorialBurnState> self(this);
    _clickToken = main->onClick.AddBoundListener(this, [self] {
      if (GPTutorialBurnState* step = self.Get()) step->OnBurnButton();
    });
  }
  // The arrow, and the button it points at, once the new cards have landed: the shuffle step
  // locked the button, and this step is about pressing it.
  OnceLanded([this] {
    if (ToggleConfirmButton* button = _burnButton.Get()) button->Reset();
    if (TutorialObjectHelper* arrow = _tutorialArrow.Get()) arrow->ShowHide(true);
  });
}

void GPTutorialBurnState::SetCancelButtonsInteractable(bool on) {
  for (engine::Button* cancel : {_cancelButton1.Get(), _cancelButton2.Get()})
    if (cancel) cancel->SetInteractable(on);
}

void GPTutorialBurnState::OnBurnButton() {
  // The button's own handling has switched the board to burn mode.
  ClosePopup();
  DisableHighlightOverlay();
  if (engine::Button* main = MainButtonOf(_burnButton.Get())) main->onClick.RemoveListener(_clickToken);
  // Keeps the player from cancelling burn mode before the hand is burned. OnFinishedTrace gives
  // the cancel buttons back after its pause.
  SetCancelButtonsInteractable(false);
  OnlyTraceable({11, 12, 17, 18, 19});  // nine high
  if (TutorialObjectHelper* arrow = _tutorialArrow.Get()) arrow->ShowHide(false);
  Listen(&GridBoard::OnHandBurned, [this](VizoRevov::BoardState&) { OnFinishedTrace(); });
  // The button's animator stays off until OnFinishedTrace, so the burn look is set by hand here:
  // the blocker and _burnOn shown, _burnOff hidden.
  if (engine::SceneObject* blocker = _focus_blocker_onShuffle.Get()) blocker->SetActive(true);
  if (engine::SceneObject* on = _burnOn.Get()) on->SetActive(true);
  if (engine::SceneObject* off = _burnOff.Get()) off->SetActive(false);
  // Burning happens on the player's release, so the board takes input (with the lock kept).
  LetThePlayerTrace();
}

void GPTutorialBurnState::OnFinishedTrace() {
  StopListening();
  ToggleConfirmButton* shuffle = _shuffleButton.Get();
  if (shuffle) shuffle->Reset();
  // Reset lifts the lock set at the start of the step, but the button must not be pressed yet, so
  // interaction is switched off right after it. Swapping the two calls could let Reset undo this.
  if (engine::Button* main = MainButtonOf(shuffle)) main->SetInteractable(false);
  SetAnimatorEnabled(_burnButton.Get(), true);
  if (engine::SceneObject* blocker = _focus_blocker_onShuffle.Get()) blocker->SetActive(false);
  LockBoard();
  After(_onActivatedDelay, [this] {
    SetCancelButtonsInteractable(true);
    FinishTutorial();
  });
}

// Covers a step that ends before the button is pressed or the hand is burned: the click hook goes
// and the animator comes back on.
void GPTutorialBurnState::OnTutorialCleanup() {
  if (engine::Button* main = MainButtonOf(_burnButton.Get())) main->onClick.RemoveListener(_clickToken);
  SetAnimatorEnabled(_burnButton.Get(), true);
  VizoRevovTutorialState::OnTutorialCleanup();
}

// --- the nuts ----------------------------------------------------------------------------------

void GPTutorialFindTheNutsState::OnTutorialStart() {
  VizoRevovTutorialState::OnTutorialStart();
  SetHighlight({H::Grid, H::Overlay});
  ShowBelowTheBoard("vizorevov_tutorial_gameplay_findTheNuts1");
  // A royal flush along 15-11-7-3-4.
  PlaceExplicitCards({{13, 'd', 15}, {14, 'd', 11}, {12, 'd', 7}, {10, 'd', 3}, {11, 'd', 4}});
  if (GridBoard* board = Board()) board->PlaceAllCards(false);
  // The path follows neighbouring cells, not card order: it reads king, ace, queen, ten, jack. A
  // straight or royal flush counts whatever order its cards are traced in.
  OnlyTraceable({15, 11, 7, 3, 4});
  // One hand completes the exercise. Listening stops and the board locks before the pause, so
  // FinishTutorial is scheduled once.
  Listen(&GridBoard::OnHandPlayed, [this](VizoRevov::BoardState&) {
    ClosePopup();
    StopListening();
    LockBoard();
    After(_onActivatedDelay, [this] { FinishTutorial(); });
  });
}
