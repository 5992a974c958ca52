#include "server/leaderboard_view.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace server {
namespace {

using SteadyClock = std::chrono::steady_clock;

// How much nicer the thread that reads the boards again runs. A board's first read runs at the
// process's priority on a thread of its own: until it is done, the board's reads go to the store.
constexpr int kLoaderNice = 5;
// The loader wakes at least this often to drop the boards nobody reads any more.
constexpr auto kSweepEvery = std::chrono::seconds(1);

struct Rank {
  int64_t score;
  int64_t reachedAt;
  std::string accountId;
};

// Board order: the higher score first, then the one reached first, then the account id.
struct BoardOrder {
  bool operator()(const Rank& a, const Rank& b) const {
    if (a.score != b.score) return a.score > b.score;
    if (a.reachedAt != b.reachedAt) return a.reachedAt < b.reachedAt;
    return a.accountId < b.accountId;
  }
};

// An ordered set that also finds an entry's place and the entry at a place, in log time.
using Ranking = __gnu_pbds::tree<Rank, __gnu_pbds::null_type, BoardOrder, __gnu_pbds::rb_tree_tag,
                                 __gnu_pbds::tree_order_statistics_node_update>;

struct Offer {
  std::string accountId;
  int64_t score;
  int64_t at;
};

}  // namespace

struct LeaderboardView::Board {
  struct Scores {
    Ranking ranking;
    std::unordered_map<std::string, std::pair<int64_t, int64_t>> byAccount;  // score, reached

    void Raise(const Offer& offer) {
      auto [it, added] = byAccount.try_emplace(offer.accountId, offer.score, offer.at);
      if (!added) {
        if (it->second.first >= offer.score) return;
        ranking.erase(Rank{it->second.first, it->second.second, offer.accountId});
        it->second = {offer.score, offer.at};
      }
      ranking.insert(Rank{offer.score, offer.at, offer.accountId});
    }
  };

  // The copy and the offers made while a new one is being read, to be applied to it. A new copy
  // takes the old one's place by a pointer's swap (the readers wait for no copying).
  std::shared_mutex data;
  std::unique_ptr<Scores> scores = std::make_unique<Scores>();
  bool recording = false;
  std::vector<Offer> pending;

  // Its reading from the store.
  std::mutex state;
  bool ready = false;    // a copy is in place
  bool loading = false;  // a read from the store runs
  SteadyClock::time_point loadedAt{};
  SteadyClock::time_point lastRead{};
};

LeaderboardView::LeaderboardView(Store& store, Options options)
    : store_(store),
      options_(options),
      firstLoader_([this] { RunLoader(false); }),
      loader_([this] { RunLoader(true); }) {}

LeaderboardView::~LeaderboardView() {
  {
    std::lock_guard lock(loaderMutex_);
    stopping_ = true;
  }
  loaderWake_.notify_all();
  firstLoader_.join();
  loader_.join();
}

std::shared_ptr<LeaderboardView::Board> LeaderboardView::BoardFor(const BoardKey& key) {
  std::lock_guard lock(boardsMutex_);
  std::shared_ptr<Board>& board = boards_[key];
  if (!board) board = std::make_shared<Board>();
  return board;
}

std::shared_ptr<LeaderboardView::Board> LeaderboardView::ReadyBoard(const BoardKey& key) {
  std::shared_ptr<Board> board = BoardFor(key);
  std::unique_lock lock(board->state);
  board->lastRead = SteadyClock::now();
  const bool ready = board->ready;
  if (!board->loading && (!ready || board->lastRead - board->loadedAt >= options_.refresh)) {
    board->loading = true;
    lock.unlock();
    {
      std::lock_guard wake(loaderMutex_);
      (ready ? toRefresh_ : toLoad_).push_back(key);
    }
    loaderWake_.notify_all();
  }
  return ready ? board : nullptr;
}

