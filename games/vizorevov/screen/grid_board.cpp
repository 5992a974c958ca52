// The board's state, set-up, input and selection rules; its presentation is in
// grid_board_presentation.cpp.
#include "games/vizorevov/screen/grid_board.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/enum_table.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input.h"
#include "ui/audio/audio_names.h"
#include "ui/input/larkmoor_input_module.h"
#include "ui/palette/color_palette.h"

namespace {

void Play(AudioSFXNames sound) {
  engine::AudioToolkit::Instance().Play(engine::NameOf(sound));
}

// Sector boundaries are compared with a hair of slack, so that a pointer placed exactly on a
// boundary by float arithmetic still falls on the side the rule gives it.
constexpr float kAngleSlack = 1e-3f;

}  // namespace

void GridBoard::OnCreated() {
  // UpdateInput asks the input module for this pointer's data; without a mouse it is pointer 0.
  _inputDeviceId = engine::InputState::Of(world()).MousePresent() ? engine::kMouseLeft : 0;
}

void GridBoard::Initialize(std::shared_ptr<BoardState> boardState, int boardSize,
                           ToggleConfirmButton* reshuffleButton,
                           ToggleConfirmButton* burnToggleButton, MessagePanel* messagePanel) {
  _messagePanel = messagePanel;
  // The handlers hold a handle instead of a bare pointer, so a button event arriving after the
  // board is gone does nothing.
  engine::Handle<GridBoard> self(this);
  auto bind = [&](engine::Event<>& event, void (GridBoard::*handler)()) {
    event.AddBound(this, [self, handler] {
      if (GridBoard* board = self.Get()) (board->*handler)();
    });
  };
  if (reshuffleButton) {
    reshuffleButton->Reset();
    bind(reshuffleButton->OnButtonActivated, &GridBoard::OnActivateShuffleMode);
    bind(reshuffleButton->OnButtonConfirmed, &GridBoard::OnConfirmShuffleMode);
    bind(reshuffleButton->OnButtonCancelled, &GridBoard::OnCancelShuffleMode);
  }
  if (burnToggleButton) {
    burnToggleButton->Reset();
    bind(burnToggleButton->OnButtonActivated, &GridBoard::OnActivateBurnMode);
    bind(burnToggleButton->OnButtonConfirmed, &GridBoard::OnConfirmBurnMode);
    bind(burnToggleButton->OnButtonCancelled, &GridBoard::OnCancelBurnMode);
  }
  _shuffleButton = reshuffleButton;
  _burnButton = burnToggleButton;
  _boardInactive = false;
  _boardInactiveLocked = false;
  DisableHandSelection = false;
  _cardTiles.clear();
  _selectedCardTiles.clear();
  _holders.clear();
  engine::SceneObject* lines = lineContainer.Get() ? lineContainer.Get()->Owner() : Owner();
  // The counts match a full trace of five tiles, which has four gaps between them, and a 5 × 5
  // board.
  _lineSegmentPool = std::make_unique<ObjectPool>(world(), _lineSegmentTemplate, 4, lines);
  _lineEndPool = std::make_unique<ObjectPool>(world(), _lineEndTemplate, 5, lines);
  _cardTilePool = std::make_unique<ObjectPool>(world(), _cardTileTemplate, 25, Owner());
  if (auto* chooser = Owner()->GetComponent<CardDeckChooser>()) _cardBuilder = chooser->CurrentDeck();
  _boardState = std::move(boardState);
  _currentBoardSize = boardSize;
  _currentTileSize = tileSize;
  // `_gridHelper` gets its full size now, with empty handles, because it is indexed by cell
  // (column + row * size) and TileAt must be able to answer null for a vacant cell. `_cardTiles`
  // only reserves room and starts empty.
  _gridHelper.assign(static_cast<size_t>(boardSize * boardSize), {});
  _cardTiles.reserve(static_cast<size_t>(boardSize * boardSize));
  _selectedCardTiles.reserve(5);
  if (engine::GridLayoutGroup* grid = _cardTileContainer.Get()) {
    grid->SetCellSize({tileSize, tileSize});
    grid->SetSpacing({tileSpacing, tileSpacing});
    grid->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount, boardSize);
  }
  _textColour = ColorPaletteManager::Hexify(ColorPaletteManager::ThemeColor(ColorPaletteLookups::Points));
  _allCardsRemoved = true;
}

