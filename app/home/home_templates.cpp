/*
 * Builds the home screen, its pages and page dots, and the art of each game from UI objects.
 * BuildHomeScreen makes the frame and gives its controller the template keys for pages and dots;
 * the Register functions tie those keys, and the art keys in each game's data, to the builder
 * functions here. A builder creates the objects, adds the controllers and animation components and
 * stores pointers to them in the controllers' fields, leaving titles, levels and similar texts
 * empty. Registration therefore has to come before a template is asked for by its key.
 */
#include "app/home/home_templates.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/home/horizontal_scroll_layout.h"
#include "app/home/mini_game_home_page.h"
#include "app/home/mini_game_home_screen_controller.h"
#include "data/widgets/progress_widgets.h"
#include "data/widgets/widget_templates.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/render/ui_animation.h"
#include "engine/scene/templates.h"
#include "engine/ui/layout.h"
#include "engine/ui/shapes.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_components.h"
#include "framework/links/nq_link_tag.h"
#include "ui/look/app_look.h"
#include "ui/screen/screen_fitting.h"
#include "ui/screen/tall_layout.h"
#include "ui/sequence/sequenced_graphics.h"
#include "ui/sequence/sequenced_transforms.h"

namespace {

using AppLook::ButtonStyle;
using AppLook::Role;
using AppLook::Theme;
using engine::SceneObject;
using engine::Vector2;
using GameType = MiniGames::GameType;

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr float kPi = 3.14159265f;
constexpr float kPipAlpha = 0.45f;  // the border ornaments stay in the background

using AppLook::At;
using AppLook::OnClick;
using TallLayout::AnchorInHeight;

// Fixes the look shared by the round buttons of a page, so that callers choose only the icon and
// the place.
engine::ButtonParts RoundButton(SceneObject* parent, const char* name, AppLook::IconKind icon, Vector2 at) {
  return AppLook::RoundButton(parent, name, icon, kCentre, at, 150, 80);
}

// A slide-in of an object: from `offset` below (or above) its place, over `duration`.
SequencedRectTransform* Slide(SceneObject* object, engine::Vector3 offset, float duration) {
  auto* slide = object->AddComponent<SequencedRectTransform>();
  slide->_animatePosition = true;
  slide->_positionOffset = offset;
  // Time and value both run from 0 to 1, so the duration and the offset alone decide how fast and
  // how far the object moves.
  slide->_positionCurveX = slide->_positionCurveY = slide->_positionCurveZ =
      engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  slide->SetDuration(duration);
  return slide;
}

SequencedRectTransform* Pop(SceneObject* object, float duration) {
  auto* pop = object->AddComponent<SequencedRectTransform>();
  pop->_animateScale = true;
  // With the relative flag off, 0.6 is meant as a scale in its own right and not as an amount
  // added to the current one. The constant curve on z keeps depth out of the animation.
  pop->_scaleOffset = {0.6f, 0.6f, 1};
  pop->_scaleOffsetIsRelative = false;
  pop->_scaleCurveX = pop->_scaleCurveY = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  pop->_scaleCurveZ = engine::AnimationCurve::Constant(0, 1, 1);
  pop->SetDuration(duration);
  return pop;
}

SceneObject* BuildPage(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "MiniGameHomePage", parent);
  engine::UiRect(root)->Stretch();
  auto* page = root->AddComponent<MiniGameHomeSubController>();
  page->_achievementsPopup = kAchievementsPopupTemplate;
  // What the page shows goes under this object, so that SafeScreenSizer can keep it all clear of
  // the screen's edges together.
  SceneObject* safe = engine::CreateUIObject(world, "Safe", root);
  engine::UiRect(safe)->Stretch();
  safe->AddComponent<SafeScreenSizer>();

  SceneObject* decorations = engine::CreateUIObject(world, "BorderDecorations", safe);
  engine::UiRect(decorations)->Stretch();
  auto* decorationContainer = decorations->AddComponent<SequencedContainer>();
  page->_borderDecorationsContainer = decorationContainer;

