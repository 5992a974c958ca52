#pragma once
// The service's data, written once on top of `Database` for both engines: titles, accounts and
// their login links, sessions, player and title data, player events, rate-limit counters, the
// account-recovery outbox, game logs and leaderboard scores.
//
// - Every method is one statement or one transaction; the store keeps no state of its own, so
//   any number of server processes can share one database.
// - Times are milliseconds since 1970 (UTC), passed in by the caller (the service's clock).
// - Ids, ticket hashes and password hashes are made by the caller; the store only keeps them.
// - Failures of the engine propagate as SqlError.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/storage/database.h"
#include "server/storage/log_tally.h"

namespace server {

// How a login finds its account: by a custom id, by an Android or iOS device id, or by the
// stand-in operator's user id (the link made from a confirmed operator session).
enum class LinkKind { CustomId, AndroidDevice, IosDevice, Operator };
std::string_view LinkKindName(LinkKind kind);  // "custom", "android", "ios", "operator"

struct AccountRecord {
  std::string id;
  std::string titleId;
  int64_t createdAt = 0;
  int64_t lastLoginAt = 0;
  std::optional<std::string> displayName;
  std::optional<std::string> username;
  std::optional<std::string> email;
  std::optional<std::string> passwordHash;
  std::optional<std::string> language;
};

struct LinkRecord {
  LinkKind kind;
  std::string linkId;
};

struct SessionRecord {
  std::string ticketHash;
  std::string accountId;
  std::string titleId;
  int64_t expiresAt = 0;
  int64_t clockOffsetMs = 0;  // the account's clock (see ClockOffset)
};

struct DataRecord {
  std::string key;
  std::string value;
  int64_t updatedAt = 0;
};

struct OutboxRecord {
  int64_t id = 0;
  std::string titleId;
  std::string accountId;
  std::string recipient;
  std::string templateId;
  std::string payload;
  int64_t createdAt = 0;
};

// A user of the stand-in card-room operator. The id is the operator's web id.
struct OperatorUserRecord {
  std::string id;
  std::string username;
  std::string email;
  std::optional<std::string> passwordHash;  // none for a user made by a debug session
  std::string birthDate;                    // "YYYY-MM-DD"
  std::string market;
  int64_t createdAt = 0;
  std::optional<int64_t> rmCompletedAt;  // the real-money form was completed
};

struct OperatorSessionRecord {
  std::string tokenHash;
  std::string signatureHash;
  std::string userId;
  int64_t createdAt = 0;
  int64_t expiresAt = 0;
};

// A game log the service accepted, ready to be stored.
struct GameLogEntry {
  std::string key;  // unique per account: a resent log carries the key it was first sent with
  std::string gameType;
  int64_t totalScore = 0;
  std::string body;  // the log's text as the client sent it
  // The leaderboards it counts on: statistic name and period key.
  std::vector<std::pair<std::string, int64_t>> boards;
  int64_t playMs = 0;  // the least time its game took, charged to the account's play budget
  // What it adds to the account's tallies of its game.
  LogFigures figures;
  // When its game was played (player's clock), as its history shows it; 0: the batch's time.
  int64_t playedAt = 0;
};

// A log the service refused, kept with the reason: its beginning, its length and its hash, so
// that what a client sent can be recognised without keeping all of it. An account keeps its
// newest `kRejectedLogsPerAccount` (older ones are dropped); the same text is kept once.
struct RejectedGameLog {
  std::string reason;
  std::string head;     // the first `kRejectedLogHeadBytes` of the text, in whole characters
  int64_t length = 0;   // of the whole text, in bytes
  std::string sha256;   // of the whole text
};
inline constexpr size_t kRejectedLogHeadBytes = 4096;
inline constexpr int64_t kRejectedLogsPerAccount = 100;

// The play time an account's logs may add up to: a sliding allowance of `limitMs` per day
// that refills continuously (0: no bound).
struct PlayBudget {
  int64_t limitMs = 0;
};
inline constexpr int64_t kPlayBudgetWindowMs = 24LL * 60 * 60 * 1000;

enum class LogOutcome { Added, AlreadyRecorded, OverBudget };

struct StoredGameLog {
  int64_t playedAt = 0;
  std::string body;
};

// The newest logs of a game an account's statistics are read with.
inline constexpr size_t kLatestGameLogs = 15;

// What an account's statistics of a game are worked out from (see log_tally.h).
struct StoredStats {
  LogTally allTime;
  // The tallies of the days (months) asked for that hold logs, by day (month) number.
  std::vector<std::pair<int64_t, LogTally>> days;
  std::vector<std::pair<int64_t, LogTally>> months;
  std::vector<StoredGameLog> latest;  // the newest logs, oldest first
};

struct LeaderboardEntry {
  std::string accountId;
  std::optional<std::string> displayName;
  int64_t position = 0;  // 0 for the best
  int64_t score = 0;
};

// An account's best score on a board, with when it was reached (ties: the earlier first).
struct BoardScore {
  std::string accountId;
  std::optional<std::string> displayName;
  int64_t score = 0;
  int64_t reachedAt = 0;
};

// The accounts that logins may make: at most `perWindow` counted on `scope` (a rate-limit
// counter, see Store::Hit) in a window of `windowMs` (0: no bound).
struct AccountCreationLimit {
  std::string scope;
  int64_t perWindow = 0;
  int64_t windowMs = 0;
};

// What one account's player data may hold (0: no bound): keys, and bytes of all its keys and
// values together.
struct PlayerDataCaps {
  int64_t keys = 0;
  int64_t bytes = 0;
};
enum class DataWrite { Written, TooManyKeys, TooManyBytes };

// What one account's player events may add up to per day (UTC; 0: no bound): how many, and the
// bytes of their names and bodies.
struct PlayerEventCaps {
  int64_t perDay = 0;
  int64_t bytesPerDay = 0;
};

class SessionCache;

class Store {
 public:
  explicit Store(Database& db);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  Database& Db() { return db_; }

