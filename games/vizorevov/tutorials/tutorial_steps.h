#pragma once
// The Vizo Revov tutorial steps (VizoRevovTutorialState subclasses), in the order of the first
// tutorial, then the second one (the hand ranks). Cards are written (value, suit, cell): value 2
// to 14, suit c d h s, cell row × 5 + column with row 0 at the top.
//
// First tutorial:
// - GPTutorialSelectHandState: two demonstration traces (nines full of kings, then the royal flush
//   the falling cards make of the second demo's cells), then the player traces an outlined flush.
// - GPTutorialUnselectTileState: the player shortens a trace by dragging back (finished traces
//   are cleared, never played), then continue.
// - GPTutorialShowRanksState: the legend raised, continue.
// - GPTutorialStreaksState: flush, straight and full house outlined one after another with
//   streaks on; the third earns the streak bonus.
// - GPTutorialShuffleState: one press on shuffle shuffles (the confirmation the press opened is
//   closed again), then ok.
// - GPTutorialBurnState: burn mode, then an outlined nine-high hand burned.
// - GPTutorialFindTheNutsState: a royal flush outlined and played.
// - GPTutorialBonusHandState: cuts the clock short, explains the bonus intro, then the player
//   searches the bonus board; a failed search shows the planted hand and offers another try.
//   Found: home, or the second tutorial the first time through. The clock's end-of-game event is
//   the step's from the intro's start button on, so a tutorial game hands back no log.
// Second tutorial:
// - GPTutorialHandRanksState: ten boards, one outlined hand of each rank (the high card is
//   rejected, and counts); the last success popup leads home and sends "tutorial_completed".

#include <array>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "games/vizorevov/card.h"
#include "games/vizorevov/tutorials/vizorevov_tutorial_state.h"
#include "ui/widgets/toggle_confirm_button.h"

class GPTutorialSelectHandState : public VizoRevovTutorialState {
 public:
  float _onUserSelectionDelay = 1.5f;

 protected:
  void OnTutorialStart() override;

 private:
  void StartTutorial();
  // A demonstration trace over the cells, then `then`.
  void Demonstrate(std::array<int, 5> cells, void (GPTutorialSelectHandState::*then)());
  void ActivateFirstExample();
  void FirstExampleDone();
  void ActivateSecondExample();
  void SecondExampleDone();
  void FinishedFirstUserTrace();
};

class GPTutorialUnselectTileState : public VizoRevovTutorialState {
 public:
  float _onDetectedDelay = 0.5f;

 protected:
  void OnTutorialStart() override;

 private:
  engine::Routine DetectCardSelections();
};

class GPTutorialShowRanksState : public VizoRevovTutorialState {
 protected:
  void OnTutorialStart() override;
};

class GPTutorialHandRanksState : public VizoRevovTutorialState {
 public:
  struct HandBoard {
    std::array<FixedCard, 5> cards;
  };
  static const std::array<HandBoard, 10>& Boards();
  static std::string HandIntroText(int index);
  static std::string HandSuccessText(int index);

  int HandRankCount() const { return _handRankCount; }

 protected:
  void OnTutorialStart() override;
  void OnTutorialFinished() override;

 private:
  void StartTutorial();
  void FoundHand();
  void EndTutorials();

  int _handRankCount = 0;
  bool _waitingForHand = false;
};

class GPTutorialStreaksState : public VizoRevovTutorialState {
 public:
  static constexpr float WaitToHighlightNextHand = 2.2f;

 protected:
  void OnTutorialStart() override;
  void OnTutorialCleanup() override;

 private:
  void GoOnStreak();
  void NextHand(std::vector<int> cells, void (GPTutorialStreaksState::*next)());
  void FoundAFlush();
  void FoundAStraight();
  void FoundAFullHouse();
};

class GPTutorialShuffleState : public VizoRevovTutorialState {
 public:
  engine::Handle<ToggleConfirmButton> _shuffleButton;
  engine::Handle<ToggleConfirmButton> _burnButton;
  engine::Handle<TutorialObjectHelper> _tutorialArrow;
  float _onActivatedDelay = 1.5f;

  static const engine::TypeInfo& StaticType();

 protected:
  void OnTutorialStart() override;
  void OnTutorialCleanup() override;

 private:
  void OnShuffleButton();
  engine::EventToken _clickToken = 0;
};

class GPTutorialBurnState : public VizoRevovTutorialState {
 public:
  engine::Handle<ToggleConfirmButton> _burnButton;
  engine::Handle<engine::SceneObject> _burnOn;
  engine::Handle<engine::SceneObject> _burnOff;
  engine::Handle<engine::SceneObject> _focus_blocker_onShuffle;
  engine::Handle<ToggleConfirmButton> _shuffleButton;
  engine::Handle<engine::Button> _cancelButton1;
  engine::Handle<engine::Button> _cancelButton2;
  engine::Handle<TutorialObjectHelper> _tutorialArrow;
  float _onActivatedDelay = 1.5f;

  static const engine::TypeInfo& StaticType();

 protected:
  void OnTutorialStart() override;
  void OnTutorialCleanup() override;

 private:
  void OnBurnButton();
  void OnFinishedTrace();
  void SetCancelButtonsInteractable(bool on);
  engine::EventToken _clickToken = 0;
};

class GPTutorialFindTheNutsState : public VizoRevovTutorialState {
 public:
  float _onActivatedDelay = 2;

 protected:
  void OnTutorialStart() override;
};

class GPTutorialBonusHandState : public VizoRevovTutorialState {
 public:
  engine::Handle<engine::Button> _bonusRoundStartButton;
  float _bonusRoundEndDuration = 3;
  float _exitDuration = 1;
  std::array<VizoRevov::Card, 5> _placedBonusHand{};
  bool _continue = false;

  static const engine::TypeInfo& StaticType();

 protected:
  void OnTutorialStart() override;
  void OnTutorialFinished() override;

 private:
  void BonusHandGamePostCountdown();
  void StartBonusHandGameplay();
  void BonusHandIntroExit();
  void TakeOverGameEnd();
  // A trace that does not beat the hand to beat: the message strip says so; the search goes on.
  void ExplainRejectedTraces();
  void BonusHandGameComplete(bool found);
  void TryAgain();
  void Finish();
  std::vector<int> PlantedCells() const;
  engine::EventToken _startToken = 0;
  bool _explainingRejects = false;
};

// Registers the descriptors of the steps with link fields of their own (and the base's).
void RegisterVizoRevovTutorialTypes();