void LeaderboardView::Load(const BoardKey& key, Board& board) {
  {
    std::unique_lock data(board.data);
    board.recording = true;
    board.pending.clear();
  }
  uint64_t renamesBefore;
  {
    std::shared_lock names(namesMutex_);
    renamesBefore = renames_;
  }
  std::vector<BoardScore> rows;
  try {
    rows = store_.BoardScores(std::get<0>(key), std::get<1>(key), std::get<2>(key));
  } catch (...) {
    std::unique_lock data(board.data);
    board.recording = false;
    board.pending.clear();
    throw;
  }
  auto fresh = std::make_unique<Board::Scores>();
  fresh->byAccount.reserve(rows.size());
  for (const BoardScore& row : rows) fresh->Raise({row.accountId, row.score, row.reachedAt});
  {
    // Only the names that changed are written (the reads wait meanwhile); one renamed since the
    // read began is newer than the one read.
    std::vector<BoardScore*> changed;
    {
      std::shared_lock names(namesMutex_);
      for (BoardScore& row : rows) {
        auto it = names_.find(row.accountId);
        if (it == names_.end() || it->second.displayName != row.displayName) changed.push_back(&row);
      }
    }
    std::unique_lock names(namesMutex_);
    for (BoardScore* row : changed) {
      Name& name = names_[row->accountId];
      if (name.renamed <= renamesBefore) name = {std::move(row->displayName), 0};
    }
  }
  {
    std::unique_lock data(board.data);
    for (const Offer& offer : board.pending) fresh->Raise(offer);
    board.scores.swap(fresh);
    board.recording = false;
    board.pending.clear();
  }
  fresh.reset();  // the old copy, freed with no lock held
  std::lock_guard state(board.state);
  board.ready = true;
  board.loading = false;
  board.loadedAt = SteadyClock::now();
}

void LeaderboardView::RunLoader(bool refreshing) {
  if (refreshing) {
    // Background work: the reads and the requests go first.
    const auto thread = static_cast<id_t>(gettid());
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, thread);
    if (errno == 0) setpriority(PRIO_PROCESS, thread, std::min(19, nice + kLoaderNice));
  }
  std::vector<BoardKey>& queue = refreshing ? toRefresh_ : toLoad_;
  std::unique_lock lock(loaderMutex_);
  for (;;) {
    loaderWake_.wait_for(lock, kSweepEvery, [&] { return stopping_ || !queue.empty(); });
    if (stopping_) return;
    std::vector<BoardKey> keys;
    keys.swap(queue);
    lock.unlock();
    for (const BoardKey& key : keys) {
      std::shared_ptr<Board> board = BoardFor(key);
      try {
        Load(key, *board);
      } catch (const SqlError& e) {
        // The present copy stays; the next read asks again.
        std::fprintf(stderr, "trainer-server: leaderboard %s not read again: %s\n",
                     std::get<1>(key).c_str(), e.what());
        std::lock_guard state(board->state);
        board->loading = false;
      }
    }
    // Boards nobody reads any more.
    const auto now = SteadyClock::now();
    if (refreshing) {
      std::lock_guard boards(boardsMutex_);
      for (auto it = boards_.begin(); it != boards_.end();) {
        std::lock_guard state(it->second->state);
        const bool idle = !it->second->loading && now - it->second->lastRead >= options_.idle;
        it = idle ? boards_.erase(it) : std::next(it);
      }
    }
    lock.lock();
  }
}

std::optional<std::string> LeaderboardView::NameOf(const std::string& accountId) {
  {
    std::shared_lock names(namesMutex_);
    auto it = names_.find(accountId);
    if (it != names_.end()) return it->second.displayName;
  }
  return LookUpName(accountId);
}

std::optional<std::string> LeaderboardView::LookUpName(const std::string& accountId) {
  uint64_t renamesBefore;
  {
    std::shared_lock names(namesMutex_);
    renamesBefore = renames_;
  }
  std::optional<AccountRecord> account = store_.FindAccount(accountId);
  std::optional<std::string> name = account ? account->displayName : std::nullopt;
  std::unique_lock names(namesMutex_);
  Name& kept = names_[accountId];
  if (kept.renamed <= renamesBefore) kept = {name, 0};
  return kept.displayName;
}

