// The hub's game-log queue: batches, their spacing, the file after each answer, failures,
// time-outs, joined submissions, sign-out during a run and logs the back end refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/hub_fixture.h"
#include "data/offline_game_logs.h"
#include "engine/text/guid.h"

using testing_support::BackendOp;
using testing_support::FakeAnswer;
using testing_support::FakeCall;
using testing_support::HubFixture;
using Strings = std::vector<std::string>;

namespace {

struct QueueFixture : HubFixture {
  std::vector<int> successes;
  int failures = 0;

  QueueFixture() {
    MakeHub();
    backend.SignIn("AAAA");
  }
  void Submit() {
    hub->SubmitPendingData([this](int n) { successes.push_back(n); }, [this] { ++failures; });
  }
  Strings FileLines() const {
    return OfflineGameLogs::Read(PersistentDataStorage::OfflineGameLogsPath()).logs;
  }
  Strings Pending() const { return *PersistentDataStorage::LocalCache().PendingGameLogs; }
  std::vector<const FakeCall*> Sends() const {
    std::vector<const FakeCall*> sends;
    for (const FakeCall& c : backend.Calls())
      if (c.op == BackendOp::SubmitGameResult) sends.push_back(&c);
    return sends;
  }
  // Pumps frames while a run goes on (at most `seconds`).
  void RunOut(float seconds = 60) {
    for (int i = 0; i < static_cast<int>(seconds / kDelta) && hub->IsSubmitting(); ++i)
      pump.Frames(1);
  }
};

Strings Slice(const Strings& logs, size_t from, size_t to = SIZE_MAX) {
  return Strings(logs.begin() + static_cast<long>(std::min(from, logs.size())),
                 logs.begin() + static_cast<long>(std::min(to, logs.size())));
}

struct RunCase {
  const char* name;
  int logs;
  int refusedBatch;  // -1: none
  std::vector<size_t> sends;
  std::vector<int> reported;  // the success answers
  int failures;
  size_t left;
};

class QueueRuns : public QueueFixture, public testing::WithParamInterface<RunCase> {};

}  // namespace

TEST_P(QueueRuns, SendsSpacedBatchesAndRemovesLogsOnlyOnceAccepted) {
  const RunCase& c = GetParam();
  const Strings queued = QueueLogs(c.logs);
  EXPECT_EQ(FileLines(), queued) << "each log is in the file as soon as it is queued";
  if (c.refusedBatch >= 0) {
    for (int i = 0; i < c.refusedBatch; ++i) backend.Script(BackendOp::SubmitGameResult, {});
    backend.Script(BackendOp::SubmitGameResult,
                   FakeAnswer::Failure("script error").AsScriptError());
  }
  Submit();
  size_t answered = 0, accepted = 0;
  for (int i = 0; i < 2000 && hub->IsSubmitting(); ++i) {
    pump.Frames(1);
    EXPECT_LE(backend.PendingAnswers(), 1u) << "one request in flight at a time";
    if (backend.acceptedBatches.size() > answered) {
      accepted += backend.acceptedBatches.back().size();
      answered = backend.acceptedBatches.size();
      EXPECT_EQ(FileLines(), Slice(queued, accepted)) << "after batch " << answered;
    }
  }
  EXPECT_FALSE(hub->IsSubmitting());

  const auto sends = Sends();
  std::vector<size_t> sizes;
  for (const FakeCall* s : sends) sizes.push_back(s->args.size());
  EXPECT_EQ(sizes, c.sends);
  size_t offset = 0;
  for (size_t i = 0; i < sends.size(); ++i) {
    EXPECT_EQ(sends[i]->args, Slice(queued, offset, offset + sends[i]->args.size())) << i;
    if (i + 1 < sends.size() || c.refusedBatch < 0) offset += sends[i]->args.size();
    if (i == 0) continue;
    // From the start of one batch to the next: 0.55 s, 11 s after every tenth.
    const float wait = i % PersistentDataStorage::MaxBatches == 0
                           ? PersistentDataStorage::ResubmissionWaitTime
                           : PersistentDataStorage::BatchWaitTime;
    const float gap = sends[i]->time - sends[i - 1]->time;
    EXPECT_GE(gap, wait - 1e-3f) << "batch " << i + 1;
    EXPECT_LE(gap, wait + 0.1f) << "batch " << i + 1;
  }
  EXPECT_EQ(successes, c.reported);
  EXPECT_EQ(failures, c.failures);
  EXPECT_EQ(Pending(), Slice(queued, queued.size() - c.left));
  EXPECT_EQ(FileLines(), Pending());
}

