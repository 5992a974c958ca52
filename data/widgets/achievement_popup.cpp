/*
 * Opens, fills and closes the popup that shows a game's challenges, and keeps the notification dot
 * on the button that opens it. A press runs OnOpenAchievementPopupButton, which calls
 * OpenAchievementPopup; that instantiates the template, fetches the challenges from
 * ProgressionManager and hands them to AchievementPopupController::Initialize. Initialize places
 * the panel and pointer, then passes each challenge to the child controllers, which build the
 * icons. Without a ProgressionManager the popup still opens, with no challenges in it.
 */
#include "data/widgets/achievement_popup.h"

#include <algorithm>
#include <cmath>

#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "data/widgets/challenge_widgets.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/ui/ui_builder.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"
#include "ui/audio/audio_names.h"
#include "ui/screen/camera_and_canvas_values.h"

using Status = AchievementManager::ChallengeStatus;

namespace {

void PlayMenuSoft() {
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::NQ_Larkmoor_Menu_Soft));
}

// The icon of `challenge` in `content`, a square of the content's smaller side.
engine::SceneObject* MakeSquareIcon(engine::World& world, const ChallengeData& challenge,
                                    engine::RectTransform* content) {
  engine::SceneObject* icon =
      NQCore::NQGoHelpers::InstantiateGo(world, challenge.IconPrefab, content ? content->Owner() : nullptr);
  // A null `content` gives an icon without a parent and with side 0, so both callers only need to
  // check the returned object.
  if (!icon) return nullptr;
  const float side = content ? std::min(content->Width(), content->Height()) : 0;
  if (engine::RectTransform* rect = icon->GetComponent<engine::RectTransform>())
    engine::PlaceRect(rect, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {side, side});
  return icon;
}

// fmod keeps the sign of `v` and abs then drops it, so this mirrors negative values rather than
// wrapping them: 1.25 gives 0.25, -0.2 gives 0.2 (not 0.8), and exactly 1 gives 0.
float Wrap01(float v) { return std::abs(std::fmod(v, 1.0f)); }

}  // namespace

void CurrentChallengeController::SetData(const std::shared_ptr<const ChallengeData>& challenge) {
  if (!challenge) return;
  if (engine::SceneObject* icon = MakeSquareIcon(world(), *challenge, _iconContent.Get()))
    _icon = engine::Handle<engine::SceneObject>(icon);
  if (Localizer* title = _title.Get()) title->SetTextWithKey(challenge->TitleLocalizationId);
  if (Localizer* description = _description.Get())
    description->SetTextWithKey(challenge->DescriptionLocalizationId);
}

void UpcomingChallengesController::SetData(const AchievementManager::Definition& definition) {
  const ChallengeData* challenge = definition ? definition->Challenge.get() : nullptr;
  // The definition, its challenge and the template path are all checked here, so the code below
  // can dereference both pointers freely.
  if (!challenge || challenge->IconPrefab.empty()) {
    ZJDebug::LogError("UpcomingChallengesController: the challenge icon's template is not set for " +
                      (definition ? definition->Id : std::string("a missing challenge")));
    return;
  }
  engine::SceneObject* iconObject = MakeSquareIcon(world(), *challenge, _iconContent.Get());
  if (!iconObject) return;
  // Counts icons made, whether or not their tooltip or ChallengeIcon turns up afterwards.
  ++_iconCount;
  // SetData runs once per upcoming challenge, so `_icon` and `_tooltip` refer only to the latest
  // one.
  _icon = engine::Handle<engine::SceneObject>(iconObject);
  _tooltip = AttachHiddenTooltip(world(), _tooltipPrefab, iconObject, _tooltipPos);
  Tooltip* tooltip = _tooltip.Get();
  ChallengeIcon* icon = iconObject->GetComponent<ChallengeIcon>();
  if (definition->Status == Status::Active) {
    if (tooltip) tooltip->SetTextKey("achievements_complete_current_challenge");
    if (icon) {
      icon->SetLocked(false);
      icon->SetGrayscale(true);
    }
  } else {
    if (tooltip)
      tooltip->SetTextKey("achievements_unlock_challenge",
                          {definition->LevelName, LocalizedGameName(challenge->GameType)});
    if (icon) icon->SetLocked(true);
  }
  // The tooltip text is already set by now; only the look and the press handler need a
  // ChallengeIcon.
  if (!icon) return;
  icon->SetClickable(true);
  // The handler captures its own copy of the handle. Reading `_tooltip` at press time would toggle
  // the tooltip of the last icon added, whichever icon was pressed.
  engine::Handle<Tooltip> own = _tooltip;
  icon->OnIconButtonPressed.AddBound(this, [own] {
    if (Tooltip* t = own.Get()) t->ToggleTooltip();
  });
}

