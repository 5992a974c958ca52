// The fake back end that the data-layer tests script: it must keep the interface's promises
// (one answer, later, on the frame pump; state changes as the real connection makes them), or
// every test built on it proves nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/minigame_data_base.h"
#include "engine/core/bind.h"
#include "engine/core/world.h"
#include "support/fake_data_backend.h"
#include "support/frame_pump.h"

using testing_support::BackendOp;
using testing_support::FakeAnswer;
using testing_support::FakeDataBackend;
using testing_support::FramePump;
using State = DataBackendConnectionState;

namespace {

// The world comes first because the pump and the fake are built on it, and members are destroyed
// in reverse order. Each frame lasts 0.1 s, which the delays in the tests are measured against.
struct FakeFixture : ::testing::Test {
  engine::World world;
  FramePump pump{world, 0.1f};
  FakeDataBackend backend{world};
  std::vector<std::string> journal;

  // The label is captured by value because the callback runs in a later frame, when the argument
  // is long gone. The journal then shows which answers came and in what order.
  IDataBackend::SuccessCallback Ok(std::string what) {
    return [this, what] { journal.push_back(what + " ok"); };
  }
  IDataBackend::FailureCallback Fail(std::string what) {
    return [this, what](const std::string& m) { journal.push_back(what + " failed: " + m); };
  }
};

}  // namespace

TEST_F(FakeFixture, AnswersLaterInCallOrderAfterTheirDelaysAndNeverTwice) {
  // The first frame that reaches 0.25 s is the third, at 0.3 s, so this answer comes last although
  // its call is made first.
  backend.Script(BackendOp::SaveProgression, FakeAnswer::Success().After(0.25f));
  backend.Script(BackendOp::SetClaimedPrizes, FakeAnswer::Failure("disk full"));
  backend.Script(BackendOp::SkipDays, FakeAnswer::Lost());
  backend.SaveProgression("{}", Ok("save"), Fail("save"));
  backend.SetClaimedPrizes("[]", Ok("prizes"), Fail("prizes"));
  backend.SkipDays(3, Ok("skip"), Fail("skip"));
  backend.SetBackendLanguage("fr", Ok("language"), Fail("language"));
  EXPECT_TRUE(journal.empty()) << "never inside the call";
  // Four calls are made, and the lost one leaves three to come.
  EXPECT_EQ(backend.PendingAnswers(), 3u) << "the lost answer is never scheduled";

  pump.Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"prizes failed: disk full", "language ok"}));
  pump.Frames(1);  // 0.2 s
  EXPECT_EQ(journal.size(), 2u);
  pump.Frames(1);  // 0.3 s
  EXPECT_EQ(journal.back(), "save ok");
  pump.Frames(20);
  EXPECT_EQ(journal.size(), 3u) << "each call answered once; the lost one never";
  EXPECT_EQ(backend.playerData["LevelProgress"], "{}");
  EXPECT_EQ(backend.profileLanguage, "fr");
  EXPECT_EQ(backend.playerData.count("ClaimedPrizes"), 0u) << "a failed write stores nothing";
  // Lists what was asked and not what was answered, so the lost and the failed call are in it too.
  EXPECT_EQ(backend.Requests(),
            (std::vector<BackendOp>{BackendOp::SaveProgression, BackendOp::SetClaimedPrizes,
                                    BackendOp::SkipDays, BackendOp::SetBackendLanguage}));
  EXPECT_EQ(backend.LastCall(BackendOp::SkipDays)->args, std::vector<std::string>{"3"});
}

