#pragma once
// The player's challenges on screen: the icon of one challenge, a grid cell with its tooltip,
// and the grid of every challenge on the prizes screen.
//
// `ChallengeIcon` (root of a challenge's icon template, the challenge's `IconPrefab`):
// `SetGrayscale` (icon image material: the grey one, or the image's default), `SetLocked` (lock
// shown; the icon's own text and image shown only when unlocked), `SetClickable` (button
// interactable, colour-tint transition when clickable, none otherwise); its button raises
// `OnIconButtonPressed`.
//
// `ChallengeGridElement::Initialize(definition)`: the icon stretched over `_iconRoot`, a hidden
// tooltip on it (scale 1, at `_tooltipPos`), the definition kept; the tooltip text and the icon's
// look by status:
//   NotActive: "achievements_unlock_challenge" (level name, game name), locked;
//   Completed: "achievement_completed_challenge" (completion text, game name), in colour;
//   Active:    the challenge's description when it is the game's current challenge, else
//              "achievements_complete_current_challenge"; grey.
// The game name is the localized `DisplayNameKey` of the game's registry entry. The icon is
// clickable; a press toggles the tooltip, then raises `OnChallengeTapped`.
//
// `ChallengeGridView::Initialize(definitions)`: the first call builds the grid (titles and every
// container after the first shown only in the free build; each definition's cell goes into
// container game − 1 in the free build, container 0 in the real-prize build, in list order;
// then every container is put at its start pose); every call then plays every container. A tap
// raises `OnChallengeTapped`, then sends "challenges_tapped" (id, completed, tutorial running).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/achievement_manager.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/material.h"
#include "engine/ui/selectable.h"
#include "ui/sequence/sequenced_container.h"
#include "ui/widgets/tooltip.h"

class ChallengeIcon : public engine::Component {
 public:
  std::shared_ptr<engine::Material> _grayscaleMat;
  engine::Handle<engine::Image> _lockImage;
  engine::Handle<engine::SceneObject> _textRoot;
  engine::Handle<engine::Image> _iconImage;
  engine::Handle<engine::Button> _button;
  engine::Event<> OnIconButtonPressed;

  void SetGrayscale(bool grayscale);
  void SetLocked(bool locked);
  void SetClickable(bool clickable);
  void OnIconButton() { OnIconButtonPressed.Invoke(); }
};

class ChallengeGridElement : public engine::Component {
 public:
  using Definition = AchievementManager::Definition;

  std::string _tooltipPrefab;  // template path
  engine::Vector2 _tooltipPos{};
  engine::Handle<engine::SceneObject> _iconRoot;
  engine::Event<const Definition&> OnChallengeTapped;

  void Initialize(const Definition& definition);
  void ChallengeTapped();

  const Definition& ChallengeDefinition() const { return challengeDefinition; }
  Tooltip* TooltipInstance() const { return _tooltip.Get(); }
  ChallengeIcon* Icon() const { return _icon.Get(); }

 private:
  engine::Handle<Tooltip> _tooltip;
  engine::Handle<ChallengeIcon> _icon;
  Definition challengeDefinition;
};

class ChallengeGridView : public engine::Component {
 public:
  using Definition = AchievementManager::Definition;

  std::string _challengeGridElementPrefab;  // template path
  std::vector<engine::Handle<SequencedContainer>> _gridContainers;
  std::vector<engine::Handle<engine::SceneObject>> _gridTitles;
  engine::Event<const Definition&> OnChallengeTapped;

  void Initialize(const AchievementManager::Definitions& definitions);
  void ChallengeTapped(const Definition& definition);
  static void ChallengeTappedAnalytics(const std::string& challengeId, bool completed,
                                       bool isTutorial);
  bool Initialized() const { return _initialized; }

 private:
  bool _initialized = false;
};

// The localized display name of a game (its registry entry's DisplayNameKey; empty without one).
std::string LocalizedGameName(MiniGames::GameType game);

// Instantiates the tooltip template on `icon` at scale 1 and `position`, hidden; null without it.
engine::Handle<Tooltip> AttachHiddenTooltip(engine::World& world, const std::string& prefab,
                                            engine::SceneObject* icon, engine::Vector2 position);
