// The Vuz Ov Iz Iver tutorial: its seeds give the same spots on every run with the shipped board
// states (the first wins all in; the second scenario's first two lose and its third wins), also
// when the game deals them on its screen; a button it switches off stays off; and the step played
// on the real screen through its popups, a second scenario the clock ends, and a skip.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/custom_events.h"
#include "engine/core/random.h"
#include "engine/ui/canvas.h"
#include "engine/scene/data_folder.h"
#include "engine/text/format.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_builder.h"
#include "games/holdem/vuzoviziver/screen_fixture.h"
#include "games/holdem/vuzoviziver/tutorial.h"
#include "poker/widgets/card_controller.h"
#include "support/screenshot.h"
#include "support/tutorial_stage.h"
#include "support/tutorial_walk.h"
#include "ui/localization/localization_manager.h"
#include "ui/tutorials/tutorial_player_data.h"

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

// Tutorial progress kept here; tutorials on.
struct PlayerData : ITutorialPlayerData {
  TutorialProgress progress;
  bool TutorialsActive() const override { return true; }
  TutorialProgress& TutorialProgressMap() override { return progress; }
  void MakeGameCurrent(GameType) override {}
  void SetTutorialProgress(TutorialProgress, std::function<void()>,
                           std::function<void(const std::string&)>) override {}
  std::optional<TutorialProgress> ReadTutorialProgressFile() override { return std::nullopt; }
  bool WriteTutorialProgressFile(const TutorialProgress& p) override {
    progress = p;
    return true;
  }
  void DeleteTutorialProgressFile() override {}
  void SendTutorialSkippedEvent(const std::string&, int32_t) override {}
};

// The tutorial as the director plays it: the gameplay state opens the game (its countdown runs)
// and the director creates the game's tutorial step over it.
struct VuzOvIzIverTutorialStep : testing_support::VuzOvIzIverScreenFixture {
  using Step = VuzOvIzIver::VuzOvIzIverTutorialBuildingAHand;
  std::string data;
  PlayerData player;
  std::unique_ptr<testing_support::TutorialStage> stage;
  Step* step = nullptr;
  // Every step of every test is watched: no popup over what it explains, no arrow over a label.
  testing_support::TutorialWalk* walk = nullptr;

  VuzOvIzIverTutorialStep() {
    char pattern[] = "/tmp/voi-tutorial-XXXXXX";
    data = mkdtemp(pattern);
    engine::SetPersistentDataPath(data);
    TutorialPlayerData::SetProvider(&player);
    MiniGames::SetCurrentGameSource([] { return MiniGames::GameType::VuzOvIzIver; });
  }
  void TearDown() override {
    if (walk) testing_support::ExpectNothingInTheWay(*walk);
  }
  ~VuzOvIzIverTutorialStep() override {
    stage.reset();
    MiniGames::SetCurrentGameSource(nullptr);
    TutorialPlayerData::ClearProvider(&player);
    engine::SetPersistentDataPath("");
    std::filesystem::remove_all(data);
  }

  void Start() {
    stage = std::make_unique<testing_support::TutorialStage>(world, false);
    stage->AddState("MiniGameHomeState");
    stage->AddState("MiniGameGameplayState", [this](engine::SceneObject*) { Open(99); });
    stage->Create({VuzOvIzIver::VuzOvIzIverTutorialSet()});
    walk = testing_support::TutorialWalk::Attach(world);
    walk->checkSkipButton = true;
    stage->Go("MiniGameHomeState");
    stage->Go("MiniGameGameplayState");
    step = dynamic_cast<Step*>(stage->director->CurrentStep());
    ASSERT_TRUE(step) << "the director started the game's tutorial";
    pump->Frames(1);
    ASSERT_TRUE(step->Started());
    ASSERT_TRUE(step->_gameManager.Get() && step->_timer.Get() && step->_buttonResults.Get() &&
                step->_communityHandController.Get() && step->_buttonContinue.Get())
        << "the step's links";
  }
  TutorialPopup* Popup() { return stage->layer.popup; }
  // Until the popup shows `key`'s text (formatted with `arg` when given).
  bool UntilPopup(const char* key, std::optional<std::string> arg = {}) {
    const std::string text =
        arg ? LocalizationManager::TextOf(key, {engine::FormatArg(*arg)}) : LocalizationManager::TextOf(key);
    return Until([&] { return Popup()->IsOpen() && Popup()->CanInteract() && Popup()->_text->Text() == text; });
  }
  void Continue() { ASSERT_TRUE(stage->TapPopupButton()); }
  // A picture without the developer button (the shipped screen has none).
  void Shoot(const char* name) {
    ASSERT_TRUE(fonts);
    if (parts.debugMenuButton) parts.debugMenuButton->Owner()->SetActive(false);
    testing_support::TakeScreenshot(world, name);
    if (parts.debugMenuButton) parts.debugMenuButton->Owner()->SetActive(true);
  }
  bool Shown(const engine::Handle<engine::SceneObject>& o) { return o.Get() && o->ActiveInHierarchy(); }
  bool Usable(engine::Button* b) { return b->IsInteractable(); }
};

