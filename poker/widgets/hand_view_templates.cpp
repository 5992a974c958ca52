/*
 * Builds card and hand views in code, along with the animator controllers that move them.
 * `BuildHandView` puts the optional parts and a "Cards" row under one root and stores them on the
 * `HandController`, which is how they are reached afterwards. The clips instead find their targets
 * by path, so the object names used while building are part of the animation's contract.
 * Controllers are built once and shared between views, and `RegisterHandViewTemplates` offers two
 * ready layouts by template path.
 */
#include "poker/widgets/hand_view_templates.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/scene/templates.h"
#include "engine/ui/particles.h"
#include "engine/ui/ui_builder.h"
#include "poker/widgets/card_controller.h"
#include "poker/widgets/hand_controller.h"
#include "poker/widgets/hand_label_handler.h"
#include "poker/widgets/hand_outline_handler.h"
#include "ui/localization/localizer.h"
#include "ui/palette/color_palette.h"

namespace TablePoker {

namespace {

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::AnimatorCondition;
using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using K = ColorPaletteLookups;

// Anchored at the parent's centre, so `position` is an offset from its middle: {0, 0} with the
// parent's size covers the parent, as the card back does.
engine::Image* Child(SceneObject* parent, const std::string& name, const std::string& sprite,
                     Color color, Vector2 position, Vector2 size) {
  engine::Image* image = engine::CreateImage(parent, name, color);
  image->SetSprite(sprite);
  image->SetRaycastTarget(false);
  engine::PlaceRect(image->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  return image;
}

// Relative to the hand view's root, which carries the animator. It must match the names given in
// `BuildHandView`: "Cards" for the row, then "Card0", "Card1" and so on.
std::string CardPath(int i) {
  return "Cards/Card" + std::to_string(i);
}

// Every clip writes the same properties (the row's activity and scale, each back's activity), so
// no state falls back to the captured defaults of another's.
std::shared_ptr<AnimationClip> RowClip(const std::string& name, int cards, float length, bool shown,
                                       std::vector<std::pair<float, float>> scaleX,
                                       std::vector<std::pair<float, float>> scaleY,
                                       std::vector<std::pair<float, bool>> backs,
                                       bool shownAtStart = true) {
  auto clip = std::make_shared<AnimationClip>(name, length);
  // The second key stands at the clip's end, so a row that leaves stays active while it shrinks
  // and is switched off only when the clip is done.
  clip->AddActivationTrack("Cards", {{0, shownAtStart}, {length, shown}});
  clip->AddCurve("Cards", "localScale.x", AnimationCurve::Polyline(scaleX));
  clip->AddCurve("Cards", "localScale.y", AnimationCurve::Polyline(scaleY));
  for (int i = 0; i < cards; ++i) clip->AddActivationTrack(CardPath(i) + "/Back", backs);
  return clip;
}

// Two triggers, "Enter" and "Exit", and the flag "Flipped" drive the states. Entering is possible
// from any state, while exits and turns are listed state by state.
std::shared_ptr<const engine::AnimatorController> BuildHandViewController(int cards) {
  auto c = std::make_shared<engine::AnimatorController>("HandView" + std::to_string(cards));
  // Pairs of time and scale: the row starts at 60 %, overshoots to 106 % at 0.15 s and settles at
  // full size as the clip ends.
  const std::vector<std::pair<float, float>> pop = {{0, 0.6f}, {0.15f, 1.06f}, {0.22f, 1}};
  const std::vector<std::pair<float, float>> still = {{0, 1}, {0.22f, 1}};
  // The row's width closes to nothing at 0.1 s and opens again by 0.2 s. The turning clips switch
  // the backs at that same 0.1 s, while no card has any width, so the swap is not seen; move one
  // time and the other must follow.
  const std::vector<std::pair<float, float>> turn = {{0, 1}, {0.1f, 0}, {0.2f, 1}};
  const std::vector<std::pair<float, float>> leave = {{0, 1}, {0.2f, 0.4f}};
  // Hidden from its first frame, face down: a row that comes back (its object activated again)
  // starts here and shows no face before its cards are dealt.
  c->AddState("Hidden",
              RowClip("Hidden", cards, 0.01f, false, {{0, 1}}, {{0, 1}}, {{0, true}}, false));
  // Transitions go by the state's name, the first argument. The clip has a name of its own: state
  // "Up" plays the clip "Enter", which only happens to share its name with the trigger.
  c->AddState("Up", RowClip("Enter", cards, 0.22f, true, pop, pop, {{0, false}}));
  c->AddState("Down", RowClip("EnterFlipped", cards, 0.22f, true, pop, pop, {{0, true}}));
  c->AddState("TurnDown",
              RowClip("TurnDown", cards, 0.2f, true, turn, still, {{0, false}, {0.1f, true}}));
  c->AddState("TurnUp",
              RowClip("TurnUp", cards, 0.2f, true, turn, still, {{0, true}, {0.1f, false}}));
  // A row leaves the way it lies: a hand dealt face down never shows its faces on the way out.
  c->AddState("Exit", RowClip("Exit", cards, 0.2f, false, leave, leave, {{0, false}}));
  c->AddState("ExitFlipped", RowClip("ExitFlipped", cards, 0.2f, false, leave, leave, {{0, true}}));
  // "Flipped" splits "Enter" between two states, so only one of them can match. Set the flag
  // before the trigger: set afterwards, the row comes in face up and then turns over.
  c->AddAnyStateTransition(
      "Up", {AnimatorCondition::Trigger("Enter"), AnimatorCondition::IsFalse("Flipped")});
  c->AddAnyStateTransition(
      "Down", {AnimatorCondition::Trigger("Enter"), AnimatorCondition::IsTrue("Flipped")});
  // Never from one exit to the other: a row put away twice stays away.
  for (const char* from : {"Hidden", "Up", "Down", "TurnDown", "TurnUp"}) {
    c->AddTransition(from, "Exit",
                     {AnimatorCondition::Trigger("Exit"), AnimatorCondition::IsFalse("Flipped")});
    c->AddTransition(from, "ExitFlipped",
                     {AnimatorCondition::Trigger("Exit"), AnimatorCondition::IsTrue("Flipped")});
  }
  // Turning needs no trigger, only a change of "Flipped". A turned row rests in its turn state and
  // does not go back to "Up" or "Down", so each turn state must also lead to the opposite turn.
  // "Hidden" and the exits are not listed: there the flag has no effect until "Enter".
  for (const char* up : {"Up", "TurnUp"})
    c->AddTransition(up, "TurnDown", {AnimatorCondition::IsTrue("Flipped")});
  for (const char* down : {"Down", "TurnDown"})
    c->AddTransition(down, "TurnUp", {AnimatorCondition::IsFalse("Flipped")});
  return c;
}

// Hidden until "Enter" fades the outline in; "Exit" fades it out.
std::shared_ptr<const engine::AnimatorController> OutlineController() {
  // Built on the first call and shared by both outlines of every hand view.
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    auto c = std::make_shared<engine::AnimatorController>("HandOutline");
    auto fade = [](const char* name, float from, float to) {
      auto clip = std::make_shared<AnimationClip>(name, 0.15f);
      // Writes the alpha alone, so the theme colour set by `BuildOutline` keeps its red, green and
      // blue.
      clip->AddCurve("", "color.a", AnimationCurve::Linear(0, from, 0.15f, to));
      return clip;
    };
    c->AddState("Hidden", fade("OutlineHidden", 0, 0));
    c->AddState("Shown", fade("OutlineIn", 0, 1));
    c->AddState("Leaving", fade("OutlineOut", 1, 0));
    // `ToSelf(false)` keeps a repeated "Enter" from restarting the fade at 0, which would blink an
    // outline already shown. "Exit" starts at full alpha, so it suits only an outline that is
    // showing; `HandOutlineHandler` sends it only after an "Enter".
    c->AddAnyStateTransition("Shown", {AnimatorCondition::Trigger("Enter")}).ToSelf(false);
    c->AddAnyStateTransition("Leaving", {AnimatorCondition::Trigger("Exit")}).ToSelf(false);
    return c;
  }();
  return controller;
}

// The handler sits on the background's object and the text is its child, so `SetVisible` shows or
// hides both together.
HandLabelHandler* BuildLabel(SceneObject* parent, const std::string& name, float y,
                             const std::string& format, float width) {
  engine::Image* background =
      Child(parent, name, "panel_22", ColorPaletteManager::ThemeColor(K::LabelBackgroundDefault),
            {0, y}, {width, 64});
  engine::Label* text = engine::CreateLabel(background->Owner(), "Value", "", 36);
  // One line inside the pill's rounded ends; long hand names shrink rather than wrap out.
  engine::PlaceRect(text->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-28, -8});
  text->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  text->SetWordWrapping(false);
  text->SetAutoSizing(true);
  // The upper bound equals the size the text was created with, so auto sizing can only shrink it,
  // and not below 28.
  text->SetFontSizeRange(28, 36);
  text->SetStyle(engine::kFontStyleBold);
  text->SetRaycastTarget(false);
  // Text and background start in the colours of the Default state, so a label shown before the
  // first `SetState` already looks right.
  text->SetColor(ColorPaletteManager::ThemeColor(K::LabelDefault));
  auto* label = background->Owner()->AddComponent<HandLabelHandler>();
  label->_valueLabel = text;
  label->_valueFormat = format;
  label->_valueColorDefault = K::LabelDefault;
  label->_valueColorPositive = K::LabelPositive;
  label->_valueColorNegative = K::LabelNegative;
  label->_background = background;
  label->_backgroundColorDefault = K::LabelBackgroundDefault;
  label->_backgroundColorPositive = K::LabelBackgroundPositive;
  label->_backgroundColorNegative = K::LabelBackgroundNegative;
  background->Owner()->SetActive(false);
  return label;
}

engine::Animator* BuildOutline(SceneObject* parent, const std::string& name, K colour,
                               Vector2 size) {
  Color c = ColorPaletteManager::ThemeColor(colour);
  // Hidden by alpha, not by deactivating the object: `HandOutlineHandler` sends no triggers to an
  // inactive animator, so a deactivated outline could not be brought in.
  c.a = 0;
  engine::Image* outline = Child(parent, name, "outline_26", c, {0, 0}, size);
  return outline->Owner()->AddComponent<engine::Animator>(OutlineController());
}

}  // namespace

