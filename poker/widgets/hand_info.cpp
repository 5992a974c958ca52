/*
 * Builds rows of card images and fills them from card texts. `BuildHandInfoRow` adds one suit, one
 * value and one shadow handle per card in the same pass, so index i means the same card in all
 * three lists, and `Initialize` relies on that. Each list is checked against its own length, so a
 * row wired with fewer images, or without shadows, still works. The labels stay hidden until the
 * overload with a name and description writes them.
 */
#include "poker/widgets/hand_info.h"

#include <array>

#include "engine/core/scene_object.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/ui_builder.h"
#include "poker/widgets/card_sprites.h"
#include "ui/palette/color_palette.h"

namespace {

// Hands back the image it was given, null included, so a caller can set the sprite and test for a
// missing image in one expression.
engine::Image* Sprite(engine::Image* image, const std::string& sprite) {
  if (image) image->SetSprite(sprite);
  return image;
}

engine::Image* Child(engine::SceneObject* parent, const char* name, engine::Color colour,
                     engine::Vector2 position, engine::Vector2 size) {
  engine::Image* image = engine::CreateImage(parent, name, colour);
  image->SetRaycastTarget(false);
  engine::PlaceRect(image->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  return image;
}

}  // namespace

void HandInfo::Initialize(const std::string& handName, const std::string& handDesc,
                          const std::vector<std::string>& cards) {
  if (engine::Label* name = _handNameText.Get()) {
    name->SetText(handName);
    name->Owner()->SetActive(true);
  }
  if (engine::Label* desc = _handDescText.Get()) {
    desc->SetText(handDesc);
    desc->Owner()->SetActive(true);
  }
  // The cards-only overload does not touch the labels: once shown, they keep their last texts when
  // only the cards change.
  Initialize(cards);
}

void HandInfo::Initialize(const std::vector<std::string>& cards) {
  const CardSprites* art = CardSprites::Instance();
  for (size_t i = 0; i < cards.size(); ++i) {
    // Fresh for each card: without a `CardSprites` instance the names stay empty and the colour
    // black, and nothing carries over from the card before.
    std::array<std::string, 2> sprites;
    engine::Color colour = engine::Color::Black();
    if (art) art->GetSprites(cards[i], sprites, colour);
    if (i < _cardSuits.size())
      if (engine::Image* suit = Sprite(_cardSuits[i].Get(), sprites[0])) suit->SetColor(colour);
    if (i < _cardRanks.size())
      if (engine::Image* rank = Sprite(_cardRanks[i].Get(), sprites[1])) rank->SetColor(colour);
    if (i < _cardRankShadows.size()) Sprite(_cardRankShadows[i].Get(), sprites[1]);
  }
}

HandInfo* BuildHandInfoRow(engine::World& world, engine::SceneObject* parent, const std::string& name,
                           float cardWidth) {
  const float cardHeight = cardWidth * 1.4f;
  const float gap = cardWidth * 0.08f;
  // At the default width of 120 the gap is 9.6, the row 638.4 wide and each card 168 high.
  const float width = 5 * cardWidth + 4 * gap;
  engine::SceneObject* root = engine::CreateUIObject(world, name, parent);
  engine::PlaceRect(engine::UiRect(root), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {width, cardHeight});
  auto* row = root->AddComponent<HandInfo>();
  for (int i = 0; i < 5; ++i) {
    // The centre of card i: at width 120 the first stands at -259.2, each next one 129.6 further
    // right, and the third at 0.
    const float x = -width / 2 + cardWidth / 2 + static_cast<float>(i) * (cardWidth + gap);
    engine::Image* face = Child(root, "Card", engine::Color::White(), {x, 0}, {cardWidth, cardHeight});
    face->SetSprite("card_blank");
    engine::SceneObject* card = face->Owner();
    // Sits 2 to the right of its value and 3 below it. `Initialize` gives it the value's sprite
    // but no colour, so this faint black stays.
    row->_cardRankShadows.emplace_back(Child(card, "ValueShadow", engine::Color(0, 0, 0, 0.12f),
                                             {2, cardHeight * 0.2f - 3},
                                             {cardWidth * 0.62f, cardHeight * 0.4f}));
    row->_cardRanks.emplace_back(Child(card, "Value", engine::Color::Black(), {0, cardHeight * 0.2f},
                                       {cardWidth * 0.62f, cardHeight * 0.4f}));
    row->_cardSuits.emplace_back(Child(card, "Suit", engine::Color::Black(), {0, -cardHeight * 0.2f},
                                       {cardWidth * 0.5f, cardWidth * 0.5f}));
  }
  auto label = [&](const char* labelName, float y, float size, ColorPaletteLookups role) {
    engine::Label* text = engine::CreateLabel(root, labelName, "", size);
    // Hung by its top edge from the row's bottom edge, so y is the distance below the cards. The
    // name runs from -12 to -68 (40 * 1.4 = 56 high), and the description starts at -70.
    engine::PlaceRect(text->GetRectTransform(), {0.5f, 0}, {0.5f, 0}, {0, y}, {width, size * 1.4f},
                      {0.5f, 1});
    text->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    text->SetColor(ColorPaletteManager::ThemeColor(role));
    text->SetRaycastTarget(false);
    text->Owner()->SetActive(false);
    return text;
  };
  engine::Label* handName = label("Name", -12, 40, ColorPaletteLookups::Title);
  handName->SetStyle(engine::kFontStyleBold);
  row->_handNameText = handName;
  row->_handDescText = label("Description", -70, 30, ColorPaletteLookups::BodySecondary);
  return row;
}
