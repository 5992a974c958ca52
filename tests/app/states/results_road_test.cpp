// The results road of `MiniGameResultsState`: the order of its steps with recording services and
// a recording screen, late answers to a state that is gone, and the road over the real data hub
// (a scripted back end) offline and with more than one batch of pending logs.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/results/results_screen.h"
#include "app/states/app_states.h"
#include "data/custom_events.h"
#include "data/hub_fixture.h"
#include "framework/invoker/nq_invoker.h"

namespace {

using testing_support::BackendOp;
using GameType = MiniGames::GameType;

struct FixedLog : GameLogBase {
  int32_t score = 0;
  explicit FixedLog(int32_t s) : score(s) {}
  std::string Serialize() const override { return "{\"TotalScore\":" + std::to_string(score) + "}"; }
  int32_t TotalScore() const override { return score; }
};

// The screen the state drives, recording what it is told.
struct RecordingScreen : engine::Component, IResultsScreen {
  std::vector<std::string>* calls = nullptr;
  void Init(NQCore::StateManager::ControlState*) override { calls->push_back("screen Init"); }
  void DisplayContent(float score, bool highScore) override {
    calls->push_back("DisplayContent " + std::to_string(static_cast<int>(score)) + (highScore ? " high" : ""));
  }
};

struct ResultsRoad : testing_support::HubFixture {
  std::vector<std::string> calls;
  ResultsRoadServices saved = MiniGameResultsState::Services;
  // Answers the road waits for, kept to be given by the test.
  std::function<void()> loginSuccess, submitFail, later;
  std::function<void(const std::string&)> loginFailure;
  std::function<void(int)> submitSuccess;
  bool loggedIn = true;
  // What the progression update announces.
  bool highScore = false, challenge = false, levelUp = false;

  ~ResultsRoad() override { MiniGameResultsState::Services = saved; }

  void Record() {
    ResultsRoadServices& s = MiniGameResultsState::Services;
    s.gameCompleted = [this](const std::shared_ptr<GameLogBase>& log) {
      calls.push_back("GameCompleted " + std::to_string(log->TotalScore()));
      progression->OnPostGameScoreUpdate.Invoke(GameType::VizoRevov, log->TotalScore(), highScore);
      if (challenge) progression->OnAchievementCompleted.Invoke(GameType::VizoRevov, "vizorevov_score_5000");
      if (levelUp) progression->OnLevelUp.Invoke(GameType::VizoRevov, 3);
    };
    s.currentLevel = [this](GameType) {
      calls.push_back("CurrentLevel");
      return levelUp ? 3 : 2;
    };
    s.sendEvent = [this](const std::string& key, const CustomEvents::Parameters& body) {
      calls.push_back(key + " " + CustomEvents::BodyJson(body));
    };
    s.queueLog = [this](std::string log) { calls.push_back("queueLog " + log); };
    s.isLoggedIn = [this] {
      calls.push_back("isLoggedIn");
      return loggedIn;
    };
    s.loginSilent = [this](std::function<void()> ok, std::function<void(const std::string&)> fail) {
      calls.push_back("loginSilent");
      loginSuccess = std::move(ok);
      loginFailure = std::move(fail);
    };
    s.submit = [this](std::function<void(int)> ok, std::function<void()> fail) {
      calls.push_back("submit");
      submitSuccess = std::move(ok);
      submitFail = std::move(fail);
    };
    s.invokeLater = [this](float seconds, std::function<void()> call) {
      calls.push_back("invokeLater " + std::to_string(seconds).substr(0, 3));
      later = std::move(call);
    };
  }

