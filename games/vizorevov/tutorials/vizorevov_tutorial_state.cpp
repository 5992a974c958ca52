/*
 * Carries out what the tutorial steps share on the live screen: button masks, raised and dimmed
 * sections, fixed cards, a lockable board, popups and delayed callbacks. The helpers reach the
 * screen through linked handles and do their part only when the handle resolves. Popups and
 * callbacks that must wait for landing cards are put off by routines that poll the board once a
 * frame. OnTutorialFinished clears _skipTutorial and OnTutorialCleanup reads it, so finishing has
 * to come before the clean-up for a step to leave its cards and message in place.
 */
#include "games/vizorevov/tutorials/vizorevov_tutorial_state.h"

#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "framework/links/link_fields.h"
#include "games/vizorevov/screen/game_screen.h"
#include "games/vizorevov/scoring_tracker.h"
#include "ui/localization/localization_manager.h"

namespace {
using namespace VizoRevovScreen;
}  // namespace

const engine::TypeInfo& VizoRevovTutorialState::StaticType() {
  using T = VizoRevovTutorialState;
  using NQLinks::LinkFields;
  // Built on the first call and shared from then on. An entry pairs a field name and a screen tag
  // with the member that receives the link, so a new linked handle needs its own entry here.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<T, TutorialState>("VizoRevovTutorialState")
          .With<LinkFields>("_overlay", kOverlayTag, &T::_overlay)
          .With<LinkFields>("_legendCanvas", kLegendCanvasTag, &T::_legendCanvas)
          .With<LinkFields>("_messageCanvas", kMessageCanvasTag, &T::_messageCanvas)
          .With<LinkFields>("_messagePanel", kMessagePanelTag, &T::_messagePanel)
          .With<LinkFields>("_gridCanvas", kGridCanvasTag, &T::_gridCanvas)
          .With<LinkFields>("_lowerCanvas", kLowerCanvasTag, &T::_lowerCanvas)
          .With<LinkFields>("_overlayCanvas", kOverlayCanvasTag, &T::_overlayCanvas)
          .With<LinkFields>("_upperCanvas", kUpperCanvasTag, &T::_upperCanvas)
          .With<LinkFields>("_gameTimer", kTimerTag, &T::_gameTimer)
          .With<LinkFields>("_gridBoard", kGridBoardTag, &T::_gridBoard)
          .With<LinkFields>("_vizoRevovMain", kMainTag, &T::_vizoRevovMain)
          .With<LinkFields>("_settingsButton", kSettingsButtonTag, &T::_settingsButton)
          .Done();
  return type;
}

// --- the three slots ---------------------------------------------------------------------------

void VizoRevovTutorialState::OnTutorialStart() {
  MakeMaskObject();
  if (engine::SceneObject* settings = _settingsButton.Get())
    if (auto* button = settings->GetComponent<engine::Button>()) button->SetInteractable(false);
}

// Does nothing when a mask is already held, so a second call makes no second object. A step
// without a template, or a screen without a blocker, simply runs without a mask.
void VizoRevovTutorialState::MakeMaskObject() {
  if (_tutorialMaskObject.Get() || _maskTemplate.empty()) return;
  engine::Image* blocker = _tutorialBlocker.Get();
  if (!blocker) return;
  engine::SceneObject* mask =
      engine::TemplateRegistry::Of(world()).Instantiate(_maskTemplate, blocker->Owner());
  if (!mask) return;
  mask->SetAsFirstSibling();
  // The clean-up finds the object to destroy through this helper, so a mask template needs a
  // TutorialMaskHelper on its root.
  if (auto* helper = mask->GetComponent<TutorialMaskHelper>()) {
    _tutorialMaskObject = helper;
    helper->SetMask(_startMaskState);
  }
}

