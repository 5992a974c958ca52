#pragma once
// Templates of the card views: a card (face, value, suit, back, dimming mask) and a hand view
// (a row of cards with its animator, two outlines, fold chip, win particles and the four labels).
//
// A hand view's animator: "Enter" brings the cards in face up, or face down while "Flipped" is
// set; changing "Flipped" turns them over; "Exit" takes them away. Each outline fades in on
// "Enter" and out on "Exit". Sizes are in units of the 1080 × 1920 reference canvas.

#include <memory>
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/core/world.h"

namespace TablePoker {

class CardController;
class HandController;

struct HandViewLayout {
  int cards = 2;
  float cardWidth = 150;
  float cardHeight = 210;
  float spacing = 12;
  bool labels = true;         // the four labels below the cards
  bool outlines = true;       // the selection and win outlines
  bool foldChip = true;
  // The fold chip's text: a tag with this key's text beside the cards; without one, a cross.
  std::string foldChipKey;
  bool winParticles = true;
};

// The template paths registered by RegisterHandViewTemplates.
inline constexpr const char* kHoleCardsTemplate = "Prefabs/Poker/HoleCards";
inline constexpr const char* kBoardCardsTemplate = "Prefabs/Poker/BoardCards";

// A card view of that size under `parent`, its CardController wired; a blank face until a card
// is set.
CardController* BuildCardView(engine::SceneObject* parent, const std::string& name, float width,
                              float height);
// A hand view under `parent` laid out as given, its HandController wired.
HandController* BuildHandView(engine::World& world, engine::SceneObject* parent,
                              const std::string& name, const HandViewLayout& layout = {});
// The hand view's animation states for a row of `cards` cards (one controller per count, shared).
std::shared_ptr<const engine::AnimatorController> HandViewController(int cards);
// Hole cards (two, with labels) and a board row (five, without labels, outlines or chip).
void RegisterHandViewTemplates(engine::World& world);

}  // namespace TablePoker
