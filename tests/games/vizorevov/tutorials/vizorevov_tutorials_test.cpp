// The Vizo Revov tutorials on the live game screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tutorial_fixture.h"

namespace vr_tutorials {
namespace {

using H = VizoRevovTutorialState::GPHighlights;

// The cells in an order a trace can take (each next to the one before, diagonals included).
std::vector<int> TracingOrder(std::vector<int> cells) {
  std::sort(cells.begin(), cells.end());
  do {
    bool path = true;
    for (size_t i = 1; i < cells.size() && path; ++i)
      path = std::abs(cells[i] / 5 - cells[i - 1] / 5) <= 1 && std::abs(cells[i] % 5 - cells[i - 1] % 5) <= 1;
    if (path) return cells;
  } while (std::next_permutation(cells.begin(), cells.end()));
  return {};
}

struct FirstTutorial : TutorialFixture, ::testing::WithParamInterface<bool> {};

// The whole first tutorial, ending with the choice: home (false) or the second tutorial (true).
TEST_P(FirstTutorial, FromTheCountdownToTheBonusHand) {
  const bool goOn = GetParam();
  Begin();
  stage->Go(kGameplay);
  ASSERT_NE(Running<GPTutorialSelectHandState>(), nullptr);

  // Select hand: the fixed cards are dealt when the countdown ends; two demonstrations.
  ASSERT_TRUE(WaitForPopup("vizorevov_tutorial_gameplay_handState1"));
  EXPECT_TRUE(parts.timer->Paused());
  EXPECT_EQ(parts.timer->InfoText(), LocalizationManager::TextOf("tutorial_tutorial"));
  EXPECT_EQ(CardAt(3) + CardAt(7) + CardAt(12) + CardAt(17) + CardAt(11), "9c9h9s13c13d");
  EXPECT_TRUE(stage->layer.skip->ActiveSelf()) << "the skip control shows once the cards are in";
  EXPECT_TRUE(parts.overlay->ActiveSelf());
  ASSERT_TRUE(Continue("vizorevov_tutorial_gameplay_handState1"));
  ASSERT_TRUE(Continue("vizorevov_tutorial_gameplay_handState2"));
  // The second demo traced a royal flush the falling cards made: the legend counts it.
  ASSERT_TRUE(WaitForPopup("vizorevov_tutorial_gameplay_handState3"));
  ASSERT_TRUE(WaitForInput());
  EXPECT_EQ(CardAt(5) + CardAt(11) + CardAt(17) + CardAt(23) + CardAt(19), "2h7h9h13h10h");
  const size_t before = parts.main->ScoringTracker()->GameLog()->ScoringLogs().size();
  Trace({5, 11, 17, 23, 19});
  EXPECT_EQ(parts.main->ScoringTracker()->GameLog()->ScoringLogs().size(), before + 1);
  ASSERT_TRUE(stage->Until([&] { return Running<GPTutorialUnselectTileState>() != nullptr; }, 4));

  // Unselect tile: a full trace is cleared, not played; dragging back is what counts.
  ASSERT_TRUE(WaitForPopup("vizorevov_tutorial_gameplay_unselectTile1"));
  ASSERT_TRUE(WaitForInput());
  const size_t played = parts.main->ScoringTracker()->GameLog()->ScoringLogs().size();
  Trace({0, 1, 2, 3, 4});
  Trace({10, 11, 12}, false);
  stage->Frames(3);
  EXPECT_EQ(parts.main->ScoringTracker()->GameLog()->ScoringLogs().size(), played);
  EXPECT_EQ(Popup()->_text.Get()->Text(), LocalizationManager::TextOf("vizorevov_tutorial_gameplay_unselectTile1"))
      << "a release and a new trace are no shortening";
  Input().PointerMove(engine::kMouseLeft, CellCentre(11));
  stage->Frames(1);
  Input().PointerUp(engine::kMouseLeft, CellCentre(11));
  ASSERT_TRUE(Continue("vizorevov_tutorial_gameplay_unselectTile2"));

  // Show ranks: the legend raised above the overlay.
  ASSERT_TRUE(WaitForPopup("vizorevov_tutorial_gameplay_showRanks1"));
  auto* ranks = Running<GPTutorialShowRanksState>();
  ASSERT_NE(ranks, nullptr);
  EXPECT_EQ(ranks->HighlightCanvas(H::Legend)->SortingOrder(), VizoRevovScreen::kRaisedSortingOrder);
  EXPECT_EQ(ranks->HighlightCanvas(H::Grid)->SortingOrder(), VizoRevovScreen::kSectionSortingOrder);
  EXPECT_FLOAT_EQ(parts.overlay->LocalPosition().z, -100) << "behind, the grid not raised";
  ASSERT_TRUE(Continue("vizorevov_tutorial_gameplay_showRanks1"));

  // Streaks: flush, straight, full house in a row; the third earns the streak bonus. The first
  // popup leaves the flush it points out in view.
  ASSERT_TRUE(WaitForPopup("vizorevov_tutorial_gameplay_streaks1"));
  for (int cell : {5, 6, 7, 8, 9})
    EXPECT_FALSE(Meet(PanelRect(), testing_support::TutorialWalk::RectOf(parts.board->TileAt(cell)->Owner())))
        << "the popup covers the flush's cell " << cell;
  ASSERT_TRUE(Continue("vizorevov_tutorial_gameplay_streaks1"));
  EXPECT_FALSE(stage->layer.skip->ActiveSelf()) << "no skip during the streak";
  EXPECT_FLOAT_EQ(parts.overlay->LocalPosition().z, 0) << "the grid raised";
  const std::vector<std::vector<int>> streak = {{5, 6, 7, 8, 9}, {10, 15, 16, 17, 12}, {21, 22, 18, 19, 23}};
  for (const auto& hand : streak) {
    ASSERT_TRUE(WaitForInput());
    ASSERT_TRUE(stage->Until([&] { return !Popup()->IsOpen(); }, 2));
    Trace(hand);
  }
  {
    const auto& scored = parts.main->ScoringTracker()->GameLog()->ScoringLogs();
    ASSERT_GE(scored.size(), 3u);
    EXPECT_EQ(scored.back().streakCount, 3) << "the third hand of the streak";
    EXPECT_GT(scored.back().modifier, scored[scored.size() - 3].modifier);
  }
  ASSERT_TRUE(Continue("vizorevov_tutorial_gameplay_streaks2"));

  // Shuffle: one press shuffles; the confirmation it opened is closed again.
  ASSERT_TRUE(WaitForPopup("vizorevov_tutorial_gameplay_shuffle1"));
  auto* shuffleStep = Running<GPTutorialShuffleState>();
  ASSERT_NE(shuffleStep, nullptr);
  ASSERT_NE(shuffleStep->_tutorialArrow.Get(), nullptr);
  EXPECT_TRUE(shuffleStep->_tutorialArrow.Get()->_tutorialObject.Get()->ActiveSelf());
  const std::string dealt = CardAt(0) + CardAt(12) + CardAt(24);
  stage->Tap(parts.shuffle->_mainButton.Get()->Owner());
  EXPECT_FALSE(parts.shuffle->WaitingForConfirmation());
  ASSERT_TRUE(Continue("vizorevov_tutorial_gameplay_shuffle2"));
  EXPECT_NE(CardAt(0) + CardAt(12) + CardAt(24), dealt) << "a new board";

  // Burn: the arrow shows (and the button takes presses) once the new cards are in; burn mode,
  // then the outlined nine-high hand burned.
  ASSERT_TRUE(stage->Until([&] {
    auto* step = Running<GPTutorialBurnState>();
    return step && step->Started();
  }, 4));
  engine::SceneObject* burnArrow = Running<GPTutorialBurnState>()->_tutorialArrow.Get()->_tutorialObject.Get();
  int landingFrames = 0;
  for (; parts.board->CardsLanding() && landingFrames < 600; ++landingFrames) {
    EXPECT_FALSE(burnArrow->ActiveInHierarchy()) << "the arrow shows while cards fall";
    EXPECT_FALSE(parts.burn->_mainButton.Get()->IsInteractable()) << "burn takes presses while cards fall";
    stage->Frames(1);
  }
  EXPECT_GT(landingFrames, 0) << "the burn step's cards were seen coming in";
  ASSERT_TRUE(WaitForPopup("vizorevov_tutorial_gameplay_burn1"));
  EXPECT_TRUE(burnArrow->ActiveInHierarchy());
  stage->Tap(parts.burn->_mainButton.Get()->Owner());
  ASSERT_TRUE(parts.board->BurnActive());
  ASSERT_TRUE(WaitForInput());
  ASSERT_TRUE(stage->Until([&] { return !Popup()->IsOpen(); }, 2));
  EXPECT_EQ(CardAt(11) + CardAt(12) + CardAt(17) + CardAt(18) + CardAt(19), "2s3c7s9h5d");
  Trace({11, 12, 17, 18, 19});
  EXPECT_TRUE(parts.burn->Locked()) << "burned: the burn is used up";

  // The nuts: the royal flush along 15-11-7-3-4.
  ASSERT_TRUE(WaitForPopup("vizorevov_tutorial_gameplay_findTheNuts1"));
  ASSERT_TRUE(WaitForInput());
  EXPECT_EQ(CardAt(15) + CardAt(11) + CardAt(7) + CardAt(3) + CardAt(4), "13d14d12d10d11d");
  Trace({15, 11, 7, 3, 4});
  EXPECT_EQ(parts.main->ScoringTracker()->GameLog()->ScoringLogs().back().rank,
            static_cast<int>(PokerHand::Rank::RoyalFlush));

  // The bonus hand: the clock cut short, the intro explained (beside the intro's panel, not over
  // it), a missed search, then a found one.
  ASSERT_TRUE(WaitForPopup("vizorevov_tutorial_gameplay_bonusHand1"));
  ASSERT_NE(parts.introStart, nullptr);
  EXPECT_FALSE(Meet(PanelRect(), testing_support::TutorialWalk::RectOf(parts.introStart->Parent())))
      << "the explanation covers the bonus round's panel";
  ASSERT_TRUE(Continue("vizorevov_tutorial_gameplay_bonusHand1"));
  ASSERT_NE(parts.introStart, nullptr);
  ASSERT_TRUE(stage->Until(
      [&] { return parts.introStart->GetComponent<engine::Button>()->IsInteractable(); }, 4));
  stage->Tap(parts.introStart);
  // The clock runs out: the planted hand is shown, every other tile darkened, and another try.
  ASSERT_TRUE(WaitForPopup("vizorevov_tutorial_gameplay_bonusHand2", 20));
  auto* bonus = Running<GPTutorialBonusHandState>();
  ASSERT_NE(bonus, nullptr);
  std::vector<int> planted;
  for (const VizoRevov::Card& card : parts.main->PlacedBonusHand()) planted.push_back(card.GetPosition());
  for (int cell = 0; cell < 25; ++cell) {
    const bool inHand = std::find(planted.begin(), planted.end(), cell) != planted.end();
    EXPECT_EQ(parts.board->TileAt(cell)->HighlightActive(), inHand) << cell;
    EXPECT_EQ(parts.board->TileAt(cell)->Darkened(), !inHand) << cell;
  }
  // Nothing was found: the bonus legend offers no percentage it did not pay.
  EXPECT_EQ(parts.legend->_bonusValue->Text(), "0%");
  // Nothing is drawn over the hand the popup reveals: not the popup, not the "TIME'S UP!" banner.
  stage->Frames(2);
  const std::string timesUp = LocalizationManager::TextOf("vizorevov_popup_times_up");
  for (engine::Label* label : world.FindAll<engine::Label>(false)) {
    if (label->Text() != timesUp) continue;
    engine::SceneObject* banner = label->Owner()->Parent();
    for (int cell : planted)
      EXPECT_FALSE(testing_support::TutorialWalk::Meet(
          testing_support::TutorialWalk::RectOf(banner),
          testing_support::TutorialWalk::RectOf(parts.board->TileAt(cell)->Owner())))
          << "the banner covers cell " << cell;
  }
  ASSERT_TRUE(Continue("vizorevov_tutorial_gameplay_bonusHand2"));
  EXPECT_EQ(parts.timer->Variant(), GameTimerController::VizoRevovVariant::BonusHand);
  ASSERT_TRUE(stage->Until([&] { return parts.timer->IsCounting(); }, 4));
  ASSERT_TRUE(stage->Until([&] { return parts.legend->_bonusValue->Text() == "20%"; }, 2))
      << "the new search opens at its full percentage";
  ASSERT_TRUE(WaitForInput());
  Trace(TracingOrder(planted));

  // Found: the first time through, home or the second tutorial.
  ASSERT_TRUE(WaitForPopup("vizorevov_tutorial_gameplay_bonusHand3", 8));
  EXPECT_EQ(stage->layer.popup->_button2Label.Get()->Text(),
            LocalizationManager::TextOf("tutorial_tutorial_number", {engine::FormatArg(2)}));
  ASSERT_TRUE(Continue("vizorevov_tutorial_gameplay_bonusHand3", goOn ? 2 : 1));
  EXPECT_GT(walk->ArrowsChecked(), 0) << "the shuffle and burn arrows were watched";
  EXPECT_GT(walk->OpeningsChecked(), 0) << "the popups were watched as they opened";
  stage->Seconds(1);
  EXPECT_EQ(Progress(), 1);
  EXPECT_TRUE(logs.empty()) << "a tutorial game hands back no log";
  EXPECT_FALSE(Popup()->IsOpen());
  if (!goOn) {
    EXPECT_EQ(stage->StateName(), kHome);
    EXPECT_FALSE(stage->director->TutorialInProgress());
    EXPECT_FALSE(stage->layer.blocker->Enabled());
    return;
  }
  EXPECT_EQ(stage->StateName(), kGameplay) << "the gameplay state again";
  EXPECT_NE(Running<GPTutorialHandRanksState>(), nullptr) << "with the second tutorial";
}

INSTANTIATE_TEST_SUITE_P(EndChoice, FirstTutorial, ::testing::Bool());

TEST_F(TutorialFixture, TheHandRanksTutorialWalksTheTenRanksAndGoesHome) {
  data.progress.Set(MiniGames::GameType::VizoRevov, 1);
  Begin();
  stage->Go(kGameplay);
  auto* step = Running<GPTutorialHandRanksState>();
  ASSERT_NE(step, nullptr);
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(WaitForPopup(GPTutorialHandRanksState::HandIntroText(k)));
    ASSERT_TRUE(WaitForInput());
    std::vector<int> cells;
    std::string expected, placed;
    for (const auto& c : GPTutorialHandRanksState::Boards()[static_cast<size_t>(k)].cards) {
      cells.push_back(c.cell);
      expected += std::to_string(c.value) + c.suit;
      placed += CardAt(c.cell);
    }
    EXPECT_EQ(placed, expected);
    const size_t scored = parts.main->ScoringTracker()->GameLog()->ScoringLogs().size();
    Trace(TracingOrder(cells));
    // The high card is rejected and still counts; the others are scored.
    EXPECT_EQ(parts.main->ScoringTracker()->GameLog()->ScoringLogs().size(), scored + (k == 0 ? 0 : 1));
    ASSERT_TRUE(WaitForPopup(GPTutorialHandRanksState::HandSuccessText(k)));
    if (k < 9) ASSERT_TRUE(Continue(GPTutorialHandRanksState::HandSuccessText(k)));
  }
  EXPECT_EQ(stage->layer.popupButton1->GetComponentInChildren<engine::Label>()->Text(),
            LocalizationManager::TextOf("tutorial_returnHome"));
  ASSERT_TRUE(Continue(GPTutorialHandRanksState::HandSuccessText(9)));
  stage->Seconds(1);
  EXPECT_EQ(stage->StateName(), kHome);
  EXPECT_EQ(Progress(), 2);
  EXPECT_TRUE(logs.empty());
}

// Skipping any step, at any moment after it started, ends on the game's home screen with
// nothing of the tutorial left: no popup, no blocker, no mask, no skip control.
TEST_F(TutorialFixture, SkippingAnyStepLeavesNothingBehind) {
  const std::vector<const char*> steps = {
      "GPTutorialSelectHandState", "GPTutorialUnselectTileState", "GPTutorialShowRanksState",
      "GPTutorialStreaksState",    "GPTutorialShuffleState",      "GPTutorialBurnState",
      "GPTutorialFindTheNutsState", "GPTutorialBonusHandState",   "GPTutorialHandRanksState"};
  Begin(StepsSet(steps));
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(steps[k]);
    stage->Go(kGameplay);
    ASSERT_TRUE(stage->director->TutorialInProgress());
    stage->Seconds(4.5f);  // the countdown is over and the step is at work
    stage->director->SkipCurrentTutorial();
    stage->Seconds(1);
    EXPECT_EQ(stage->StateName(), kHome);
    EXPECT_EQ(Progress(), k + 1);
    EXPECT_FALSE(stage->director->TutorialInProgress());
    EXPECT_FALSE(Popup()->IsOpen());
    EXPECT_FALSE(stage->layer.blocker->Enabled());
    EXPECT_EQ(stage->layer.blocker->Owner()->ChildCount(), 0u) << "no mask";
    EXPECT_EQ(stage->layer.contentRoot->ChildCount(), 0u);
    EXPECT_FALSE(stage->layer.skip->ActiveSelf());
  }
}

}  // namespace
}  // namespace vr_tutorials

