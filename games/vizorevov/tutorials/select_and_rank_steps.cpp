// The steps that teach tracing, shortening a trace, the hand values and the ten hand ranks.
#include "data/custom_events.h"
#include "engine/core/world.h"
#include "engine/data/enum_table.h"
#include "games/vizorevov/tutorials/tutorial_steps.h"
#include "ui/localization/localization_manager.h"
#include "ui/minigames/mini_games.h"

namespace {
using H = VizoRevovTutorialState::GPHighlights;
using Anchor = TutorialPopup::AnchorPosition;

// Teaches tracing by demonstration, then by letting the player try it, and ends with a drill
// through the ten hand ranks. Steps lay fixed cards, limit tracing to the cells they want, and
// move on through callbacks: a popup's button, the end of an automatic drag, or a hand event from
// the board. The board is locked again as soon as a step has what it waited for. The first step
// and the drill pause the clock under a fixed caption and begin only after the countdown.
void PauseClockWithText(GameTimerController* timer) {
  if (!timer) return;
  timer->OverrideTimerText(LocalizationManager::TextOf("tutorial_tutorial"));
  timer->SetPaused(true);
}
}  // namespace

// --- selecting a hand --------------------------------------------------------------------------

void GPTutorialSelectHandState::OnTutorialStart() {
  VizoRevovTutorialState::OnTutorialStart();
  if (!IsActive) return;
  SetBlockerEnabled(true);
  LockBoard();
  PauseClockWithText(Timer());
  // Dealt by the driver when the countdown ends.
  PlaceExplicitCards({{9, 'c', 3}, {9, 'h', 7}, {9, 's', 12}, {13, 'c', 17}, {13, 'd', 11},
                      {13, 'h', 1}, {14, 'h', 6}, {12, 'h', 18}, {10, 'h', 22}, {11, 'h', 16}});
  AfterCountdown([this] { StartTutorial(); });
  SetStreaksEnabled(false);
}

void GPTutorialSelectHandState::StartTutorial() {
  TutorialReady();
  if (GridBoard* board = Board()) board->PlaceAllCards(false);
  Show("vizorevov_tutorial_gameplay_handState1", "tutorial_continue",
       [this] { ActivateFirstExample(); }, Anchor::Middle, 100);
  SetHighlight({});
}

// Plays one demonstration: the board drags over `cells` in the given order, then `then` is called
// on this step. Without a board nothing is dragged and `then` never runs, so the step does not
// advance.
void GPTutorialSelectHandState::Demonstrate(std::array<int, 5> cells,
                                            void (GPTutorialSelectHandState::*then)()) {
  SetHighlight({H::Grid, H::Overlay, H::Legend});
  GridBoard* board = Board();
  if (!board) return;
  // The callback holds a handle instead of `this`, so a step destroyed during the drag is simply
  // not called.
  engine::Handle<GPTutorialSelectHandState> self(this);
  board->AutoDragOverTiles(cells, [self, then] {
    if (GPTutorialSelectHandState* step = self.Get()) (step->*then)();
  });
}

void GPTutorialSelectHandState::ActivateFirstExample() {
  // Nines full of kings, played and scored like any hand.
  Demonstrate({3, 7, 12, 17, 11}, &GPTutorialSelectHandState::FirstExampleDone);
}

void GPTutorialSelectHandState::FirstExampleDone() {
  SetHighlight({});
  Show("vizorevov_tutorial_gameplay_handState2", "tutorial_continue", [this] { ActivateSecondExample(); },
       Anchor::Middle, 100);
  LockBoard();
}

// Works only on the board the first demo leaves behind. In column 1 the king of diamonds has left
// cell 11 while the jack of hearts stays at 16, so the ace falls from 6 to 11 and the king of
// hearts from 1 to 6. The path 18, 22, 16, 11, 6 then reads queen, ten, jack, ace, king.
void GPTutorialSelectHandState::ActivateSecondExample() {
  // The first demo's cells emptied and the cards above fell: a royal flush in hearts now.
  Demonstrate({18, 22, 16, 11, 6}, &GPTutorialSelectHandState::SecondExampleDone);
}