  engine::Label* title = AppLook::Text(safe, "Title", "", 96, Theme(Role::PageHeading), true);
  At(title->GetRectTransform(), kCentre, {0, 620}, {1000, 130});
  // Comes after At, which sets an anchor of its own and would otherwise undo the share of the
  // height. This pairing recurs through the page.
  AnchorInHeight(title->GetRectTransform(), HomeShares::kTitle);
  AppLook::FitText(title, 52);
  page->_titleText = title;
  engine::Image* underline = AppLook::Panel(safe, "Underline", engine::Color::White(), "panel_4");
  At(underline->GetRectTransform(), kCentre, {0, 540}, {240, 10});
  // Takes the title's share, so the two move together on tall screens. The title's lower edge is
  // at 620 - 65 = 555 and the underline's upper edge at 545, which leaves 10 between them.
  AnchorInHeight(underline->GetRectTransform(), HomeShares::kTitle);
  page->_colorGraphics.emplace_back(underline);

  SceneObject* model = engine::CreateUIObject(world, "ShapeModel", safe);
  At(engine::UiRect(model), kCentre, {0, 180}, {600, 600});
  AnchorInHeight(engine::UiRect(model), HomeShares::kShape);
  auto* models = model->AddComponent<SequencedContainer>();
  models->SetDuration(0.9f);
  page->_expModelContainer = models;

  engine::Image* pill = AppLook::Panel(safe, "LevelPill", engine::Color::White(), "panel_40");
  At(pill->GetRectTransform(), kCentre, {0, -190}, {380, 92});
  AnchorInHeight(pill->GetRectTransform(), HomeShares::kLevel);
  page->_colorGraphics.emplace_back(pill);
  engine::Label* levelWord = AppLook::KeyText(pill->Owner(), "LevelWord", "home_level", 40, Theme(Role::CardBlack), true);
  // The word takes the left 68% of the pill and the number the rest. The word is aligned right and
  // the number left, so they meet at the split whatever their lengths; the word may shrink from 40
  // to 22 when a translation is long.
  engine::PlaceRect(levelWord->GetRectTransform(), {0, 0}, {0.68f, 1}, {0, 0}, {-20, -10});
  levelWord->SetAlignment(engine::HorizontalAlignment::Right, engine::VerticalAlignment::Middle);
  levelWord->SetAutoSizing(true);
  levelWord->SetFontSizeRange(22, 40);
  engine::Label* level = AppLook::Text(pill->Owner(), "Level", "", 48, Theme(Role::CardBlack), true);
  engine::PlaceRect(level->GetRectTransform(), {0.68f, 0}, {1, 1}, {-6, 0}, {-20, -10});
  level->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  page->_levelText = level;

  engine::Label* highWord =
      AppLook::KeyText(safe, "HighScoreWord", "home_high_score", 38, Theme(Role::BodySecondary));
  At(highWord->GetRectTransform(), kCentre, {0, -310}, {800, 56});
  AnchorInHeight(highWord->GetRectTransform(), HomeShares::kHighScore);
  AppLook::FitText(highWord, 24);
  engine::Label* high = AppLook::Text(safe, "HighScore", "0", 84, Theme(Role::Points), true);
  At(high->GetRectTransform(), kCentre, {0, -395}, {800, 110});
  AnchorInHeight(high->GetRectTransform(), HomeShares::kHighScore);
  high->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  // The counter sits on the label's own object and writes through _textLabel; the page keeps the
  // counter, not the label, so that the score can be animated.
  auto* highCount = high->Owner()->AddComponent<SequencedNumberLabel>();
  highCount->_textLabel = high;
  page->_highscoreTextLabel = highCount;

  // The challenge button, the play area and the statistics button in a centred row (without a
  // statistics screen the other two stay centred).
  SceneObject* buttons = engine::CreateUIObject(world, "Buttons", safe);
  At(engine::UiRect(buttons), kCentre, {0, -610}, {1000, 200});
  AnchorInHeight(engine::UiRect(buttons), HomeShares::kButtons);
  auto* row = buttons->AddComponent<engine::HorizontalLayoutGroup>();
  row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  row->SetSpacing(64);
  // The buttons keep their own sizes and the row only places them, which is why the children are
  // created at {0, 0}.
  row->SetChildControlSize(false, false);
  row->SetChildForceExpand(false, false);
  engine::ButtonParts challenges = RoundButton(buttons, "ChallengesButton", AppLook::IconKind::Star, {0, 0});
  OnClick(challenges.button, page, &MiniGameHomeSubController::OnAchievementsButton);
  page->_achievementNotification = AppLook::NotificationDot(challenges.object, "Notification", {0.86f, 0.86f}, 46);
  // An empty marker 18 above the button's top edge. As a child of the button it follows when the
  // row is centred anew, so the popup still points at the right place.
  SceneObject* target = engine::CreateUIObject(world, "PopupTarget", challenges.object);
  At(engine::UiRect(target), {0.5f, 1}, {0, 18}, {10, 10});
  page->_targetAchievementPopupPos = engine::UiRect(target);

