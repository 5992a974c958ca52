/*
 * Builds the five-card board and the animator that reveals it. One controller is created on first
 * use and shared by the boards; its street clips end with events named after the dealer's
 * callbacks, and "FastMode" selects between two clips per street. BuildCommunityCardsView makes
 * the hand view first, then adds the dealer and animator to its root and hands the dealer the same
 * card objects that the clips scale.
 */
#include "games/holdem/community_cards_view.h"

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/scene/templates.h"
#include "games/holdem/community_hand_dealer.h"
#include "poker/widgets/card_controller.h"
#include "poker/widgets/hand_controller.h"
#include "poker/widgets/hand_view_templates.h"

namespace {

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::AnimatorCondition;

// Card `card` grows from nothing between `start` and `start` + 0.2 s, overshooting a little.
void Pop(AnimationClip& clip, int card, float start) {
  const std::string path = "Cards/Card" + std::to_string(card);
  // The first two points hold the card at zero scale until its turn. The flop's second card at
  // full speed has start 0.12, so it peaks at 0.26 s and settles at 0.32 s.
  const std::vector<std::pair<float, float>> points = {
      {0, 0}, {start, 0}, {start + 0.14f, 1.08f}, {start + 0.2f, 1}};
  clip.AddCurve(path, "localScale.x", AnimationCurve::Polyline(points));
  clip.AddCurve(path, "localScale.y", AnimationCurve::Polyline(points));
}

std::shared_ptr<AnimationClip> Street(const std::string& name, std::vector<int> cards,
                                      float speed, const char* done) {
  // At full speed a three-card flop lasts 0.2 + 3 * 0.12 = 0.56 s; its last card starts at 0.24 s
  // and settles at 0.44 s, which leaves a short rest before the event.
  const float length = (0.2f + 0.12f * static_cast<float>(cards.size())) * speed;
  auto clip = std::make_shared<AnimationClip>(name, length);
  for (size_t i = 0; i < cards.size(); ++i)
    Pop(*clip, cards[i], 0.12f * static_cast<float>(i) * speed);
  // The name has to match one the dealer registers in OnStart, otherwise the deal would wait for
  // this street without end.
  clip->AddEvent(length, done);
  return clip;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> CommunityDealerController() {
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    auto c = std::make_shared<engine::AnimatorController>("CommunityCards");
    c->AddState("Idle");
    struct StreetInfo {
      const char* name;
      std::vector<int> cards;
      const char* done;
    };
    const StreetInfo streets[] = {{"Flop", {0, 1, 2}, "OnDealFlopComplete"},
                                  {"Turn", {3}, "OnDealTurnComplete"},
                                  {"River", {4}, "OnDealRiverComplete"}};
    for (const StreetInfo& s : streets) {
      const std::string fast = std::string(s.name) + "Fast";
      c->AddState(s.name, Street(std::string("GSH_CommunityCards_") + s.name, s.cards, 1, s.done));
      c->AddState(fast, Street("GSH_CommunityCards_" + fast, s.cards, 0.5f, s.done));
      // Both transitions listen to the same trigger and split on "FastMode", so just one applies
      // and the dealer needs no separate trigger for fast play.
      c->AddAnyStateTransition(s.name, {AnimatorCondition::Trigger(s.name),
                                        AnimatorCondition::IsFalse("FastMode")});
      c->AddAnyStateTransition(fast, {AnimatorCondition::Trigger(s.name),
                                      AnimatorCondition::IsTrue("FastMode")});
    }
    // The dealer looks up the clip's length by this shared name.
    auto exit = std::make_shared<AnimationClip>(CommunityHandDealer::kExitClipName, 0.3f);
    for (int card = 0; card < 5; ++card)
      for (const char* axis : {"localScale.x", "localScale.y"})
        exit->AddCurve("Cards/Card" + std::to_string(card), axis,
                       AnimationCurve::Linear(0, 1, 0.3f, 0));
    c->AddState("Exit", exit);
    // ToSelf(false) keeps a repeated "Exit" from restarting the shrink while it plays.
    c->AddAnyStateTransition("Exit", {AnimatorCondition::Trigger("Exit")}).ToSelf(false);
    c->AddBool("FastMode");
    return c;
  }();
  return controller;
}

CommunityCardsView BuildCommunityCardsView(engine::World& world, engine::SceneObject* parent,
                                           float cardWidth, float cardHeight) {
  TablePoker::HandViewLayout layout;
  layout.cards = 5;
  layout.cardWidth = cardWidth;
  layout.cardHeight = cardHeight;
  layout.labels = layout.outlines = layout.foldChip = layout.winParticles = false;
  CommunityCardsView view;
  view.hand = TablePoker::BuildHandView(world, parent, "CommunityCards", layout);
  view.root = view.hand->Owner();
  view.dealer = view.root->AddComponent<CommunityHandDealer>();
  // The dealer's OnStart reads this handle to register its event receivers, so it has to be set
  // before the component starts.
  view.dealer->_animator = view.root->AddComponent<engine::Animator>(CommunityDealerController());
  // Relies on layout.cards = 5 having produced five controllers. Index order is dealing order: 0
  // to 2 flop, 3 turn, 4 river.
  for (int i = 0; i < 5; ++i)
    view.dealer->_cards[static_cast<size_t>(i)] =
        view.hand->_cardControllers[static_cast<size_t>(i)].Get()->Owner();
  return view;
}

void RegisterCommunityCardsTemplate(engine::World& world) {
  engine::TemplateRegistry::Of(world).Register(
      kCommunityCardsTemplate,
      [](engine::World& w, engine::SceneObject* parent) {
        return BuildCommunityCardsView(w, parent).root;
      });
}