CardController* BuildCardView(SceneObject* parent, const std::string& name, float width,
                              float height) {
  engine::Image* face = Child(parent, name, "card_blank", Color::White(), {0, 0}, {width, height});
  SceneObject* card = face->Owner();
  // On a 150 × 210 card the value is 93 × 84, centred 42 above the middle, and the suit is 75 ×
  // 75, centred 42 below it.
  engine::Image* value =
      Child(card, "Value", "", Color::Black(), {0, height * 0.2f}, {width * 0.62f, height * 0.4f});
  engine::Image* suit =
      Child(card, "Suit", "", Color::Black(), {0, -height * 0.2f}, {width * 0.5f, width * 0.5f});
  // Turning a card only switches this object; value and suit stay active beneath, so the back has
  // the full card size and is made after them. The controller gets no handle to it: the row's
  // clips find it by the name "Back". It starts off, so a card built on its own shows its face.
  Child(card, "Back", "card_back", Color::White(), {0, 0}, {width, height})
      ->Owner()
      ->SetActive(false);
  engine::Image* mask =
      Child(card, "Fade", "panel_14", Color(0.02f, 0.08f, 0.06f, 0.62f), {0, 0}, {width, height});
  mask->Owner()->SetActive(false);
  auto* controller = card->AddComponent<CardController>();
  controller->_valueImage = value;
  controller->_suitImage = suit;
  // The object rather than its image: dimming is a matter of switching it on or off.
  controller->_fadeMask = mask->Owner();
  return controller;
}

