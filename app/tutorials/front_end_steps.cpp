/*
 * Plays the lessons laid over the home screen: a swipe between games, a pointer at the page's
 * button, a tour of level, high score and statistics, and three lessons on challenges and prizes.
 * OnTutorialStart puts up a step's first visuals, then popup, button, pager and state callbacks
 * move the step on until FinishTutorial. Callbacks that reach a step from a popup or button hold
 * an engine::Handle, so they do nothing once the step is gone. The pager's current index decides
 * which page is pointed at, and AimSpotlightAt fits a mask to named objects on it. Listeners sit
 * on objects outside the step, so their tokens are kept for taking them off again.
 */
#include <algorithm>

#include "app/home/horizontal_scroll_layout.h"
#include "app/home/mini_game_home_page.h"
#include "app/home/mini_game_home_screen_controller.h"
#include "app/tutorials/front_end_tutorials.h"
#include "data/custom_events.h"
#include "data/local_cache.h"
#include "data/minigame_data_base.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "data/stats_data_base.h"
#include "data/widgets/challenge_widgets.h"
#include "engine/core/world.h"
#include "engine/text/format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "framework/invoker/nq_invoker.h"
#include "ui/look/app_look.h"
#include "ui/minigames/mini_games.h"
#include "ui/tutorials/tutorial_state_director.h"
#include "ui/tutorials/tutorial_templates.h"
#include "ui/tutorials/tutorial_widgets.h"

