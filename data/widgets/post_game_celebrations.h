#pragma once
// The celebrations the results screen plays before its own content: the score (counted up,
// with a high-score badge), a level-up (old and new level, the game's level bar filling) and a
// completed challenge (its icon), each only when the finished game earned it.
//
// `PostGameCelebration` is one panel: `PlayEnterAnimation` / `PlayExitAnimation` fire the
// panel's "Enter" / "Exit" trigger and call back after the animation's length (0.5 s of scaled
// time); `SkipAnimation` ends the running wait without calling back. Subclasses react to
// `SetParameters` and to the start and end of the animations.
//
// `PostGameCelebrationsHandler` (a new one on every results screen) listens to the progression
// manager from its creation, so it hears the events of the game being finished; `Activate`
// then plays Begin (overlay enters, 0.5 s), each earned celebration in the order score,
// level-up, challenge (1 s from its enter, then its 0.5 s exit), End (overlay exits, 0.5 s) and
// calls back; with nothing earned it calls back at once. `SkipState` (a tap on the overlay)
// cuts the current display or exit short, once the panel has entered: taps during a panel's
// enter animation do not count.
//
// A finished game the player left without its results screen (played again at once) keeps its
// celebrations: `KeepCelebrationsOf` runs its progression update and keeps what it announced
// (the best new high score, the highest level reached, the last challenge completed);
// `TakeKeptCelebrations` adds them to a handler, beside what the handler's own game earned,
// and forgets them. The next results screen or home screen plays them.
//
// "Prefabs/PostGameCelebrations" is the overlay with the three panels (built in code at the
// 1080 × 1920 reference); the level-up panel holds every game's level bar ("ShapeModel" of
// the game's registry entry) and shows only the finished game's.

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "ui/minigames/mini_games.h"
#include "ui/sequence/sequenced_element.h"
#include "ui/sequence/sequenced_number_label.h"

class LevelBarDisplay;

namespace engine {
class TemplateRegistry;
class World;
}  // namespace engine

class PostGameCelebration : public engine::Component {
 public:
  using GameType = MiniGames::GameType;
  using Parameter = std::variant<int32_t, bool, std::string>;
  using Callback = std::function<void()>;

  engine::Handle<engine::Animator> _animator;
  std::string _enterTrigger = "Enter";
  float _enterDuration = 0.5f;
  std::string _exitTrigger = "Exit";
  float _exitDuration = 0.5f;

  virtual void Initialize() {}
  virtual void SetParameters(GameType game, const std::vector<Parameter>& parameters) {}

  void PlayEnterAnimation(Callback callback) { PlayAnimation(std::move(callback), false); }
  void PlayExitAnimation(Callback callback) { PlayAnimation(std::move(callback), true); }
  void PlayAnimation(Callback callback, bool isExiting);
  // While an animation runs: its wait ends without the callback; the panel stays marked active.
  void SkipAnimation();

  bool IsActive() const { return _isActive; }
  bool IsExiting() const { return _isExiting; }

 protected:
  virtual void OnPlayAnimation(bool isExiting) {}
  virtual void OnAnimationDone(bool wasExiting) {}

 private:
  engine::Routine AnimationRoutine(std::string trigger, float duration);

  bool _isActive = false;
  bool _isExiting = false;
  engine::RoutineHandle _currentRoutine;
  Callback _currentCallback;
};

class ScorePostGameCelebration : public PostGameCelebration {
 public:
  engine::Handle<SequencedNumberLabel> _numberLabel;
  engine::Handle<engine::SceneObject> _highScoreIndicator;

  // [score (int), new high score (bool)].
  void SetParameters(GameType game, const std::vector<Parameter>& parameters) override;

 protected:
  void OnPlayAnimation(bool isExiting) override;
};

class ExpPostGameCelebration : public PostGameCelebration {
 public:
  engine::Handle<engine::Label> _previousLevelLabel, _currentLevelLabel;
  engine::Handle<LevelBarDisplay> _vizoRevovLevelBar, _zudorovodIvizLevelBar, _vuzOvIzIverLevelBar;
  engine::Handle<SequencedElement> _vizoRevovSequence, _zudorovodIvizSequence, _vuzOvIzIverSequence;

  // [new level index (int)].
  void SetParameters(GameType game, const std::vector<Parameter>& parameters) override;

 protected:
  void OnAnimationDone(bool wasExiting) override;
};

class ChallengePostGameCelebration : public PostGameCelebration {
 public:
  engine::Handle<engine::RectTransform> _iconContainer;

  // [challenge id (text)].
  void SetParameters(GameType game, const std::vector<Parameter>& parameters) override;
};

class PostGameCelebrationsHandler : public engine::Component {
 public:
  using GameType = MiniGames::GameType;
  enum class States { Begin = 0, Score = 1, EXP = 2, Challenge = 3, End = 4 };

  engine::Handle<engine::Animator> _mainAnimator;
  std::string _enterTrigger = "Enter";
  float _enterDuration = 0.5f;
  std::string _exitTrigger = "Exit";
  float _exitDuration = 0.5f;
  engine::Handle<PostGameCelebration> _scoreCelebration, _expCelebration, _challengeCelebration;
  float _stateDisplayDuration = 1;

  void Activate(std::function<void()> onCompleteCallback);
  void SkipState() { _skipRequested = true; }

  States CurrentState() const { return _currentState; }
  bool IsPlaying() const { return _routine.IsRunning(); }
  bool ShowsScore() const { return _showScore; }
  bool ShowsExp() const { return _showExp; }
  bool ShowsChallenge() const { return _showChallenge; }

  void OnPostGameScoreUpdate(GameType game, int32_t score, bool isHighScore);
  void OnLevelUp(GameType game, int32_t level);
  void OnAchievementCompleted(GameType game, const std::string& challengeId);

  // What a progression update announced.
  struct Earned {
    GameType game = GameType::none;
    std::optional<std::pair<int32_t, bool>> score;  // score, new high score
    std::optional<int32_t> level;                   // the new level index
    std::optional<std::string> challenge;           // the completed challenge's id
  };
  // Runs `update` (a finished game's progression update), keeps its celebrations for a later
  // screen and returns what it announced.
  static Earned KeepCelebrationsOf(const std::function<void()>& update);
  static bool HasKeptCelebrations();
  static void ForgetKeptCelebrations();
  // The kept celebrations this handler's game did not earn itself join it (a kept score only
  // as a new high score, and only without a score of its own); then they are forgotten.
  void TakeKeptCelebrations();

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  engine::Routine Sequence(std::function<void()> onComplete);
  PostGameCelebration* PanelOf(States state) const;
  void OnEnterState(States state);
  void OnExitState(States state, std::function<void()> callback);
  States NextState(States from) const;

  States _currentState = States::Begin;
  engine::RoutineHandle _routine;
  bool _skipRequested = false;
  int _exitCount = 0;
  bool _exitComplete = false;
  bool _showScore = false, _showExp = false, _showChallenge = false;
  engine::EventToken _scoreToken = 0, _levelToken = 0, _challengeToken = 0;
  bool _subscribed = false;
};

inline constexpr const char* kPostGameCelebrationsTemplate = "Prefabs/PostGameCelebrations";

void RegisterPostGameCelebrationTemplates(engine::TemplateRegistry& registry);
