#pragma once
// The community cards of a hold'em screen: a five-card hand view whose cards the
// CommunityHandDealer shows street by street, and the dealer's animation states.
//
// Each street's clip pops its cards in and calls the dealer back at its end (half the time with
// "FastMode"); the exit clip "GSH_CommunityCards_Exit" shrinks the five cards away.

#include <memory>

#include "engine/anim/animator_controller.h"
#include "engine/core/world.h"

class CommunityHandDealer;
namespace TablePoker {
class HandController;
}  // namespace TablePoker

inline constexpr const char* kCommunityCardsTemplate = "Prefabs/Holdem/CommunityCards";

struct CommunityCardsView {
  engine::SceneObject* root = nullptr;
  TablePoker::HandController* hand = nullptr;  // the card faces
  CommunityHandDealer* dealer = nullptr;       // the streets
};

CommunityCardsView BuildCommunityCardsView(engine::World& world, engine::SceneObject* parent,
                                           float cardWidth = 150, float cardHeight = 210);
std::shared_ptr<const engine::AnimatorController> CommunityDealerController();
void RegisterCommunityCardsTemplate(engine::World& world);
