/*
 * Builds the statistics screen's objects in code and stores them in the controller, so that
 * `Initialize` and `ShowScreen` find their handles filled. `BuildStatsScreen` adds the controller
 * first; `Title`, `Tabs`, `Messages` and `PlayButtons` then each create one area and hand over its
 * parts. The game's name, colour and level shape are not known here and come later from the
 * controller. Tab buttons, text keys and tab templates are matched by index alone, so their orders
 * must change together.
 */
#include "app/statsscreen/stats_screen_templates.h"

#include <string>
#include <string_view>

#include "app/leaderboards/leaderboard_templates.h"
#include "app/states/app_states.h"
#include "app/states/base_game_states.h"
#include "app/states/main_state_director.h"
#include "app/states/state_templates.h"
#include "app/stats/stats_templates.h"
#include "app/statsscreen/mini_game_stats_screen.h"
#include "engine/scene/templates.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"
#include "ui/header/info_screens.h"
#include "ui/look/app_look.h"
#include "ui/richtext/rich_text_fitters.h"
#include "ui/screen/screen_fitting.h"

namespace {

using AppLook::At;
using AppLook::ButtonStyle;
using AppLook::OnClick;
using AppLook::Role;
using AppLook::Theme;
using engine::SceneObject;
using engine::Vector2;

constexpr Vector2 kTop{0.5f, 1};
constexpr float kHeaderHeight = 200;
// Each distance from the top builds on the one before: title at 216, tabs at 406, content at 536.
// The title is 170 high and the tab row 110, so each ends 20 above the next block (216 + 170 =
// 386, 406 + 110 = 516).
constexpr float kTitleTop = kHeaderHeight + 16;
constexpr float kTabsTop = kTitleTop + 190;
constexpr float kContentTop = kTabsTop + 130;
constexpr float kBottomArea = 250;
constexpr float kSideMargin = 24;

constexpr const char* kTabKeys[] = {"stats_tab_history", "stats_tab_stats", "stats_tab_leaderboards"};

// The title block: the game's name over a line in its colour, the level ring on the left and
// the info button just after the name.
SceneObject* BuildTitle(engine::World& world, SceneObject* parent) {
  SceneObject* title = engine::CreateUIObject(world, "Title", parent);
  engine::PlaceRect(engine::UiRect(title), kTop, kTop, {0, -kTitleTop}, {1000, 170}, kTop);
  title->AddComponent<TemplateInstance>()->_templatePath = kStatsTitleTemplate;
  engine::Label* name = AppLook::Text(title, "Name", "", 72, Theme(Role::PageHeading), true);
  // Anchored to the whole title and then shrunk: 1000 - 440 = 560 wide and 170 - 40 = 130 high.
  // That leaves 220 on either side for the ring and the info button.
  engine::PlaceRect(name->GetRectTransform(), {0, 0}, {1, 1}, {0, 12}, {-440, -40});
  AppLook::FitText(name, 40);
  engine::Image* underline = AppLook::Panel(title, "Underline", engine::Color::White(), "panel_4");
  At(underline->GetRectTransform(), {0.5f, 0}, {0, 22}, {200, 8});

  // Left empty here: `Initialize` puts the game's shape into this container. The scale brings the
  // 150 square down to 150 × 0.7 = 105.
  SceneObject* level = engine::CreateUIObject(world, "Level", title);
  At(engine::UiRect(level), {0, 0.5f}, {90, 0}, {150, 150});
  level->SetLocalScale({0.7f, 0.7f, 1});  // the home page's ring, smaller
  level->AddComponent<SequencedContainer>();

  engine::ButtonParts info =
      AppLook::RoundButton(name->Owner(), "InfoButton", AppLook::IconKind::Stats, {0.5f, 0.5f}, {0, 0}, 100, 50);
  // An "i" in place of the round button's icon, clear of the ring's inner edge.
  if (engine::SceneObject* icon = info.object->FindChild("IconArea")) icon->SetActive(false);
  engine::Label* mark = AppLook::Text(info.object, "Mark", "i", 48, Theme(Role::BodyHighlight), true);
  mark->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  mark->GetRectTransform()->Stretch();
  // The end of the name depends on a text that is set only in `Initialize`, so the button follows
  // the label instead of having a fixed place.
  auto* follow = info.object->AddComponent<RichTextInlinePositioner>();
  follow->_target = name;
  follow->_offset = {74, 14};
  return title;
}

// Instantiates by path, so `BuildTitle` must be registered by the time the screen is built. The
// children are found by name and the code counts on finding each one, so names here and in
// `BuildTitle` have to change together.
void Title(engine::World& world, SceneObject* safe, MiniGameStatsScreenController* screen) {
  SceneObject* title = engine::TemplateRegistry::Of(world).Instantiate(kStatsTitleTemplate, safe);
  screen->_titleRoot = title;
  auto* name = title->FindChild("Name")->GetComponent<engine::Label>();
  screen->_titleText = name;
  screen->_colorGraphics.emplace_back(title->FindChild("Underline")->GetComponent<engine::Image>());
  screen->_progressContainer = title->FindChild("Level")->GetComponent<SequencedContainer>();
  SceneObject* info = name->Owner()->FindChild("InfoButton");
  OnClick(info->GetComponent<engine::Button>(), screen, &MiniGameStatsScreenController::OnInfoButton);
  screen->_titleInfoButton = engine::UiRect(info);
}

// The three tab buttons in a row; the one shown takes the game's colour.
void Tabs(engine::World& world, SceneObject* safe, MiniGameStatsScreenController* screen) {
  SceneObject* row = engine::CreateUIObject(world, "Tabs", safe);
  engine::PlaceRect(engine::UiRect(row), kTop, kTop, {0, -kTabsTop}, {1000, 110}, kTop);
  auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
  layout->SetSpacing(20);
  layout->SetChildControlSize(true, true);
  layout->SetChildForceExpand(true, true);
  auto* shared = row->AddComponent<AppLook::SharedTextSize>();
  // `i` is at once the index of the text key, the argument of `OnStatButton` and the place in
  // `_statButtons`; the controller reads it as a `StatsState`. With two gaps of 20, each button is
  // (1000 - 40) / 3 = 320 wide.
  for (int i = 0; i < 3; ++i) {
    engine::ButtonParts tab = engine::CreateButton(row, std::string("Tab") + std::to_string(i), "", 40);
    tab.image->SetSprite("panel_40");
    // The button's own label is switched off and a keyed one takes its place, so the text comes
    // from localization.
    tab.label->Owner()->SetActive(false);
    engine::Label* text = AppLook::KeyText(tab.object, "Label", kTabKeys[i], 40, Theme(Role::CardBlack), true);
    engine::PlaceRect(text->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-30, -16});
    AppLook::FitText(text, 24);
    text->SetWordWrapping(false);  // one line, smaller where a name is long
    shared->Add(text);
    OnClick(tab.button, screen, &MiniGameStatsScreenController::OnStatButton, i);
    screen->_statButtons.emplace_back(tab.image);
  }
  screen->_inactiveColor = Theme(Role::InactiveSupport);
}

