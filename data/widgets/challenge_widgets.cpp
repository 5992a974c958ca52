/*
 * Builds the challenge grid and its cells, and holds the icon and tooltip helpers that the
 * achievements popup uses too. ChallengeGridView::Initialize sorts definitions into containers and
 * creates one ChallengeGridElement for each usable one; the cell instantiates the challenge's
 * icon, attaches a tooltip and styles both by status. A press travels back up through events: the
 * icon raises its event, the cell toggles its tooltip and raises its own, and the view forwards
 * that and sends the analytics. Handlers hold handles rather than raw pointers and check them on
 * each press.
 */
#include "data/widgets/challenge_widgets.h"

#include <algorithm>

#include "data/custom_events.h"
#include "data/local_cache.h"
#include "data/progression_manager.h"
#include "engine/core/world.h"
#include "engine/ui/ui_builder.h"
#include "engine/scene/templates.h"
#include "engine/ui/rect_transform.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"
#include "ui/localization/localization_manager.h"
#include "ui/minigames/mini_games.h"
#include "ui/tutorials/tutorial_services.h"

using Status = AchievementManager::ChallengeStatus;

std::string LocalizedGameName(MiniGames::GameType game) {
  const MiniGames::MiniGameData* data = MiniGames::GetMiniGameData(game);
  return data ? LocalizationManager::TextOf(data->DisplayNameKey) : std::string();
}

engine::Handle<Tooltip> AttachHiddenTooltip(engine::World& world, const std::string& prefab,
                                            engine::SceneObject* icon, engine::Vector2 position) {
  engine::SceneObject* tip = NQCore::NQGoHelpers::InstantiateGo(world, prefab, icon);
  if (!tip) return {};
  tip->SetLocalScale({1, 1, 1});
  if (engine::RectTransform* rect = tip->GetComponent<engine::RectTransform>())
    rect->SetAnchoredPosition(position);
  Tooltip* tooltip = tip->GetComponent<Tooltip>();
  // Hidden here so that callers only set the text and toggle it on a press.
  if (tooltip) tooltip->ShowTooltip(false);
  // The template may lack a Tooltip component, in which case the handle is made from null; callers
  // check Get() before use.
  return engine::Handle<Tooltip>(tooltip);
}

// Changes only the material, so it is independent of SetLocked: a locked icon can be grey as well,
// though its image is not drawn.
void ChallengeIcon::SetGrayscale(bool grayscale) {
  if (engine::Image* image = _iconImage.Get()) image->SetMaterial(grayscale ? _grayscaleMat : nullptr);
}

void ChallengeIcon::SetLocked(bool locked) {
  if (engine::Image* lock = _lockImage.Get()) lock->Owner()->SetActive(locked);
  if (engine::SceneObject* text = _textRoot.Get()) text->SetActive(!locked);
  // Only the image component is disabled, while the lock and the text are switched as whole
  // objects.
  if (engine::Image* image = _iconImage.Get()) image->SetEnabled(!locked);
}

void ChallengeIcon::SetClickable(bool clickable) {
  engine::Button* button = _button.Get();
  if (!button) return;
  button->SetInteractable(clickable);
  // Set together with the interactable flag: with None, a button that cannot be pressed gets no
  // colour tint of its own.
  button->SetTransition(clickable ? engine::Selectable::Transition::ColorTint
                                  : engine::Selectable::Transition::None);
}

