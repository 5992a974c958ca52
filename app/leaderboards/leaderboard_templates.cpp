#include "app/leaderboards/leaderboard_templates.h"

#include <algorithm>
#include <string>

#include "app/leaderboards/leaderboard_item.h"
#include "app/leaderboards/leaderboard_sub_screen.h"
#include "app/leaderboards/results_leaderboard.h"
#include "app/stats/stats_look.h"
#include "app/stats/stats_templates.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_builder.h"
#include "ui/localization/localizer.h"
#include "ui/sequence/sequenced_graphics.h"
#include "ui/sequence/sequenced_transforms.h"

namespace LeaderboardTemplates {

namespace {

using engine::SceneObject;
using engine::Vector2;
using Role = ColorPaletteLookups;
using StatsTemplates::KeyText;
using StatsTemplates::Panel;
using StatsTemplates::Text;
using StatsTemplates::Theme;
using StatsTemplates::WithAlpha;

engine::AnimationCurve EaseOut() {
  return engine::AnimationCurve::Polyline({{0, 0}, {0.3f, 0.6f}, {0.6f, 0.9f}, {1, 1}});
}

// A row's entrance: it fades in while it grows to its size (layouts place rows, so nothing
// moves them).
void RowEntrance(SceneObject* root) {
  StatsTemplates::FadeIn(root, 0.3f);
  auto* grow = root->AddComponent<SequencedRectTransform>();
  grow->_animateScale = true;
  grow->_scaleOffset = {-0.08f, -0.08f, 0};
  grow->_scaleCurveX = EaseOut();
  grow->_scaleCurveY = EaseOut();
  grow->SetDuration(0.3f);
}

struct RowLook {
  float height;
  const char* placementSprite;  // the placement background
  engine::Color frame;          // the background fill's own colour
  engine::Color placement;      // the placement background's own colour
  engine::Color base;           // the panel under it all
  float text = 0;               // the row height the text is sized for; 0: its own
};

SceneObject* BuildRow(engine::World& world, SceneObject* parent, const char* name,
                      const RowLook& look) {
  SceneObject* root = engine::CreateUIObject(world, name, parent);
  engine::PlaceRect(engine::UiRect(root), {0, 1}, {1, 1}, {0, 0}, {0, look.height}, {0.5f, 1});
  auto* element = root->AddComponent<engine::LayoutElement>();
  element->SetPreferredHeight(look.height);
  element->SetMinHeight(look.height);
  Panel(root, "Base", look.base, "panel_24")->GetRectTransform()->Stretch();
  engine::Image* frame = Panel(root, "Frame", look.frame, "outline_24");
  frame->GetRectTransform()->Stretch();
  // A compact row (text sized for a taller one) gives its texts more of its room, so that they
  // read on a phone.
  const bool compact = look.text > 0;
  // An oval badge: "10th" reads inside it at the rows' text size, clear of its rim (in a compact
  // row's low disc, a little smaller).
  const float disc = look.height - (compact ? 8 : 16);
  const float badge = disc * (compact ? 1.6f : 1.5f);
  engine::Image* placement = Panel(root, "Placement", look.placement, look.placementSprite);
  engine::PlaceRect(placement->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {17 + badge / 2, 0},
                    {badge, disc});
  const float text = look.text > 0 ? look.text : look.height;
  const float placeSize = text * (compact ? 0.29f : 0.3f);
  engine::Label* place = Text(root, "PlacementText", "", placeSize, Theme(Role::BodyPrimary));
  place->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  place->SetWordWrapping(false);
  // Inside the disc, clear of its rim; tall enough for a readable size in a small disc.
  place->SetAutoSizing(true);
  place->SetFontSizeRange(text * 0.28f, placeSize);
  engine::PlaceRect(place->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {17 + badge / 2, 0},
                    {badge * 0.64f, std::max(disc * 0.46f, 46.0f)});
  engine::Label* playerName = Text(root, "Name", "", text * 0.34f, Theme(Role::BodyPrimary));
  playerName->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  playerName->SetWordWrapping(false);
  // Every row's name at one size; the row cuts a name too long for it short ("…").
  engine::RectTransform* nameRect = playerName->GetRectTransform();
  nameRect->SetAnchors({0, 0}, {1, 1});
  nameRect->SetOffsetMin({badge + (compact ? 28.0f : 40.0f), 0});
  nameRect->SetOffsetMax({compact ? -200.0f : -250.0f, 0});
  engine::Label* score =
      Text(root, "Score", "", text * (compact ? 0.32f : 0.36f), Theme(Role::BodyPrimary), true);
  score->SetAlignment(engine::HorizontalAlignment::Right, engine::VerticalAlignment::Middle);
  engine::PlaceRect(score->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {-30, 0}, {230, look.height},
                    {1, 0.5f});
  auto* item = root->AddComponent<LeaderboardItem>();
  item->_backgroundFill = frame;
  item->_placementBackgroundFill = placement;
  item->_placementText = place;
  item->_nameText = playerName;
  item->_scoreText = score;
  item->_backgroundFillColor = look.frame;
  item->_placementBackgroundFillColor = look.placement;
  RowEntrance(root);
  return root;
}

SceneObject* BuildStatsRow(engine::World& world, SceneObject* parent) {
  // The placement sits in a ring, so a highlighted ring keeps the gold number readable.
  return BuildRow(world, parent, "LeaderboardRow",
                  {112, "ring", Theme(Role::Divider), Theme(Role::Divider),
                   WithAlpha(Theme(Role::Background), 0.6f)});
}

SceneObject* BuildResultsRow(engine::World& world, SceneObject* parent) {
  return BuildRow(world, parent, "ResultsRow",
                  {100, "circle", Theme(Role::Divider), Theme(Role::Background),
                   WithAlpha(Theme(Role::Background), 0.6f)});
}

SceneObject* BuildResultsPlayerRow(engine::World& world, SceneObject* parent) {
  return BuildRow(world, parent, "ResultsPlayerRow",
                  {100, "circle", Theme(Role::Divider), Theme(Role::Background),
                   Theme(Role::BannerColorDefault)});
}

// The results screen's rows: five fit its leaderboard area, their text as large as the full
// rows' so that it reads on a phone.
constexpr float kCompactRowHeight = 68;
constexpr float kCompactRowSpacing = 8;
constexpr float kCompactRowText = 100;

SceneObject* BuildCompactRow(engine::World& world, SceneObject* parent) {
  return BuildRow(world, parent, "ResultsRow",
                  {kCompactRowHeight, "circle", Theme(Role::Divider), Theme(Role::Background),
                   WithAlpha(Theme(Role::Background), 0.6f), kCompactRowText});
}

SceneObject* BuildCompactPlayerRow(engine::World& world, SceneObject* parent) {
  return BuildRow(world, parent, "ResultsPlayerRow",
                  {kCompactRowHeight, "circle", Theme(Role::Divider), Theme(Role::Background),
                   Theme(Role::BannerColorDefault), kCompactRowText});
}

SceneObject* BuildTab(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "LeaderboardsTab", parent);
  engine::UiRect(root)->Stretch();
  auto* tab = root->AddComponent<LeaderboardSubScreen>();
  StatsTemplates::FadeInOut(root, tab);

