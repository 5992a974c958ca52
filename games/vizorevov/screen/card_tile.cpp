/*
 * Shows one card tile, animates it in and out, and picks the sprites and colour for a card. A
 * CardBuilder hands a face to the tile, which stores it and shows it at once or when its entry
 * reaches the right moment. Enter may start a routine that waits for the tile's turn; Enter, Exit
 * and Consume first stop one still running, so two movements do not compete. Component handles are
 * checked on use, so a tile with parts unset skips them.
 */
#include "games/vizorevov/screen/card_tile.h"

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "framework/zj_debug.h"

// --- CardTile ----------------------------------------------------------------------------------

void CardTile::Init(float hitboxSize) {
  if (engine::SceneObject* box = HitBox.Get()) {
    if (auto* rect = box->GetComponent<engine::RectTransform>()) {
      rect->SetSizeWithCurrentAnchors(engine::RectAxis::Horizontal, hitboxSize);
      rect->SetSizeWithCurrentAnchors(engine::RectAxis::Vertical, hitboxSize);
    }
    box->SetActive(true);
  }
  // Hides the outline image only; a highlight asked for earlier is still remembered and can return
  // with the next SetSelected.
  ShowOutline(false);
  Darken(false);
}

void CardTile::SetVisuals(engine::Color color, const std::string& valueSprite,
                          const std::string& suitSprite) {
  // SetVisualsToDeferredValues passes the members themselves, so the address check avoids copying
  // a string onto itself.
  if (&valueSprite != &_valueSprite) _valueSprite = valueSprite;
  if (&suitSprite != &_suitSprite) _suitSprite = suitSprite;
  _cardColor = color;
  // Our suit sprites are white shapes: the suit takes the card colour as well.
  if (engine::Image* suit = BackgroundSuitImage.Get()) {
    suit->SetSprite(_suitSprite);
    // Only the colour channels change; the suit image keeps its own alpha, whereas the value image
    // takes the alpha of the card colour.
    suit->SetColor(engine::Color(color.r, color.g, color.b, suit->GetColor().a));
  }
  if (engine::Image* value = CardValue.Get()) {
    value->SetColor(color);
    value->SetSprite(_valueSprite);
  }
  if (engine::Image* shadow = CardValueShadow.Get()) shadow->SetSprite(_valueSprite);
}

void CardTile::SetDeferredVisualValues(engine::Color color, std::string valueSprite,
                                       std::string suitSprite) {
  // Nothing on screen changes here. A second call before the face is shown replaces the first.
  _cardColor = color;
  _valueSprite = std::move(valueSprite);
  _suitSprite = std::move(suitSprite);
}

void CardTile::SetVisualsToDeferredValues() {
  SetVisuals(_cardColor, _valueSprite, _suitSprite);
}

void CardTile::ShowOutline(bool shown) {
  if (engine::Image* outline = _highlightRenderer.Get()) outline->SetEnabled(shown);
}

bool CardTile::OutlineShown() const {
  engine::Image* outline = _highlightRenderer.Get();
  return outline && outline->Enabled();
}

void CardTile::SetSelected(bool selected) {
  // Repeating the same state does not restart the animation or draw a new random number. The state
  // is stored even when the animator is inactive and cannot be told.
  if (selected != _selected) {
    _selected = selected;
    if (engine::Animator* a = _animator.Get(); a && a->IsActiveAndEnabled()) {
      a->SetBool("Selected", selected);
      a->SetFloat("Random", engine::Random::Shared().Value());
    }
  }
  // Runs even without a change: selecting a highlighted tile hides its outline, and deselecting it
  // brings the outline back because _highlightActive is kept.
  ShowOutline(!_selected && _highlightActive);
}

void CardTile::Highlight(bool highlight) {
  _highlightActive = highlight;
  ShowOutline(highlight);
}

void CardTile::SetHighlightColor(engine::Color color) {
  if (engine::Image* outline = _highlightRenderer.Get())
    outline->MaterialInstance().SetColor("_Color", color);
}

void CardTile::Darken(bool darken) {
  if (engine::SceneObject* overlay = _darkenState.Get()) overlay->SetActive(darken);
}

bool CardTile::Darkened() const {
  engine::SceneObject* overlay = _darkenState.Get();
  return overlay && overlay->ActiveSelf();
}

void CardTile::Enable() {
  if (engine::SceneObject* box = HitBox.Get()) box->SetActive(true);
}

void CardTile::Disable() {
  if (engine::SceneObject* box = HitBox.Get()) box->SetActive(false);
}

bool CardTile::HitBoxActive() const {
  engine::SceneObject* box = HitBox.Get();
  return box && box->ActiveSelf();
}

void CardTile::SetTrigger(const char* trigger) {
  if (engine::Animator* a = _animator.Get(); a && a->IsActiveAndEnabled()) a->SetTrigger(trigger);
}

void CardTile::CancelEnterRoutine() {
  if (_delayEnterRoutine.IsRunning()) StopRoutine(_delayEnterRoutine);
  // Clearing the handle makes EnterPending report false at once.
  _delayEnterRoutine = {};
}

