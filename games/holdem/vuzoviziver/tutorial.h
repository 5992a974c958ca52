#pragma once
// The Vuz Ov Iz Iver tutorial: one step, `VuzOvIzIverTutorialBuildingAHand`, that rides on a real
// game. It watches the game manager's round events, seeds the shared generator as each scenario's
// round starts (before its spot is dealt), gates the All In and Fold buttons and shows four
// popups: all in on a given spot; fold twice, then all in; free play until the first loss; the
// closing message, whose button finishes the tutorial and sends the player to the mini-game's
// home screen. No game log is handed over.
//
// The seeds give the same spots on every run with the shipped board states:
//   kFirstScenarioSeed   the first spot wins all in (a set of threes on the flop)
//   kSecondScenarioSeed  the first two spots lose (nothing on the flop), the third wins (a pair)
// A lost second scenario (the clock ran out) is played again with the same seed.
//
// What the tutorial framework gives a step comes in `Framework`: the blocker the overlay goes
// under, the popup (a message key and the action of its Continue button), the signal that the
// skip control may show, the finish (the framework then calls `OnTutorialFinished` and
// `OnTutorialCleanup`) and the way to the home screen. A skip calls `OnTutorialCleanup` alone.
// The framework calls `OnTutorialStart` one frame after it creates the step. The named links are
// bound from the game screen's tags.
//
// `SetButtonActive` makes a button usable or not three ways at once: its own interactable flag,
// the canvas group on its object (so the game making the buttons interactable after its fold
// delay does not bring it back) and its target graphic, white at full or half opacity.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_info.h"
#include "engine/ui/selectable.h"
#include "games/holdem/zudorovod_iviz_timer.h"
#include "poker/widgets/hand_controller.h"
#include "ui/widgets/button_state_handler.h"

namespace VuzOvIzIver {

class VuzOvIzIverGameManager;

inline constexpr uint64_t kFirstScenarioSeed = 141;
inline constexpr uint64_t kSecondScenarioSeed = 146;

void SetButtonActive(engine::Button* button, bool active);

// The tutorial's overlay: an input blocker over the game, a dimming panel and the two arrows that
// point at the All In and Fold buttons.
class VuzOvIzIverTutorialUI : public engine::Component {
 public:
  static constexpr const char* kTemplate = "Prefabs/VuzOvIzIver/TutorialUI";

  engine::Handle<engine::SceneObject> _inputBlocker;
  engine::Handle<engine::SceneObject> _fadePanel;
  engine::Handle<engine::SceneObject> _allInArrow;
  engine::Handle<engine::SceneObject> _foldArrow;

  void SetInputBlockerActive(bool active);
  void SetFadeActive(bool active);
};

class VuzOvIzIverTutorialBuildingAHand : public engine::Component {
 public:
  struct Framework {
    engine::Handle<engine::SceneObject> tutorialBlocker;
    std::function<void(const std::string& messageKey, std::function<void()> onContinue)> popup;
    std::function<void()> tutorialReady;
    std::function<void()> finish;
    std::function<void()> goHome;
  };
  Framework _framework;

  // Named links.
  engine::Handle<VuzOvIzIverGameManager> _gameManager;                 // "VuzOvIzIverUI"
  engine::Handle<engine::Button> _buttonAllIn;                         // "Button_AllIn"
  engine::Handle<engine::Button> _buttonFold;                          // "Button_Fold"
  engine::Handle<ButtonStateHandler> _buttonContinue;                  // "Button_Continue"
  engine::Handle<engine::Button> _buttonResults;                       // "Button_Results"
  engine::Handle<engine::Button> _settingsButton;                      // "SettingsButton"
  engine::Handle<ZudorovodIvizTimer> _timer;                           // "TimerCircle"
  engine::Handle<TablePoker::HandController> _communityHandController;  // "CommunityHand"
  // The arrows; when not set, the overlay's.
  engine::Handle<engine::SceneObject> _allInArrow, _foldArrow;
  std::string _tutorialUIPrefab = VuzOvIzIverTutorialUI::kTemplate;
  engine::Handle<VuzOvIzIverTutorialUI> _tutorialUI;
  int _foldCount = 0;
  bool _tutorialSkipped = true;
  float _layoutDisplayTime = 0.75f;
  bool _finalRound = false;

  // Declares the named links; register the class with engine::TypeRegistry at start-up.
  static const engine::TypeInfo& StaticType();

  void OnTutorialStart();
  void OnTutorialFinished();
  void OnTutorialCleanup();

  // The interactable flags of the two action buttons.
  void SetButtonsEnabled(bool allIn, bool fold);

 private:
  engine::Routine FirstScenario();
  engine::Routine SecondScenario();
  engine::Routine ThirdScenario();
  engine::Routine FinalScenario();
  void OnFirstPopupClosed();
  void OnSecondPopupClosed();
  void OnThirdPopupClosed();
  void OnFold();
  void OnRoundFinished(bool won);
  void ListenToRoundEnd();
  void Popup(const char* messageKey, void (VuzOvIzIverTutorialBuildingAHand::*onContinue)());
  void SetArrow(engine::Handle<engine::SceneObject>& arrow, bool shown);
  void SetBlocker(bool on);
  void SetFade(bool on);
  void DestroyOverlay();

  engine::EventToken _startToken = 0;
  engine::EventToken _finishToken = 0;
  engine::EventToken _foldToken = 0;
};

}  // namespace VuzOvIzIver
