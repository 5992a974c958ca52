/*
 * Fills a game's home page with data and answers its buttons. The page set-up reads the game's
 * data, the local cache and the progression, and pushes the values into child widgets held by
 * handles; a widget that is absent is skipped. The stored game type is the state the refresh
 * methods share, so the base set-up has to run before the level, dot or tutorial refreshes. The
 * travelling decorations need no calls from the page after they are created, as each runs on its
 * own per-frame timer. The title tile stands apart and reports its press through a callback.
 */
#include "app/home/mini_game_home_page.h"

#include <cmath>
#include <string>

#include "app/home/mini_game_home_screen_controller.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "data/widgets/achievement_popup.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "framework/links/link_fields.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_tag.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"
#include "ui/audio/audio_names.h"
#include "ui/localization/localization_manager.h"
#include "ui/popups/generic_popups.h"
#include "ui/tutorials/tutorial_services.h"

namespace {

// The enumerator's name is what reaches the toolkit, so renaming an enumerator changes the sound
// that is asked for.
void Play(AudioSFXNames name, float volume = 1, float delay = 0) {
  engine::AudioToolkit::Instance().Play(engine::NameOf(name), volume, delay);
}

// Switches the button's whole object rather than the button component, so whatever hangs below it
// appears and disappears with it.
void SetShown(engine::Button* button, bool shown) {
  if (button) button->Owner()->SetActive(shown);
}

}  // namespace

// --- MiniGameSpecificImageHandler ----------------------------------------------------------

void MiniGameSpecificImageHandler::OnCreated() {
  if (_activateOnAwake) SetGameType(MiniGames::CurrentGame());
}

void MiniGameSpecificImageHandler::SetGameType(MiniGames::GameType game) {
  // The target is looked up on first use and then kept: the override wins, else the image on this
  // object. If neither exists the handle stays empty and the next call looks again.
  if (!_targetImage.Get())
    _targetImage = _targetImageOverride.Get() ? _targetImageOverride
                                              : engine::Handle<engine::Image>(Owner()->GetComponent<engine::Image>());
  // These starting values are what a game without a case of its own ends up with. Because they are
  // still applied below, switching to such a game clears the earlier game's look instead of
  // keeping it.
  std::string sprite;
  ColorPaletteLookups key = ColorPaletteLookups::None;
  switch (game) {
    case MiniGames::GameType::VizoRevov:
      sprite = _vizoRevovSprite, key = _vizoRevovColor;
      break;
    case MiniGames::GameType::ZudorovodIviz:
      sprite = _zudorovodIvizSprite, key = _zudorovodIvizColor;
      break;
    case MiniGames::GameType::VuzOvIzIver:
      sprite = _vuzOvIzIverSprite, key = _vuzOvIzIverColor;
      break;
    default:
      break;
  }
  engine::Image* image = _targetImage.Get();
  if (!image) return;
  if (_mode == Modes::SetSprite) image->SetSprite(sprite);
  if (_mode == Modes::SetColor) image->SetColor(ColorPaletteManager::ThemeColor(key));
}

// --- PlayGameOrTutorialButtonController ----------------------------------------------------

void PlayGameOrTutorialButtonController::Initialize(GameType game) {
  _gameType = game;
  // Both fields must be set before the refresh below, which reads them to choose what to show.
  _playable = IsGameScreenAvailable(world(), game);
  UpdateTutorialProgress();
}

// Leaves one of three looks: the badge alone, the play button alone or the tutorial button alone.
// It can be called again whenever tutorial progress or the tutorial setting changes.
void PlayGameOrTutorialButtonController::UpdateTutorialProgress() {
  if (engine::SceneObject* coming = _comingSoonContent.Get()) coming->SetActive(!_playable);
  if (!_playable) {
    SetShown(_playButton.Get(), false);
    SetShown(_tutorialButton.Get(), false);
    return;
  }
  // Starting at 0 of 0 means that a game without tutorials gets the play button, since 0 < 0 is
  // false.
  int current = 0, total = 0;
  TutorialServices::Provider()->GetTutorialProgress(_gameType, current, total);
  // Without a data storage there is no setting to ask, and tutorials count as switched on.
  const bool tutorialsOn =
      !PersistentDataStorage::Exists() || PersistentDataStorage::Instance()->TutorialsActive();
  // With 1 of 3 done the tutorial button shows and its text gets 2 and 3, the step that comes
  // next; with 3 of 3 the play button takes over.
  const bool tutorial = tutorialsOn && current < total;
  SetShown(_playButton.Get(), !tutorial);
  SetShown(_tutorialButton.Get(), tutorial);
  if (tutorial)
    if (engine::Label* text = _tutorialButtonText.Get())
      text->SetText(LocalizationManager::TextOf("ftpe_tutorial_progress", {current + 1, total}));
}