// The flag starts out true and is cleared here alone, which makes "skipped" the default for a step
// that ends any other way.
void VizoRevovTutorialState::OnTutorialFinished() {
  if (GridBoard* board = Board()) board->SetDisableCardSelection(false);
  _skipTutorial = false;
  DisableHighlightOverlay();
}

void VizoRevovTutorialState::OnTutorialCleanup() {
  // The handlers come off first, so that emptying the board below can't call back into a step that
  // is ending.
  StopListening();
  if (TutorialMaskHelper* mask = _tutorialMaskObject.Get()) world().Destroy(mask->Owner());
  _tutorialMaskObject = {};
  // A finished step stops here: its overlay is already hidden, and its cards and message stay for
  // whatever follows.
  if (!_skipTutorial) return;
  // Skipped: nothing of the step stays on the screen.
  if (MessagePanel* panel = _messagePanel.Get()) panel->ClearMessage();
  if (GridBoard* board = Board()) {
    // The demo drag is stopped before the cards it runs over are taken away.
    board->CancelAutoDrag();
    board->RemoveAllCards();
  }
  DisableHighlightOverlay();
}

void VizoRevovTutorialState::OnDestroyed() {
  // After a normal clean-up the list is already empty and this does nothing; it matters when the
  // step is destroyed without one.
  StopListening();
  TutorialState::OnDestroyed();
}

// --- highlighting ------------------------------------------------------------------------------

void VizoRevovTutorialState::BuildHighlightTable() {
  // The order must follow GPHighlights, whose values index this array: Buttons (0) is the lower
  // canvas, Streak (5) the upper one.
  _highlightCanvases = {_lowerCanvas, _gridCanvas, _legendCanvas, _messageCanvas, _overlayCanvas, _upperCanvas};
  // The orders have to be read before anything is raised, or the raised order would be recorded as
  // the one to restore.
  for (size_t i = 0; i < _highlightCanvases.size(); ++i)
    if (engine::Canvas* canvas = _highlightCanvases[i].Get()) _originalSorting[i] = canvas->SortingOrder();
  _initialized = true;
}

engine::Canvas* VizoRevovTutorialState::HighlightCanvas(GPHighlights highlight) const {
  const auto i = static_cast<size_t>(highlight);
  // LENGTH (6) ends here, and so does a negative value, which the cast turns into a very large
  // index.
  if (i >= _highlightCanvases.size()) return nullptr;
  return _initialized ? _highlightCanvases[i].Get() : nullptr;
}

// Each call replaces the previous highlight, since all sections are restored before the listed
// ones are raised. With {Grid, Message}, entries 1 and 3 are raised, both owners become subjects
// and the overlay goes to depth 0; with {Legend} alone it goes to -100.
void VizoRevovTutorialState::SetHighlight(std::initializer_list<GPHighlights> highlights) {
  if (!_initialized) BuildHighlightTable();
  for (size_t i = 0; i < _highlightCanvases.size(); ++i)
    if (engine::Canvas* canvas = _highlightCanvases[i].Get()) canvas->SetSortingOrder(_originalSorting[i]);
  // The raised sections are what the step talks about (the overlay's own canvas is the dimming).
  std::vector<engine::SceneObject*> subjects;
  for (GPHighlights h : highlights)
    if (engine::Canvas* canvas = HighlightCanvas(h)) {
      canvas->SetSortingOrder(kRaisedSortingOrder);
      if (h != GPHighlights::Overlay) subjects.push_back(canvas->Owner());
    }
  SetSubjects(subjects);
  if (engine::SceneObject* overlay = _overlay.Get()) {
    engine::Canvas* grid = _gridCanvas.Get();
    // Read from the canvas after the raising above, so this has to stay below that loop.
    const bool gridRaised = grid && grid->SortingOrder() == kRaisedSortingOrder;
    engine::Vector3 at = overlay->LocalPosition();
    at.z = gridRaised ? 0.0f : -100.0f;
    overlay->SetLocalPosition(at);
    overlay->SetActive(true);
  }
}