void CardTile::Enter(bool shuffled, bool disableSequenceAnimation, int sequenceIndex) {
  // An earlier entry still waiting would otherwise fire its trigger or swap the face in the middle
  // of this one.
  CancelEnterRoutine();
  if (!shuffled) SetVisualsToDeferredValues();
  const char* entry = shuffled ? "TileShuffle" : "TileEnter";
  if (disableSequenceAnimation) {
    SetTrigger(entry);
    return;
  }
  // Puts the tile out of sight for the wait: a shuffled tile leaves with its old face, a new one
  // starts hidden.
  SetTrigger(shuffled ? "TileExit" : "Hidden");
  if (!IsActiveAndEnabled()) return;  // a tile that is not shown cannot wait
  // With the default spacing of 0.2 s, the tile at sequence index 3 waits 0.6 s.
  _delayEnterRoutine = StartRoutine(
      DelayedEnter(_enterAnimationSequenceSpacing * static_cast<float>(sequenceIndex), entry));
}

bool CardTile::Entering() const {
  if (EnterPending()) return true;
  const engine::Animator* animator = _animator.Get();
  // A transition between any two animator states counts as entering, not just those of an entry.
  return animator && animator->IsActiveAndEnabled() &&
         (animator->IsInState("Enter") || animator->IsInState("Shuffle") ||
          animator->IsInTransition());
}

// The routine keeps the bare trigger pointer across frames, so the text has to outlive it; Enter
// passes string literals.
engine::Routine CardTile::DelayedEnter(float delay, const char* trigger) {
  float timer = 0;
  // The <= makes even a delay of 0 wait one frame, so the trigger set by Enter and the entry
  // trigger do not fall in the same frame.
  while (timer <= delay) {
    co_await engine::NextFrame();
    timer += time().DeltaTime();
  }
  SetTrigger(trigger);
  timer = 0;
  // The face changes a little after the trigger, once the animation is under way. Stopping the
  // routine in this span leaves the old face showing.
  while (timer < _shuffleAnimationChangeVisualsDelay) {
    co_await engine::NextFrame();
    timer += time().DeltaTime();
  }
  SetVisualsToDeferredValues();
}

void CardTile::Exit() {
  _highlightActive = false;
  ShowOutline(false);
  // Without this a tile told to leave during its wait would still get its entry trigger
  // afterwards.
  CancelEnterRoutine();
  SetTrigger("TileExit");
}

void CardTile::Consume() {
  CancelEnterRoutine();
  SetTrigger("TileConsumed");
}

void CardTile::ExitAnimComplete() {
  // The callback is not cleared, so it stays registered for later exits of the same tile.
  if (CardExitCallback) CardExitCallback();
}

bool CardTile::OnAnimationEvent(const engine::AnimationEvent& event) {
  // Returning false tells the sender that the event was not handled here.
  if (event.function != "ExitAnimComplete") return false;
  ExitAnimComplete();
  return true;
}

// --- CardBuilder -------------------------------------------------------------------------------

void CardBuilder::GenerateCard(CardTile& cardTile, const VizoRevov::Card& cardData,
                               bool deferSettingVisuals) {
  std::string suit;
  engine::Color color = engine::Color::Black();
  switch (cardData.GetSuit()) {
    case VizoRevov::Card::kClubs:
      suit = _clubsImage;
      color = _black;
      break;
    case VizoRevov::Card::kDiamonds:
      suit = _diamondsImage;
      color = _red;
      break;
    case VizoRevov::Card::kHearts:
      suit = _heartsImage;
      color = _red;
      break;
    case VizoRevov::Card::kSpades:
      suit = _spadesImage;
      color = _black;
      break;
    default:
      break;
  }
  const int value = cardData.GetValue();
  // Aces have value 14 but their sprite comes first: 14 gives index 0, 2 gives 1 and a king's 13
  // gives 12.
  const int index = value == 14 ? 0 : value - 1;
  std::string number;
  // A value outside the list, such as 0 (index -1), leaves the sprite name empty instead of
  // reading out of bounds.
  if (index >= 0 && index < static_cast<int>(_cardNumberImages.size()))
    number = _cardNumberImages[static_cast<size_t>(index)];
  if (deferSettingVisuals)
    cardTile.SetDeferredVisualValues(color, std::move(number), std::move(suit));
  else
    cardTile.SetVisuals(color, number, suit);
}

CardBuilder* CardDeckChooser::CurrentDeck() const {
  // The index is a plain public field, so it is checked on each call. Callers have to handle null,
  // which can also come from an unset handle.
  if (_currentDeck < 0 || _currentDeck >= static_cast<int>(_cardDecks.size())) {
    ZJDebug::LogError("No card deck " + std::to_string(_currentDeck));
    return nullptr;
  }
  return _cardDecks[static_cast<size_t>(_currentDeck)].Get();
}

void CardHandBuilderController::Init(const std::string& title, const std::string& message,
                                     const std::vector<VizoRevov::Card>& hand) {
  if (engine::Label* t = _title.Get()) t->SetText(title);
  if (engine::Label* m = _message.Get()) m->SetText(message);
  CardBuilder* builder = _cardBuilder.Get();
  if (!builder) return;
  // Stops at the shorter of the two lists: with five tiles and three cards, the last two tiles
  // keep the face they had.
  for (size_t i = 0; i < _cardTiles.size() && i < hand.size(); ++i)
    if (CardTile* tile = _cardTiles[i].Get()) builder->GenerateCard(*tile, hand[i], false);
}
