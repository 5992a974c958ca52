// The post-game celebrations over a real progression manager: which celebrations a game earns,
// their order and timing, the player's skip, and what each panel shows.

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/progression_fixture.h"
#include "data/widgets/post_game_celebrations.h"
#include "data/widgets/progress_widgets.h"
#include "data/widgets/widget_templates.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "ui/sequence/sequenced_graphics.h"

namespace {

using testing_support::ChallengeLine;
using testing_support::LevelLine;
using testing_support::Log;
using GameType = MiniGames::GameType;
using States = PostGameCelebrationsHandler::States;

constexpr const char* kIcon = "Test/ChallengeIcon";
// Vizo Revov at the last level: no level-up, every challenge open.
constexpr const char* kAtTheTop = R"({"_levelStatusForGame":{"VizoRevov":{"CurrentLevel":3}},"TotalGamesCompleted":9})";

struct Celebrations : testing_support::ProgressionFixture {
  engine::SceneObject* canvas = nullptr;
  PostGameCelebrationsHandler* handler = nullptr;

  Celebrations() {
    localization->SetLanguage(SupportedLocales::English);
    canvas = engine::CreateCanvas(world, "Canvas").object;
    engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
    RegisterChallengeIcon(templates, kIcon, "test", engine::Color::White());
    // Each game's level bar (the app's shape models): a bar and the sequence that fills it.
    for (const MiniGames::MiniGameData& data : MiniGames::GetMiniGameDataList())
      templates.Register(data.ShapeModel, [](engine::World& w, engine::SceneObject* parent) {
        engine::SceneObject* root = engine::CreateUIObject(w, "ShapeModel", parent);
        auto* bar = root->AddComponent<LevelBarDisplay>();
        auto* fill = root->AddComponent<SequencedMaterialProperty>();
        fill->_property = "_FillU";
        fill->_renderer = engine::CreateImage(root, "Line", engine::Color::White());
        fill->SetDuration(0.2f);
        bar->_fillMaterialHandler = fill;
        return root;
      });
    RegisterPostGameCelebrationTemplates(templates);
    // Four levels (named by number, as the level data is); a game at the first raises it;
    // 5,000 points meet the first level's challenge.
    const std::vector<LevelLine> levels = {{"1", 1, {{"score_5000", 5000}}}, {"2", 2}, {"3", 2}, {"4", 2}};
    for (GameType game : {GameType::VizoRevov, GameType::ZudorovodIviz}) {
      std::shared_ptr<ProgressionData> data = testing_support::MakeLevels(game, levels);
      for (ProgressionData::Level& level : data->Levels)
        for (ProgressionData::ChallengePrizePair& pair : level.Challenges) {
          auto copy = std::make_shared<testing_support::ScoreAtLeastChallenge>(
              static_cast<const testing_support::ScoreAtLeastChallenge&>(*pair.ChallengeObj));
          copy->IconPrefab = kIcon;
          pair.ChallengeObj = copy;
        }
      progression->Assets().Put(MiniGames::GetMiniGameData(game)->ProgressionData(), data);
    }
  }
  // A results screen's celebrations, made before the game's progression update.
  PostGameCelebrationsHandler* Make() {
    handler = engine::TemplateRegistry::Of(world).Instantiate<PostGameCelebrationsHandler>(
        kPostGameCelebrationsTemplate, canvas);
    return handler;
  }
  // Activates and steps until the completion; the states passed through and the seconds taken.
  std::pair<std::vector<States>, float> Run(const std::function<void(States, int)>& eachFrame = {}) {
    std::vector<States> seen;
    bool done = false;
    handler->Activate([&done] { done = true; });
    const float start = world.time().TimeSinceStart();
    int frame = 0;
    while (!done && frame < 1000) {
      if (seen.empty() || seen.back() != handler->CurrentState()) seen.push_back(handler->CurrentState());
      if (eachFrame) eachFrame(handler->CurrentState(), frame);
      pump.Frames(1);
      ++frame;
    }
    return {seen, done ? world.time().TimeSinceStart() - start : -1};
  }
};

TEST_F(Celebrations, AGamePlaysWhatItEarnedInTheFixedOrder) {
  struct Case {
    const char* what;
    GameType game;
    int score;
    bool levelUp;  // a game counted at the first level raises it
    std::vector<States> states;
  } cases[] = {
      {"a score", GameType::VizoRevov, 900, false, {States::Begin, States::Score, States::End}},
      {"a score and a challenge", GameType::VizoRevov, 6000, false,
       {States::Begin, States::Score, States::Challenge, States::End}},
      {"all three", GameType::VizoRevov, 6000, true,
       {States::Begin, States::Score, States::EXP, States::Challenge, States::End}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A challenge's completion saves the record: start from the given one alone.
    ProgressionManager::DeleteLocalProgression();
    Start(c.levelUp ? "{}" : kAtTheTop);
    Make();
    Play(c.game, Log(c.score));
    auto [states, seconds] = Run();
    EXPECT_EQ(states, c.states);
    // 0.5 s in, 1 + 0.5 s per celebration, 0.5 s out (the waits start a frame late).
    const float expected = 0.5f + 1.5f * static_cast<float>(c.states.size() - 2) + 0.5f;
    EXPECT_NEAR(seconds, expected, 0.15f);
    world.DestroyImmediate(handler->Owner());
  }
}

TEST_F(Celebrations, NothingEarnedCompletesAtOnce) {
  Start(kAtTheTop);
  Make();
  Play(GameType::VizoRevov, Log(0));
  bool done = false;
  handler->Activate([&done] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_FALSE(handler->IsPlaying());
}

TEST_F(Celebrations, ASkipDuringTheScoreLetsTheNextPanelEnterInTheSameFrame) {
  Start(kAtTheTop);
  Make();
  Play(GameType::VizoRevov, Log(6000));
  PostGameCelebration* score = handler->_scoreCelebration.Get();
  PostGameCelebration* challenge = handler->_challengeCelebration.Get();
  int skippedAt = -1, challengeAt = -1;
  auto [states, seconds] = Run([&](States state, int frame) {
    // Once the score panel has entered (taps while it enters do not count).
    if (state == States::Score && skippedAt < 0 && frame > 40 && !score->IsActive()) {
      handler->SkipState();
      skippedAt = frame;
    }
    if (state == States::Challenge && challengeAt < 0) {
      challengeAt = frame;
      EXPECT_TRUE(score->IsActive() && score->IsExiting()) << "the score panel leaves";
      EXPECT_TRUE(challenge->IsActive() && !challenge->IsExiting()) << "while the challenge panel enters";
    }
  });
  ASSERT_GE(skippedAt, 0);
  EXPECT_EQ(challengeAt, skippedAt + 1) << "the frame after the skip request";
  EXPECT_LT(seconds, 0.5f + 1.5f * 3) << "shorter than without the skip";
}

// Taps while a panel enters do not skip it: however the player taps through the score, the
// level-up that follows enters fully and stays at least its enter time.
TEST_F(Celebrations, TapsWhileAPanelEntersDoNotSkipIt) {
  struct Case {
    const char* what;
    std::vector<int> taps;  // frames after the score panel entered
  } cases[] = {
      {"a double tap on the score", {35, 38}},
      {"a tap on the score, another as the level-up enters", {35, 36}},
      {"a tap every frame", [] {
         std::vector<int> every;
         for (int f = 0; f < 200; ++f) every.push_back(f);
         return every;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgressionManager::DeleteLocalProgression();
    Start("{}");
    Make();
    Play(GameType::VizoRevov, Log(900));
    PostGameCelebration* exp = handler->_expCelebration.Get();
    int scoreAt = -1;
    float expSince = -1, expFor = 0;
    bool expEntered = false;
    auto [states, seconds] = Run([&](States state, int frame) {
      if (state == States::Score && scoreAt < 0) scoreAt = frame;
      if (scoreAt >= 0 && std::find(c.taps.begin(), c.taps.end(), frame - scoreAt) != c.taps.end())
        handler->SkipState();
      const float now = world.time().TimeSinceStart();
      if (state == States::EXP) {
        if (expSince < 0) expSince = now;
        expFor = now - expSince;
        expEntered = expEntered || !exp->IsActive();
      }
    });
    EXPECT_EQ(states, (std::vector<States>{States::Begin, States::Score, States::EXP, States::End}));
    EXPECT_TRUE(expEntered) << "the level-up panel finished its enter";
    EXPECT_GE(expFor, exp->_enterDuration - 0.05f) << "the level-up stayed at least its enter time";
    world.DestroyImmediate(handler->Owner());
  }
}

TEST_F(Celebrations, ThePanelsShowTheScoreTheLevelsAndTheChallenge) {
  // Zudorovod Iviz up from index 2 (level "3") to index 3 (level "4").
  Start(R"({"_levelStatusForGame":{"ZudorovodIviz":{"CurrentLevel":2,"GamesCompleteAtLevel":1,"HighestScore":100}},)"
        R"("TotalGamesCompleted":9})");
  Make();
  Play(GameType::ZudorovodIviz, Log(50));
  auto* exp = static_cast<ExpPostGameCelebration*>(handler->_expCelebration.Get());
  ASSERT_TRUE(handler->ShowsExp());
  EXPECT_EQ(exp->_previousLevelLabel->Text(), "3");
  EXPECT_EQ(exp->_currentLevelLabel->Text(), "4");
  EXPECT_FALSE(exp->_vizoRevovLevelBar->Owner()->ActiveSelf());
  EXPECT_TRUE(exp->_zudorovodIvizLevelBar->Owner()->ActiveSelf());
  EXPECT_FALSE(exp->_vuzOvIzIverLevelBar->Owner()->ActiveSelf());
  auto* score = static_cast<ScorePostGameCelebration*>(handler->_scoreCelebration.Get());
  EXPECT_FALSE(score->_highScoreIndicator->ActiveSelf()) << "50 is below the best, 100";
  auto* fill = static_cast<SequencedMaterialProperty*>(exp->_zudorovodIvizSequence.Get());

  engine::AudioToolkit::Instance().ClearPlayLog();
  float fillWhenEntered = -1;
  Run([&](States state, int) {
    if (state == States::EXP && fillWhenEntered < 0) fillWhenEntered = fill->DisplayedValue();
    if (state == States::Score) EXPECT_LE(score->_numberLabel->DisplayedValue(), 50);
  });
  EXPECT_EQ(score->_numberLabel->DisplayedValue(), 50) << "counted up to the score";
  EXPECT_EQ(fillWhenEntered, 0) << "the bar starts empty";
  EXPECT_EQ(fill->DisplayedValue(), 1) << "and fills after the panel's enter";
  int counting = 0;
  for (const auto& request : engine::AudioToolkit::Instance().PlayLog())
    counting += request.id == "NQ_Larkmoor_Match_PointsCounter";
  EXPECT_GT(counting, 0) << "the count is heard";
  world.DestroyImmediate(handler->Owner());

  // A new best shows the badge; a completed challenge puts its icon in the container.
  Start(kAtTheTop);
  Make();
  Play(GameType::VizoRevov, Log(6000));
  EXPECT_TRUE(score = static_cast<ScorePostGameCelebration*>(handler->_scoreCelebration.Get()));
  EXPECT_TRUE(score->_highScoreIndicator->ActiveSelf());
  auto* challenge = static_cast<ChallengePostGameCelebration*>(handler->_challengeCelebration.Get());
  ASSERT_EQ(challenge->_iconContainer->Owner()->Children().size(), 1u);
  const engine::Vector2 size =
      challenge->_iconContainer->Owner()->Children()[0]->GetComponent<engine::RectTransform>()->GetRect().size();
  EXPECT_EQ(size.x, size.y) << "a square";
  EXPECT_EQ(size.x, challenge->_iconContainer->GetRect().size().x);
}

}  // namespace
