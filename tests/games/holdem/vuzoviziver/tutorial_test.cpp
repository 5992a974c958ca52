// The Vuz Ov Iz Iver tutorial: its seeds give the same spots on every run with the shipped board
// states (the first wins all in; the second scenario's first two lose and its third wins), also
// when the game deals them on its screen; a button it switches off stays off; and the step played
// on the real screen through its popups, a second scenario the clock ends, and a skip.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/custom_events.h"
#include "engine/core/random.h"
#include "engine/scene/data_folder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_collection.h"
#include "games/holdem/vuzoviziver/screen_fixture.h"
#include "games/holdem/vuzoviziver/tutorial.h"
#include "support/screenshot.h"

namespace {

using VuzOvIzIver::DealSpot;
using VuzOvIzIver::DealtSpot;

std::string Board(const TablePoker::Table& table) {
  std::string out;
  for (const auto& card : table.GetBoard().GetBoardCards()) out += card ? card->ToString() : "--";
  return out;
}

struct Spot {
  const char* player;
  const char* opponent;
  const char* board;
  int shown;
  int winner;
};

void ExpectSpot(const TablePoker::Table& table, int shown, const Spot& want) {
  EXPECT_EQ(table.GetPlayerHand(0)->ToString(), want.player);
  EXPECT_EQ(table.GetPlayerHand(1)->ToString(), want.opponent);
  EXPECT_EQ(Board(table), want.board);
  EXPECT_EQ(shown, want.shown);
  EXPECT_EQ(table.GetPokerGameResults().Winner, want.winner);
}

struct VuzOvIzIverTutorialSpots : testing_support::VuzOvIzIverScreenFixture {};

const Spot kFirst = {"[3h][3s]", "[5d][4h]", "4s3dKhQd2s", 3, 0};
const Spot kSecond[] = {{"[7h][5d]", "[Js][Ks]", "4dKhQs6sAh", 3, 1},
                        {"[8h][Ts]", "[2h][6c]", "KsQh2dKdJd", 3, 1},
                        {"[8c][Qs]", "[Kd][6h]", "Ts6s8hJs7h", 3, 0}};

TEST(VuzOvIzIverTutorialSeeds, TheSpotsTheSeedsDealWithTheShippedBoardStates) {
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  engine::World world;
  auto* tuning = world.CreateObject("Tuning")->AddComponent<VuzOvIzIver::VuzOvIzIverTunables>();
  ASSERT_TRUE(tuning->LoadScreenValues());
  for (int run = 0; run < 2; ++run) {
    engine::Random::Shared().Seed(VuzOvIzIver::kFirstScenarioSeed);
    const DealtSpot first = DealSpot(*tuning);
    ExpectSpot(first.table, first.boardState->NumberOfCards, kFirst);
    engine::Random::Shared().Seed(VuzOvIzIver::kSecondScenarioSeed);
    for (const Spot& want : kSecond) {
      const DealtSpot spot = DealSpot(*tuning);
      ExpectSpot(spot.table, spot.boardState->NumberOfCards, want);
    }
  }
}

// The game on its screen, seeded as the tutorial seeds it when a round starts: round 1 all in
// on the first spot, round 2 two folds and all in on the third; both won.
TEST_F(VuzOvIzIverTutorialSpots, TheTutorialsSpotsOnTheGameScreen) {
  Open(99);
  Manager().OnStartNewRound.Add([this] {
    engine::Random::Shared().Seed(Manager().RoundInfo.empty() ? VuzOvIzIver::kFirstScenarioSeed
                                                              : VuzOvIzIver::kSecondScenarioSeed);
  });
  ASSERT_TRUE(Until([&] { return Manager().GameButtonsInteractable() && Manager().ScenarioIsReady(); }));
  ExpectSpot(*Manager().CurrentTable(), 3, kFirst);
  Tap(parts.allIn);
  ASSERT_TRUE(UntilResult());
  EXPECT_TRUE(Manager().RoundWon());
  Tap(parts.nextRound);
  for (int spot = 0; spot < 3; ++spot) {
    ASSERT_TRUE(Until([&] { return Manager().GameButtonsInteractable() && Manager().ScenarioIsReady(); }));
    ExpectSpot(*Manager().CurrentTable(), parts.dealer->TurnDealt() ? 4 : 3, kSecond[spot]);
    Tap(spot < 2 ? parts.fold : parts.allIn);
  }
  ASSERT_TRUE(UntilResult());
  EXPECT_TRUE(Manager().RoundWon());
  EXPECT_EQ(Log().ScoringLogs().back().NumFolds, 2);
}

// A button switched off stays off when the game makes its buttons interactable after a spot's
// fold delay; a tap on it does nothing; it shows at half opacity.
TEST_F(VuzOvIzIverTutorialSpots, AButtonTheTutorialSwitchesOffStaysOff) {
  Open(5, Shown(0));
  VuzOvIzIver::SetButtonActive(parts.fold, false);
  ASSERT_TRUE(Until([&] { return parts.allIn->IsInteractable(); }, 8));
  EXPECT_TRUE(parts.fold->Interactable()) << "the game's own flag";
  EXPECT_FALSE(parts.fold->IsInteractable());
  EXPECT_FLOAT_EQ(parts.fold->TargetGraphic()->GetColor().a, 0.5f);
  Tap(parts.fold);
  Seconds(1);
  EXPECT_EQ(Manager().CurrentRoundInfo()->TimesFolded, 0);
  VuzOvIzIver::SetButtonActive(parts.fold, true);
  EXPECT_TRUE(parts.fold->IsInteractable());
  EXPECT_FLOAT_EQ(parts.fold->TargetGraphic()->GetColor().a, 1);
  Tap(parts.fold);
  EXPECT_EQ(Manager().CurrentRoundInfo()->TimesFolded, 1);
}

// The step on the real game screen, with the tutorial framework's part played here: a blocker
// over the game for the overlay, popups that wait for their Continue, the finish.
struct VuzOvIzIverTutorialStep : testing_support::VuzOvIzIverScreenFixture {
  using Step = VuzOvIzIver::VuzOvIzIverTutorialBuildingAHand;
  std::string data;
  Step* step = nullptr;
  std::vector<std::string> popups;
  std::function<void()> onContinue;
  int ready = 0, home = 0;

