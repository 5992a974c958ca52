/*
 * Fills the results screen for the game just played and decides what stands in its leaderboard
 * area. Init sets the title, level shape and game panel and starts the celebrations;
 * DisplayContent hands over the score and asks the leaderboard view to load. Two events then
 * arrive in either order, the end of the celebrations and the leaderboard's answer, and
 * _loadingComplete lets the first see whether the second has already happened. Scene parts are
 * held as handles and tested before use, so a missing one drops only its own step. The buttons
 * leave through Request, which drives the control state given to Init.
 */
#include "app/results/results_screen.h"

#include <memory>
#include <string>

#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "data/widgets/post_game_celebrations.h"
#include "data/widgets/progress_widgets.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/bind.h"
#include "engine/scene/templates.h"
#include "engine/text/format.h"
#include "framework/links/link_fields.h"
#include "framework/links/nq_link_collection.h"
#include "ui/audio/audio_names.h"
#include "ui/look/app_look.h"

// --- ResultsScreenScoreWidgetController ------------------------------------------------------

void ResultsScreenScoreWidgetController::Init(float score, bool highScore) {
  // The high-score look is put on here and no branch takes it off, so a normal score relies on the
  // title and outline still being as they were built.
  if (highScore) {
    const engine::Color points = AppLook::Theme(ColorPaletteLookups::Points);
    if (engine::Graphic* outline = _outline.Get()) outline->SetColor(points);
    if (Localizer* title = _scoreTitleText.Get()) {
      title->set_color(points);
      title->SetTextWithKey(_highScoreTitleKey);
    }
    engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::NQ_Larkmoor_AfterMatch_NewHighScore));
  }
  if (engine::Label* text = _scoreText.Get()) text->SetText(engine::Format("{0:N0}", score));
}

// Replaces the number alone: title, colours and sound stay as Init left them.
void ResultsScreenScoreWidgetController::SetScore(float score) {
  if (engine::Label* text = _scoreText.Get()) text->SetText(engine::Format("{0:n0}", score));
}

// --- MiniGameResultsScreenController ---------------------------------------------------------

const engine::TypeInfo& MiniGameResultsScreenController::StaticType() {
  // The spinner is declared as a link field because BuildResultsScreen does not assign it as it
  // does the other scene handles.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<MiniGameResultsScreenController>("MiniGameResultsScreenController")
          .With<NQLinks::LinkFields>("_loadSpinner", std::string(LoadingSpinnerController::kLinkName),
                                     &MiniGameResultsScreenController::_loadSpinner)
          .Done();
  return type;
}

void RegisterResultsScreenTypes() { engine::TypeRegistry::Global().Register<MiniGameResultsScreenController>(); }

void MiniGameResultsScreenController::OnCreated() {
  if (PostGameCelebrationsHandler* celebrations = _celebrationsHandler.Get())
    celebrations->Owner()->SetActive(true);
  // Initialized at creation because, with no celebrations handler, Init reaches PlaySequence
  // within its own call.
  if (SequenceHandler* sequence = _mainSequenceHandler.Get()) sequence->Initialize();
  for (const auto& hidden : {_leaderboardMessageContent, _offlineLeaderboardMessage, _joinButton, _guestLeaderboardMessage})
    if (engine::SceneObject* o = hidden.Get()) o->SetActive(false);
}

void MiniGameResultsScreenController::Init(NQCore::StateManager::ControlState* state) {
  // Cleared first, since CelebrationsComplete reads it and can run before this method returns.
  _loadingComplete = false;
  _state = engine::Handle<NQCore::StateManager::ControlState>(state);
  const LocalCache& cache = PersistentDataStorage::LocalCache();
  const MiniGames::GameType game = cache.CurrentGame();
  _miniGameData = MiniGames::GetMiniGameData(game);
  // A game without registry data still gets its celebrations and, after them, the buttons; only
  // the title, level and panel are left out.
  if (_miniGameData) {
    if (Localizer* title = _titleText.Get()) title->SetTextWithKey(_miniGameData->DisplayNameKey);
    // These values stand when no progression manager exists: the shape is then given level "?" and
    // fraction 0.
    std::string level = "?";
    float progress = 0;
    if (ProgressionManager::Exists()) ProgressionManager::Instance()->GetCurrentProgression(game, level, progress);
    if (SequencedContainer* holder = _progressionBarHolder.Get()) {
      _fillController = engine::Handle<ProgressFillController>(
          holder->InstantiateElement<ProgressFillController>(_miniGameData->SmallShapePrefab));
      if (ProgressFillController* fill = _fillController.Get()) fill->Init(progress, level, _miniGameData->Color);
    }
    SequencedContainer* panels = _minigameSpecificHolder.Get();
    // The panel is optional: the game must name a template and that template must be registered in
    // this world, otherwise the holder stays empty.
    if (panels && !_miniGameData->ResultsScreen.empty() &&
        engine::TemplateRegistry::Of(world()).Contains(_miniGameData->ResultsScreen)) {
      _minigameController = engine::Handle<MinigameResultsBase>(
          panels->InstantiateElement<MinigameResultsBase>(_miniGameData->ResultsScreen));
      if (MinigameResultsBase* panel = _minigameController.Get()) panel->Init(cache.LastSession);
    }
  }
  engine::AudioToolkit::Instance().StopMusic(1.5f);
  if (PostGameCelebrationsHandler* celebrations = _celebrationsHandler.Get()) {
    celebrations->Owner()->SetActive(true);
    celebrations->TakeKeptCelebrations();
    celebrations->Activate(engine::BindTo(this, [this] { CelebrationsComplete(); }));
  } else {
    CelebrationsComplete();
  }
}