INSTANTIATE_TEST_SUITE_P(Queue, QueueRuns,
                         testing::Values(RunCase{"Empty", 0, -1, {}, {0}, 0, 0},
                                         RunCase{"FortyOne", 41, -1, {40, 1}, {41}, 0, 0},
                                         RunCase{
                                             "EightyFiveSecondRefused", 85, 1, {40, 40}, {}, 1, 45},
                                         RunCase{"FourHundredForty",
                                                 440,
                                                 -1,
                                                 {40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40},
                                                 {440},
                                                 0,
                                                 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueueFixture, NothingPendingOnlineAnswersAtOnceWithoutTouchingTheFile) {
  Submit();
  EXPECT_EQ(successes, std::vector<int>{0});
  EXPECT_FALSE(hub->IsSubmitting());
  EXPECT_FALSE(std::filesystem::exists(PersistentDataStorage::OfflineGameLogsPath()));
  EXPECT_EQ(backend.CallCount(BackendOp::SubmitGameResult), 0);
}

TEST_F(QueueFixture, OfflineOrNotConnectedFailsAtOnceAndKeepsEverything) {
  const Strings queued = QueueLogs(3);
  for (bool online : {false, true}) {
    env.online = online;
    backend.state =
        online ? DataBackendConnectionState::NotConnected : DataBackendConnectionState::Connected;
    failures = 0;
    Submit();
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(hub->IsSubmitting());
  }
  EXPECT_TRUE(successes.empty());
  EXPECT_EQ(FileLines(), queued);
  EXPECT_EQ(backend.CallCount(BackendOp::SubmitGameResult), 0);
  EXPECT_EQ(backend.CallCount(BackendOp::SaveProgression), 0) << "saved locally only";
  EXPECT_TRUE(std::filesystem::exists(env.dir / "Progression.json"));
}

TEST_F(QueueFixture, QueuedLogsKeepTheGamesTextAndCarryAKeyOfTheirOwn) {
  const std::string game =
      R"({"BonusStatus":2,"TotalScore":7,"GameType":"VizoRevov","RunType":null})";
  hub->AddPendingGameLog(game);
  hub->AddPendingGameLog("{}");
  const Strings pending = Pending();
  ASSERT_EQ(pending.size(), 2u);
  const std::string key = OfflineGameLogs::KeyOf(pending[0]);
  EXPECT_TRUE(engine::IsGuidText(key)) << pending[0];
  EXPECT_EQ(pending[0], game.substr(0, game.size() - 1) + R"(,"LogKey":")" + key + "\"}");
  EXPECT_EQ(pending[1], R"({"LogKey":")" + OfflineGameLogs::KeyOf(pending[1]) + "\"}");
  EXPECT_NE(OfflineGameLogs::KeyOf(pending[1]), key);
  EXPECT_EQ(OfflineGameLogs::WithKey(pending[0]), pending[0]) << "a keyed log keeps its key";

  // Text that is no JSON object is not queued, and not lost either.
  hub->AddPendingGameLog("not a log");
  EXPECT_EQ(Pending(), pending);
  EXPECT_EQ(env.dir.Get("RejectedGameLogs.json"), "not a log\n");

  // Logs read from an older file get their keys stored before they are first sent.
  world.DestroyImmediate(hub->Owner());
  env.dir.Put("OfflineGameLogs.json", "{\"TotalScore\":1}\n" + pending[0] + "\n");
  MakeHub();
  Submit();
  const auto sends = Sends();
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0]->args[1], pending[0]);
  EXPECT_TRUE(engine::IsGuidText(OfflineGameLogs::KeyOf(sends[0]->args[0])));
  EXPECT_EQ(sends[0]->args[0].rfind(R"({"TotalScore":1,"LogKey":")", 0), 0u);
  RunOut();
  EXPECT_EQ(successes, std::vector<int>{2});
}