// The lock outranks SetGridBoardInactive, whose calls are ignored while it is held. Releasing it
// makes the board active, whatever its state was before the lock.
void GridBoard::SetDisableCardSelection(bool disable) {
  if (disable) {
    if (!_boardInactiveLocked) _boardInactive = true;
    _boardInactiveLocked = true;
  } else {
    _boardInactive = false;
    _boardInactiveLocked = false;
  }
}

void GridBoard::SetGridBoardInactive(bool inactive) {
  if (!_boardInactiveLocked) _boardInactive = inactive;
}

CardTile* GridBoard::TileAt(int cellIndex) const {
  if (cellIndex < 0 || cellIndex >= static_cast<int>(_gridHelper.size())) return nullptr;
  return _gridHelper[static_cast<size_t>(cellIndex)].Get();
}

// --- input -------------------------------------------------------------------------------------

void GridBoard::OnFrame() {
  UpdateInput();
}

// Abandons a drag without judging it. The early return keeps UpdateInput, which calls this on each
// frame without tracing, from redrawing the line for nothing.
void GridBoard::DropTrace() {
  if (_selectedCardTiles.empty()) return;
  _boardState->currentHand = VizoRevov::Hand();
  ClearCardTileSelection();
}

void GridBoard::UpdateInput() {
  // This test has to come before the Tracing check: the demo drag selects tiles on an inactive
  // board with no finger down, and DropTrace would otherwise wipe its trace on the next frame.
  if (_boardInactive || !_boardState) return;
  if (!Tracing()) {
    DropTrace();
    return;
  }
  const engine::InputState& input = engine::InputState::Of(world());
  // The release is handled before the held state is looked at, since a button that has just gone
  // up may no longer count as held, and the trace would then stay unjudged.
  if (input.GetMouseButtonUp(0)) {
    if (_burnActive)
      BurnSelectedHand();
    else
      TestSelectedHand();
    return;
  }
  if (!input.GetMouseButton(0)) return;
  const engine::PointerEventData& data = LarkmoorInputModule::GetPointerEventData(_inputDeviceId);
  engine::SceneObject* hit = data.CurrentRaycastObject();
  // The first tile must be hit directly on its hit box. Later ones are chosen by direction in
  // LeaveLastTile.
  if (_selectedCardTiles.empty()) {
    if (hit && hit->CompareTag(CardTile::kHitBoxTag))
      UpdateSelectedTiles(hit->GetComponentInParent<CardTile>(), false);
    return;
  }
  CardTile* last = _selectedCardTiles.back().Get();
  // The trace stays as it is while the pointer is still on the last tile or over bare board
  // between tiles.
  if (!hit || !last || hit == last->HitBox.Get() || hit->CompareTag(kBoardTag)) return;
  LeaveLastTile(hit, data.position);
}

// Takes the centre of the hit box's rect, because a transform's position is its pivot, which need
// not be the middle. The angles in LeaveLastTile are measured from this point.
engine::Vector2 GridBoard::TileScreenCenter(const CardTile& tile) const {
  engine::SceneObject* box = tile.HitBox.Get();
  auto* rect = (box ? box : tile.Owner())->GetComponent<engine::RectTransform>();
  const engine::Vector3 center =
      rect ? rect->LocalToWorld({rect->GetRect().center().x, rect->GetRect().center().y, 0})
           : tile.Owner()->Position();
  engine::Canvas* canvas = tile.Owner()->GetComponentInParent<engine::Canvas>();
  const engine::Camera* camera = canvas ? canvas->RootCanvas()->EventCamera() : nullptr;
  return engine::RectTransformUtility::WorldToScreenPoint(camera, center);
}