void MiniGameResultsScreenController::OnDestroyed() {
  if (LoadingSpinnerController* spinner = _loadSpinner.Get()) spinner->DisableSpinnerFor(*this);
}

void MiniGameResultsScreenController::CelebrationsComplete() {
  if (PostGameCelebrationsHandler* celebrations = _celebrationsHandler.Get())
    celebrations->Owner()->SetActive(false);
  if (engine::SceneObject* message = _leaderboardMessageContent.Get()) message->SetActive(true);
  if (SequenceHandler* sequence = _mainSequenceHandler.Get()) sequence->PlaySequence();
  // If the leaderboard answered during the celebrations, LeaderboardLoadComplete has already run
  // and would not come again to switch this spinner off, hence the test.
  if (!_loadingComplete)
    if (LoadingSpinnerController* spinner = _loadSpinner.Get()) spinner->EnableSpinnerFor(*this, 0.5f, _spinnerPositionObj.Get());
  engine::AudioToolkit::Instance().PlayMusic(engine::NameOf(AudioMusicNames::jazz_relaxed_kit_demo_2), 1, 0, 2.0f);
}

void MiniGameResultsScreenController::DisplayContent(float score, bool highScore) {
  if (ResultsScreenScoreWidgetController* widget = _scoreController.Get()) widget->Init(score, highScore);
  ResultsLeaderboardBase* leaderboard = _leaderboardController.Get();
  // A screen without a view takes the same path as a failed load, so _loadingComplete is still set
  // and the offline message still appears.
  if (!leaderboard) {
    LeaderboardLoadComplete(false);
    return;
  }
  const MiniGames::GameType game = PersistentDataStorage::LocalCache().CurrentGame();
  leaderboard->Init(game, score, engine::BindTo(this, [this](bool loaded) { LeaderboardLoadComplete(loaded); }));
}

// Exactly one of three things is left active: the offline message when loaded is false, the join
// button with the guest message when join is true, the board otherwise. For example, loaded true
// with a personalized account gives join false, so only the board stays. These parts lie inside
// the leaderboard message content, so an answer that comes during the celebrations sets them up
// unseen until CelebrationsComplete activates it.
void MiniGameResultsScreenController::LeaderboardLoadComplete(bool loaded) {
  _loadingComplete = true;
  if (LoadingSpinnerController* spinner = _loadSpinner.Get()) spinner->DisableSpinner();
  if (engine::SceneObject* offline = _offlineLeaderboardMessage.Get()) offline->SetActive(!loaded);
  bool join = false;
  if (loaded && LocalCache::BuildType == BuildType::F2P && PersistentDataStorage::Exists())
    join = !PersistentDataStorage::Instance()->PersonalizedAccount();
  // Either message takes the board's place: no period switch under it, nor peeking out of it.
  if (ResultsLeaderboardBase* board = _leaderboardController.Get())
    board->Owner()->SetActive(loaded && !join);
  if (engine::SceneObject* button = _joinButton.Get()) button->SetActive(join);
  if (engine::SceneObject* guest = _guestLeaderboardMessage.Get()) guest->SetActive(join);
}

// Does nothing while there is no live state, as before Init. The target has to be set before
// GotoNextState, which takes no argument of its own.
void MiniGameResultsScreenController::Request(const std::string& state) {
  NQCore::StateManager::ControlState* current = _state.Get();
  if (!current) return;
  current->SetNextState(state);
  current->GotoNextState();
}

void MiniGameResultsScreenController::HomeButton() { Request(_homeState); }
void MiniGameResultsScreenController::PlayNowButton() { Request("MiniGameGameplayState"); }
void MiniGameResultsScreenController::OnCreateAccount() { Request("AccountManagerState"); }
