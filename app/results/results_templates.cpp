// The results screen, built in code at the 1080 × 1920 reference: from the top the game's name,
// the level ring beside the score, the game's own panel, the leaderboard area (the leaderboard
// view when one is registered, the offline message, the join button), the home and play-again
// buttons; the celebrations above everything.

#include "app/results/results_screen.h"
#include "data/widgets/post_game_celebrations.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_components.h"
#include "ui/look/app_look.h"
#include "ui/screen/screen_fitting.h"
#include "ui/screen/tall_layout.h"
#include "ui/sequence/sequenced_graphics.h"

namespace {

using AppLook::At;
using AppLook::ButtonStyle;
using AppLook::OnClick;
using AppLook::Theme;
using engine::SceneObject;
using engine::Vector2;
using Role = AppLook::Role;

constexpr Vector2 kTop{0.5f, 1};
constexpr Vector2 kBottom{0.5f, 0};

engine::RectTransform* RectOf(SceneObject* o) { return o->GetComponent<engine::RectTransform>(); }

// On a screen taller than the reference the title stays under the top and the buttons over the
// bottom; the score, the game's panel and the leaderboard area spread between them, anchored at
// these shares of the height (tall_layout.h).
constexpr float kScoreShare = 0.85f;
constexpr float kPanelShare = 0.6f;
constexpr float kLeaderboardShare = 0.3f;

SceneObject* Layer(engine::World& world, SceneObject* parent, const char* name) {
  SceneObject* o = engine::CreateUIObject(world, name, parent);
  RectOf(o)->Stretch();
  return o;
}

SequencedContainer* Holder(engine::World& world, SceneObject* parent, const char* name, Vector2 at, Vector2 size) {
  SceneObject* o = engine::CreateUIObject(world, name, parent);
  At(RectOf(o), kTop, at, size);
  return o->AddComponent<SequencedContainer>();
}

ResultsScreenScoreWidgetController* ScoreWidget(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "ScoreWidget", parent);
  At(RectOf(root), kTop, {130, -400}, {640, 250});
  TallLayout::AnchorInHeight(RectOf(root), kScoreShare);
  auto* widget = root->AddComponent<ResultsScreenScoreWidgetController>();
  engine::Image* outline = AppLook::Panel(root, "Outline", Theme(Role::Divider), "panel_28");
  outline->GetRectTransform()->Stretch();
  engine::Image* face = AppLook::Panel(root, "Face", Theme(Role::PanelFill), "panel_28");
  engine::PlaceRect(face->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-10, -10});
  engine::Label* title = AppLook::KeyText(root, "Title", "results_score", 44, Theme(Role::BodySecondary), true);
  engine::PlaceRect(title->GetRectTransform(), {0, 1}, {1, 1}, {0, -50}, {-60, 70});
  AppLook::FitText(title, 28);
  engine::Label* score = AppLook::Text(root, "Score", "", 120, Theme(Role::BodyPrimary), true);
  engine::PlaceRect(score->GetRectTransform(), {0, 0}, {1, 1}, {0, -30}, {-60, -90});
  AppLook::FitText(score, 60);
  widget->_scoreTitleText = AppLook::LocalizerOf(title);
  widget->_scoreText = score;
  widget->_outline = outline;
  return widget;
}

// The leaderboard area: the view (when registered), the offline message and the join button.
void LeaderboardArea(engine::World& world, SceneObject* parent, MiniGameResultsScreenController* controller) {
  SceneObject* area = engine::CreateUIObject(world, "LeaderboardMessageContent", parent);
  At(RectOf(area), kTop, {0, -1450}, {1000, 380});
  TallLayout::AnchorInHeight(RectOf(area), kLeaderboardShare);
  controller->_leaderboardMessageContent = area;
  SceneObject* spinnerAt = engine::CreateUIObject(world, "SpinnerPosition", area);
  At(RectOf(spinnerAt), {0.5f, 0.5f}, {0, 0}, {10, 10});
  controller->_spinnerPositionObj = spinnerAt;
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
  if (templates.Contains(kResultsLeaderboardTemplate)) {
    SceneObject* holder = Layer(world, area, "LeaderboardHolder");
    controller->_leaderboardController = templates.Instantiate<ResultsLeaderboardBase>(kResultsLeaderboardTemplate, holder);
  }
  SceneObject* offline = engine::CreateUIObject(world, "OfflineLeaderboardMessage", area);
  RectOf(offline)->Stretch();
  AppLook::Panel(offline, "Back", AppLook::WithAlpha(Theme(Role::PanelFill), 0.7f), "panel_28")
      ->GetRectTransform()->Stretch();
  engine::Label* text = AppLook::KeyText(offline, "Text", "results_leaderboard_offline", 40, Theme(Role::BodySecondary));
  engine::PlaceRect(text->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-80, -60});
  AppLook::FitText(text, 26);
  controller->_offlineLeaderboardMessage = offline;
  // A guest's board is empty: why, in the board's place above the button that gets the player
  // on it, as far from the game's panel above as from the button.
  SceneObject* guest = engine::CreateUIObject(world, "GuestLeaderboardMessage", area);
  engine::PlaceRect(RectOf(guest), {0, 0}, {1, 1}, {0, 52}, {0, -160});
  AppLook::Panel(guest, "Back", Theme(Role::PanelFill), "panel_28")
      ->GetRectTransform()->Stretch();
  engine::Label* why = AppLook::KeyText(guest, "Text", "results_leaderboard_guest", 40, Theme(Role::BodySecondary));
  engine::PlaceRect(why->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-80, -40});
  AppLook::FitText(why, 26);
  controller->_guestLeaderboardMessage = guest;
  engine::ButtonParts join = AppLook::Button(area, "JoinButton", "results_join", ButtonStyle::Secondary, 42);
  // Inside the area, under the period switch and clear of the Home and Play again buttons.
  At(RectOf(join.object), kBottom, {0, 50}, {620, 110});
  OnClick(join.button, controller, &MiniGameResultsScreenController::OnCreateAccount);
  controller->_joinButton = join.object;
}

}  // namespace