void VizoRevovTutorialState::DisableHighlightOverlay() {
  // Without a table nothing was ever raised, and restoring would write zeros over the real orders.
  if (_initialized)
    for (size_t i = 0; i < _highlightCanvases.size(); ++i)
      if (engine::Canvas* canvas = _highlightCanvases[i].Get()) canvas->SetSortingOrder(_originalSorting[i]);
  if (engine::SceneObject* overlay = _overlay.Get()) overlay->SetActive(false);
  SetSubjects({});
}

// --- shared operations -------------------------------------------------------------------------

void VizoRevovTutorialState::PlaceExplicitCards(std::initializer_list<FixedCard> cards) {
  PlaceExplicitCards(std::vector<FixedCard>(cards));
}

// Needs the driver to have a current board state; before that the cards are dropped without a
// message.
void VizoRevovTutorialState::PlaceExplicitCards(const std::vector<FixedCard>& cards) {
  VizoRevovMain* main = Main();
  if (!main || !main->CurrentBoardState()) return;
  std::vector<VizoRevov::Card> model;
  for (const FixedCard& c : cards) {
    VizoRevov::Card card(c.value, static_cast<char16_t>(c.suit));
    // The cell fixes the place on the board: cell 7 is row 1, column 2.
    card.SetPosition(c.cell);
    model.push_back(card);
  }
  main->CurrentBoardState()->dataModel.PlaceExplicitCards(model);
}

void VizoRevovTutorialState::OnlyTraceable(const std::vector<int>& cells) {
  GridBoard* board = Board();
  if (!board) return;
  // Switching everything off must come first; the other way round it would also switch off the
  // tiles just outlined.
  board->EnableOrDisableAllCards(false);
  board->HighlightCards(cells, true);
}

void VizoRevovTutorialState::LetThePlayerTrace() {
  if (GridBoard* board = Board()) board->ForceInputActive();
}

// Also ends a turn opened by LetThePlayerTrace, where the board is locked yet takes input.
void VizoRevovTutorialState::LockBoard() {
  GridBoard* board = Board();
  if (!board) return;
  // Locking a board that is already locked keeps its input flag: release first, so the board
  // always ends frozen.
  if (board->InactiveLocked()) board->SetDisableCardSelection(false);
  board->SetDisableCardSelection(true);
}

// Keeps at most one popup waiting: a newer request stops the older one, so an outdated message
// can't open over the current one.
void VizoRevovTutorialState::OpenOnceLanded(std::function<void(TutorialPopup&)> open) {
  if (_waitingPopup) StopRoutine(_waitingPopup);
  _waitingPopup = {};
  GridBoard* board = Board();
  if (board && board->CardsLanding()) {
    _waitingPopup = StartRoutine(OpenWhenLanded(std::move(open)));
    return;
  }
  if (TutorialPopup* popup = Popup()) open(*popup);
}

// The function is taken by value because it must live in the routine; a reference would dangle
// once OpenOnceLanded returns. The board is looked up again each frame, so a board that goes away
// ends the wait.
engine::Routine VizoRevovTutorialState::OpenWhenLanded(std::function<void(TutorialPopup&)> open) {
  for (GridBoard* board = Board(); board && board->CardsLanding(); board = Board())
    co_await engine::NextFrame{};
  // The step may have been cleaned up during the wait, and its popup must not open then.
  if (CleanedUp()) co_return;
  if (TutorialPopup* popup = Popup()) open(*popup);
}

// Unlike popups, these waits keep no handle: several can be pending together, and ClosePopup
// doesn't cancel them.
void VizoRevovTutorialState::OnceLanded(std::function<void()> then) {
  GridBoard* board = Board();
  if (board && board->CardsLanding()) {
    StartRoutine(WhenLanded(std::move(then)));
    return;
  }
  if (then) then();
}