// The whole tutorial: all in on the first spot (Fold does nothing, no clock; its picture is
// screenshots/vuzoviziver-tutorial-first-spot.png); two folds, then all in on the third spot (All
// In does nothing before; the popup's picture is screenshots/vuzoviziver-tutorial-popup.png);
// free play, announced over the won round (vuzoviziver-tutorial-on-your-own.png), where a won
// round goes on and the first loss brings the closing popup, whose button ends the tutorial and
// goes home with no log.
TEST_F(VuzOvIzIverTutorialStep, TheFourScenariosInTurn) {
  Start();
  ASSERT_TRUE(UntilPopup("all_in_or_fold_tutorial_buildAHand1"));
  EXPECT_TRUE(stage->layer.skip->ActiveInHierarchy()) << "the skip control shows";
  ExpectSpot(*Manager().CurrentTable(), 3, kFirst);
  // The in-game menu is off during the tutorial, and drawn so (its bars too, not only its face).
  EXPECT_FALSE(parts.settingsButton->Interactable());
  {
    auto* look = parts.settingsButton->Owner()->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(look, nullptr) << "the menu button looks live";
    EXPECT_LT(look->Alpha(), 0.6f) << "the menu button looks live";
  }
  Continue();
  ASSERT_TRUE(Until([&] { return Usable(parts.allIn) && Manager().ScenarioIsReady(); }));
  EXPECT_TRUE(Shown(step->_allInArrow));
  EXPECT_FALSE(parts.timer->IsRunning()) << "the first round has no clock";
  Seconds(1);
  Shoot("vuzoviziver-tutorial-first-spot.png");
  Tap(parts.fold);
  Seconds(1);
  EXPECT_EQ(Manager().CurrentRoundInfo()->TimesFolded, 0);
  Tap(parts.allIn);
  EXPECT_FALSE(Shown(step->_allInArrow));
  ASSERT_TRUE(UntilResult());
  ASSERT_TRUE(Manager().RoundWon());
  Tap(parts.nextRound);

  // Second scenario: All In switched off until two folds.
  ASSERT_TRUE(UntilPopup("all_in_or_fold_tutorial_buildAHand2"));
  ASSERT_TRUE(Until([&] { return Manager().GameButtonsInteractable() && Manager().ScenarioIsReady(); }));
  Shoot("vuzoviziver-tutorial-popup.png");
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
  ASSERT_TRUE(UntilPopup("all_in_or_fold_tutorial_buildAHand3"));
  EXPECT_TRUE(step->_finalRound);
  Shoot("vuzoviziver-tutorial-on-your-own.png");
  Continue();
  int freeWins = 0;
  bool closing = false;
  for (int round = 0; round < 20 && !closing; ++round) {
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
    // The closing message says the practice game's points count nowhere.
    closing = UntilPopup("all_in_or_fold_tutorial_buildAHand4", engine::Format("{0:N0}", Manager().CurrentScore()));
  }
  EXPECT_GE(freeWins, 1);
  ASSERT_TRUE(closing);
  EXPECT_GT(Manager().CurrentScore(), 0);
  EXPECT_FALSE(Usable(parts.results));
  // Its one button says where it leads; no results or replay is offered that is not there.
  EXPECT_EQ(Popup()->_buttonLabel->Text(), LocalizationManager::TextOf("tutorial_returnHome"));
  EXPECT_FALSE(parts.results->Owner()->ActiveInHierarchy());
  EXPECT_FALSE(parts.retry->Owner()->ActiveInHierarchy());
  Shoot("vuzoviziver-tutorial-closing.png");
  // The popup leaves the lost hand readable: the opponent's cards, the board and the player's.
  stage->Frames(2);
  const engine::Rect panel = testing_support::TutorialWalk::RectOf(Popup()->_panelTransform->Owner());
  for (TablePoker::HandController* hand :
       {Manager()._opponentHand.Get(), Manager()._communityHand.Get(), Manager()._playerHand.Get()})
    for (const auto& card : hand->_cardControllers) {
      if (!card.Get() || !card->Owner()->ActiveInHierarchy()) continue;
      EXPECT_FALSE(testing_support::TutorialWalk::Meet(panel, testing_support::TutorialWalk::RectOf(card->Owner())))
          << "the closing popup " << testing_support::TutorialWalk::Span(panel) << " covers "
          << hand->Owner()->Name() << "'s " << card->Owner()->Name();
    }

  Continue();
  EXPECT_EQ(stage->director->CurrentStep(), nullptr) << "the tutorial is over";
  EXPECT_EQ(player.progress[MiniGames::GameType::VuzOvIzIver], 1) << "and counted";
  ASSERT_TRUE(Until([&] { return stage->StateName() == "MiniGameHomeState"; }, 3));
  const auto events = CustomEvents::CachedEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().key, "tutorial_completed");
  EXPECT_NE(events.back().body.find(R"("tutorial_type":"VuzOvIzIver")"), std::string::npos);
  Seconds(2);
  EXPECT_TRUE(logs.empty()) << "no game log is handed over";
  EXPECT_GT(walk->ArrowsChecked(), 0) << "the All In and Fold arrows were watched";
  EXPECT_EQ(walk->Popups().size(), 4u) << "the walk met the four popups";
  EXPECT_GT(walk->ResultsChecked(), 0) << "popups over a round's result were watched";
  EXPECT_GE(walk->OpeningsChecked(), 4) << "and each popup as it opened";
}