void PlayGameOrTutorialButtonController::OnPlayButton() {
  Play(AudioSFXNames::NQ_Larkmoor_Button_Play);
  Play(AudioSFXNames::NQ_Larkmoor_Transition_Play);
  Play(AudioSFXNames::NQ_Larkmoor_Menu_AfterPressingPlay, 1, 1);
  NQCore::StateManager::ControlStateDirector* director = _mainStateDirector.Get();
  // Without a linked director the sounds still play but no state is requested.
  if (director) director->RequestState(engine::NameOf(BaseGameStates::MiniGameGameplayState));
}

void PlayGameOrTutorialButtonController::OnPlayTutorialButton() {
  int current = 0, total = 0;
  TutorialServices::Provider()->GetTutorialProgress(_gameType, current, total);
  GenericTwoButtonPopup* popup = GenericTwoButtonPopup::Create();
  if (!popup) return;
  // The popup's callbacks may run after this page is gone, so they hold a handle and look the page
  // up when pressed instead of keeping a raw pointer.
  engine::Handle<PlayGameOrTutorialButtonController> self(this);
  popup->Init(LocalizationManager::TextOf(current > 0 ? "ftpe_tutorial_playGame_2" : "ftpe_tutorial_playGame_1"),
              LocalizationManager::TextOf("tutorial_tutorial"), LocalizationManager::TextOf("tutorial_skip"),
              [self] {
                if (auto* c = self.Get()) c->OnPlayButton();
              },
              [self] {
                TutorialServices::Provider()->SkipTutorials({MiniGames::CurrentGame()});
                if (auto* c = self.Get()) c->OnPlayButton();
              },
              {});
}

// --- MiniGameHomeSubController -------------------------------------------------------------

const engine::TypeInfo& MiniGameHomeSubController::StaticType() {
  // Built on the first call and shared by later ones. The director field is inherited from the
  // base class but is declared here under the page's own type.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<MiniGameHomeSubController>("MiniGameHomeSubController")
          .With<NQLinks::LinkFields>("_mainStateDirector", "MainStateDirector",
                                     &MiniGameHomeSubController::_mainStateDirector)
          .With<NQLinks::LinkFields>("_popupOverlayCanvas", "PopupOverlayCanvas",
                                     &MiniGameHomeSubController::_popupOverlayCanvas)
          .Done();
  return type;
}