  // --- titles and title data
  // Records the title when it is new.
  void EnsureTitle(const std::string& titleId, int64_t now);
  bool TitleExists(const std::string& titleId);
  void SetTitleData(const std::string& titleId, const std::string& key, const std::string& value,
                    int64_t now);
  // The entries among `keys` that exist, in the order of `keys`.
  std::vector<DataRecord> GetTitleData(const std::string& titleId,
                                       const std::vector<std::string>& keys);
  // Every entry of the title, by key.
  std::vector<DataRecord> AllTitleData(const std::string& titleId);

  // --- accounts
  std::optional<AccountRecord> FindAccount(const std::string& accountId);
  std::optional<AccountRecord> FindAccountByEmail(const std::string& titleId,
                                                  const std::string& emailKey);

  struct LinkLogin {
    AccountRecord account;
    bool created = false;
    // No account was made: the creation limit's count is reached (no session either).
    bool refused = false;
  };
  struct NewSession {
    std::string ticketHash;
    int64_t expiresAt = 0;
  };
  // The account linked to (kind, linkId) in the title, with a new session and its last login
  // set to `now`, in one transaction. When none is linked and `create` is set, a new account
  // `newAccountId` is made with that link, counted on `limit` in the same transaction (refused,
  // with nothing made, when its count is reached); two logins racing to create the same link
  // end with one account. Absent (and no session) when none is linked and `create` is not set.
  std::optional<LinkLogin> LoginWithLink(const std::string& titleId, LinkKind kind,
                                         const std::string& linkId,
                                         const std::string& deviceModel, bool create,
                                         const std::string& newAccountId,
                                         const NewSession& session, int64_t now,
                                         const AccountCreationLimit& limit = {});
  // The oldest link of each kind, in the order CustomId, AndroidDevice, IosDevice.
  std::vector<LinkRecord> FirstLinks(const std::string& accountId);

  enum class CredentialsResult { Added, AlreadySet, UsernameTaken, EmailTaken, NoAccount };
  // Sets user name, e-mail and password hash on an account that has none of them yet.
  CredentialsResult AddCredentials(const std::string& accountId, const std::string& username,
                                   const std::string& email, const std::string& emailKey,
                                   const std::string& passwordHash);
  bool SetDisplayName(const std::string& accountId, const std::string& displayName);
  bool SetLanguage(const std::string& accountId, const std::string& language);
  bool SetPasswordHash(const std::string& accountId, const std::string& passwordHash);

