#pragma once
// The achievements popup: it points at a button and shows the current game's open challenge
// and up to three upcoming ones; and the button that opens it with its notification dot.
//
// `AchievementPopupController::Initialize(current, upcoming, target, disablePointer)`:
// - placement: the target (world space) is seen through the UI camera as a viewport point, each
//   coordinate reduced to |remainder after division by 1|, and turned into a position in UI units
//   from the screen's centre; the pointer's x is that x limited to ± half the panel's width (its
//   y kept), and the panel goes to (x − pointer x, y): the panel stays centred and the pointer
//   moves under the target until the target is more than half a panel from the centre;
// - the pointer is hidden with `disablePointer`; the current-challenge panel shows only with a
//   current definition (then `SetData` with its challenge); the upcoming panel gets `SetData`
//   for the first three upcoming definitions, in order.
// - `OnClose`: the sound NQ_Larkmoor_Menu_Soft, then the popup is destroyed.
//
// `CurrentChallengeController::SetData(challenge)`: the icon in a square of the content's
// smaller side; the title and description keys' texts.
// `UpcomingChallengesController::SetData(definition)` (once per upcoming challenge): without an
// icon template logs and adds nothing; else the icon (a square of the content's smaller side)
// with a hidden tooltip (scale 1, at `_tooltipPos`): an open challenge reads
// "achievements_complete_current_challenge" and is grey, a locked one reads
// "achievements_unlock_challenge" (level name, game name) and is locked; a press toggles its
// tooltip.
//
// `AchievementPopupOpener`: before its first frame `Init(_gameType)` unless the type is none;
// `Init(game)` shows the dot (when there is one) exactly when the game has a current challenge;
// the button (`OnOpenAchievementPopupButton`) makes the popup under the overlay canvas with that
// game's current and upcoming challenges (the current game's before `Init`), the target's world
// position and the pointer off, and plays NQ_Larkmoor_Menu_Soft.

#include <memory>
#include <string>

#include "data/achievement_manager.h"
#include "data/challenge_data.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "ui/localization/localizer.h"
#include "ui/minigames/mini_games.h"
#include "ui/widgets/tooltip.h"

class CurrentChallengeController : public engine::Component {
 public:
  engine::Handle<Localizer> _title;
  engine::Handle<Localizer> _description;
  engine::Handle<engine::RectTransform> _iconContent;

  void SetData(const std::shared_ptr<const ChallengeData>& challenge);
  engine::SceneObject* IconObject() const { return _icon.Get(); }

 private:
  engine::Handle<engine::SceneObject> _icon;
};

class UpcomingChallengesController : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> _iconContent;
  std::string _tooltipPrefab;  // template path
  engine::Vector2 _tooltipPos{};

  void SetData(const AchievementManager::Definition& definition);
  int IconCount() const { return _iconCount; }
  Tooltip* LastTooltip() const { return _tooltip.Get(); }

 private:
  engine::Handle<engine::SceneObject> _icon;
  engine::Handle<Tooltip> _tooltip;
  int _iconCount = 0;
};

class AchievementPopupController : public engine::Component {
 public:
  static constexpr int kMaxUpcoming = 3;

  engine::Handle<engine::RectTransform> _infoPoint;
  engine::Handle<engine::RectTransform> _infoBox;
  engine::Handle<CurrentChallengeController> _currentChallenge;
  engine::Handle<UpcomingChallengesController> _upcomingChallenges;

  void Initialize(const AchievementManager::Definition& current,
                  const AchievementManager::Definitions& upcoming, engine::Vector2 targetPosition,
                  bool disablePointer);
  void OnClose();
};

class AchievementPopupOpener : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> _popupOverlayCanvas;
  engine::Handle<engine::SceneObject> _achievementNotification;  // may be missing
  std::string _achievementsPopupPrefab;                          // template path
  engine::Handle<engine::SceneObject> _achievementPopupTargetPos;
  MiniGames::GameType _gameType = MiniGames::GameType::none;

  void Init(MiniGames::GameType game);
  void OnOpenAchievementPopupButton();

 protected:
  void OnStart() override;
};

// Makes the popup from `templatePath` under `parent` and initialises it with the challenges of
// `game` (none: the local cache's current game); null when the template does not make one.
// (The openers and the game home pages share it: each passes the game whose dot it shows, so
// the popup and the dot always speak of the same game.)
AchievementPopupController* OpenAchievementPopup(engine::World& world,
                                                 const std::string& templatePath,
                                                 engine::SceneObject* parent,
                                                 engine::Vector2 targetPosition,
                                                 bool disablePointer,
                                                 MiniGames::GameType game = MiniGames::GameType::none);