  // One slot of fixed size for three alternatives: play, tutorial and "coming soon". They lie on
  // top of each other, so switching between them doesn't shift the neighbouring buttons.
  SceneObject* playArea = engine::CreateUIObject(world, "PlayArea", buttons);
  At(engine::UiRect(playArea), kCentre, {0, 0}, {460, 176});
  engine::ButtonParts play = AppLook::Button(playArea, "PlayButton", "home_play", ButtonStyle::Primary, 64);
  engine::UiRect(play.object)->Stretch();
  OnClick(play.button, page, &PlayGameOrTutorialButtonController::OnPlayButton);
  page->_playButton = play.button;
  auto* playColor = play.object->AddComponent<MiniGameSpecificImageHandler>();
  // The handler isn't to act on waking; the page keeps a pointer to it and can start it once it
  // knows its game.
  playColor->_activateOnAwake = false;
  page->_playButtonImageHandler = playColor;

  engine::ButtonParts tutorial = AppLook::Button(playArea, "TutorialButton", "", ButtonStyle::Primary, 50);
  engine::UiRect(tutorial.object)->Stretch();
  OnClick(tutorial.button, page, &PlayGameOrTutorialButtonController::OnPlayTutorialButton);
  page->_tutorialButton = tutorial.button;
  page->_tutorialButtonText = tutorial.label;
  auto* tutorialColor = tutorial.object->AddComponent<MiniGameSpecificImageHandler>();
  tutorialColor->_activateOnAwake = false;
  page->_tutorialPlayButtonImageHandler = tutorialColor;
  // The play button is the one left visible at first; this one and the "coming soon" panel start
  // hidden.
  tutorial.object->SetActive(false);

  engine::Image* coming = AppLook::Panel(playArea, "ComingSoon", Theme(Role::InactiveSupport), "panel_40");
  // Stretched over the slot but 26 less in height: 176 - 26 = 150.
  engine::PlaceRect(coming->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {0, -26});
  engine::Label* comingText = AppLook::KeyText(coming->Owner(), "Text", "home_coming_soon", 52, Theme(Role::BodyPrimary), true);
  engine::PlaceRect(comingText->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-48, -20});
  AppLook::FitText(comingText, 28);
  coming->Owner()->SetActive(false);
  page->_comingSoonContent = coming->Owner();

  engine::ButtonParts stats = RoundButton(buttons, "StatsButton", AppLook::IconKind::Stats, {0, 0});
  OnClick(stats.button, page, &MiniGameHomeSubController::OnStatsButton, 0);
  // Kept as an object in a list, so that it can be hidden as a whole; the layout row then closes
  // the gap.
  page->_statsButtons.emplace_back(stats.object);

  // In: the title drops in, the level bar fills, the high score counts up to the best score,
  // the buttons pop; out: the title lifts away.
  auto* titleSlide = Slide(title->Owner(), {0, 160, 0}, 0.35f);
  auto* buttonsPop = Pop(buttons, 0.3f);
  highCount->SetDuration(0.6f);
  // The elements belong to components that were set up above, so each needs its duration and
  // targets by now. The container `models` has its 0.9 from its creation, the score gets 0.6 here.
  auto* in = root->AddComponent<SequenceHandler>();
  in->_sequencedElements = {SequenceInfo(titleSlide), SequenceInfo(models, 0.1f), SequenceInfo(highCount, 0.1f),
                            SequenceInfo(buttonsPop, 0.15f), SequenceInfo(decorationContainer, 0.2f)};
  auto* out = root->AddComponent<SequenceHandler>();
  // Plays the title's slide from the other sequence backwards (the last value). Both sequences
  // drive the same component, so a change to the slide's offset or duration alters the entrance
  // and the exit alike.
  out->_sequencedElements = {SequenceInfo(titleSlide, 0, true)};
  page->_sequenceIn = in;
  page->_sequenceOut = out;
  return root;
}