// The offline message (re-keyed for "no data", so its icon is the statistics one) and the join
// panel with its button.
void Messages(SceneObject* content, MiniGameStatsScreenController* screen) {
  screen->_offlineMessage = StatsTemplates::MessagePanel(
      content, "OfflineMessage", AppLook::IconKind::Stats, "stats_offline", 420, 0);
  SceneObject* join = StatsTemplates::MessagePanel(content, "JoinPanel", AppLook::IconKind::Person,
                                                   "stats_join_message", 560, 140);
  engine::ButtonParts create =
      AppLook::Button(join, "CreateAccount", "stats_create_account", ButtonStyle::Primary, 48);
  At(engine::UiRect(create.object), {0.5f, 0}, {0, 90}, {560, 120});
  OnClick(create.button, screen, &MiniGameStatsScreenController::OnCreateAccount);
  // This handle holds the whole panel, not just its button, so showing or hiding it takes the
  // message and the button together.
  screen->_joinButton = join;
}

// The play button, or the tutorial button while the game's tutorials are unfinished.
void PlayButtons(engine::World& world, SceneObject* safe, MiniGameStatsScreenController* screen) {
  SceneObject* area = engine::CreateUIObject(world, "PlayArea", safe);
  // Centred 125 above the bottom and 150 high, so it spans 50 to 200 within the 250 kept free
  // below the tab area.
  At(engine::UiRect(area), {0.5f, 0}, {0, kBottomArea / 2}, {560, 150});
  // Play, tutorial and coming-soon each fill the same area and would cover one another, so the
  // latter two are switched off as they are built.
  engine::ButtonParts play = AppLook::Button(area, "PlayButton", "home_play", ButtonStyle::Primary, 60);
  engine::UiRect(play.object)->Stretch();
  OnClick(play.button, screen, &PlayGameOrTutorialButtonController::OnPlayButton);
  screen->_playButton = play.button;
  screen->_colorGraphics.emplace_back(play.image);
  engine::ButtonParts tutorial = AppLook::Button(area, "TutorialButton", "", ButtonStyle::Primary, 46);
  engine::UiRect(tutorial.object)->Stretch();
  OnClick(tutorial.button, screen, &PlayGameOrTutorialButtonController::OnPlayTutorialButton);
  screen->_tutorialButton = tutorial.button;
  screen->_tutorialButtonText = tutorial.label;
  screen->_colorGraphics.emplace_back(tutorial.image);
  tutorial.object->SetActive(false);
  engine::Image* coming = AppLook::Panel(area, "ComingSoon", Theme(Role::InactiveSupport), "panel_40");
  coming->GetRectTransform()->Stretch();
  engine::Label* comingText =
      AppLook::KeyText(coming->Owner(), "Text", "home_coming_soon", 48, Theme(Role::BodyPrimary), true);
  engine::PlaceRect(comingText->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-48, -20});
  AppLook::FitText(comingText, 28);
  coming->Owner()->SetActive(false);
  screen->_comingSoonContent = coming->Owner();
}