// Hands over to the player with a king-high heart flush on cells 5, 11, 17, 23, 19. The listener
// is registered before the blocker lifts and tracing opens, so the first hand cannot be missed.
void GPTutorialSelectHandState::SecondExampleDone() {
  SetHighlight({H::Grid, H::Overlay});
  PlaceExplicitCards({{2, 'h', 5}, {7, 'h', 11}, {9, 'h', 17}, {13, 'h', 23}, {10, 'h', 19}});
  if (GridBoard* board = Board()) board->PlaceAllCards(false);
  OnlyTraceable({5, 11, 17, 23, 19});
  ShowBelowTheBoard("vizorevov_tutorial_gameplay_handState3");
  Listen(&GridBoard::OnHandPlayed, [this](VizoRevov::BoardState&) { FinishedFirstUserTrace(); });
  // The player's turn.
  SetBlockerEnabled(false);
  LetThePlayerTrace();
}

// The listener is dropped before the closing pause, so another hand event cannot finish the step
// twice.
void GPTutorialSelectHandState::FinishedFirstUserTrace() {
  LockBoard();
  ClosePopup();
  StopListening();
  After(_onUserSelectionDelay, [this] { FinishTutorial(); });
}

// --- shortening a trace ------------------------------------------------------------------------

void GPTutorialUnselectTileState::OnTutorialStart() {
  VizoRevovTutorialState::OnTutorialStart();
  ShowBelowTheBoard("vizorevov_tutorial_gameplay_unselectTile1");
  MakeMaskObject();
  if (GridBoard* board = Board()) board->ClearHighlights();
  // Traces are cleared, never played, until the player drags back.
  LetThePlayerTrace();
  if (GridBoard* board = Board()) board->DisableHandSelection = true;
  SetBlockerEnabled(false);
  SetHighlight({H::Grid, H::Overlay});
  StartRoutine(DetectCardSelections());
}

// Checks the number of traced tiles once per frame until it drops without reaching zero. Counts of
// 1, 2, 3, 2 end the wait; with 1, 2, 3, 0 the trace was cleared, so `previous` returns to 0 and
// the watch goes on.
engine::Routine GPTutorialUnselectTileState::DetectCardSelections() {
  int previous = 0;
  while (true) {
    GridBoard* board = Board();
    if (!board) co_return;
    const int traced = board->NumSelectedTiles();
    if (traced > 0 && traced < previous) break;
    previous = traced;
    co_await engine::NextFrame();
  }
  LockBoard();
  if (GridBoard* board = Board()) board->DisableHandSelection = false;
  ClosePopup();
  co_await engine::WaitSeconds{_onDetectedDelay};
  SetHighlight({});
  if (GridBoard* board = Board()) board->ClearCardTileSelection();
  Show("vizorevov_tutorial_gameplay_unselectTile2", "tutorial_continue", [this] { FinishTutorial(); },
       Anchor::Middle, 100);
}

// --- where the hand values are -----------------------------------------------------------------

void GPTutorialShowRanksState::OnTutorialStart() {
  VizoRevovTutorialState::OnTutorialStart();
  if (GridBoard* board = Board()) board->PlaceAllCards(false);
  LockBoard();
  SetBlockerEnabled(true);
  SetHighlight({H::Legend});
  Show("vizorevov_tutorial_gameplay_showRanks1", "tutorial_continue", [this] { FinishTutorial(); },
       Anchor::Bottom, 450);
}

// --- the ten hand ranks ------------------------------------------------------------------------

const std::array<GPTutorialHandRanksState::HandBoard, 10>& GPTutorialHandRanksState::Boards() {
  // Indexed by _handRankCount and paired with the numbered texts, so the order of the rows
  // matters. The cells of each row form a chain of neighbours, diagonals included: the straight
  // flush runs 0, 1, 6, 11, 15, where 11 to 15 is a diagonal step.
  static const std::array<HandBoard, 10> boards = {{
      {{{{2, 'h', 11}, {3, 'd', 12}, {6, 's', 13}, {10, 's', 17}, {12, 'c', 22}}}},   // high card
      {{{{8, 'd', 15}, {9, 'h', 16}, {10, 's', 22}, {10, 'c', 23}, {12, 'h', 24}}}},  // pair
      {{{{4, 'h', 0}, {9, 'd', 5}, {4, 'c', 10}, {6, 'c', 15}, {9, 'h', 20}}}},       // two pair
      {{{{3, 's', 3}, {12, 'd', 8}, {12, 'h', 4}, {12, 'c', 9}, {7, 's', 14}}}},      // three of a kind
      {{{{7, 'c', 14}, {8, 'h', 19}, {9, 'd', 24}, {10, 'd', 23}, {11, 's', 18}}}},   // straight
      {{{{2, 'h', 2}, {7, 'h', 7}, {13, 'h', 12}, {12, 'h', 17}, {6, 'h', 16}}}},     // flush
      {{{{5, 'c', 16}, {5, 'h', 17}, {5, 's', 18}, {10, 'd', 13}, {10, 'h', 14}}}},   // full house
      {{{{13, 'c', 5}, {13, 'h', 6}, {2, 's', 11}, {13, 's', 16}, {13, 'd', 21}}}},   // four of a kind
      {{{{9, 'c', 0}, {10, 'c', 1}, {11, 'c', 6}, {12, 'c', 11}, {13, 'c', 15}}}},    // straight flush
      {{{{10, 's', 20}, {11, 's', 16}, {12, 's', 12}, {13, 's', 13}, {14, 's', 9}}}}, // royal flush
  }};
  return boards;
}

