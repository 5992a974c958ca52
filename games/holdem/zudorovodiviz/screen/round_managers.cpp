/*
 * Runs a single round in its two kinds: picking the strongest of two or three hands, and rating
 * the hand at seat 0. The shared base drives the steps: StartRound deals the opening board,
 * MakeSelection and ConfirmSelection take the answer, DealCards completes the board, and the
 * dealer's callback leads to the showdown. Each kind fills in the hooks those steps call. A
 * time-out takes its own path through RevealAfterTimeUp, which ends at the next-round button.
 * _selection, _winningStreak, _dealCount and _isQuitting tie the steps together, so routines test
 * them again after a wait.
 */
#include "games/holdem/zudorovodiviz/screen/round_managers.h"

#include <cmath>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/scene_object.h"
#include "engine/text/format.h"
#include "engine/text/letter_case.h"
#include "games/holdem/zudorovodiviz/scoring.h"
#include "games/holdem/zudorovodiviz/screen/equity_meter.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/screen/scoring_visuals.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "poker/poker_hand.h"
#include "ui/audio/audio_names.h"
#include "ui/localization/localization_manager.h"
#include "ui/palette/color_palette.h"

namespace {

using Outcome = RateHandHelper::HandOutcome;
using Labels = TablePoker::HandController::LabelModes;
using LabelState = HandLabelHandler::States;
using TablePoker::HandController;

void Play(AudioSFXNames sound) {
  engine::AudioToolkit::Instance().Play(engine::NameOf(sound));
}

std::string Hex(ColorPaletteLookups role) {
  return ColorPaletteManager::Hexify(ColorPaletteManager::ThemeColor(role));
}

std::string Localized(std::string_view key) {
  return LocalizationManager::TextOf(key);
}

}  // namespace

// --- guess buttons -----------------------------------------------------------------------------

void GuessButtonTextSetter::SetNumberOfPlayers(int numPlayers) {
  // Another player count, or a list with fewer than two limits, leaves the texts as they were. A
  // first limit of 30 is shown as "30%".
  if (numPlayers != 2 && numPlayers != 3) return;
  const std::vector<int>& limits = SHTunables::Data().Thresholds(numPlayers);
  if (limits.size() < 2) return;
  if (engine::Label* l = _lowerThresholdText.Get()) l->SetText(std::to_string(limits[0]) + "%");
  if (engine::Label* l = _upperThresholdText.Get()) l->SetText(std::to_string(limits[1]) + "%");
}

// --- the base ----------------------------------------------------------------------------------

void AbstractRoundManager::Initialize(std::shared_ptr<ZudorovodIvizGame> game,
                                      ZudorovodIvizGameManager* gameManager) {
  // The theme colours are read once here and kept as hex strings, since messages take them as
  // format arguments. A later theme change shows only after the next Initialize.
  _winColor = Hex(ColorPaletteLookups::Points);
  _lossColor = Hex(ColorPaletteLookups::ProgressNegative);
  _game = std::move(game);
  _gameManager = gameManager;
  _isQuitting = false;
  if (HandController* community = _communityHandController.Get()) community->ClearCards();
  _winningStreak = 0;
  ClearMessage();
  // Hand views start hidden; OnStartRound switches on those of the seats in play.
  for (auto& view : _playerHandControllers)
    if (HandController* v = view.Get()) v->Owner()->SetActive(false);
  // The hook comes last, so a derived class finds the game, the manager and the cleared state
  // already in place.
  OnInitialize();
}

// Gives null for a seat out of range, so callers may pass -1 (nothing selected) or a seat beyond
// the views without testing it first.
HandController* AbstractRoundManager::HandView(int seat) const {
  if (seat < 0 || seat >= static_cast<int>(_playerHandControllers.size())) return nullptr;
  return _playerHandControllers[static_cast<size_t>(seat)].Get();
}

// Without a manager the round counts as an ordinary one.
bool AbstractRoundManager::InLightningRound() const {
  ZudorovodIvizGameManager* manager = _gameManager.Get();
  return manager && manager->LightningRound();
}

void AbstractRoundManager::SetMessage(const char* key, std::vector<engine::FormatArg> args) {
  if (MessagePanel* panel = _messagePanel.Get()) {
    if (args.empty())
      panel->SetMessage(key, true);
    else
      panel->SetMessage(key, true, std::move(args));
  }
}

void AbstractRoundManager::ClearMessage() {
  if (MessagePanel* panel = _messagePanel.Get()) panel->ClearMessage();
}

// Returns an empty handle and does not call onComplete when there is no game or the round is
// quitting. The owner is switched on first because ResetBoard, and the rating round's
// OnInitialize, leave it off.
engine::RoutineHandle AbstractRoundManager::StartRound(std::function<void()> onComplete) {
  if (_isQuitting || !_game) return {};
  Owner()->SetActive(true);
  return StartRoutine(OpeningDeal(std::move(onComplete)));
}

// A missing manager or menu means nothing holds the game, so the loops that wait on this cannot
// hang for lack of a menu.
bool AbstractRoundManager::HeldByMenu() const {
  const ZudorovodIvizGameManager* manager = _gameManager.Get();
  const SettingsMenu* menu = manager ? manager->_settingsMenu.Get() : nullptr;
  return menu && menu->HoldsGame();
}

// The wait is made by the settings menu from this component's own time. Without a manager it is
// given an empty menu handle.
engine::WaitUntil AbstractRoundManager::MenuHeldWait(float seconds) const {
  const ZudorovodIvizGameManager* manager = _gameManager.Get();
  return SettingsMenu::WaitSeconds(manager ? manager->_settingsMenu : engine::Handle<SettingsMenu>(),
                                   time(), seconds);
}

