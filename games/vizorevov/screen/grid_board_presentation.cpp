// The board's presentation: building the tiles from the model, drops and refills, the shuffle,
// emptying the board, the selection line, highlights and darkening. The model has already
// changed when these run; the view catches up with it.
#include <algorithm>
#include <cmath>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/enum_table.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"
#include "games/vizorevov/screen/grid_board.h"
#include "ui/audio/audio_names.h"
#include "ui/palette/color_palette.h"

namespace {

void Play(AudioSFXNames sound) {
  engine::AudioToolkit::Instance().Play(engine::NameOf(sound));
}

// The factor is not clamped, so a drop curve that rises above 1 carries a tile past its target
// before it settles.
engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Accepts null, so callers can pass a parent or child straight in and test only the result.
engine::RectTransform* RectOf(engine::SceneObject* o) {
  return o ? o->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

void GridBoard::PlaceAllCards(bool shuffle) {
  if (!_boardState || !_cardTilePool) return;
  // The drops of an earlier placement still running would count against this one's and leave
  // the board inactive for good.
  StopPresentationRoutines();
  // Read before the flag is cleared on the next line; the entry routine hands it to each entering
  // tile.
  const bool boardWasEmpty = _allCardsRemoved;
  _allCardsRemoved = false;
  // The card texts must be gathered before Reset empties `_cardTiles`. They tell the entry routine
  // which cards were already on view and need no drop.
  std::vector<std::string> previous;
  previous.reserve(_cardTiles.size());
  for (auto& h : _cardTiles)
    if (CardTile* tile = h.Get()) previous.push_back(tile->Card.ToString());
  Reset();

  const int size = _currentBoardSize;
  engine::SceneObject* container =
      _cardTileContainer.Get() ? _cardTileContainer.Get()->Owner() : Owner();
  CardBuilder* builder = _cardBuilder.Get();
  for (int i = 0; i < size; ++i) {
    for (int j = 0; j < size; ++j) {
      // Cells are numbered row by row: on a board of 5, column 3 of row 2 is 3 + 2 × 5 = 13.
      // `_gridHelper`, the tile's TileIndex and the model's board positions share this numbering.
      const int index = j + i * size;
      engine::SceneObject* holder =
          engine::CreateUIObject(world(), "grid_object" + std::to_string(index), container);
      engine::SceneObject* object = _cardTilePool->GetObject();
      CardTile* tile = object ? object->GetComponent<CardTile>() : nullptr;
      if (!tile) continue;  // the pool reported the template
      object->SetName("CardTile" + std::to_string(index));
      _gridHelper[static_cast<size_t>(index)] = tile;
      tile->TileIndex = index;
      tile->GridLocation = {static_cast<float>(j), static_cast<float>(i)};
      const VizoRevov::Card* card = _boardState->dataModel.GetBoardCard(index);
      // A cell for which the model returns no card gets a default Card, so a reused tile does not
      // keep its former one.
      tile->Card = card ? *card : VizoRevov::Card();
      if (builder) builder->GenerateCard(*tile, tile->Card, true);
      object->SetParent(holder, false);
      if (engine::RectTransform* rect = RectOf(object)) rect->SetAnchoredPosition({0, 0});
      object->SetLocalPosition({0, 0, 0});
      object->SetActive(true);
      // The ratio comes from the tile's present width, so a pooled tile that already has the right
      // size is not scaled again. With a tile size of 90 and a width of 120 the ratio is 0.75, and
      // a child's size delta of 40 becomes 30. Only direct children are resized.
      if (engine::RectTransform* rect = RectOf(object); rect && rect->Width() > 0) {
        const float ratio = _currentTileSize / rect->Width();
        if (ratio != 1) {
          rect->SetSizeDelta(rect->SizeDelta() * ratio);
          for (size_t c = 0; c < object->ChildCount(); ++c)
            if (engine::RectTransform* child = RectOf(object->Child(c)))
              child->SetSizeDelta(child->SizeDelta() * ratio);
        }
      }
      // With the default values the hit box is 90 × 0.9 = 81, which leaves a gap between
      // neighbours where the pointer touches neither.
      tile->Init(_currentTileSize * _hitBoxPercentage);
      _cardTiles.emplace_back(tile);
      _holders.emplace_back(holder);
    }
  }
  // The entry routine takes each tile's current world position as its landing place, so the
  // holders must be laid out before it starts.
  if (engine::RectTransform* rect = RectOf(container))
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
  _presentation.push_back(
      StartRoutine(AnimateNewCardsEntry(std::move(previous), shuffle, boardWasEmpty, _epoch)));
}

// Cards that were on the board before stay where they are and are shown at once; the others are
// counted, lifted and dropped. The routine then waits for the count to reach zero and turns input
// back on. With nothing to drop it does so without waiting.
engine::Routine GridBoard::AnimateNewCardsEntry(std::vector<std::string> previousCards,
                                                bool shuffle, bool boardWasEmpty, int epoch) {
  _numFallingCards = 0;
  int sequence = 0;
  for (auto& h : _cardTiles) {
    CardTile* tile = h.Get();
    if (!tile) continue;
    // The match is by card, not by cell: after a played hand a surviving card may have slid to
    // another cell and must not drop in again.
    if (std::find(previousCards.begin(), previousCards.end(), tile->Card.ToString()) !=
        previousCards.end()) {
      tile->SetVisualsToDeferredValues();
      continue;
    }
    ++_numFallingCards;
    const engine::Vector3 to = tile->Owner()->Position();
    // Drop positions are in world space, so the lift is multiplied by the tile's world scale. A
    // tile size of 90, a drop height of 0.5 and a scale of 1 start the tile 45 units above its
    // cell.
    const float lift = _currentTileSize * _dropHeight * tile->Owner()->LossyScale().y;
    StartDrop(tile, {to.x, to.y + lift, to.z}, to);
    // The sequence number counts only entering tiles, so kept cards leave no gaps in it.
    tile->Enter(shuffle, boardWasEmpty, sequence++);
  }
  // Input stays off while cards fall (unless the caller holds the lock).
  if (_numFallingCards > 0 && !_boardInactiveLocked) _boardInactive = true;
  while (_numFallingCards > 0) co_await engine::NextFrame();
  // If the epoch has moved on, a newer placement owns the inactive flag and this routine must
  // leave it alone.
  if (epoch == _epoch && !_boardInactiveLocked) _boardInactive = false;
}

bool GridBoard::CardsLanding() const {
  // The count alone is not enough: it is zero while a played hand with no falling cards waits for
  // its refill, which the routine list below reveals.
  if (_numFallingCards > 0) return true;
  // A drop, a refill still to come after a played hand, a placement under way.
  for (const engine::RoutineHandle& h : _presentation)
    if (h.IsRunning()) return true;
  for (const engine::Handle<CardTile>& h : _cardTiles)
    if (const CardTile* tile = h.Get(); tile && tile->Owner()->ActiveInHierarchy() && tile->Entering())
      return true;
  return false;
}

// The caller must raise `_numFallingCards` first, because the drop lowers it on landing. Finished
// handles are removed here so the list does not grow with each drop.
void GridBoard::StartDrop(CardTile* tile, engine::Vector3 from, engine::Vector3 to) {
  std::erase_if(_presentation, [](const engine::RoutineHandle& h) { return !h.IsRunning(); });
  _presentation.push_back(StartRoutine(DropRoutine(tile, from, to, _epoch)));
}

// Moves one tile between two world positions. If the tile disappears midway, the routine still
// runs out its time and lowers the count, so those waiting on it are not stuck. A duration of zero
// gives a ratio of 1 and puts the tile at its target at once.
engine::Routine GridBoard::DropRoutine(engine::Handle<CardTile> tile, engine::Vector3 from,
                                       engine::Vector3 to, int epoch) {
  float t = 0;
  if (CardTile* target = tile.Get()) target->Owner()->SetPosition(from);
  while (t <= _dropDuration) {
    const float ratio = _dropDuration > 0 ? t / _dropDuration : 1.0f;
    if (CardTile* target = tile.Get())
      target->Owner()->SetPosition(Lerp(from, to, _dropCurve.Evaluate(ratio)));
    co_await engine::NextFrame();
    t += time().DeltaTime();
  }
  // The last frame rarely falls exactly on the duration, so the tile is set to its exact target.
  if (CardTile* target = tile.Get()) target->Owner()->SetPosition(to);
  // StopPresentationRoutines has already zeroed the count for older epochs; lowering it again
  // would make a newer placement look landed too early.
  if (epoch == _epoch) --_numFallingCards;
}

// Slides the surviving tiles to the cells the model now gives their cards, then schedules the
// refill. If the card of tile 3 is now at position 8, tile 3 moves to where tile 8 stands.
// `_cardTiles` keeps its old order until PlaceAllCards rebuilds the board.
void GridBoard::AnimateExistingCardsAfterHandPlayed() {
  if (!_boardState) return;
  _numFallingCards = 0;
  const int cells = _currentBoardSize * _currentBoardSize;
  for (int i = 0; i < cells && i < static_cast<int>(_cardTiles.size()); ++i) {
    CardTile* tile = _cardTiles[static_cast<size_t>(i)].Get();
    if (!tile) continue;
    const int p = _boardState->dataModel.GetCardPosition(tile->Card);
    // A negative position means the card has left the board; an equal one means it did not move.
    if (p < 0 || p == i || p >= static_cast<int>(_cardTiles.size())) continue;
    CardTile* standing = _cardTiles[static_cast<size_t>(p)].Get();
    if (!standing) continue;
    ++_numFallingCards;
    StartDrop(tile, tile->Owner()->Position(), standing->Owner()->Position());
  }
  _presentation.push_back(StartRoutine(AfterHandPlayedRoutine(_epoch)));
}

engine::Routine GridBoard::AfterHandPlayedRoutine(int epoch) {
  // With nothing to fall, the refill is still held back for the length of one drop.
  if (_numFallingCards <= 0) co_await engine::WaitSeconds{_dropDuration};
  while (_numFallingCards > 0) co_await engine::NextFrame();
  if (_allCardsRemoved || epoch != _epoch) co_return;  // the round ended, or a shuffle came
  Play(AudioSFXNames::NQ_Larkmoor_Cards_Drop_Short);
  // This routine is itself in `_presentation`, which PlaceAllCards stops and clears, so nothing
  // may follow this call.
  PlaceAllCards(false);
}

void GridBoard::StopPresentationRoutines() {
  for (engine::RoutineHandle& h : _presentation)
    if (h.IsRunning()) StopRoutine(h);
  _presentation.clear();
  // Stopped drops never lower the count, so it is zeroed here, and the new epoch marks anything
  // started earlier as outdated.
  ++_epoch;
  _numFallingCards = 0;
}

void GridBoard::ResetCards() {
  Play(AudioSFXNames::NQ_Larkmoor_Button_Shuffle);
  // At full level (a volume of 100 would drive the riffle a hundredfold into clipping).
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::NQ_Larkmoor_Cards_Shuffle),
                                        1, 0.4f);
  // A refill or drop still running belongs to the board being replaced: left running, it could
  // keep the new board waiting for cards that never land.
  StopPresentationRoutines();
  // The model comes first, since PlaceAllCards reads the new cards from it.
  if (_boardState) _boardState->dataModel.Reset();
  // Emptying the view here leaves PlaceAllCards no previous cards to find, so all tiles enter as
  // new, even those whose card was on the old board.
  Reset();
  PlaceAllCards(true);
  if (ToggleConfirmButton* shuffle = _shuffleButton.Get()) shuffle->LockButton();
}