// Picks the neighbour by the direction in which the pointer left the last tile, not by what it
// hit, so a fast drag that lands several tiles away still extends the trace by one adjacent tile.
// For example, from column 2, row 2, a pointer 100 right and 100 up gives -45 degrees, so column
// 3, row 1, which is cell 8 on a 5 × 5 board. The caller must have checked that the last tile
// still exists.
void GridBoard::LeaveLastTile(engine::SceneObject* hit, engine::Vector2 pointer) {
  const CardTile& last = *_selectedCardTiles.back().Get();
  const engine::Vector2 from = TileScreenCenter(last);
  const double dx = pointer.x - from.x, dy = pointer.y - from.y;
  // Signed angle from straight up, counter-clockwise positive (left of up is positive).
  const float angle = static_cast<float>(std::atan2(-dx, dy) * 180.0 / 3.14159265358979323846);
  const float d = std::fabs(angle);
  const int column = static_cast<int>(last.GridLocation.x);
  const int row = static_cast<int>(last.GridLocation.y);
  const int side = angle > 0 ? column - 1 : column + 1;
  int r = row, c = column;
  // Eight sectors of 45 degrees, folded to five by taking the absolute angle; `side` restores left
  // or right. Row 0 is at the top, so up is row - 1. An angle exactly on a boundary goes to
  // straight up at 22.5, the upper diagonal at 67.5, sideways at 112.5 and straight down at 157.5,
  // which is why the last test subtracts the slack.
  if (d <= 22.5f + kAngleSlack) {
    r = row - 1;
  } else if (d <= 67.5f + kAngleSlack) {
    r = row - 1;
    c = side;
  } else if (d <= 112.5f + kAngleSlack) {
    c = side;
  } else if (d < 157.5f - kAngleSlack) {
    r = row + 1;
    c = side;
  } else {
    r = row + 1;
  }
  // Checked before the cell index is formed, as an outside column would wrap into another row:
  // column 5, row 1 would become cell 10, which is column 0, row 2.
  if (c < 0 || r < 0 || r >= _currentBoardSize || c >= _currentBoardSize) return;
  CardTile* candidate = TileAt(c + r * _currentBoardSize);
  if (!candidate) return;
  // Rolling back needs the pointer to be really on the traced tile. Merely heading towards it
  // changes nothing.
  UpdateSelectedTiles(candidate, hit == candidate->HitBox.Get());
}

// --- selection ---------------------------------------------------------------------------------

void GridBoard::UpdateSelectedTiles(CardTile* tile, bool canRevertTile) {
  if (!tile) return;
  auto traced = std::find_if(_selectedCardTiles.begin(), _selectedCardTiles.end(),
                             [tile](const engine::Handle<CardTile>& h) { return h.Get() == tile; });
  if (canRevertTile && traced != _selectedCardTiles.end()) {
    RevertToSelectedCard(tile);
    return;
  }
  auto it = std::find_if(_cardTiles.begin(), _cardTiles.end(),
                         [tile](const engine::Handle<CardTile>& h) { return h.Get() == tile; });
  if (it == _cardTiles.end()) return;
  const int index = static_cast<int>(it - _cardTiles.begin());
  // A tile already in the trace is refused here, so that no tile enters the hand twice.
  if (tile->Selected() || !CheckCanSelectTile(index)) return;
  AddSelectedCard(tile);
}

// Neighbours include diagonals. The row and column arithmetic relies on `_cardTiles` being in cell
// order: on a 5 × 5 board 7 (row 1, column 2) and 13 (row 2, column 3) are near, while 9 and 10
// are not, since their columns are 4 and 0. The first tile of a trace may be anywhere.
bool GridBoard::CheckCanSelectTile(int tileIndex) const {
  if (_selectedCardTiles.empty()) return true;
  if (_selectedCardTiles.size() >= 5) return false;
  const CardTile* last = _selectedCardTiles.back().Get();
  if (!last) return false;
  auto at = std::find_if(_cardTiles.begin(), _cardTiles.end(),
                         [last](const engine::Handle<CardTile>& h) { return h.Get() == last; });
  const int lastIndex = static_cast<int>(at - _cardTiles.begin());
  const int size = _currentBoardSize;
  const bool near = std::abs(lastIndex / size - tileIndex / size) < 2 &&
                    std::abs(lastIndex % size - tileIndex % size) < 2;
  const CardTile* tile = tileIndex >= 0 && tileIndex < static_cast<int>(_cardTiles.size())
                             ? _cardTiles[static_cast<size_t>(tileIndex)].Get()
                             : nullptr;
  return near && tile && tile->HitBoxActive();
}

