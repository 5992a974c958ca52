/*
 * Builds the UI objects of the Zudorovod Iviz tutorials and lists which steps make up each
 * tutorial. RegisterTemplates hands builder functions to the template registry, one for the
 * overlay and one per step, and Tutorials() returns the shared set whose definitions refer to
 * those steps by path. Both sides form a step's path with StepTemplate, so a step's name must be
 * spelled the same in each, or the path names no registered template.
 */
#include "engine/core/scene_object.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "games/holdem/zudorovodiviz/tutorials/tutorial_steps.h"
#include "ui/localization/localizer.h"
#include "ui/palette/color_palette.h"

namespace ZudorovodIvizTutorial {
namespace {

constexpr const char* kOverlay = "Tutorials/ZudorovodIviz/Overlay";

// The overlay: the dimming panel over the whole screen (off at first) and the OK button near the
// bottom (hidden at first).
engine::SceneObject* BuildOverlay(engine::World& world, engine::SceneObject* parent) {
  engine::SceneObject* root = engine::CreateUIObject(world, "ZudorovodIvizTutorialUI", parent);
  engine::UiRect(root)->Stretch();
  auto* ui = root->AddComponent<ZudorovodIvizTutorialUI>();

  engine::ButtonParts ok = engine::CreateButton(root, "OkButton", "", 40);
  engine::PlaceRect(ok.image->GetRectTransform(), {0.5f, 0}, {0.5f, 0}, {0, 150}, {420, 130}, {0.5f, 0});
  ok.image->SetSprite("panel_24");
  ok.image->SetColor(ColorPaletteManager::ThemeColor(ColorPaletteLookups::BannerColorPositive));
  ok.label->SetColor(ColorPaletteManager::ThemeColor(ColorPaletteLookups::BodyPrimary));
  ok.label->SetStyle(engine::kFontStyleBold);
  // The button was created with an empty text; the Localizer on the label's object carries the key
  // for it instead.
  ok.label->Owner()->AddComponent<Localizer>()->key = SHBaseTutorialState::_okKey;
  ok.object->SetActive(false);
  ui->_okButton = ok.button;

  engine::Image* fade = engine::CreateImage(root, "FadePanel", engine::Color(0, 0, 0, 0.55f));
  fade->GetRectTransform()->Stretch();
  fade->Owner()->SetActive(false);
  ui->_fadePanel = fade->Owner();
  return root;
}

// The closure stores the name pointer, not a copy of the text, and uses it whenever the template
// is built, so the name must live as long as the registration. The string literals passed below
// do.
template <class Step>
void RegisterStep(engine::TemplateRegistry& registry, const char* name, bool waitForCounter) {
  registry.Register(StepTemplate(name), [name, waitForCounter](engine::World& world, engine::SceneObject* parent) {
    engine::SceneObject* root = engine::CreateUIObject(world, name, parent);
    engine::UiRect(root)->Stretch();
    root->AddComponent<Step>()->_waitForCounter = waitForCounter;
    return root;
  });
}

}  // namespace

// For example "SHTutorialEquity1" gives "Tutorials/ZudorovodIviz/SHTutorialEquity1". kOverlay
// spells the same prefix out by hand, so a new prefix has to be entered in both places.
std::string StepTemplate(const char* step) { return std::string("Tutorials/ZudorovodIviz/") + step; }

void RegisterTemplates(engine::TemplateRegistry& registry) {
  registry.Register(kOverlay, BuildOverlay);
  // The first step of each tutorial starts with the game screen and waits for its countdown.
  RegisterStep<SHTutorialHandBuilding1>(registry, "SHTutorialHandBuilding1", true);
  RegisterStep<SHTutorialHandBuilding2>(registry, "SHTutorialHandBuilding2", false);
  RegisterStep<SHTutorialHandBuilding3>(registry, "SHTutorialHandBuilding3", false);
  RegisterStep<SHTutorialHandBuilding4>(registry, "SHTutorialHandBuilding4", false);
  RegisterStep<SHTutorialEquity1>(registry, "SHTutorialEquity1", true);
  RegisterStep<SHTutorialEquity2>(registry, "SHTutorialEquity2", false);
  RegisterStep<SHTutorialEquity3>(registry, "SHTutorialEquity3", false);
  RegisterStep<SHTutorialGameplay1>(registry, "SHTutorialGameplay1", true);
  RegisterStep<SHTutorialGameplay2>(registry, "SHTutorialGameplay2", false);
  RegisterStep<SHTutorialGameplay3>(registry, "SHTutorialGameplay3", false);
}

// The set is built on the first call and later calls return the same object, so callers share one
// read-only instance. C++ initialises the static once even when first calls overlap.
std::shared_ptr<const TutorialSet> Tutorials() {
  static const std::shared_ptr<const TutorialSet> set = [] {
    auto s = std::make_shared<TutorialSet>();
    s->GameType = MiniGames::GameType::ZudorovodIviz;
    // Beside the player's hand: the top bar's clock comes in as the tutorials play rounds.
    s->SkipButton = {{0.5f, 1}, {0.5f, 0.5f}, {360, -1314}};
    const auto tutorial = [](std::initializer_list<const char*> steps) {
      std::vector<std::string> paths;
      for (const char* step : steps) paths.push_back(StepTemplate(step));
      return std::make_shared<const TutorialDefinition>("MiniGameGameplayState", std::move(paths));
    };
    s->Definitions = {
        tutorial({"SHTutorialHandBuilding1", "SHTutorialHandBuilding2", "SHTutorialHandBuilding3",
                  "SHTutorialHandBuilding4"}),
        tutorial({"SHTutorialEquity1", "SHTutorialEquity2", "SHTutorialEquity3"}),
        tutorial({"SHTutorialGameplay1", "SHTutorialGameplay2", "SHTutorialGameplay3"}),
    };
    return s;
  }();
  return set;
}

}  // namespace ZudorovodIvizTutorial