// A rewrite drops blank lines and the file's own byte-order mark goes on each read: a line
// must read the same whether or not a rewrite makes it the first.
TEST_F(QueueFixture, ALineReadsTheSameWhereverItStandsInTheFile) {
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    const char* name;
    std::string file;
    Strings lines;
  };
  const Case cases[] = {
      {"a marked line after a blank one", "\n" + mark + "{}\n", {"{}"}},
      {"the file's mark and a marked later line", mark + "{\"TotalScore\":1}\r\n" + mark + "{}\n",
       {"{\"TotalScore\":1}", "{}"}},
  };
  const std::string path = PersistentDataStorage::OfflineGameLogsPath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env.dir.Put("OfflineGameLogs.json", c.file);
    const Strings read = OfflineGameLogs::Read(path).logs;
    EXPECT_EQ(read, c.lines);
    ASSERT_TRUE(OfflineGameLogs::Write(path, read));
    EXPECT_EQ(OfflineGameLogs::Read(path).logs, read) << "rewritten";
  }
}

// Logs queued during a run go with its later batches; the run answers only its latest caller,
// with the number of logs really accepted (40 + 1 + 1, not 40 x 2 + 1).
TEST_F(QueueFixture, ARunTakesLogsQueuedMeanwhileAndReportsWhatItSent) {
  QueueLogs(40);
  std::vector<std::string> heard;
  hub->SubmitPendingData([&](int n) { heard.push_back("first " + std::to_string(n)); },
                         [&] { heard.push_back("first failed"); });
  pump.Frames(3);
  QueueLogs(1, 100);
  hub->SubmitPendingData([&](int n) { heard.push_back("second " + std::to_string(n)); },
                         [&] { heard.push_back("second failed"); });
  Wait(0.6f);
  ASSERT_EQ(Sends().size(), 2u);
  QueueLogs(1, 200);
  Submit();
  RunOut();
  EXPECT_TRUE(heard.empty()) << heard.front();
  EXPECT_EQ(successes, std::vector<int>{42});
  std::vector<size_t> sizes;
  for (const FakeCall* s : Sends()) sizes.push_back(s->args.size());
  EXPECT_EQ(sizes, (std::vector<size_t>{40, 1, 1}));
  EXPECT_TRUE(Pending().empty());
  EXPECT_EQ(env.dir.Get("OfflineGameLogs.json"), "");
}

// A batch whose answer never comes fails after 30 s; an answer that comes after that is
// ignored, and the logs go again with the same keys.
TEST_F(QueueFixture, ABatchWithoutAnAnswerTimesOutAndALateAnswerChangesNothing) {
  const Strings queued = QueueLogs(2);
  backend.Script(BackendOp::SubmitGameResult, FakeAnswer::Success().After(40));
  Submit();
  Wait(29.5f);
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(hub->IsSubmitting());
  EXPECT_EQ(backend.CallCount(BackendOp::SubmitGameResult), 1) << "no resend while waiting";
  Wait(1.2f);
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(hub->IsSubmitting());
  EXPECT_EQ(FileLines(), queued);

  Wait(10);  // the late answer: the service has the logs, the queue still holds them
  ASSERT_EQ(backend.acceptedBatches.size(), 1u);
  EXPECT_TRUE(successes.empty());
  EXPECT_EQ(Pending(), queued);

  Submit();
  RunOut();
  EXPECT_EQ(successes, std::vector<int>{2});
  ASSERT_EQ(backend.acceptedBatches.size(), 2u);
  EXPECT_EQ(backend.acceptedBatches[1], backend.acceptedBatches[0])
      << "resent with the same keys, so the service counts them once";
  EXPECT_TRUE(Pending().empty());
}

// A submission that comes while a run waits out its pause after a failed batch joins that
// run: no second run, one request at a time, and the joined caller gets the answer.
TEST_F(QueueFixture, ASubmissionAfterAFailedBatchJoinsTheRunningOne) {
  const Strings queued = QueueLogs(41);
  backend.Script(BackendOp::SubmitGameResult, FakeAnswer::Failure("connection reset"));
  std::vector<std::string> heard;
  hub->SubmitPendingData([&](int n) { heard.push_back("first " + std::to_string(n)); },
                         [&] { heard.push_back("first failed"); });
  pump.Frames(1);
  EXPECT_EQ(heard, Strings{"first failed"});
  EXPECT_TRUE(hub->IsSubmitting()) << "waiting out its pause";
  backend.state = DataBackendConnectionState::Connected;  // a silent login came back
  Submit();
  EXPECT_EQ(backend.CallCount(BackendOp::SubmitGameResult), 1) << "joined, not started again";
  for (int i = 0; i < 200 && hub->IsSubmitting(); ++i) {
    pump.Frames(1);
    EXPECT_LE(backend.PendingAnswers(), 1u);
  }
  const auto sends = Sends();
  ASSERT_EQ(sends.size(), 3u);
  EXPECT_EQ(sends[1]->args, sends[0]->args) << "the failed batch again";
  EXPECT_GE(sends[1]->time - sends[0]->time, PersistentDataStorage::BatchWaitTime - 1e-3f);
  EXPECT_EQ(sends[2]->args, Slice(queued, 40));
  EXPECT_EQ(successes, std::vector<int>{41});
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(heard, Strings{"first failed"});
}