  StatsTemplates::CycleSwitchParts period = StatsTemplates::CycleSwitch(root, "PeriodSwitch", 3);
  tab->_currentPeriodText = period.label;
  tab->_timeFrameButton = period.markers;
  engine::Handle<LeaderboardSubScreen> self(tab);
  period.button->onClick.AddPersistentBoundListener(tab, [self] {
    if (LeaderboardSubScreen* t = self.Get()) t->OnPeriodChanged();
  });

  SceneObject* entries = engine::CreateUIObject(world, "Entries", root);
  engine::RectTransform* entriesRect = engine::UiRect(entries);
  entriesRect->SetAnchors({0, 0}, {1, 1});
  entriesRect->SetOffsetMin({0, 0});
  entriesRect->SetOffsetMax({0, -150});
  auto* entriesGroup = entries->AddComponent<engine::CanvasGroup>();
  entriesGroup->SetAlpha(0);
  tab->_entriesCanvas = entriesGroup;

  constexpr float kTopHeight = 3 * 112 + 2 * 12;
  SceneObject* topRows = engine::CreateUIObject(world, "TopRows", entries);
  engine::PlaceRect(engine::UiRect(topRows), {0, 1}, {1, 1}, {0, 0}, {0, kTopHeight}, {0.5f, 1});
  SequencedContainer* top = StatsTemplates::ListContainer(topRows, 12, 0.3f, false);
  tab->_topLeaderboardContainer = top;
  for (int i = 0; i < 3; ++i) {
    SceneObject* row = BuildStatsRow(world, topRows);
    row->SetActive(false);
    auto* item = row->GetComponent<LeaderboardItem>();
    tab->_topLeaderboardItems.push_back(item);
    for (SequencedElement* e : row->GetComponents<SequencedElement>()) top->_elements.push_back(e);
  }

