#pragma once
// The screen side of a Zudorovod Iviz round: the opening cards, the answer and its verdict, the
// rest of the deal on request, the showdown and the points for the score keeper. The game
// manager (game_manager.h) decides when each step runs.
//
// AbstractRoundManager holds the common steps; the round kinds fill in the overridable ones:
// - ChooseZudorovodIvizRoundManager: every hand face up; the player taps the strongest one.
// - RateSingleHandRoundManager: only the player's hand (seat 0) face up; the player rates it
//   Weak (0, shown as a fold), Good (1) or Strong (2) and sees the verdict on the equity meter.
//
// The win streak is one counter for both kinds (reset at Initialize, by a wrong answer or a
// time-out, and kept at 0 through the lightning phase). Messages are standing ones on the
// message panel; `_winColor` and `_lossColor` (palette Points and ProgressNegative as
// "#RRGGBBAA") are their colour arguments. Every step checks `IsQuitting`.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "games/holdem/community_hand_dealer.h"
#include "games/holdem/rate_hand_helper.h"
#include "games/holdem/zudorovodiviz/score_keeper.h"
#include "games/holdem/zudorovodiviz/zudorovod_iviz_game.h"
#include "poker/panels/message_panel.h"
#include "poker/table.h"
#include "poker/widgets/hand_controller.h"
#include "ui/widgets/button_state_handler.h"

class ZudorovodIvizGameManager;
class ZudorovodIvizRoundTrackerController;
namespace ZudorovodIviz {
class EquityMeter;
class ScoringVisualDirector;
}  // namespace ZudorovodIviz

// The two band limits written on the Weak / Good / Strong buttons.
class GuessButtonTextSetter : public engine::Component {
 public:
  engine::Handle<engine::Label> _lowerThresholdText, _upperThresholdText;

  // 2 or 3 players: the tuning's limits for that count as "{0}%"; any other count: nothing.
  void SetNumberOfPlayers(int numPlayers);
};

class AbstractRoundManager : public engine::Component {
 public:
  inline static int _winningStreak = 0;

  float WaitForDealButtonSeconds = 0.5f;
  float TimeUpAnswerSeconds = 1.5f;
  std::vector<engine::Handle<TablePoker::HandController>> _playerHandControllers;  // seats 0..2
  engine::Handle<TablePoker::HandController> _communityHandController;
  engine::Handle<CommunityHandDealer> _communityHandDealer;
  engine::Handle<ButtonStateHandler> _confirmButtonHandler, _dealCardsButtonHandler,
      _nextRoundButtonHandler, _continueButtonHandler;
  engine::Handle<MessagePanel> _messagePanel;
  engine::Handle<ZudorovodIvizScoreKeeper> _scoreKeeper;
  engine::Handle<ZudorovodIvizRoundTrackerController> _roundTracker;
  engine::Handle<ZudorovodIviz::ScoringVisualDirector> _scoringVisualDirector;
  float _minimumOpeningDealTime = 0.3f;
  // Seat 1's place: centred over the board at a two-player table, at `_seatOneX` with three.
  engine::Handle<engine::RectTransform> _seatOneRect;
  float _seatOneX = 0;
  // Seat captions over the cards ("HAND 1" …), the names the score card gives the hands.
  std::vector<engine::Handle<engine::Label>> _handCaptions;  // seats 0..2

  void Initialize(std::shared_ptr<ZudorovodIvizGame> game, ZudorovodIvizGameManager* gameManager);
  // The opening deal (a routine on this component); `onComplete` runs when the opening cards are
  // up, unless the session is being left.
  engine::RoutineHandle StartRound(std::function<void()> onComplete);
  void ResetBoard();
  void MakeSelection(int selection);
  bool IsSelectionMade() const { return _selection != -1; }
  int Selection() const { return _selection; }
  void ConfirmSelection();
  void ActivateDealCardsButton();
  // The rest of the cards (the game manager seeded the generator just before).
  void DealCards();
  // A timed-out round whose answer waits on the table for the player's deal (a rate round:
  // the rating and the meter, as after an answer); `RevealTimedOutRound` then shows the rest of
  // the cards and the showdown, without scoring (the game manager seeded the generator again).
  bool AwaitsTimedOutReveal() const { return _timedOutRevealAsked; }
  void RevealTimedOutRound();
  void ContinueToResults() { OnContinueToResults(); }
  void LightningRoundClear() { OnLightningRoundClear(); }
  void ClearCommunityCards();
  void HideAllButtons();
  void OnIncorrectLightningRoundSelection();
  void RemoveAllCards();
  static int GetRemainingHand(int first, int second) { return 3 - first - second; }

  bool IsQuitting() const { return _isQuitting; }
  void SetIsQuitting(bool quitting) { _isQuitting = quitting; }
  const std::string& WinColor() const { return _winColor; }
  const std::string& LossColor() const { return _lossColor; }

  // The overridable steps, called by the game manager.
  virtual void OnTimeUp() = 0;
  virtual void OnContinueToResults() = 0;
  virtual void OnLightningRoundClear() = 0;
  virtual void EndOfRoundCleanUp();
  virtual void CloseEquityMeter() {}

 protected:
  virtual void OnInitialize() = 0;
  virtual void OnConfirm() = 0;
  virtual void OnStartRound() = 0;
  virtual void OnResetBoard() = 0;
  virtual void OnSelectionMade() = 0;
  virtual void OnLightningRoundSelectionMade() {}
  virtual void OnDealCards() = 0;
  virtual void OnFinishedDealingCards() = 0;
  virtual void UpdateInstructionTextAfterDealResult(const TablePoker::PokerGameResults& results) = 0;