// The tile's flag, the trace and `currentHand` change together here and in RevertToSelectedCard;
// the hand's rank is later read from `currentHand` alone.
void GridBoard::AddSelectedCard(CardTile* tile) {
  tile->SetSelected(true);
  _selectedCardTiles.emplace_back(tile);
  _boardState->currentHand.AddToHand(tile->Card);
  UpdateLine();
  Play(AudioSFXNames::NQ_Larkmoor_Cards_Select);
}

// Pops from the end until `tile` is last, so going back to B in A, B, C, D removes D and then C.
// The tile must be in the trace, or the loop would empty it.
void GridBoard::RevertToSelectedCard(CardTile* tile) {
  tile->SetSelected(true);
  while (!_selectedCardTiles.empty() && _selectedCardTiles.back().Get() != tile) {
    if (CardTile* last = _selectedCardTiles.back().Get()) {
      last->SetSelected(false);
      _boardState->currentHand.RemoveFromHand(last->Card);
    }
    _selectedCardTiles.pop_back();
  }
  UpdateLine();
}

void GridBoard::ClearCardTileSelection() {
  for (auto& h : _selectedCardTiles)
    if (CardTile* tile = h.Get()) tile->SetSelected(false);
  _selectedCardTiles.clear();
  UpdateLine();
}

// Sends the traced tiles off and closes the board to input meanwhile. Both callers come here with
// exactly five tiles, the number OnConsumedTileExited waits for. It must run before
// ClearCardTileSelection, which empties the list it walks.
void GridBoard::ConsumeTrace() {
  if (!_boardInactiveLocked) _boardInactive = true;
  _consumedTiles = 0;
  engine::Handle<GridBoard> self(this);
  for (auto& h : _selectedCardTiles) {
    CardTile* tile = h.Get();
    if (!tile) continue;
    // Registered before Consume, so that an exit reported at once would still be counted.
    tile->RegisterCardExitCallback([self] {
      if (GridBoard* board = self.Get()) board->OnConsumedTileExited();
    });
    tile->Consume();
  }
}

void GridBoard::OnConsumedTileExited() {
  // Testing for equality starts the follow-up animation once, on the fifth exit.
  if (++_consumedTiles == 5) AnimateExistingCardsAfterHandPlayed();
}

// Judges the trace on release. Whatever the outcome, the hand and the selection end up empty, so a
// trace of fewer than five tiles is dropped without a sound.
void GridBoard::TestSelectedHand() {
  if (_selectedCardTiles.size() == 5 && !_boardInactive && !DisableHandSelection) {
    const PokerHand::Rank rank = _boardState->currentHand.HandRank();
    // Ranks compare by their enum order, and a hand equal to `MinimumHand` is accepted.
    if (static_cast<int>(rank) >= static_cast<int>(MinimumHand)) {
      ConsumeTrace();
      Play(AudioSFXNames::NQ_Larkmoor_Cards_Select);
      // Subscribers run before RemoveHand, so they see the data model still holding the played
      // cards and `currentHand` still filled.
      OnHandPlayed.Invoke(*_boardState);
      _boardState->dataModel.RemoveHand(_boardState->currentHand);
    } else if (OnHandRejected.HasSubscribers()) {
      Play(AudioSFXNames::NQ_Larkmoor_Match_Invalid);
      OnHandRejected.Invoke(*_boardState);
    }
  }
  _boardState->currentHand = VizoRevov::Hand();
  ClearCardTileSelection();
}

