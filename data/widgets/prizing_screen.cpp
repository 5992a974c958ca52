#include "data/widgets/prizing_screen.h"

#include <string>

#include "data/local_cache.h"
#include "data/progression_manager.h"
#include "data/widgets/widget_templates.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"
#include "ui/look/app_look.h"
#include "ui/screen/screen_fitting.h"

using AppLook::Role;
using AppLook::Theme;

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
  if (ChallengeGridView* grid = _challengeGrid.Get())
    for (const auto& handle : grid->_gridContainers)
      if (SequencedContainer* container = handle.Get())
        if (engine::SceneObject* card = container->Owner()->Parent(); card && container->ElementCount() == 0)
          card->SetActive(false);
  if (engine::RectTransform* content = _screenContent.Get())
    for (int i = 0; i < 3; ++i) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
}

void BuildPrizingScreen(engine::World& world, engine::SceneObject* root) {
  auto* controller = root->AddComponent<PrizingScreenController>();
  engine::Image* felt = AppLook::Panel(root, "Background", Theme(Role::Background), "");
  felt->GetRectTransform()->Stretch();
  felt->SetRaycastTarget(true);
  engine::SceneObject* safe = engine::CreateUIObject(world, "Safe", root);
  engine::UiRect(safe)->Stretch();
  safe->AddComponent<SafeScreenSizer>();

  engine::SceneObject* content = engine::CreateUIObject(world, "Content", safe);
  engine::PlaceRect(engine::UiRect(content), {0, 1}, {1, 1}, {0, -230}, {-80, 0}, {0.5f, 1});
  auto* column = content->AddComponent<engine::VerticalLayoutGroup>();
  column->SetChildControlSize(true, true);
  column->SetChildForceExpand(true, false);
  column->SetSpacing(26);
  content->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
  controller->_screenContent = engine::UiRect(content);

  auto fixed = [&](engine::SceneObject* o, float height) {
    auto* element = o->AddComponent<engine::LayoutElement>();
    element->SetPreferredHeight(height);
    element->SetMinHeight(height);
  };
  engine::Label* title = AppLook::KeyText(content, "Title", "prizes_title", 72, Theme(Role::Title), true);
  title->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  fixed(title->Owner(), 110);
  engine::Label* intro = AppLook::KeyText(content, "Intro", "prizes_intro", 36, Theme(Role::BodySecondary));
  AppLook::FitText(intro, 24);
  fixed(intro->Owner(), 110);

  auto* grid = content->AddComponent<ChallengeGridView>();
  grid->_challengeGridElementPrefab = kChallengeGridElementTemplate;
  controller->_challengeGrid = grid;
  const std::vector<MiniGames::MiniGameData>& games = MiniGames::GetMiniGameDataList();
  // One card per game in the free build; the real-prize build lists every challenge in one.
  const size_t perGame = games.empty() ? 3 : games.size();
  const size_t count = LocalCache::BuildType == BuildType::F2P ? perGame : 1;
  for (size_t i = 0; i < count; ++i) {
    const std::string key = i < games.size() ? games[i].DisplayNameKey : std::string();
    engine::SceneObject* cardObject = engine::CreateUIObject(world, "GameCard", content);
    engine::Image* frame = AppLook::Card(cardObject, "Frame");
    frame->GetRectTransform()->Stretch();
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
    grid->_gridTitles.emplace_back(heading->Owner());
    engine::SceneObject* cells = engine::CreateUIObject(world, "Grid", cardObject);
    auto* layout = cells->AddComponent<engine::GridLayoutGroup>();
    layout->SetCellSize({220, 220});
    layout->SetSpacing({12, 24});
    layout->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount, 4);
    layout->SetChildAlignment(engine::TextAnchor::UpperCenter);
    cells->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    auto* container = cells->AddComponent<SequencedContainer>();
    container->SetDuration(0.6f);
    grid->_gridContainers.emplace_back(container);
  }
}
