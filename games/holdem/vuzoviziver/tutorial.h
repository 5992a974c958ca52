#pragma once
// The Vuz Ov Iz Iver tutorial: one step, `VuzOvIzIverTutorialBuildingAHand`, that rides on a real
// game. It watches the game manager's round events, seeds the shared generator as each scenario's
// round starts (before its spot is dealt), gates the All In and Fold buttons and shows four
// popups: all in on a given spot; fold twice, then all in; free play until the first loss; the
// closing message, whose button ("Back to home") finishes the tutorial and sends the player to the
// mini-game's home screen. No game log is handed over: the closing message says that the practice
// game's points (its argument) do not count, and the lost round's Play again and Results buttons
// are taken away.
//
// The seeds give the same spots on every run with the shipped board states:
//   kFirstScenarioSeed   the first spot wins all in (a set of threes on the flop)
//   kSecondScenarioSeed  the first two spots lose (nothing on the flop), the third wins (a pair)
// A lost second scenario (the clock ran out) is played again with the same seed.
//
// The tutorial director creates the step from its template (`kStepTemplate`, with the arrows)
// when the gameplay state starts, as the only step of the game's one tutorial (`TutorialSet`).
// The overlay goes under the tutorial blocker; popups are the tutorial popup's, in the middle.
// The named links are bound from the game screen's tags.
//
// `SetButtonActive` makes a button usable or not three ways at once: its own interactable flag,
// the canvas group on its object (so the game making the buttons interactable after its fold
// delay does not bring it back) and its target graphic, white at full or half opacity.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_info.h"
#include "engine/ui/selectable.h"
#include "games/holdem/zudorovod_iviz_timer.h"
#include "poker/widgets/hand_controller.h"
#include "ui/tutorials/tutorial_definition.h"
#include "ui/tutorials/tutorial_state.h"
#include "ui/widgets/button_state_handler.h"

namespace VuzOvIzIver {

class VuzOvIzIverGameManager;

inline constexpr uint64_t kFirstScenarioSeed = 141;
inline constexpr uint64_t kSecondScenarioSeed = 146;

void SetButtonActive(engine::Button* button, bool active);

// The tutorial's overlay: an input blocker over the game and a dimming panel.
class VuzOvIzIverTutorialUI : public engine::Component {
 public:
  static constexpr const char* kTemplate = "Prefabs/VuzOvIzIver/TutorialUI";

  engine::Handle<engine::SceneObject> _inputBlocker;
  engine::Handle<engine::SceneObject> _fadePanel;

  void SetInputBlockerActive(bool active);
  void SetFadeActive(bool active);
};

class VuzOvIzIverTutorialBuildingAHand : public TutorialState {
 public:
  static constexpr const char* kStepTemplate = "MiniGames/VuzOvIzIver/Tutorials/VuzOvIzIverTutorialBuildingAHand";

  // Named links.
  engine::Handle<VuzOvIzIverGameManager> _gameManager;                 // "VuzOvIzIverUI"
  engine::Handle<engine::Button> _buttonAllIn;                         // "Button_AllIn"
  engine::Handle<engine::Button> _buttonFold;                          // "Button_Fold"
  engine::Handle<ButtonStateHandler> _buttonContinue;                  // "Button_Continue"
  engine::Handle<engine::Button> _buttonResults;                       // "Button_Results"
  engine::Handle<engine::Button> _settingsButton;                      // "SettingsButton"
  engine::Handle<ZudorovodIvizTimer> _timer;                           // "TimerCircle"
  engine::Handle<TablePoker::HandController> _communityHandController;  // "CommunityHand"
  engine::Handle<engine::SceneObject> _allInArrow, _foldArrow;
  std::string _tutorialUIPrefab = VuzOvIzIverTutorialUI::kTemplate;
  engine::Handle<VuzOvIzIverTutorialUI> _tutorialUI;
  int _foldCount = 0;
  bool _tutorialSkipped = true;
  float _layoutDisplayTime = 0.75f;
  bool _finalRound = false;

  // Declares the named links; register the class with engine::TypeRegistry at start-up.
  static const engine::TypeInfo& StaticType();

  // The interactable flags of the two action buttons.
  void SetButtonsEnabled(bool allIn, bool fold);

 protected:
  void OnTutorialStart() override;
  void OnTutorialFinished() override;
  void OnTutorialCleanup() override;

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
  // The pieces of the game screen a popup talks about.
  enum class Piece { Opponent, Board, Player, PlayerRank, Message, Banner, Score };
  std::vector<engine::SceneObject*> Pieces(std::initializer_list<Piece> pieces) const;
  void Popup(const char* messageKey, void (VuzOvIzIverTutorialBuildingAHand::*onContinue)(),
             std::initializer_list<Piece> about);
  void SetArrow(engine::Handle<engine::SceneObject>& arrow, bool shown);
  void AimArrow(engine::Handle<engine::SceneObject>& arrow, engine::Button* button);
  void SetInputBlocker(bool on);
  void SetFade(bool on);
  void DestroyOverlay();

  engine::EventToken _startToken = 0;
  engine::EventToken _finishToken = 0;
  engine::EventToken _foldToken = 0;
};

// The game's tutorials: one, started by "MiniGameGameplayState", of the one step.
std::shared_ptr<const TutorialSet> VuzOvIzIverTutorialSet();
// The descriptors of the tutorial classes with named links (the step's and its base's).
void RegisterTutorialTypes();

}  // namespace VuzOvIzIver