// The callback runs within this call, right after the tiles are told to exit; it does not wait for
// them.
void GridBoard::RemoveAllCards(std::function<void()> callback) {
  if (!_boardInactiveLocked) _boardInactive = true;
  // Also makes a pending AfterHandPlayedRoutine give up its refill.
  _allCardsRemoved = true;
  _selectedCardTiles.clear();
  UpdateLine();
  for (auto& h : _cardTiles)
    if (CardTile* tile = h.Get()) tile->SetSelected(false);
  UpdateLine();
  for (auto& h : _cardTiles)
    if (CardTile* tile = h.Get()) tile->Exit();
  if (callback) callback();
}

// Puts the tiles back under the board for reuse, destroys their holders and clears the trace in
// both view and model.
void GridBoard::Reset() {
  std::fill(_gridHelper.begin(), _gridHelper.end(), engine::Handle<CardTile>());
  for (auto& h : _cardTiles) {
    CardTile* tile = h.Get();
    if (!tile) continue;
    tile->SetSelected(false);
    tile->CardExitCallback = nullptr;
    tile->Owner()->SetActive(false);
    // Tiles are pooled, so they must leave their holders before those are destroyed, or they would
    // go with them.
    tile->Owner()->SetParent(Owner(), false);
  }
  for (auto& h : _holders)
    if (engine::SceneObject* holder = h.Get()) {
      // Detached first, so the container no longer counts old holders when new ones are laid out.
      holder->SetParent(nullptr);
      world().Destroy(holder);
    }
  _holders.clear();
  _cardTiles.clear();
  _selectedCardTiles.clear();
  if (_boardState) _boardState->currentHand = VizoRevov::Hand();
  UpdateLine();
}