std::vector<LeaderboardEntry> LeaderboardView::Top(const std::string& titleId,
                                                   const std::string& statistic,
                                                   int64_t periodKey, int limit) {
  std::shared_ptr<Board> board = ReadyBoard({titleId, statistic, periodKey});
  if (!board) return store_.TopScores(titleId, statistic, periodKey, limit);
  std::vector<LeaderboardEntry> out;
  {
    std::shared_lock data(board->data);
    const Ranking& ranking = board->scores->ranking;
    for (auto it = ranking.begin(); it != ranking.end() && static_cast<int>(out.size()) < limit; ++it)
      out.push_back({it->accountId, std::nullopt, static_cast<int64_t>(out.size()), it->score});
  }
  for (LeaderboardEntry& e : out) e.displayName = NameOf(e.accountId);
  return out;
}

std::vector<LeaderboardEntry> LeaderboardView::Around(const std::string& titleId,
                                                      const std::string& statistic,
                                                      int64_t periodKey,
                                                      const std::string& accountId, int limit) {
  if (limit <= 0) return {};
  std::shared_ptr<Board> board = ReadyBoard({titleId, statistic, periodKey});
  if (!board) return store_.ScoresAround(titleId, statistic, periodKey, accountId, limit);
  const int64_t others = limit - 1;
  std::vector<LeaderboardEntry> out;
  {
    std::shared_lock data(board->data);
    const Ranking& ranking = board->scores->ranking;
    const auto size = static_cast<int64_t>(ranking.size());
    auto own = board->scores->byAccount.find(accountId);
    int64_t place = size, score = 0, above = 0, below = 0;
    if (own == board->scores->byAccount.end()) {
      // Placed last, after the lowest entries.
      above = std::min(others, size);
    } else {
      score = own->second.first;
      place = static_cast<int64_t>(
          ranking.order_of_key(Rank{own->second.first, own->second.second, accountId}));
      // Half on each side; more of one side only where the other ends first.
      const int64_t half = (others + 1) / 2;
      above = std::min(half, place);
      below = std::min(half, size - 1 - place);
      if (above < half && below == half)
        below = std::min(others - above, size - 1 - place);
      else if (below < half && above == half)
        above = std::min(others - below, place);
      // The account in the middle where both sides have enough; the other side fills the rest.
      const int64_t wantAbove = std::min(above, others / 2);
      below = std::min(below, others - wantAbove);
      above = std::min(above, others - below);
    }
    out.reserve(static_cast<size_t>(above + 1 + below));
    auto it = ranking.find_by_order(static_cast<size_t>(place - above));
    for (int64_t p = place - above; p < place; ++p, ++it)
      out.push_back({it->accountId, std::nullopt, p, it->score});
    out.push_back({accountId, std::nullopt, place, score});
    if (own != board->scores->byAccount.end()) ++it;
    for (int64_t p = place + 1; p <= place + below; ++p, ++it)
      out.push_back({it->accountId, std::nullopt, p, it->score});
  }
  for (LeaderboardEntry& e : out) e.displayName = NameOf(e.accountId);
  return out;
}

void LeaderboardView::Raise(const std::string& titleId, const std::string& statistic,
                            int64_t periodKey, const std::string& accountId, int64_t score,
                            int64_t at) {
  std::shared_ptr<Board> board;
  {
    std::lock_guard lock(boardsMutex_);
    auto it = boards_.find({titleId, statistic, periodKey});
    if (it == boards_.end()) return;  // read from the store when it is first asked for
    board = it->second;
  }
  const Offer offer{accountId, score, at};
  {
    std::unique_lock data(board->data);
    board->scores->Raise(offer);
    if (board->recording) board->pending.push_back(offer);
  }
  // A player new to the boards: its name is looked up here, not by the reads.
  bool known;
  {
    std::shared_lock names(namesMutex_);
    known = names_.count(accountId) > 0;
  }
  if (!known) LookUpName(accountId);
}

void LeaderboardView::Rename(const std::string& accountId,
                             const std::optional<std::string>& displayName) {
  std::unique_lock names(namesMutex_);
  names_[accountId] = {displayName, ++renames_};
}

bool LeaderboardView::InMemory(const std::string& titleId, const std::string& statistic,
                               int64_t periodKey) {
  std::shared_ptr<Board> board;
  {
    std::lock_guard lock(boardsMutex_);
    auto it = boards_.find({titleId, statistic, periodKey});
    if (it == boards_.end()) return false;
    board = it->second;
  }
  std::lock_guard state(board->state);
  return board->ready;
}

}  // namespace server
