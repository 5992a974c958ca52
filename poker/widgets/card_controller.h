#pragma once
// One card view: a value image and a suit image on a card face, and a dimming mask.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "poker/cards.h"

namespace engine {
class Image;
class SceneObject;
}  // namespace engine

namespace TablePoker {

class CardController : public engine::Component {
 public:
  // Scene wiring.
  engine::Handle<engine::Image> _valueImage;
  engine::Handle<engine::Image> _suitImage;
  engine::Handle<engine::SceneObject> _fadeMask;

  // Remembers the card and shows both sprites, tinted in the card's colour (CardSprites). With
  // either sprite missing it forgets the card, hides the mask and leaves the images as they were.
  void SetCard(const Card& card, const std::string& valueSprite, const std::string& suitSprite);
  // Forgets the card and hides the mask; the images keep their sprites.
  void ClearCard();
  // Bright when a card of the list equals this view's card, dimmed otherwise (also without a
  // card).
  void SetFadeByCard(const std::vector<Card>& cards);
  void TurnOffFade();

  const std::optional<Card>& CurrentCard() const { return _currentCard; }
  bool Faded() const { return _fadeCard; }

 private:
  void SetFaded(bool faded);

  std::optional<Card> _currentCard;
  bool _fadeCard = false;
};

}  // namespace TablePoker