// Redraws the line from nothing: all pieces go back to their pools first, so an empty selection
// simply hides it. Five traced tiles give four segments and five ends.
void GridBoard::UpdateLine() {
  if (_lineSegmentPool) _lineSegmentPool->ReturnAllObjectsToPool();
  if (_lineEndPool) _lineEndPool->ReturnAllObjectsToPool();
  if (!enableLine || _selectedCardTiles.empty() || !_lineSegmentPool || !_lineEndPool) return;
  // Segments shrink as the board grows: scale 1 on a board of 3, 0.6 on one of 5.
  const float s = 3.0f / static_cast<float>(_currentBoardSize);
  const engine::Color colour = ColorPaletteManager::ThemeColor(
      _burnActive ? ColorPaletteLookups::CardBurnOutline : ColorPaletteLookups::CardSelectionOutline);
  // A tile sits at zero inside its holder, so the place in the grid is the holder's.
  auto placeOf = [](const CardTile* tile) {
    engine::RectTransform* holder = tile ? RectOf(tile->Owner()->Parent()) : nullptr;
    return holder ? holder->AnchoredPosition() : engine::Vector2{};
  };
  for (size_t k = 0; k < _selectedCardTiles.size(); ++k) {
    const engine::Vector2 p = placeOf(_selectedCardTiles[k].Get());
    if (k + 1 < _selectedCardTiles.size()) {
      const engine::Vector2 q = placeOf(_selectedCardTiles[k + 1].Get());
      if (engine::SceneObject* segment = _lineSegmentPool->GetObject()) {
        engine::RectTransform* rect = RectOf(segment);
        segment->SetLocalScale({s, s, 1});
        const float dx = q.x - p.x, dy = q.y - p.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (rect) {
          rect->SetAnchoredPosition({(p.x + q.x) / 2, (p.y + q.y) / 2});
          // The width is divided by the scale because the scale shrinks it again, and one
          // thickness is added so that segments overlap at the corners. At scale 0.6, a distance
          // of 90 and a thickness of 20 give 150 + 20 = 170, drawn as 102.
          rect->SetSizeDelta({length / s + rect->SizeDelta().y, rect->SizeDelta().y});
        }
        // The clamp keeps rounding from pushing the cosine outside acos's range. Since acos yields
        // only 0 to 180 degrees, the next line adds the sign: from (0, 0) to (90, -90) it gives
        // 45, turned into -45.
        float angle = length > 0 ? std::acos(std::clamp(dx / length, -1.0f, 1.0f)) * 57.2957795f : 0;
        if (p.y > q.y) angle = -angle;
        segment->SetLocalEulerAngles({0, 0, angle});
        if (auto* image = segment->GetComponent<engine::Image>()) image->SetColor(colour);
        segment->SetActive(true);
      }
    }
    if (engine::SceneObject* end = _lineEndPool->GetObject()) {
      if (auto* image = end->GetComponent<engine::Image>()) image->SetColor(colour);
      if (engine::RectTransform* rect = RectOf(end)) rect->SetAnchoredPosition(p);
      end->SetActive(true);
    }
  }
}

