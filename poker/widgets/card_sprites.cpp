/*
 * Maps suits and values to sprite names and palette colours, with GetSprites parsing a card text
 * and then using the same three lookups that direct callers use.
 */
#include "poker/widgets/card_sprites.h"

#include "ui/palette/color_palette.h"

namespace {
// The lookups return references, so the no-sprite result needs an object that outlives the call.
const std::string kNone;
}  // namespace

const std::string& CardSprites::SuitSprite(char suit) const {
  switch (suit) {
    case 'c':
      return ClubsTile;
    case 'd':
      return DiamondsTile;
    case 'h':
      return HeartsTile;
    case 's':
      return SpadesTile;
    default:
      return kNone;
  }
}

const std::string& CardSprites::ValueSprite(int value) const {
  if (value < 2 || value > 14) return kNone;
  return CardValues[static_cast<size_t>(value - 2)];
}

engine::Color CardSprites::SuitColor(char suit) {
  switch (suit) {
    case 'c':
    case 's':
      return ColorPaletteManager::ThemeColor(ColorPaletteLookups::CardBlack);
    case 'd':
    case 'h':
      return ColorPaletteManager::ThemeColor(ColorPaletteLookups::CardRed);
    default:
      return engine::Color(0, 0, 0, 1);
  }
}

void CardSprites::GetSprites(std::string_view cardText, std::array<std::string, 2>& sprites,
                             engine::Color& colour) const {
  sprites = {};
  // Empty text is read as '0', which skips the value without logging; one-character text gets a
  // suit character that no case matches.
  const char valueChar = cardText.empty() ? '0' : cardText[0];
  const char suitChar = cardText.size() > 1 ? cardText[1] : '\0';
  if (valueChar != '0') {
    int value;
    switch (valueChar) {
      case 'A':
        value = 14;
        break;
      case 'K':
        value = 13;
        break;
      case 'Q':
        value = 12;
        break;
      case 'J':
        value = 11;
        break;
      case 'T':
        value = 10;
        break;
      default:
        // '7' gives 55 - 48 = 7. Other characters land here too, such as 'x' with 120 - 48 = 72,
        // and the range check below turns them away.
        value = valueChar - '0';
        break;
    }
    if (value < 2 || value > 14)
      ZJDebug::LogError("CardSprites::GetSprites - No card value '" + std::string(1, valueChar) +
                        "' in \"" + std::string(cardText) + "\".");
    else
      sprites[1] = ValueSprite(value);
  }
  sprites[0] = SuitSprite(suitChar);
  colour = SuitColor(suitChar);
}
