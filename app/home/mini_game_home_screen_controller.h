#pragma once
// The home screen of the home state: one page per mini-game in the pager (Vizo Revov, Zudorovod
// Iviz, Vuz Ov Iz Iver, then Vizo Revov again as the wrap page), a footer dot per game, and the
// local cache's current game kept equal to the page shown.
//
// - `Init(startGame, state)`: the pages (each page's `Initialize` with this controller and its
//   game; each registered with the page container), one indicator per game in the footer, the
//   subscriptions to the screen metrics' size changes and the pager's page changes, the layout,
//   the page container at its start pose; then page startGame − 1 without animation (its change
//   runs at once) and the menu music: jazz_relaxed_kit_demo_3 from 0 when no music plays,
//   nothing when it plays, from jazz_relaxed_kit_demo_2's time when that plays, else after
//   stopping the other music.
// - `OnPageChanged(page)`: nothing for the current page; else the current page (with the wrap
//   page for page 0) hides and its dot is deselected; the page becomes current (and the page
//   container's active index); its game becomes the local cache's current game; its dot takes
//   the game's colour and is selected; the page (with the wrap page for page 0) shows; the
//   sounds NQ_Larkmoor_Menu_Swipe at once, _ModeAnim_Pops (0.9) after 0.25 s, _ModeAnim_Shape
//   after 0.33 s and _ModeAnim_Contour after 0.6 s.
// - `ForcedRefresh`: the current page updates its progression, then the same page changes in
//   again (shown, dot and sounds; nothing hidden). `OnScreenSizeChanged` shows the current page.
// - `PlayMiniGame` requests "MiniGameGameplayState", `ShowStats` "MiniGameStatsState", on the
//   home state.
//
// `PageIndicator`: a tap on it shows its page (animated); `SetSelected` / `SetDeselected` play
// their sequences; `SetTargetColor` sets
// the colour the selected sequence animates to.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_info.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/states/control_state.h"
#include "ui/header/loading_screens.h"
#include "ui/minigames/mini_games.h"
#include "ui/sequence/sequenced_container.h"
#include "ui/sequence/sequenced_graphics.h"

class HorizontalScrollLayout;
class MiniGameHomeSubController;

class PageIndicator : public engine::Component {
 public:
  engine::Handle<SequenceHandler> _onSelectedSequence;
  engine::Handle<SequenceHandler> _onDeselectedSequence;
  engine::Handle<SequencedUIImage> _sequencedUiImage;
  engine::Handle<engine::Button> _button;  // a tap shows the dot's page

  void SetSelected();
  void SetDeselected();
  void SetTargetColor(engine::Color color);
};

class MiniGameHomeScreenController : public engine::Component {
 public:
  using GameType = MiniGames::GameType;
  static constexpr std::string_view kGameplayState = "MiniGameGameplayState";
  static constexpr std::string_view kStatsState = "MiniGameStatsState";

  engine::Handle<engine::RectTransform> _minigameContent;
  engine::Handle<SequencedContainer> _minigameContentContainer;
  std::string _minigameHomePrefab;         // page template
  std::string _footerPageIndicatorPrefab;  // dot template
  engine::Handle<SequencedContainer> _footerSequencedContainer;
  engine::Handle<HorizontalScrollLayout> _horizontalScroll;
  engine::Handle<LoadingSpinnerController> _loadingSpinner;  // link "UI_LoadSpinner"; not used
  std::string _practiceRunState;                             // not used

  // Declares the spinner's link field; register it with engine::TypeRegistry at start-up.
  static const engine::TypeInfo& StaticType();

  void Init(GameType startGame, NQCore::StateManager::ControlState* state);
  MiniGameHomeSubController* AddMinigame(GameType game);
  void OnPageChanged(int page);
  void OnScreenSizeChanged();
  void ForcedRefresh();
  void PlayMiniGame();
  void ShowStats();

  int CurrentPageIndex() const { return _currentPageIndex; }
  GameType CurrentGameType() const { return _gameType; }
  const std::vector<engine::Handle<MiniGameHomeSubController>>& Pages() const { return _minigameList; }
  const std::vector<engine::Handle<PageIndicator>>& Indicators() const { return _pageIndicators; }
  NQCore::StateManager::ControlState* State() const { return _state.Get(); }

 protected:
  void OnDestroyed() override;

 private:
  void Request(std::string_view state);
  MiniGameHomeSubController* Page(int index) const;
  void PlayPageSounds();
  void StartMenuMusic();

  std::vector<engine::Handle<MiniGameHomeSubController>> _minigameList;
  engine::Handle<MiniGameHomeSubController> _endMinigame;
  std::vector<engine::Handle<PageIndicator>> _pageIndicators;
  engine::Handle<NQCore::StateManager::ControlState> _state;
  GameType _gameType = GameType::none;
  int _currentPageIndex = -1;
  engine::EventToken _sizeToken = 0;
};
