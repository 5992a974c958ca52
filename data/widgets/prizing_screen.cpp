/*
 * Builds the prizes screen's object tree and later fills it with challenges. BuildPrizingScreen
 * adds the controller to the root first and stores handles to the parts in it as they are made;
 * Initialize works only through those handles, so it has to run after the build. The build gives
 * each grid of cells a provisional size and column count, because the number of challenges is
 * known only in Initialize. That method hands out the challenges, hides cards left without any,
 * fits the remaining grids together and then lays the column out. The build type is consulted in
 * both steps and must be the same in both.
 */
#include "data/widgets/prizing_screen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/local_cache.h"
#include "data/progression_manager.h"
#include "data/widgets/prize_templates.h"
#include "data/widgets/widget_templates.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"
#include "ui/look/app_look.h"
#include "ui/screen/screen_fitting.h"

using AppLook::Role;
using AppLook::Theme;

namespace {

// The cards' grids of challenges: inside the card's padding, at most five to a row, rows as even
// as the count allows (five as one row, not four and one); every card's cells of one size, the
// size that fits the longest row.
constexpr float kGridWidth = 920;
constexpr float kGridCell = 220;
constexpr float kGridSpacing = 12;
constexpr int kMostPerRow = 5;

// Rounds up twice: first to the fewest rows that hold `count` at five each, then to the columns
// that spread the count over those rows. Six gives 2 rows and 3 columns, seven gives 2 rows and 4
// columns (4 + 3), eleven gives 3 rows and 4 columns (4 + 4 + 3). A count of zero or less gives 1,
// so callers may divide by the result.
int Columns(int count) {
  if (count <= 0) return 1;
  const int rows = (count + kMostPerRow - 1) / kMostPerRow;
  return (count + rows - 1) / rows;
}

// Works in two passes, since the cell size depends on the widest grid of all: the first finds that
// grid, the second applies one size to every grid but a column count of its own. An empty list
// leaves `widest` at 1 and changes nothing.
void FitGridRows(const std::vector<SequencedContainer*>& containers) {
  int widest = 1;
  for (SequencedContainer* container : containers)
    widest = std::max(widest, Columns(container->ElementCount()));
  // Five columns have four gaps: (920 - 48) / 5 = 174.4, floored to 174, so a row takes 918 of the
  // 920. Four columns would allow 221 and are capped at kGridCell, 220.
  const float fit =
      (kGridWidth - kGridSpacing * static_cast<float>(widest - 1)) / static_cast<float>(widest);
  const float cell = std::min(kGridCell, std::floor(fit));
  for (SequencedContainer* container : containers)
    if (auto* layout = container->Owner()->GetComponent<engine::GridLayoutGroup>()) {
      layout->SetCellSize({cell, cell});
      layout->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount,
                            Columns(container->ElementCount()));
    }
}

}  // namespace

// Without a progression manager the challenge list stays empty and the grids are still initialised
// with it. Each handle is tested before use, because which parts exist depends on the build type.
void PrizingScreenController::Initialize(const std::shared_ptr<PrizingData>& prizingData) {
  AchievementManager::Definitions challenges;
  if (ProgressionManager::Exists()) challenges = ProgressionManager::Instance()->GetAllChallenges();
  if (ChallengeGridView* grid = _challengeGrid.Get()) grid->Initialize(challenges);
  if (LocalCache::BuildType == BuildType::RealPrizing) {
    engine::SceneObject* prizes = _prizingGrid.Get();
    if (auto* grid = prizes ? prizes->GetComponent<IPrizeGrid>() : nullptr)
      grid->Initialize(challenges, prizingData);
  } else {
    if (engine::SceneObject* bar = _scrollBar.Get()) bar->SetActive(false);
    if (engine::ScrollRect* scroll = _scrollView.Get()) scroll->SetEnabled(false);
    if (engine::SceneObject* prizes = _prizingGrid.Get()) prizes->SetActive(false);
  }
  // A game without challenges yet (its challenge kinds are not built) shows no empty card.
  if (ChallengeGridView* grid = _challengeGrid.Get()) {
    // Element counts are read only now, after the grid view has been initialised with the
    // challenges. Cards that get hidden stay out of `shown` and so take no part in the common cell
    // size.
    std::vector<SequencedContainer*> shown;
    for (const auto& handle : grid->_gridContainers)
      if (SequencedContainer* container = handle.Get()) {
        // The container sits on the "Grid" object and its parent is the whole card, so switching
        // off the parent removes the heading and frame as well. A container without a parent has
        // no card to hide and is kept.
        if (engine::SceneObject* card = container->Owner()->Parent(); card && container->ElementCount() == 0)
          card->SetActive(false);
        else
          shown.push_back(container);
      }
    FitGridRows(shown);
  }
  // Content, card and cells each take their height from their children, so a new height inside can
  // change what the level outside needs; the pass is repeated to let the nested sizes settle.
  if (engine::RectTransform* content = _screenContent.Get())
    for (int i = 0; i < 3; ++i) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
}

