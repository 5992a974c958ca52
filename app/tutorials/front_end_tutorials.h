#pragma once
// The home screens' tutorials: the steps, the three definitions with conditions of their own,
// the step templates and the front-end sets of both builds.
//
// Set (`FrontEndTutorialSet()`, the same in both builds), all started by "MiniGameHomeState", in order:
//   0  the swipe lesson, then the pointer at the shown page's tutorial button (priority 0)
//   1  level, high score, statistics and the account offer, once a game was counted (0)
//   2  the challenge button, once the current game has a current challenge (0)
//   3  the prizes screen and its challenges (0); swipes between the home pages still work
//   4  a completed challenge and the prizes button (1: takes over from any earlier one once a
//      challenge is completed)
// Step templates are "FrontEnd/Tutorials/<step class>". Positions are those of the home page and
// the header at the 1080 × 1920 reference; the overlay draws at the overlay sorting order, so a
// raised button (the header's prizes button) stays above it.
//
// Steps find the shared screen objects through their links: "MinigameContent" (the pager),
// "PrizesButton" (the header's button); the prizes screen's grid is looked up once that screen is
// current (it does not exist before).

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_info.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "ui/tutorials/tutorial_definition.h"
#include "ui/tutorials/tutorial_state.h"

namespace engine {
class TemplateRegistry;
}
class HorizontalScrollLayout;
class ChallengeGridView;
class MiniGameHomeScreenController;
class MiniGameHomeSubController;

class ProgressionTutorialDefinition : public FrontEndTutorialDefinition {
 public:
  using FrontEndTutorialDefinition::FrontEndTutorialDefinition;
  bool IsTriggered(const std::string& currentGameState) const override;
};

class ChallengeUnlockedTutorialDefinition : public FrontEndTutorialDefinition {
 public:
  using FrontEndTutorialDefinition::FrontEndTutorialDefinition;
  bool IsTriggered(const std::string& currentGameState) const override;
};

// Every evaluation sends "tutorial_completed" ("Front End"), whatever its outcome.
class ChallengeCompletedTutorialDefinition : public FrontEndTutorialDefinition {
 public:
  using FrontEndTutorialDefinition::FrontEndTutorialDefinition;
  bool IsTriggered(const std::string& currentGameState) const override;
};

// While the lesson waits for the swipe (and after it), a tap on the shown page's play or tutorial
// button works as on the page: the home lesson ends there (no pointer follows) and the button
// does what it does (that game's own tutorial offer). Once the player has swiped to another
// game the lesson ends on that page; it never pages back by itself.
class FrontEndTutorialIntroHome : public TutorialState,
                                  public engine::IBeginDragHandler,
                                  public engine::IDragHandler,
                                  public engine::IEndDragHandler,
                                  public engine::IPointerClickHandler {
 public:
  engine::Handle<HorizontalScrollLayout> _minigameLayout;  // "MinigameContent"
  engine::Handle<engine::SceneObject> _swipeArrows, _overlay, _clickBlocker, _clampedClickBlocker;
  bool _dragEnabled = false;
  bool _popupClosed = false;
  bool _swiped = false;

  static const engine::TypeInfo& StaticType();

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void OnPopupClosed();
  void OnPageChanged(int page);

 protected:
  void OnTutorialStart() override;
  void OnTutorialFinished() override {}
  void OnTutorialCleanup() override;

 private:
  // From the swipe to another game to the lesson's end.
  static constexpr float kEndDelay = 2;
  engine::Routine EndOnThePageSwipedTo();
  void StopListening();
  engine::EventToken _pageToken = 0;
  bool _listening = false;
};

// Points at the tutorial button of the page the player is on; the stand-in over it stays over
// the shown page's button (a page swiped to while it waits), and a press does what that button
// does.
class FrontEndTutorialPlayGame : public TutorialState {
 public:
  engine::Handle<HorizontalScrollLayout> _minigameLayout;          // "MinigameContent"
  engine::Handle<engine::SceneObject> _overlay, _arrow, _clickBlocker;
  float _screenChangeDelay = 0.75f;
  // The player already reached a page's button during the swipe lesson: nothing to point at.
  bool _buttonFound = false;

  static const engine::TypeInfo& StaticType();

  void OnPlayButton();
  // The stand-in of the page's tutorial button, once placed.
  engine::Button* ButtonCopy() const { return _copy.Get(); }

 protected:
  void OnTutorialStart() override;
  void OnTutorialFinished() override {}
  void OnTutorialCleanup() override { StopWatchingOriginal(); }
  void OnLateFrame() override;