// A second scenario the clock ends (all in forced on its first spot, which loses) goes on to a
// new round instead of the game's end: the results button is hidden and a retry plays the same
// spots again; the round's end is watched once per round.
TEST_F(VuzOvIzIverTutorialStep, ALostSecondScenarioIsPlayedAgain) {
  Start();
  ASSERT_TRUE(UntilPopup("all_in_or_fold_tutorial_buildAHand1"));
  Continue();
  ASSERT_TRUE(Until([&] { return Usable(parts.allIn) && Manager().ScenarioIsReady(); }));
  Tap(parts.allIn);
  ASSERT_TRUE(UntilResult());
  Tap(parts.nextRound);
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_TRUE(UntilPopup("all_in_or_fold_tutorial_buildAHand2"));
    EXPECT_EQ(Manager().OnFinishRound.Count(), 1u);
    Seconds(3);
    EXPECT_FALSE(Manager().AwaitingResultChoice()) << "the clock waits for the popup";
    Continue();
    ExpectSpot(*Manager().CurrentTable(), 3, kSecond[0]);
    ASSERT_TRUE(UntilResult(25));
    EXPECT_TRUE(Log().ScoringLogs().back().ForcedPlay);
    EXPECT_TRUE(Manager().RoundWon()) << "set by the tutorial";
    EXPECT_FALSE(parts.results->Owner()->ActiveSelf());
    EXPECT_FALSE(Popup()->IsOpen());
    Tap(parts.retry);
  }
  EXPECT_TRUE(logs.empty());
}

// A skip leaves no running rounds: the game is stopped, the board hidden, the overlay gone, and
// the player goes home.
TEST_F(VuzOvIzIverTutorialStep, ASkipStopsTheGame) {
  Start();
  ASSERT_TRUE(UntilPopup("all_in_or_fold_tutorial_buildAHand1"));
  engine::SceneObject* board = step->_communityHandController->Owner();
  stage->Tap(stage->layer.skipGameButton);
  EXPECT_EQ(stage->director->CurrentStep(), nullptr);
  EXPECT_TRUE(Manager().IsQuitting());
  EXPECT_FALSE(board->ActiveSelf());
  EXPECT_EQ(world.FindFirst<VuzOvIzIver::VuzOvIzIverTutorialUI>(), nullptr) << "the overlay is gone";
  EXPECT_TRUE(parts.results->Owner()->ActiveSelf());
  const int round = Manager().CurrentRound();
  Seconds(30);
  EXPECT_EQ(Manager().CurrentRound(), round);
  EXPECT_EQ(stage->StateName(), "MiniGameHomeState");
  EXPECT_TRUE(logs.empty());
}

}  // namespace
