/*
 * Scripts the tutorial steps as coroutines that load or draw a deal, lay it out, show popups and
 * suspend until the player acts. WaitForContinue and WaitForSelection hand control to the UI, and
 * a pick comes back through the shared Selection field. Steps with a wrong answer loop: they mark
 * the pick, set Selection back to -1, explain and ask again. The closing steps end through Finish,
 * while the last two gameplay steps hook into the game manager and let a real round drive their
 * waits.
 */
#include "games/holdem/zudorovodiviz/tutorials/tutorial_steps.h"

#include "data/custom_events.h"
#include "engine/core/bind.h"
#include "engine/core/scene_object.h"
#include "engine/scene/templates.h"
#include "engine/core/world.h"
#include "games/holdem/community_hand_dealer.h"
#include "games/holdem/zudorovodiviz/screen/equity_meter.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/screen/round_managers.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "games/holdem/zudorovodiviz/tutorials/tutorial_deals.h"
#include "poker/poker_hand.h"
#include "poker/widgets/hand_controller.h"
#include "ui/localization/localization_manager.h"

using namespace ZudorovodIvizTutorial;
using TablePoker::HandController;
using Labels = HandController::LabelModes;
using Anchor = TutorialPopup::AnchorPosition;

// A popup at the top hangs below the skip control and above the upper hands.
constexpr float kTopMargin = 140;

namespace {

std::string RankName(PokerHand::Rank rank) {
  return LocalizationManager::TextOf(PokerHand::GetLocalizationKeyOfHandRank(rank));
}

}  // namespace

// --- hand building

engine::Routine SHTutorialHandBuilding1::RunSequence() {
  LoadDeal(HandBuilding1());
  HandController* seat = Hand(0);
  ActivateChooseHands(false);
  // Only seat 0 has cards in this deal, so the second hand object is switched off.
  if (HandController* second = Hand(1)) second->Owner()->SetActive(false);
  if (seat) seat->PlaceCards(_p1Cards, false);
  PlaceCards();
  ShowPopup("strongest_hand_tutorial_handBuilding1_1", _continueKey);
  co_await WaitForContinue();

  if (seat) seat->SetFade({});
  co_await Deal(true);
  if (HandController* community = Community()) community->TurnOffFade();
  ShowPopup("strongest_hand_tutorial_handBuilding1_2", _continueKey, Anchor::Middle, -120);
  co_await WaitForContinue();

  // One list goes to both the hand and the board, since the royal flush uses both: Kd and Qd from
  // the seat, Jd, Td and Ad from the board. The board's 5c and 8s are not in it.
  const std::vector<Card> winning = Cards(_winningCards);
  if (seat) seat->SetFade(winning);
  if (HandController* community = Community()) community->SetFade(winning);
  if (seat) {
    seat->SetLabelMode(Labels::HandRank);
    seat->SetLabelVisible(true);
    seat->SetLabelState(LabelState::Positive);
    // The rank is written in, not evaluated, so it has to be changed together with the
    // HandBuilding1 deal.
    seat->SetLabelText(RankName(PokerHand::Rank::RoyalFlush));
    seat->SetSecondaryOutlineVisible(true);
  }
  ShowPopup("strongest_hand_tutorial_handBuilding1_3", _okKey, Anchor::Middle, -120);
  co_await WaitForContinue();

  co_await engine::WaitSeconds{_waitToShowHand};
  RemoveAllCards();
  // Gives the cards their exit time before the hand object that showed them is switched off.
  co_await engine::WaitSeconds{_communityCardExitTime};
  if (seat) seat->Owner()->SetActive(false);
  FinishTutorial();
}

namespace {

// The picked seat's label: its rank, right or wrong, and the secondary outline.
void MarkPick(TablePoker::HandController* view, const std::string& rank, bool right) {
  // A null view is passed over, so callers can hand in the result of Hand unchecked.
  if (!view) return;
  view->SetSecondaryOutlineVisible(true);
  view->SetLabelMode(Labels::HandRank);
  view->SetLabelVisible(true);
  view->SetLabelState(right ? HandLabelHandler::States::Positive : HandLabelHandler::States::Negative);
  view->SetLabelText(rank);
}

}  // namespace