void BuildStatsScreen(engine::World& world, SceneObject* root) {
  auto* screen = root->AddComponent<MiniGameStatsScreenController>();
  screen->_miniGameStatsPrefabs = {std::string(StatsTemplates::kHistoryTab),
                                   std::string(StatsTemplates::kPlayerStatsTab),
                                   std::string(LeaderboardTemplates::kTab)};
  AppLook::Panel(root, "Background", Theme(Role::Background), "")->GetRectTransform()->Stretch();
  SceneObject* safe = engine::CreateUIObject(world, "Safe", root);
  engine::UiRect(safe)->Stretch();
  safe->AddComponent<SafeScreenSizer>();
  Title(world, safe, screen);
  Tabs(world, safe, screen);

  SceneObject* content = engine::CreateUIObject(world, "TabArea", safe);
  engine::RectTransform* area = engine::UiRect(content);
  area->SetAnchors({0, 0}, {1, 1});
  // Offsets are insets from the stretched anchors, so the upper pair is negative. On a full 1080 ×
  // 1920 area this leaves 1080 - 48 = 1032 wide and 1920 - 250 - 536 = 1134 high.
  area->SetOffsetMin({kSideMargin, kBottomArea});
  area->SetOffsetMax({-kSideMargin, -kContentTop});
  SceneObject* tabs = engine::CreateUIObject(world, "TabScreens", content);
  engine::UiRect(tabs)->Stretch();
  screen->_miniGameStatsContainer = tabs->AddComponent<SequencedContainer>();
  // Called after `TabScreens` is made: later siblings are drawn over earlier ones, which puts the
  // messages above the tabs.
  Messages(content, screen);
  PlayButtons(world, safe, screen);
}

}  // namespace

void RegisterStatsScreenTemplates(engine::World& world) {
  engine::TemplateRegistry::Of(world).Register(kStatsTitleTemplate, BuildTitle);
  StatsTemplates::RegisterGraphTemplates(world);
  StatsTemplates::RegisterHistoryTemplates(world);
  StatsTemplates::RegisterPlayerStatsTemplates(world);
  LeaderboardTemplates::RegisterLeaderboardTemplates(world);
  using S = BaseGameStates;
  // The root passed on is the state's own object, so the controller sits beside the state
  // component and goes when that object is destroyed.
  RegisterStateTemplate<MiniGameStatsState>(
      engine::TemplateRegistry::Of(world), StateTemplatePath(S::MiniGameStatsState),
      engine::NameOf(S::MiniGameStatsState),
      [](engine::World& w, MiniGameStatsState* state) { BuildStatsScreen(w, state->Owner()); });
}