void BuildResultsScreen(engine::World& world, SceneObject* root) {
  root->AddComponent<NQLinkPrefabUpdater>();
  auto* controller = root->AddComponent<MiniGameResultsScreenController>();
  engine::Image* felt = AppLook::Panel(root, "Background", Theme(Role::Background), "");
  felt->GetRectTransform()->Stretch();
  felt->SetRaycastTarget(true);
  SceneObject* safe = Layer(world, root, "Safe");
  safe->AddComponent<SafeScreenSizer>();
  engine::Image* glow = AppLook::Panel(safe, "Glow", AppLook::WithAlpha(Theme(Role::PanelFill), 0.8f), "circle");
  At(glow->GetRectTransform(), kTop, {0, -700}, {1300, 1100});
  TallLayout::AnchorInHeight(glow->GetRectTransform(), kPanelShare);

  engine::Label* title = AppLook::KeyText(safe, "Title", "", 84, Theme(Role::Title), true);
  At(title->GetRectTransform(), kTop, {0, -150}, {960, 120});
  AppLook::FitText(title, 48);
  controller->_titleText = AppLook::LocalizerOf(title);
  controller->_progressionBarHolder = Holder(world, safe, "ProgressionBarHolder", {-330, -400}, {220, 220});
  TallLayout::AnchorInHeight(RectOf(controller->_progressionBarHolder->Owner()), kScoreShare);
  controller->_minigameSpecificHolder = Holder(world, safe, "MinigameSpecificHolder", {0, -910}, {1050, 700});
  TallLayout::AnchorInHeight(RectOf(controller->_minigameSpecificHolder->Owner()), kPanelShare);

  // Shown when the celebrations end: the score, the leaderboard area and the buttons.
  SceneObject* content = Layer(world, safe, "Content");
  auto* group = content->AddComponent<engine::CanvasGroup>();
  auto* fade = content->AddComponent<SequencedUIImage>();
  fade->_animateCanvasGroupAlpha = true;
  fade->_canvasGroup = group;
  fade->_startAlpha = 0;
  fade->_targetAlpha = 1;
  fade->SetDuration(0.4f);
  auto* sequence = content->AddComponent<SequenceHandler>();
  sequence->_sequencedElements.emplace_back(engine::Handle<SequencedElement>(fade));
  controller->_mainSequenceHandler = sequence;
  controller->_scoreController = ScoreWidget(world, content);
  LeaderboardArea(world, content, controller);
  engine::ButtonParts home = AppLook::Button(content, "HomeButton", "results_home", ButtonStyle::Secondary, 46);
  At(RectOf(home.object), kBottom, {-250, 140}, {440, 140});
  OnClick(home.button, controller, &MiniGameResultsScreenController::HomeButton);
  engine::ButtonParts again = AppLook::Button(content, "PlayNowButton", "results_play_again", ButtonStyle::Primary, 46);
  At(RectOf(again.object), kBottom, {250, 140}, {440, 140});
  OnClick(again.button, controller, &MiniGameResultsScreenController::PlayNowButton);
  auto* shared = content->AddComponent<AppLook::SharedTextSize>();
  shared->Add(home.label);
  shared->Add(again.label);

  controller->_celebrationsHandler =
      engine::TemplateRegistry::Of(world).Instantiate<PostGameCelebrationsHandler>(kPostGameCelebrationsTemplate, root);
}