// Brings a new page to its full state in one pass. The level bar has to exist before the
// progression is pushed, and the game type before anything asks the progression for it.
void MiniGameHomeSubController::Initialize(MiniGameHomeScreenController* controller, GameType game) {
  PlayGameOrTutorialButtonController::Initialize(game);
  _controller = engine::Handle<MiniGameHomeScreenController>(controller);
  for (const auto& handler : {_playButtonImageHandler, _tutorialPlayButtonImageHandler})
    if (MiniGameSpecificImageHandler* h = handler.Get()) h->SetGameType(game);
  // A game without data stops here: it keeps the base set-up and the image handlers' look, while
  // texts, models, score and statistics buttons stay as the template has them.
  const MiniGames::MiniGameData* data = MiniGames::GetMiniGameData(game);
  if (!data) return;
  if (engine::Label* title = _titleText.Get()) title->SetText(LocalizationManager::TextOf(data->DisplayNameTitleKey));
  for (const auto& image : _shapeImages)
    if (engine::Image* i = image.Get()) i->SetSprite(data->ShapeSprite);
  for (const auto& graphic : _colorGraphics)
    if (engine::Graphic* g = graphic.Get()) g->SetColor(data->Color);
  if (SequencedContainer* models = _expModelContainer.Get())
    if (engine::SceneObject* model = models->InstantiateElement(data->ShapeModel)) {
      // The bar sits on the shape model, which differs per game, so it is found on the new
      // instance and not wired in the template. A model without one leaves the handle empty and
      // the bar updates do nothing.
      _expBarDisplay = engine::Handle<LevelBarDisplay>(model->GetComponent<LevelBarDisplay>());
      if (LevelBarDisplay* bar = _expBarDisplay.Get()) bar->Initialize();
    }
  if (SequencedContainer* decorations = _borderDecorationsContainer.Get()) {
    decorations->InstantiateElement(data->BorderDecorationsPrefab);
    // Comes after the instantiation so that the container already holds the decoration when it is
    // initialised.
    decorations->Initialize(nullptr);
  }
  // The cache may hold no progression yet, in which case the page starts from a score of 0.
  const int highScore = PersistentDataStorage::LocalCache().Progression
                            ? PersistentDataStorage::LocalCache().Progression->GetHighestScore(game)
                            : 0;
  UpdateHighScore(highScore);
  UpdateProgression(ProgressionManager::Exists() ? ProgressionManager::Instance() : nullptr);
  UpdateTutorialProgress();
  // The statistics buttons lead somewhere only once the statistics screen is built.
  NQCore::StateManager::ControlStateDirector* director = _mainStateDirector.Get();
  const bool stats = director && director->HasScreen(engine::NameOf(BaseGameStates::MiniGameStatsState));
  for (const auto& button : _statsButtons)
    if (engine::SceneObject* b = button.Get()) b->SetActive(stats);
}

void MiniGameHomeSubController::UpdateProgression(ProgressionManager* progression) {
  // These values stay on screen when there is no progression manager: a question mark for the
  // level and an empty bar.
  std::string level = "?";
  float fraction = 0;
  if (progression) progression->GetCurrentProgression(_gameType, level, fraction);
  if (engine::Label* text = _levelText.Get()) text->SetText(level);
  if (LevelBarDisplay* bar = _expBarDisplay.Get()) bar->SetProgressValue(fraction);
  RefreshChallengeDot(progression);
}

void MiniGameHomeSubController::RefreshChallengeDot(ProgressionManager* progression) {
  // A current challenge whose asset is not part of the build has nothing to show.
  if (engine::SceneObject* dot = _achievementNotification.Get()) {
    const AchievementManager::Definition current =
        progression ? progression->GetCurrentChallenge(_gameType) : nullptr;
    // The first test guards the call after it, and a null manager also leaves the challenge null,
    // so the dot is then switched off rather than left as it was.
    dot->SetActive(progression && progression->ShouldShowAchievementNotification(_gameType) && current &&
                   current->Challenge);
  }
}

void MiniGameHomeSubController::UpdateHighScore(int score) {
  // The label works in floats, which hold whole numbers exactly up to 16,777,216; a larger score
  // may be rounded.
  if (SequencedNumberLabel* label = _highscoreTextLabel.Get())
    label->SetTargetValue(static_cast<float>(score), false);
}

void MiniGameHomeSubController::Show() {
  // The challenges may have changed while the page was built (a developer shortcut, a data
  // set-up): the dot says what the challenge button will show.
  RefreshChallengeDot(ProgressionManager::Exists() ? ProgressionManager::Instance() : nullptr);
  // The out-sequence is stopped first so that the two do not drive the same page together. The
  // home controller also calls this on a page that is already showing, which plays the in-sequence
  // again.
  if (SequenceHandler* out = _sequenceOut.Get()) out->StopSequence();
  if (SequenceHandler* in = _sequenceIn.Get()) in->PlaySequence();
}

void MiniGameHomeSubController::Hide() {
  if (SequenceHandler* in = _sequenceIn.Get()) in->StopSequence();
  if (SequenceHandler* out = _sequenceOut.Get()) out->PlaySequence();
}