// Deals the opening board, then lets the round begin. _isQuitting is tested again after the waits
// because it can change while the routine is suspended.
engine::Routine AbstractRoundManager::OpeningDeal(std::function<void()> onComplete) {
  if (_isQuitting || !_game) co_return;
  // Not dealt behind the settings menu: the round's cards come when the player can see them.
  while (HeldByMenu()) co_await engine::NextFrame{};
  if (_isQuitting) co_return;
  // Numbers this deal. A time-up reveal keeps the number it began with and gives up once it
  // differs: one started in deal 4 does nothing when it wakes in deal 5.
  ++_dealCount;
  _timedOutRevealAsked = false;
  ClearMessage();
  Owner()->SetActive(true);
  // -1 stands for no selection; HandView turns it into null and RankName into an empty text.
  _selection = -1;
  HandController* community = _communityHandController.Get();
  if (community) community->ClearCards();
  if (CommunityHandDealer* dealer = _communityHandDealer.Get()) dealer->Reset();
  for (int seat : {0, 1})
    if (HandController* view = HandView(seat)) view->ClearCards();
  const TablePoker::Board::Slots board = _game->GetBoardCards();
  if (community) community->PlaceCards(board, false);
  // With no first board card there is nothing to animate, so a minimum time takes the place of the
  // dealer's callback.
  if (!board[0]) {
    co_await MenuHeldWait(_minimumOpeningDealTime);
  } else if (CommunityHandDealer* dealer = _communityHandDealer.Get()) {
    // The flag outlives this routine, which stops when the board is reset under it.
    auto dealt = std::make_shared<bool>(false);
    // The two flags tell whether the fourth and fifth board cards are already there: a board of
    // four cards passes true and false, one of three passes false twice.
    dealer->DealCards(board[3].has_value(), board[4].has_value(), [dealt] { *dealt = true; });
    while (!*dealt) co_await engine::NextFrame{};
  }
  while (HeldByMenu() && !_isQuitting) co_await engine::NextFrame{};
  // The menu may have been opened during the deal, so the hands wait for it to close as well, and
  // quitting is checked once more.
  if (_isQuitting) co_return;
  // Only x changes. With two players the seat moves to 0, with three it returns to _seatOneX, so
  // each round must set it afresh whatever the last one left.
  if (engine::RectTransform* seat = _seatOneRect.Get()) {
    engine::Vector3 at = seat->AnchoredPosition3D();
    at.x = _game->GetPlayerCount() == 2 ? 0 : _seatOneX;
    seat->SetAnchoredPosition3D(at);
  }
  // Hands, captions and answer controls come only after the board is down. onComplete follows the
  // hook, so its receiver finds the round ready to be answered.
  OnStartRound();
  if (onComplete) onComplete();
}

// The hook clears the views before the owner is switched off.
void AbstractRoundManager::ResetBoard() {
  OnResetBoard();
  Owner()->SetActive(false);
}

// May be called again before the answer is confirmed: the new selection simply replaces the old
// one, and the hook moves the outline or the fold chip.
void AbstractRoundManager::MakeSelection(int selection) {
  _selection = selection;
  SetMessage("strongest_hand_confirm_instruction");
  OnSelectionMade();
}

// A lightning answer goes to its own hook and gets no deal button from here. Otherwise the button
// is left to a delayed routine, so that OnConfirm can show the result of the answer first.
void AbstractRoundManager::ConfirmSelection() {
  if (InLightningRound())
    OnLightningRoundSelectionMade();
  else
    StartRoutine(WaitForDealButton());
  OnConfirm();
}

engine::Routine AbstractRoundManager::WaitForDealButton() {
  co_await MenuHeldWait(WaitForDealButtonSeconds);
  // The round may have been quit during the pause; the button must not appear then.
  if (_isQuitting) co_return;
  ActivateDealCardsButton();
}

// When the river already lies on the board nothing is left to deal, so the same button is labelled
// for the showdown instead.
void AbstractRoundManager::ActivateDealCardsButton() {
  ButtonStateHandler* button = _dealCardsButtonHandler.Get();
  if (!button) return;
  const CommunityHandDealer* dealer = _communityHandDealer.Get();
  button->SetText(dealer && dealer->RiverDealt() ? "strongest_hand_button_showdown"
                                                 : "strongest_hand_button_deal");
  button->SetVisible(true);
}

// The order matters: the game completes its board first, then the board view takes the new cards,
// then the hook prepares the hands, and only then does the dealer show the cards. Reading
// GetBoardCards before DealRestOfCards would give the view an incomplete board.
void AbstractRoundManager::DealCards() {
  if (!_game) return;
  SetMessage("strongest_hand_dealing");
  _game->DealRestOfCards();
  if (HandController* community = _communityHandController.Get())
    community->PopulateCardInfo(_game->GetBoardCards());
  OnDealCards();
  // The callback runs later, when this manager may be gone. A handle then yields null where a
  // captured raw pointer would dangle.
  engine::Handle<AbstractRoundManager> self(this);
  if (CommunityHandDealer* dealer = _communityHandDealer.Get())
    dealer->DealCards(true, true, [self] {
      AbstractRoundManager* manager = self.Get();
      if (manager && !manager->_isQuitting) manager->OnFinishedDealingCards();
    });
  if (ButtonStateHandler* button = _dealCardsButtonHandler.Get()) button->SetVisible(false);
}

// Ends a round whose clock ran out. The answer is shown at once; the remaining cards follow either
// when the player presses the deal button or by themselves after TimeUpAnswerSeconds, as
// RevealsTimedOutRoundOnDeal decides.
void AbstractRoundManager::RevealAfterTimeUp() {
  Play(AudioSFXNames::NQ_Larkmoor_Match_TimesUp);
  if (ZudorovodIvizRoundTrackerController* tracker = _roundTracker.Get()) tracker->OnTimeOut();
  // A time-out breaks the streak, so the next right answer is scored from zero.
  _winningStreak = 0;
  // Must precede ActivateDealCardsButton below, since the deal button is among those hidden here.
  HideAllButtons();
  // Without a game there are no cards to reveal, so the player is only offered the next round.
  if (!_game) {
    SetMessage("strongest_hand_time_up");
    if (ButtonStateHandler* button = _nextRoundButtonHandler.Get()) button->SetVisible(true);
    return;
  }
  // Set before the hook because the rating round replaces it with a message naming the band. If
  // that hook gets no result, this text stays.
  SetMessage("strongest_hand_time_up");
  ShowAnswerAfterTimeUp();
  if (RevealsTimedOutRoundOnDeal()) {
    // Marks that the next press of the deal button is to reveal this round; RevealTimedOutRound
    // does nothing without it.
    _timedOutRevealAsked = true;
    ActivateDealCardsButton();
    return;
  }
  StartRoutine(RevealRestAfterTimeUp(_dealCount, TimeUpAnswerSeconds));
}

