#pragma once
// The leaderboards as the service reads them: a board is read whole from the store when it is
// first asked for, then answered from memory, so that a read neither touches the database nor
// waits for its writers.
//
// - Until a board's first read from the store (in the background, at the process's priority)
//   is done, its reads are answered by the store's queries.
// - The service hands the view every score and display name it stores, right after the commit:
//   a read that follows a write of this process sees it.
// - A board that is being read is read again from the store in the background every `refresh`,
//   by a thread of lower priority (what this process stores meanwhile is applied to the new
//   copy too; the new copy then takes the old one's place at once): scores and names that
//   other processes of the same database store show within about that time. A board not read
//   for `idle` is dropped.
// - Answers are those of Store::TopScores and Store::ScoresAround: the same entries, order and
//   positions (ties by the time the score was reached, then by account id).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "server/storage/store.h"

namespace server {

class LeaderboardView {
 public:
  struct Options {
    std::chrono::milliseconds refresh{5000};
    std::chrono::milliseconds idle{std::chrono::minutes(5)};
  };

  explicit LeaderboardView(Store& store) : LeaderboardView(store, Options{}) {}
  LeaderboardView(Store& store, Options options);
  ~LeaderboardView();
  LeaderboardView(const LeaderboardView&) = delete;
  LeaderboardView& operator=(const LeaderboardView&) = delete;

  // The board's best entries (see Store::TopScores). Throws SqlError when the board has to be
  // read from the store and cannot be.
  std::vector<LeaderboardEntry> Top(const std::string& titleId, const std::string& statistic,
                                    int64_t periodKey, int limit);
  // At most `limit` entries around the account (see Store::ScoresAround).
  std::vector<LeaderboardEntry> Around(const std::string& titleId, const std::string& statistic,
                                       int64_t periodKey, const std::string& accountId, int limit);

  // After a commit that offered `score` for the account on the board at `at`: its entry rises
  // to it when it is higher (an equal score keeps its earlier time).
  void Raise(const std::string& titleId, const std::string& statistic, int64_t periodKey,
             const std::string& accountId, int64_t score, int64_t at);
  // After a commit of the account's display name.
  void Rename(const std::string& accountId, const std::optional<std::string>& displayName);

  // Whether the board is answered from memory (its first read from the store is done).
  bool InMemory(const std::string& titleId, const std::string& statistic, int64_t periodKey);

 private:
  using BoardKey = std::tuple<std::string, std::string, int64_t>;  // title, statistic, period
  struct Board;
  struct Name {
    std::optional<std::string> displayName;
    uint64_t renamed = 0;  // the rename that set it; 0 when read from the store
  };

  std::shared_ptr<Board> BoardFor(const BoardKey& key);
  // The board once a copy is in place (null before); asks the loader for the first copy, or
  // for a fresh one when it is older than `refresh`.
  std::shared_ptr<Board> ReadyBoard(const BoardKey& key);
  // Reads the board from the store and puts the copy in place.
  void Load(const BoardKey& key, Board& board);
  // The first reads of boards, or (`refreshing`) the reads again, at a lower priority, and the
  // dropping of idle boards.
  void RunLoader(bool refreshing);
  std::optional<std::string> NameOf(const std::string& accountId);
  // The name of an account that no board has shown yet: from the store, kept.
  std::optional<std::string> LookUpName(const std::string& accountId);

  Store& store_;
  Options options_;

  std::mutex boardsMutex_;
  std::map<BoardKey, std::shared_ptr<Board>> boards_;

  std::shared_mutex namesMutex_;
  std::unordered_map<std::string, Name> names_;
  uint64_t renames_ = 0;

  std::mutex loaderMutex_;
  std::condition_variable loaderWake_;
  std::vector<BoardKey> toLoad_;     // boards with no copy yet
  std::vector<BoardKey> toRefresh_;  // boards to read again
  bool stopping_ = false;
  std::thread firstLoader_;
  std::thread loader_;
};

}  // namespace server
