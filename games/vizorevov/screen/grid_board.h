#pragma once
// The Vizo Revov board view: the 5 × 5 grid of card tiles, and the drag that traces a hand on
// it.
//
// Input, every frame while the board is active (`gridBoardInactive` false):
// - a release of the primary pointer plays the trace (`TestSelectedHand`) or, in burn mode,
//   burns it (`BurnSelectedHand`);
// - while it is held, the object under the pointer (the input module's current raycast) grows
//   or shortens the trace. The first tile is any hit box tagged "TileHitBox". After that, the
//   pointer leaving the last tile L (over any object but L's own hit box and the board
//   background tagged "GameBoard") offers the neighbour of L in the drag direction: the signed
//   angle A from straight up (counter-clockwise positive) from L's centre to the pointer picks
//     |A| <= 22.5 up · <= 67.5 up and left (A > 0) or right · <= 112.5 left or right ·
//     < 157.5 down and left or right · else down,
//   a cell outside the grid is ignored. The neighbour joins when it is not selected, the trace
//   holds fewer than five tiles and its hit box is on; a traced tile under the pointer's own hit
//   box shortens the trace back to it (no sound). One tile per frame at most.
// - Release outside burn mode: five tiles, the board active and hand selection allowed: a hand
//   of at least `MinimumHand` is played (tiles consumed, `OnHandPlayed` while the model still
//   holds it, then the model removes it); a weaker one plays the invalid sound and raises
//   `OnHandRejected` when someone listens. Burn mode: five tiles of any rank are burned
//   (`OnHandBurned`, the burn button confirmed and locked); an empty trace plays the burn
//   button's sound. Every release ends with a new empty traced hand and no selection.
// - A closed tracing gate (`SetTracingGate`: the clock has run out, or its blocker is up) stops
//   tracing and releasing: a trace in progress is dropped without any event.
//
// Presentation (placing, falling, refilling, shuffling, the selection line, highlights) is in
// grid_board_presentation.cpp; see the operations below. While placed cards fall, and from a
// played or burned hand until its refill has landed, the board is inactive, unless the inactive
// state is locked (`DisableCardSelection`). A shuffle stops every drop and refill in progress, so the board it
// deals always comes back to life.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "games/vizorevov/board_state.h"
#include "games/vizorevov/screen/card_tile.h"
#include "poker/panels/message_panel.h"
#include "poker/poker_hand.h"
#include "ui/pool/object_pool.h"
#include "ui/widgets/toggle_confirm_button.h"

class GridBoard : public engine::Component {
 public:
  using BoardState = VizoRevov::BoardState;
  static constexpr const char* kBoardTag = "GameBoard";

  // --- template data
  engine::Handle<engine::GridLayoutGroup> _cardTileContainer;
  float tileSpacing = 0;
  float tileSize = 90;
  float _hitBoxPercentage = 0.9f;
  bool enableLine = true;
  std::string _lineSegmentTemplate;
  std::string _lineEndTemplate;
  std::string _cardTileTemplate;
  engine::Handle<engine::RectTransform> lineContainer;
  float _dropDuration = 0.5f;
  engine::AnimationCurve _dropCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float _dropHeight = 0.5f;

  engine::Event<BoardState&> OnHandPlayed;
  engine::Event<BoardState&> OnHandBurned;
  engine::Event<BoardState&> OnHandRejected;
  PokerHand::Rank MinimumHand = PokerHand::Rank::Pair;

  // Called once per game before cards are placed.
  void Initialize(std::shared_ptr<BoardState> boardState, int boardSize,
                  ToggleConfirmButton* reshuffleButton, ToggleConfirmButton* burnToggleButton,
                  MessagePanel* messagePanel);

  // Get: the inactive flag. Set true: inactive (unless already locked) and locked; false: both off.
  bool DisableCardSelection() const { return _boardInactive; }
  void SetDisableCardSelection(bool disable);
  // Changes the inactive flag only while it is not locked.
  bool gridBoardInactive() const { return _boardInactive; }
  void SetGridBoardInactive(bool inactive);
  // Tutorials: input accepted while every automatic change stays suppressed by the lock.
  void ForceInputActive() { _boardInactive = false; }
  bool InactiveLocked() const { return _boardInactiveLocked; }
  bool DisableHandSelection = false;
  // While the gate says no, nothing is traced or released (no gate: always open).
  void SetTracingGate(std::function<bool()> gate) { _tracingGate = std::move(gate); }