// Asks until the pick equals `_correctChoice`. That field, not the deal's correctSeat, decides
// here; both are 2 and must be changed together.
engine::Routine SHTutorialHandBuilding2::RunSequence() {
  LoadDeal(HandBuilding2());
  for (int seat : {0, 1})
    if (HandController* view = Hand(seat)) {
      view->SetLabelText("");
      view->SetLabelVisible(false);
    }
  co_await engine::WaitSeconds{_resultDisplayTime};
  PlaceCards();
  ActivateChooseHands(true);
  co_await Deal(true);
  SetFade(true);
  ShowPopup("strongest_hand_tutorial_handBuilding2_1", _chooseHandKey);
  co_await WaitForContinue();
  SetFade(false);
  for (;;) {
    // The buttons work only during the wait, so a late press cannot replace the pick while its
    // result is on show.
    EnableButtons(true);
    co_await WaitForSelection();
    EnableButtons(false);
    const int pick = Selection;
    const bool right = pick == _correctChoice;
    // The picked seat's actual rank with this board.
    MarkPick(Hand(pick), GetSelectedRankString(), right);
    // Only a right pick brings out the winning five; after a wrong one the same deal is asked
    // again, so the answer stays hidden.
    if (right) SetCardFade(Cards(_winningCards));
    co_await engine::WaitSeconds{_resultDisplayTime};
    if (right) break;
    SetFade(true);
    // Back to -1, no seat, so that the wrong pick is not carried into the next pass.
    Selection = -1;
    ShowPopup("strongest_hand_tutorial_handBuilding2_2", _chooseAgainKey);
    co_await WaitForContinue();
    SetFade(false);
    DeselectAllHands();
  }
  ShowPopup("strongest_hand_tutorial_handBuilding2_3", _continueKey, Anchor::Middle, -630);
  co_await WaitForContinue();
  RemoveAllCards();
  co_await engine::WaitSeconds{_communityCardExitTime};
  FinishTutorial();
}

engine::Routine SHTutorialHandBuilding3::RunSequence() {
  LoadDeal(HandBuilding3());
  SetFade(true);
  ShowPopup("strongest_hand_tutorial_handBuilding3_1", _okKey);
  co_await WaitForContinue();
  PlaceCards();
  ActivateChooseHands(true);
  SetFade(false);
  co_await Deal(true);
  ShowPopup("strongest_hand_tutorial_handBuilding3_2", _chooseHandKey);
  SetFade(true);
  co_await WaitForContinue();
  SetFade(false);
  EnableButtons(true);
  co_await WaitForSelection();
  // Every pick is right: the board is everyone's royal flush. Further presses change nothing.
  SetCardFade(Cards(_winningCards));
  // GetSelectedRankString covers just the picked seat, so the shared rank is given directly for
  // all three. The winning list is the board itself and holds none of the hole cards.
  for (int seat = 0; seat < 3; ++seat) MarkPick(Hand(seat), RankName(PokerHand::Rank::RoyalFlush), true);
  co_await engine::WaitSeconds{_resultDisplayTime};
  SetFade(true);
  ShowPopup("strongest_hand_tutorial_handBuilding3_3", _okKey);
  co_await WaitForContinue();
  SetFade(false);
  EnableButtons(false);
  RemoveAllCards();
  co_await engine::WaitSeconds{_communityCardExitTime};
  FinishTutorial();
}

// Draws eleven cards from one deck created anew for each call: a first card for each seat, board
// slot 0, a second card for each seat, then board slots 1 to 4. It also disables the hand buttons
// and removes the card fade, so a retry starts from a clean table. The caller still has to run
// Deal.
int SHTutorialHandBuilding4::RandomizeBoard() {
  ClearCards();
  TablePoker::Deck deck;
  auto draw = [&deck] { return deck.GetRandomCard(); };
  _p1Cards[0] = draw();
  _p2Cards[0] = draw();
  _p3Cards[0] = draw();
  _communityCards[0] = draw();
  _p1Cards[1] = draw();
  _p2Cards[1] = draw();
  _p3Cards[1] = draw();
  for (size_t slot = 1; slot < 5; ++slot) _communityCards[slot] = draw();
  EnableButtons(false);
  RemoveCardFade();
  PlaceCards();
  // A random deal has no correctSeat, so the winner is worked out once all slots are filled and
  // kept for RunSequence to compare with the pick.
  _winner = GetWinner();
  PlaceCards();
  return _winner;
}