 private:
  // The page's tutorial button, or its play button once its tutorials are done; null for none.
  static engine::Button* ShownButton(MiniGameHomeSubController* page);
  engine::Routine PointAtTutorialButton();
  // The stand-in over `original`, with its label and colour.
  void PointAt(engine::Button* original);
  void StopWatchingOriginal();
  engine::Handle<engine::Button> _copy;
  engine::Handle<engine::Button> _pointed;  // the page's button the stand-in stands for
  // The page's own button, live until the overlay covers it.
  engine::Handle<engine::Button> _original;
  engine::EventToken _originalToken = 0;
  bool _revealed = false;
};

class FrontEndTutorialProgression : public TutorialState {
 public:
  engine::Handle<HorizontalScrollLayout> _minigameLayout;  // "MinigameContent" (to place the masks)
  engine::Handle<engine::SceneObject> _levelMask, _highScoreMask, _statsMask, _fullMask, _clickBlocker;
  bool _skipAccountCreation = false;

  static const engine::TypeInfo& StaticType();

  void LevelStage();
  void HighScoreStage();
  void StatsStage();
  void AccountStage();

 protected:
  void OnTutorialStart() override;
  void OnTutorialFinished() override;
  void OnTutorialCleanup() override {}

 private:
  // One lesson: the previous mask off, this one on over the page's piece, its popup.
  void Stage(engine::SceneObject* hidden, engine::SceneObject* mask,
             std::initializer_list<const char*> pieces, const char* messageKey,
             void (FrontEndTutorialProgression::*next)(), float margin);
};

class FrontEndTutorialChallengeUnlocked : public TutorialState {
 public:
  engine::Handle<HorizontalScrollLayout> _minigameLayout;  // "MinigameContent"
  engine::Handle<engine::SceneObject> _levelMask, _clickBlocker;

  static const engine::TypeInfo& StaticType();

  void OnAchievementsButton();

 protected:
  void OnTutorialStart() override;
  void OnTutorialFinished() override {}
  void OnTutorialCleanup() override {}
};

// The header's prizes button lifted above the overlay while a step points at it.
class RaisedPrizesButton {
 public:
  void Raise(engine::Button* button, std::function<void()> onPressed);
  void RemoveListener();
  void Lower();

 private:
  engine::Handle<engine::Button> _button;
  engine::Handle<engine::Canvas> _canvas;
  engine::Handle<engine::GraphicRaycaster> _raycaster;
  engine::EventToken _token = 0;
  bool _listening = false;
};

class FrontEndTutorialChallengeCompleted : public TutorialState {
 public:
  engine::Handle<engine::Button> _prizesButton;  // "PrizesButton"
  engine::Handle<engine::SceneObject> _overlay, _arrow;

  static const engine::TypeInfo& StaticType();

  void OnPrizesButton();

 protected:
  void OnTutorialStart() override;
  void OnTutorialFinished() override;
  void OnTutorialCleanup() override;

 private:
  RaisedPrizesButton _raised;
};

// Its overlay passes the player's swipes on to the home pager ("MinigameContent").
class FrontEndTutorialPrizing : public TutorialState,
                                public engine::IBeginDragHandler,
                                public engine::IDragHandler,
                                public engine::IEndDragHandler {
 public:
  engine::Handle<engine::Button> _prizesButton;           // "PrizesButton"
  engine::Handle<HorizontalScrollLayout> _minigameLayout;  // "MinigameContent"
  engine::Handle<ChallengeGridView> _challengeGrid;       // "ChallengeGridView"
  engine::Handle<engine::SceneObject> _overlay, _arrow;
  bool _popupClosed = false;
  int _numChallengesTapped = 0;

  static const engine::TypeInfo& StaticType();

  void OnPrizesButton();
  void OnPopupClosed();
  void OnStateChanged(const std::string& state);
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

 protected:
  void OnTutorialStart() override;
  void OnTutorialFinished() override {}
  void OnTutorialCleanup() override;

 private:
  engine::Routine ListenToGrid();
  // The pager while the home screen is current.
  HorizontalScrollLayout* HomePager() const;
  RaisedPrizesButton _raised;
  engine::EventToken _stateToken = 0, _gridToken = 0;
  engine::Handle<ChallengeGridView> _listenedGrid;
  bool _listeningToState = false;
};

namespace FrontEndTutorials {

inline constexpr const char* kPrefix = "FrontEnd/Tutorials/";

// Points a spotlight at the named pieces of the pager's current page (none on screen: no hole) and
// returns those found.
std::vector<engine::SceneObject*> AimSpotlightAt(engine::SceneObject* spotlight,
                                                 HorizontalScrollLayout* pager,
                                                 std::initializer_list<const char*> pieces);

// The step templates and the steps' type descriptors.
void RegisterTemplates(engine::TemplateRegistry& registry);
std::shared_ptr<const TutorialSet> FrontEndTutorialSet();

}  // namespace FrontEndTutorials