// Builds one dot with a select and a deselect sequence. Both use the same colour and scale
// components, the second one backwards, so a dot returns exactly the way it came.
SceneObject* BuildIndicator(engine::World& world, SceneObject* parent) {
  engine::Image* dot = AppLook::Panel(world, parent, "PageIndicator", Theme(Role::InactiveSupport), "circle");
  SceneObject* root = dot->Owner();
  At(dot->GetRectTransform(), kCentre, {0, 0}, {34, 34});
  auto* indicator = root->AddComponent<PageIndicator>();
  // A tap on the dot (or close round it: a finger's width) shows its page.
  engine::Image* hit = engine::CreateImage(root, "HitArea", engine::Color(0, 0, 0, 0));
  At(hit->GetRectTransform(), kCentre, {0, 0}, {96, 96});
  indicator->_button = root->AddComponent<engine::Button>();
  indicator->_button->SetTransition(engine::Selectable::Transition::None);  // the dot keeps its colours
  auto* colour = root->AddComponent<SequencedUIImage>();
  colour->_targetImage = dot;
  colour->_animateColor = true;
  colour->_startColor = Theme(Role::InactiveSupport);
  colour->_targetColor = Theme(Role::Highlight);
  colour->SetDuration(0.25f);
  auto* grow = root->AddComponent<SequencedRectTransform>();
  grow->_animateScale = true;
  // The resting dot is scaled to 0.75, about 26 of its 34 units, and grows when selected.
  grow->_scaleOffset = {0.75f, 0.75f, 1};
  grow->_scaleOffsetIsRelative = false;
  grow->SetDuration(0.25f);
  auto* selected = root->AddComponent<SequenceHandler>();
  selected->_sequencedElements = {SequenceInfo(colour), SequenceInfo(grow)};
  auto* deselected = root->AddComponent<SequenceHandler>();
  deselected->_sequencedElements = {SequenceInfo(colour, 0, true), SequenceInfo(grow, 0, true)};
  indicator->_onSelectedSequence = selected;
  indicator->_onDeselectedSequence = deselected;
  indicator->_sequencedUiImage = colour;
  return root;
}

// --- the games' art --------------------------------------------------------------------------

std::vector<Vector2> ShapeOutline(GameType game) {
  std::vector<Vector2> points;
  // Every outline starts at the top and runs clockwise, so the level fills from the top.
  switch (game) {
    case GameType::VizoRevov:
      points = {{0.5f, 0.98f}, {0.98f, 0.5f}, {0.5f, 0.02f}, {0.02f, 0.5f}};
      break;
    case GameType::ZudorovodIviz:
      for (int i = 0; i < 6; ++i) {
        // Subtracting the step makes the order clockwise: i = 0 is 90 degrees, at (0.5, 0.97), and
        // i = 1 is 30 degrees, at about (0.91, 0.74). The radius of 0.47 leaves 0.03 at the edge,
        // 18 in a box of 600, enough for half of the 26 thick line.
        const float a = (90.0f - 60.0f * i) * kPi / 180;
        points.push_back({0.5f + 0.47f * std::cos(a), 0.5f + 0.47f * std::sin(a)});
      }
      break;
    default:
      // Any other game gets a circle of 64 points, one every 5.625 degrees, which looks round at
      // this size.
      for (int i = 0; i < 64; ++i) {
        const float a = kPi / 2 - 2 * kPi * i / 64;
        points.push_back({0.5f + 0.47f * std::cos(a), 0.5f + 0.47f * std::sin(a)});
      }
      break;
  }
  return points;
}

engine::UIPolyline* Outline(SceneObject* parent, const char* name, const std::vector<Vector2>& points,
                            float thickness, engine::Color color) {
  SceneObject* object = engine::CreateUIObject(parent->world(), name, parent);
  engine::UiRect(object)->Stretch();
  auto* line = object->AddComponent<engine::UIPolyline>();
  // The diamond's four points become five here; without the repeat, the edge from the left corner
  // back to the top would be missing. `points` must not be empty, as its first element is read.
  std::vector<Vector2> closed = points;
  closed.push_back(points.front());  // the fill runs all the way round
  line->SetPoints(closed);
  line->SetThickness(thickness);
  line->SetColor(color);
  // The line covers the whole box, so as a raycast target it could take drags meant for the pager.
  line->SetRaycastTarget(false);
  return line;
}