// Works like the loop of SHTutorialHandBuilding2, except that a wrong pick throws the deal away.
// The winning cards can therefore be shown after every pick, right or wrong.
engine::Routine SHTutorialHandBuilding4::RunSequence() {
  co_await engine::WaitSeconds{_resultDisplayTime};
  RandomizeBoard();
  ActivateChooseHands(true);
  co_await Deal(true);
  ShowPopup("strongest_hand_tutorial_handBuilding4_1", _chooseHandKey);
  SetFade(true);
  co_await WaitForContinue();
  SetFade(false);
  for (;;) {
    EnableButtons(true);
    co_await WaitForSelection();
    EnableButtons(false);
    const bool right = Selection == _winner;
    SetCardFade(Cards(_winningCards));
    MarkPick(Hand(Selection), GetSelectedRankString(), right);
    co_await engine::WaitSeconds{_resultDisplayTime};
    if (right) break;
    SetFade(true);
    Selection = -1;
    ShowPopup("strongest_hand_tutorial_handBuilding4_2", _tryAgainKey);
    co_await WaitForContinue();
    SetFade(false);
    DeselectAllHands();
    RemoveAllCards();
    // The old cards get their exit time before RandomizeBoard overwrites the slots.
    co_await engine::WaitSeconds{_communityCardExitTime};
    RandomizeBoard();
    ActivateChooseHands(true);
    co_await Deal(true);
    _continue = false;
  }
  // OnTutorialFinished hands this flag to LeaveGameplay, so a value left over from an earlier
  // popup would lead to the next tutorial. Cleared here, it is true at the end only if something
  // sets it afterwards.
  _continue = false;
  SetFade(true);
  // With any stored progress other than 0 there is no end popup, and the step finishes at once
  // with `_continue` false.
  if (StoredProgress() != 0) {
    Finish();
    co_return;
  }
  // The popup is not awaited: the coroutine ends here and the callback runs Finish later. It holds
  // a plain `this`, so the step must live until then.
  ShowEndPopup("strongest_hand_tutorial_handBuilding4_3", 2, [this] { Finish(); });
}


// FinishTutorial comes last because it ends the tutorial; the fade and the cards have to be gone
// from the table by then.
void SHClosingTutorialState::Finish() {
  SetFade(false);
  RemoveAllCards();
  FinishTutorial();
}

void SHClosingTutorialState::OnTutorialFinished() {
  _skipTutorial = false;
  LeaveGameplay(_continue);
}

// --- equity

engine::Routine SHTutorialEquity1::BetweenScenes() {
  // Empties the card slots, takes the cards off the table and waits out their exit. Callers
  // co_await it, so the next LoadDeal cannot start before that time has passed.
  ClearCards();
  RemoveAllCards();
  co_await engine::WaitSeconds{_communityCardExitTime};
}