void GridBoard::BurnSelectedHand() {
  if (_selectedCardTiles.size() == 5 && !_boardInactive) {
    ConsumeTrace();
    OnHandBurned.Invoke(*_boardState);
    _boardState->dataModel.RemoveHand(_boardState->currentHand);
    // OnConfirmBurnMode only changes the message, so the mode has to end here, or the next release
    // would burn again. A trace of one to four tiles does not get this far and leaves burn mode
    // on.
    _burnActive = false;
    if (ToggleConfirmButton* burn = _burnButton.Get()) {
      burn->Confirm();
      burn->LockButton();
    }
    Play(AudioSFXNames::NQ_Larkmoor_Cards_Burn);
  } else if (_selectedCardTiles.empty() && !_boardInactive) {
    Play(AudioSFXNames::NQ_Larkmoor_Button_Burn);
  }
  _boardState->currentHand = VizoRevov::Hand();
  ClearCardTileSelection();
}

// Burn mode leaves the selection rules alone; it changes which method UpdateInput calls when the
// pointer is released.
void GridBoard::OnActivateBurnMode() {
  _burnActive = true;
  if (MessagePanel* panel = _messagePanel.Get())
    panel->SetMessage("vizorevov_message_burnInstruction", true, {engine::FormatArg(_textColour)});
  UpdateLine();
}

void GridBoard::OnConfirmBurnMode() {
  if (MessagePanel* panel = _messagePanel.Get())
    panel->SetMessage("kestrune_match_hand_message", true, {engine::FormatArg(_textColour)});
}

void GridBoard::OnCancelBurnMode() {
  _burnActive = false;
  if (MessagePanel* panel = _messagePanel.Get())
    panel->SetMessage("kestrune_match_hand_message", true, {engine::FormatArg(_textColour)});
  UpdateLine();
}

// --- the demo drag -----------------------------------------------------------------------------

void GridBoard::AutoDragOverTiles(std::array<int, 5> tileIndices, std::function<void()> onComplete) {
  // Stops an earlier demo first, so that two routines never add tiles to the same trace.
  CancelAutoDrag();
  _autoDragRoutine = StartRoutine(AutoSwipeTiles(tileIndices, std::move(onComplete)));
}

void GridBoard::CancelAutoDrag() {
  if (_autoDragRoutine.IsRunning()) StopRoutine(_autoDragRoutine);
  _autoDragRoutine = {};
  ClearCardTileSelection();
}

engine::Routine GridBoard::AutoSwipeTiles(std::array<int, 5> tileIndices,
                                          std::function<void()> onComplete) {
  co_await engine::WaitSeconds{1};
  // Tiles are looked up through their holders below, so the swipe waits until there is one for
  // each cell, 25 on a 5 × 5 board.
  const size_t cells = static_cast<size_t>(_currentBoardSize * _currentBoardSize);
  while (_holders.size() < cells) co_await engine::NextFrame();
  if (!_boardInactiveLocked) _boardInactive = true;
  // The lock keeps the player's input out and makes SetGridBoardInactive calls ineffective while
  // the demo selects its tiles.
  _boardInactiveLocked = true;
  for (int index : tileIndices) {
    CardTile* tile = nullptr;
    if (index >= 0 && static_cast<size_t>(index) < _holders.size())
      if (engine::SceneObject* holder = _holders[static_cast<size_t>(index)].Get())
        tile = holder->GetComponentInChildren<CardTile>();
    // An index out of range or an empty holder gives a null tile, which is ignored, though its
    // half second still passes. Passing false means a repeated index is refused instead of
    // shortening the trace.
    UpdateSelectedTiles(tile, false);
    co_await engine::WaitSeconds{0.5f};
  }
  // Unlocked before the hand is tested, because TestSelectedHand turns down any hand on an
  // inactive board. ConsumeTrace can then close the board again for an accepted one.
  _boardInactive = false;
  _boardInactiveLocked = false;
  TestSelectedHand();
  co_await engine::WaitSeconds{2};
  if (onComplete) onComplete();
  _autoDragRoutine = {};
}