  TablePoker::HandController* HandView(int seat) const;
  bool InLightningRound() const;
  void SetMessage(const char* key, std::vector<engine::FormatArg> args = {});
  void ClearMessage();
  std::string RankName(const TablePoker::PokerGameResults& results, int seat) const;
  std::string WinningRankName(const TablePoker::PokerGameResults& results) const;
  // Labels and outlines of the showdown: a seat that won or split is marked positive, the
  // selected seat negative when it lost (every losing seat with `everyLoserNegative`). Returns
  // the best five cards of every seat that won or split.
  std::vector<TablePoker::Card> MarkShowdown(const TablePoker::PokerGameResults& results,
                                             int selectedSeat, bool everyLoserNegative);
  void FadeAllBut(const std::vector<TablePoker::Card>& winningCards);
  // Names the first `seats` hands in their captions and hides the other captions.
  void ShowHandCaptions(int seats);
  // A time-out: the tracker marks the round, the streak ends, the time-up message; then the
  // round shows what the answer was, as an answered one does: the answer on the table for
  // `TimeUpAnswerSeconds` (or, where `RevealsTimedOutRoundOnDeal`, until the player presses the
  // deal button), then the rest of the board and the hidden hands dealt face up and the
  // showdown marked; then the next-round button. The rest of the cards follow from the round's
  // seed (set again by the game manager). The round stays lost: nothing is scored.
  void RevealAfterTimeUp();
  engine::Routine RevealRestAfterTimeUp(int deal, float wait);
  virtual bool RevealsTimedOutRoundOnDeal() const { return false; }
  // The answer of a round nobody answered (its message may replace the time-up one).
  virtual void ShowAnswerAfterTimeUp() = 0;
  virtual void TurnHiddenHandsUp() {}
  void OnTimeUpRevealed();
  // Part-1 points and the streak for the score keeper; returns the streak after the answer.
  int ScoreAnswer(const EquityGuessResult& result);
  // The game's settings menu holds the game (its steps wait behind it); a wait of game time
  // that stands still meanwhile.
  bool HeldByMenu() const;
  engine::WaitUntil MenuHeldWait(float seconds) const;

  std::shared_ptr<ZudorovodIvizGame> _game;
  engine::Handle<ZudorovodIvizGameManager> _gameManager;
  int _selection = -1;
  std::string _winColor, _lossColor;
  bool _isQuitting = false;

  // Counts opening deals: a reveal that ends after its round has gone does nothing.
  int _dealCount = 0;
  bool _timedOutRevealAsked = false;

 private:
  engine::Routine OpeningDeal(std::function<void()> onComplete);
  engine::Routine WaitForDealButton();
};

// An equity as a hand label shows it: whole percent cut down, "<1" between 0 and 1.
std::string EquityText(float equity);

class ChooseZudorovodIvizRoundManager : public AbstractRoundManager {
 public:
  // A tap on hand view `seat`: an answer while this manager runs the round.
  void OnHandTapped(int seat);

  void OnTimeUp() override;
  void OnContinueToResults() override { RemoveAllCards(); }
  void OnLightningRoundClear() override { RemoveAllCards(); }

 protected:
  void OnInitialize() override {}
  void OnConfirm() override;
  void OnStartRound() override;
  void OnResetBoard() override;
  void OnSelectionMade() override;
  void OnDealCards() override;
  void OnFinishedDealingCards() override;
  void UpdateInstructionTextAfterDealResult(const TablePoker::PokerGameResults& results) override;
  void ShowAnswerAfterTimeUp() override;

 private:
  // Every hand's equity on its label; the strongest hand's seat is remembered.
  void ShowEquities(const EquityGuessResult& result);

  bool _choiceWasCorrect = false;
  int _correctSeat = 0;
};

class RateSingleHandRoundManager : public AbstractRoundManager {
 public:
  engine::Handle<ZudorovodIviz::EquityMeter> _equityMeter;
  engine::Handle<GuessButtonTextSetter> _guessButtons;
  // The three rating buttons (shown with the guess buttons' object).
  std::vector<engine::Handle<ButtonStateHandler>> _ratingButtons;

  void OnTimeUp() override;
  void OnContinueToResults() override { PutCardsAway(); }
  void OnLightningRoundClear() override { PutCardsAway(); }
  void EndOfRoundCleanUp() override;
  void CloseEquityMeter() override;

  // Part-2 points of a fold (Weak) or a played hand (Good, Strong); both record the winner code.
  int AssessResultsGuessedWeak(const TablePoker::PokerGameResults& results);
  int AssessResultsGuessedGoodOrStrong(const TablePoker::PokerGameResults& results);
  // The tracker's verdict on the showdown: a fold that would have lost, a played hand that won.
  bool CheckIfWon(const TablePoker::PokerGameResults& results) const;

 protected:
  void OnInitialize() override;
  void OnConfirm() override;
  void OnStartRound() override;
  void OnResetBoard() override;
  void OnSelectionMade() override;
  void OnDealCards() override;
  void OnFinishedDealingCards() override;
  void UpdateInstructionTextAfterDealResult(const TablePoker::PokerGameResults& results) override;
  // The hand's rating in the time-up message and its equity on the meter, until the deal.
  void ShowAnswerAfterTimeUp() override;
  bool RevealsTimedOutRoundOnDeal() const override { return true; }
  void TurnHiddenHandsUp() override;

 private:
  void PutCardsAway();
  void ShowRatingButtons(bool show);
  int _correctBand = 0;
};
