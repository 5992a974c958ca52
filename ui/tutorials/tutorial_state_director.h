#pragma once
// The tutorial director: starts the tutorial that is due when the app's screen state changes,
// runs its steps one after another, counts finished tutorials per set and stores that progress
// locally and on the back end. A singleton that registers when its component is created (before
// any NQInitialize of its scene); it then becomes the screens' TutorialServices provider.
//
// Sets: `_tutorialSet` holds one set per game and, in slot 0, the front-end set of the build
// (`_RMFrontEndTurorialSet` in the real-prize build, `_F2PFrontEndTurorialSet` in the free one,
// chosen when the director is created: the data hub, which fixes the build, must exist first).
// Fill the sets before the component is created. Two sets of one game: the first counts.
//
// On every state change (its NQInitialize subscribes to the main state director's
// OnStateChanged, then the front-end and in-game skip buttons' OnStateChanged), unless a tutorial
// runs or the tutorials are switched off: the set is the current game's for
// "MiniGameGameplayState", else the front end's; its progress p (added as 0 when missing, not
// saved) names the due definition, or a requested replay of that set does. A front-end set
// with p below its last index lets a later definition of strictly higher priority that is
// triggered take over (its index becomes the progress at once; a candidate whose priority is not
// higher is not even asked). When the chosen definition is triggered, or replayed, its first
// step is created under `_tutorialContentRoot` and started; each step's completion creates the
// next; after the last the set's progress rises by one and is saved (not for a replay), and the
// skip control `_skipTutorial` is hidden.
//
// `SkipCurrentTutorial` cleans the running step up (its completion never runs), sends
// "tutorial_skipped", ends the tutorial as finished and, in the gameplay state, goes back to
// "MiniGameHomeState". A skipped game tutorial counts as one done; a skipped home tutorial ends
// the whole home set (progress 100), so none of its later tutorials comes back. It does nothing
// while no tutorial runs.
// `ReplayTutorial(game, index)` makes the game current and requests the gameplay state (for the
// home set, `none`: the home state, or at once on the home screen shown, the current game kept);
// a replay of any index but the stored progress leaves the progress alone.
// Progress is saved by the end of a non-replay tutorial, `InitializeProgress`, `SkipTutorials`
// and `ResetTutorialProgress`: the back end's copy first (only while logged in, fire and forget),
// then the local file, whole.
//
// Logs go through the log facade with the prefix "<color=#00FF44>[Tutorial] </color>".

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_info.h"
#include "framework/boot/bootstrappable.h"
#include "framework/core/nq_singleton.h"
#include "framework/states/control_state_director.h"
#include "ui/tutorials/tutorial_definition.h"
#include "ui/tutorials/tutorial_progress.h"
#include "ui/tutorials/tutorial_services.h"
#include "ui/tutorials/tutorial_widgets.h"

class TutorialState;

class TutorialStateDirector : public NQSingleton<TutorialStateDirector>,
                              public IBootstrappable,
                              public ITutorialServices {
 public:
  using GameType = MiniGames::GameType;
  using Definitions = std::vector<std::shared_ptr<const TutorialDefinition>>;

  static constexpr std::string_view TutorialProgressionFile = "TutorialProgress.json";
  static constexpr std::string_view kGameplayState = "MiniGameGameplayState";
  static constexpr std::string_view kHomeState = "MiniGameHomeState";
  static constexpr std::string_view kFrontEndName = "Front End";
  static constexpr std::string_view kLogPrefix = "<color=#00FF44>[Tutorial] </color>";
  static constexpr const char* kLinkName = "TutorialStateDirector";
  static constexpr const char* kContentRootLink = "TutorialContentRoot";

  // Links.
  engine::Handle<engine::SceneObject> _loadSpinner;  // "UI_LoadSpinner" (unused)
  engine::Handle<NQCore::StateManager::ControlStateDirector> _mainStateDirector;
  engine::Handle<engine::SceneObject> _tutorialContentRoot;
  engine::Handle<engine::SceneObject> _skipTutorial;
  engine::Handle<SkipTutorialButton> _FETutorialButton;
  engine::Handle<SkipTutorialButton> _gameTutorialButton;
  // Scene data.
  std::shared_ptr<const TutorialSet> _F2PFrontEndTurorialSet;
  std::shared_ptr<const TutorialSet> _RMFrontEndTurorialSet;
  std::vector<std::shared_ptr<const TutorialSet>> _tutorialSet;

  static const engine::TypeInfo& StaticType();

  void NQInitialize() override;

  // --- ITutorialServices
  bool TutorialInProgress() const override { return _currentStateIndex >= 0; }
  void GetTutorialProgress(GameType gameType, int& current, int& total) override;
  void ReplayTutorial(GameType gameType, int tutorialIndex) override;
  void SkipTutorials(const std::vector<GameType>& gameTypes) override;

  // Merges the back end's copy with the local file into the local cache, and saves.
  void InitializeProgress(const std::optional<TutorialProgress>& cloudProgress);
  void SkipCurrentTutorial();
  // Every set done (100), saved.
  void SkipTutorials();
  // Every set back to 0, saved.
  void ResetTutorialProgress() override;
  // Deletes "TutorialProgress.json" (sign-out); no director needed.
  static void DeleteLocalTutorialProgression();
  void CreateTutorialSkippedEvent();

  // --- for tests and tools
  int CurrentStateIndex() const { return _currentStateIndex; }
  GameType CurrentTutorialType() const { return _currentTutorialType; }
  const TutorialDefinition* CurrentDefinition() const { return _currentDefinition.get(); }
  bool ReplayInProgress() const { return _replayInProgress; }
  const Definitions* DefinitionsOf(GameType gameType) const;
  // The running step, or null.
  TutorialState* CurrentStep() const;
  // "Front End" for `none`, else the game type's value name.
  static std::string SetName(GameType gameType);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void OnBaseGameStateChanged(const std::string& newState);
  void OnTutorialFinished();
  void StartStep(const std::string& templatePath);
  void SaveTutorialProgress();
  void SetServerTutorialProgress(const TutorialProgress& progress, std::function<void()> onSuccess,
                                 std::function<void(const std::string&)> onFailure);
  void SetLocalTutorialProgress(const TutorialProgress& progress);
  int32_t StoredProgress(GameType gameType);
  static void TutorialLog(const std::string& text);
  static void TutorialLogError(const std::string& text);

  GameType _currentTutorialType = GameType::none;
  int _currentStateIndex = -1;
  std::shared_ptr<const TutorialDefinition> _currentDefinition;
  // A requested replay waits for its own game's gameplay state; a front-end tutorial that starts
  // meanwhile leaves it pending.
  bool _replayInProgress = false;
  GameType _replayGameType = GameType::none;
  std::shared_ptr<const TutorialDefinition> _replayDefinition;
  bool _playingReplay = false;  // the running tutorial is the replay
  bool _skipping = false;       // the end path of a skip runs
  std::map<GameType, Definitions> _tutorialData;
  std::map<GameType, SkipButtonPlace> _skipButtonPlaces;  // the game skip button's, per set
  engine::EventToken _stateChangedToken = 0;
  engine::Handle<NQCore::StateManager::ControlStateDirector> _subscribedTo;
};
