#pragma once
// One page of the home pager: a mini-game's title, shape and colour, level and level bar, high
// score, challenge button with its dot, statistics button, and either the play button or, while
// the game's tutorials are unfinished, a tutorial button that offers to play or skip them.
//
// `PlayGameOrTutorialButtonController`:
// - `UpdateTutorialProgress`: the tutorial services give (current, total) for the game; with
//   tutorials switched on (the hub's "tutorialsActive") and current < total the tutorial button
//   replaces the play button and reads "ftpe_tutorial_progress" (current + 1, total); else the
//   play button shows.
// - `OnPlayButton`: NQ_Larkmoor_Button_Play and _Transition_Play at once, _Menu_AfterPressingPlay
//   after 1 s; "MiniGameGameplayState" is requested through the director (link
//   "MainStateDirector").
// - `OnPlayTutorialButton`: the two-button popup "ftpe_tutorial_playGame_2" (progress above 0)
//   or "_1": "tutorial_tutorial" plays; "tutorial_skip" marks the current game's tutorials done,
//   then plays.
// - A game whose screen is not part of the build yet shows its "coming" badge instead of both
//   buttons.
//
// `MiniGameHomeSubController::Initialize(controller, game)`, in order: the base set-up; both
// image handlers get the game; the title = the game's `DisplayNameTitleKey` text; the shape
// images take its `ShapeSprite` and the colour graphics its `Color`; its `ShapeModel` goes into
// the model container and its `LevelBarDisplay` is initialised; its `BorderDecorationsPrefab`
// goes into the decorations container (start pose); `UpdateHighScore` with the progression's
// high score; `UpdateProgression`; the tutorial buttons again.
// - `UpdateProgression`: the level text and the level bar's target from `GetCurrentProgression`;
//   the dot shows exactly when the game has a current challenge (checked again when the page is
//   shown and when its challenge button is pressed).
// - `UpdateHighScore(score)`: the label's target; the in-sequence counts it up.
// - `Show` / `Hide`: the other sequence stops and this one plays.
// - `OnStatsButton(tab)`: NQ_Larkmoor_Menu_Soft; the local cache's tab; the controller's
//   `ShowStats`. The statistics buttons show only while the statistics screen is part of the
//   build.
// - `OnAchievementsButton`: NQ_Larkmoor_Menu_Soft; the achievements popup of the page's game under
//   the overlay canvas (link "PopupOverlayCanvas"), pointing at `_targetAchievementPopupPos`.
//
// `MiniGameSpecificImageHandler`: created with `_activateOnAwake`, takes the local cache's
// current game; `SetGameType` sets the target image's sprite (SetSprite) or its palette colour
// (SetColor) for the game; no game: no sprite and key None.
//
// `BorderDecorationElement`: an ornament that travels from `_startPoint` to `_endPoint` in a loop
// (spawn, move, delay) with its animator's "Show", "ShowInstant" and "Hide" triggers; started
// halfway it goes on from where it was placed.
//
// `MiniGameTitleController`: the older title tile (unlocked or locked look, the game's name,
// description and icon, a link tag "<Game>AppHomeTutorialButton" on its button); no screen uses
// it.

#include <functional>
#include <string>
#include <vector>

#include "data/widgets/progress_widgets.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_info.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/states/control_state_director.h"
#include "app/states/base_game_states.h"
#include "ui/minigames/mini_games.h"
#include "ui/palette/color_palette.h"
#include "ui/richtext/word_colorer.h"
#include "ui/sequence/sequenced_container.h"
#include "ui/sequence/sequenced_number_label.h"

class MiniGameHomeScreenController;
class ProgressionManager;

class MiniGameSpecificImageHandler : public engine::Component {
 public:
  enum class Modes { SetColor = 0, SetSprite = 1 };

  Modes _mode = Modes::SetColor;
  bool _activateOnAwake = true;
  ColorPaletteLookups _vizoRevovColor = ColorPaletteLookups::GameOneHighlight;
  ColorPaletteLookups _zudorovodIvizColor = ColorPaletteLookups::GameTwoHighlight;
  ColorPaletteLookups _vuzOvIzIverColor = ColorPaletteLookups::GameThreeHighlight;
  std::string _vizoRevovSprite, _zudorovodIvizSprite, _vuzOvIzIverSprite;
  engine::Handle<engine::Image> _targetImageOverride;

  void SetGameType(MiniGames::GameType game);

 protected:
  void OnCreated() override;

 private:
  engine::Handle<engine::Image> _targetImage;
};

class PlayGameOrTutorialButtonController : public engine::Component {
 public:
  using GameType = MiniGames::GameType;