void AchievementPopupController::Initialize(const AchievementManager::Definition& current,
                                            const AchievementManager::Definitions& upcoming,
                                            engine::Vector2 targetPosition, bool disablePointer) {
  // Without screen metrics: the target in UI units from the centre of the reference screen.
  float width = 1080, height = 1920;
  engine::Vector2 centred = targetPosition;
  if (CameraAndCanvasValues::Exists()) {
    CameraAndCanvasValues* metrics = CameraAndCanvasValues::Instance();
    width = metrics->UIScreenWidth();
    height = metrics->UIScreenHeight();
    centred = metrics->WorldPointToScreenPoint({targetPosition.x, targetPosition.y, 0});
  }
  // Adding 0.5 moves the origin from the screen's centre to its edge, and the next step takes it
  // back. With width 1080 and centred.x 400, vx is about 0.87 and at.x is 400 again; only targets
  // outside the screen are changed by Wrap01.
  const float vx = Wrap01(centred.x / width + 0.5f);
  const float vy = Wrap01(centred.y / height + 0.5f);
  const engine::Vector2 at{width * vx - width * 0.5f, height * vy - height * 0.5f};
  engine::RectTransform* box = _infoBox.Get();
  engine::RectTransform* point = _infoPoint.Get();
  const float half = box ? box->Width() * 0.5f : 0;
  // The pointer offset and the panel offset always add up to at.x. With a panel 600 wide, a target
  // at 200 gives pointer 200 and panel 0; a target at 400 gives pointer 300 and panel 100. Without
  // a panel, `half` is 0 and the pointer stays at x 0.
  float pointX = std::clamp(at.x, -half, half);
  if (point) {
    point->SetAnchoredPosition({pointX, point->AnchoredPosition().y});
    point->Owner()->SetActive(!disablePointer);
  }
  if (box) box->SetAnchoredPosition({at.x - pointX, at.y});

  // A current challenge without its asset (its game's challenges are not built) shows as none.
  if (CurrentChallengeController* panel = _currentChallenge.Get()) {
    const bool shown = current && current->Challenge;
    panel->Owner()->SetActive(shown);
    if (shown) panel->SetData(current->Challenge);
  }
  if (UpcomingChallengesController* panel = _upcomingChallenges.Get()) {
    // Each SetData call adds one icon, so this cap is what limits the row; a shorter or empty list
    // simply adds fewer.
    const size_t count = std::min<size_t>(upcoming.size(), kMaxUpcoming);
    for (size_t i = 0; i < count; ++i) panel->SetData(upcoming[i]);
  }
}

void AchievementPopupController::OnClose() {
  PlayMenuSoft();
  // Destroys the object that holds this component, so it must stay the last step: no member may be
  // used after it.
  world().Destroy(Owner());
}

AchievementPopupController* OpenAchievementPopup(engine::World& world,
                                                 const std::string& templatePath,
                                                 engine::SceneObject* parent,
                                                 engine::Vector2 targetPosition,
                                                 bool disablePointer,
                                                 MiniGames::GameType game) {
  engine::SceneObject* root = NQCore::NQGoHelpers::InstantiateGo(world, templatePath, parent);
  auto* popup = root ? root->GetComponent<AchievementPopupController>() : nullptr;
  if (!popup) {
    ZJDebug::LogError("No achievements popup from " + templatePath);
    return nullptr;
  }
  AchievementManager::Definition current;
  AchievementManager::Definitions upcoming;
  if (ProgressionManager::Exists()) {
    ProgressionManager* progression = ProgressionManager::Instance();
    // Settled before both queries, so the current and the upcoming challenges belong to the same
    // game.
    if (game == MiniGames::GameType::none) game = PersistentDataStorage::LocalCache().CurrentGame();
    current = progression->GetCurrentChallenge(game);
    upcoming = progression->GetUpcomingChallenges(game);
  }
  popup->Initialize(current, upcoming, targetPosition, disablePointer);
  return popup;
}

void AchievementPopupOpener::OnStart() {
  // With type none the dot keeps the state it has in the scene until someone calls Init.
  if (_gameType != MiniGames::GameType::none) Init(_gameType);
}

void AchievementPopupOpener::Init(MiniGames::GameType game) {
  // Stored before the dot is looked up, because the button needs the game even when there is no
  // dot.
  _gameType = game;
  engine::SceneObject* dot = _achievementNotification.Get();
  if (!dot) return;
  // Without a ProgressionManager the dot is switched off.
  dot->SetActive(ProgressionManager::Exists() &&
                 ProgressionManager::Instance()->ShouldShowAchievementNotification(game));
}

void AchievementPopupOpener::OnOpenAchievementPopupButton() {
  engine::SceneObject* target = _achievementPopupTargetPos.Get();
  // A missing target object falls back to the world origin; z is dropped when the position is
  // passed on.
  const engine::Vector3 at = target ? target->Position() : engine::Vector3{};
  OpenAchievementPopup(world(), _achievementsPopupPrefab, _popupOverlayCanvas.Get(), {at.x, at.y},
                       true, _gameType);
  PlayMenuSoft();
  // Read: the dot goes until the next challenge.
  if (ProgressionManager::Exists()) {
    // The same fallback as in OpenAchievementPopup, so the game marked as seen is the one the
    // popup has just shown.
    const MiniGames::GameType game =
        _gameType != MiniGames::GameType::none ? _gameType : PersistentDataStorage::LocalCache().CurrentGame();
    ProgressionManager::Instance()->MarkAchievementNotificationSeen(game);
    // Must follow the marking, since Init asks the manager again whether to show the dot. Init
    // also stores `game`, so an opener of type none keeps the game of its first press from then
    // on.
    Init(game);
  }
}
