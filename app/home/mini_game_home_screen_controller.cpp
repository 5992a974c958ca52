/*
 * Builds the home pager, with a page per game and a repeat of the first game's page at the end,
 * and keeps pages, dots, music and the cached current game in step with it. Set-up adds the pages,
 * then the dots, then the listeners, and selects the start page last. From then on changes arrive
 * through the pager's event, and the current page index decides what is hidden and shown; -1
 * stands for no page. Leaving for play or statistics goes through the home state given at set-up.
 */
#include "app/home/mini_game_home_screen_controller.h"

#include <string>

#include "app/home/horizontal_scroll_layout.h"
#include "app/home/mini_game_home_page.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "framework/links/link_fields.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"
#include "ui/audio/audio_names.h"
#include "ui/screen/camera_and_canvas_values.h"

namespace {

std::string Sound(AudioSFXNames name) { return engine::NameOf(name); }

}  // namespace

void PageIndicator::SetSelected() {
  if (SequenceHandler* s = _onSelectedSequence.Get()) s->PlaySequence();
}

void PageIndicator::SetDeselected() {
  if (SequenceHandler* s = _onDeselectedSequence.Get()) s->PlaySequence();
}

void PageIndicator::SetTargetColor(engine::Color color) {
  if (SequencedUIImage* image = _sequencedUiImage.Get()) image->SetColorValue(color);
}

const engine::TypeInfo& MiniGameHomeScreenController::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<MiniGameHomeScreenController>("MiniGameHomeScreenController")
          .With<NQLinks::LinkFields>("_loadingSpinner", "UI_LoadSpinner",
                                     &MiniGameHomeScreenController::_loadingSpinner)
          .Done();
  return type;
}

// The list index of a page is later used as its pager index, so pages must enter both in the same
// order. On failure nothing is added to the list.
MiniGameHomeSubController* MiniGameHomeScreenController::AddMinigame(GameType game) {
  HorizontalScrollLayout* pager = _horizontalScroll.Get();
  if (!pager) return nullptr;
  auto* page = pager->AddElement<MiniGameHomeSubController>(_minigameHomePrefab);
  if (!page) return nullptr;
  if (SequencedContainer* container = _minigameContentContainer.Get())
    container->RegisterElement(page->Owner());
  page->Initialize(this, game);
  _minigameList.emplace_back(page);
  return page;
}

MiniGameHomeSubController* MiniGameHomeScreenController::Page(int index) const {
  // Returning null for -1 and other outside values lets callers pass the current index before any
  // page is selected.
  if (index < 0 || index >= static_cast<int>(_minigameList.size())) return nullptr;
  return _minigameList[static_cast<size_t>(index)].Get();
}

void MiniGameHomeScreenController::Init(GameType startGame, NQCore::StateManager::ControlState* state) {
  _gameType = startGame;
  _state = engine::Handle<NQCore::StateManager::ControlState>(state);
  _minigameList.clear();
  for (const engine::EnumEntry& entry : engine::EnumTableOf<GameType>().Entries()) {
    const auto game = static_cast<GameType>(entry.value);
    if (game != GameType::none) AddMinigame(game);
  }
  // The extra page repeats the first game, so that scrolling past the last game arrives at it
  // again.
  if (MiniGameHomeSubController* wrap = AddMinigame(GameType::VizoRevov))
    _endMinigame = engine::Handle<MiniGameHomeSubController>(wrap);
  _pageIndicators.clear();
  // The repeated page gets no dot: three games give four pages and three dots. Writing i + 1 <
  // size also avoids the unsigned wrap that size - 1 would have on an empty list.
  if (SequencedContainer* footer = _footerSequencedContainer.Get())
    for (size_t i = 0; i + 1 < _minigameList.size(); ++i)
      if (auto* dot = footer->InstantiateElement<PageIndicator>(_footerPageIndicatorPrefab))
        _pageIndicators.emplace_back(dot);

  engine::Handle<MiniGameHomeScreenController> self(this);
  for (size_t i = 0; i < _pageIndicators.size(); ++i)
    if (engine::Button* button = _pageIndicators[i].Get() ? _pageIndicators[i]->_button.Get() : nullptr) {
      const int page = static_cast<int>(i);
      button->onClick.AddListener([self, page] {
        MiniGameHomeScreenController* c = self.Get();
        HorizontalScrollLayout* pager = c ? c->_horizontalScroll.Get() : nullptr;
        if (pager && c->_currentPageIndex != page) pager->SetCurrentPage(page, true);
      });
    }
  // The token is kept so that the subscription can be taken off the shared instance on
  // destruction.
  if (CameraAndCanvasValues::Exists())
    _sizeToken = CameraAndCanvasValues::Instance()->OnScreenSizeChanged.AddBound(this, [self] {
      if (MiniGameHomeScreenController* c = self.Get()) c->OnScreenSizeChanged();
    });
  HorizontalScrollLayout* pager = _horizontalScroll.Get();
  if (pager) {
    // Subscribed before the start page is selected, so that this first change reaches the handler
    // too.
    pager->OnPageChanged.AddBound(this, [self](int page) {
      if (MiniGameHomeScreenController* c = self.Get()) c->OnPageChanged(page);
    });
    pager->BuildLayout();
  }
  if (SequencedContainer* container = _minigameContentContainer.Get()) container->Initialize(nullptr);
  // With -1 the first change is not mistaken for a repeat, even for page 0, and no page is hidden
  // before it.
  _currentPageIndex = -1;
  // Relies on the games' enum values running from 1 in page order: value 2 opens page 1.
  if (pager) pager->SetCurrentPage(static_cast<int>(startGame) - 1, false);
  StartMenuMusic();
}