  // Three dots between the leaders and the rows around the player.
  SceneObject* gap = engine::CreateUIObject(world, "Gap", entries);
  tab->_gapMarker = gap;
  engine::PlaceRect(engine::UiRect(gap), {0.5f, 1}, {0.5f, 1}, {0, -kTopHeight - 12}, {90, 36},
                    {0.5f, 1});
  for (int i = 0; i < 3; ++i) {
    engine::Image* dot = Panel(gap, "Dot", Theme(Role::BodyTertiary), "circle");
    engine::PlaceRect(dot->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {(i - 1) * 28.0f, 0},
                      {10, 10});
  }

  StatsTemplates::ScrollParts list = StatsTemplates::ScrollList(entries, "Scroll");
  SceneObject* scroll = list.view;
  engine::RectTransform* scrollRect = engine::UiRect(scroll);
  scrollRect->SetOffsetMax({0, -(kTopHeight + 60)});
  engine::ScrollRect* scrollView = list.scroll;
  SequencedContainer* proximal = StatsTemplates::ListContainer(list.content, 12, 0.45f, true);
  tab->_scrollRect = scrollView;
  tab->_maskTransform = scrollRect;
  tab->_proximalLeaderboardContainer = proximal;
  tab->_leaderboardItemPrefab = std::string(kRow);