// Runs five scenes on the same table, each of which loads a deal, sets the layout, places the
// cards and labels the equities. The equities are dereferenced directly, so a deal shown here must
// have a figure for each seat that gets a label.
engine::Routine SHTutorialEquity1::RunSequence() {
  if (_screen.rate) _screen.rate->Owner()->SetActive(true);
  const FixedDeal& opening = EquityOpening();
  LoadDeal(opening);
  ActivateChooseHands(false);
  if (HandController* second = Hand(1)) second->Owner()->SetActive(false);
  PlaceCards();
  SetEquity(0, *opening.equities[0], LabelState::Default);
  for (const char* key : {"strongest_hand_tutorial_equity1_1", "strongest_hand_tutorial_equity1_2",
                          "strongest_hand_tutorial_equity1_3"}) {
    ShowPopup(key, _continueKey);
    co_await WaitForContinue();
  }
  co_await BetweenScenes();

  // Example 1: one hand before the flop; the OK button advances the examples.
  ZudorovodIvizTutorialUI* ui = Overlay();
  // The examples open no popup of their own, so this button is what the player continues with. It
  // is hidden again before the closing popup, which has its own.
  if (ui && ui->OkButton()) ui->OkButton()->Owner()->SetActive(true);
  const FixedDeal& first = EquityExample1();
  LoadDeal(first);
  ActivateChooseHands(true);
  // In examples 1 and 2 the cards belong to seat 1, so the first hand is switched off instead of
  // the second.
  if (HandController* one = Hand(0)) one->Owner()->SetActive(false);
  PlaceCards();
  SetEquity(1, *first.equities[1], LabelState::Default);
  co_await WaitForContinue();
  co_await BetweenScenes();

  // Example 2: the same seat on a flop.
  const FixedDeal& second = EquityExample2();
  LoadDeal(second);
  ActivateChooseHands(false);
  if (HandController* one = Hand(0)) one->Owner()->SetActive(false);
  PlaceCards();
  SetEquity(1, *second.equities[1], LabelState::Default);
  // DealAll is not awaited, so the wait for the OK button begins at once.
  DealAll(false, {});
  co_await WaitForContinue();
  co_await BetweenScenes();

  // Examples 3 and 4: three hands on a flop, then on a full board.
  for (const FixedDeal* deal : {&EquityExample3(), &EquityExample4()}) {
    // Comparing addresses works because the accessor returns the same static object on each call.
    const bool full = deal == &EquityExample4();
    LoadDeal(*deal);
    ActivateChooseHands(true);
    DeselectAllHands();
    PlaceCards();
    if (full) {
      co_await Deal(true);
      SetCardFade(Cards(_winningCards));
    } else {
      DealAll(false, {});
    }
    // Both deals need all three equities. In example 3 the labels get 39.70, 12.85 and 47.45, and
    // only seat 2, the correctSeat, is marked Positive.
    for (int seat = 0; seat < 3; ++seat)
      SetEquity(seat, *deal->equities[static_cast<size_t>(seat)],
                seat == deal->correctSeat ? LabelState::Positive : LabelState::Default);
    co_await WaitForContinue();
    // The last example stays on the table behind the closing popup and is removed after it.
    if (!full) co_await BetweenScenes();
  }

  if (ui && ui->OkButton()) ui->OkButton()->Owner()->SetActive(false);
  SetFade(true);
  ShowPopup("strongest_hand_tutorial_equity1_4", _okKey);
  co_await WaitForContinue();
  RemoveAllCards();
  co_await engine::WaitSeconds{_communityCardExitTime};
  FinishTutorial();
}