// Takes one press per time-out: the flag is cleared before the reveal starts, so a second press
// returns at the first test. The wait of 0 skips the pause, as the player has already asked for
// the cards.
void AbstractRoundManager::RevealTimedOutRound() {
  if (!_timedOutRevealAsked || _isQuitting || !_game) return;
  _timedOutRevealAsked = false;
  if (ButtonStateHandler* button = _dealCardsButtonHandler.Get()) button->SetVisible(false);
  StartRoutine(RevealRestAfterTimeUp(_dealCount, 0));
}

// Completes a timed-out round. deal is the _dealCount at the time of asking, so a reveal that
// wakes after a new deal began leaves the new cards alone.
engine::Routine AbstractRoundManager::RevealRestAfterTimeUp(int deal, float wait) {
  if (wait > 0) co_await MenuHeldWait(wait);
  if (_isQuitting || !_game || _dealCount != deal) co_return;
  _game->DealRestOfCards();
  if (HandController* community = _communityHandController.Get())
    community->PopulateCardInfo(_game->GetBoardCards());
  TurnHiddenHandsUp();
  engine::Handle<AbstractRoundManager> self(this);
  // Tests the same conditions a second time, because the dealer's animation is another stretch in
  // which the round can be quit or dealt anew. The lambda also serves as the direct call when
  // there is no dealer, so both cases finish alike.
  auto revealed = [self, deal] {
    AbstractRoundManager* manager = self.Get();
    if (manager && !manager->_isQuitting && manager->_dealCount == deal)
      manager->OnTimeUpRevealed();
  };
  if (CommunityHandDealer* dealer = _communityHandDealer.Get())
    dealer->DealCards(true, true, revealed);
  else
    revealed();
}

// Shows the showdown without scoring it. The seat -1 means no hand is marked as the player's
// losing pick, and the next-round button appears instead of the continue button of an answered
// round.
void AbstractRoundManager::OnTimeUpRevealed() {
  FadeAllBut(MarkShowdown(_game->GetPokerGameResults(), -1, false));
  if (ButtonStateHandler* button = _nextRoundButtonHandler.Get()) button->SetVisible(true);
}

void AbstractRoundManager::ClearCommunityCards() {
  if (CommunityHandDealer* dealer = _communityHandDealer.Get()) dealer->Reset();
}

// Covers the four shared buttons only. The rating buttons belong to the rating round, which hides
// them itself.
void AbstractRoundManager::HideAllButtons() {
  for (auto* handle : {&_nextRoundButtonHandler, &_dealCardsButtonHandler, &_confirmButtonHandler,
                       &_continueButtonHandler})
    if (ButtonStateHandler* button = handle->Get()) button->SetVisible(false);
}

void AbstractRoundManager::OnIncorrectLightningRoundSelection() {
  SetMessage("strongest_hand_wrong_answer_lightning_round");
}

// Dropping the pending reveal keeps a late press of the deal button from opening a round that is
// over. Overrides call this first and then clear what they added.
void AbstractRoundManager::EndOfRoundCleanUp() {
  _timedOutRevealAsked = false;
  ClearMessage();
  RemoveAllCards();
}

// Goes through all hand views, not just the seats in play, so nothing remains from a round with
// more players. The board cards are not touched.
void AbstractRoundManager::RemoveAllCards() {
  for (auto& handle : _playerHandControllers)
    if (HandController* view = handle.Get()) {
      view->RemoveCards();
      view->SetPrimaryOutlineVisible(false);
      view->SetSecondaryOutlineVisible(false);
      view->SetLabelVisible(false);
      view->HideFoldChip();
    }
}

// Gives the localized rank of a seat's best hand, or an empty text for a seat out of range (such
// as -1) or one with no best hand.
std::string AbstractRoundManager::RankName(const TablePoker::PokerGameResults& results,
                                           int seat) const {
  if (seat < 0 || seat > 2 || !results.BestHands[static_cast<size_t>(seat)]) return "";
  return Localized(PokerHand::GetLocalizationKeyOfHandRank(
      results.BestHands[static_cast<size_t>(seat)]->Rank().NamedRank));
}

std::string AbstractRoundManager::WinningRankName(const TablePoker::PokerGameResults& results) const {
  const TablePoker::Hand* winner = results.WinningHand();
  return winner ? Localized(PokerHand::GetLocalizationKeyOfHandRank(winner->Rank().NamedRank)) : "";
}

// One list serves the board and the hands. On a split it holds the cards of every winner, so none
// of them is faded as a loser. Without a game two seats are assumed.
void AbstractRoundManager::FadeAllBut(const std::vector<TablePoker::Card>& winningCards) {
  if (HandController* community = _communityHandController.Get()) community->SetFade(winningCards);
  const int players = _game ? _game->GetPlayerCount() : 2;
  for (int seat = 0; seat < players && seat < 3; ++seat)
    if (HandController* view = HandView(seat)) view->SetFade(winningCards);
}

// Shows captions for the first seats and hides the others; 0 hides them all. Numbers start at 1,
// so with two seats the captions end in 1 and 2 and the third is switched off.
void AbstractRoundManager::ShowHandCaptions(int seats) {
  for (size_t seat = 0; seat < _handCaptions.size(); ++seat) {
    engine::Label* caption = _handCaptions[seat].Get();
    if (!caption) continue;
    const bool shown = static_cast<int>(seat) < seats;
    if (shown)
      caption->SetText(engine::ToUpper(Localized("strongest_hand_label")) + " " +
                       std::to_string(seat + 1));
    caption->Owner()->SetActive(shown);
  }
}

