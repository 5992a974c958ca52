/*
 * Makes the tutorial steps available as templates and lists them in playing order.
 * RegisterTemplates registers the types, two button-mask templates and one template per step;
 * TutorialSet names the steps by path. Both sides build their paths with PathOf, so a step's name
 * has to be spelled the same in its registration and in the set. The shuffle and burn steps also
 * carry the path of their mask template, which the step base instantiates when the step starts.
 */
#include "games/vizorevov/tutorials/vizorevov_tutorials.h"

#include <functional>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "games/vizorevov/tutorials/tutorial_steps.h"
#include "ui/screen/tall_layout.h"
#include "ui/tutorials/tutorial_templates.h"

namespace VizoRevovTutorials {
namespace {

using Mask = TutorialMaskHelper::Mask;

// The buttons row of the game screen (1080 × 1920 reference): its top, and the two buttons.
constexpr float kButtonsTop = 1392;
constexpr float kButtonsShare = 0.55f;  // where the row is anchored on a taller screen
// Offsets from the middle of the 1080-wide screen. With 360-wide buttons centred on them, the
// buttons span -504 to -144 and 144 to 504, leaving 288 between them for the skip button.
constexpr float kShuffleX = -324;
constexpr float kBurnX = 324;
// The row's vertical middle is 1392 + 136 / 2 = 1460, the depth at which TutorialSet puts the skip
// button; if the row moves or changes height, that number has to follow.
constexpr engine::Vector2 kButtonSize = {360, 136};

std::string PathOf(const char* step) {
  return std::string(kPrefix) + step;
}

// A mask object: the arrow pointing down at one button, the lower mask over the other.
engine::SceneObject* BuildButtonMasks(engine::World& world, engine::SceneObject* parent, const char* name,
                                      float arrowX, float maskedX) {
  engine::SceneObject* root = engine::CreateUIObject(world, name, parent);
  engine::UiRect(root)->Stretch();
  auto* masks = root->AddComponent<TutorialMaskHelper>();
  engine::SceneObject* lower = TutorialTemplates::BuildMask(root, "LowerMask", maskedX, kButtonsTop, kButtonSize);
  // The mask and the arrow use the same share as the button row, so they stay on the buttons when
  // a taller screen moves the row.
  TallLayout::AnchorInHeight(engine::UiRect(lower), kButtonsShare);
  // Hidden until SetMask asks for it; the steps' start state names Mask::Lower.
  lower->SetActive(false);
  masks->_lowerMask = lower;
  // The arrow's y is 1392 - 6 = 1386, just above the top of the buttons.
  engine::SceneObject* arrow = TutorialTemplates::BuildArrow(root, "Arrow", arrowX, kButtonsTop - 6, 0,
                                                             TutorialArrow::Modes::Tap);
  TallLayout::AnchorInHeight(engine::UiRect(arrow), kButtonsShare);
  arrow->SetActive(false);
  // The arrow is reached through this second helper, apart from the mask helper, so it can be
  // shown or hidden without touching the mask.
  root->AddComponent<TutorialObjectHelper>()->_tutorialObject = arrow;
  return root;
}

// The registered function keeps the name as a bare pointer, so callers must pass text that lives
// as long as the registry, such as a string literal. The configure function is kept by copy and
// runs for each instance made.
template <class Step>
void RegisterStep(engine::TemplateRegistry& registry, const char* name,
                  std::function<void(Step*)> configure = {}) {
  registry.Register(PathOf(name), [name, configure](engine::World& world, engine::SceneObject* parent) {
    engine::SceneObject* root = engine::CreateUIObject(world, name, parent);
    engine::UiRect(root)->Stretch();
    Step* step = root->AddComponent<Step>();
    // Sets the fields that OnTutorialStart reads later, the mask template among them.
    if (configure) configure(step);
    return root;
  });
}

}  // namespace

void RegisterTemplates(engine::TemplateRegistry& registry) {
  RegisterTutorialTypes();
  RegisterVizoRevovTutorialTypes();
  registry.Register(PathOf("ShuffleMasks"), [](engine::World& w, engine::SceneObject* parent) {
    return BuildButtonMasks(w, parent, "ShuffleMasks", kShuffleX, kBurnX);
  });
  // The mirror of the shuffle masks: the arrow is at 324 and the mask at -324.
  registry.Register(PathOf("BurnMasks"), [](engine::World& w, engine::SceneObject* parent) {
    return BuildButtonMasks(w, parent, "BurnMasks", kBurnX, kShuffleX);
  });
  RegisterStep<GPTutorialSelectHandState>(registry, "GPTutorialSelectHandState");
  RegisterStep<GPTutorialUnselectTileState>(registry, "GPTutorialUnselectTileState");
  RegisterStep<GPTutorialShowRanksState>(registry, "GPTutorialShowRanksState");
  RegisterStep<GPTutorialStreaksState>(registry, "GPTutorialStreaksState");
  // Only this step and the burn step set a mask template; the others leave it empty, and
  // MakeMaskObject returns early for them.
  RegisterStep<GPTutorialShuffleState>(registry, "GPTutorialShuffleState", [](GPTutorialShuffleState* s) {
    s->_maskTemplate = PathOf("ShuffleMasks");
    s->_startMaskState = {Mask::Lower};
  });
  RegisterStep<GPTutorialBurnState>(registry, "GPTutorialBurnState", [](GPTutorialBurnState* s) {
    s->_maskTemplate = PathOf("BurnMasks");
    s->_startMaskState = {Mask::Lower};
  });
  RegisterStep<GPTutorialFindTheNutsState>(registry, "GPTutorialFindTheNutsState");
  RegisterStep<GPTutorialBonusHandState>(registry, "GPTutorialBonusHandState");
  RegisterStep<GPTutorialHandRanksState>(registry, "GPTutorialHandRanksState");
}

std::shared_ptr<const ::TutorialSet> TutorialSet() {
  // Built once, on the first call, and shared by all callers as const. The type needs its leading
  // :: because this function hides the name inside the namespace.
  static const std::shared_ptr<const ::TutorialSet> set = [] {
    auto s = std::make_shared<::TutorialSet>();
    s->GameType = MiniGames::GameType::VizoRevov;
    // Between the shuffle and burn buttons, which leave it room: the top bar is full.
    s->SkipButton = {{0.5f, 1}, {0.5f, 0.5f}, {0, -1460}};
    // The array order is the playing order.
    const char* first[] = {"GPTutorialSelectHandState", "GPTutorialUnselectTileState",
                           "GPTutorialShowRanksState",  "GPTutorialStreaksState",
                           "GPTutorialShuffleState",    "GPTutorialBurnState",
                           "GPTutorialFindTheNutsState", "GPTutorialBonusHandState"};
    std::vector<std::string> steps;
    for (const char* step : first) steps.push_back(PathOf(step));
    // Two tutorials on the same gameplay state: the eight steps above, then the hand ranks as a
    // tutorial of one step.
    s->Definitions = {std::make_shared<TutorialDefinition>("MiniGameGameplayState", steps),
                      std::make_shared<TutorialDefinition>(
                          "MiniGameGameplayState", std::vector<std::string>{PathOf("GPTutorialHandRanksState")})};
    return std::shared_ptr<const ::TutorialSet>(std::move(s));
  }();
  return set;
}

}  // namespace VizoRevovTutorials

// Covers the base and the three steps that declare a StaticType of their own; the other steps
// inherit the base's. A step that gains link fields needs a StaticType and a line here.
void RegisterVizoRevovTutorialTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Global();
  types.Register<VizoRevovTutorialState>();
  types.Register<GPTutorialShuffleState>();
  types.Register<GPTutorialBurnState>();
  types.Register<GPTutorialBonusHandState>();
}
