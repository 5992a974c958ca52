// The player-stats tab: its heading and page title, the time-frame switch, the pager of graph
// pages and the footer of page indicators.

#include <string>

#include "app/home/home_templates.h"
#include "app/home/horizontal_scroll_layout.h"
#include "app/home/mini_game_home_screen_controller.h"
#include "app/stats/player_stats.h"
#include "app/stats/stats_templates.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"
#include "ui/sequence/sequenced_container.h"
#include "ui/sequence/sequenced_transforms.h"

namespace StatsTemplates {

namespace {

using engine::SceneObject;
using Role = ColorPaletteLookups;

constexpr float kTitleHeight = 150;
constexpr float kSwitchHeight = 128;
constexpr float kFooterHeight = 70;

// A footer dot: the home screen's dot inside a holder that pops in with the footer. The footer
// plays its holders only, so the dots keep their selected and deselected colours.
SceneObject* BuildIndicator(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "StatsPageIndicator", parent);
  engine::PlaceRect(engine::UiRect(root), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {34, 34});
  auto* pop = root->AddComponent<SequencedRectTransform>();
  pop->_animateScale = true;
  pop->_scaleOffset = {-1, -1, 0};
  pop->SetDuration(0.25f);
  SceneObject* dot = engine::TemplateRegistry::Of(world).Instantiate(kPageIndicatorTemplate, root);
  auto* indicator = root->AddComponent<PageIndicator>();
  if (dot)  // the dot starts deselected
    for (SequencedElement* element : dot->GetComponents<SequencedElement>()) element->Initialize(nullptr);
  if (auto* inner = dot ? dot->GetComponent<PageIndicator>() : nullptr) {
    indicator->_onSelectedSequence = inner->_onSelectedSequence;
    indicator->_onDeselectedSequence = inner->_onDeselectedSequence;
    indicator->_sequencedUiImage = inner->_sequencedUiImage;
  }
  return root;
}

SceneObject* BuildTab(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "PlayerStatsTab", parent);
  engine::UiRect(root)->Stretch();
  auto* tab = root->AddComponent<PlayerStatsSubScreen>();
  FadeInOut(root, tab);
  tab->_graphPrefabs = {std::string(kLineGraph), std::string(kVerticalBarGraph),
                        std::string(kHorizontalBarGraph), std::string(kMiscGraph)};

  // The heading over the page's title; the title pops in on every page change.
  engine::Label* heading = Text(root, "Heading", "", 30, Theme(Role::BodyTertiary), true);
  heading->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Top);
  engine::PlaceRect(heading->GetRectTransform(), {0, 1}, {1, 1}, {0, -6}, {-80, 40}, {0.5f, 1});
  tab->_statsText = heading;
  engine::Label* title = Text(root, "PageTitle", "", 54, Theme(Role::Title), true);
  title->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  title->SetAutoSizing(true);
  title->SetFontSizeRange(34, 54);
  engine::PlaceRect(title->GetRectTransform(), {0, 1}, {1, 1}, {0, -50}, {-80, 80}, {0.5f, 1});
  tab->_stateNameText = title;
  auto* pop = title->Owner()->AddComponent<SequencedRectTransform>();
  pop->_animateScale = true;
  pop->_scaleOffset = {-0.12f, -0.12f, 0};
  pop->SetDuration(0.25f);
  auto* onPage = title->Owner()->AddComponent<SequenceHandler>();
  onPage->_sequencedElements = {SequenceInfo(pop)};
  tab->_onPageChangedSequence = onPage;

  // The pages: a strip in a masked viewport as wide as the screen, dragged anywhere over it,
  // from the title down; the pages with a time frame leave the switch's band free.
  SceneObject* pages = engine::CreateUIObject(world, "Pages", root);
  engine::RectTransform* pagesRect = engine::UiRect(pages);
  pagesRect->SetAnchors({0, 0}, {1, 1});
  pagesRect->SetOffsetMin({0, kFooterHeight});
  pagesRect->SetOffsetMax({0, -kTitleHeight});
  tab->_timeFrameBand = kSwitchHeight + 10;
  pages->AddComponent<engine::RectMask2D>();
  auto* graphs = pages->AddComponent<SequencedContainer>();
  graphs->_affectActiveIndexOnly = true;
  tab->_graphContainer = graphs;
  SceneObject* strip = engine::CreateUIObject(world, "Pager", pages);
  engine::PlaceRect(engine::UiRect(strip), {0.5f, 0}, {0.5f, 1}, {0, 0}, {1080, 0});
  engine::Image* catcher = Panel(strip, "DragArea", {0, 0, 0, 0}, "");
  catcher->GetRectTransform()->Stretch();
  catcher->SetRaycastTarget(true);
  tab->_horizontalScroll = strip->AddComponent<HorizontalScrollLayout>();

  // The time-frame switch under the title, over the pages (it takes the taps there).
  SceneObject* switchArea = engine::CreateUIObject(world, "TimeFrameArea", root);
  engine::PlaceRect(engine::UiRect(switchArea), {0, 1}, {1, 1}, {0, -kTitleHeight},
                    {0, kSwitchHeight}, {0.5f, 1});
  CycleSwitchParts cycle = CycleSwitch(switchArea, "TimeFrame", 4);
  tab->_timeFrame = cycle.markers;
  tab->_timeframeText = cycle.label;
  engine::Handle<PlayerStatsSubScreen> self(tab);
  cycle.button->onClick.AddPersistentBoundListener(tab, [self] {
    if (PlayerStatsSubScreen* t = self.Get()) t->OnGraphTimeframeButton();
  });

  // One dot per page at the bottom.
  SceneObject* footer = engine::CreateUIObject(world, "Footer", root);
  engine::PlaceRect(engine::UiRect(footer), {0.5f, 0}, {0.5f, 0}, {0, kFooterHeight / 2},
                    {480, 50});
  auto* row = footer->AddComponent<engine::HorizontalLayoutGroup>();
  row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  row->SetSpacing(36);
  row->SetChildControlSize(false, false);
  row->SetChildForceExpand(false, false);
  tab->_footerSequencedContainer = footer->AddComponent<SequencedContainer>();
  tab->_footerPageIndicatorPrefab = std::string(kPageIndicator);
  return root;
}

}  // namespace

void RegisterPlayerStatsTemplates(engine::World& world) {
  engine::TemplateRegistry& t = engine::TemplateRegistry::Of(world);
  t.Register(std::string(kPlayerStatsTab), BuildTab);
  t.Register(std::string(kPageIndicator), BuildIndicator);
}

}  // namespace StatsTemplates