// Scores one answer and replaces _winningStreak, so it must run once per confirmed answer. Code
// that needs the streak from before the answer has to read it first.
int AbstractRoundManager::ScoreAnswer(const EquityGuessResult& result) {
  // The namespace is needed: a bare ScoreAnswer would find this method instead of the scoring
  // function.
  const ZudorovodIviz::AnswerScore score =
      ZudorovodIviz::ScoreAnswer(result, InLightningRound(), _winningStreak);
  _winningStreak = score.streak;
  if (ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get()) {
    keeper->AddPart1Points(score.points);
    keeper->SetBonusLevel(result.Bonus());
    keeper->SetStreakCount(score.streak);
  }
  return score.streak;
}

// --- choose the strongest hand -----------------------------------------------------------------

void ChooseZudorovodIvizRoundManager::OnHandTapped(int seat) {
  // A tap counts only while this manager runs the current round, since the hand views are used by
  // rating rounds too. The choice goes through the game manager rather than straight to
  // MakeSelection.
  ZudorovodIvizGameManager* manager = _gameManager.Get();
  if (!manager || manager->CurrentRoundManager() != this || !_game) return;
  // Refuses a seat that is not in play, such as seat 2 in a game of two.
  if (seat < 0 || seat >= _game->GetPlayerCount()) return;
  manager->OnSelectOption(seat);
}

void ChooseZudorovodIvizRoundManager::OnStartRound() {
  const int players = _game->GetPlayerCount();
  for (int seat = 0; seat < 3; ++seat) {
    HandController* view = HandView(seat);
    if (!view) continue;
    // Seats without a player are switched off, since the last round may have had three players.
    if (seat >= players) {
      view->Owner()->SetActive(false);
      continue;
    }
    view->Owner()->SetActive(true);
    // The views still carry the previous showdown's fade, outlines and label, so each is reset
    // before the new cards count.
    view->TurnOffFade();
    view->PlaceCards(_game->GetPlayerCards(seat), false);
    view->SetPrimaryOutlineVisible(false);
    view->SetSecondaryOutlineVisible(false);
    view->SetLabelMode(Labels::HandRank);
    view->SetLabelState(LabelState::Default);
    view->SetLabelVisible(false);
    view->SetLabelText("");
  }
  ShowHandCaptions(players);
  if (ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get())
    keeper->SetRoundType(RoundType::ChooseZudorovodIviz);
  SetMessage("strongest_hand_starting_instruction_2", {engine::FormatArg(_winColor)});
  // Lightning rounds are kept off the round tracker; the same test guards each tracker call in a
  // confirm, a deal or a showdown.
  if (!InLightningRound())
    if (ZudorovodIvizRoundTrackerController* tracker = _roundTracker.Get()) tracker->OnNewRound();
}

// Cuts the fraction off instead of rounding: 99.6 gives "99", so a hand that can still lose is not
// shown as 100. A small but real chance such as 0.4 gives "<1", while exactly 0 gives "0".
std::string EquityText(float equity) {
  if (equity > 0 && equity < 1) return "<1";
  return std::to_string(static_cast<int>(std::trunc(equity)));
}

void ChooseZudorovodIvizRoundManager::OnSelectionMade() {
  SetMessage("strongest_hand_confirm_instruction");
  // Every view is set, not just the picked one, so changing the pick also removes the outline from
  // the former hand.
  for (int seat = 0; seat < 3; ++seat)
    if (HandController* view = HandView(seat)) view->SetPrimaryOutlineVisible(seat == _selection);
}

// Judges the pick, shows the equities and scores the answer. ShowEquities has to come early
// because it sets _correctSeat, which the message, the labels and the score keeper use afterwards.
void ChooseZudorovodIvizRoundManager::OnConfirm() {
  const std::optional<EquityGuessResult> result = _game->CheckEquityGuess(_selection);
  if (!result) return;
  // Read once, so that the tracker, the message and the visuals treat this answer alike even
  // though the manager is told of the lightning round's end on the way.
  const bool lightning = InLightningRound();
  const std::array<float, 3>& equities = result->EquityRatings();
  ShowEquities(*result);
  _choiceWasCorrect = result->GuessWasCorrect();
  // The tracker gets the streak as it stood before this answer, while the visuals below get the
  // one ScoreAnswer returns.
  const int streakBefore = _winningStreak;
  if (!lightning)
    if (ZudorovodIvizRoundTrackerController* tracker = _roundTracker.Get())
      tracker->OnConfirmChoice(streakBefore, _choiceWasCorrect, result->Bonus());
  // The clamp keeps the index inside the three equities whatever _correctSeat holds. Rounding down
  // matches the hand's label: 47.8 is 47 in both places.
  const int bestEquity =
      static_cast<int>(std::floor(equities[static_cast<size_t>(std::clamp(_correctSeat, 0, 2))]));
  if (_choiceWasCorrect) {
    SetMessage("strongest_hand_correct_choice", {engine::FormatArg(_winColor), bestEquity});
    for (int seat = 0; seat < 3; ++seat)
      if (HandController* view = HandView(seat)) view->SetPrimaryOutlineVisible(seat == _selection);
    if (HandController* view = HandView(_selection)) {
      view->ActivateWinParticles();
      view->SetLabelState(LabelState::Positive);
    }
  } else {
    // After a wrong pick two hands are outlined, the picked one as negative and the best one as
    // positive, so the player can compare them.
    if (HandController* view = HandView(_selection)) {
      view->SetPrimaryOutlineVisible(true);
      view->SetLabelState(LabelState::Negative);
    }
    if (HandController* view = HandView(_correctSeat)) {
      view->SetPrimaryOutlineVisible(true);
      view->SetLabelState(LabelState::Positive);
    }
    if (HandController* view = HandView(GetRemainingHand(_selection, _correctSeat)))
      view->SetPrimaryOutlineVisible(false);
    if (lightning) {
      SetMessage("strongest_hand_wrong_answer_lightning_round");
      if (ZudorovodIvizGameManager* manager = _gameManager.Get()) {
        // A wrong lightning answer ends the game. The flag is set before the manager is told the
        // round is complete, and the scoring below still runs for this answer.
        manager->SetGameOver(true);
        manager->OnLightningRoundComplete();
      }
    } else {
      SetMessage("strongest_hand_wrong_choice_2", {engine::FormatArg(_lossColor), bestEquity});
    }
  }
  // Comes after the tracker call above, because it overwrites _winningStreak.
  const int streak = ScoreAnswer(*result);
  if (ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get()) {
    keeper->AddChoice(_selection, _correctSeat);
    keeper->SetPercentages(std::vector<float>(equities.begin(), equities.end()));
  }
  if (ZudorovodIviz::ScoringVisualDirector* visuals = _scoringVisualDirector.Get())
    visuals->ProcessingScoringLog(_choiceWasCorrect, result->Bonus(), streak, lightning);
}