void ChallengeGridElement::Initialize(const Definition& definition) {
  // Kept before any check, so ChallengeDefinition() returns what was passed even when no icon can
  // be made.
  challengeDefinition = definition;
  if (!definition) return;
  const ChallengeData* challenge = definition->Challenge.get();
  engine::SceneObject* iconObject =
      challenge ? NQCore::NQGoHelpers::InstantiateGo(world(), challenge->IconPrefab, _iconRoot.Get())
                : nullptr;
  // Covers both a definition without a challenge and a template that makes nothing. Past this
  // point `challenge` is not null.
  if (!iconObject) {
    ZJDebug::LogError("ChallengeGridElement: no icon for challenge " + definition->Id);
    return;
  }
  if (engine::RectTransform* rect = iconObject->GetComponent<engine::RectTransform>())
    engine::PlaceRect(rect, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  _icon = engine::Handle<ChallengeIcon>(iconObject->GetComponent<ChallengeIcon>());

  _tooltip = AttachHiddenTooltip(world(), _tooltipPrefab, iconObject, _tooltipPos);
  Tooltip* tooltip = _tooltip.Get();

  const MiniGames::GameType game = challenge->GameType;
  bool isCurrent = false;
  // Compared by Id, so two definition objects for the same challenge count as equal. Without a
  // ProgressionManager nothing is current, and an active challenge then gets the "complete current
  // challenge" text.
  if (ProgressionManager::Exists())
    if (Definition current = ProgressionManager::Instance()->GetCurrentChallenge(game))
      isCurrent = current->Id == definition->Id;
  const std::string gameName = LocalizedGameName(game);

  ChallengeIcon* icon = _icon.Get();
  switch (definition->Status) {
    case Status::NotActive:
      if (tooltip) tooltip->SetTextKey("achievements_unlock_challenge", {definition->LevelName, gameName});
      // Grayscale is left alone here because locking disables the icon image.
      if (icon) icon->SetLocked(true);
      break;
    case Status::Completed:
      if (tooltip)
        tooltip->SetTextKey("achievement_completed_challenge",
                            {LocalizationManager::TextOf(challenge->CompletionLocalizationId), gameName});
      if (icon) {
        icon->SetLocked(false);
        icon->SetGrayscale(false);
      }
      break;
    case Status::Active:
      if (tooltip)
        tooltip->SetTextKey(isCurrent ? challenge->DescriptionLocalizationId
                                      : std::string("achievements_complete_current_challenge"));
      if (icon) {
        icon->SetLocked(false);
        icon->SetGrayscale(true);
      }
      break;
  }
  if (!icon) return;
  icon->SetClickable(true);
  // The handler goes through the cell instead of the tooltip, so that one press both toggles the
  // tooltip and raises the cell's event.
  engine::Handle<ChallengeGridElement> self(this);
  icon->OnIconButtonPressed.AddBound(this, [self] {
    if (ChallengeGridElement* cell = self.Get()) cell->ChallengeTapped();
  });
}

void ChallengeGridElement::ChallengeTapped() {
  if (Tooltip* tooltip = _tooltip.Get()) tooltip->ToggleTooltip();
  OnChallengeTapped.Invoke(challengeDefinition);
}

void ChallengeGridView::Initialize(const AchievementManager::Definitions& definitions) {
  // Cells are built once. Later calls ignore `definitions` and only replay the animation, so a
  // changed list does not reach the grid through this method.
  if (!_initialized) {
    const bool free = LocalCache::BuildType == BuildType::F2P;
    for (const auto& title : _gridTitles)
      if (engine::SceneObject* t = title.Get()) t->SetActive(free);
    // Starts at 1 because container 0 is used in both builds and keeps its own active state.
    for (size_t i = 1; i < _gridContainers.size(); ++i)
      if (SequencedContainer* c = _gridContainers[i].Get()) c->Owner()->SetActive(free);
    engine::Handle<ChallengeGridView> self(this);
    for (const Definition& definition : definitions) {
      if (!definition || !definition->Challenge) {
        ZJDebug::LogError("ChallengeGridView: a challenge without its asset is left out: " +
                          (definition ? definition->Id : std::string("?")));
        continue;
      }
      const int game = static_cast<int>(definition->Challenge->GameType);
      // In the free build a game value of 3 goes to container 2; max keeps the values 0 and 1 both
      // at container 0, where 0 - 1 would otherwise turn into a huge index. In the other build
      // every challenge shares container 0.
      const size_t index = free ? static_cast<size_t>(std::max(game - 1, 0)) : 0;
      SequencedContainer* container =
          index < _gridContainers.size() ? _gridContainers[index].Get() : nullptr;
      // Reached when the index is past the list or the handle is empty; only this challenge is
      // skipped and the loop goes on.
      if (!container) {
        ZJDebug::LogError("ChallengeGridView: no grid for challenge " + definition->Id);
        continue;
      }
      auto* cell = container->InstantiateElement<ChallengeGridElement>(_challengeGridElementPrefab);
      if (!cell) continue;
      cell->Initialize(definition);
      cell->OnChallengeTapped.AddBound(this, [self](const Definition& tapped) {
        if (ChallengeGridView* view = self.Get()) view->ChallengeTapped(tapped);
      });
    }
    _initialized = true;
    // Runs after the loop, when the containers already hold their cells.
    for (const auto& handle : _gridContainers)
      if (SequencedContainer* c = handle.Get()) c->Initialize(nullptr);
  }
  for (const auto& handle : _gridContainers)
    if (SequencedContainer* c = handle.Get()) c->PlayAnimation(nullptr, 1);
}

void ChallengeGridView::ChallengeTapped(const Definition& definition) {
  // Listeners are told first and also receive a null definition; the analytics below need a real
  // one.
  OnChallengeTapped.Invoke(definition);
  if (!definition) return;
  // `completed` is true only for Completed, so active and locked challenges are both reported as
  // false.
  ChallengeTappedAnalytics(definition->Id, definition->Status == Status::Completed,
                           TutorialServices::Provider()->TutorialInProgress());
}

void ChallengeGridView::ChallengeTappedAnalytics(const std::string& challengeId, bool completed,
                                                 bool isTutorial) {
  CustomEvents::Parameters body = CustomEvents::ChallengeTapped::Body(challengeId, completed, isTutorial);
  CustomEvents::SendCustomEvent(std::string(CustomEvents::ChallengeTapped::Key), body);
}