  // --- sessions
  // A new session for the account, whose last login becomes `now`.
  void AddSession(const std::string& accountId, const std::string& titleId,
                  const NewSession& session, int64_t now);
  // The session when it exists and has not expired at `now`, with its account's clock. Found
  // sessions are kept for a few seconds (session_cache.h): a session ended or an account's
  // clock moved through another Store of the same database shows within that time.
  std::optional<SessionRecord> FindSession(const std::string& ticketHash, int64_t now);
  void DeleteSession(const std::string& ticketHash);
  void DeleteSessionsOf(const std::string& accountId);

  // --- player data and events
  // Writes every pair in one transaction (all or none). Nothing is written when the account's
  // data would pass a cap and hold more than before (more keys, or more bytes).
  DataWrite SetPlayerData(const std::string& accountId,
                          const std::vector<std::pair<std::string, std::string>>& entries,
                          int64_t now, const PlayerDataCaps& caps = {});
  // The entries among `keys` that exist, in the order of `keys`.
  std::vector<DataRecord> GetPlayerData(const std::string& accountId,
                                        const std::vector<std::string>& keys);
  // The new event's id; absent, with nothing stored, when it would pass the day's caps.
  std::optional<int64_t> AddPlayerEvent(const std::string& accountId, const std::string& name,
                                        const std::string& body, int64_t now,
                                        const PlayerEventCaps& caps = {});
  int64_t CountPlayerEvents(const std::string& accountId);

  // --- rate limits: counters in fixed windows that start with their first hit
  // Counts one hit on `scope` and returns the hits in its current window.
  int64_t Hit(const std::string& scope, int64_t now, int64_t windowMs);
  // The hits in the current window (0 when it has ended).
  int64_t Hits(const std::string& scope, int64_t now, int64_t windowMs);
  void ClearHits(const std::string& scope);

  // --- account recovery
  // Stores the token and the mail that carries it in one transaction. The mail (whose payload
  // holds the token in clear) lives as long as the token: it is removed when the token is
  // used, and by `PurgeExpired` once the token has expired or the mail was sent.
  void AddRecovery(const std::string& tokenHash, const OutboxRecord& mail, int64_t expiresAt);
  // The account of an unused, unexpired token, which is marked used (its mail is removed);
  // absent otherwise.
  std::optional<std::string> ConsumeRecoveryToken(const std::string& tokenHash, int64_t now);
  // The newest mails of the title first.
  std::vector<OutboxRecord> Outbox(const std::string& titleId, int limit);
  // For the mail sender: the mail went out; its payload's "Token" is blanked at once. False
  // when there is no such mail.
  bool MarkMailSent(int64_t mailId, int64_t now);

  // --- game logs, leaderboards and the player's clock (store_games.cpp)
  // The milliseconds the account's clock runs ahead of the service's (days skipped); 0 for an
  // unknown account.
  int64_t ClockOffset(const std::string& accountId);
  // Moves the account's clock ahead by `ms`; the new offset, or absent for an unknown account.
  std::optional<int64_t> AdvanceClock(const std::string& accountId, int64_t ms);
  // In one transaction: stores the entries whose key the account has not used before (played at
  // `playedAt`, in their order) while the account's play budget lasts, adds their figures to
  // the account's tallies, raises the account's scores on their boards to the best of those
  // stored (an equal score keeps its earlier time), and keeps the rejected logs. A new entry
  // that does not fit in the budget is OverBudget, and so is every new entry after it (they are
  // stored in the order played). The keys among `entries` must differ. Batches of one account
  // are stored one after the other.
  std::vector<LogOutcome> AddGameLogs(const std::string& accountId, const std::string& titleId,
                                      const std::vector<GameLogEntry>& entries, int64_t playedAt,
                                      const std::vector<RejectedGameLog>& rejected, int64_t now,
                                      const PlayBudget& budget = {});
  // From one state of the database: the account's tallies of the game over all time, of the
  // days `firstDay`..`lastDay` and of the months `firstMonth`..`lastMonth`, and its newest
  // kLatestGameLogs logs of the game.
  StoredStats GameStatsOf(const std::string& accountId, const std::string& gameType,
                          int64_t firstDay, int64_t lastDay, int64_t firstMonth, int64_t lastMonth);
  // The board's best entries: by score, then who reached it first.
  std::vector<LeaderboardEntry> TopScores(const std::string& titleId, const std::string& statistic,
                                          int64_t periodKey, int limit);
  // At most `limit` entries around the account, in board order, with their positions. An
  // account without an entry on the board is placed last, with a score of 0.
  std::vector<LeaderboardEntry> ScoresAround(const std::string& titleId,
                                             const std::string& statistic, int64_t periodKey,
                                             const std::string& accountId, int limit);
  // Every entry of the board, in no particular order (store_boards.cpp).
  std::vector<BoardScore> BoardScores(const std::string& titleId, const std::string& statistic,
                                      int64_t periodKey);