  // The finished game (the hub, once made, owns the cache it goes into), then the state.
  MiniGameResultsState* Activate(bool withScreen = true) {
    PersistentDataStorage::LocalCache().SetCurrentGame(GameType::VizoRevov);
    PersistentDataStorage::LocalCache().LastSession = std::make_shared<FixedLog>(1234);
    engine::SceneObject* root = world.CreateObject("ResultsState");
    if (withScreen) root->AddComponent<RecordingScreen>()->calls = &calls;
    auto* state = root->AddComponent<MiniGameResultsState>();
    state->Activate([this] { calls.push_back("onComplete"); });
    return state;
  }
};

TEST_F(ResultsRoad, RunsItsStepsInOrderAndShowsTheScoreOnlyAfterTheSubmissionAnswers) {
  struct Case {
    const char* what;
    bool loggedIn;
    bool highScore, challenge, levelUp;
    const char* login;   // "ok", "fail" or null: not asked
    bool submitted;      // the submission's answer
    std::vector<std::string> tail;  // after the queued log and the screen's set-up
  } cases[] = {
      {"logged in, accepted: the score 2 s later", true, false, false, false, nullptr, true,
       {"isLoggedIn", "submit", "invokeLater 2.0", "DisplayContent 1234"}},
      {"a new high score, a challenge and a level-up", true, true, true, true, nullptr, true,
       {"isLoggedIn", "submit", "invokeLater 2.0", "DisplayContent 1234 high"}},
      {"no session: the silent login, then the submission", false, false, false, false, "ok", true,
       {"isLoggedIn", "loginSilent", "submit", "invokeLater 2.0", "DisplayContent 1234"}},
      {"offline: the login fails, the submission fails, the score at once", false, false, false, false,
       "fail", false, {"isLoggedIn", "loginSilent", "submit", "DisplayContent 1234"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    loggedIn = c.loggedIn;
    highScore = c.highScore;
    challenge = c.challenge;
    levelUp = c.levelUp;
    Record();
    MiniGameResultsState* state = Activate();
    if (c.login) {
      ASSERT_TRUE(loginSuccess);
      std::string(c.login) == "ok" ? loginSuccess() : loginFailure("No Internet Detected");
    }
    ASSERT_TRUE(submitSuccess);
    c.submitted ? submitSuccess(3) : submitFail();
    if (later) later();
    const std::string flags = std::string("\"level_up\":\"") + (c.levelUp ? "True" : "False") +
                              "\",\"reward_unlocked\":\"" + (c.challenge ? "True" : "False") + "\"";
    std::vector<std::string> expected = {
        "onComplete", "GameCompleted 1234", "CurrentLevel",
        std::string("game_finished {\"game_type\":\"VizoRevov\",\"game_level\":\"") + (c.levelUp ? "3" : "2") +
            "\"," + flags + "}",
        "queueLog {\"TotalScore\":1234}", "screen Init"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(state->IsHighscore(), c.highScore);
    EXPECT_EQ(state->ChallengeCompleted(), c.challenge);
    EXPECT_EQ(state->IsLevelup(), c.levelUp);
    world.DestroyImmediate(state->Owner());
    loginSuccess = nullptr;
    submitSuccess = nullptr;
    later = nullptr;
  }
}

// The player leaves before the answers: the login, the submission and the delayed display all
// come to a state that is gone, and none of them reaches its screen.
TEST_F(ResultsRoad, LateAnswersToAStateThatIsGoneDoNothing) {
  Record();
  loggedIn = false;
  MiniGameResultsState* state = Activate();
  world.DestroyImmediate(state->Owner());
  pump.Frames(1);
  calls.clear();
  loginSuccess();
  EXPECT_EQ(calls, std::vector<std::string>{}) << "no submission for a state that is gone";

  state = Activate();
  loginFailure("No Internet Detected");
  world.DestroyImmediate(state->Owner());
  pump.Frames(1);
  calls.clear();
  submitFail();
  EXPECT_EQ(calls, std::vector<std::string>{});

  state = Activate();
  loginSuccess();
  submitSuccess(1);
  ASSERT_TRUE(later);
  world.DestroyImmediate(state->Owner());
  pump.Frames(1);
  calls.clear();
  later();
  EXPECT_EQ(calls, std::vector<std::string>{});
}

// The app's own services: the real hub, progression and invoker, with the scripted back end.
struct ResultsRoadOverTheHub : ResultsRoad {
  NQInvoker* invoker = nullptr;
  ResultsRoadOverTheHub() {
    invoker = world.CreateObject("Invoker")->AddComponent<NQInvoker>();
    invoker->NQInitialize();
    MakeHub();
  }
  // Seconds from now until the score is shown; -1 when it is not shown within `limit`.
  float SecondsToDisplay(float limit) {
    const float start = world.time().UnscaledTimeSinceStart();
    while (world.time().UnscaledTimeSinceStart() - start < limit) {
      for (const std::string& c : calls)
        if (c.rfind("DisplayContent", 0) == 0) return world.time().UnscaledTimeSinceStart() - start;
      pump.Frames(1);
    }
    return -1;
  }
};

TEST_F(ResultsRoadOverTheHub, OfflineTheScoreShowsAtOnceAndTheLogWaitsInTheQueue) {
  env.online = false;
  hub->Init({});
  Wait(0.5f);
  ASSERT_FALSE(hub->IsLoggedIn());
  const size_t before = PersistentDataStorage::LocalCache().PendingGameLogs->size();
  Activate();
  EXPECT_EQ(calls.back(), "DisplayContent 1234 high") << "shown within the activation; the first score is the best";
  const auto& pending = *PersistentDataStorage::LocalCache().PendingGameLogs;
  ASSERT_EQ(pending.size(), before + 1);
  EXPECT_EQ(pending.back().rfind("{\"TotalScore\":1234", 0), 0u) << pending.back();
  EXPECT_NE(env.dir.Get("OfflineGameLogs.json").find("\"TotalScore\":1234"), std::string::npos);
  EXPECT_EQ(backend.CallCount(BackendOp::SubmitGameResult), 0);
}

TEST_F(ResultsRoadOverTheHub, WithMoreThanABatchPendingTheScoreWaitsForEveryBatchAndTwoSeconds) {
  backend.SignIn();
  hub->Init({});
  Wait(0.5f);
  ASSERT_TRUE(hub->IsLoggedIn());
  QueueLogs(40);  // played offline earlier; this game's log makes 41: two batches
  Activate();
  const float seconds = SecondsToDisplay(10);
  ASSERT_GT(seconds, 0) << "shown";
  EXPECT_EQ(backend.CallCount(BackendOp::SubmitGameResult), 2);
  ASSERT_EQ(backend.acceptedBatches.size(), 2u);
  EXPECT_EQ(backend.acceptedBatches[0].size(), 40u);
  EXPECT_EQ(backend.acceptedBatches[1].size(), 1u);
  EXPECT_NE(backend.acceptedBatches[1][0].find("\"TotalScore\":1234"), std::string::npos);
  // 0.55 s between the batches, then 2 s: not before.
  EXPECT_GT(seconds, 0.55f + 2.0f);
  EXPECT_LT(seconds, 0.55f + 2.0f + 1.0f);
  EXPECT_TRUE(PersistentDataStorage::LocalCache().PendingGameLogs->empty());
}

}  // namespace
