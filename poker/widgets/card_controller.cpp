/*
 * Paints a card's value and suit, remembers the card and dims the view against a list of cards,
 * with mask changes all going through SetFaded so that the flag is recorded even when no mask is
 * wired.
 */
#include "poker/widgets/card_controller.h"

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "poker/widgets/card_sprites.h"

namespace TablePoker {

void CardController::SetFaded(bool faded) {
  _fadeCard = faded;
  if (engine::SceneObject* mask = _fadeMask.Get()) mask->SetActive(faded);
}

void CardController::SetCard(const Card& card, const std::string& valueSprite,
                             const std::string& suitSprite) {
  _currentCard = card;
  if (valueSprite.empty() || suitSprite.empty()) {
    _currentCard.reset();
    SetFaded(false);
    return;
  }
  // The mask is left alone from here on, so a view dimmed earlier stays dimmed under its new card.
  const engine::Color colour = CardSprites::SuitColor(card.GetSuit());
  if (engine::Image* value = _valueImage.Get()) {
    value->SetSprite(valueSprite);
    value->SetColor(colour);
  }
  if (engine::Image* suit = _suitImage.Get()) {
    suit->SetSprite(suitSprite);
    suit->SetColor(colour);
  }
}

void CardController::ClearCard() {
  _currentCard.reset();
  SetFaded(false);
}

void CardController::SetFadeByCard(const std::vector<Card>& cards) {
  bool kept = false;
  // An empty list, like a missing card, leaves kept false and dims the view.
  if (_currentCard)
    for (const Card& card : cards) kept = kept || card.Equals(*_currentCard);
  SetFaded(!kept);
}

void CardController::TurnOffFade() {
  SetFaded(false);
}

}  // namespace TablePoker
