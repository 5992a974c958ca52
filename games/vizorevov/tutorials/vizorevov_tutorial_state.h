#pragma once
// The base of the Vizo Revov tutorial steps. The steps run on the live game screen: they pause or
// shorten its clock, put fixed cards on its board, let only chosen tiles be traced, listen to the
// board's events and raise the parts of the screen they talk about above its dimming overlay.
//
// - Start: the step's mask template (when it names one) is made under the tutorial blocker as its
//   first child and shows `_startMaskState`; the settings button stops taking presses for the rest
//   of the game screen.
// - Finish: the board takes input again (lock off), the overlay goes.
// - Clean-up: the mask object goes; a skipped step (one that never finished) also clears the
//   message, stops a demo drag and empties the board, so nothing of it stays behind.
//
// `SetHighlight(list)`: every section canvas back to its own sorting order, the listed ones raised
// to `kRaisedSortingOrder`, the overlay shown (at local depth 0 when the grid is raised, else
// -100); the raised sections (but the overlay's) become the step's subjects. An empty list dims
// the whole screen. `DisableHighlightOverlay` restores and hides.
//
// Board events are subscribed through `Listen`, which keeps the token: `StopListening` (and the
// step's destruction) removes it, so no handler of a finished step stays on the board.
//
// Links (tags of the game screen, game_screen.h): the overlay, the six section canvases, the
// message panel, the clock, the board, the driver and the settings button.

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "games/vizorevov/card.h"
#include "games/vizorevov/game_timer_controller.h"
#include "games/vizorevov/screen/grid_board.h"
#include "games/vizorevov/screen/vizorevov_main.h"
#include "poker/panels/message_panel.h"
#include "ui/tutorials/tutorial_state.h"
#include "ui/tutorials/tutorial_widgets.h"

class VizoRevovTutorialState : public TutorialState {
 public:
  enum class GPHighlights : int32_t { Buttons = 0, Grid = 1, Legend = 2, Message = 3, Overlay = 4, Streak = 5, LENGTH = 6 };
  using Anchor = TutorialPopup::AnchorPosition;
  using BoardEvent = engine::Event<VizoRevov::BoardState&>;
  // (value, suit, cell)
  struct FixedCard {
    int value;
    char suit;
    int cell;
  };

  engine::Handle<engine::SceneObject> _overlay;
  engine::Handle<engine::Canvas> _legendCanvas;
  engine::Handle<engine::Canvas> _messageCanvas;
  engine::Handle<MessagePanel> _messagePanel;
  engine::Handle<engine::Canvas> _gridCanvas;
  engine::Handle<engine::Canvas> _lowerCanvas;
  engine::Handle<engine::Canvas> _overlayCanvas;
  engine::Handle<engine::Canvas> _upperCanvas;
  engine::Handle<GameTimerController> _gameTimer;
  engine::Handle<GridBoard> _gridBoard;
  engine::Handle<VizoRevovMain> _vizoRevovMain;
  engine::Handle<engine::SceneObject> _settingsButton;
  // The mask object's template path (empty: none) and the masks it shows at the start.
  std::string _maskTemplate;
  std::vector<TutorialMaskHelper::Mask> _startMaskState;
  engine::Handle<TutorialMaskHelper> _tutorialMaskObject;

  static const engine::TypeInfo& StaticType();

  void SetHighlight(std::initializer_list<GPHighlights> highlights);
  void DisableHighlightOverlay();
  // The canvas of a highlight (null when unbound).
  engine::Canvas* HighlightCanvas(GPHighlights highlight) const;
  bool SkippedSoFar() const { return _skipTutorial; }

 protected:
  void OnTutorialStart() override;
  void OnTutorialFinished() override;
  void OnTutorialCleanup() override;
  void OnDestroyed() override;

  // --- shared operations of the steps
  GridBoard* Board() const { return _gridBoard.Get(); }
  GameTimerController* Timer() const { return _gameTimer.Get(); }
  VizoRevovMain* Main() const { return _vizoRevovMain.Get(); }
  // The fixed cards into the driver's board model (the other cells dealt at random).
  void PlaceExplicitCards(std::initializer_list<FixedCard> cards);
  void PlaceExplicitCards(const std::vector<FixedCard>& cards);
  // Every hit box off, then the cells outlined (the others darkened): only they can be traced.
  void OnlyTraceable(const std::vector<int>& cells);
  // Input on while the lock keeps every automatic change away.
  void LetThePlayerTrace();
  void LockBoard();
  // The tutorial popup, when linked; it opens once the board's cards have landed (at once when
  // none is coming in), so that it never talks about cards still on their way.
  void Show(const std::string& messageKey, Anchor anchor, float margin);
  void Show(const std::string& messageKey, const std::string& buttonKey, std::function<void()> onPressed,
            Anchor anchor, float margin);
  // Runs `then` once the board's cards have landed (at once when none is coming in), unless the
  // step is gone by then.
  void OnceLanded(std::function<void()> then);
  // The popup keeps clear of the tiles of these cells.
  void KeepClearOfCells(const std::vector<int>& cells);
  // A message shown while the player traces: below the board, clear of every card.
  void ShowBelowTheBoard(const std::string& messageKey) { Show(messageKey, Anchor::Bottom, kBelowBoardMargin); }
  static constexpr float kBelowBoardMargin = 40;
  void SetStreaksEnabled(bool enabled);
  void SetBlockerEnabled(bool enabled) { SetBlocker(enabled); }
  // A board event handler of this step.
  void Listen(BoardEvent GridBoard::*event, std::function<void(VizoRevov::BoardState&)> handler);
  void StopListening();
  // Runs `then` after `seconds` of game time, unless the step is gone.
  void After(float seconds, std::function<void()> then);
  // The clock's countdown-complete callback runs the driver's own first, then `then`.
  void AfterCountdown(std::function<void()> then);
  // Leaves the gameplay state for the game's home screen.
  void GoHome();
  // Closes the popup, and forgets one still waiting for the cards.
  void ClosePopup();
  void MakeMaskObject();

 private:
  engine::Routine Wait(float seconds, std::function<void()> then);
  void OpenOnceLanded(std::function<void(TutorialPopup&)> open);
  engine::Routine OpenWhenLanded(std::function<void(TutorialPopup&)> open);
  engine::Routine WhenLanded(std::function<void()> then);
  engine::RoutineHandle _waitingPopup;
  void BuildHighlightTable();

  bool _initialized = false;
  std::array<engine::Handle<engine::Canvas>, 6> _highlightCanvases;
  std::array<int, 6> _originalSorting{};
  bool _skipTutorial = true;
  struct Subscription {
    BoardEvent GridBoard::*event;
    engine::EventToken token;
  };
  std::vector<Subscription> _subscriptions;
};

ENGINE_ENUM(VizoRevovTutorialState::GPHighlights, "VizoRevovTutorialState+GPHighlights", Buttons,
            Grid, Legend, Message, Overlay, Streak, LENGTH)