namespace vr_tutorials {
namespace {

// A trace in the bonus search that does not beat a full house ends nothing, in the first search
// and in a try again: the message strip says what the trace made and why it does not count, the
// clock runs on and no "Out of time!" shows; the planted hand is still found after it.
TEST_F(TutorialFixture, ARejectedBonusTraceSaysWhyAndTheSearchGoesOn) {
  Begin(StepsSet({"GPTutorialBonusHandState"}));
  stage->Go(kGameplay);
  ASSERT_TRUE(Continue("vizorevov_tutorial_gameplay_bonusHand1"));
  ASSERT_TRUE(stage->Until([&] { return parts.introStart->GetComponent<engine::Button>()->IsInteractable(); }, 4));
  stage->Tap(parts.introStart);
  for (const bool retry : {false, true}) {
    SCOPED_TRACE(retry ? "the try again" : "the first search");
    if (retry) {
      ASSERT_TRUE(WaitForPopup("vizorevov_tutorial_gameplay_bonusHand2", 20));
      ASSERT_TRUE(Continue("vizorevov_tutorial_gameplay_bonusHand2"));
    }
    ASSERT_TRUE(stage->Until([&] {
      return parts.timer->Variant() == GameTimerController::VizoRevovVariant::BonusHand &&
             parts.timer->IsCounting() && !parts.main->PlacedBonusHand().empty();
    }, 8));
    ASSERT_TRUE(WaitForInput());
    stage->Seconds(0.5f);
    // The planted hand with its last card swapped for a neighbour outside it: a weaker hand.
    std::vector<int> planted;
    for (const VizoRevov::Card& card : parts.main->PlacedBonusHand()) planted.push_back(card.GetPosition());
    std::vector<int> trace = TracingOrder(planted);
    ASSERT_EQ(trace.size(), 5u);
    const int fourth = trace[3];
    for (int step : {-6, -5, -4, -1, 1, 4, 5, 6}) {
      const int cell = fourth + step;
      if (cell < 0 || cell > 24 || std::abs(cell % 5 - fourth % 5) > 1) continue;
      if (std::find(planted.begin(), planted.end(), cell) != planted.end()) continue;
      trace[4] = cell;
      break;
    }
    ASSERT_EQ(std::find(planted.begin(), planted.end(), trace[4]), planted.end());
    VizoRevov::Hand made;
    for (int cell : trace) made.AddToHand(*parts.main->CurrentBoardState()->dataModel.GetBoardCard(cell));
    ASSERT_LT(static_cast<int>(made.HandRank()), static_cast<int>(PokerHand::Rank::FourOfAKind));
    const int left = parts.timer->SecondsLeft();
    Trace(trace);
    stage->Frames(2);
    EXPECT_EQ(parts.message->Text(),
              LocalizationManager::TextOf("vizorevov_tutorial_gameplay_bonusRejected",
                                          {LocalizationManager::TextOf(PokerHand::GetLocalizationKeyOfHandRank(made.HandRank()))}))
        << "the strip says why the trace does not count";
    stage->Seconds(1);
    EXPECT_TRUE(parts.timer->IsCounting()) << "the search goes on";
    EXPECT_FALSE(parts.timer->TimeIsUp());
    EXPECT_GE(parts.timer->SecondsLeft(), left - 2);
    EXPECT_FALSE(Popup()->IsOpen()) << "no \"Out of time!\" while time is left";
  }
  Trace(TracingOrder([&] {
    std::vector<int> cells;
    for (const VizoRevov::Card& card : parts.main->PlacedBonusHand()) cells.push_back(card.GetPosition());
    return cells;
  }()));
  EXPECT_TRUE(WaitForPopup("vizorevov_tutorial_gameplay_bonusHand3", 8)) << "found after the rejected trace";
}

}  // namespace
}  // namespace vr_tutorials