// Shows one hand, takes a rating and lets the meter judge it. There is no retry, so each rating
// leads to the same closing popup.
engine::Routine SHTutorialEquity2::RunSequence() {
  const FixedDeal& deal = EquityRating();
  LoadDeal(deal);
  ActivateRateHands(true);
  for (int seat = 0; seat < 3; ++seat)
    if (HandController* view = Hand(seat)) view->SetLabelMode(Labels::Default);
  PlaceCards();
  // The two opponents stand for the random hands behind the 20.49 figure, so the deal has no cards
  // for them.
  for (int seat : {1, 2})
    if (HandController* view = Hand(seat)) view->PlaceCards(true);
  ShowRateHandButtons(true);
  // The rating buttons can be seen while the popup explains them, but work only once it is
  // continued.
  EnableRateHandButtons(false);
  ShowPopup("strongest_hand_tutorial_equity2_1", _chooseStrengthKey, Anchor::Top, kTopMargin);
  co_await WaitForContinue();
  SetFade(false);
  EnableRateHandButtons(true);
  co_await WaitForSelection();
  const int rating = Selection;
  EnableRateHandButtons(false);
  ShowRateHandButtons(false);
  // Rating 0 is the weak one, and it alone shows the fold chip.
  if (rating == 0)
    if (HandController* view = Hand(0)) view->ShowFoldChip(true);
  // The opponents turn up what they hold (they hold nothing here, so they stay face down).
  for (int seat : {1, 2})
    if (HandController* view = Hand(seat); view && HasCards(seat)) view->SetFlipped(false);
  const std::vector<int>& limits = SHTunables::Data().ThreePlayerThresholds;
  // 33 and 50 stand in when the tuning list is too short to give a limit.
  const float lower = limits.size() > 0 ? static_cast<float>(limits[0]) : 33;
  const float upper = limits.size() > 1 ? static_cast<float>(limits[1]) : 50;
  const float equity = *deal.equities[0];
  // Weak is right below the lower limit.
  const bool weak = equity < lower;
  // Right means that rating 0 and a weak hand go together. With a lower limit of 33, 20.49 is
  // weak, so rating 0 gives true == true and is right, while any other rating gives false == true
  // and is wrong. For a hand at or above the limit, every rating but 0 would be right.
  if (_screen.equityMeter) _screen.equityMeter->SetEquity(lower, upper, equity, (rating == 0) == weak, rating);
  co_await engine::WaitSeconds{_resultDisplayTime};
  SetFade(true);
  ShowPopup("strongest_hand_tutorial_equity2_2", _okKey);
  co_await WaitForContinue();
  SetFade(false);
  if (_screen.rate) _screen.rate->CloseEquityMeter();
  RemoveAllCards();
  co_await engine::WaitSeconds{_communityCardExitTime};
  FinishTutorial();
}

// Hides the label, unlike MarkPick, so a wrong pick gets an outline but gives no rank or equity
// away before the next try.
void SHTutorialEquity3::MarkWrong(int seat) {
  if (HandController* view = Hand(seat)) {
    view->SetLabelMode(Labels::HandRank);
    view->SetLabelState(LabelState::Negative);
    view->SetLabelVisible(false);
    view->SetSecondaryOutlineVisible(true);
  }
}

// Asks two questions about the same three hands. The first pass of the outer loop ends by dealing
// the flop for the second, and the second pass breaks out after its explanation. The inner loop
// repeats a question until the pick is the deal's correctSeat.
engine::Routine SHTutorialEquity3::RunSequence() {
  const FixedDeal& before = EquityPreflop();
  LoadDeal(before);
  SetFade(false);
  PlaceCards();
  ActivateChooseHands(true);
  co_await engine::WaitSeconds{_layoutDisplayTime};
  SetFade(true);
  ShowPopup("strongest_hand_tutorial_equity3_1", _chooseHandKey, Anchor::Middle, 100);
  co_await WaitForContinue();
  SetFade(false);

  // The two questions: before the flop, then on it. The right seat is each deal's strongest.
  const FixedDeal* deals[] = {&before, &EquityFlop()};
  for (int question = 0; question < 2; ++question) {
    const FixedDeal& deal = *deals[question];
    for (;;) {
      EnableButtons(true);
      co_await WaitForSelection();
      EnableButtons(false);
      const int pick = Selection;
      if (pick == deal.correctSeat) break;
      MarkWrong(pick);
      co_await engine::WaitSeconds{_resultDisplayTime};
      SetFade(true);
      Selection = -1;
      ShowPopup(question == 0 ? "strongest_hand_tutorial_equity3_2" : "strongest_hand_tutorial_equity3_3",
                _tryAgainKey);
      co_await WaitForContinue();
      SetFade(false);
      DeselectAllHands();
    }
    // Clears the marks of earlier picks first, so that only the right seat is outlined when the
    // equities appear.
    DeselectAllHands();
    if (HandController* view = Hand(deal.correctSeat)) view->SetPrimaryOutlineVisible(true);
    // Seat 0 is Positive before the flop with 68.05, seat 1 on the flop with 56.37, while the aces
    // drop to 42.86.
    for (int seat = 0; seat < 3; ++seat)
      SetEquity(seat, *deal.equities[static_cast<size_t>(seat)],
                seat == deal.correctSeat ? LabelState::Positive : LabelState::Default);
    if (question == 1) {
      // The list is taken from the deal itself because LoadDeal ran only for the preflop deal,
      // whose winning list is empty.
      SetCardFade(deal.WinningCards());
      co_await engine::WaitSeconds{_layoutDisplayTime};
      ShowPopup("strongest_hand_tutorial_equity3_8", _continueKey, Anchor::Top, kTopMargin);
      co_await WaitForContinue();
      break;
    }
    co_await engine::WaitSeconds{_resultDisplayTime};
    ShowPopup("strongest_hand_tutorial_equity3_4", _continueKey, Anchor::Top, kTopMargin);
    co_await WaitForContinue();

    // The flop: only its cards stay bright while it is dealt.
    const FixedDeal& flop = EquityFlop();
    // Only the board changes. The hole cards stay from the first deal, which works because both
    // deals give the seats the same ones.
    _communityCards = flop.BoardSlots();
    PlaceCards();
    SetCardFade(Cards(_communityCards));
    DeselectAllHands();
    co_await Deal(false);
    ShowPopup("strongest_hand_tutorial_equity3_5", _chooseHandKey);
    SetFade(true);
    co_await engine::WaitSeconds{_layoutDisplayTime};
    co_await WaitForContinue();
    SetFade(false);
    // The fade that kept only the flop bright has to go before the hands are compared again.
    RemoveCardFade();
  }

  SetFade(true);
  ShowPopup("strongest_hand_tutorial_equity3_6", _continueKey);
  co_await WaitForContinue();
  co_await engine::WaitSeconds{_resultDisplayTime};
  // The end popup appears only at stored progress 1, where SHTutorialHandBuilding4 tests for 0. In
  // that case the callback calls Finish; otherwise it is called directly below.
  if (StoredProgress() == 1) {
    ShowEndPopup("strongest_hand_tutorial_equity3_7", 3, [this] { Finish(); });
    co_return;
  }
  Finish();
}