namespace {

using Anchor = TutorialPopup::AnchorPosition;
constexpr const char* kHomeState = "MiniGameHomeState";
constexpr const char* kPrizingState = "PrizingState";
constexpr const char* kOk = "tutorial_ok";

// An empty handle is skipped, so steps can hide or show a part without first checking that it
// still exists.
void Show(const engine::Handle<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

void SendFrontEndEvent(const std::string& key, CustomEvents::Parameters parameters) {
  CustomEvents::SendCustomEvent(key, parameters);
}

// "_f2p" appended in the free build.
std::string BuildKey(const std::string& key) {
  // For example, "ftpe_tutorial_prizing_1" stays as it is in the real-prize build and becomes
  // "ftpe_tutorial_prizing_1_f2p" otherwise. Keys that don't go through here have one text for
  // both builds.
  return MiniGames::IsRealPrizingBuild() ? key : key + "_f2p";
}

// Depth-first search below root; root itself is not tested. An inactive child is skipped with its
// whole subtree, and the first match in child order wins, so a repeated name yields the earliest
// active one. Null means no active object has the name.
engine::SceneObject* FindActive(engine::SceneObject* root, const char* name) {
  for (engine::SceneObject* child : root->Children()) {
    if (!child->ActiveInHierarchy()) continue;
    if (child->Name() == name) return child;
    if (engine::SceneObject* found = FindActive(child, name)) return found;
  }
  return nullptr;
}

// The controller sits on a parent of the pager, so it is looked up from the pager's object
// upwards. Without a pager the answer is null, and callers test for that.
MiniGameHomeScreenController* HomeOf(HorizontalScrollLayout* pager) {
  return pager ? pager->Owner()->GetComponentInParent<MiniGameHomeScreenController>() : nullptr;
}

// The page the pager shows (the wrap page after a full turn).
MiniGameHomeSubController* ShownPage(HorizontalScrollLayout* pager) {
  MiniGameHomeScreenController* home = HomeOf(pager);
  // With no pager the index is -1, which fails the range check below just as an index past the
  // last page does. With four pages, 0 to 3 pass and 4 gives null.
  const int index = pager ? pager->CurrentIndex() : -1;
  return home && index >= 0 && index < static_cast<int>(home->Pages().size())
             ? home->Pages()[static_cast<size_t>(index)].Get()
             : nullptr;
}

// Whether the screen point falls on the button's rectangle.
bool Under(engine::Button* button, engine::Vector2 screen) {
  engine::RectTransform* rect = button->Owner()->GetComponent<engine::RectTransform>();
  auto* graphic = button->Owner()->GetComponent<engine::Image>();
  engine::Canvas* canvas = graphic ? graphic->GetCanvas() : nullptr;
  engine::Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
  // An overlay canvas already works in screen coordinates, so the hit test takes no camera; other
  // render modes need the canvas's event camera. A button without an image or canvas is treated
  // like an overlay one.
  const engine::Camera* camera =
      !root || root->GetRenderMode() == engine::RenderMode::ScreenSpaceOverlay ? nullptr : canvas->EventCamera();
  return rect && engine::RectTransformUtility::RectangleContainsScreenPoint(*rect, screen, camera);
}

}  // namespace

// Aims a mask at named objects of the page shown and returns those found, for the caller's
// SetSubjects. Without a TutorialSpotlight it returns an empty list and changes nothing. Names not
// found on the page are left out, so the list may be shorter than pieces.
std::vector<engine::SceneObject*> FrontEndTutorials::AimSpotlightAt(
    engine::SceneObject* spotlight, HorizontalScrollLayout* pager,
    std::initializer_list<const char*> pieces) {
  std::vector<engine::SceneObject*> found;
  TutorialSpotlight* light = spotlight ? spotlight->GetComponent<TutorialSpotlight>() : nullptr;
  if (!light) return found;
  MiniGameHomeScreenController* home = HomeOf(pager);
  const int index = pager ? pager->CurrentIndex() : -1;
  engine::SceneObject* page = home && index >= 0 && index < static_cast<int>(home->Pages().size())
                                  ? home->Pages()[static_cast<size_t>(index)]->Owner()
                                  : nullptr;
  // Targets from an earlier aim go first, or the hole would also have to cover them. With no page
  // the list stays empty and Aim still runs, which drops the old targets.
  light->_targets.clear();
  for (const char* piece : pieces)
    if (engine::SceneObject* o = page ? FindActive(page, piece) : nullptr) {
      light->_targets.emplace_back(o);
      found.push_back(o);
    }
  light->Aim();
  return found;
}

// --- definitions ------------------------------------------------------------------------------

bool ProgressionTutorialDefinition::IsTriggered(const std::string& currentGameState) const {
  const std::shared_ptr<ProgressionState>& record = PersistentDataStorage::LocalCache().Progression;
  // An absent record counts as no games played. One completed game is enough, and the state check
  // of the base class must agree too.
  return record && record->TotalGamesCompleted > 0 && TutorialDefinition::IsTriggered(currentGameState);
}

bool ChallengeUnlockedTutorialDefinition::IsTriggered(const std::string& currentGameState) const {
  // The base check comes first, so the manager is consulted only in a matching state. Exists
  // guards Instance, and a null current challenge means there is nothing to teach yet.
  if (!TutorialDefinition::IsTriggered(currentGameState)) return false;
  return ProgressionManager::Exists() && ProgressionManager::Instance()->GetCurrentChallenge() != nullptr;
}

bool ChallengeCompletedTutorialDefinition::IsTriggered(const std::string& currentGameState) const {
  CustomEvents::CreateTutorialCompletedEvent(std::string(CustomEvents::FrontEndTutorial));
  if (!TutorialDefinition::IsTriggered(currentGameState)) return false;
  const std::shared_ptr<ProgressionState>& record = PersistentDataStorage::LocalCache().Progression;
  // A single completed entry is enough. An absent record or an empty list of statuses gives false.
  return record && std::any_of(record->ChallengeStatuses.begin(), record->ChallengeStatuses.end(),
                               [](const ProgressionState::ChallengeStatus& s) { return s.Completed; });
}

// --- the swipe lesson -------------------------------------------------------------------------

void FrontEndTutorialIntroHome::OnTutorialStart() {
  TutorialReady();
  Show(_overlay, true);
  Show(_swipeArrows, false);
  // The lesson has to begin on page 0, because OnPageChanged takes a change to any other page as
  // the swipe it waits for. This step starts listening only after the popup closes, so the reset
  // isn't mistaken for a swipe.
  if (HorizontalScrollLayout* pager = _minigameLayout.Get()) pager->SetCurrentPage(0, false);
  engine::Handle<FrontEndTutorialIntroHome> self(this);
  if (TutorialPopup* popup = Popup())
    popup->InitWithAnchor("ftpe_tutorial_introHome", kOk, [self] {
      if (auto* step = self.Get()) step->OnPopupClosed();
    }, Anchor::Middle, 100);
}

// Second phase: the dimming gives way to the arrows, and drags start to count. The click blocker
// goes up here, so the page below gets no touches of its own; this step passes drags to the pager
// and tests taps against the page's buttons itself.
void FrontEndTutorialIntroHome::OnPopupClosed() {
  if (CleanedUp()) return;
  _popupClosed = true;
  Show(_overlay, false);
  Show(_swipeArrows, true);
  Show(_clickBlocker, true);
  _dragEnabled = true;
  // The _listening test keeps a second call from adding another listener, whose token would
  // overwrite the first and leave that one impossible to remove.
  if (HorizontalScrollLayout* pager = _minigameLayout.Get(); pager && !_listening) {
    _pageToken = pager->OnPageChanged.AddBound(this, [this](int page) { OnPageChanged(page); });
    _listening = true;
  }
}

void FrontEndTutorialIntroHome::OnBeginDrag(engine::PointerEventData& e) {
  // Drags are handed on only between the popup's closing and the swipe to another page;
  // _dragEnabled marks that span for the three drag methods.
  if (HorizontalScrollLayout* pager = _minigameLayout.Get(); pager && _dragEnabled) pager->OnBeginDrag(e);
}

void FrontEndTutorialIntroHome::OnDrag(engine::PointerEventData& e) {
  if (HorizontalScrollLayout* pager = _minigameLayout.Get(); pager && _dragEnabled) pager->OnDrag(e);
}

void FrontEndTutorialIntroHome::OnEndDrag(engine::PointerEventData& e) {
  if (HorizontalScrollLayout* pager = _minigameLayout.Get(); pager && _dragEnabled) pager->OnEndDrag(e);
}

void FrontEndTutorialIntroHome::OnPointerClick(engine::PointerEventData& e) {
  // Taps count only once the popup is closed. They still count during the short delay after a
  // swipe, so the player can press the new page's button without waiting.
  if (CleanedUp() || !_popupClosed) return;
  MiniGameHomeSubController* page = ShownPage(_minigameLayout.Get());
  if (!page) return;
  // The tutorial button is tried before the play button, and the first one that is active,
  // interactable and under the finger takes the tap. A tap beside both does nothing.
  for (engine::Button* button : {page->TutorialButton(), page->PlayButton()}) {
    if (!button || !button->Owner()->ActiveInHierarchy() || !button->IsInteractable() ||
        !Under(button, e.position))
      continue;
    // Finishing the step may change the scene, so the button is held by handle and looked up again
    // before its action runs.
    engine::Handle<engine::Button> pressed(button);
    FinishTutorial();
    // The pointer step that follows has nothing left to show.
    if (TutorialStateDirector::Exists())
      if (auto* next = dynamic_cast<FrontEndTutorialPlayGame*>(TutorialStateDirector::Instance()->CurrentStep()))
        next->_buttonFound = true;
    // The press comes last, after this lesson has finished and the next step has been told, so the
    // button's own action doesn't run under a lesson still in progress.
    if (engine::Button* b = pressed.Get()) b->onClick.Invoke();
    return;
  }
}

void FrontEndTutorialIntroHome::OnPageChanged(int page) {
  // Set before the page test, so a swipe that comes back round to page 0 is still reported as
  // swiped in the cleanup event.
  _swiped = true;
  // The first game, also reached through the wrap page, keeps the lesson waiting.
  if (page == 0) return;
  // Stopping drags and listening together keeps the player on this page and starts the closing
  // routine only once.
  _dragEnabled = false;
  StopListening();
  Show(_swipeArrows, false);
  StartRoutine(EndOnThePageSwipedTo());
}

// The player stays on the game swiped to: the pointer that follows shows that page's button.
engine::Routine FrontEndTutorialIntroHome::EndOnThePageSwipedTo() {
  co_await engine::WaitSeconds{kEndDelay};
  // A tap on the page's button during the delay may already have finished the lesson, so the state
  // is checked again after the wait.
  if (!CleanedUp()) FinishTutorial();
}

void FrontEndTutorialIntroHome::StopListening() {
  // Called on the swipe and again at cleanup; the flag makes the second call do nothing.
  if (!_listening) return;
  _listening = false;
  if (HorizontalScrollLayout* pager = _minigameLayout.Get()) pager->OnPageChanged.Remove(_pageToken);
}

void FrontEndTutorialIntroHome::OnTutorialCleanup() {
  StopListening();
  _dragEnabled = false;
  // Reports how far the player got. Someone who closed the popup but never changed page gives
  // swiped false and tapped_ok true.
  SendFrontEndEvent("tutorial_intro", {{"swiped", CustomEvents::Text(_swiped)},
                                       {"tapped_ok", CustomEvents::Text(_popupClosed)}});
}

// --- the pointer at the tutorial button -------------------------------------------------------

void FrontEndTutorialPlayGame::OnTutorialStart() {
  // Arrow and blocker stay hidden until PointAtTutorialButton reveals them after its delay, so an
  // early finish below leaves neither on screen.
  Show(_arrow, false);
  Show(_clickBlocker, false);
  // The game of the page shown: a player who has played it needs no pointer at its button.
  const LocalCache& cache = PersistentDataStorage::LocalCache();
  // A game without an entry or without statistics counts as not played, so the pointer is shown.
  const auto it = cache.MinigameData.find(cache.CurrentGame());
  MinigameDataBase* shown = it == cache.MinigameData.end() ? nullptr : it->second.Get();
  // _buttonFound is set by the swipe lesson when the player has already tapped the page's button.
  // Otherwise the play count decides: 0 goes on to the pointer, 1 or more finishes at once.
  if (_buttonFound || (shown && shown->Stats && shown->Stats->GetAllTimeNumberGamesPlayed() != 0)) {
    FinishTutorial();
    return;
  }
  StartRoutine(PointAtTutorialButton());
}

engine::Button* FrontEndTutorialPlayGame::ShownButton(MiniGameHomeSubController* page) {
  if (!page) return nullptr;
  for (engine::Button* button : {page->TutorialButton(), page->PlayButton()})
    if (button && button->Owner()->ActiveInHierarchy()) return button;
  return nullptr;
}

engine::Routine FrontEndTutorialPlayGame::PointAtTutorialButton() {
  co_await engine::NextFrame();
  // Polls once a frame until the home state is current. An absent director counts as not there
  // yet, so the wait goes on.
  while (!_mainStateDirector.Get() || _mainStateDirector->CurrentStateName() != kHomeState)
    co_await engine::NextFrame();
  // The page the player is on (the one swiped to in the lesson before).
  MiniGameHomeSubController* page = ShownPage(_minigameLayout.Get());
  engine::Button* original = page ? page->TutorialButton() : nullptr;
  if (!original || !original->Owner()->ActiveInHierarchy()) {
    FinishTutorial();  // no home screen, or no tutorial button, to point at
    co_return;
  }
  // The engine copies no objects: the stand-in is a button of the same look, size and label,
  // over the original and above the overlay and the blocker.
  engine::ButtonParts copy = AppLook::Button(Owner(), "TutorialButtonCopy", "", AppLook::ButtonStyle::Primary, 50);
  copy.object->SetLocalScale({1, 1, 1});
  copy.object->SetAsLastSibling();
  engine::Handle<FrontEndTutorialPlayGame> self(this);
  copy.button->onClick.AddListener([self] {
    FrontEndTutorialPlayGame* step = self.Get();
    if (!step) return;
    // The target is copied out before OnPlayButton, which finishes the step; the step isn't used
    // after that. The lesson therefore closes first and the page's own action follows.
    engine::Handle<engine::Button> pointed = step->_pointed;
    step->OnPlayButton();
    // What the button on the page does (its game's tutorial offer).
    if (engine::Button* b = pointed.Get()) b->onClick.Invoke();
  });
  copy.button->SetInteractable(false);
  // Until the overlay comes, taps go through to the page's own button under it.
  auto* passThrough = copy.object->AddComponent<engine::CanvasGroup>();
  passThrough->SetBlocksRaycasts(false);
  _copy = copy.button;
  // PointAt goes through _copy, so that handle has to be set first. This call copies label and
  // colour and begins to watch the page's button.
  PointAt(original);
  SetSubjects({copy.object});
  if (engine::SceneObject* arrow = _arrow.Get())
    if (auto* pointer = arrow->GetComponent<TutorialArrow>()) pointer->_target = copy.object;
  // During this wait the page is still live: the player may press its button, which ends the
  // lesson, or swipe away, which OnLateFrame follows.
  co_await engine::WaitSeconds{_screenChangeDelay};
  StopWatchingOriginal();
  if (CleanedUp()) co_return;
  // Tells PointAt not to hook a listener onto the next button if the page changes from now on.
  _revealed = true;
  Show(_arrow, true);
  Show(_clickBlocker, true);
  Show(_overlay, true);
  passThrough->SetBlocksRaycasts(true);
  copy.button->SetInteractable(true);
}

void FrontEndTutorialPlayGame::PointAt(engine::Button* original) {
  engine::Button* copy = _copy.Get();
  if (!copy) return;
  if (original != _pointed.Get()) {
    // The old button must be let go before a new one is hooked, since there is room for only one
    // token.
    StopWatchingOriginal();
    _pointed = original;
    if (auto* label = original->Owner()->GetComponentInChildren<engine::Label>())
      if (auto* copied = copy->Owner()->GetComponentInChildren<engine::Label>())
        copied->SetText(label->Text());
    if (auto* image = original->Owner()->GetComponent<engine::Image>())
      if (auto* copied = copy->Owner()->GetComponent<engine::Image>()) copied->SetColor(image->GetColor());
    // Until the overlay covers it, the page's own button stays live: pressed, it has done the
    // lesson's work (its own action opens the offer).
    if (!_revealed) {
      engine::Handle<FrontEndTutorialPlayGame> self(this);
      _original = original;
      _originalToken = original->onClick.AddListener([self] {
        if (FrontEndTutorialPlayGame* step = self.Get(); step && !step->CleanedUp()) step->OnPlayButton();
      });
    }
  }
  engine::RectTransform* from = original->Owner()->GetComponent<engine::RectTransform>();
  engine::RectTransform* to = copy->Owner()->GetComponent<engine::RectTransform>();
  engine::PlaceRect(to, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, from->Size());
  // The two buttons have different parents, so the position goes through world space into this
  // step's local space, whose x and y become the offset from the centre anchor.
  const engine::Vector3 at = Owner()->InverseTransformPoint(original->Owner()->Position());
  to->SetAnchoredPosition({at.x, at.y});
}

void FrontEndTutorialPlayGame::OnLateFrame() {
  // A swipe before the overlay comes (or a drag that ends under it) moves the player to another
  // page: the stand-in moves with it and stands for that page's button.
  if (CleanedUp() || !_copy.Get()) return;
  engine::Button* shown = ShownButton(ShownPage(_minigameLayout.Get()));
  _copy->Owner()->SetActive(shown != nullptr);
  if (shown) PointAt(shown);
}

void FrontEndTutorialPlayGame::StopWatchingOriginal() {
  if (engine::Button* original = _original.Get()) original->onClick.RemoveListener(_originalToken);
  // Emptying the handle lets PointAt and the routine both call this without removing a listener
  // twice.
  _original = {};
}

void FrontEndTutorialPlayGame::OnPlayButton() {
  Show(_overlay, false);
  FinishTutorial();
}

// --- level, high score, statistics, account ---------------------------------------------------

void FrontEndTutorialProgression::OnTutorialStart() {
  TutorialReady();
  // Starts a chain of four stages: level, high score, statistics, account. Closing a stage's popup
  // calls the next one.
  LevelStage();
  Show(_clickBlocker, true);
}

// One stage of the tour: hides the previous mask, aims and shows the new one, and opens a popup
// whose button runs next. Next is a member pointer called through the handle, so a popup closed
// after the step is gone has no effect.
void FrontEndTutorialProgression::Stage(engine::SceneObject* hidden, engine::SceneObject* mask,
                                        std::initializer_list<const char*> pieces,
                                        const char* messageKey,
                                        void (FrontEndTutorialProgression::*next)(), float margin) {
  if (CleanedUp()) return;
  if (hidden) hidden->SetActive(false);
  // The mask is aimed while still hidden, so its hole is in place when it appears. The pieces
  // found also replace the previous stage's subjects.
  SetSubjects(FrontEndTutorials::AimSpotlightAt(mask, _minigameLayout.Get(), pieces));
  if (mask) mask->SetActive(true);
  engine::Handle<FrontEndTutorialProgression> self(this);
  if (TutorialPopup* popup = Popup())
    popup->InitWithAnchor(messageKey, kOk, [self, next] {
      if (auto* step = self.Get()) (step->*next)();
    }, Anchor::Middle, margin);
}

void FrontEndTutorialProgression::LevelStage() {
  // The level bar is the shape around the game's emblem; the pill names the level.
  Stage(nullptr, _levelMask.Get(), {"ShapeModel", "LevelPill"}, "ftpe_tutorial_progression_1",
        &FrontEndTutorialProgression::HighScoreStage, -500);
}

void FrontEndTutorialProgression::HighScoreStage() {
  // Each stage names its predecessor's mask as the one to hide, so a single spotlight is lit at a
  // time. A stage inserted between two others must take over both links.
  Stage(_levelMask.Get(), _highScoreMask.Get(), {"HighScoreWord", "HighScore"},
        "ftpe_tutorial_progression_2", &FrontEndTutorialProgression::StatsStage, 275);
}

void FrontEndTutorialProgression::StatsStage() {
  Stage(_highScoreMask.Get(), _statsMask.Get(), {"StatsButton"}, "ftpe_tutorial_progression_3",
        &FrontEndTutorialProgression::AccountStage, 100);
}

void FrontEndTutorialProgression::AccountStage() {
  if (CleanedUp()) return;
  Show(_statsMask, false);
  SetSubjects({});
  // The flag does double duty: here it skips the question for players who already have a
  // personalized account, and in OnTutorialFinished it keeps the account screen from opening.
  _skipAccountCreation = PersistentDataStorage::Exists() && PersistentDataStorage::Instance()->PersonalizedAccount();
  if (_skipAccountCreation) {
    FinishTutorial();
    return;
  }
  Show(_fullMask, true);
  // Two answers, two endings. The first button leaves the flag false, so finishing opens the
  // account screen; the second sets it to true before finishing, so the player stays where they
  // are.
  engine::Handle<FrontEndTutorialProgression> self(this);
  if (TutorialPopup* popup = Popup())
    popup->InitWithAnchor(
        MiniGames::IsRealPrizingBuild() ? "ftpe_tutorial_progression_4_realMoney" : "ftpe_tutorial_progression_4_f2p",
        "settings_profile_createAccount", "tutorial_createLater",
        [self] {
          if (auto* step = self.Get()) step->FinishTutorial();
        },
        [self] {
          if (auto* step = self.Get()) {
            step->_skipAccountCreation = true;
            step->FinishTutorial();
          }
        },
        Anchor::Middle, 0);
}

void FrontEndTutorialProgression::OnTutorialFinished() {
  Show(_clickBlocker, false);
  if (!_skipAccountCreation)
    if (auto* director = _mainStateDirector.Get()) director->RequestState("AccountManagerState");
}

// --- the challenge button ---------------------------------------------------------------------

void FrontEndTutorialChallengeUnlocked::OnTutorialStart() {
  TutorialReady();
  Show(_clickBlocker, true);
  // The spotlight is aimed before it is shown. Closing the popup does nothing further, as its
  // callback is empty; the lesson goes on until the highlighted button is pressed.
  SetSubjects(FrontEndTutorials::AimSpotlightAt(_levelMask.Get(), _minigameLayout.Get(),
                                                {"ChallengesButton"}));
  Show(_levelMask, true);
  // Above the level pill, clear of the button row.
  if (TutorialPopup* popup = Popup())
    popup->InitWithAnchor(
        "ftpe_tutorial_challenge_unlocked", kOk, [] {}, Anchor::Middle, 100);
}

// Runs from the clear button laid over the page's own one. That button catches the press, so the
// page's handler has to be called from here.
void FrontEndTutorialChallengeUnlocked::OnAchievementsButton() {
  if (CleanedUp()) return;
  ClosePopup();
  Show(_clickBlocker, false);
  Show(_levelMask, false);
  MiniGameHomeScreenController* home = HomeOf(_minigameLayout.Get());
  // Page indices start at 0 and game values at 1, so value 1 opens page 0. Value 0 gives -1, which
  // the range check turns away.
  const int index = static_cast<int>(MiniGames::CurrentGame()) - 1;
  if (home && index >= 0 && index < static_cast<int>(home->Pages().size()))
    if (MiniGameHomeSubController* page = home->Pages()[static_cast<size_t>(index)].Get())
      page->OnAchievementsButton();
  FinishTutorial();
}

// --- the prizes button ------------------------------------------------------------------------

void RaisedPrizesButton::Raise(engine::Button* button, std::function<void()> onPressed) {
  if (!button) return;
  _button = button;
  engine::SceneObject* object = button->Owner();
  // A button that already has a canvas keeps it as it is. The two handles then stay empty, so
  // Lower removes only what was added here.
  if (!object->GetComponent<engine::Canvas>()) {
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(TutorialTemplates::kRaisedSortingOrder);
    _canvas = canvas;
    _raycaster = object->AddComponent<engine::GraphicRaycaster>();
  }
  _token = button->onClick.AddListener(std::move(onPressed));
  _listening = true;
}

// Kept apart from Lower so that a press can drop the listener at once while the button stays
// raised until cleanup.
void RaisedPrizesButton::RemoveListener() {
  if (!_listening) return;
  _listening = false;
  if (engine::Button* button = _button.Get()) button->onClick.RemoveListener(_token);
}

void RaisedPrizesButton::Lower() {
  RemoveListener();
  // The raycaster goes before the canvas it works on. Handles left empty, by Raise or by an
  // earlier call, are passed over.
  if (engine::GraphicRaycaster* raycaster = _raycaster.Get()) raycaster->Owner()->world().DestroyImmediate(raycaster);
  if (engine::Canvas* canvas = _canvas.Get()) canvas->Owner()->world().DestroyImmediate(canvas);
}

namespace {

void PointAtPrizesButton(TutorialState* step, engine::SceneObject* arrow, engine::Button* prizes) {
  // Without a button, neither the subjects nor the arrow's target is changed.
  if (!prizes) return;
  step->SetSubjects({prizes->Owner()});
  if (auto* pointer = arrow ? arrow->GetComponent<TutorialArrow>() : nullptr)
    pointer->_target = prizes->Owner();
}

}  // namespace

void FrontEndTutorialChallengeCompleted::OnTutorialStart() {
  TutorialReady();
  PointAtPrizesButton(this, _arrow.Get(), _prizesButton.Get());
  Show(_overlay, true);
  Show(_arrow, true);
  if (TutorialPopup* popup = Popup())
    popup->InitWithAnchor(BuildKey("ftpe_tutorial_challenge_completed"), kOk, [] {}, Anchor::Middle, 100);
  engine::Handle<FrontEndTutorialChallengeCompleted> self(this);
  // Raising lifts the button above the overlay, which would otherwise swallow the press. The new
  // listener is added next to the button's own, so its normal action still runs.
  _raised.Raise(_prizesButton.Get(), [self] {
    if (auto* step = self.Get()) step->OnPrizesButton();
  });
}

void FrontEndTutorialChallengeCompleted::OnPrizesButton() {
  if (CleanedUp()) return;
  ClosePopup();
  _raised.RemoveListener();
  Show(_overlay, false);
  Show(_arrow, false);
  FinishTutorial();
}

void FrontEndTutorialChallengeCompleted::OnTutorialFinished() {
  CustomEvents::CreateTutorialCompletedEvent(std::string(CustomEvents::FrontEndTutorial));
}

// The button belongs to the header, so the added canvas and raycaster must not outlast the lesson.
void FrontEndTutorialChallengeCompleted::OnTutorialCleanup() { _raised.Lower(); }

void FrontEndTutorialPrizing::OnTutorialStart() {
  TutorialReady();
  PointAtPrizesButton(this, _arrow.Get(), _prizesButton.Get());
  Show(_overlay, true);
  Show(_arrow, true);
  // This popup has no button of its own; pressing the prizes button is what closes it.
  if (TutorialPopup* popup = Popup()) popup->InitWithAnchor(BuildKey("ftpe_tutorial_prizing_1"), Anchor::Middle, 100);
  engine::Handle<FrontEndTutorialPrizing> self(this);
  _raised.Raise(_prizesButton.Get(), [self] {
    if (auto* step = self.Get()) step->OnPrizesButton();
  });
  if (auto* director = _mainStateDirector.Get()) {
    _stateToken = director->OnStateChanged.AddBound(this, [this](const std::string& state) { OnStateChanged(state); });
    // Records that the token is valid, so cleanup doesn't try to remove a listener that was never
    // added.
    _listeningToState = true;
  }
}

// Moves to the second message without finishing. The listener goes first, so another press can't
// queue the popup twice.
void FrontEndTutorialPrizing::OnPrizesButton() {
  if (CleanedUp()) return;
  _raised.RemoveListener();
  Show(_arrow, false);
  ClosePopup();
  engine::Handle<FrontEndTutorialPrizing> self(this);
  auto open = [self] {
    FrontEndTutorialPrizing* step = self.Get();
    // The player may have left during the one-second wait, in which case the second popup must not
    // open.
    if (!step || step->CleanedUp()) return;
    if (TutorialPopup* popup = step->Popup())
      popup->InitWithAnchor(BuildKey("ftpe_tutorial_prizing_2"), kOk, [self] {
        if (auto* s = self.Get()) s->OnPopupClosed();
      }, Anchor::Middle, 100);
  };
  if (NQInvoker* invoker = NQInvoker::Instance())
    invoker->AddForInvokeLater(1.0f, open);
  else
    open();
}

// Returns the pager only while the home state is current and its object is active. Drags made over
// the prizes screen therefore don't turn the home pages behind it.
HorizontalScrollLayout* FrontEndTutorialPrizing::HomePager() const {
  auto* director = _mainStateDirector.Get();
  HorizontalScrollLayout* pager = _minigameLayout.Get();
  return director && director->CurrentStateName() == kHomeState && pager &&
                 pager->Owner()->ActiveInHierarchy()
             ? pager
             : nullptr;
}

void FrontEndTutorialPrizing::OnBeginDrag(engine::PointerEventData& e) {
  if (HorizontalScrollLayout* pager = HomePager()) pager->OnBeginDrag(e);
}

void FrontEndTutorialPrizing::OnDrag(engine::PointerEventData& e) {
  if (HorizontalScrollLayout* pager = HomePager()) pager->OnDrag(e);
}

void FrontEndTutorialPrizing::OnEndDrag(engine::PointerEventData& e) {
  if (HorizontalScrollLayout* pager = HomePager()) pager->OnEndDrag(e);
}

void FrontEndTutorialPrizing::OnPopupClosed() {
  // Closing the second popup only clears the view and is remembered for the cleanup event; the
  // lesson runs on until the player leaves the prizes screen.
  _popupClosed = true;
  Show(_overlay, false);
  Show(_arrow, false);
}

void FrontEndTutorialPrizing::OnStateChanged(const std::string& state) {
  if (CleanedUp()) return;
  // Entering the prizes state starts the tap count; a change to any other state, such as back
  // home, finishes the lesson.
  if (state == kPrizingState) {
    StartRoutine(ListenToGrid());
    return;
  }
  // Leaving the prizes screen ends the lesson.
  FinishTutorial();
}

engine::Routine FrontEndTutorialPrizing::ListenToGrid() {
  // The screen may build its grid after the state change (the real-prize build loads first).
  while (!_listenedGrid.Get()) {
    if (!_challengeGrid.Get()) _challengeGrid = world().FindFirst<ChallengeGridView>();
    if (ChallengeGridView* grid = _challengeGrid.Get()) {
      _gridToken = grid->OnChallengeTapped.AddBound(this, [this](const ChallengeGridView::Definition&) {
        ++_numChallengesTapped;
      });
      // Kept separately from _challengeGrid so that cleanup takes the token off the very grid it
      // came from.
      _listenedGrid = grid;
      co_return;
    }
    co_await engine::NextFrame();
  }
}

void FrontEndTutorialPrizing::OnTutorialCleanup() {
  // The event is sent from cleanup, when the number of tapped challenges is final.
  SendFrontEndEvent("tutorial_challenges", {{"tapped_ok", CustomEvents::Text(_popupClosed)},
                                            {"tapped_challenges", std::to_string(_numChallengesTapped)}});
  if (ChallengeGridView* grid = _listenedGrid.Get()) grid->OnChallengeTapped.Remove(_gridToken);
  if (_listeningToState)
    if (auto* director = _mainStateDirector.Get()) director->OnStateChanged.Remove(_stateToken);
  _listeningToState = false;
  _raised.Lower();
}
