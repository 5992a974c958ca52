#include "ui/tutorials/tutorial_state_director.h"

#include "engine/core/world.h"
#include "engine/data/enum_table.h"
#include "engine/scene/templates.h"
#include "engine/text/format.h"
#include "framework/links/link_fields.h"
#include "framework/zj_debug.h"
#include "ui/tutorials/tutorial_player_data.h"
#include "ui/tutorials/tutorial_state.h"

namespace {

ITutorialPlayerData& PlayerData() {
  return *TutorialPlayerData::Provider();
}

int32_t PriorityOf(const TutorialDefinition* definition) {
  auto* frontEnd = dynamic_cast<const FrontEndTutorialDefinition*>(definition);
  return frontEnd ? frontEnd->Priority : 0;
}

}  // namespace

const engine::TypeInfo& TutorialStateDirector::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<TutorialStateDirector>("TutorialStateDirector")
          .With<NQLinks::LinkFields>("_loadSpinner", "UI_LoadSpinner",
                                     &TutorialStateDirector::_loadSpinner)
          .With<NQLinks::LinkFields>("_mainStateDirector", "MainStateDirector",
                                     &TutorialStateDirector::_mainStateDirector)
          .With<NQLinks::LinkFields>("_tutorialContentRoot", kContentRootLink,
                                     &TutorialStateDirector::_tutorialContentRoot)
          .With<NQLinks::LinkFields>("_skipTutorial", "SkipTutorial",
                                     &TutorialStateDirector::_skipTutorial)
          .With<NQLinks::LinkFields>("_FETutorialButton", SkipTutorialButton::kFrontEndLinkName,
                                     &TutorialStateDirector::_FETutorialButton)
          .With<NQLinks::LinkFields>("_gameTutorialButton", SkipTutorialButton::kGameLinkName,
                                     &TutorialStateDirector::_gameTutorialButton)
          .Done();
  return type;
}

// --- creation and subscription -------------------------------------------------------------

void TutorialStateDirector::OnCreated() {
  SetUpInstance();
  TutorialServices::SetProvider(this);
  _tutorialData.clear();
  _skipButtonPlaces.clear();
  const std::shared_ptr<const TutorialSet>& frontEnd =
      MiniGames::IsRealPrizingBuild() ? _RMFrontEndTurorialSet : _F2PFrontEndTurorialSet;
  if (_tutorialSet.empty())
    _tutorialSet.push_back(frontEnd);
  else
    _tutorialSet[0] = frontEnd;
  for (const std::shared_ptr<const TutorialSet>& set : _tutorialSet) {
    if (!set) continue;
    _skipButtonPlaces.emplace(set->GameType, set->SkipButton);
    if (!_tutorialData.emplace(set->GameType, set->Definitions).second)
      TutorialLogError("Two tutorial sets for GameType <" + engine::NameOf(set->GameType) + ">");
  }
}

void TutorialStateDirector::NQInitialize() {
  NQCore::StateManager::ControlStateDirector* director = _mainStateDirector.Get();
  if (!director) {
    TutorialLogError("No main state director to follow");
    return;
  }
  if (_subscribedTo.Get()) return;
  _subscribedTo = director;
  _stateChangedToken = director->OnStateChanged.AddBound(
      this, [this](const std::string& state) { OnBaseGameStateChanged(state); });
  for (const engine::Handle<SkipTutorialButton>& button : {_FETutorialButton, _gameTutorialButton}) {
    if (!button.Get()) continue;
    engine::Handle<SkipTutorialButton> target = button;
    director->OnStateChanged.AddBound(button.Get(), [target](const std::string& state) {
      if (SkipTutorialButton* b = target.Get()) b->OnStateChanged(state);
    });
  }
}

void TutorialStateDirector::OnDestroyed() {
  if (NQCore::StateManager::ControlStateDirector* director = _subscribedTo.Get())
    director->OnStateChanged.Remove(_stateChangedToken);
  TutorialServices::ClearProvider(this);
  NQSingleton<TutorialStateDirector>::OnDestroyed();
}

// --- queries --------------------------------------------------------------------------------

const TutorialStateDirector::Definitions* TutorialStateDirector::DefinitionsOf(GameType gameType) const {
  auto it = _tutorialData.find(gameType);
  return it == _tutorialData.end() ? nullptr : &it->second;
}

std::string TutorialStateDirector::SetName(GameType gameType) {
  return gameType == GameType::none ? std::string(kFrontEndName) : engine::NameOf(gameType);
}

int32_t TutorialStateDirector::StoredProgress(GameType gameType) {
  return TutorialProgressJson::ValueOf(PlayerData().TutorialProgressMap(), gameType);
}

void TutorialStateDirector::GetTutorialProgress(GameType gameType, int& current, int& total) {
  current = StoredProgress(gameType);
  const Definitions* definitions = DefinitionsOf(gameType);
  total = definitions ? static_cast<int>(definitions->size()) : 0;
}

