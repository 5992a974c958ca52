// The older result widgets: the rank list of the best-hand widget, the widgets filled from the
// last Vizo Revov session, and the leaderboard-style row.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/results/results_widgets.h"
#include "data/hub_fixture.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "games/vizorevov/game_log.h"
#include "games/vizorevov/test_boards.h"

namespace {

using VizoRevov::GameLog;

// Template keys shared by the fixture, which registers a builder under each, and by the tests,
// which hand the same keys to the controllers' prefab fields. kEntry is not used by a test
// directly: the rank list in the kBestHand template gets it as the template of its rows.
constexpr const char* kEntry = "Test/ResultsScreenEntry";
constexpr const char* kBestHand = "Test/BestHand";
constexpr const char* kStreakAndBonus = "Test/StreakAndBonus";

// Makes a child object of the given name that carries a Label, and returns the label, not the
// object, so that it can be put straight into a widget's text field.
engine::Label* Text(engine::World& world, engine::SceneObject* parent, const char* name) {
  return engine::CreateUIObject(world, name, parent)->AddComponent<engine::Label>();
}

struct ResultWidgets : testing_support::HubFixture {
  engine::SceneObject* canvas = nullptr;
  ResultWidgets() {
    // The tests compare with English literals such as "4 of a Kind" and "Failed", so the language
    // is set before a widget is built.
    localization->SetLanguage(SupportedLocales::English);
    canvas = engine::CreateCanvas(world, "Canvas").object;
    engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
    templates.Register(kEntry, [](engine::World& w, engine::SceneObject* parent) {
      engine::SceneObject* row = engine::CreateUIObject(w, "Entry", parent);
      auto* entry = row->AddComponent<ResultsScreenEntry>();
      entry->_title = Text(w, row, "Title");
      entry->_amount = Text(w, row, "Amount");
      return row;
    });
    // The rank controller's own object is also the holder of its rows. That is why the test can
    // pass `_handRankStatsController->Owner()` to Rows() and find the entries below it.
    templates.Register(kBestHand, [](engine::World& w, engine::SceneObject* parent) {
      engine::SceneObject* root = engine::CreateUIObject(w, "BestHand", parent);
      auto* widget = root->AddComponent<ResultsScreenBestHandWidgetController>();
      widget->_scoreText = Text(w, root, "Name");
      auto* ranks = engine::CreateUIObject(w, "Ranks", root)->AddComponent<ResultsScreenBestHandRankController>();
      ranks->_handRankAmountPrefab = kEntry;
      ranks->_handAmountHolder = ranks->Owner();
      widget->_handRankStatsController = ranks;
      return root;
    });
    // One template carries two controllers on separate children, since the results screen has a
    // single prefab field and a single holder for the streak and the bonus together.
    templates.Register(kStreakAndBonus, [](engine::World& w, engine::SceneObject* parent) {
      engine::SceneObject* root = engine::CreateUIObject(w, "StreakAndBonus", parent);
      engine::SceneObject* streak = engine::CreateUIObject(w, "Streak", root);
      streak->AddComponent<ResultsScreenBestStreakWidgetController>()->_scoreText = Text(w, streak, "Value");
      engine::SceneObject* bonus = engine::CreateUIObject(w, "Bonus", root);
      bonus->AddComponent<ResultsScreenBonusHandWidgetController>()->_scoreText = Text(w, bonus, "Value");
      return root;
    });
  }
  // Turns the entries below `holder` into "title amount" strings in the order the search returns
  // them, so one comparison checks the texts, the amounts, the order and the number of rows. A
  // pair counted once reads "Pair 1".
  static std::vector<std::string> Rows(engine::SceneObject* holder) {
    std::vector<std::string> out;
    for (ResultsScreenEntry* e : holder->GetComponentsInChildren<ResultsScreenEntry>(true))
      out.push_back(e->_title->Text() + " " + e->_amount->Text());
    return out;
  }
};

TEST_F(ResultWidgets, TheOlderVizoRevovWidgetsShowTheBestHandItsRankListTheStreakAndTheBonus) {
  using Tier = VizoRevov::TopResultModifier;
  // No bonus hand found, then one found at 20 %.
  const std::pair<Tier, const char*> bonuses[] = {{Tier::None, "Failed"}, {Tier::BonusHand20, "Success!"}};
  // Each pass has its own log and its own screen. The first log holds the pair alone; the second
  // adds a bonus hand, which may change the bonus text but neither the best hand nor the rank
  // counts.
  for (auto [tier, expected] : bonuses) {
    SCOPED_TRACE(expected);
    auto log = std::make_shared<GameLog>();
    GameLog::ScoringLog pair;
    pair.hand = vr_test::H("2c 2d 5s 12h 7c");
    pair.rank = static_cast<int>(PokerHand::Rank::Pair);
    // This is the number the streak widget has to show as "2" further down.
    pair.streakCount = 2;
    log->AddScoringLog(pair);
    // Four sixes would outrank the pair, so this hand makes the check strict: with it in the log
    // the best hand must still read "Pair" and the row "4 of a Kind" must still say 0.
    if (tier != Tier::None) {
      GameLog::ScoringLog bonus;
      bonus.hand = vr_test::H("6c 6d 6h 6s 2c");
      bonus.rank = static_cast<int>(PokerHand::Rank::FourOfAKind);
      bonus.topResult = tier;
      log->AddScoringLog(bonus);
    }
    // Has to be in place before DisplayScore(), which is handed a score and no log: the widgets
    // take their hands from the last session in the local cache.
    PersistentDataStorage::LocalCache().LastSession = log;
    engine::SceneObject* screen = engine::CreateUIObject(world, "Results", canvas);
    auto* controller = screen->AddComponent<VizoRevovResultsScreenController>();
    controller->_bestHandPrefab = kBestHand;
    controller->_streakAndBonusPrefab = kStreakAndBonus;
    // Both holders are the screen itself, so the widgets built from the two templates end up below
    // it, where the searches from `screen` find them.
    controller->_bestHandHolder = controller->_streakAndBonusHolder = screen;
    controller->DisplayScore(1234);
    auto* best = screen->GetComponentInChildren<ResultsScreenBestHandWidgetController>();
    ASSERT_TRUE(best);
    EXPECT_EQ(best->_scoreText->Text(), "Pair");
    EXPECT_EQ(best->_bestHand.size(), 5u);
    EXPECT_EQ(Rows(best->_handRankStatsController->Owner()),
              (std::vector<std::string>{"Royal Flush 0", "Straight Flush 0", "4 of a Kind 0", "Full House 0", "Flush 0",
                                        "Straight 0", "3 of a Kind 0", "Two Pair 0", "Pair 1"}))
        << "nine rows, Royal Flush to Pair; the bonus hand is not counted";
    EXPECT_EQ(screen->GetComponentInChildren<ResultsScreenBestStreakWidgetController>()->_scoreText->Text(), "2");
    EXPECT_EQ(screen->GetComponentInChildren<ResultsScreenBonusHandWidgetController>()->_scoreText->Text(), expected);
    // No frame is stepped between Clear() and the next check, so the rows have to be gone from the
    // search at once and not at the end of a frame.
    best->_handRankStatsController->Clear();
    EXPECT_TRUE(Rows(best->_handRankStatsController->Owner()).empty());
    // Takes this pass's widgets away before the next pass builds its own under the same canvas.
    world.DestroyImmediate(screen);
  }
}

TEST_F(ResultWidgets, TheUserScoreRowMarksThePlayerAndAHighScore) {
  engine::SceneObject* root = engine::CreateUIObject(world, "Row", canvas);
  // The row stays inactive while its five fields are filled and is switched on afterwards, so that
  // what it does on becoming active finds its images and labels.
  root->SetActive(false);
  auto* row = root->AddComponent<ResultsScreenUserScoreController>();
  row->_image = engine::CreateImage(root, "Back", engine::Color::White());
  row->_highScore = engine::CreateImage(root, "Star", engine::Color::White());
  row->_name = Text(world, root, "Name");
  row->_position = Text(world, root, "Position");
  row->_score = Text(world, root, "Score");
  root->SetActive(true);
  EXPECT_FALSE(row->_image->Enabled()) << "off until a row is filled";
  // The arguments are name, position, score, whether this is the player, and whether it is a high
  // score. The first flag drives `_image`, the second `_highScore`; 12345 is shown with a
  // thousands separator as "12,345".
  row->Init("Ada", 3, 12345, true, false);
  EXPECT_EQ(row->_position->Text(), "3");
  EXPECT_EQ(row->_score->Text(), "12,345");
  EXPECT_TRUE(row->_image->Enabled());
  EXPECT_FALSE(row->_highScore->Enabled());
  // Fills the same row again with both flags turned round. This shows that Init() also switches an
  // image off, so nothing of the previous entry stays when a row is used again.
  row->Init("Bo", 4, 10, false, true);
  EXPECT_FALSE(row->_image->Enabled());
  EXPECT_TRUE(row->_highScore->Enabled());
}

}  // namespace
