#pragma once
// The app-wide card art: turns a card text ("Th", "2s"; "0n" for an open card) into a suit
// sprite, a value sprite and the colour the value is drawn in.
//
// Sprites are sprite names of the renderer (white art tinted by the image colour); an empty name
// means no sprite. The component registers as the singleton when the boot protocol initialises
// it; views ask for it only afterwards.

#include <array>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "framework/boot/bootstrappable.h"
#include "framework/core/nq_singleton.h"

class CardSprites : public NQSingleton<CardSprites>, public IBootstrappable {
 public:
  std::string SpadesTile = "suit_s";
  std::string ClubsTile = "suit_c";
  std::string HeartsTile = "suit_h";
  std::string DiamondsTile = "suit_d";
  // Index = value - 2: the two first, the ace last.
  std::array<std::string, 13> CardValues = {"value_2", "value_3", "value_4", "value_5", "value_6",
                                            "value_7", "value_8", "value_9", "value_T", "value_J",
                                            "value_Q", "value_K", "value_A"};

  void NQInitialize() override { SetUpInstance(); }

  // sprites[0] the suit sprite and `colour` by the second character (clubs and spades CardBlack,
  // diamonds and hearts CardRed; another character: no sprite, opaque black); sprites[1] the
  // value sprite by the first (none for '0'; A 14, K 13, Q 12, J 11, T 10, a digit its value; a
  // value outside 2..14 is logged and gives none).
  void GetSprites(std::string_view cardText, std::array<std::string, 2>& sprites,
                  engine::Color& colour) const;

  // The suit's sprite; empty for a character that names no suit.
  const std::string& SuitSprite(char suit) const;
  // The value's sprite; empty outside 2..14.
  const std::string& ValueSprite(int value) const;
  // The palette colour of a suit's cards; opaque black for a character that names no suit.
  static engine::Color SuitColor(char suit);
};