TutorialState* TutorialStateDirector::CurrentStep() const {
  engine::SceneObject* root = _tutorialContentRoot.Get();
  if (!root || _currentStateIndex < 0) return nullptr;
  // The first step not yet cleaned up: a finished step and its successor share a frame.
  for (size_t i = 0; i < root->ChildCount(); ++i)
    if (auto* step = root->Child(i)->GetComponent<TutorialState>(); step && !step->CleanedUp())
      return step;
  return nullptr;
}

// --- starting and running -------------------------------------------------------------------

void TutorialStateDirector::OnBaseGameStateChanged(const std::string& newState) {
  if (_currentStateIndex >= 0 || !PlayerData().TutorialsActive()) return;
  const GameType set = newState == kGameplayState ? MiniGames::CurrentGame() : GameType::none;
  _currentTutorialType = set;
  const Definitions* definitions = DefinitionsOf(set);
  if (!definitions) {
    TutorialLogError("No Tutorial Key found for GameType <" + engine::NameOf(set) + ">");
    return;
  }
  TutorialProgress& progress = PlayerData().TutorialProgressMap();
  if (!progress.Contains(set)) progress.Set(set, 0);
  const int32_t p = *progress.Find(set);
  const int32_t count = static_cast<int32_t>(definitions->size());
  // A replay belongs to the set it was asked for; it waits for that set's state.
  const bool replay = _replayInProgress && _replayDefinition && _replayGameType == set;

  std::shared_ptr<const TutorialDefinition> chosen;
  if (replay)
    chosen = _replayDefinition;
  else if (p >= 0 && p < count)
    chosen = (*definitions)[static_cast<size_t>(p)];
  if (!chosen) return;
  bool triggered = chosen->IsTriggered(newState);

  if (set == GameType::none && p >= 0 && p < count - 1) {
    for (int32_t i = p + 1; i < count; ++i) {
      const std::shared_ptr<const TutorialDefinition>& candidate = (*definitions)[static_cast<size_t>(i)];
      if (!candidate || PriorityOf(candidate.get()) <= PriorityOf(chosen.get())) continue;
      if (!candidate->IsTriggered(newState)) continue;
      chosen = candidate;
      progress.Set(set, i);
      triggered = true;
    }
  }
  if (!triggered && !replay) return;

  TutorialLog(engine::Format("Starting {0} tutorial index {1}", SetName(set), p));
  if (SkipTutorialButton* button = _gameTutorialButton.Get(); button && set != GameType::none)
    if (auto place = _skipButtonPlaces.find(set); place != _skipButtonPlaces.end())
      button->Place(place->second);
  _currentStateIndex = 0;
  _currentDefinition = chosen;
  _playingReplay = replay;
  if (_currentDefinition->States.empty()) {
    OnTutorialFinished();
    return;
  }
  StartStep(_currentDefinition->States.front());
}

void TutorialStateDirector::StartStep(const std::string& templatePath) {
  engine::SceneObject* root = _tutorialContentRoot.Get();
  engine::SceneObject* object =
      root ? engine::TemplateRegistry::Of(world()).Instantiate(templatePath, root) : nullptr;
  TutorialState* step = object ? object->GetComponent<TutorialState>() : nullptr;
  if (!step) {
    // A step that cannot be made is passed over, so the tutorial never hangs on it.
    TutorialLogError("Tutorial step " + templatePath + " could not be created" +
                     (root ? "" : ": no content root"));
    if (object) world().Destroy(object);
    OnTutorialFinished();
    return;
  }
  engine::Handle<TutorialStateDirector> self(this);
  step->StartTutorial([self] {
    if (TutorialStateDirector* director = self.Get()) director->OnTutorialFinished();
  });
}

void TutorialStateDirector::OnTutorialFinished() {
  ++_currentStateIndex;
  if (_currentDefinition &&
      _currentStateIndex < static_cast<int>(_currentDefinition->States.size())) {
    StartStep(_currentDefinition->States[static_cast<size_t>(_currentStateIndex)]);
    return;
  }
  if (!_playingReplay) {
    TutorialProgress& progress = PlayerData().TutorialProgressMap();
    // A skipped home tutorial ends the whole home set: its later tutorials would come back
    // unasked at the next visit. A game's tutorials are each asked for from its home page.
    const int32_t next = _skipping && _currentTutorialType == GameType::none
                             ? TutorialProgressJson::kAllSkipped
                             : TutorialProgressJson::ValueOf(progress, _currentTutorialType) + 1;
    progress.Set(_currentTutorialType, next);
    TutorialLog(engine::Format("Completed {0} tutorial index {1}", SetName(_currentTutorialType), next));
    SaveTutorialProgress();
  }
  if (_playingReplay) {
    _replayInProgress = false;
    _replayDefinition = nullptr;
  }
  _playingReplay = false;
  _currentDefinition = nullptr;
  _currentStateIndex = -1;
  if (engine::SceneObject* skip = _skipTutorial.Get()) skip->SetActive(false);
}