// Turns the labels from hand ranks to equities for the seats in play. It also stores the best seat
// in _correctSeat, on which both the confirm and the time-up path rely.
void ChooseZudorovodIvizRoundManager::ShowEquities(const EquityGuessResult& result) {
  const std::array<float, 3>& equities = result.EquityRatings();
  const int players = _game->GetPlayerCount();
  for (int seat = 0; seat < players && seat < 3; ++seat)
    if (HandController* view = HandView(seat)) {
      view->SetLabelMode(Labels::Equity);
      view->SetLabelState(LabelState::Default);
      view->SetLabelVisible(true);
      view->SetLabelText(EquityText(equities[static_cast<size_t>(seat)]));
    }
  _correctSeat = result.CorrectIndex();
}

// The strongest hand marked, as after a wrong answer.
void ChooseZudorovodIvizRoundManager::ShowAnswerAfterTimeUp() {
  const std::optional<EquityGuessResult> result = _game->CheckEquityGuess(0);
  if (!result) return;
  ShowEquities(*result);
  if (HandController* view = HandView(_correctSeat)) {
    view->SetPrimaryOutlineVisible(true);
    view->SetLabelState(LabelState::Positive);
  }
}

// Runs before the dealer starts, so the hand with the best equity is marked as positive while the
// remaining cards come down.
void ChooseZudorovodIvizRoundManager::OnDealCards() {
  if (!InLightningRound())
    if (ZudorovodIvizRoundTrackerController* tracker = _roundTracker.Get()) tracker->OnDeal();
  if (HandController* view = HandView(_correctSeat)) view->SetLabelState(LabelState::Positive);
  SetMessage("strongest_hand_dealing");
}

// Labels each hand in play with its rank, marks winners and losers, and returns the winners' best
// cards for FadeAllBut. A losing selectedSeat gets an outline and the negative state;
// everyLoserNegative gives that state to the other losers too, without an outline. With winner 1,
// selection 0 and false, seat 1 turns positive, seat 0 negative, and seat 2 stays neutral.
std::vector<TablePoker::Card> AbstractRoundManager::MarkShowdown(
    const TablePoker::PokerGameResults& results, int selectedSeat, bool everyLoserNegative) {
  std::vector<TablePoker::Card> winning;
  const int players = _game->GetPlayerCount();
  for (int seat = 0; seat < players && seat < 3; ++seat) {
    HandController* view = HandView(seat);
    if (!view) continue;
    view->SetLabelMode(Labels::HandRank);
    view->SetLabelState(LabelState::Default);
    view->SetLabelVisible(true);
    view->SetPrimaryOutlineVisible(false);
    view->SetLabelText(RankName(results, seat));
    const Outcome outcome = RateHandHelper::GetHandOutcome(results.Winner, seat);
    if (RateHandHelper::WonOrSplit(outcome)) {
      view->SetSecondaryOutlineVisible(true);
      view->SetLabelState(LabelState::Positive);
      view->ActivateWinParticles();
      // On a split each winner adds its cards, so a board card used by both appears twice in the
      // list.
      if (const auto& best = results.BestHands[static_cast<size_t>(seat)])
        winning.insert(winning.end(), best->GetCards().begin(), best->GetCards().end());
    } else if (seat == selectedSeat) {
      view->SetSecondaryOutlineVisible(true);
      view->SetLabelState(LabelState::Negative);
    } else if (everyLoserNegative) {
      view->SetLabelState(LabelState::Negative);
    }
  }
  return winning;
}

// The showdown of an answered round, reached from the dealer's callback once the board is
// complete. It scores the cards apart from the answer: AddPart1Points took the points of the pick,
// AddPart2Points takes those of the outcome.
void ChooseZudorovodIvizRoundManager::OnFinishedDealingCards() {
  // Some outcomes set no message of their own; clearing first keeps the dealing text from standing
  // over a finished board.
  ClearMessage();
  const TablePoker::PokerGameResults results = _game->GetPokerGameResults();
  UpdateInstructionTextAfterDealResult(results);
  if (results.Winner >= 0 && results.Winner <= 2)
    if (HandController* view = HandView(results.Winner)) view->ActivateWinParticles();
  const Outcome picked = RateHandHelper::GetHandOutcome(results.Winner, _selection);
  ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get();
  // A lost pick stores -1 for no winning rank, a won or split one stores the rank of the picked
  // hand. If neither holds, the keeper's value is left alone.
  if (keeper) {
    if (RateHandHelper::Lost(picked)) {
      keeper->SetWinningHandRank(-1);
    } else if (RateHandHelper::WonOrSplit(picked) && _selection >= 0 && _selection <= 2) {
      if (const auto& best = results.BestHands[static_cast<size_t>(_selection)])
        keeper->SetWinningHandRank(static_cast<int>(best->Rank().NamedRank));
    }
  }
  // The inner call marks the hands and yields the cards to keep bright; the fade is then applied
  // to the board and the hands.
  FadeAllBut(MarkShowdown(results, _selection, false));
  const int points = ZudorovodIviz::ScoreShowdown(RoundType::ChooseZudorovodIviz, _selection,
                                                  results.Winner, _game->GetPlayerCount());
  if (keeper) {
    keeper->AddResults(results.Winner);
    keeper->AddPart2Points(points);
  }
  if (ButtonStateHandler* button = _continueButtonHandler.Get()) button->SetVisible(true);
  if (!InLightningRound())
    if (ZudorovodIvizRoundTrackerController* tracker = _roundTracker.Get())
      tracker->OnDealComplete(RateHandHelper::WonOrSplit(picked));
}