void Emblem(SceneObject* root, GameType game, engine::Color color) {
  engine::World& world = root->world();
  SceneObject* emblem = engine::CreateUIObject(world, "Emblem", root);
  At(engine::UiRect(emblem), kCentre, {0, 0}, {300, 300});
  switch (game) {
    case GameType::VizoRevov: {
      // A 5 × 5 grid of cards with one traced hand lit.
      const int traced[5][2] = {{0, 0}, {1, 1}, {2, 2}, {2, 3}, {3, 4}};
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col) {
          bool lit = false;
          for (const auto& c : traced) lit = lit || (c[0] == row && c[1] == col);
          engine::Image* cell = AppLook::Panel(emblem, "Cell", lit ? color : AppLook::WithAlpha(Theme(Role::BodyPrimary), 0.16f), "panel_8");
          // The pitch of 58 and the cell size of 48 leave gaps of 10. Row 0, column 0 lands at
          // (-116, 116), and the grid measures 4 * 58 + 48 = 280, inside the emblem's 300.
          At(cell->GetRectTransform(), kCentre, {(col - 2) * 58.0f, (2 - row) * 58.0f}, {48, 48});
        }
      break;
    }
    case GameType::ZudorovodIviz: {
      const char* cards[] = {"card_Ah", "card_Ks"};
      for (int i = 0; i < 2; ++i) {
        // The sign mirrors the two cards: the first goes to x = -56 and turns 10 degrees
        // anticlockwise, the second to x = 56 and turns 10 degrees clockwise, like a fanned hand.
        // The height is -6 for both.
        const float t = i == 0 ? -1.0f : 1.0f;
        engine::Image* card = AppLook::Panel(emblem, cards[i], engine::Color::White(), cards[i]);
        At(card->GetRectTransform(), kCentre, {t * 56, -std::abs(t) * 6}, {150, 212});
        card->Owner()->SetLocalEulerAngles({0, 0, -t * 10});
      }
      break;
    }
    default: {
      // A stack of chips.
      for (int i = 0; i < 3; ++i) {
        SceneObject* chip = engine::CreateUIObject(world, "Chip", emblem);
        // The chips climb to the right: (-18, -60), (0, -4), (18, 52). Later ones are drawn over
        // earlier ones, so the top chip has the full colour and those below have alpha 0.55 and
        // 0.7.
        At(engine::UiRect(chip), kCentre, {(i - 1) * 18.0f, -60.0f + i * 56}, {190, 190});
        AppLook::Panel(chip, "Face", i == 2 ? color : AppLook::WithAlpha(color, 0.55f + 0.15f * i), "circle")
            ->GetRectTransform()->Stretch();
        engine::Image* edge = AppLook::Panel(chip, "Edge", AppLook::WithAlpha(Theme(Role::BodyPrimary), 0.85f), "ring");
        // The negative size insets the ring to 190 - 34 = 156 across; the centre below is 190 - 96
        // = 94.
        engine::PlaceRect(edge->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-34, -34});
        engine::Image* centre = AppLook::Panel(chip, "Centre", AppLook::WithAlpha(Theme(Role::Background), 0.35f), "circle");
        engine::PlaceRect(centre->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-96, -96});
      }
      break;
    }
  }
}