  VuzOvIzIverTutorialStep() {
    char pattern[] = "/tmp/voi-tutorial-XXXXXX";
    data = mkdtemp(pattern);
    engine::SetPersistentDataPath(data);
  }
  ~VuzOvIzIverTutorialStep() override {
    NQLinkCollection::DropInstance();
    engine::SetPersistentDataPath("");
    std::filesystem::remove_all(data);
  }

  // Opens the game (its countdown runs) and starts the step one frame later.
  void Start() {
    Open(99);
    engine::SceneObject* blocker = engine::CreateUIObject(world, "TutorialBlocker", game->Canvas());
    blocker->GetComponent<engine::RectTransform>()->Stretch();
    engine::TypeRegistry::Global().Register<Step>();
    NQLinkCollection& links = NQLinkCollection::MakeNew();
    links.Register(links.GatherLinkTags(world));
    step = world.CreateObject("Step")->AddComponent<Step>();
    NQLinkCollection::OnObjectInstantiated(step->Owner());
    ASSERT_TRUE(step->_gameManager.Get() && step->_timer.Get() && step->_buttonResults.Get() &&
                step->_communityHandController.Get() && step->_buttonContinue.Get())
        << "the step's links";
    step->_framework.tutorialBlocker = blocker;
    step->_framework.popup = [this](const std::string& key, std::function<void()> action) {
      popups.push_back(key);
      onContinue = std::move(action);
    };
    step->_framework.tutorialReady = [this] { ++ready; };
    step->_framework.finish = [this] {
      step->OnTutorialFinished();
      step->OnTutorialCleanup();
    };
    step->_framework.goHome = [this] { ++home; };
    pump->Frames(1);
    step->OnTutorialStart();
  }
  bool UntilPopup(size_t count) { return Until([&] { return popups.size() == count; }); }
  void Continue() {
    ASSERT_TRUE(onContinue);
    auto action = std::move(onContinue);
    onContinue = nullptr;
    action();
  }
  bool Shown(const engine::Handle<engine::SceneObject>& o) { return o.Get() && o->ActiveInHierarchy(); }
  bool Usable(engine::Button* b) { return b->IsInteractable(); }
};

// The whole tutorial: all in on the first spot (Fold does nothing, no clock; its picture is
// screenshots/vuzoviziver-tutorial-first-spot.png); two folds, then all in on the third spot (All
// In does nothing before); free play, where a won round goes on and the first loss brings the
// closing popup, whose button sends the player home with no log.
TEST_F(VuzOvIzIverTutorialStep, TheFourScenariosInTurn) {
  Start();
  ASSERT_TRUE(UntilPopup(1));
  EXPECT_EQ(popups[0], "all_in_or_fold_tutorial_buildAHand1");
  EXPECT_EQ(ready, 1);
  ExpectSpot(*Manager().CurrentTable(), 3, kFirst);
  Continue();
  ASSERT_TRUE(Until([&] { return Usable(parts.allIn) && Manager().ScenarioIsReady(); }));
  EXPECT_TRUE(Shown(step->_allInArrow));
  EXPECT_FALSE(parts.timer->IsRunning()) << "the first round has no clock";
  Seconds(1);
  if (parts.debugMenuButton) parts.debugMenuButton->Owner()->SetActive(false);
  ASSERT_TRUE(fonts);
  testing_support::TakeScreenshot(world, "vuzoviziver-tutorial-first-spot.png");
  if (parts.debugMenuButton) parts.debugMenuButton->Owner()->SetActive(true);
  Tap(parts.fold);
  Seconds(1);
  EXPECT_EQ(Manager().CurrentRoundInfo()->TimesFolded, 0);
  Tap(parts.allIn);
  EXPECT_FALSE(Shown(step->_allInArrow));
  ASSERT_TRUE(UntilResult());
  ASSERT_TRUE(Manager().RoundWon());
  Tap(parts.nextRound);

  // Second scenario: All In switched off until two folds.
  ASSERT_TRUE(UntilPopup(2));
  EXPECT_EQ(popups[1], "all_in_or_fold_tutorial_buildAHand2");
  ASSERT_TRUE(Until([&] { return Manager().GameButtonsInteractable() && Manager().ScenarioIsReady(); }));
  Tap(parts.allIn);
  Seconds(1);
  EXPECT_FALSE(Manager().AwaitingResultChoice()) << "the overlay takes taps while the popup shows";
  EXPECT_TRUE(Manager().ScenarioIsReady());
  Continue();
  EXPECT_TRUE(Shown(step->_foldArrow));
  for (int spot = 0; spot < 3; ++spot) {
    ASSERT_TRUE(Until([&] { return Manager().GameButtonsInteractable() && Manager().ScenarioIsReady(); }));
    ExpectSpot(*Manager().CurrentTable(), parts.dealer->TurnDealt() ? 4 : 3, kSecond[spot]);
    if (spot < 2) {
      EXPECT_FALSE(Usable(parts.allIn));
      Tap(parts.allIn);
      EXPECT_FALSE(Manager().AwaitingResultChoice());
      Tap(parts.fold);
    } else {
      EXPECT_FALSE(Usable(parts.fold));
      EXPECT_TRUE(Shown(step->_allInArrow));
      EXPECT_FALSE(Shown(step->_foldArrow));
      Tap(parts.allIn);
    }
  }
  ASSERT_TRUE(UntilResult());
  EXPECT_EQ(Log().ScoringLogs().back().NumFolds, 2);

  // Free play: the clock runs; a won round goes on, the first loss ends it.
  ASSERT_TRUE(UntilPopup(3));
  EXPECT_EQ(popups[2], "all_in_or_fold_tutorial_buildAHand3");
  EXPECT_TRUE(step->_finalRound);
  Continue();
  int freeWins = 0;
  for (int round = 0; round < 20 && popups.size() == 3; ++round) {
    Tap(parts.nextRound);
    ASSERT_TRUE(Until([&] { return Manager().GameButtonsInteractable() && Manager().ScenarioIsReady(); }));
    EXPECT_TRUE(parts.timer->IsRunning());
    // Win the first round of free play, then lose.
    for (int i = 0; i < 30 && SpotWins() != (freeWins == 0); ++i) {
      Tap(parts.fold);
      ASSERT_TRUE(UntilPlayable());
      if (Manager().AwaitingResultChoice()) break;
    }
    if (!Manager().AwaitingResultChoice()) Tap(parts.allIn);
    ASSERT_TRUE(UntilResult());
    if (Manager().RoundWon()) ++freeWins;
    Seconds(1);
  }
  EXPECT_GE(freeWins, 1);
  ASSERT_EQ(popups.size(), 4u);
  EXPECT_EQ(popups[3], "all_in_or_fold_tutorial_buildAHand4");
  EXPECT_FALSE(Usable(parts.results));
  EXPECT_FALSE(Usable(parts.retry) && Usable(parts.results));

  Continue();
  EXPECT_EQ(home, 1);
  EXPECT_FALSE(step->_tutorialSkipped);
  EXPECT_EQ(step->_tutorialUI.Get(), nullptr) << "the overlay is gone";
  EXPECT_TRUE(parts.results->Owner()->ActiveSelf()) << "the cleanup shows the results button again";
  EXPECT_TRUE(parts.settingsButton->IsInteractable());
  const auto events = CustomEvents::CachedEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().key, "tutorial_completed");
  EXPECT_NE(events.back().body.find(R"("tutorial_type":"VuzOvIzIver")"), std::string::npos);
  Seconds(2);
  EXPECT_TRUE(logs.empty()) << "no game log is handed over";
}