std::shared_ptr<const engine::AnimatorController> HandViewController(int cards) {
  static std::map<int, std::shared_ptr<const engine::AnimatorController>> controllers;
  // The first request for a count inserts an empty pointer, which is filled through this
  // reference. Each count needs its own controller because the clips hold one track per card back.
  auto& controller = controllers[cards];
  if (!controller) controller = BuildHandViewController(cards);
  return controller;
}

HandController* BuildHandView(engine::World& world, SceneObject* parent, const std::string& name,
                              const HandViewLayout& layout) {
  // Cards plus the gaps between them: two default cards give 2 * 150 + 12 = 312, a board of five 5
  // * 150 + 4 * 12 = 798.
  const float rowWidth =
      layout.cards * layout.cardWidth + static_cast<float>(layout.cards - 1) * layout.spacing;
  SceneObject* root = engine::CreateUIObject(world, name, parent);
  engine::PlaceRect(engine::UiRect(root), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                    {rowWidth + 40, layout.cardHeight + (layout.labels ? 120 : 40)});
  auto* hand = root->AddComponent<HandController>();
  const Vector2 outlineSize{rowWidth + 28, layout.cardHeight + 28};
  if (layout.outlines) {
    auto* outlines = root->AddComponent<HandOutlineHandler>();
    outlines->_primaryOutline = BuildOutline(root, "Outline", K::CardSelectionOutline, outlineSize);
    // 18 larger each way than the selection outline, so the two lie one around the other and can
    // show together. For two default cards they are 340 × 238 and 358 × 256.
    outlines->_alternateOutline =
        BuildOutline(root, "WinOutline", K::ProgressPositive, outlineSize + Vector2{18, 18});
    hand->_outlineHandler = outlines;
  }
  // The cards get an object of their own because the clips scale and switch off "Cards"; outlines,
  // chip, particles and labels stay outside that.
  SceneObject* row = engine::CreateUIObject(world, "Cards", root);
  engine::PlaceRect(engine::UiRect(row), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                    {rowWidth, layout.cardHeight});
  for (int i = 0; i < layout.cards; ++i) {
    CardController* card =
        BuildCardView(row, "Card" + std::to_string(i), layout.cardWidth, layout.cardHeight);
    // `BuildCardView` leaves each card at the centre, and this spreads them out: two default cards
    // stand at -81 and 81.
    const float x = -rowWidth / 2 + layout.cardWidth / 2 +
                    static_cast<float>(i) * (layout.cardWidth + layout.spacing);
    engine::UiRect(card->Owner())->SetAnchoredPosition({x, 0});
    hand->_cardControllers.push_back(card);
  }
  if (layout.foldChip && !layout.foldChipKey.empty()) {
    // A neutral tag: folding is a choice, not a mistake. It stands beside the cards, left of
    // them and clear of their outline: over them it would hide their suits or values.
    const float chipWidth = std::min(rowWidth, 240.0f);
    // For two default cards the chip is 240 wide and centred at -306. Its right edge at -186
    // clears the win outline, which ends at -179. The chip lies outside the root's own rectangle,
    // so the parent needs free space on the left.
    const Vector2 at{-(rowWidth / 2 + 30 + chipWidth / 2), 0};
    engine::Image* chip =
        Child(root, "FoldChip", "panel_22", ColorPaletteManager::ThemeColor(K::BannerColorDefault),
              at, {chipWidth, 76});
    Child(chip->Owner(), "Rim", "outline_22", ColorPaletteManager::ThemeColor(K::Border), {0, 0},
          {chipWidth, 76});
    engine::Label* text = engine::CreateLabel(chip->Owner(), "Text", "", 40);
    // Inside the rounded ends.
    engine::PlaceRect(text->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-44, -8});
    text->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    text->SetStyle(engine::kFontStyleBold);
    text->SetColor(ColorPaletteManager::ThemeColor(K::BodyPrimary));
    text->SetWordWrapping(false);
    text->SetAutoSizing(true);
    text->SetFontSizeRange(22, 40);
    // The label is created without text; the `Localizer` is given the key to supply it.
    text->Owner()->AddComponent<Localizer>()->key = layout.foldChipKey;
    chip->Owner()->SetActive(false);
    hand->_foldChip = chip->Owner();
  } else if (layout.foldChip) {
    // Centred 10 in from the cards' top right corner and 84 across, so it overhangs both edges.
    // `_foldChip` holds either kind of chip, and both start hidden.
    engine::Image* chip = Child(root, "FoldChip", "circle",
                                ColorPaletteManager::ThemeColor(K::ProgressNegative),
                                {rowWidth / 2 - 10, layout.cardHeight / 2 - 10}, {84, 84});
    Child(chip->Owner(), "Cross", "cross", Color::White(), {0, 0}, {44, 44});
    chip->Owner()->SetActive(false);
    hand->_foldChip = chip->Owner();
  }
  if (layout.winParticles) {
    SceneObject* effect = engine::CreateUIObject(world, "WinParticles", root);
    engine::PlaceRect(engine::UiRect(effect), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* particles = effect->AddComponent<engine::ParticleEmitter>();
    engine::ParticleEmitter::Settings settings;
    settings.burst = 36;
    settings.duration = 0.2f;
    // As large as the card row, so the burst comes from the whole hand rather than from one point.
    settings.emitArea = {rowWidth, layout.cardHeight};
    settings.speedMin = 120;
    settings.speedMax = 320;
    settings.gravity = {0, -260};
    settings.startSize = 18;
    settings.endSize = 4;
    const Color gold = ColorPaletteManager::ThemeColor(K::InGameBonus);
    settings.colorOverLife = engine::ColorGradient::Fade(gold, gold.WithAlpha(0));
    settings.additive = true;
    particles->SetSettings(settings);
    particles->SetRaycastTarget(false);
    hand->_winParticles.push_back(particles);
  }
  if (layout.labels) {
    // With cards 210 high the centre is at -151. The label is 64 high, so its top edge at -119
    // lies 14 below the cards, level with the selection outline's lower edge.
    const float y = -layout.cardHeight / 2 - 46;
    // As wide as the cards allow: the longest hand names stay at a readable size.
    const float width = std::clamp(rowWidth, 300.0f, 360.0f);
    // All four labels share one place and start hidden; two shown at once would overlap. Only the
    // equity format adds a percent sign, so its value is passed without one.
    hand->_defaultLabelHandler = BuildLabel(root, "Label_Default", y, "{0}", width);
    hand->_handIndexLabelHandler = BuildLabel(root, "Label_HandIndex", y, "{0}", width);
    hand->_equityLabelHandler = BuildLabel(root, "Label_Equity", y, "{0}%", width);
    hand->_handRankLabelHandler = BuildLabel(root, "Label_HandRank", y, "{0}", width);
  }
  // Placed on the root, where the clips' paths begin, once the row and its cards exist.
  hand->_animator = root->AddComponent<engine::Animator>(HandViewController(layout.cards));
  return hand;
}

void RegisterHandViewTemplates(engine::World& world) {
  auto& registry = engine::TemplateRegistry::Of(world);
  // The default layout: two cards with every option on, and the cross as fold chip because no key
  // is set.
  registry.Register(kHoleCardsTemplate, [](engine::World& w, SceneObject* parent) {
    return BuildHandView(w, parent, "HoleCards")->Owner();
  });
  registry.Register(kBoardCardsTemplate, [](engine::World& w, SceneObject* parent) {
    HandViewLayout board;
    board.cards = 5;
    // The matching fields of the `HandController` stay unset for a board, so code that uses them
    // has to allow for that.
    board.labels = board.outlines = board.foldChip = board.winParticles = false;
    return BuildHandView(w, parent, "BoardCards", board)->Owner();
  });
}

}  // namespace TablePoker
