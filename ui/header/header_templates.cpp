/*
 * Builds the header bar, the load spinner, the loading screen and the info screen title in code,
 * and registers the builders as templates. A builder creates its root under the given parent, adds
 * the parts and returns the root; where there is a controller component, the parts are wired into
 * its fields on the way. The spinner art is shared: BuildLoadSpinner calls its builder directly,
 * while the loading screen's controller is given the name of the template that wraps it.
 */
#include "ui/header/header_templates.h"

#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"
#include "framework/flow/core_main_scene_flow_manager.h"
#include "framework/links/nq_link_tag.h"
#include "ui/header/header_controller.h"
#include "ui/header/info_screens.h"
#include "ui/header/loading_screens.h"
#include "ui/look/app_look.h"
#include "ui/sequence/sequenced_transforms.h"

namespace {

using AppLook::Role;
using AppLook::Theme;
using engine::SceneObject;
using engine::Vector2;

// Sets both the header's rect and, in part, the slide distance, so changing it moves both.
constexpr float kHeaderHeight = 200;
constexpr float kRoundButton = 136;

engine::ButtonParts RoundButton(SceneObject* parent, const char* name, AppLook::IconKind icon,
                                Vector2 anchor, Vector2 at) {
  return AppLook::RoundButton(parent, name, icon, anchor, at, kRoundButton, 76);
}

SceneObject* BuildHeader(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "Header", parent);
  // The header starts inactive and closed to touches, which matches the controller's initial
  // `_isShowing` of false; Show switches both on.
  root->SetActive(false);
  // Anchored along the parent's top edge with the pivot at its own top: full width, 200 high,
  // hanging downwards.
  engine::PlaceRect(engine::UiRect(root), {0, 1}, {1, 1}, {0, 0}, {0, kHeaderHeight}, {0.5f, 1});
  root->AddComponent<NQLinks::NQLinkTag>(std::string(HeaderController::kLinkName));
  auto* group = root->AddComponent<engine::CanvasGroup>();
  group->SetBlocksRaycasts(false);
  group->SetInteractable(false);
  auto* header = root->AddComponent<HeaderController>();
  header->_headerGroup = group;

  // The visible parts sit under "Bar", so the slide can move them while the root, with its
  // controller and sequences, stays where it is.
  SceneObject* bar = engine::CreateUIObject(world, "Bar", root);
  engine::UiRect(bar)->Stretch();
  // The rect is 320 taller than the bar and moved up by half of that, 160, so its lower edge stays
  // on the bar's and the extra height is all above.
  engine::Image* back = AppLook::Panel(bar, "Background", AppLook::WithAlpha(Theme(Role::Background), 0.94f), "");
  // Reaches above the bar so the notch area is covered too.
  engine::PlaceRect(back->GetRectTransform(), {0, 0}, {1, 1}, {0, 160}, {0, 320});
  engine::Image* rule = AppLook::Panel(bar, "Rule", Theme(Role::Border), "");
  engine::PlaceRect(rule->GetRectTransform(), {0, 0}, {1, 0}, {0, 0}, {0, 4}, {0.5f, 0});
  engine::Label* title = AppLook::KeyText(bar, "Title", "header_title", 44, Theme(Role::Title), true);
  engine::PlaceRect(title->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 90});
  AppLook::FitText(title, 28);

  engine::ButtonParts prizes = RoundButton(bar, "PrizesButton", AppLook::IconKind::Trophy,
                                           {0, 0.5f}, {110, 0});
  header->_prizesButton = prizes.button;
  prizes.object->AddComponent<NQLinks::NQLinkTag>(std::string(HeaderController::kPrizesButtonLink));
  AppLook::OnClick(prizes.button, header, &HeaderController::OnPrizesButtonClicked);
  // A child of the prizes button, so it disappears with that button when the back button takes
  // over.
  header->_prizesNotification =
      AppLook::NotificationDot(prizes.object, "Notification", {0.86f, 0.86f}, 44);
  // Has the same anchor and offset as the prizes button, so the two must not show together. It
  // starts inactive, and SetBackButton keeps them opposite.
  engine::ButtonParts backButton =
      RoundButton(bar, "BackButton", AppLook::IconKind::Back, {0, 0.5f}, {110, 0});
  backButton.object->SetActive(false);
  header->_backButton = backButton.button;
  engine::ButtonParts settings =
      RoundButton(bar, "SettingsButton", AppLook::IconKind::Settings, {1, 0.5f}, {-110, 0});
  // Starts inactive; the controller's SetSettingsButton changes whether it can be pressed, not
  // whether it is active.
  settings.object->SetActive(false);
  header->_settingsButton = settings.button;

  // In and out: the bar slides down from above the screen, and back up.
  auto* slide = bar->AddComponent<SequencedRectTransform>();
  slide->_animatePosition = true;
  // 200 + 180 = 380 upwards, which puts the bar's lower edge 180 above the root's top edge.
  slide->_positionOffset = {0, kHeaderHeight + 180, 0};
  slide->SetDuration(0.3f);
  slide->_positionCurveY = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  auto* in = root->AddComponent<SequenceHandler>();
  in->_sequencedElements = {SequenceInfo(slide)};
  auto* out = root->AddComponent<SequenceHandler>();
  // Both handlers use the same slide element, here with the reverse flag set, so a change to its
  // duration, offset or curve affects the way in and the way out alike.
  out->_sequencedElements = {SequenceInfo(slide, 0, true)};
  header->_sequenceIn = in;
  header->_sequenceOut = out;
  return root;
}

