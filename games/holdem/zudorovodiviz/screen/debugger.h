#pragma once
// Small components of the Zudorovod Iviz screen: the developer panel and an empty component kept
// for its name. (The sound player of the screen's animations, PlayAnimationSound, is shared by
// every screen: ui/audio/sound_triggers.h.)
//
// ZudorovodIvizDebugger (built into the screen in debug builds; the game manager hands it the
// scenario store and itself, and hides it, when a game starts):
// - first enabled: the equities button shows or hides the equities, the screen's Deal button
//   also clears the equity line, the rounds button moves the round counter on; then the
//   "Next Round: {0}/{1}" line.
// - `ShowEquities`: from the current round's verdict on guess 0: shown, they are hidden (a
//   choose round's three labels, a rate round's line emptied); else a choose round writes each
//   seat's equity ("0.##") into its label and shows seats 1 and 2 (3 only at a three-player
//   table), a rate round writes "Hand Equity: " and the equity.
// - `OnSetNextScenario`: forcing on turns it off ("Next Scenario Index = ?" in the field, the
//   button "Set Next Scenario Index"); forcing off turns it on when the typed identifier reads
//   (the button "Return To Random"). While forcing, every new round plays the identifier.
// - Identifiers: the list line's index, the round type's letter (R rate, C choose) and the card
//   seed, "12C4711". `GetNextRoundScenario` upper-cases the field, takes the first "C" (else the
//   first "R"), reads the index before and the seed after it (a part that is no number gives -1),
//   logs "Debug Scenario is {0} with Id of {1}, Seed pf {2}" and answers whether it read.
// - `SetCurrentScenarioId`: "Current Scenario Index = " + index + letter + seed.
//
// StraightAceRankingTest has no fields and does nothing.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "poker/widgets/hand_label_handler.h"
#include "ui/audio/audio_names.h"
#include "ui/audio/sound_triggers.h"

class ZudorovodIvizGame;
class ZudorovodIvizGameManager;

class ZudorovodIvizDebugger : public engine::Component {
 public:
  engine::Handle<engine::Button> _showEquities;
  engine::Handle<HandLabelHandler> _handOneEquity, _handTwoEquity, _handThreeEquity;
  engine::Handle<engine::Label> _singleHandEquity;
  engine::Handle<engine::Button> _dealCards;
  engine::Handle<engine::Label> _currentScenarioIndex;
  engine::Handle<engine::InputField> _nextScenarioId;
  engine::Handle<engine::Button> _setIndexOfNextRoundScenario;
  engine::Handle<engine::Button> _numberOfRoundsButton;
  engine::Handle<engine::Label> _numberOfRoundsText;

  void Initialize(std::shared_ptr<ZudorovodIvizGame> game, ZudorovodIvizGameManager* gameManager);

  void UpdateNextRoundText();
  void ShowEquities();
  void ClearEquity();
  void ToggleNumRoundCount();
  void OnSetNextScenario();
  bool GetNextRoundScenario(int& scenarioIndex, int& variant, int& scenarioSeed);
  void SetCurrentScenarioId(int index, int variant, int scenarioSeed);
  bool IsOverridingScenarioIndex() const { return _overrideRoundIndex; }
  bool EquitiesShown() const { return _showEquityFlag; }

  std::string TypeName() const override { return "ZudorovodIvizDebugger"; }

 protected:
  void OnEnabled() override;

 private:
  void SetForcingButtonText(const char* text);

  bool _showEquityFlag = false;
  std::shared_ptr<ZudorovodIvizGame> _game;
  engine::Handle<ZudorovodIvizGameManager> _gameManager;
  bool _overrideRoundIndex = false;
  bool _wired = false;
};

class StraightAceRankingTest : public engine::Component {
 public:
  std::string TypeName() const override { return "StraightAceRankingTest"; }
};