// A second scenario the clock ends (all in forced on its first spot, which loses) goes on to a
// new round instead of the game's end: the results button is hidden and a retry plays the same
// spots again; the round's end is watched once per round.
TEST_F(VuzOvIzIverTutorialStep, ALostSecondScenarioIsPlayedAgain) {
  Start();
  ASSERT_TRUE(UntilPopup(1));
  Continue();
  ASSERT_TRUE(Until([&] { return Usable(parts.allIn) && Manager().ScenarioIsReady(); }));
  Tap(parts.allIn);
  ASSERT_TRUE(UntilResult());
  Tap(parts.nextRound);
  for (int attempt = 0; attempt < 2; ++attempt) {
    ASSERT_TRUE(UntilPopup(2 + static_cast<size_t>(attempt)));
    EXPECT_EQ(popups.back(), "all_in_or_fold_tutorial_buildAHand2");
    EXPECT_EQ(Manager().OnFinishRound.Count(), 1u);
    Seconds(3);
    EXPECT_FALSE(Manager().AwaitingResultChoice()) << "the clock waits for the popup";
    Continue();
    ExpectSpot(*Manager().CurrentTable(), 3, kSecond[0]);
    ASSERT_TRUE(UntilResult(25));
    EXPECT_TRUE(Log().ScoringLogs().back().ForcedPlay);
    EXPECT_TRUE(Manager().RoundWon()) << "set by the tutorial";
    EXPECT_FALSE(parts.results->Owner()->ActiveSelf());
    EXPECT_EQ(popups.size(), 2u + static_cast<size_t>(attempt));
    Tap(parts.retry);
  }
  EXPECT_TRUE(logs.empty());
}

// A skip leaves no running rounds: the game is stopped, the board hidden, the overlay gone.
TEST_F(VuzOvIzIverTutorialStep, ASkipStopsTheGame) {
  Start();
  ASSERT_TRUE(UntilPopup(1));
  step->OnTutorialCleanup();
  EXPECT_TRUE(Manager().IsQuitting());
  EXPECT_FALSE(step->_communityHandController->Owner()->ActiveSelf());
  EXPECT_EQ(step->_tutorialUI.Get(), nullptr);
  EXPECT_TRUE(parts.results->Owner()->ActiveSelf());
  const int round = Manager().CurrentRound();
  Seconds(30);
  EXPECT_EQ(Manager().CurrentRound(), round);
  EXPECT_TRUE(logs.empty());
}

}  // namespace