// Signing out ends a run: its caller hears a failure, a late answer changes nothing, and the
// account's logs, held for it, survive the next account's runs and go out under their own
// account when it signs in again.
TEST_F(QueueFixture, SigningOutDuringARunKeepsTheLogsForTheirAccount) {
  const Strings ofA = QueueLogs(41);
  backend.Script(BackendOp::SubmitGameResult, FakeAnswer::Success().After(1));
  Submit();
  pump.Frames(5);
  hub->Logout();
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(hub->IsSubmitting());
  EXPECT_EQ(OfflineGameLogs::ReadHeld("AAAA"), ofA);
  Wait(2);  // the late answer of the batch
  EXPECT_TRUE(Pending().empty());
  EXPECT_EQ(OfflineGameLogs::ReadHeld("AAAA"), ofA) << "the late answer changes nothing";
  EXPECT_EQ(backend.CallCount(BackendOp::SubmitGameResult), 1);

  // B plays twice; its run rewrites the offline file, and A's held logs stay as they are.
  backend.SignIn("BBBB");
  hub->Init({});
  pump.Frames(1);
  const Strings ofB = QueueLogs(2, 500);
  Submit();
  RunOut();
  EXPECT_EQ(successes, std::vector<int>{2});
  EXPECT_EQ(backend.acceptedBatches.back(), ofB);
  EXPECT_EQ(env.dir.Get("OfflineGameLogs.json"), "");
  EXPECT_EQ(OfflineGameLogs::ReadHeld("AAAA"), ofA);
  hub->Logout();

  // A again: its logs rejoin and go out under A, with the keys they had.
  backend.acceptedBatches.clear();
  backend.SignIn("AAAA");
  hub->Init({});
  pump.Frames(1);
  RunOut();
  ASSERT_EQ(backend.acceptedBatches.size(), 2u);
  EXPECT_EQ(backend.acceptedBatches[0], Slice(ofA, 0, 40));
  EXPECT_EQ(backend.acceptedBatches[1], Slice(ofA, 40));
  EXPECT_FALSE(std::filesystem::exists(OfflineGameLogs::HeldPath("AAAA")));
  EXPECT_TRUE(Pending().empty());
}

// A log the service refuses (while it accepts the others) cannot hold up the queue: refused
// batches are halved down to that log, which is set aside after its second refusal on its own.
TEST_F(QueueFixture, ALogTheServiceRefusesIsIsolatedAndSetAside) {
  Strings queued = QueueLogs(5);
  hub->AddPendingGameLog(R"({"TotalScore":-1,"Bad":true})");
  const std::string bad = Pending().back();
  for (const std::string& log : QueueLogs(35, 6)) queued.push_back(log);
  backend.judgeGameResults = [&](const Strings& batch) -> std::optional<FakeAnswer> {
    for (const std::string& log : batch)
      if (log == bad) return FakeAnswer::Failure("invalid log").AsScriptError();
    return std::nullopt;
  };
  int runs = 0;
  while (!Pending().empty() && runs < 20) {
    ++runs;
    Submit();
    RunOut();
  }
  EXPECT_TRUE(Pending().empty());
  EXPECT_LE(runs, 10);
  Strings accepted;
  for (const Strings& batch : backend.acceptedBatches)
    accepted.insert(accepted.end(), batch.begin(), batch.end());
  EXPECT_EQ(accepted, queued) << "every good log once, in order";
  EXPECT_EQ(env.dir.Get("RejectedGameLogs.json"), bad + "\n");
  EXPECT_EQ(env.dir.Get("OfflineGameLogs.json"), "");
}
