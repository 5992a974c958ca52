/*
 * Builds the scene objects for the home-screen lessons and lists when those lessons play.
 * RegisterTemplates stores one builder per step under a prefixed path; run later, a builder makes
 * a stretched root, adds the step component and fills its fields with overlays, masks, arrows and
 * blockers that start hidden. FrontEndTutorialSet names the same paths in its definitions, so a
 * step's name has to match in both places. Objects that live elsewhere, such as the pager and the
 * header's prizes button, reach the steps through the link fields declared in the StaticType
 * functions.
 */
#include "app/tutorials/front_end_tutorials.h"

#include <functional>
#include <vector>

#include "app/home/home_templates.h"
#include "app/home/horizontal_scroll_layout.h"
#include "data/widgets/challenge_widgets.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/link_fields.h"
#include "ui/header/header_controller.h"
#include "ui/look/app_look.h"
#include "ui/screen/tall_layout.h"
#include "ui/tutorials/tutorial_templates.h"

namespace {

using engine::SceneObject;
using engine::Vector2;
using NQLinks::LinkFields;

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr engine::Color kDim{0, 0, 0, 0.62f};
// Centred, a box of this size reaches 2000 units to each side of the middle.
constexpr float kFar = 4000;  // the dimming boxes reach past any screen's edge


// Registration and the tutorial set both build their paths here, which keeps the two in agreement.
std::string PathOf(const char* step) {
  return std::string(FrontEndTutorials::kPrefix) + step;
}

// Anchored at the parent's centre, so `at` is an offset from the middle and {0, 0} is the middle
// itself.
engine::Image* Box(SceneObject* parent, const char* name, Vector2 at, Vector2 size, engine::Color color) {
  engine::Image* box = engine::CreateImage(parent, name, color);
  engine::PlaceRect(box->GetRectTransform(), kCentre, kCentre, at, size);
  return box;
}

// The overlay: the whole screen dimmed, drawn under the raised buttons and swallowing the
// touches on everything else. Hidden at first.
SceneObject* Overlay(SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(parent->world(), "Overlay", parent);
  engine::UiRect(root)->Stretch();
  auto* canvas = root->AddComponent<engine::Canvas>();
  // With its own sorting order the overlay is placed by number and not by its position among
  // siblings. The raised prizes button gets its order the same way, which is how it can lie above
  // the dimming.
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(TutorialTemplates::kOverlaySortingOrder);
  // A canvas nested in another needs its own raycaster, or the dimming box would be drawn but let
  // touches through.
  root->AddComponent<engine::GraphicRaycaster>();
  Box(root, "Dim", {0, 0}, {kFar, kFar}, kDim);
  root->SetActive(false);
  return root;
}

// A transparent full-screen catcher of touches. Hidden at first.
SceneObject* ClickBlocker(SceneObject* parent) {
  // Alpha 0 hides the box but it still catches touches. Unlike the overlay it has no canvas of its
  // own, so siblings added after it lie above it.
  engine::Image* blocker = Box(parent, "ClickBlocker", {0, 0}, {kFar, kFar}, engine::Color(0, 0, 0, 0));
  blocker->Owner()->SetActive(false);
  return blocker->Owner();
}

// Everything dimmed but a hole around one piece of the page (placed by the step when shown:
// AimSpotlightAt). Hidden at first.
SceneObject* Spotlight(SceneObject* parent, const char* name) {
  SceneObject* root = engine::CreateUIObject(parent->world(), name, parent);
  engine::UiRect(root)->Stretch();
  // The four sides start with no size. They take shape when a step gives the spotlight its targets
  // and aims it again.
  for (const char* side : {"Above", "Below", "Left", "Right"}) Box(root, side, {0, 0}, {0, 0}, kDim);
  root->AddComponent<TutorialSpotlight>()->Aim();
  root->SetActive(false);
  return root;
}

// A pointer arrow with its tip at `tip` (from the centre), hidden at first.
SceneObject* ArrowAt(SceneObject* parent, const char* name, Vector2 tip, float rotation, TutorialArrow::Modes mode) {
  SceneObject* arrow = TutorialTemplates::BuildArrow(parent, name, 0, 0, rotation, mode);
  // The pivot is the middle of the bottom edge, where the tip is, so turning the arrow leaves the
  // tip in place. At 180 degrees the 170-unit body hangs below the tip and the arrow points up.
  engine::PlaceRect(engine::UiRect(arrow), kCentre, kCentre, tip, {130, 170}, {0.5f, 0});
  arrow->SetActive(false);
  return arrow;
}

// The header's prizes button, top left of the safe area (header_templates.cpp).
SceneObject* PrizesArrow(SceneObject* parent) {
  SceneObject* arrow = TutorialTemplates::BuildArrow(parent, "Arrow", 0, 0, 180, TutorialArrow::Modes::Tap);
  // Anchored to the top left corner: the tip lies 110 units in and 200 down, and the turned body
  // reaches on to 370 down.
  engine::PlaceRect(engine::UiRect(arrow), {0, 1}, {0, 1}, {110, -200}, {130, 170}, {0.5f, 0});
  arrow->SetActive(false);
  return arrow;
}

// Wraps what the step templates have in common: root, stretch and component. Callers name Step
// explicitly, which lets a generic lambda convert to the std::function parameter.
template <class Step>
void RegisterStep(engine::TemplateRegistry& registry, const char* name, std::function<void(Step*, SceneObject*)> build) {
  // The builder runs when the template is instantiated, long after this call, so name and build
  // are captured by value. Name is a bare pointer and must stay valid, as the string literals used
  // here do.
  registry.Register(PathOf(name), [name, build](engine::World& world, SceneObject* parent) {
    SceneObject* root = engine::CreateUIObject(world, name, parent);
    engine::UiRect(root)->Stretch();
    Step* step = root->AddComponent<Step>();
    build(step, root);
    return root;
  });
}

}  // namespace

