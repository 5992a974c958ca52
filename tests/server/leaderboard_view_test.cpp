// The leaderboards in memory against the store's own queries, on SQLite and on PostgreSQL.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/leaderboard_view.h"
#include "server/storage/database.h"
#include "server/storage/migrations.h"
#include "server/storage/store.h"
#include "support/test_database.h"
#include "store_fixture.h"

using server::Database;
using server::LeaderboardEntry;
using server::LeaderboardView;
using server::LinkKind;
using server::Store;
using testing_support::Engine;
using testing_support::TestDatabase;

namespace {

using namespace std::chrono_literals;

using server_testing::kTitle;
using server_testing::StoreFixture;
constexpr const char* kBoard = "VizoRevov_AllTime";

// Waits for `done` up to a generous deadline; false when it never held.
bool Eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

std::string Text(const std::vector<LeaderboardEntry>& entries) {
  std::string text;
  for (const LeaderboardEntry& e : entries)
    text += std::to_string(e.position) + " " + e.accountId + " " + std::to_string(e.score) + " " +
            e.displayName.value_or("-") + "\n";
  return text;
}

class LeaderboardViewTest : public StoreFixture {
 protected:
  std::string NewAccount(const std::string& device) {
    auto login = store_->LoginWithLink(kTitle, LinkKind::AndroidDevice, device, "", true,
                                       "ACC-" + device, {"h-" + device, 1'000'000}, 10);
    return login ? login->account.id : "";
  }

  // A log of `score` on the board, stored; `view` (when given) hears of it as the service tells
  // it, after the commit.
  void Play(Store& store, LeaderboardView* view, const std::string& id, int64_t score) {
    const int64_t now = ++now_;
    server::GameLogEntry entry;
    entry.key = "log-" + std::to_string(now);
    entry.gameType = "VizoRevov";
    entry.totalScore = score;
    entry.body = "{}";
    entry.boards = {{kBoard, 0}};
    store.AddGameLogs(id, kTitle, {entry}, now, {}, now);
    if (view) view->Raise(kTitle, kBoard, 0, id, score, now);
  }

  // Reads the board until it is answered from memory.
  void WaitInMemory(LeaderboardView& view) {
    ASSERT_TRUE(Eventually([&] {
      view.Top(kTitle, kBoard, 0, 1);
      return view.InMemory(kTitle, kBoard, 0);
    }));
  }

  // Every answer of the view is the store's: the top at several lengths and the entries around
  // each account (and one not on the board).
  void ExpectSameAsStore(LeaderboardView& view, const std::vector<std::string>& ids) {
    for (int limit : {1, 3, 100})
      ASSERT_EQ(Text(view.Top(kTitle, kBoard, 0, limit)),
                Text(store_->TopScores(kTitle, kBoard, 0, limit)))
          << "top " << limit;
    for (const std::string& id : ids)
      for (int limit : {1, 2, 5, 100})
        ASSERT_EQ(Text(view.Around(kTitle, kBoard, 0, id, limit)),
                  Text(store_->ScoresAround(kTitle, kBoard, 0, id, limit)))
            << "around " << id << ", " << limit;
  }

  int64_t now_ = 100;
};

TEST_P(LeaderboardViewTest, AnswersAsTheStoreAfterAMixOfWrites) {
  // Many ties: scores from a small set, some reached at the same moment.
  std::mt19937 random(7);
  std::vector<std::string> ids;
  for (int p = 0; p < 120; ++p) {
    ids.push_back(NewAccount("board-" + std::to_string(p)));
    if (p % 4 == 0) store_->SetDisplayName(ids.back(), "Player " + std::to_string(p));
    Play(*store_, nullptr, ids.back(), 100 * static_cast<int64_t>(random() % 8));
  }
  store_->AddGameLogs(ids[0], kTitle, {}, now_, {}, now_);  // nothing: no entry changes
  ids.push_back(NewAccount("not-on-the-board"));

  LeaderboardView view(*store_);
  WaitInMemory(view);
  ExpectSameAsStore(view, ids);

  // Higher, equal (keeps the earlier time), lower (changes nothing), and newcomers.
  for (int k = 0; k < 150; ++k) {
    const std::string& id = ids[random() % ids.size()];
    Play(*store_, &view, id, 100 * static_cast<int64_t>(random() % 10));
  }
  for (int p = 0; p < 5; ++p) {
    ids.push_back(NewAccount("late-" + std::to_string(p)));
    Play(*store_, &view, ids.back(), 50 + p);
  }
  store_->SetDisplayName(ids[1], "Renamed");
  view.Rename(ids[1], "Renamed");
  ids.push_back(NewAccount("still-not-on-the-board"));
  ExpectSameAsStore(view, ids);
}

TEST_P(LeaderboardViewTest, AWriteMadeWhileTheBoardIsReadAgainIsNotLost) {
  std::vector<std::string> ids;
  for (int p = 0; p < 1500; ++p) ids.push_back(NewAccount("crowd-" + std::to_string(p)));
  for (size_t p = 0; p < ids.size(); ++p) Play(*store_, nullptr, ids[p], static_cast<int64_t>(p));
  // Every read asks for a fresh copy: one is nearly always being read.
  LeaderboardView view(*store_, {.refresh = 0ms});
  WaitInMemory(view);
  struct Reader {
    std::atomic<bool> stop = false;
    std::thread thread;
    ~Reader() {
      stop = true;
      thread.join();
    }
  } reader;
  reader.thread = std::thread([&] {
    while (!reader.stop) view.Top(kTitle, kBoard, 0, 3);
  });
  int64_t score = 100000;
  for (int k = 0; k < 300; ++k) {
    const std::string& id = ids[static_cast<size_t>(k) % 50];
    Play(*store_, &view, id, ++score);
    const auto top = view.Top(kTitle, kBoard, 0, 1);
    ASSERT_EQ(top.size(), 1u);
    ASSERT_EQ(top[0].accountId, id) << "write " << k;
    ASSERT_EQ(top[0].score, score) << "write " << k;
  }
}

TEST_P(LeaderboardViewTest, ScoresAndNamesStoredByAnotherProcessShowWithinTheRefresh) {
  const std::string ann = NewAccount("ann"), bob = NewAccount("bob");
  Play(*store_, nullptr, ann, 500);
  LeaderboardView view(*store_, {.refresh = 50ms});
  WaitInMemory(view);
  // Another process on the same database: its own connections and store, no view of ours.
  std::string error;
  auto elsewhere = Database::Open(test_.Url(), {}, &error);
  ASSERT_TRUE(elsewhere) << error;
  Store other(*elsewhere);
  Play(other, nullptr, bob, 900);
  other.SetDisplayName(ann, "Ann");
  EXPECT_TRUE(Eventually([&] {
    return Text(view.Top(kTitle, kBoard, 0, 2)) == "0 " + bob + " 900 -\n1 " + ann + " 500 Ann\n";
  })) << Text(view.Top(kTitle, kBoard, 0, 2));
}

INSTANTIATE_TEST_SUITE_P(Engines, LeaderboardViewTest,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         testing_support::EngineParamName());

}  // namespace
