#pragma once
// The statistics screen of one mini-game (the screen of "MiniGameStatsState"): the game's title
// and level shape, three tabs (play history, player stats, leaderboards), the game's play and
// tutorial buttons.
//
// Opening (`Initialize`): the play and tutorial buttons, the level shape, the title and the game
// colour (the info button only when the game's info popup is part of the build); the spinner. Signed in: the pending game logs are sent at once; else a silent login
// first (its failure: offline). When logs went out the fetch waits 2.0 s, else it starts at once.
// The fetch: with statistics data for the game and statistics enabled, a real-prize build or a
// named account asks for the statistics: games played → `DataAvailable`, none → `NoDota` (the
// message says "stats_noDataAvailable"), a failure → `Offline`; a free-build guest →
// `F2PPendingAccount` (the join button). Not signed in or statistics disabled: `Offline`. A
// game without statistics data stops there (the spinner stays). Every outcome shows the screen.
//
// Showing (`ShowScreen`): the tab asked for is made on first need (only while signed in; the
// leaderboards tab reports its load failures here), the tab buttons take the inactive colour but
// the current one the game's; then by availability (`Shows`):
//
// | availability        | tabs 0, 1                 | tab 2 (leaderboards)       |
// |---------------------|---------------------------|----------------------------|
// | NoDota              | offline message           | the tab                    |
// | Offline             | offline message           | offline message            |
// | DataAvailable       | the tab                   | the tab                    |
// | F2PPendingAccount   | join button               | join button                |
// A tab shown plays its show; content hidden deactivates every tab made.
//
// Tabs (`OnStatButton`): the last press wins; a press on the tab shown does nothing; otherwise
// the tab shown hides first and the new one shows when it has. A leaderboard failure makes the
// screen offline. `OnCreateAccount` requests "AccountManagerState"; `OnInfoButton` opens the
// game's info popup, and toggles it after that. Late answers do nothing once the screen is gone.

#include <cstdint>
#include <string>
#include <vector>

#include "app/home/mini_game_home_page.h"
#include "app/states/app_states.h"
#include "app/stats/stats_sub_screen.h"
#include "data/stats_state.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/data/type_info.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "ui/header/info_screens.h"
#include "ui/header/loading_screens.h"
#include "ui/sequence/sequenced_container.h"

class MiniGameStatsScreenController : public PlayGameOrTutorialButtonController,
                                      public IMiniGameStatsScreen {
 public:
  enum class DataAvailabilty : int32_t { NoDota = 0, Offline = 1, DataAvailable = 2, F2PPendingAccount = 3 };

  // What a tab shows for an availability: its content, the offline message or the join button.
  struct Shown {
    bool content = false, offlineMessage = false, joinButton = false;
    bool operator==(const Shown&) const = default;
  };
  static Shown Shows(DataAvailabilty availability, StatsState tab);

  static constexpr float kSubmittedWait = 2.0f;

  // --- links and editor data
  engine::Handle<LoadingSpinnerController> _loadingSpinner;  // link "UI_LoadSpinner"
  engine::Handle<engine::RectTransform> _popupCanvas;         // link "PopupOverlayCanvas"
  engine::Handle<SequencedContainer> _progressContainer;
  std::vector<std::string> _miniGameStatsPrefabs;  // a tab template per StatsState
  engine::Handle<SequencedContainer> _miniGameStatsContainer;
  engine::Handle<engine::SceneObject> _offlineMessage;
  engine::Handle<engine::SceneObject> _joinButton;
  engine::Handle<engine::SceneObject> _titleRoot;
  engine::Handle<engine::RectTransform> _titleInfoButton;
  engine::Handle<engine::Label> _titleText;
  std::vector<engine::Handle<engine::Graphic>> _colorGraphics;
  std::vector<engine::Handle<engine::Image>> _statButtons;
  engine::Color _inactiveColor = engine::Color::White();
  float _pageSwitchTime = 0.5f;  // not read

  // Declares the link fields; register it at start-up.
  static const engine::TypeInfo& StaticType();

  void Initialize(MiniGames::GameType gameType, NQCore::StateManager::ControlState* currentState,
                  StatsState statsState) override;
  void OnStatButton(int index);
  void OnCreateAccount();
  void OnInfoButton();
  void OnLeaderboardFailure();

  DataAvailabilty Availability() const { return _dataAvailabilty; }
  StatsScreenSubScreen* Tab(StatsState tab) const;
  int ShownIndex() const { return _prevIndex; }
  // The outcome is on screen whole: shown after the fetch, no tab switch running and, where the
  // tab's content shows, the tab ready (`StatsScreenSubScreen::IsReady`).
  bool Ready() const;
  bool PageChangeInProgress() const { return _pageChangeInProgress; }
  InfoPopupController* InfoPopup() const { return _infoPopup.Get(); }

 protected:
  void OnDestroyed() override;

 private:
  void Submit();
  void Fetch();
  void GoOffline();
  void ShowScreen();
  void ShowOffline(bool show, std::string_view key = {});
  void ShowSpinner(bool show);
  engine::Routine WaitThenFetch(int submitted);

  engine::Handle<NQCore::StateManager::ControlState> _state;
  StatsState _statsState = StatsState::PlayHistory;
  const MiniGames::MiniGameData* _minigameData = nullptr;
  std::vector<engine::Handle<StatsScreenSubScreen>> _miniGameStatObjects;
  engine::Handle<InfoPopupController> _infoPopup;
  int _prevIndex = -1;
  int _currentIndex = 0;
  bool _pageChangeInProgress = false;
  DataAvailabilty _dataAvailabilty = DataAvailabilty::NoDota;
  engine::RoutineHandle _waitRoutine;
};