// The description is built once, on the first call, and shared afterwards. Its link entry ties
// _minigameLayout to the name the pager is published under, since the pager isn't part of this
// step's template.
const engine::TypeInfo& FrontEndTutorialIntroHome::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<FrontEndTutorialIntroHome, TutorialState>("FrontEndTutorialIntroHome")
          .With<LinkFields>("_minigameLayout", HorizontalScrollLayout::kLinkName, &FrontEndTutorialIntroHome::_minigameLayout)
          .Done();
  return type;
}

const engine::TypeInfo& FrontEndTutorialPlayGame::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<FrontEndTutorialPlayGame, TutorialState>("FrontEndTutorialPlayGame")
          .With<LinkFields>("_minigameLayout", HorizontalScrollLayout::kLinkName, &FrontEndTutorialPlayGame::_minigameLayout)
          .Done();
  return type;
}

// The pager link is what lets the stages aim their masks at the page shown; the masks themselves
// come from the template.
const engine::TypeInfo& FrontEndTutorialProgression::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<FrontEndTutorialProgression, TutorialState>("FrontEndTutorialProgression")
          .With<LinkFields>("_minigameLayout", HorizontalScrollLayout::kLinkName, &FrontEndTutorialProgression::_minigameLayout)
          .Done();
  return type;
}

const engine::TypeInfo& FrontEndTutorialChallengeUnlocked::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<FrontEndTutorialChallengeUnlocked, TutorialState>("FrontEndTutorialChallengeUnlocked")
          .With<LinkFields>("_minigameLayout", HorizontalScrollLayout::kLinkName, &FrontEndTutorialChallengeUnlocked::_minigameLayout)
          .Done();
  return type;
}

// Links the header's prizes button in place of the pager, as this lesson points at nothing on the
// pages.
const engine::TypeInfo& FrontEndTutorialChallengeCompleted::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<FrontEndTutorialChallengeCompleted, TutorialState>("FrontEndTutorialChallengeCompleted")
          .With<LinkFields>("_prizesButton", HeaderController::kPrizesButtonLink, &FrontEndTutorialChallengeCompleted::_prizesButton)
          .Done();
  return type;
}