// Creation order is drawing order: glow, grey track, coloured fill, emblem and, on top, the marker
// at the fill's end. Track and fill share one outline and thickness, so a full bar covers the
// track exactly.
SceneObject* BuildShapeModel(engine::World& world, SceneObject* parent, GameType game, engine::Color color) {
  SceneObject* root = engine::CreateUIObject(world, "ShapeModel", parent);
  engine::UiRect(root)->Stretch();
  const std::vector<Vector2> outline = ShapeOutline(game);
  engine::Image* glow = AppLook::Panel(root, "Glow", AppLook::WithAlpha(color, 0.12f), "circle");
  engine::PlaceRect(glow->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-40, -40});
  Outline(root, "Track", outline, 26, AppLook::WithAlpha(Theme(Role::Divider), 0.95f));
  engine::UIPolyline* fill = Outline(root, "Fill", outline, 26, color);
  Emblem(root, game, color);
  engine::Image* end = AppLook::Panel(root, "FillEnd", engine::Color::White(), "circle");
  At(end->GetRectTransform(), kCentre, {0, 0}, {46, 46});
  engine::Image* endCore = AppLook::Panel(end->Owner(), "Core", color, "circle");
  // The core is 46 - 16 = 30 across, which leaves a white rim of 8 around it.
  engine::PlaceRect(endCore->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-16, -16});
  // Bound to the fill and not to the track, since the marker belongs where the coloured part ends.
  end->Owner()->AddComponent<PolylineTip>()->_line = fill;

  auto* bar = root->AddComponent<LevelBarDisplay>();
  auto* property = root->AddComponent<SequencedMaterialProperty>();
  property->_property = "_FillU";
  property->_renderer = fill;
  property->_animationCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  // The same 0.9 as the page gives its model container; change the two together to keep them in
  // step.
  property->SetDuration(0.9f);
  bar->_fillMaterialHandler = property;
  bar->_fillEnd = end->Owner();
  return root;
}

// The controller is built on the first call and shared by the ornaments after that. It is handed
// out as const because a change would reach them all.
std::shared_ptr<const engine::AnimatorController> OrnamentController() {
  static const auto controller = [] {
    // Has to come before the clips, which animate the property by its name "alpha".
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("BorderDecoration");
    c->AddTrigger("Show");
    c->AddTrigger("ShowInstant");
    c->AddTrigger("Hide");
    c->AddFloat("ShowHideSpeed", 1);
    c->AddInt("IdleMode", 0);
    auto fade = [](const char* name, float from, float to, float length) {
      auto clip = std::make_shared<engine::AnimationClip>(name, length);
      clip->AddCurve("", "alpha", engine::AnimationCurve::EaseInOut(0, from, length, to));
      return clip;
    };
    c->AddState("Hidden", fade("Hidden", 0, 0, 0.1f));
    c->AddState("Show", fade("Show", 0, kPipAlpha, 0.4f));
    // Holds the value on which Show ends and from which Hide starts, so the pip doesn't jump when
    // one state passes to the next.
    c->AddState("Idle", fade("Idle", kPipAlpha, kPipAlpha, 0.1f));
    c->AddState("Hide", fade("Hide", kPipAlpha, 0, 0.4f));
    c->SetDefaultState("Hidden");
    c->AddAnyStateTransition("Show", {engine::AnimatorCondition::Trigger("Show")});
    // Goes straight to the steady state and skips the fade of 0.4 seconds. Show and Hide reach
    // their resting states by themselves once their clips have played through.
    c->AddAnyStateTransition("Idle", {engine::AnimatorCondition::Trigger("ShowInstant")});
    c->AddAnyStateTransition("Hide", {engine::AnimatorCondition::Trigger("Hide")});
    c->AddTransition("Show", "Idle").WithExitTime(1);
    c->AddTransition("Hide", "Hidden").WithExitTime(1);
    return std::shared_ptr<const engine::AnimatorController>(std::move(c));
  }();
  return controller;
}