TEST_F(FakeFixture, ConnectionStateFollowsTheLoginsTheLogoutAndFailedSubmissions) {
  EXPECT_EQ(backend.GetConnectionState(), State::NotConnected);
  // A scripted answer serves one call. The second login below finds none left and gets the default
  // success.
  backend.Script(BackendOp::CreateAccountOrLogin, FakeAnswer::Failure("no route"));
  backend.CreateAccountOrLogin(Ok("login"), Fail("login"));
  // The state changes inside the call, before any answer has come.
  EXPECT_EQ(backend.GetConnectionState(), State::AttemptingToConnect);
  pump.Frames(1);
  EXPECT_EQ(backend.GetConnectionState(), State::ConnectionFailed);
  EXPECT_FALSE(backend.GetAccountId());

  backend.CreateAccountOrLogin(Ok("login"), Fail("login"));
  pump.Frames(1);
  EXPECT_EQ(backend.GetConnectionState(), State::Connected);
  EXPECT_EQ(backend.GetAccountId(), backend.deviceAccountId);

  // A script error keeps the connection; a failed request drops it.
  backend.Script(BackendOp::SubmitGameResult, FakeAnswer::Failure("bad log").AsScriptError());
  // Answers scripted for the same operation queue up: the first batch gets the script error and
  // the second one the timeout.
  backend.Script(BackendOp::SubmitGameResult, FakeAnswer::Failure("timeout"));
  backend.SubmitGameResult({"{\"a\":1}"}, Ok("batch"), Fail("batch"));
  pump.Frames(1);
  EXPECT_EQ(backend.GetConnectionState(), State::Connected);
  backend.SubmitGameResult({"{\"a\":1}"}, Ok("batch"), Fail("batch"));
  pump.Frames(1);
  EXPECT_EQ(backend.GetConnectionState(), State::NotConnected);
  EXPECT_TRUE(backend.acceptedBatches.empty());

  // Signs in directly, without a request or an answer, so the journal gains no entry from it.
  backend.SignIn("ABC", "Mia");
  backend.LogoutAccount();
  EXPECT_FALSE(backend.GetAccountId());
  EXPECT_EQ(backend.GetUserName(), "");
  EXPECT_EQ(backend.GetConnectionState(), State::NotConnected);
  EXPECT_EQ(journal, (std::vector<std::string>{"login failed: no route", "login ok",
                                               "batch failed: bad log", "batch failed: timeout"}));
}

TEST_F(FakeFixture, InitialStateComesFromStoredPlayerDataAndRejectsBadTutorialText) {
  backend.playerData["LevelProgress"] = "{\"TotalGamesCompleted\":4}";
  backend.playerData["TutorialProgress"] = "{\"VizoRevov\":2}";
  std::vector<InitialAccountState> got;
  auto keep = [&](const InitialAccountState& s) { got.push_back(s); };
  backend.GetInitialAccountState(keep, Fail("state"));
  // Changed before any frame has run, yet the first answer must still carry the count of 2: the
  // fake reads the stored texts when it is called and not when it answers.
  backend.playerData["TutorialProgress"] = "[1,2]";
  backend.GetInitialAccountState(keep, Fail("state"));
  pump.Frames(1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].ProgressJson, "{\"TotalGamesCompleted\":4}");
  ASSERT_TRUE(got[0].tutorialCount);
  EXPECT_EQ(*got[0].tutorialCount->Find(MiniGames::GameType::VizoRevov), 2);
  EXPECT_FALSE(got[1].tutorialCount) << "an invalid stored text gives no tutorial progress";
}

TEST_F(FakeFixture, LateAnswersForADestroyedOwnerOrAfterTheFakeAreDropped) {
  auto* owner = world.CreateObject("Screen");
  int answers = 0;
  backend.Script(BackendOp::SkipDays, FakeAnswer::Success().After(0.5f));
  // BindTo ties the callback to the owner, so it is skipped once the owner is gone. The ten frames
  // make 1 s, well past the 0.5 s delay, so the answer has come due by the time of the check.
  backend.SkipDays(1, engine::BindTo(owner, [&] { ++answers; }), {});
  world.DestroyImmediate(owner);
  pump.Frames(10);
  EXPECT_EQ(answers, 0) << "bound to a destroyed owner";

  // Statistics go to the component only while it exists; success is still reported.
  auto* stats = world.CreateObject("Stats")->AddComponent<MinigameDataBase>();
  stats->GameType = MiniGames::GameType::VizoRevov;
  // The handle may outlive its component, so the fake can find out at answer time that the
  // component is gone.
  engine::Handle<MinigameDataBase> handle(stats);
  backend.GetStatsData(handle, Ok("stats"), Fail("stats"));
  world.DestroyImmediate(stats->Owner());
  pump.Frames(1);
  EXPECT_EQ(journal, std::vector<std::string>{"stats ok"});

  // A second fake on the same world, destroyed with an answer still waiting. The world and the
  // pump go on running, so a callback left behind would raise the count in the next frames.
  auto doomed = std::make_unique<FakeDataBackend>(world);
  doomed->SkipDays(1, [&] { ++answers; }, {});
  doomed.reset();
  pump.Frames(2);
  EXPECT_EQ(answers, 0) << "the fake's pending answers die with it";
}