void BuildPrizingScreen(engine::World& world, engine::SceneObject* root) {
  auto* controller = root->AddComponent<PrizingScreenController>();
  engine::Image* felt = AppLook::Panel(root, "Background", Theme(Role::Background), "");
  felt->GetRectTransform()->Stretch();
  // The background takes touches itself, so they do not pass through to whatever lies behind the
  // screen.
  felt->SetRaycastTarget(true);
  engine::SceneObject* safe = engine::CreateUIObject(world, "Safe", root);
  engine::UiRect(safe)->Stretch();
  safe->AddComponent<SafeScreenSizer>();

  // The real-prize build's chests and challenges scroll below the header.
  const bool realPrizing = LocalCache::BuildType == BuildType::RealPrizing;
  engine::SceneObject* holder = safe;
  engine::ScrollRect* scroll = nullptr;
  if (realPrizing) {
    holder = engine::CreateUIObject(world, "ScrollView", safe);
    // Height reduced by 230 and centre moved down by 115: the top edge drops by 230 while the
    // bottom edge stays where it was.
    engine::PlaceRect(engine::UiRect(holder), {0, 0}, {1, 1}, {0, -115}, {0, -230});
    engine::CreateImage(holder, "Hit", engine::Color(0, 0, 0, 0))->GetRectTransform()->Stretch();
    holder->AddComponent<engine::RectMask2D>();
    scroll = holder->AddComponent<engine::ScrollRect>();
    scroll->SetHorizontal(false);
    scroll->SetMovementType(engine::ScrollRect::MovementType::Elastic);
    controller->_scrollView = scroll;
  }
  engine::SceneObject* content = engine::CreateUIObject(world, "Content", holder);
  // In the free build nothing above has left room for the header, so the content itself starts 230
  // down; inside the scroll view that offset is already made. The width is 80 less than the
  // holder's: 1080 leaves 1000, and a card's padding of 40 on either side leaves the 920 of
  // kGridWidth. These numbers have to change together.
  engine::PlaceRect(engine::UiRect(content), {0, 1}, {1, 1}, {0, realPrizing ? 0.0f : -230.0f}, {-80, 0},
                    {0.5f, 1});
  if (scroll) scroll->SetContent(engine::UiRect(content));
  auto* column = content->AddComponent<engine::VerticalLayoutGroup>();
  column->SetChildControlSize(true, true);
  column->SetChildForceExpand(true, false);
  column->SetSpacing(26);
  content->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
  controller->_screenContent = engine::UiRect(content);

  // Minimum and preferred height are set alike, so the column cannot squeeze the row when space is
  // short.
  auto fixed = [&](engine::SceneObject* o, float height) {
    auto* element = o->AddComponent<engine::LayoutElement>();
    element->SetPreferredHeight(height);
    element->SetMinHeight(height);
  };
  engine::Label* title = AppLook::KeyText(content, "Title", realPrizing ? "prizes_screen_title" : "prizes_title",
                                          72, Theme(Role::Title), true);
  title->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  fixed(title->Owner(), 110);
  engine::Label* intro = AppLook::KeyText(content, "Intro", realPrizing ? "prizes_screen_subtitle" : "prizes_intro",
                                          36, Theme(Role::BodySecondary));
  AppLook::FitText(intro, 24);
  fixed(intro->Owner(), 110);
  // The column stacks its children in the order they are created, which puts the prize grid
  // between the intro and the challenge cards.
  if (realPrizing) controller->_prizingGrid = BuildPrizeGrid(world, content, root);

  auto* grid = content->AddComponent<ChallengeGridView>();
  grid->_challengeGridElementPrefab = kChallengeGridElementTemplate;
  controller->_challengeGrid = grid;
  const std::vector<MiniGames::MiniGameData>& games = MiniGames::GetMiniGameDataList();
  // One card per game in the free build; the real-prize build lists every challenge in one.
  const size_t perGame = games.empty() ? 3 : games.size();
  const size_t count = LocalCache::BuildType == BuildType::F2P ? perGame : 1;
  for (size_t i = 0; i < count; ++i) {
    // The index passes the end of the list only when there are no games at all; the cards then get
    // an empty key and the theme's heading colour.
    const std::string key = i < games.size() ? games[i].DisplayNameKey : std::string();
    engine::SceneObject* cardObject = engine::CreateUIObject(world, "GameCard", content);
    engine::Image* frame = AppLook::Card(cardObject, "Frame");
    frame->GetRectTransform()->Stretch();
    // The frame is a child of a card that stacks its children; leaving it out of the layout keeps
    // it stretched behind the rows instead of becoming one of them.
    frame->Owner()->AddComponent<engine::LayoutElement>()->SetIgnoreLayout(true);
    auto* cardLayout = cardObject->AddComponent<engine::VerticalLayoutGroup>();
    cardLayout->SetPadding({40, 40, 28, 36});
    cardLayout->SetSpacing(18);
    cardLayout->SetChildControlSize(true, true);
    cardLayout->SetChildForceExpand(true, false);
    cardObject->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    engine::Label* heading = AppLook::KeyText(cardObject, "GridTitle", key, 44,
                                              i < games.size() ? games[i].Color : Theme(Role::ContentHeading), true);
    heading->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
    fixed(heading->Owner(), 64);
    // One title and one container are appended per pass, so the same index in both lists means the
    // same card.
    grid->_gridTitles.emplace_back(heading->Owner());
    // This object must stay a direct child of the card: Initialize takes the container's parent to
    // be the card it may hide.
    engine::SceneObject* cells = engine::CreateUIObject(world, "Grid", cardObject);
    auto* layout = cells->AddComponent<engine::GridLayoutGroup>();
    // Starting values, replaced by FitGridRows for each grid that is shown.
    layout->SetCellSize({kGridCell, kGridCell});
    layout->SetSpacing({kGridSpacing, 24});
    layout->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount, 4);
    layout->SetChildAlignment(engine::TextAnchor::UpperCenter);
    cells->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    auto* container = cells->AddComponent<SequencedContainer>();
    container->SetDuration(0.6f);
    grid->_gridContainers.emplace_back(container);
  }
}