// Suit pips gliding along two lines of the page: above the shape to the right, below it to the
// left.
SceneObject* BuildBorderDecorations(engine::World& world, SceneObject* parent, engine::Color color) {
  SceneObject* root = engine::CreateUIObject(world, "BorderDecorations", parent);
  engine::UiRect(root)->Stretch();
  struct Track {
    Vector2 from, to;
    const char* sprite;
    float placed;  // where along the track it starts, 0..1
  };
  // Each of the two lines carries a pair of pips moving in opposite directions, with different
  // starting places so that they don't set off together. The spade, placed at 0.2, starts at x =
  // -470 + 940 * 0.2 = -282.
  const Track tracks[] = {{{-470, 505}, {470, 505}, "suit_s", 0.2f},
                          {{470, -490}, {-470, -490}, "suit_h", 0.6f},
                          {{-470, -490}, {470, -490}, "suit_d", 0.05f},
                          {{470, 505}, {-470, 505}, "suit_c", 0.75f}};
  for (const Track& track : tracks) {
    SceneObject* ornament = engine::CreateUIObject(world, "Ornament", root);
    engine::UiRect(ornament)->Stretch();
    SceneObject* start = engine::CreateUIObject(world, "Start", ornament);
    At(engine::UiRect(start), kCentre, track.from, {1, 1});
    SceneObject* end = engine::CreateUIObject(world, "End", ornament);
    At(engine::UiRect(end), kCentre, track.to, {1, 1});
    engine::Image* pip = AppLook::Panel(ornament, "Pip", AppLook::WithAlpha(color, 0.55f), track.sprite);
    const Vector2 p = track.from + (track.to - track.from) * track.placed;
    At(pip->GetRectTransform(), kCentre, p, {44, 44});
    // The upper line runs between the title and the shape, the lower one over the buttons.
    const float share = track.from.y > 0 ? HomeShares::kUpperOrnaments : HomeShares::kLowerOrnaments;
    // The ends and the pip get the same share of the height; if one were left out, the track would
    // tilt on tall screens.
    for (engine::RectTransform* r : {engine::UiRect(start), engine::UiRect(end), pip->GetRectTransform()})
      AnchorInHeight(r, share);
    auto* element = ornament->AddComponent<BorderDecorationElement>();
    element->_movementRoot = pip->GetRectTransform();
    element->_startPoint = engine::UiRect(start);
    element->_endPoint = engine::UiRect(end);
    // The animator sits on the pip, whose alpha it drives. Its default state is Hidden, so an
    // ornament stays unseen until a trigger shows it.
    element->_animator = pip->Owner()->AddComponent<engine::Animator>(OrnamentController());
    element->_speedByDistanceFactor = 0.012f;  // 940 units in about 11 s
    element->_loopDelayFactor = 0.1f;
  }
  return root;
}

SceneObject* BuildSmallShape(engine::World& world, SceneObject* parent, engine::Color color) {
  SceneObject* root = engine::CreateUIObject(world, "SmallShape", parent);
  At(engine::UiRect(root), kCentre, {0, 0}, {220, 220});
  auto* fill = root->AddComponent<ProgressFillController>();
  std::vector<Vector2> ring;
  // Runs to 48 inclusive, so the last point falls on the first and the ring is already closed; the
  // loop in ShapeOutline stops short because Outline adds that point.
  for (int i = 0; i <= 48; ++i) {
    const float a = kPi / 2 - 2 * kPi * i / 48;
    ring.push_back({0.5f + 0.44f * std::cos(a), 0.5f + 0.44f * std::sin(a)});
  }
  SceneObject* track = engine::CreateUIObject(world, "Track", root);
  engine::UiRect(track)->Stretch();
  auto* trackLine = track->AddComponent<engine::UIPolyline>();
  trackLine->SetPoints(ring);
  trackLine->SetThickness(18);
  trackLine->SetColor(Theme(Role::Divider));
  SceneObject* lineObject = engine::CreateUIObject(world, "Line", root);
  engine::UiRect(lineObject)->Stretch();
  auto* line = lineObject->AddComponent<engine::UIPolyline>();
  line->SetPoints(ring);
  line->SetThickness(18);
  line->SetColor(color);
  engine::Image* start = AppLook::Panel(root, "Start", color, "circle");
  // The anchor's 0.94 is the top of the ring, 0.5 + 0.44, where the fill begins. Change it along
  // with the radius.
  At(start->GetRectTransform(), {0.5f, 0.94f}, {0, 0}, {26, 26});
  engine::Label* level = AppLook::Text(root, "Level", "", 64, Theme(Role::BodyPrimary), true);
  engine::PlaceRect(level->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-60, -60});
  level->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  fill->_text = level;
  fill->_line = line;
  fill->_startShape = start;
  auto* sequence = root->AddComponent<SequencedMaterialProperty>();
  sequence->_property = "_FillU";
  // Drives the coloured line only; the grey track below it stays complete and shows what is left
  // to fill.
  sequence->_renderer = line;
  sequence->SetDuration(0.8f);
  fill->_sequenceFill = sequence;
  return root;
}

}  // namespace