engine::Routine VizoRevovTutorialState::WhenLanded(std::function<void()> then) {
  for (GridBoard* board = Board(); board && board->CardsLanding(); board = Board())
    co_await engine::NextFrame{};
  if (CleanedUp()) co_return;
  if (then) then();
}

// Cells without a tile are passed over. SetHighlight hands its own list to the same SetSubjects,
// so a step that uses both has to mind the order.
void VizoRevovTutorialState::KeepClearOfCells(const std::vector<int>& cells) {
  std::vector<engine::SceneObject*> tiles;
  if (GridBoard* board = Board())
    for (int cell : cells)
      if (CardTile* tile = board->TileAt(cell)) tiles.push_back(tile->Owner());
  SetSubjects(tiles);
}

void VizoRevovTutorialState::ClosePopup() {
  // The waiting popup is stopped before the open one is closed; otherwise it would appear once the
  // cards had landed, after the close.
  if (_waitingPopup) StopRoutine(_waitingPopup);
  _waitingPopup = {};
  TutorialState::ClosePopup();
}

void VizoRevovTutorialState::Show(const std::string& messageKey, Anchor anchor, float margin) {
  OpenOnceLanded([messageKey, anchor, margin](TutorialPopup& popup) {
    popup.InitWithAnchor(messageKey, anchor, margin);
  });
}

void VizoRevovTutorialState::Show(const std::string& messageKey, const std::string& buttonKey,
                                  std::function<void()> onPressed, Anchor anchor, float margin) {
  // The press can come long after this call, so the step is held by handle and checked again
  // before its callback runs.
  engine::Handle<VizoRevovTutorialState> self(this);
  OpenOnceLanded([=](TutorialPopup& popup) {
    popup.InitWithAnchor(
        messageKey, buttonKey,
        [self, onPressed] {
          if (self.Get() && onPressed) onPressed();
        },
        anchor, margin);
  });
}

void VizoRevovTutorialState::SetStreaksEnabled(bool enabled) {
  if (VizoRevovMain* main = Main())
    if (VizoRevov::ScoringTracker* scoring = main->ScoringTracker()) scoring->SetStreaksEnabled(enabled);
}

void VizoRevovTutorialState::Listen(BoardEvent GridBoard::*event,
                                    std::function<void(VizoRevov::BoardState&)> handler) {
  GridBoard* board = Board();
  if (!board) return;
  // The event is stored beside its token, because a token can only be removed from the event that
  // issued it and one step may listen to several.
  _subscriptions.push_back({event, (board->*event).AddBound(this, std::move(handler))});
}

// If the board is gone, the tokens are just forgotten.
void VizoRevovTutorialState::StopListening() {
  if (GridBoard* board = Board())
    for (const Subscription& s : _subscriptions) (board->*s.event).Remove(s.token);
  _subscriptions.clear();
}

engine::Routine VizoRevovTutorialState::Wait(float seconds, std::function<void()> then) {
  co_await engine::WaitSeconds{seconds};
  if (then) then();
}

void VizoRevovTutorialState::After(float seconds, std::function<void()> then) {
  StartRoutine(Wait(seconds, std::move(then)));
}

// Wraps whatever callback the clock holds now. A second call wraps the first, so the callbacks run
// in the order they were added. The wrapper stays on the clock after the step ends and then only
// passes the call on to the earlier callback.
void VizoRevovTutorialState::AfterCountdown(std::function<void()> then) {
  GameTimerController* timer = Timer();
  if (!timer) return;
  engine::Handle<VizoRevovTutorialState> self(this);
  std::function<void()> driver = timer->OnCountdownComplete;
  timer->OnCountdownComplete = [driver, self, then] {
    if (driver) driver();
    // Looked up after the driver's callback has run, since that call may itself end the step.
    VizoRevovTutorialState* step = self.Get();
    if (step && !step->CleanedUp() && then) then();
  };
}

void VizoRevovTutorialState::GoHome() {
  if (auto* director = _mainStateDirector.Get()) director->RequestState("MiniGameHomeState");
}