// Combines how the cards fell with whether the pick had the best equity. A right pick that loses
// is called unlucky, a wrong one that loses expected; a right pick that wins is expected, a wrong
// one that wins lucky.
void ChooseZudorovodIvizRoundManager::UpdateInstructionTextAfterDealResult(
    const TablePoker::PokerGameResults& results) {
  const std::string W = WinningRankName(results);
  const std::string S = RankName(results, _selection);
  switch (RateHandHelper::GetHandOutcome(results.Winner, _selection)) {
    case Outcome::PushWin:
      Play(AudioSFXNames::NQ_Larkmoor_SH_CorrectOutcome);
      SetMessage("strongest_hand_correct_two_way_push_win", {engine::FormatArg(_winColor), S});
      break;
    case Outcome::Loss:
      Play(AudioSFXNames::NQ_Larkmoor_SH_UnluckyOutcome);
      SetMessage(_choiceWasCorrect ? "strongest_hand_unlucky_lose" : "strongest_hand_expected_lose",
                 {engine::FormatArg(_lossColor), engine::FormatArg(_winColor), W, S});
      break;
    case Outcome::Win:
      Play(AudioSFXNames::NQ_Larkmoor_SH_CorrectOutcome);
      SetMessage(_choiceWasCorrect ? "strongest_hand_expected_win" : "strongest_hand_lucky_win",
                 {engine::FormatArg(_winColor), S});
      break;
    // Neither case plays a sound or sets a text, so the line stays empty as the caller cleared it.
    case Outcome::PushLoss:
    case Outcome::Error:
      break;
  }
}

void ChooseZudorovodIvizRoundManager::OnTimeUp() {
  RevealAfterTimeUp();
}

void ChooseZudorovodIvizRoundManager::OnResetBoard() {
  // Goes over all three seats whatever the player count; switching off those not needed is left to
  // the next OnStartRound.
  for (int seat = 0; seat < 3; ++seat)
    if (HandController* view = HandView(seat)) {
      view->SetPrimaryOutlineVisible(false);
      view->SetSecondaryOutlineVisible(false);
      view->ClearCards();
    }
}

// --- rate the player's hand --------------------------------------------------------------------

namespace {

std::string Band(int band) {
  return Localized(EquityGuessResult::GetStrengthKey(band));
}

}  // namespace

// Showing switches the whole group on, but hiding leaves the group active and turns off only the
// parent of the lower limit's label and the buttons themselves.
void RateSingleHandRoundManager::ShowRatingButtons(bool show) {
  if (GuessButtonTextSetter* buttons = _guessButtons.Get()) {
    if (show) buttons->Owner()->SetActive(true);
    if (engine::Label* limit = buttons->_lowerThresholdText.Get()) limit->Owner()->Parent()->SetActive(show);
  }
  for (auto& handle : _ratingButtons)
    if (ButtonStateHandler* button = handle.Get()) button->SetVisible(show);
}

// Runs at the end of Initialize. The owner stays off until StartRound switches it on.
void RateSingleHandRoundManager::OnInitialize() {
  Owner()->SetActive(false);
  ShowRatingButtons(false);
}

void RateSingleHandRoundManager::OnStartRound() {
  Owner()->SetActive(true);
  // The meter still shows the previous answer and has to be closed before a new hand is rated.
  CloseEquityMeter();
  for (auto& handle : _playerHandControllers)
    if (HandController* view = handle.Get()) {
      view->SetLabelMode(Labels::Default);
      view->SetLabelText("");
      view->SetLabelVisible(false);
      view->SetSecondaryOutlineVisible(false);
      view->TurnOffFade();
    }
  if (!InLightningRound())
    if (ZudorovodIvizRoundTrackerController* tracker = _roundTracker.Get()) tracker->OnNewRound();
  // Zero hides all captions: only one hand is rated, so the hands need no numbers.
  ShowHandCaptions(0);
  const int players = _game->GetPlayerCount();
  if (HandController* view = HandView(0)) {
    view->Owner()->SetActive(true);
    view->PlaceCards(_game->GetPlayerCards(0), false);
  }
  // The other players' cards are placed without their values. TurnHiddenHandsUp supplies these
  // when the rest is dealt, so the answer has to be given without seeing them.
  for (int seat = 1; seat < 3; ++seat)
    if (HandController* view = HandView(seat)) {
      view->Owner()->SetActive(seat < players);
      if (seat < players) view->PlaceCards(true);
    }
  if (ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get())
    keeper->SetRoundType(RoundType::RateSingleHand);
  SetMessage("strongest_hand_starting_instruction", {engine::FormatArg(_winColor)});
  ShowRatingButtons(true);
  // The limits depend on the number of players, so the button texts are set again each round.
  if (GuessButtonTextSetter* buttons = _guessButtons.Get()) buttons->SetNumberOfPlayers(players);
}

void RateSingleHandRoundManager::OnSelectionMade() {
  SetMessage("strongest_hand_confirm_instruction");
  // Selection 0 is the fold. Passing the comparison also takes the chip away again when the player
  // changes to another rating.
  if (HandController* view = HandView(0)) view->ShowFoldChip(_selection == 0);
}