  engine::Handle<NQCore::StateManager::ControlStateDirector> _mainStateDirector;  // link
  engine::Handle<engine::Button> _playButton;
  engine::Handle<engine::Button> _tutorialButton;
  engine::Handle<engine::Label> _tutorialButtonText;
  engine::Handle<engine::SceneObject> _comingSoonContent;  // shown while the game is not built
  GameType _gameType = GameType::none;

  void Initialize(GameType game);
  void UpdateTutorialProgress();
  void OnPlayButton();
  void OnPlayTutorialButton();

  engine::Button* TutorialButton() const { return _tutorialButton.Get(); }
  engine::Button* PlayButton() const { return _playButton.Get(); }
  GameType GameTypeOf() const { return _gameType; }
  bool Playable() const { return _playable; }

 private:
  bool _playable = true;
};

class MiniGameHomeSubController : public PlayGameOrTutorialButtonController {
 public:
  engine::Handle<engine::SceneObject> _popupOverlayCanvas;  // link "PopupOverlayCanvas"
  engine::Handle<engine::Label> _titleText;
  engine::Handle<SequencedNumberLabel> _highscoreTextLabel;
  engine::Handle<engine::Label> _levelText;
  engine::Handle<engine::RectTransform> _targetAchievementPopupPos;
  engine::Handle<engine::SceneObject> _achievementNotification;
  std::string _achievementsPopup;  // template path
  engine::Handle<SequencedContainer> _expModelContainer;
  engine::Handle<SequencedContainer> _borderDecorationsContainer;
  std::vector<engine::Handle<engine::Image>> _shapeImages;
  std::vector<engine::Handle<engine::Graphic>> _colorGraphics;
  engine::Handle<SequenceHandler> _sequenceIn;
  engine::Handle<SequenceHandler> _sequenceOut;
  engine::Handle<MiniGameSpecificImageHandler> _playButtonImageHandler;
  engine::Handle<MiniGameSpecificImageHandler> _tutorialPlayButtonImageHandler;
  std::vector<engine::Handle<engine::SceneObject>> _statsButtons;

  // Declares the link fields of the page (and its base); register it at start-up.
  static const engine::TypeInfo& StaticType();

  void Initialize(MiniGameHomeScreenController* controller, GameType game);
  void Show();
  void Hide();
  void UpdateProgression(ProgressionManager* progression);
  void UpdateHighScore(int score);
  void OnStatsButton(int tab);
  void OnAchievementsButton();

  LevelBarDisplay* LevelBar() const { return _expBarDisplay.Get(); }

 private:
  void RefreshChallengeDot(ProgressionManager* progression);

  engine::Handle<MiniGameHomeScreenController> _controller;
  engine::Handle<LevelBarDisplay> _expBarDisplay;
};

class BorderDecorationElement : public engine::Component {
 public:
  enum class IdleModes { Default = 0, Twist = 1 };

  engine::Handle<engine::RectTransform> _movementRoot;
  engine::Handle<engine::RectTransform> _startPoint;
  engine::Handle<engine::RectTransform> _endPoint;
  engine::Handle<engine::Animator> _animator;
  std::string _showTrigger = "Show";
  std::string _showInstantTrigger = "ShowInstant";
  std::string _hideTrigger = "Hide";
  std::string _showHideSpeedParameter = "ShowHideSpeed";
  std::string _idleModeParameter = "IdleMode";
  IdleModes _idleMode = IdleModes::Default;
  float _spawnDuration = 0.5f;
  float _speedByDistanceFactor = 1;  // seconds per unit of distance
  float _loopDelayFactor = 1;
  float _showHideSpeedMultiplier = 1;

  void Initialize();
  float Timer() const { return _timer; }
  float MovementDuration() const { return _movementDuration; }
  bool Visible() const { return _visible; }

 protected:
  void OnFrame() override;

 private:
  engine::Vector3 StartPosition() const;
  engine::Vector3 EndPosition() const;
  void Trigger(const std::string& name);

  bool _initialized = false;
  bool _visible = false;
  float _timer = 0;
  float _movementDuration = 0;
  float _loopDelay = 0;
};

class MiniGameTitleController : public engine::Component {
 public:
  using ButtonCallback = std::function<void(BaseGameStates)>;

  engine::Handle<SetTitleText> _title;
  engine::Handle<engine::Label> _description;
  engine::Handle<engine::SceneObject> _iconHolder;
  engine::Handle<engine::Button> _button;
  engine::Handle<engine::SceneObject> _lock;
  engine::Handle<engine::SceneObject> _blocker;

  void Init(MiniGames::GameType game, ButtonCallback callback);
  void SetUnlocked();
  void SetLocked();
  void SetTitle(const std::string& title);
  void ButtonPressed();
  BaseGameStates MiniGameStateId() const { return _miniGameStateId; }

 private:
  ButtonCallback _buttonCallback;
  BaseGameStates _miniGameStateId = BaseGameStates::None;
  MiniGames::GameType _gameType = MiniGames::GameType::none;
};