  SceneObject* spinner = engine::CreateUIObject(world, "SpinnerHolder", scroll);
  engine::PlaceRect(engine::UiRect(spinner), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  tab->_spinnerHolder = spinner;

  // A board without a score says so, where the other tabs say it.
  tab->_emptyMessage = StatsTemplates::MessagePanel(root, "EmptyMessage", AppLook::IconKind::Stats,
                                                    "stats_noDataAvailable", 420, 0);
  return root;
}

// The results leaderboard: the period switch, the column headings and the rows. The block
// (940 × 760) has the switch over the rows; the results screen's (its leaderboard area, 1000 ×
// 380) has it on the left of five shorter rows and no headings.
SceneObject* BuildResultsBoard(engine::World& world, SceneObject* parent, bool compact) {
  SceneObject* root = engine::CreateUIObject(world, "ResultsLeaderboard", parent);
  if (compact)
    engine::UiRect(root)->Stretch();
  else
    engine::PlaceRect(engine::UiRect(root), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {940, 760});
  auto* controller = root->AddComponent<ResultsScreenLeaderBoardController>();

  StatsTemplates::CycleSwitchParts period =
      StatsTemplates::CycleSwitch(root, "PeriodSwitch", 3, compact ? 340 : 480);
  if (compact)
    engine::PlaceRect(engine::UiRect(period.object), {0, 0.5f}, {0, 0.5f}, {0, 0}, {340, 128},
                      {0, 0.5f});
  auto* periodText = period.label->Owner()->AddComponent<Localizer>();
  periodText->key = "leaderboard_daily";
  controller->_currentPeriodText = periodText;
  controller->_timeFrameButton = period.markers;
  engine::Handle<ResultsScreenLeaderBoardController> self(controller);
  period.button->onClick.AddPersistentBoundListener(controller, [self] {
    if (ResultsScreenLeaderBoardController* c = self.Get()) c->OnPeriodChanged();
  });

  if (!compact) {
    SceneObject* headers = engine::CreateUIObject(world, "Headers", root);
    engine::PlaceRect(engine::UiRect(headers), {0, 1}, {1, 1}, {0, -150}, {0, 44}, {0.5f, 1});
    // Over the rows' columns: the place disc (centred at 59), the name (from 134), the score.
    auto heading = [&](const char* name, std::string_view key, Vector2 anchor, Vector2 pivot,
                       float x, float width, engine::HorizontalAlignment align) {
      engine::Label* label = KeyText(headers, name, key, 28, Theme(Role::BodyTertiary), true);
      label->SetAlignment(align, engine::VerticalAlignment::Middle);
      label->SetAutoSizing(true);
      label->SetFontSizeRange(20, 28);
      engine::PlaceRect(label->GetRectTransform(), anchor, anchor, {x, 0}, {width, 44}, pivot);
    };
    heading("Rank", "stats_leaderboard_rank", {0, 0.5f}, {0.5f, 0.5f}, 59, 118,
            engine::HorizontalAlignment::Center);
    heading("Player", "stats_leaderboard_player", {0, 0.5f}, {0, 0.5f}, 134, 400,
            engine::HorizontalAlignment::Left);
    heading("Score", "graph_names_score", {1, 0.5f}, {1, 0.5f}, -30, 260,
            engine::HorizontalAlignment::Right);
    headers->SetActive(false);
    controller->_headers = headers;
  }

  SceneObject* rows = engine::CreateUIObject(world, "Rows", root);
  engine::RectTransform* rowsRect = engine::UiRect(rows);
  rowsRect->SetAnchors({0, 0}, {1, 1});
  rowsRect->SetOffsetMin({compact ? 364.0f : 0.0f, 0});
  rowsRect->SetOffsetMax({0, compact ? 0.0f : -206.0f});
  SequencedContainer* content =
      StatsTemplates::ListContainer(rows, compact ? kCompactRowSpacing : 10, 0.4f, false);
  // Beside the period switch a short board sits level with it, not at the top of its place.
  if (compact)
    rows->GetComponent<engine::VerticalLayoutGroup>()->SetChildAlignment(
        engine::TextAnchor::MiddleCenter);
  rows->SetActive(false);
  controller->_leaderboardContent = content;
  controller->_leaderboardItemPrefab = std::string(compact ? kResultsScreenRow : kResultsRow);
  controller->_playerLeaderboardItemPrefab =
      std::string(compact ? kResultsScreenPlayerRow : kResultsPlayerRow);

  // Over the rows (not among them: the rows' order is their place in the list).
  SceneObject* spinner = engine::CreateUIObject(world, "SpinnerPosition", root);
  engine::PlaceRect(engine::UiRect(spinner), {0.5f, 0.5f}, {0.5f, 0.5f},
                    compact ? Vector2{162, 0} : Vector2{0, -100}, {10, 10});
  controller->_spinnerPositionObj = spinner;
  return root;
}

}  // namespace

void RegisterLeaderboardTemplates(engine::World& world) {
  engine::TemplateRegistry& t = engine::TemplateRegistry::Of(world);
  t.Register(std::string(kTab), BuildTab);
  t.Register(std::string(kRow), BuildStatsRow);
  t.Register(std::string(kResults), [](engine::World& w, SceneObject* parent) {
    return BuildResultsBoard(w, parent, false);
  });
  t.Register(kResultsLeaderboardTemplate, [](engine::World& w, SceneObject* parent) {
    return BuildResultsBoard(w, parent, true);
  });
  t.Register(std::string(kResultsScreenRow), BuildCompactRow);
  t.Register(std::string(kResultsScreenPlayerRow), BuildCompactPlayerRow);
  t.Register(std::string(kResultsRow), BuildResultsRow);
  t.Register(std::string(kResultsPlayerRow), BuildResultsPlayerRow);
}

}  // namespace LeaderboardTemplates