  // --- the stand-in operator (store_operator.cpp)
  enum class OperatorJoinResult { Added, UsernameTaken, EmailTaken };
  OperatorJoinResult AddOperatorUser(const OperatorUserRecord& user, const std::string& usernameKey,
                                     const std::string& emailKey);
  std::optional<OperatorUserRecord> FindOperatorUser(const std::string& userId);
  std::optional<OperatorUserRecord> FindOperatorUserByName(const std::string& usernameKey);
  void AddOperatorSession(const OperatorSessionRecord& session);
  // The session when it exists, has not ended and has not expired at `now`.
  std::optional<OperatorSessionRecord> FindOperatorSession(const std::string& tokenHash, int64_t now);
  void EndOperatorSession(const std::string& tokenHash, int64_t now);
  // Keeps the form's details (JSON) and marks it completed; false for an unknown user.
  bool CompleteRealMoneyForm(const std::string& userId, const std::string& detailsJson, int64_t now);

  enum class OperatorLinkResult { Linked, AlreadyLinked, UserLinkedElsewhere, AccountLinkedElsewhere, NoAccount };
  // Links the operator user to the account in the account's title, in one transaction. A new
  // link also sets the account's display name to the operator user name and, when the account
  // has no e-mail address and no other account of the title uses it, the operator's address.
  OperatorLinkResult LinkOperatorUser(const std::string& accountId, const std::string& userId,
                                      const std::string& displayName, const std::string& email,
                                      const std::string& emailKey, int64_t now);
  // The operator user linked to the account, when there is one.
  std::optional<std::string> OperatorUserOf(const std::string& accountId);

  struct PrizeClaim {
    std::string accountId;
    int64_t prizeIndex = 0;
    std::string prizeId;
    std::string operatorUserId;
    std::string ipAddress;
    std::string clientAddress;
  };
  enum class ClaimResult { Granted, AlreadyGranted, SlotTaken };
  // Records the claim and writes it into the account's "ClaimedPrizes" player data (a JSON
  // array of `slots` texts) in one transaction. The same prize claimed again in its slot is
  // AlreadyGranted; another prize in a claimed slot is SlotTaken.
  ClaimResult ClaimPrize(const PrizeClaim& claim, size_t slots, int64_t now);
  // Claimed prize ids by slot (empty texts for the others), `slots` long.
  std::vector<std::string> ClaimedPrizes(const std::string& accountId, size_t slots);

  // Deletes expired sessions and recovery tokens, the mails of expired tokens and sent mails,
  // ended rate-limit windows, play budgets that have refilled and the event counts of past
  // days.
  void PurgeExpired(int64_t now, int64_t rateWindowMs);

 private:
  // LoginWithLink's transaction; `counted` counts a new account on its limit.
  std::optional<LinkLogin> LoginOrCreate(const std::string& titleId, const std::string& kindName,
                                         const std::string& linkId, const std::string& deviceModel,
                                         bool create, const std::string& newAccountId,
                                         const NewSession& session, int64_t now,
                                         const std::function<bool(SqlConnection&)>& counted);

  Database& db_;
  std::unique_ptr<SessionCache> sessions_;
};

// Counts the players of every leaderboard per band of scores (see store_games.cpp), for the
// boards stored before the bands were kept; the bands must be empty.
void CountLeaderboardBands(SqlConnection& sql);

// Adds the figures of an account's logs of one game (id and figures) to its tallies, one log
// after the other in the order given (the order they were stored), within the caller's
// transaction.
void AddToTallies(SqlConnection& sql, const std::string& accountId, const std::string& gameType,
                  const std::vector<std::pair<int64_t, const LogFigures*>>& logs);

}  // namespace server