int GridBoard::ActiveLineSegments() const {
  int n = 0;
  if (_lineSegmentPool)
    for (auto& h : _lineSegmentPool->Instances())
      if (engine::SceneObject* o = h.Get(); o && o->ActiveSelf()) ++n;
  return n;
}

int GridBoard::ActiveLineEnds() const {
  int n = 0;
  if (_lineEndPool)
    for (auto& h : _lineEndPool->Instances())
      if (engine::SceneObject* o = h.Get(); o && o->ActiveSelf()) ++n;
  return n;
}

void GridBoard::EnableOrDisableAllCards(bool enabled) {
  for (auto& h : _cardTiles)
    if (CardTile* tile = h.Get()) enabled ? tile->Enable() : tile->Disable();
}

// The other cards are darkened whether `status` is true or false.
void GridBoard::HighlightCards(const std::vector<int>& indices, bool status) {
  const engine::Color outline =
      ColorPaletteManager::ThemeColor(ColorPaletteLookups::CardTutorialOutline);
  for (int index : indices)
    if (CardTile* tile = TileAt(index)) {
      tile->Enable();
      tile->SetHighlightColor(outline);
      tile->Highlight(status);
    }
  DarkenOtherCards(indices);
}

// Listed tiles are explicitly lightened, so a list of all indices restores the board and an empty
// one darkens it whole.
void GridBoard::DarkenOtherCards(const std::vector<int>& nonDarkenedCards) {
  for (auto& h : _cardTiles)
    if (CardTile* tile = h.Get())
      tile->Darken(std::find(nonDarkenedCards.begin(), nonDarkenedCards.end(), tile->TileIndex) ==
                   nonDarkenedCards.end());
}

void GridBoard::SetTargetHandEffectsVisible(const std::vector<int>& tileIndices, bool showEffects,
                                            bool darkenOtherCards) {
  const engine::Color outline =
      ColorPaletteManager::ThemeColor(ColorPaletteLookups::CardTutorialOutline);
  for (int index : tileIndices)
    if (CardTile* tile = TileAt(index)) {
      tile->Enable();
      tile->SetSelected(showEffects);
      // Added directly, without the trace checks; the line is not redrawn until the next
      // UpdateLine.
      _selectedCardTiles.emplace_back(tile);
      tile->SetHighlightColor(outline);
      tile->Highlight(showEffects);
    }
  DarkenOtherCards(tileIndices);  // whatever `darkenOtherCards` says
}

// Darkening and selection are left as they are.
void GridBoard::ClearHighlights() {
  for (auto& h : _cardTiles)
    if (CardTile* tile = h.Get()) tile->Highlight(false);
}