void MiniGameHomeScreenController::StartMenuMusic() {
  engine::AudioToolkit& audio = engine::AudioToolkit::Instance();
  const std::string menu = engine::NameOf(AudioMusicNames::jazz_relaxed_kit_demo_3);
  const std::string earlier = engine::NameOf(AudioMusicNames::jazz_relaxed_kit_demo_2);
  if (!audio.IsMusicPlaying()) {
    audio.PlayMusic(menu, 1, 0, 0);
  } else if (audio.CurrentMusic() == menu) {
    // The menu track is already playing, so coming back to this screen does not restart it.
    return;
  } else if (audio.CurrentMusic() == earlier) {
    // Takes over at the position the earlier track has reached: if that one is 42 s in, the menu
    // track starts at 42 s.
    audio.PlayMusic(menu, 1, 0, audio.MusicTime());
  } else {
    audio.StopMusic();
    audio.PlayMusic(menu, 1, 0, 0);
  }
}

void MiniGameHomeScreenController::OnDestroyed() {
  // The shared instance may be gone before this screen, hence the second test. Clearing the token
  // afterwards makes a repeated call harmless.
  if (_sizeToken && CameraAndCanvasValues::Exists())
    CameraAndCanvasValues::Instance()->OnScreenSizeChanged.Remove(_sizeToken);
  _sizeToken = 0;
}

// The old page is hidden before the index moves, and the new one is shown after the game is
// stored. An index without a page stores the game as none.
void MiniGameHomeScreenController::OnPageChanged(int page) {
  if (page == _currentPageIndex) return;
  if (MiniGameHomeSubController* current = Page(_currentPageIndex)) {
    current->Hide();
    // Page 0 and its repeat animate as a pair. All hiding must come before the showing below:
    // going from page 0 to the repeat at index 3 hides the repeat here and then shows it as the
    // new page.
    if (_currentPageIndex == 0)
      if (MiniGameHomeSubController* wrap = _endMinigame.Get()) wrap->Hide();
    // The repeated page's index lies past the last dot, so no dot changes for it.
    if (_currentPageIndex < static_cast<int>(_pageIndicators.size()))
      if (PageIndicator* dot = _pageIndicators[static_cast<size_t>(_currentPageIndex)].Get())
        dot->SetDeselected();
  }
  _currentPageIndex = page;
  if (SequencedContainer* container = _minigameContentContainer.Get()) container->SetActiveIndex(page);
  MiniGameHomeSubController* shown = Page(page);
  _gameType = shown ? shown->GameTypeOf() : GameType::none;
  PersistentDataStorage::LocalCache().SetCurrentGame(_gameType);
  if (page >= 0 && page < static_cast<int>(_pageIndicators.size()))
    if (PageIndicator* dot = _pageIndicators[static_cast<size_t>(page)].Get()) {
      // The colour is set before the selection sequence plays, so that the sequence runs with this
      // game's colour.
      if (const MiniGames::MiniGameData* data = MiniGames::GetMiniGameData(_gameType))
        dot->SetTargetColor(data->Color);
      dot->SetSelected();
    }
  if (shown) shown->Show();
  if (page == 0)
    if (MiniGameHomeSubController* wrap = _endMinigame.Get()) wrap->Show();
  PlayPageSounds();
}

void MiniGameHomeScreenController::PlayPageSounds() {
  engine::AudioToolkit& audio = engine::AudioToolkit::Instance();
  // The four sounds are staggered, starting at 0, 0.25, 0.33 and 0.6 s after the page change.
  audio.Play(Sound(AudioSFXNames::NQ_Larkmoor_Menu_Swipe));
  audio.Play(Sound(AudioSFXNames::NQ_Larkmoor_Menu_ModeAnim_Pops), 0.9f, 0.25f);
  audio.Play(Sound(AudioSFXNames::NQ_Larkmoor_Menu_ModeAnim_Shape), 1.0f, 0.33f);
  audio.Play(Sound(AudioSFXNames::NQ_Larkmoor_Menu_ModeAnim_Contour), 1.0f, 0.6f);
}

void MiniGameHomeScreenController::OnScreenSizeChanged() {
  // Plays the page's in-sequence again without going through a page change, so no sounds are
  // played.
  if (MiniGameHomeSubController* current = Page(_currentPageIndex)) current->Show();
}

void MiniGameHomeScreenController::ForcedRefresh() {
  if (MiniGameHomeSubController* current = Page(_currentPageIndex))
    current->UpdateProgression(ProgressionManager::Exists() ? ProgressionManager::Instance() : nullptr);
  const int page = _currentPageIndex;
  // Forgetting the index gets the same page past the repeat check and skips its hiding, so it is
  // shown again with its sounds. If no page was selected, the index is -1 on both sides and the
  // call returns at once.
  _currentPageIndex = -1;
  OnPageChanged(page);
}

void MiniGameHomeScreenController::PlayMiniGame() { Request(kGameplayState); }

void MiniGameHomeScreenController::ShowStats() { Request(kStatsState); }

void MiniGameHomeScreenController::Request(std::string_view state) {
  NQCore::StateManager::ControlState* home = _state.Get();
  if (!home) return;
  // The target has to be set before the move is triggered. Without a home state the request is
  // dropped.
  home->SetNextState(std::string(state));
  home->GotoNextState();
}
