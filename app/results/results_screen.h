#pragma once
// The results screen of `MiniGameResultsState`.
//
// `MiniGameResultsScreenController` (on the state's root):
// - created: the celebrations' object active, the main sequence at its start, the leaderboard
//   message, the offline message and the join button hidden.
// - `Init(state)` (the road's set-up step): the title (the game's `DisplayNameKey`); the game's
//   small shape in the level holder with the level and its fraction in the game's colour; the
//   game's own results panel (its registry entry's `ResultsScreen`, root `MinigameResultsBase`)
//   in the game holder, given the last session's log; the music fades out over 1.5 s; the
//   celebrations play and end in `CelebrationsComplete`.
// - `CelebrationsComplete`: the celebrations hidden, the leaderboard message shown, the main
//   sequence played (score, leaderboard and buttons fade in), the spinner (scale 0.5, at the
//   leaderboard) while the leaderboard has not answered, the results music from 2 s into it.
// - `DisplayContent(score, highScore)` (the road's last step): the score widget, then the
//   leaderboard view with `LeaderboardLoadComplete`; without a view, that at once with false.
// - `LeaderboardLoadComplete(loaded)`: the spinner off; the offline message exactly when not
//   loaded; loaded, in the free build, without a user name: the join button, with the guest
//   message that says why the board is empty and how to get on it.
// - Buttons: home (`_homeState`, "MiniGameHomeState" unless the state sets another), play again ("MiniGameGameplayState", the same game),
//   create account ("AccountManagerState").
//
// The leaderboard view plugs in through `ResultsLeaderboardBase`: a template registered under
// `kResultsLeaderboardTemplate` is instantiated into the screen's leaderboard holder when the
// screen is built, and its root's `ResultsLeaderboardBase` becomes the view. The view shows
// the spinner (link "UI_LoadSpinner") while it loads and calls the completion once: true when
// it shows a board, false when none can be shown (offline, no leaderboard, a failed request).
//
// `ResultsScreenScoreWidgetController::Init(score, highScore)`: the score in "N0"; a high score
// also colours the title and the outline in `Points`, titles it with `_highScoreTitleKey` and
// plays NQ_Larkmoor_AfterMatch_NewHighScore.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_info.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "framework/states/control_state.h"
#include "ui/header/loading_screens.h"
#include "ui/localization/localizer.h"
#include "ui/minigames/game_contracts.h"
#include "ui/minigames/mini_games.h"
#include "ui/sequence/sequenced_container.h"
#include "ui/sequence/sequenced_element.h"

class PostGameCelebrationsHandler;
class ProgressFillController;

// What the results state drives on its screen.
class IResultsScreen {
 public:
  virtual ~IResultsScreen() = default;
  virtual void Init(NQCore::StateManager::ControlState* state) = 0;
  virtual void DisplayContent(float score, bool highScore) = 0;
};

// The leaderboard view of the results screen (see the file comment).
class ResultsLeaderboardBase : public engine::Component {
 public:
  using LoadComplete = std::function<void(bool loaded)>;
  virtual void Init(MiniGames::GameType game, float userScore, LoadComplete loadComplete) = 0;
};

inline constexpr const char* kResultsLeaderboardTemplate = "Screens/Results/Leaderboard";

class ResultsScreenScoreWidgetController : public engine::Component {
 public:
  engine::Handle<Localizer> _scoreTitleText;
  engine::Handle<engine::Label> _scoreText;
  std::string _highScoreTitleKey = "results_new_high_score";
  engine::Handle<engine::Graphic> _outline;  // may be missing

  void Init(float score, bool highScore);
  void SetScore(float score);
};

class MiniGameResultsScreenController : public engine::Component, public IResultsScreen {
 public:
  engine::Handle<LoadingSpinnerController> _loadSpinner;  // link "UI_LoadSpinner"
  engine::Handle<engine::SceneObject> _spinnerPositionObj;
  engine::Handle<SequencedContainer> _minigameSpecificHolder, _progressionBarHolder;
  engine::Handle<Localizer> _titleText;
  engine::Handle<ResultsScreenScoreWidgetController> _scoreController;
  engine::Handle<ResultsLeaderboardBase> _leaderboardController;  // may be missing
  engine::Handle<engine::SceneObject> _leaderboardMessageContent, _offlineLeaderboardMessage, _joinButton;
  engine::Handle<engine::SceneObject> _guestLeaderboardMessage;  // may be missing
  engine::Handle<PostGameCelebrationsHandler> _celebrationsHandler;
  engine::Handle<SequenceHandler> _mainSequenceHandler;
  std::string _homeState = "MiniGameHomeState";  // where the home button leads

  static const engine::TypeInfo& StaticType();

  void Init(NQCore::StateManager::ControlState* state) override;
  void DisplayContent(float score, bool highScore) override;
  void CelebrationsComplete();
  void LeaderboardLoadComplete(bool loaded);

  void HomeButton();
  void PlayNowButton();
  void OnCreateAccount();

  bool LoadingComplete() const { return _loadingComplete; }
  MinigameResultsBase* GamePanel() const { return _minigameController.Get(); }

 protected:
  void OnCreated() override;
  // Left while the board loads: the spinner it showed goes with the screen.
  void OnDestroyed() override;

 private:
  void Request(const std::string& state);

  engine::Handle<NQCore::StateManager::ControlState> _state;
  engine::Handle<ProgressFillController> _fillController;
  engine::Handle<MinigameResultsBase> _minigameController;
  const MiniGames::MiniGameData* _miniGameData = nullptr;
  bool _loadingComplete = false;
};

namespace engine {
class World;
}

// The results screen under a state's root (the screen's controller on `root`).
void BuildResultsScreen(engine::World& world, engine::SceneObject* root);
void RegisterResultsScreenTypes();