  const std::vector<engine::Handle<CardTile>>& CardTiles() const { return _cardTiles; }
  CardTile* TileAt(int cellIndex) const;
  int NumSelectedTiles() const { return static_cast<int>(_selectedCardTiles.size()); }
  const std::vector<engine::Handle<CardTile>>& SelectedTiles() const { return _selectedCardTiles; }
  bool BurnActive() const { return _burnActive; }
  bool AllCardsRemoved() const { return _allCardsRemoved; }
  int NumFallingCards() const { return _numFallingCards; }
  // Cards are still falling into place or coming in (dealt, refilled, shuffled), or a played
  // hand's refill is still to come.
  bool CardsLanding() const;
  BoardState* State() const { return _boardState.get(); }
  int InputDeviceId() const { return _inputDeviceId; }
  // The line pieces shown now.
  int ActiveLineSegments() const;
  int ActiveLineEnds() const;

  void ClearCardTileSelection();
  void AutoDragOverTiles(std::array<int, 5> tileIndices, std::function<void()> onComplete);
  void CancelAutoDrag();

  // Button handlers (bound in Initialize).
  void OnActivateShuffleMode() {}
  void OnConfirmShuffleMode() { ResetCards(); }
  void OnCancelShuffleMode() {}
  void OnActivateBurnMode();
  void OnConfirmBurnMode();
  void OnCancelBurnMode();

  // --- presentation
  void PlaceAllCards(bool shuffle);
  void Reset();
  void RemoveAllCards(std::function<void()> callback = {});
  void ResetCards();
  void AnimateExistingCardsAfterHandPlayed();
  void UpdateLine();
  void EnableOrDisableAllCards(bool enabled);
  void HighlightCards(const std::vector<int>& indices, bool status);
  void DarkenOtherCards(const std::vector<int>& nonDarkenedCards);
  void SetTargetHandEffectsVisible(const std::vector<int>& tileIndices, bool showEffects,
                                   bool darkenOtherCards);
  void ClearHighlights();

  // --- selection (public for the tutorials and tests)
  void UpdateSelectedTiles(CardTile* tile, bool canRevertTile);
  bool CheckCanSelectTile(int tileIndex) const;
  void RevertToSelectedCard(CardTile* tile);
  void TestSelectedHand();
  void BurnSelectedHand();

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  void UpdateInput();
  void LeaveLastTile(engine::SceneObject* hit, engine::Vector2 pointer);
  void AddSelectedCard(CardTile* tile);
  void ConsumeTrace();
  void OnConsumedTileExited();
  bool Tracing() const { return !_tracingGate || _tracingGate(); }
  void DropTrace();
  engine::Vector2 TileScreenCenter(const CardTile& tile) const;

  engine::Routine AutoSwipeTiles(std::array<int, 5> tileIndices, std::function<void()> onComplete);
  engine::Routine AnimateNewCardsEntry(std::vector<std::string> previousCards, bool shuffle,
                                       bool boardWasEmpty, int epoch);
  engine::Routine DropRoutine(engine::Handle<CardTile> tile, engine::Vector3 from,
                              engine::Vector3 to, int epoch);
  engine::Routine AfterHandPlayedRoutine(int epoch);
  void StartDrop(CardTile* tile, engine::Vector3 from, engine::Vector3 to);
  void StopPresentationRoutines();

  std::string _textColour;
  bool _boardInactive = false;
  bool _boardInactiveLocked = false;
  std::function<bool()> _tracingGate;

  std::vector<engine::Handle<CardTile>> _cardTiles;
  std::vector<engine::Handle<CardTile>> _selectedCardTiles;
  std::unique_ptr<ObjectPool> _lineSegmentPool, _lineEndPool, _cardTilePool;
  int _currentBoardSize = 5;
  float _currentTileSize = 90;
  std::vector<engine::Handle<engine::SceneObject>> _holders;
  std::shared_ptr<BoardState> _boardState;
  engine::Handle<ToggleConfirmButton> _shuffleButton, _burnButton;
  engine::Handle<CardBuilder> _cardBuilder;
  engine::Handle<MessagePanel> _messagePanel;
  int _numFallingCards = 0;
  int _inputDeviceId = -1;
  bool _burnActive = false;
  bool _allCardsRemoved = true;
  std::vector<engine::Handle<CardTile>> _gridHelper;  // [column + row × size]
  int _consumedTiles = 0;
  engine::RoutineHandle _autoDragRoutine;
  // Presentation routines of the current placement; a shuffle or reset stops them all.
  std::vector<engine::RoutineHandle> _presentation;
  int _epoch = 0;
};