void TutorialStateDirector::SkipCurrentTutorial() {
  if (_currentStateIndex < 0) return;  // nothing runs: a late second press
  TutorialState* step = CurrentStep();
  _currentStateIndex = 100;
  if (step) step->CleanupTutorial();
  CreateTutorialSkippedEvent();
  _skipping = true;
  OnTutorialFinished();
  _skipping = false;
  NQCore::StateManager::ControlStateDirector* director = _mainStateDirector.Get();
  if (director && director->CurrentState() && director->CurrentStateName() == kGameplayState)
    director->RequestState(std::string(kHomeState));
}

void TutorialStateDirector::CreateTutorialSkippedEvent() {
  PlayerData().SendTutorialSkippedEvent(SetName(_currentTutorialType),
                                        StoredProgress(_currentTutorialType));
}

void TutorialStateDirector::ReplayTutorial(GameType gameType, int tutorialIndex) {
  TutorialLog(engine::Format("Replaying {0} tutorial index {1}", SetName(_currentTutorialType),
                             tutorialIndex));
  if (tutorialIndex != StoredProgress(gameType)) {
    const Definitions* definitions = DefinitionsOf(gameType);
    if (!definitions || tutorialIndex < 0 || tutorialIndex >= static_cast<int>(definitions->size())) {
      TutorialLogError(engine::Format("No {0} tutorial index {1} to replay", SetName(gameType),
                                      tutorialIndex));
      return;
    }
    _replayInProgress = true;
    _replayGameType = gameType;
    _replayDefinition = (*definitions)[static_cast<size_t>(tutorialIndex)];
  }
  // The home set plays on the home screen (at once when it shows), a game's set on that game's
  // screen.
  NQCore::StateManager::ControlStateDirector* director = _mainStateDirector.Get();
  if (gameType == GameType::none) {
    if (director && director->CurrentState() && director->CurrentStateName() == kHomeState)
      OnBaseGameStateChanged(std::string(kHomeState));
    else if (director)
      director->RequestState(std::string(kHomeState));
    return;
  }
  PlayerData().MakeGameCurrent(gameType);
  if (director) director->RequestState(std::string(kGameplayState));
}

// --- progress -------------------------------------------------------------------------------

void TutorialStateDirector::InitializeProgress(const std::optional<TutorialProgress>& cloudProgress) {
  const std::optional<TutorialProgress> local = PlayerData().ReadTutorialProgressFile();
  TutorialProgress result;
  if (local && cloudProgress)
    result = TutorialProgressJson::Merge(*local, *cloudProgress);
  else if (local)
    result = *local;
  else if (cloudProgress)
    result = *cloudProgress;
  PlayerData().TutorialProgressMap() = std::move(result);
  SaveTutorialProgress();
}

void TutorialStateDirector::SkipTutorials() {
  SkipTutorials(TutorialProgressJson::AllGameTypes());
}

void TutorialStateDirector::SkipTutorials(const std::vector<GameType>& gameTypes) {
  TutorialProgress& progress = PlayerData().TutorialProgressMap();
  for (GameType game : gameTypes) progress.Set(game, TutorialProgressJson::kAllSkipped);
  SaveTutorialProgress();
}

void TutorialStateDirector::ResetTutorialProgress() {
  TutorialProgress& progress = PlayerData().TutorialProgressMap();
  for (GameType game : TutorialProgressJson::AllGameTypes()) progress.Set(game, 0);
  SaveTutorialProgress();
}

void TutorialStateDirector::DeleteLocalTutorialProgression() {
  PlayerData().DeleteTutorialProgressFile();
}

void TutorialStateDirector::SaveTutorialProgress() {
  const TutorialProgress progress = PlayerData().TutorialProgressMap();
  SetServerTutorialProgress(progress, {}, {});
  SetLocalTutorialProgress(progress);
}

void TutorialStateDirector::SetServerTutorialProgress(
    const TutorialProgress& progress, std::function<void()> onSuccess,
    std::function<void(const std::string&)> onFailure) {
  PlayerData().SetTutorialProgress(
      progress,
      [onSuccess] {
        TutorialLog("Successfully saved tutorial progress on cloud");
        if (onSuccess) onSuccess();
      },
      [onFailure](const std::string& error) {
        TutorialLogError("Failed to save tutorial progress on cloud: " + error);
        if (onFailure) onFailure(error);
      });
}

void TutorialStateDirector::SetLocalTutorialProgress(const TutorialProgress& progress) {
  PlayerData().WriteTutorialProgressFile(progress);
}

void TutorialStateDirector::TutorialLog(const std::string& text) {
  ZJDebug::Log(std::string(kLogPrefix) + text);
}

void TutorialStateDirector::TutorialLogError(const std::string& text) {
  ZJDebug::LogError(std::string(kLogPrefix) + text);
}
