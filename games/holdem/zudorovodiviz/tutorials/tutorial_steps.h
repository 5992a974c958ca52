#pragma once
// The ten Zudorovod Iviz tutorial steps (sh_tutorial_state.h has the shared base).

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "games/holdem/zudorovodiviz/tutorials/sh_tutorial_state.h"

// How a hand is made: hole cards, community cards, the best five (seat 1's royal flush).
class SHTutorialHandBuilding1 : public SHBaseTutorialState {
 public:
  float _waitToShowHand = 1.2f;
  float _communityCardExitTime = 0.45f;

 protected:
  engine::Routine RunSequence() override;
};

// Pick the hand whose hole cards complete the straight (seat 3); a wrong pick tries again.
class SHTutorialHandBuilding2 : public SHBaseTutorialState {
 public:
  int _correctChoice = 2;
  float _resultDisplayTime = 0.75f;
  float _communityCardExitTime = 0.45f;

 protected:
  engine::Routine RunSequence() override;
};

// The board's royal flush: every pick is right and every seat is labelled with it.
class SHTutorialHandBuilding3 : public SHBaseTutorialState {
 public:
  float _resultDisplayTime = 1;
  float _communityCardExitTime = 0.45f;

 protected:
  engine::Routine RunSequence() override;
};

// The last step of the hand-building and equity tutorials: `Finish` clears the table and ends
// the tutorial, which leaves the gameplay state for the home page, or builds it again (the next
// tutorial follows) when the end popup's second button set `_continue`.
class SHClosingTutorialState : public SHBaseTutorialState {
 protected:
  void Finish();
  void OnTutorialFinished() override;
};

// Pick the winner of a random deal, a new deal after each wrong pick; ends the tutorial.
class SHTutorialHandBuilding4 : public SHClosingTutorialState {
 public:
  float _resultDisplayTime = 0.75f;
  float _communityCardExitTime = 0.45f;

  // The deal and its winner (the slots, then the winner's cards kept bright).
  int RandomizeBoard();
  int Winner() const { return _winner; }

 protected:
  engine::Routine RunSequence() override;

 private:
  int _winner = 0;
};

// What equity is: an opening hand and four examples advanced with the OK button.
class SHTutorialEquity1 : public SHBaseTutorialState {
 public:
  float _communityCardExitTime = 0.45f;

 protected:
  engine::Routine RunSequence() override;

 private:
  engine::Routine BetweenScenes();
};

// Rate seven-two offsuit; every rating leads on, the meter marks it right or wrong.
class SHTutorialEquity2 : public SHBaseTutorialState {
 public:
  float _resultDisplayTime = 1;
  float _communityCardExitTime = 0.45f;

 protected:
  engine::Routine RunSequence() override;
};

// Pick the strongest of three hands before and on the flop; ends the tutorial.
class SHTutorialEquity3 : public SHClosingTutorialState {
 public:
  float _layoutDisplayTime = 1;
  float _resultDisplayTime = 0.25f;

 protected:
  engine::Routine RunSequence() override;

 private:
  void MarkWrong(int seat);
};

// How a game runs (texts only).
class SHTutorialGameplay1 : public SHBaseTutorialState {
 protected:
  engine::Routine RunSequence() override;
};

// One real choose round, steered through the game manager's hooks.
class SHTutorialGameplay2 : public SHBaseTutorialState {
 public:
  float _resultDisplayTime = 1;

 protected:
  engine::Routine RunSequence() override;
  void StartRound() override;
};

// One real rate round; ends the tutorial on the home page and reports it completed.
class SHTutorialGameplay3 : public SHBaseTutorialState {
 public:
  float _resultDisplayTime = 1;

 protected:
  engine::Routine RunSequence() override;
  void StartRound() override;
  void OnTutorialFinished() override;
};