// The grid's link may still be empty when the lesson starts; ListenToGrid then searches for it
// once the prizes screen is open.
const engine::TypeInfo& FrontEndTutorialPrizing::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<FrontEndTutorialPrizing, TutorialState>("FrontEndTutorialPrizing")
          .With<LinkFields>("_prizesButton", HeaderController::kPrizesButtonLink, &FrontEndTutorialPrizing::_prizesButton)
          .With<LinkFields>("_challengeGrid", "ChallengeGridView", &FrontEndTutorialPrizing::_challengeGrid)
          .With<LinkFields>("_minigameLayout", HorizontalScrollLayout::kLinkName, &FrontEndTutorialPrizing::_minigameLayout)
          .Done();
  return type;
}

namespace FrontEndTutorials {

void RegisterTemplates(engine::TemplateRegistry& registry) {
  RegisterTutorialTypes();
  engine::TypeRegistry& types = engine::TypeRegistry::Global();
  types.Register<FrontEndTutorialIntroHome>();
  types.Register<FrontEndTutorialPlayGame>();
  types.Register<FrontEndTutorialProgression>();
  types.Register<FrontEndTutorialChallengeUnlocked>();
  types.Register<FrontEndTutorialChallengeCompleted>();
  types.Register<FrontEndTutorialPrizing>();

  RegisterStep<FrontEndTutorialIntroHome>(registry, "FrontEndTutorialIntroHome", [](auto* step, SceneObject* root) {
    step->_overlay = Overlay(root);
    step->_clickBlocker = ClickBlocker(root);
    SceneObject* arrows = engine::CreateUIObject(root->world(), "SwipeArrows", root);
    engine::UiRect(arrows)->Stretch();
    engine::SceneObject* left = TutorialTemplates::BuildArrow(arrows, "Left", 0, 0, 90, TutorialArrow::Modes::Swipe);
    // The two arrows mirror each other, 330 units left and right of the centre and 180 above it.
    engine::PlaceRect(engine::UiRect(left), kCentre, kCentre, {-330, 180}, {130, 170}, {0.5f, 0});
    engine::SceneObject* right = TutorialTemplates::BuildArrow(arrows, "Right", 0, 0, -90, TutorialArrow::Modes::Swipe);
    engine::PlaceRect(engine::UiRect(right), kCentre, kCentre, {330, 180}, {130, 170}, {0.5f, 0});
    // Comes after PlaceRect, which sets anchors of its own and would undo this one.
    for (SceneObject* arrow : {left, right}) TallLayout::AnchorInHeight(engine::UiRect(arrow), HomeShares::kShape);
    // Hiding the parent covers both arrows, so the step needs just one handle to show or hide the
    // pair.
    arrows->SetActive(false);
    step->_swipeArrows = arrows;
  });
  RegisterStep<FrontEndTutorialPlayGame>(registry, "FrontEndTutorialPlayGame", [](auto* step, SceneObject* root) {
    step->_overlay = Overlay(root);
    step->_clickBlocker = ClickBlocker(root);
    // Below the tutorial button, pointing up: above it the arrow would cover the high score.
    step->_arrow = ArrowAt(root, "Arrow", {0, -720}, 180, TutorialArrow::Modes::Tap);
    TallLayout::AnchorInHeight(engine::UiRect(step->_arrow.Get()), HomeShares::kButtons);
  });
  RegisterStep<FrontEndTutorialProgression>(registry, "FrontEndTutorialProgression", [](auto* step, SceneObject* root) {
    step->_levelMask = Spotlight(root, "LevelMask");
    step->_highScoreMask = Spotlight(root, "HighScoreMask");
    step->_statsMask = Spotlight(root, "StatsMask");
    // A plain dimming without a hole, for the account question, which points at no piece of the
    // page.
    step->_fullMask = Box(root, "FullMask", {0, 0}, {kFar, kFar}, kDim)->Owner();
    step->_fullMask->SetActive(false);
    // Added last, so it lies above the masks and keeps touches from the page while the tour runs.
    step->_clickBlocker = ClickBlocker(root);
  });
  RegisterStep<FrontEndTutorialChallengeUnlocked>(registry, "FrontEndTutorialChallengeUnlocked", [](auto* step, SceneObject* root) {
    step->_levelMask = Spotlight(root, "ChallengeMask");
    step->_clickBlocker = ClickBlocker(root);
    // The highlighted challenge button: a clear button over the page's (placed with the mask),
    // above the blocker.
    engine::ButtonParts button = engine::CreateButton(step->_levelMask.Get(), "ChallengeButton", "", 10);
    // The step's type is a template parameter in this generic lambda, hence the `template` keyword
    // before GetComponent.
    step->_levelMask.Get()->template GetComponent<TutorialSpotlight>()->_fill = engine::UiRect(button.object);
    // Fully transparent, so the page's own button shows through while this one takes the press.
    button.image->SetColor(engine::Color(0, 0, 0, 0));
    // The press reaches the step through a handle, so a click after the step is gone does nothing.
    engine::Handle<FrontEndTutorialChallengeUnlocked> self(step);
    button.button->onClick.AddPersistentBoundListener(step, [self] {
      if (auto* s = self.Get()) s->OnAchievementsButton();
    });
    // The blocker was added after the mask and would cover the challenge button; moving the mask
    // to the end puts the button back on top.
    step->_levelMask->SetAsLastSibling();
  });
  // No click blocker is needed here: the overlay already swallows touches, and only the raised
  // prizes button lies above it.
  RegisterStep<FrontEndTutorialChallengeCompleted>(registry, "FrontEndTutorialChallengeCompleted", [](auto* step, SceneObject* root) {
    step->_overlay = Overlay(root);
    step->_arrow = PrizesArrow(root);
  });
  RegisterStep<FrontEndTutorialPrizing>(registry, "FrontEndTutorialPrizing", [](auto* step, SceneObject* root) {
    step->_overlay = Overlay(root);
    step->_arrow = PrizesArrow(root);
  });
}

// Both builds play the same steps; the steps choose their texts by build.
std::shared_ptr<const TutorialSet> FrontEndTutorialSet() {
  // Built on the first call and kept for the life of the program; later calls return the same set,
  // which callers can read but not change.
  static const std::shared_ptr<const TutorialSet> set = [] {
    auto s = std::make_shared<TutorialSet>();
    s->GameType = MiniGames::GameType::none;
    // The same text as the home state the pointer step waits for in its routine, so the two must
    // change together.
    const std::string home = "MiniGameHomeState";
    // Turns bare step names into the full paths the templates were registered under; a misspelt
    // name would find no template.
    auto steps = [](std::initializer_list<const char*> names) {
      std::vector<std::string> paths;
      for (const char* name : names) paths.push_back(PathOf(name));
      return paths;
    };
    // The swipe lesson and the pointer share one definition so that they play in turn; the first
    // looks for the second as the next step when a button is tapped early. The other lessons have
    // one step each, and three use their own definition type to add a condition to the home state.
    s->Definitions = {
        std::make_shared<FrontEndTutorialDefinition>(home, steps({"FrontEndTutorialIntroHome", "FrontEndTutorialPlayGame"}), 0),
        std::make_shared<ProgressionTutorialDefinition>(home, steps({"FrontEndTutorialProgression"}), 0),
        std::make_shared<ChallengeUnlockedTutorialDefinition>(home, steps({"FrontEndTutorialChallengeUnlocked"}), 0),
        std::make_shared<FrontEndTutorialDefinition>(home, steps({"FrontEndTutorialPrizing"}), 0),
        std::make_shared<ChallengeCompletedTutorialDefinition>(home, steps({"FrontEndTutorialChallengeCompleted"}), 1)};
    return std::shared_ptr<const TutorialSet>(std::move(s));
  }();
  return set;
}

}  // namespace FrontEndTutorials