// The ring and the turning arc, `size` units wide.
SceneObject* BuildSpinnerArt(engine::World& world, SceneObject* parent, float size) {
  SceneObject* root = engine::CreateUIObject(world, "Spinner", parent);
  engine::PlaceRect(engine::UiRect(root), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size, size});
  engine::Image* track = AppLook::Panel(root, "Track", AppLook::WithAlpha(Theme(Role::Divider), 0.9f), "ring");
  track->GetRectTransform()->Stretch();
  SceneObject* turning = engine::CreateUIObject(world, "Turning", root);
  engine::UiRect(turning)->Stretch();
  // The rotation sits on this inner object, so the arc turns while the track ring stays still.
  turning->AddComponent<SpinnerRotation>();
  std::vector<Vector2> arc;
  for (int i = 0; i <= 24; ++i) {
    // Runs from 90 degrees at i = 0 to 360 at i = 24, three quarters of a circle. The first point
    // is (0.5, 0.95), the top, and the last (0.95, 0.5), the right side, which leaves the upper
    // right quarter open. Points are fractions of the rect, so the arc scales with `size`.
    const float a = 3.14159265f * (0.5f + 1.5f * i / 24.0f);
    arc.push_back({0.5f + 0.45f * std::cos(a), 0.5f + 0.45f * std::sin(a)});
  }
  SceneObject* arcObject = engine::CreateUIObject(world, "Arc", turning);
  engine::UiRect(arcObject)->Stretch();
  auto* line = arcObject->AddComponent<engine::UIPolyline>();
  line->SetPoints(arc);
  line->SetThickness(size * 0.09f);
  line->SetColor(Theme(Role::Highlight));
  line->SetRaycastTarget(false);
  return root;
}

SceneObject* BuildLoadSpinner(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "UI_LoadSpinner", parent);
  // Starts inactive, so the spinner stays unseen until something activates this root.
  root->SetActive(false);
  engine::UiRect(root)->Stretch();
  root->AddComponent<NQLinks::NQLinkTag>(std::string(LoadingSpinnerController::kLinkName));
  auto* spinner = root->AddComponent<LoadingSpinnerController>();
  spinner->_screenReferenceTransform = engine::UiRect(root);
  // The controller gets the rect of the art's root, which holds both the ring and the arc, so
  // moving it moves the whole spinner.
  spinner->_spinner = engine::UiRect(BuildSpinnerArt(world, root, 200));
  return root;
}