// --- gameplay

engine::Routine SHTutorialGameplay1::RunSequence() {
  SetFade(true);
  for (const char* key : {"strongest_hand_tutorial_gameplay1_1", "strongest_hand_tutorial_gameplay1_2",
                          "strongest_hand_tutorial_gameplay1_3"}) {
    ShowPopup(key, _continueKey);
    co_await WaitForContinue();
  }
  ShowPopup("strongest_hand_tutorial_gameplay1_4", _okKey);
  co_await WaitForContinue();
  FinishTutorial();
}

namespace {

// One real round of a kind: the next round of the game manager, drawn from that kind's list.
void StartRoundOfKind(ZudorovodIvizGameManager* manager, SHTunables::SHVariant kind) {
  // The kind is set just for this one call and must be in place before it, because the manager
  // draws the round there. Afterwards it becomes Both, whatever it was before. Without a tuning
  // object the round still starts, but with no kind chosen.
  SHTunables* tuning = SHTunables::Instance();
  if (tuning) tuning->TuningData.ActiveVariant = kind;
  if (manager) manager->OnContinueToNextRound();
  if (tuning) tuning->TuningData.ActiveVariant = SHTunables::SHVariant::Both;
}

// Passes a null object on as null, so callers need to test only the button.
engine::Button* ButtonOf(engine::SceneObject* o) { return o ? o->GetComponent<engine::Button>() : nullptr; }

}  // namespace

void SHTutorialGameplay2::StartRound() {
  StartRoundOfKind(_screen.manager, SHTunables::SHVariant::ChooseZudorovodIviz);
  // A choose round is answered with the hand buttons, so they are enabled here; the rate round's
  // StartRound has no such call.
  EnableButtons(true);
  if (engine::Button* next = ButtonOf(_screen.continueButton))
    next->onClick.AddBoundListener(this, [this] { ShowScore(); });
}