// Layers the screen from back to front: background and glow, then the pages, then the footer with
// its dots. The dots are created last and so stay above the pages.
void BuildHomeScreen(engine::World& world, SceneObject* root) {
  auto* controller = root->AddComponent<MiniGameHomeScreenController>();
  // These are template keys, not objects: the controller can make pages and dots only after
  // RegisterHomeTemplates has run.
  controller->_minigameHomePrefab = kMiniGameHomePageTemplate;
  controller->_footerPageIndicatorPrefab = kPageIndicatorTemplate;
  engine::Image* felt = AppLook::Panel(root, "Background", Theme(Role::Background), "");
  felt->GetRectTransform()->Stretch();
  engine::Image* glow = AppLook::Panel(root, "Glow", AppLook::WithAlpha(Theme(Role::PanelFill), 0.8f), "circle");
  At(glow->GetRectTransform(), kCentre, {0, 180}, {1400, 1300});
  AnchorInHeight(glow->GetRectTransform(), HomeShares::kShape);

  SceneObject* content = engine::CreateUIObject(world, "MinigameContent", root);
  engine::UiRect(content)->Stretch();
  controller->_minigameContent = engine::UiRect(content);
  auto* pages = content->AddComponent<SequencedContainer>();
  pages->_affectActiveIndexOnly = true;
  controller->_minigameContentContainer = pages;
  SceneObject* strip = engine::CreateUIObject(world, "Pager", content);
  // A column 1080 wide in the middle of the screen and as high as the screen, so pages keep their
  // width on wider displays.
  engine::PlaceRect(engine::UiRect(strip), {0.5f, 0}, {0.5f, 1}, {0, 0}, {1080, 0});
  // An invisible image that takes raycasts, so a drag that starts on an empty part of a page still
  // reaches the pager.
  engine::Image* catcher = AppLook::Panel(strip, "DragArea", engine::Color(0, 0, 0, 0), "");
  catcher->GetRectTransform()->Stretch();
  catcher->SetRaycastTarget(true);
  controller->_horizontalScroll = strip->AddComponent<HorizontalScrollLayout>();
  // The home screen's tutorials find the pager by its link.
  strip->AddComponent<NQLinks::NQLinkTag>(std::string(HorizontalScrollLayout::kLinkName));
  // Added only when a link registry exists.
  if (NQLinkCollection::Instance()) root->AddComponent<NQLinkPrefabUpdater>();

  // Only the footer goes in this safe area; the background and the page strip reach the screen's
  // edges, and each page brings its own safe area.
  SceneObject* safe = engine::CreateUIObject(world, "Safe", root);
  engine::UiRect(safe)->Stretch();
  safe->AddComponent<SafeScreenSizer>();
  SceneObject* footer = engine::CreateUIObject(world, "Footer", safe);
  engine::PlaceRect(engine::UiRect(footer), {0.5f, 0}, {0.5f, 0}, {0, 110}, {400, 60});
  auto* row = footer->AddComponent<engine::HorizontalLayoutGroup>();
  row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  row->SetSpacing(40);
  // The dots keep their own size of 34; three of them take 3 * 34 + 2 * 40 = 182 of the footer's
  // 400.
  row->SetChildControlSize(false, false);
  row->SetChildForceExpand(false, false);
  auto* dots = footer->AddComponent<SequencedContainer>();
  controller->_footerSequencedContainer = dots;
}

void RegisterHomeTemplates(engine::TemplateRegistry& registry) {
  registry.Register(kMiniGameHomePageTemplate, BuildPage);
  registry.Register(kPageIndicatorTemplate, BuildIndicator);
}

// Registers three builders per game under the keys in its data, so the art can later be made by
// key alone. Pages need these keys to be registered before they ask for their art.
void RegisterMiniGameArtTemplates(engine::TemplateRegistry& registry,
                                  const std::vector<MiniGames::MiniGameData>& games) {
  for (const MiniGames::MiniGameData& data : games) {
    // Copied so that the builders can capture them by value: they run later, when the caller's
    // list of games may no longer exist.
    const GameType game = data.MiniGame;
    const engine::Color color = data.Color;
    registry.Register(data.ShapeModel, [game, color](engine::World& w, SceneObject* parent) {
      return BuildShapeModel(w, parent, game, color);
    });
    registry.Register(data.BorderDecorationsPrefab, [color](engine::World& w, SceneObject* parent) {
      return BuildBorderDecorations(w, parent, color);
    });
    registry.Register(data.SmallShapePrefab, [color](engine::World& w, SceneObject* parent) {
      return BuildSmallShape(w, parent, color);
    });
  }
}