void MiniGameHomeSubController::OnStatsButton(int tab) {
  Play(AudioSFXNames::NQ_Larkmoor_Menu_Soft);
  // The tab is cast without a range check, so the button must pass a value of the enum. It is
  // stored before the state change is requested, so the choice is already in the cache by then.
  PersistentDataStorage::LocalCache().CurrentStatsState = static_cast<StatsState>(tab);
  if (MiniGameHomeScreenController* controller = _controller.Get()) controller->ShowStats();
}

void MiniGameHomeSubController::OnAchievementsButton() {
  Play(AudioSFXNames::NQ_Larkmoor_Menu_Soft);
  RefreshChallengeDot(ProgressionManager::Exists() ? ProgressionManager::Instance() : nullptr);
  engine::RectTransform* target = _targetAchievementPopupPos.Get();
  // Without a target the popup is given the point (0, 0).
  const engine::Vector3 at = target ? target->Owner()->Position() : engine::Vector3{};
  // The page's own game: the dot beside the button speaks of it, and goes once it is read.
  OpenAchievementPopup(world(), _achievementsPopup, _popupOverlayCanvas.Get(), {at.x, at.y}, false, _gameType);
  if (ProgressionManager::Exists()) {
    // Marking comes after the popup is opened, and the dot is refreshed once more because its
    // earlier refresh still saw the notification as unread.
    ProgressionManager::Instance()->MarkAchievementNotificationSeen(_gameType);
    RefreshChallengeDot(ProgressionManager::Instance());
  }
}

// --- BorderDecorationElement -----------------------------------------------------------------

// Positions in the space of the movement root's parent, where distances are UI units.
namespace {
// Converts a point's world position so that it can be written straight to the root's local
// position. A missing point gives the origin, and a root without a parent uses world coordinates.
engine::Vector3 InRootSpace(const engine::RectTransform* root, const engine::RectTransform* point) {
  if (!point) return {};
  const engine::Vector3 world = point->Owner()->Position();
  engine::SceneObject* parent = root ? root->Owner()->Parent() : nullptr;
  return parent ? parent->InverseTransformPoint(world) : world;
}
}  // namespace

engine::Vector3 BorderDecorationElement::StartPosition() const {
  return InRootSpace(_movementRoot.Get(), _startPoint.Get());
}

engine::Vector3 BorderDecorationElement::EndPosition() const {
  return InRootSpace(_movementRoot.Get(), _endPoint.Get());
}

void BorderDecorationElement::Trigger(const std::string& name) {
  // An inactive animator gets no trigger and nothing is queued for later; callers still update
  // their visible flag as if it had been sent.
  if (engine::Animator* animator = _animator.Get(); animator && animator->IsActiveAndEnabled())
    animator->SetTrigger(name);
}

// Runs on the first frame, or earlier if called directly. It takes the ornament's present place as
// its progress along the path and sets the timer to match, so ornaments placed at different points
// start out of step.
void BorderDecorationElement::Initialize() {
  _initialized = true;
  _visible = true;
  Trigger(_showInstantTrigger);
  if (engine::Animator* animator = _animator.Get(); animator && animator->IsActiveAndEnabled()) {
    // The factor is seconds per unit, so a larger one means slower travel, and dividing by it
    // slows the show and hide animations too: a multiplier of 1 and a factor of 2 give a speed of
    // 0.5.
    animator->SetFloat(_showHideSpeedParameter, _showHideSpeedMultiplier / _speedByDistanceFactor);
    animator->SetInteger(_idleModeParameter, static_cast<int>(_idleMode));
  }
  const engine::Vector3 start = StartPosition(), end = EndPosition();
  const engine::RectTransform* root = _movementRoot.Get();
  const engine::Vector3 here = root ? root->Owner()->LocalPosition() : start;
  const float distance = (end - start).Length();
  const float left = (end - here).Length();
  _movementDuration = distance * _speedByDistanceFactor;
  _loopDelay = _movementDuration * _loopDelayFactor;
  // For a path of 200 units at 0.01 seconds per unit the move takes 2 s. Placed 100 units from the
  // end, with a spawn time of 0.5 s, the timer starts at 0.5 + 100 / 200 * 2 = 1.5. A zero-length
  // path skips the division.
  _timer = _spawnDuration + (distance > 0 ? (distance - left) / distance * _movementDuration : 0);
}