// Needs a manager in `_screen`, as it is used without a test. Each hook receives the manager's
// next step as a function and passes it to a handler of this state, which is how the round and
// this coroutine take turns.
engine::Routine SHTutorialGameplay2::RunSequence() {
  ZudorovodIvizGameManager* manager = _screen.manager;
  SetFade(true);
  ShowPopup("strongest_hand_tutorial_gameplay2_1", _chooseHandKey);
  co_await WaitForContinue();
  SetFade(false);
  using Next = std::function<void()>;
  manager->OnTimerExpiredCallback = engine::BindTo(this, [this](Next next) { OnTimeExpired(std::move(next)); });
  manager->OnSelectionConfirmedCallback =
      engine::BindTo(this, [this](Next next) { ContinueWithInvoke(std::move(next)); });
  manager->OnContinueButtonClickedCallback =
      engine::BindTo(this, [this](Next next) { ContinueWithoutInvoke(std::move(next)); });
  // Starts only after the hooks are set, so that none of the round's events can come before its
  // handler.
  StartRound();
  // No popup is open at this point, so it is the round, through its hooks, that moves the script
  // on.
  co_await WaitForContinue();
  manager->SetPaused(false);
  co_await engine::WaitSeconds{_resultDisplayTime};
  SetFade(true);
  ShowPopup("strongest_hand_tutorial_gameplay2_2", _continueKey);
  co_await WaitForContinue();
  SetFade(false);
  co_await WaitForContinue();
  SetFade(true);
  ShowPopup("strongest_hand_tutorial_gameplay2_3", _continueKey);
  co_await WaitForContinue();
  SetFade(false);
  // The hooks are bound to this step, so they are removed before it ends and a later round cannot
  // call into it.
  manager->ClearCallbacks();
  FinishTutorial();
}

void SHTutorialGameplay3::StartRound() {
  StartRoundOfKind(_screen.manager, SHTunables::SHVariant::RateSingleHand);
  if (engine::Button* next = ButtonOf(_screen.continueButton))
    next->onClick.AddBoundListener(this, [this] { ShowScore(); });
}

// Explains the round before the player rates: it hooks the end of the opening deal, where
// SHTutorialGameplay2 hooks the confirmed selection. The manager is paused from before the round
// until both popups have been read.
engine::Routine SHTutorialGameplay3::RunSequence() {
  ZudorovodIvizGameManager* manager = _screen.manager;
  using Next = std::function<void()>;
  manager->SetPaused(true);
  manager->OnTimerExpiredCallback = engine::BindTo(this, [this](Next next) { OnTimeExpired(std::move(next)); });
  manager->OnOpeningDealCompleteCallback =
      engine::BindTo(this, [this](Next next) { ContinueWithInvoke(std::move(next)); });
  manager->OnContinueButtonClickedCallback =
      engine::BindTo(this, [this](Next next) { ContinueWithoutInvoke(std::move(next)); });
  StartRound();
  co_await WaitForContinue();
  co_await engine::WaitSeconds{_resultDisplayTime};
  SetFade(true);
  ShowPopup("strongest_hand_tutorial_gameplay3_1", _continueKey);
  co_await WaitForContinue();
  ShowPopup("strongest_hand_tutorial_gameplay3_2", _okKey);
  co_await WaitForContinue();
  manager->SetPaused(false);
  // This hook has served its purpose once the deal was explained, and is dropped before the round
  // runs on.
  manager->OnOpeningDealCompleteCallback = nullptr;
  SetFade(false);
  // Waits for the round itself again; the remaining texts follow when it has been played.
  co_await WaitForContinue();
  SetFade(true);
  ShowPopup("strongest_hand_tutorial_gameplay3_3", _okKey);
  co_await WaitForContinue();
  ShowPopup("strongest_hand_tutorial_gameplay3_4", _returnHomeKey);
  co_await WaitForContinue();
  SetFade(false);
  RemoveAllCards();
  manager->OnContinueButtonClickedCallback = nullptr;
  FinishTutorial();
}

// This class does not derive from SHClosingTutorialState and has no end popup to set `_continue`,
// so it passes a fixed false. The completion event is sent last, after LeaveGameplay.
void SHTutorialGameplay3::OnTutorialFinished() {
  _skipTutorial = false;
  LeaveGameplay(false);
  CustomEvents::CreateTutorialCompletedEvent(engine::NameOf(MiniGames::GameType::ZudorovodIviz));
}
