#pragma once
// A round's score card: what the player chose, whether it was right, how the dealt-out hand
// turned out, the bonus and streak earned, and part 1 + part 2 = the round's points.
//
// RoundScoreBase::Enter (record) fills the labels from one scoring log:
//   choice 1  rate: the rating in capitals; choose: "HAND n"
//   choice 2  "correct" in the win colour when part 1 reached RegularPrize, else "incorrect" in
//             the lose colour
//   result 1  rate: LOSE for a fold (rating 0), else WIN; choose: WIN when the pick was right
//   result 2  the showdown compared with the verdict ("As expected", "Lucky", "Unlucky",
//             "Unexpected", "Split pot"); a split lost to the two other hands keeps the text
//   bonus 1   Great, Nice or Close with its icon; bonus 2 the streak bonus from StreakThreshold
//   on; the dash shows when there is neither.
// RoundScoreCard: the animated card of the game screen with its Next button. The card banks the
// round's points into the score (the score keeper's part 1 + part 2, then both zeroed, so a
// round is banked once) on its results-sound animation event, on a fast-forward tap, and at
// the latest when Next is pressed; Next closes the card and starts the next round
// `_closeDuration` later. In the lightning phase Next only banks.
// RoundScoreResults: the same content as a row of the results screen's per-round list, with
// the time-up marker instead of the figures for a folded or timed-out round.

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "games/holdem/zudorovodiviz/game_log.h"
#include "games/holdem/zudorovodiviz/score_keeper.h"
#include "ui/widgets/button_state_handler.h"

class ZudorovodIvizGameManager;

namespace ZudorovodIviz {

class RoundScoreBase : public engine::Component {
 public:
  using ScoringLog = GameLog::ScoringLog;

  engine::Handle<engine::Label> _choice1, _choice2, _result1, _result2, _score1, _score2, _bonus1,
      _bonus2, _round;
  engine::Handle<engine::Image> _bonusIcon;
  engine::Handle<engine::Label> _bonusDash;
  engine::Handle<engine::Image> _closeBonusIcon, _niceBonusIcon, _greatBonusIcon;

  void Enter(const ScoringLog& record);
  void SetRoundNumber(int round) { _roundNumber = round; }
  void SetResult1Bonus(const ScoringLog& record);

  bool HasBonus1() const { return _hasBonus1; }
  bool HasBonus2() const { return _hasBonus2; }

 protected:
  virtual void SetResult1RateSingle(const ScoringLog& record);
  virtual void SetResult2RateSingle(const ScoringLog& record);
  virtual void SetResult1ChooseStrongest(const ScoringLog& record);
  virtual void SetResult2ChooseStrongest(const ScoringLog& record);

  int _roundNumber = 0;

 private:
  void SetChoice1(const ScoringLog& record);
  void SetChoice2(const ScoringLog& record);
  void SetBonus1(const ScoringLog& record);
  void SetBonus2(const ScoringLog& record);
  void ShowBonusIcon(const engine::Handle<engine::Image>& source);
  void SetText(const engine::Handle<engine::Label>& label, const std::string& text);
  void SetText(const engine::Handle<engine::Label>& label, const std::string& text,
               engine::Color color);

  bool _hasBonus1 = false;
  bool _hasBonus2 = false;
  engine::Color _winColor = engine::Color::White();
  engine::Color _loseColor = engine::Color::White();
};

class RoundScoreCard : public RoundScoreBase {
 public:
  engine::Handle<ButtonStateHandler> _nextRoundButtonHandler;
  engine::Handle<engine::Animator> _animator;
  engine::Handle<engine::SceneObject> _fadePanel, _scorePanel;
  engine::Handle<ZudorovodIvizGameManager> _gameManager;
  engine::Handle<ZudorovodIvizScoreKeeper> _scoreKeeper;
  float _closeDuration = 1;

  void Enter(const ScoringLog& record, bool gameIsOver);
  void Exit(bool animate);
  void OnNextButtonPress();
  void OnResultsButtonPress();
  // Animation events of the card's enter clip.
  void PlayResultsSound();
  void ReadyForExit();

  bool IsShown() const { return _isShown; }
  bool IsEntering() const { return _isEntering; }
  bool IsReadyForExit() const { return _readyForExit; }

 protected:
  void OnCreated() override;

 private:
  void BankPoints();

  bool _isShown = false;
  bool _readyForExit = false;
  bool _isEntering = false;
  bool _nextRoundButtonPressed = false;
};

class RoundScoreResults : public RoundScoreBase {
 public:
  engine::Handle<engine::Label> _roundTitle;
  engine::Handle<engine::SceneObject> _stats, _timeUpText;

  void Init(int round, const ScoringLog& record);
};

}  // namespace ZudorovodIviz