void BorderDecorationElement::OnFrame() {
  if (!_initialized) Initialize();
  engine::RectTransform* root = _movementRoot.Get();
  // An ornament placed exactly at the start begins with the timer equal to the spawn time and
  // lands here, already visible, so no second show trigger follows the instant one.
  if (_timer <= _spawnDuration) {
    if (root) root->Owner()->SetLocalPosition(StartPosition());
    if (!_visible) {
      Trigger(_showTrigger);
      _visible = true;
    }
  } else if (_timer < _spawnDuration + _movementDuration) {
    // The duration cannot be zero here, because the branch condition would then have failed. A
    // timer of 1.5 with a spawn time of 0.5 and a move of 2 s gives t = 0.5, the middle of the
    // path.
    const float t = (_timer - _spawnDuration) / _movementDuration;
    // Both ends are read afresh each frame, so the path follows points that move with the layout,
    // while the duration stays as first computed.
    if (root) root->Owner()->SetLocalPosition(engine::Vector3::Lerp(StartPosition(), EndPosition(), t));
  } else if (_visible) {
    Trigger(_hideTrigger);
    // Clearing the flag makes the hide trigger fire once per loop, and lets the next spawn phase
    // fire the show trigger.
    _visible = false;
  }
  // The timer advances after the pose is set, so the first frame shows the starting position
  // unchanged. After a wrap to 0 the root jumps back to the start on the next frame.
  _timer += time().DeltaTime();
  if (_timer > _spawnDuration + _movementDuration + _loopDelay) _timer = 0;
}

// --- MiniGameTitleController -----------------------------------------------------------------

void MiniGameTitleController::Init(MiniGames::GameType game, ButtonCallback callback) {
  // Meant to run once per tile, as each call instantiates another icon and adds another link tag.
  _gameType = game;
  SetUnlocked();
  const MiniGames::MiniGameData* data = MiniGames::GetMiniGameData(game);
  if (data) {
    SetTitle(data->DisplayName);
    if (engine::Label* description = _description.Get()) description->SetText(data->Description);
    if (!data->Icon.empty())
      NQCore::NQGoHelpers::InstantiateGo(world(), data->Icon, _iconHolder.Get());
  }
  engine::Button* button = _button.Get();
  if (button) {
    engine::Handle<MiniGameTitleController> self(this);
    button->onClick.AddBoundListener(this, [self] {
      if (MiniGameTitleController* t = self.Get()) t->ButtonPressed();
    });
  }
  _buttonCallback = std::move(callback);
  _miniGameStateId = BaseGameStates::MiniGameHomeState;
  if (button) {
    // The tag is built at run time from the game's name, for example
    // "VizoRevovAppHomeTutorialButton", so it has to be registered by hand here. Without a link
    // collection it is added but not registered.
    auto* tag = button->Owner()->AddComponent<NQLinks::NQLinkTag>(
        engine::NameOf(game) + "AppHomeTutorialButton");
    if (NQLinkCollection* links = NQLinkCollection::Instance()) links->Register(tag);
  }
}

void MiniGameTitleController::SetUnlocked() {
  if (engine::SceneObject* lock = _lock.Get()) lock->SetActive(false);
  if (engine::SceneObject* blocker = _blocker.Get()) blocker->SetActive(false);
}

// Toggles the two overlay objects and keeps no flag; the press handler does not ask whether the
// tile is locked.
void MiniGameTitleController::SetLocked() {
  if (engine::SceneObject* lock = _lock.Get()) lock->SetActive(true);
  if (engine::SceneObject* blocker = _blocker.Get()) blocker->SetActive(true);
}

void MiniGameTitleController::SetTitle(const std::string& title) {
  if (SetTitleText* text = _title.Get()) text->SetTitle(title);
}

void MiniGameTitleController::ButtonPressed() {
  // Calling an empty std::function throws, so a tile without a callback ignores the press.
  if (_buttonCallback) _buttonCallback(_miniGameStateId);
}
