// The app's game-log queue against the real service when an account has sent more games than a
// day of play holds: the service answers "try later", the queue keeps every log (none is set
// aside as refused), and once the allowance has refilled the same logs go in, each once.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/server_stage.h"
#include "data/player_files.h"

using testing_support::ServerStage;

namespace {

constexpr int64_t kHour = 60LL * 60 * 1000;
// Room for three Vizo Revov sessions (each lasts at least 70.5 s), not four.
constexpr int64_t kPlayPerDay = 250 * 1000;

struct QueueOverADay : ::testing::Test {
  ServerStage stage{[](server::ServerSettings& s) { s.limits.playMsPerDay = kPlayPerDay; }};

  std::vector<std::string>& Pending() { return *PersistentDataStorage::LocalCache().PendingGameLogs; }
  // Logs in (a refused batch drops the connection, as the results road finds it) and submits.
  bool Submit() {
    if (!stage.LogIn()) return false;
    int outcome = 0;
    stage.hub->SubmitPendingData([&](int) { outcome = 1; }, [&] { outcome = -1; });
    stage.StepUntil([&] { return outcome != 0; });
    return outcome == 1;
  }
  int64_t StoredLogs() {
    return stage.server->Data().Db().Acquire()->Execute("SELECT COUNT(*) FROM game_logs").rows.at(0).Int(0);
  }
};

}  // namespace

TEST_F(QueueOverADay, LogsBeyondADaysPlayWaitInTheQueueAndGoLater) {
  for (uint64_t seed = 1; seed <= 5; ++seed)
    stage.hub->AddPendingGameLog(vr_test::PlaySession({seed, 8, 0, true, 10})->Serialize());

  EXPECT_FALSE(Submit());
  EXPECT_EQ(Pending().size(), 5u) << "the queue keeps the whole batch";
  EXPECT_EQ(StoredLogs(), 3);
  // Again within the hour: still too much, and still nothing is given up as refused.
  stage.now += kHour;
  EXPECT_FALSE(Submit());
  EXPECT_EQ(Pending().size(), 5u);
  EXPECT_FALSE(std::filesystem::exists(PlayerFiles::PathOf(PlayerFiles::RejectedGameLogsFile)));

  // A day later the allowance has refilled: the queue empties and each game is stored once.
  stage.now += 24 * kHour;
  EXPECT_TRUE(Submit());
  EXPECT_TRUE(Pending().empty());
  EXPECT_EQ(StoredLogs(), 5);
}