// Judges the rating, then scores it and opens the equity meter. The buttons are hidden before the
// result is tested, so they go even if the game returns none.
void RateSingleHandRoundManager::OnConfirm() {
  ShowRatingButtons(false);
  const std::optional<EquityGuessResult> result = _game->CheckEquityGuess(_selection);
  if (!result) return;
  const bool lightning = InLightningRound();
  const bool correct = result->GuessWasCorrect();
  // Kept in a member because the showdown text is chosen from it later, after the remaining cards
  // are dealt.
  _correctBand = result->CorrectIndex();
  const std::string G = Band(_selection), A = Band(_correctBand);
  // The tracker must be told before ScoreAnswer below, while _winningStreak still holds the value
  // from before this answer.
  if (!lightning)
    if (ZudorovodIvizRoundTrackerController* tracker = _roundTracker.Get())
      tracker->OnConfirmChoice(_winningStreak, correct, result->Bonus());
  if (correct) {
    SetMessage("strongest_hand_rate_correct_choice", {engine::FormatArg(_winColor), G});
  } else if (lightning) {
    SetMessage("strongest_hand_wrong_answer_lightning_round");
    // As in the choosing round, a wrong lightning answer ends the game, yet the code below still
    // scores it and shows the meter.
    if (ZudorovodIvizGameManager* manager = _gameManager.Get()) {
      manager->SetGameOver(true);
      manager->OnLightningRoundComplete();
    }
  } else if (_selection != 0) {
    // A wrong rating names both the given band and the right one; a wrong fold has its own text
    // and names only the right band.
    SetMessage("strongest_hand_wrong_choice", {G, A});
  } else {
    SetMessage("strongest_hand_wrong_fold", {engine::FormatArg(_lossColor), A});
  }
  const int streak = ScoreAnswer(*result);
  if (ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get()) keeper->AddChoice(_selection, _correctBand);
  if (ZudorovodIviz::ScoringVisualDirector* visuals = _scoringVisualDirector.Get())
    visuals->ProcessingScoringLog(correct, result->Bonus(), streak, lightning);
  if (ZudorovodIviz::EquityMeter* meter = _equityMeter.Get()) {
    // Missing limits fall back to 0 and 100, so an empty list makes the middle band span the whole
    // scale. The equity shown is that of seat 0, the rated hand.
    const std::vector<int>& limits = SHTunables::Data().Thresholds(_game->GetPlayerCount());
    const float lower = limits.size() > 0 ? static_cast<float>(limits[0]) : 0;
    const float upper = limits.size() > 1 ? static_cast<float>(limits[1]) : 100;
    meter->Owner()->SetActive(true);
    meter->SetEquity(lower, upper, result->EquityRatings()[0], correct, _selection);
  }
}

// DealCards calls this before the dealer starts, so the opponents' hands are open while the board
// is completed. Turning them up also closes the equity meter.
void RateSingleHandRoundManager::OnDealCards() {
  if (!InLightningRound())
    if (ZudorovodIvizRoundTrackerController* tracker = _roundTracker.Get()) tracker->OnDeal();
  RateSingleHandRoundManager::TurnHiddenHandsUp();  // the deal shows the seats' new cards
}

// Besides returning the points for a fold, this records the winner with the score keeper. Exactly
// one of the two Assess methods may therefore run per showdown.
int RateSingleHandRoundManager::AssessResultsGuessedWeak(const TablePoker::PokerGameResults& results) {
  if (ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get()) keeper->AddResults(results.Winner);
  return ZudorovodIviz::ScoreShowdown(RoundType::RateSingleHand, 0, results.Winner,
                                      _game->GetPlayerCount());
}

int RateSingleHandRoundManager::AssessResultsGuessedGoodOrStrong(
    const TablePoker::PokerGameResults& results) {
  if (ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get()) keeper->AddResults(results.Winner);
  // The lower bound of 1 makes sure a hand that was played is not scored as a fold: 1 and 2 pass
  // unchanged, while 0 or -1 would become 1.
  return ZudorovodIviz::ScoreShowdown(RoundType::RateSingleHand, std::max(_selection, 1),
                                      results.Winner, _game->GetPlayerCount());
}

// Whether the answer was borne out by the cards, not whether the hand won: a fold counts as won
// when seat 0 loses. With selection 0 and winner 1 the result is true; with selection 2 and winner
// 1 it is false.
bool RateSingleHandRoundManager::CheckIfWon(const TablePoker::PokerGameResults& results) const {
  const Outcome o = RateHandHelper::GetHandOutcome(results.Winner, 0);
  return _selection == 0 ? RateHandHelper::Lost(o) : RateHandHelper::WonOrSplit(o);
}

void RateSingleHandRoundManager::OnFinishedDealingCards() {
  const TablePoker::PokerGameResults results = _game->GetPokerGameResults();
  UpdateInstructionTextAfterDealResult(results);
  // There is no picked seat among several, so -1 is passed and every losing hand is marked
  // negative instead.
  FadeAllBut(MarkShowdown(results, -1, true));
  const int points = _selection == 0 ? AssessResultsGuessedWeak(results)
                                     : AssessResultsGuessedGoodOrStrong(results);
  ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get();
  if (keeper) keeper->AddPart2Points(points);
  if (ButtonStateHandler* button = _continueButtonHandler.Get()) button->SetVisible(true);
  if (!InLightningRound()) {
    if (ZudorovodIvizRoundTrackerController* tracker = _roundTracker.Get())
      tracker->OnDealComplete(CheckIfWon(results));
    // This kind of round has no picked winning hand, so the rank is reset to -1 and one stored by
    // an earlier choosing round does not carry over.
    if (keeper) keeper->SetWinningHandRank(-1);
  }
}