SceneObject* BuildLoadingScreen(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "LoadingScreen", parent);
  engine::UiRect(root)->Stretch();
  root->AddComponent<NQLinks::NQLinkTag>("LoadingScreen");
  engine::Image* felt = AppLook::Panel(root, "Felt", Theme(Role::Background), "");
  felt->GetRectTransform()->Stretch();
  felt->SetRaycastTarget(true);  // nothing below takes a touch while it shows
  engine::Image* glow = AppLook::Panel(root, "Glow", AppLook::WithAlpha(Theme(Role::PanelFill), 0.8f), "circle");
  engine::PlaceRect(glow->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {1300, 1300});
  engine::Label* title =
      AppLook::KeyText(root, "Title", "header_title", 96, Theme(Role::Title), true);
  engine::PlaceRect(title->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 220}, {960, 260});
  AppLook::FitText(title, 56);
  engine::Label* loading =
      AppLook::KeyText(root, "Message", "loading_message", 40, Theme(Role::BodySecondary));
  engine::PlaceRect(loading->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -260}, {900, 60});
  AppLook::FitText(loading, 28);

  // The two holders have the same rect, so a spinner appears in the same place whichever one it is
  // put in. Their 200 by 200 matches the size of the registered spinner art.
  SceneObject* f2p = engine::CreateUIObject(world, "F2PSpinnerHolder", root);
  engine::PlaceRect(engine::UiRect(f2p), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -120}, {200, 200});
  SceneObject* rm = engine::CreateUIObject(world, "RMSpinnerHolder", root);
  engine::PlaceRect(engine::UiRect(rm), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -120}, {200, 200});
  engine::Label* branding = AppLook::Text(root, "Branding", "Vardel", 36, Theme(Role::BodyTertiary));
  engine::PlaceRect(branding->GetRectTransform(), {0.5f, 0}, {0.5f, 0}, {0, 140}, {600, 60});

  auto* controller = root->AddComponent<LoadingScreenController>();
  // A template name, not a built object: RegisterHeaderTemplates has to have registered it before
  // a spinner can be created from it.
  controller->_loadingSpinnerPrefab = kSpinnerTemplate;
  controller->_QMBranding = branding->Owner();
  controller->_f2pLoadingSpinnerHolder = f2p;
  controller->_rmLoadingSpinnerHolder = rm;
  // The component is handed the very object it sits on as the screen it manages.
  root->AddComponent<NQLoadingScreen>()->_loadingScreen = root;
  return root;
}

SceneObject* BuildInfoScreenTitle(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "InfoScreenTitle", parent);
  engine::PlaceRect(engine::UiRect(root), {0, 1}, {1, 1}, {0, 0}, {0, 180}, {0.5f, 1});
  AppLook::Panel(root, "Background", Theme(Role::PanelFill), "")->GetRectTransform()->Stretch();
  auto* controller = root->AddComponent<InfoScreenTitleController>();
  engine::Label* title = AppLook::Text(root, "Title", "", 56, Theme(Role::PageHeading), true);
  // Stretched with 400 less width and moved 40 to the right, the title keeps 240 free on the left
  // and 160 on the right. The back button, 136 wide and centred at 110, ends at 178 and so does
  // not touch it.
  engine::PlaceRect(title->GetRectTransform(), {0, 0}, {1, 1}, {40, 0}, {-400, -20});
  AppLook::FitText(title, 32);
  // The label is created empty; the controller needs this pointer to fill it in.
  controller->_title = title;
  engine::ButtonParts back =
      RoundButton(root, "BackButton", AppLook::IconKind::Back, {0, 0.5f}, {110, 0});
  AppLook::OnClick(back.button, controller, &InfoScreenTitleController::OnBackButtonPressed);
  return root;
}

}  // namespace

void RegisterHeaderTemplates(engine::TemplateRegistry& registry) {
  registry.Register(kHeaderTemplate, BuildHeader);
  registry.Register(kLoadSpinnerTemplate, BuildLoadSpinner);
  // Wrapped in a lambda because BuildSpinnerArt takes a size as well, which a template builder's
  // signature has no place for. The 200 is the same as in BuildLoadSpinner.
  registry.Register(kSpinnerTemplate, [](engine::World& world, SceneObject* parent) {
    return BuildSpinnerArt(world, parent, 200);
  });
  registry.Register(kLoadingScreenTemplate, BuildLoadingScreen);
  registry.Register(kInfoScreenTitleTemplate, BuildInfoScreenTitle);
}