std::string GPTutorialHandRanksState::HandIntroText(int index) {
  return "vizorevov_tutorial_handRanks_intro" + std::to_string(index + 1);
}

std::string GPTutorialHandRanksState::HandSuccessText(int index) {
  return "vizorevov_tutorial_handRanks_success" + std::to_string(index + 1);
}

void GPTutorialHandRanksState::OnTutorialStart() {
  VizoRevovTutorialState::OnTutorialStart();
  // Shuffle and burn stay out of reach for the rest of the game screen.
  if (engine::Canvas* lower = _lowerCanvas.Get())
    if (auto* raycaster = lower->Owner()->GetComponent<engine::GraphicRaycaster>()) raycaster->SetEnabled(false);
  PauseClockWithText(Timer());
  AfterCountdown([this] { StartTutorial(); });
  _handRankCount = 0;
  Listen(&GridBoard::OnHandPlayed, [this](VizoRevov::BoardState&) { FoundHand(); });
  // A refused hand counts too. The first board's high card ranks below the main game's minimum of
  // a pair, so listening for played hands alone could leave the drill stuck there.
  Listen(&GridBoard::OnHandRejected, [this](VizoRevov::BoardState&) { FoundHand(); });
  SetStreaksEnabled(false);
}

void GPTutorialHandRanksState::StartTutorial() {
  TutorialReady();
  const HandBoard& hand = Boards()[static_cast<size_t>(_handRankCount)];
  PlaceExplicitCards(std::vector<FixedCard>(hand.cards.begin(), hand.cards.end()));
  if (GridBoard* board = Board()) board->PlaceAllCards(false);
  std::vector<int> cells;
  for (const FixedCard& c : hand.cards) cells.push_back(c.cell);
  OnlyTraceable(cells);
  SetHighlight({H::Grid, H::Overlay});
  ShowBelowTheBoard(HandIntroText(_handRankCount));
  _waitingForHand = true;
  LetThePlayerTrace();
  SetBlockerEnabled(false);
}

// Accepts one hand event per board. Without the flag, a second event before the next StartTutorial
// would raise the counter twice and skip a rank.
void GPTutorialHandRanksState::FoundHand() {
  if (!_waitingForHand) return;
  _waitingForHand = false;
  DisableHighlightOverlay();
  LockBoard();
  ClosePopup();
  After(2, [this] {
    SetHighlight({});
    // `done` keeps the finished rank for the text while the counter moves on: after the pair,
    // `done` is 1 and selects success2, and the counter is 2, the two pair board. After the royal
    // flush the counter is 10, past the table, so that popup must not lead back to StartTutorial.
    const int done = _handRankCount;
    ++_handRankCount;
    if (done < 9)
      Show(HandSuccessText(done), "tutorial_continue", [this] { StartTutorial(); }, Anchor::Middle, 100);
    else
      Show(HandSuccessText(done), "tutorial_returnHome", [this] { EndTutorials(); }, Anchor::Middle, 100);
  });
}

void GPTutorialHandRanksState::EndTutorials() {
  if (MessagePanel* panel = _messagePanel.Get()) panel->ClearMessage();
  StopListening();
  if (GridBoard* board = Board()) {
    board->Reset();
    board->OnHandPlayed.Clear();
  }
  FinishTutorial();
  CustomEvents::CreateTutorialCompletedEvent(engine::NameOf(MiniGames::GameType::VizoRevov));
}

void GPTutorialHandRanksState::OnTutorialFinished() {
  VizoRevovTutorialState::OnTutorialFinished();
  GoHome();
}