// Picks the text from three facts: whether the player folded, whether folding was right (band 0),
// and how seat 0 fared. W is the winner's rank and S that of seat 0.
void RateSingleHandRoundManager::UpdateInstructionTextAfterDealResult(
    const TablePoker::PokerGameResults& results) {
  const std::string W = WinningRankName(results);
  const std::string S = RankName(results, 0);
  const Outcome o = RateHandHelper::GetHandOutcome(results.Winner, 0);
  const engine::FormatArg win(_winColor), loss(_lossColor);
  // The arguments fill the text's placeholders by position, so their order belongs to the key:
  // colours first, then the rank names. Changing a key means checking its list.
  auto say = [&](AudioSFXNames sound, const char* key, std::vector<engine::FormatArg> args) {
    Play(sound);
    SetMessage(key, std::move(args));
  };
  constexpr AudioSFXNames kRight = AudioSFXNames::NQ_Larkmoor_SH_CorrectOutcome;
  constexpr AudioSFXNames kWrong = AudioSFXNames::NQ_Larkmoor_SH_UnluckyOutcome;
  const bool folded = _selection == 0;
  const bool weakHand = _correctBand == 0;
  if (folded && weakHand) {
    if (o == Outcome::Loss)
      say(kWrong, "strongest_hand_rate_fold_expected_lose", {win, W});
    else if (o == Outcome::PushLoss)
      say(kWrong, "strongest_hand_correct_two_way_push_win", {win, W});
    else if (o == Outcome::PushWin)
      say(kWrong, "strongest_hand_rate_unlucky_push_win", {loss, win, S});
    else
      say(kWrong, "strongest_hand_rate_fold_unexpected_win", {loss, win, S});
  } else if (folded) {
    if (RateHandHelper::WonOrSplit(o))
      say(kWrong, "strongest_hand_rate_fold_expected_win", {loss, win, S});
    else
      say(kRight, "strongest_hand_rate_fold_unexpected_lose", {win, win, W, S});
  } else if (weakHand) {
    if (o == Outcome::Win)
      say(kRight, "strongest_hand_rate_lucky_win", {win, S});
    else if (o == Outcome::Loss)
      say(kWrong, "strongest_hand_rate_expected_lose", {loss, win, W, S});
    else if (o == Outcome::PushWin)
      say(kRight, "strongest_hand_correct_two_way_push_win", {win, S});
  } else {
    // The hand was played and deserved it. The last branch takes whatever is neither a win nor a
    // winning split, so it also covers a split between the other hands.
    if (o == Outcome::Win)
      say(kRight, "strongest_hand_rate_expected_win", {win, S});
    else if (o == Outcome::PushWin)
      say(kRight, "strongest_hand_correct_two_way_push_win", {win, S});
    else
      say(kWrong, "strongest_hand_rate_unlucky_lose", {loss, win, W, S});
  }
}

void RateSingleHandRoundManager::OnTimeUp() {
  // HideAllButtons does not know the rating buttons, so they are hidden here before the shared
  // time-up path starts.
  ShowRatingButtons(false);
  RevealAfterTimeUp();
}

// The hand's rating and its equity against the bands on the meter, as after an answer.
void RateSingleHandRoundManager::ShowAnswerAfterTimeUp() {
  // The guess of 1 only serves to obtain a result; the right band and the equity are read from it
  // and nothing is scored.
  const std::optional<EquityGuessResult> result = _game->CheckEquityGuess(1);
  if (!result) return;
  _correctBand = result->CorrectIndex();
  SetMessage("strongest_hand_time_up_rating", {Band(_correctBand)});
  if (ZudorovodIviz::EquityMeter* meter = _equityMeter.Get()) {
    const std::vector<int>& limits = SHTunables::Data().Thresholds(_game->GetPlayerCount());
    const float lower = limits.size() > 0 ? static_cast<float>(limits[0]) : 0;
    const float upper = limits.size() > 1 ? static_cast<float>(limits[1]) : 100;
    meter->Owner()->SetActive(true);
    // false and -1 tell the meter that there was no right answer and no chosen band.
    meter->SetEquity(lower, upper, result->EquityRatings()[0], false, -1);
  }
}

// Used by the normal deal and by the time-up reveal. It starts at seat 1 because seat 0 is open
// from the start.
void RateSingleHandRoundManager::TurnHiddenHandsUp() {
  CloseEquityMeter();
  const int players = _game->GetPlayerCount();
  for (int seat = 1; seat < players && seat < 3; ++seat)
    if (HandController* view = HandView(seat)) {
      // The values go in before the card is turned, otherwise the face would come up without the
      // real cards.
      view->PopulateCardInfo(_game->GetPlayerCards(seat));
      view->SetFlipped(false);
    }
}

// Unlike the choosing round this also switches the hand views off and clears the board;
// OnStartRound turns on the views it needs.
void RateSingleHandRoundManager::OnResetBoard() {
  for (auto& handle : _playerHandControllers)
    if (HandController* view = handle.Get()) {
      view->ClearCards();
      view->Owner()->SetActive(false);
    }
  ShowRatingButtons(false);
  if (HandController* community = _communityHandController.Get()) community->ClearCards();
}

// Takes the same steps on the hands as RemoveAllCards but leaves the message and the pending
// reveal alone. A view state added to one of them probably belongs in the other too.
void RateSingleHandRoundManager::PutCardsAway() {
  for (auto& handle : _playerHandControllers)
    if (HandController* view = handle.Get()) {
      view->RemoveCards();
      view->SetPrimaryOutlineVisible(false);
      view->SetSecondaryOutlineVisible(false);
      view->SetLabelVisible(false);
      view->HideFoldChip();
    }
}

// The base clears the message, the reveal flag and the hands; the meter and the rating buttons
// exist only in this kind of round and are closed here.
void RateSingleHandRoundManager::EndOfRoundCleanUp() {
  AbstractRoundManager::EndOfRoundCleanUp();
  CloseEquityMeter();
  ShowRatingButtons(false);
}

void RateSingleHandRoundManager::CloseEquityMeter() {
  if (ZudorovodIviz::EquityMeter* meter = _equityMeter.Get()) meter->Owner()->SetActive(false);
}
