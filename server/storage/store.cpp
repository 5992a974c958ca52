/*
 * Stores accounts, login links, sessions, title and player data, events, rate counters and
 * recovery mail through SQL meant to run on both SQLite and PostgreSQL. Each write goes through
 * db_.Transact, so the statements inside one call commit or roll back together. A login finds or
 * makes an account and inserts a session row under the ticket's hash; FindSession later resolves
 * that hash, from the in-memory session cache first and then from the database. Deleting sessions
 * therefore has to touch both, the database before the cache. The caller passes the current time
 * in as milliseconds, and expiry, rate windows and day numbers are all worked out from it.
 */
#include "server/storage/store.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <map>

#include "server/storage/session_cache.h"

#include <nlohmann/json.hpp>

namespace server {
namespace {

// Dividing a millisecond time by this gives a whole day number: 90,000,000 / 86,400,000 is day 1.
// AddPlayerEvent and PurgeExpired must use the same divisor, or live day counts would be purged.
constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;

// The order is tied to the column indexes in ReadAccount, so a column added or moved here needs
// the same change there. Queries using this list must alias accounts as "a"; the prefix also keeps
// title_id and created_at unambiguous when account_links is joined.
constexpr const char* kAccountColumns =
    "a.id, a.title_id, a.created_at, a.last_login_at, a.display_name, a.username, a.email, "
    "a.password_hash, a.language";

// Reads by position, so it fits only rows selected with kAccountColumns. The last five columns may
// be NULL: an account made by a link login starts without a name, credentials or language.
AccountRecord ReadAccount(const SqlRow& row) {
  AccountRecord a;
  a.id = row.Text(0);
  a.titleId = row.Text(1);
  a.createdAt = row.Int(2);
  a.lastLoginAt = row.Int(3);
  a.displayName = row.OptionalText(4);
  a.username = row.OptionalText(5);
  a.email = row.OptionalText(6);
  a.passwordHash = row.OptionalText(7);
  a.language = row.OptionalText(8);
  return a;
}

std::optional<AccountRecord> FirstAccount(const SqlResult& result) {
  if (result.rows.empty()) return std::nullopt;
  return ReadAccount(result.rows.front());
}

// Built once on first use and shared by both lookups in LoginOrCreate, so the two cannot drift
// apart. The parameters are title id, link kind name and link id, in that order.
const std::string& FindLinkedSql() {
  static const std::string sql = std::string("SELECT ") + kAccountColumns +
                                 " FROM account_links l JOIN accounts a ON a.id = l.account_id"
                                 " WHERE l.title_id = $1 AND l.kind = $2 AND l.link_id = $3";
  return sql;
}

}  // namespace

// The cache starts empty, so after a restart the first check of each ticket reads the database.
// The constructor and destructor are defined where SessionCache is a complete type, which
// unique_ptr needs to delete it.
Store::Store(Database& db) : db_(db), sessions_(std::make_unique<SessionCache>()) {}
Store::~Store() = default;

// These strings are stored in account_links.kind and compared in queries, so changing one would
// cut existing rows off from their logins. The views point at literals and stay valid for the life
// of the program.
std::string_view LinkKindName(LinkKind kind) {
  switch (kind) {
    case LinkKind::CustomId: return "custom";
    case LinkKind::AndroidDevice: return "android";
    case LinkKind::IosDevice: return "ios";
    case LinkKind::Operator: return "operator";
  }
  // Reached only by a value outside the enumerators listed above.
  return "custom";
}

// --- titles and title data

void Store::EnsureTitle(const std::string& titleId, int64_t now) {
  // Can be repeated: for a title that already exists the insert does nothing and the first
  // created_at stays.
  db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    sql.Execute("INSERT INTO titles (id, created_at) VALUES ($1, $2) ON CONFLICT (id) DO NOTHING",
                {titleId, now});
  });
}

bool Store::TitleExists(const std::string& titleId) {
  return !db_.Query("SELECT 1 FROM titles WHERE id = $1", {titleId}).rows.empty();
}

void Store::SetTitleData(const std::string& titleId, const std::string& key,
                         const std::string& value, int64_t now) {
  db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    sql.Execute(
        "INSERT INTO title_data (title_id, data_key, value, updated_at) VALUES ($1, $2, $3, $4)"
        " ON CONFLICT (title_id, data_key) DO UPDATE SET value = excluded.value,"
        " updated_at = excluded.updated_at",
        {titleId, key, value, now});
  });
}

std::vector<DataRecord> Store::GetTitleData(const std::string& titleId,
                                            const std::vector<std::string>& keys) {
  // The result follows the order of the requested keys and leaves out those with no row, so it can
  // be shorter than the request. Callers must match on the key, not on the position.
  return db_.Read([&](SqlConnection& sql) {
    std::vector<DataRecord> out;
    for (const std::string& key : keys) {
      SqlResult r = sql.Execute(
          "SELECT value, updated_at FROM title_data WHERE title_id = $1 AND data_key = $2",
          {titleId, key});
      if (!r.rows.empty()) out.push_back({key, r.rows[0].Text(0), r.rows[0].Int(1)});
    }
    return out;
  });
}

// The sort compares bytes, so "B" comes before "a" whichever engine is in use.
std::vector<DataRecord> Store::AllTitleData(const std::string& titleId) {
  std::vector<DataRecord> out;
  SqlResult r = db_.Query("SELECT data_key, value, updated_at FROM title_data WHERE title_id = $1",
                          {titleId});
  for (const SqlRow& row : r.rows) out.push_back({row.Text(0), row.Text(1), row.Int(2)});
  // Sorted here: the engines' text collations differ.
  std::sort(out.begin(), out.end(), [](const DataRecord& a, const DataRecord& b) { return a.key < b.key; });
  return out;
}

// --- accounts

std::optional<AccountRecord> Store::FindAccount(const std::string& accountId) {
  return FirstAccount(db_.Query(
      std::string("SELECT ") + kAccountColumns + " FROM accounts a WHERE a.id = $1", {accountId}));
}

// Matches email_key, not the address as typed, so the caller has to derive the key the same way as
// for AddCredentials. The search stays within one title; the same address in another title is a
// different account.
std::optional<AccountRecord> Store::FindAccountByEmail(const std::string& titleId,
                                                       const std::string& emailKey) {
  return FirstAccount(db_.Query(std::string("SELECT ") + kAccountColumns +
                                    " FROM accounts a WHERE a.title_id = $1 AND a.email_key = $2",
                                {titleId, emailKey}));
}

namespace {
// Runs on the caller's connection, so the session row commits or rolls back with the rest of the
// login.
void InsertSession(SqlConnection& sql, const std::string& accountId, const std::string& titleId,
                   const Store::NewSession& session, int64_t now) {
  sql.Execute(
      "INSERT INTO sessions (ticket_hash, account_id, title_id, created_at, expires_at)"
      " VALUES ($1, $2, $3, $4, $5)",
      {session.ticketHash, accountId, titleId, now, session.expiresAt});
}
}  // namespace

namespace {
// Thrown out of a login's transaction to roll back the account it made.
struct CreationRefused {};
}  // namespace

// Gives nullopt when the link is unknown and `create` is false, a result with only `refused` set
// when the creation limit is reached, and otherwise the account with a new session. The work is in
// LoginOrCreate; this wrapper supplies the limit check and turns its exception into a result.
std::optional<Store::LinkLogin> Store::LoginWithLink(const std::string& titleId, LinkKind kind,
                                                     const std::string& linkId,
                                                     const std::string& deviceModel, bool create,
                                                     const std::string& newAccountId,
                                                     const NewSession& session, int64_t now,
                                                     const AccountCreationLimit& limit) {
  const std::string kindName(LinkKindName(kind));
  // Counts a new account on the limit: the counter's row is written last, so that the logins
  // of one address that make accounts wait for each other only for their commits. False (and
  // nothing counted) when the window's count is reached.
  auto counted = [&](SqlConnection& sql) {
    // A limit of zero or less turns the counting off, and no row is written.
    if (limit.perWindow <= 0) return true;
    // The WHERE makes the upsert touch no row once the limit is reached, and RETURNING then yields
    // nothing. With perWindow 3, creations one to three store hits 1, 2 and 3; the fourth finds 3
    // < 3 false and is refused until the window has ended. The first insert skips the WHERE, which
    // is right because perWindow is at least 1 here.
    return !sql.Execute(
                   "INSERT INTO rate_limits (scope, window_start, hits) VALUES ($1, $2, 1)"
                   " ON CONFLICT (scope) DO UPDATE SET"
                   " hits = CASE WHEN rate_limits.window_start <= $3 THEN 1 ELSE rate_limits.hits + 1 END,"
                   " window_start = CASE WHEN rate_limits.window_start <= $3 THEN $2"
                   " ELSE rate_limits.window_start END"
                   " WHERE rate_limits.window_start <= $3 OR rate_limits.hits < $4 RETURNING hits",
                   {limit.scope, now, now - limit.windowMs, limit.perWindow})
                .rows.empty();
  };
  try {
    // The exception has to pass through Transact to undo the account, link and session, so it is
    // caught out here and not inside the transaction.
    return LoginOrCreate(titleId, kindName, linkId, deviceModel, create, newAccountId, session, now,
                         counted);
  } catch (const CreationRefused&) {
    LinkLogin refused;
    refused.refused = true;
    return refused;
  }
}

std::optional<Store::LinkLogin> Store::LoginOrCreate(
    const std::string& titleId, const std::string& kindName, const std::string& linkId,
    const std::string& deviceModel, bool create, const std::string& newAccountId,
    const NewSession& session, int64_t now, const std::function<bool(SqlConnection&)>& counted) {
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) -> std::optional<LinkLogin> {
    // Shared end of the three successful paths: found, created, and found after losing the race. A
    // new account skips the UPDATE because its INSERT already set last_login_at.
    auto enter = [&](AccountRecord account, bool created) {
      if (!created)
        sql.Execute("UPDATE accounts SET last_login_at = $2 WHERE id = $1", {account.id, now});
      InsertSession(sql, account.id, titleId, session, now);
      // The record was read before the UPDATE, or built by hand, so the new login time is set on
      // the copy as well.
      account.lastLoginAt = now;
      return LinkLogin{std::move(account), created};
    };
    if (auto found = FirstAccount(sql.Execute(FindLinkedSql(), {titleId, kindName, linkId})))
      return enter(*found, false);
    if (!create) return std::nullopt;
    // The account goes in before the link that names it. $3 fills both created_at and
    // last_login_at.
    sql.Execute(
        "INSERT INTO accounts (id, title_id, created_at, last_login_at) VALUES ($1, $2, $3, $3)",
        {newAccountId, titleId, now});
    // The conflict clause decides races between first logins on the same link: affected is 1 for
    // the login that made the link and 0 for one that came too late. An empty device model is
    // stored as NULL.
    SqlResult linked = sql.Execute(
        "INSERT INTO account_links (title_id, kind, link_id, account_id, device_model, created_at)"
        " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (title_id, kind, link_id) DO NOTHING",
        {titleId, kindName, linkId, newAccountId,
         deviceModel.empty() ? SqlParam(nullptr) : SqlParam(deviceModel), now});
    if (linked.affected == 1) {
      // Built from the values just inserted instead of being read back; the optional fields stay
      // unset, as the INSERT named none of them.
      AccountRecord account;
      account.id = newAccountId;
      account.titleId = titleId;
      account.createdAt = now;
      LinkLogin login = enter(std::move(account), true);
      // Only this path counts, so logins to existing accounts never use up the creation limit, and
      // neither does a login that lost the race.
      if (!counted(sql)) throw CreationRefused{};
      return login;
    }
    // Another login created the link first (PostgreSQL waited for it to commit): use its
    // account and drop the one made here.
    sql.Execute("DELETE FROM accounts WHERE id = $1", {newAccountId});
    auto found = FirstAccount(sql.Execute(FindLinkedSql(), {titleId, kindName, linkId}));
    if (!found) throw SqlError(SqlErrorKind::Conflict, "login link vanished during creation");
    return enter(*found, false);
  });
}

// Returns at most one link per kind, the oldest, with link_id settling equal times so that the
// answer is stable. Operator links are not in the list and are never reported.
std::vector<LinkRecord> Store::FirstLinks(const std::string& accountId) {
  return db_.Read([&](SqlConnection& sql) {
    std::vector<LinkRecord> out;
    for (LinkKind kind : {LinkKind::CustomId, LinkKind::AndroidDevice, LinkKind::IosDevice}) {
      SqlResult r = sql.Execute(
          "SELECT link_id FROM account_links WHERE account_id = $1 AND kind = $2"
          " ORDER BY created_at, link_id LIMIT 1",
          {accountId, std::string(LinkKindName(kind))});
      if (!r.rows.empty()) out.push_back({kind, r.rows[0].Text(0)});
    }
    return out;
  });
}

Store::CredentialsResult Store::AddCredentials(const std::string& accountId,
                                               const std::string& username,
                                               const std::string& email,
                                               const std::string& emailKey,
                                               const std::string& passwordHash) {
  // The checks run in a fixed order, so with both the name and the address taken the caller hears
  // only UsernameTaken. Both are tested within the account's own title, which is read from its
  // row.
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    SqlResult current = sql.Execute(
        "SELECT title_id, username, email FROM accounts WHERE id = $1", {accountId});
    if (current.rows.empty()) return CredentialsResult::NoAccount;
    const SqlRow& row = current.rows[0];
    // Either a username or an email is enough to count as set; this method does not complete a
    // half-filled account.
    if (!row.IsNull(1) || !row.IsNull(2)) return CredentialsResult::AlreadySet;
    const std::string titleId = row.Text(0);
    // Checked first so that the update below cannot meet a unique index: a refused statement
    // would end a PostgreSQL transaction.
    if (!sql.Execute("SELECT 1 FROM accounts WHERE title_id = $1 AND username = $2",
                     {titleId, username})
             .rows.empty())
      return CredentialsResult::UsernameTaken;
    if (!sql.Execute("SELECT 1 FROM accounts WHERE title_id = $1 AND email_key = $2",
                     {titleId, emailKey})
             .rows.empty())
      return CredentialsResult::EmailTaken;
    try {
      sql.Execute(
          "UPDATE accounts SET username = $2, email = $3, email_key = $4, password_hash = $5"
          " WHERE id = $1 AND username IS NULL AND email IS NULL",
          {accountId, username, email, emailKey, passwordHash});
    } catch (const SqlError& e) {
      // A concurrent request took the name or address between the checks and the update.
      if (e.Kind() == SqlErrorKind::UniqueViolation) throw SqlError(SqlErrorKind::Conflict, e.what());
      // Other SQL errors keep their kind; only the unique violation is turned into a Conflict.
      throw;
    }
    return CredentialsResult::Added;
  });
}

// False means that no account has this id. Writing the value already stored still gives true,
// because both engines count matched rows. SetLanguage and SetPasswordHash work the same way.
bool Store::SetDisplayName(const std::string& accountId, const std::string& displayName) {
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    return sql.Execute("UPDATE accounts SET display_name = $2 WHERE id = $1",
                       {accountId, displayName})
               .affected == 1;
  });
}

bool Store::SetLanguage(const std::string& accountId, const std::string& language) {
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    return sql.Execute("UPDATE accounts SET language = $2 WHERE id = $1", {accountId, language})
               .affected == 1;
  });
}

// Changes the hash only. Sessions already open stay valid until they expire or DeleteSessionsOf
// removes them.
bool Store::SetPasswordHash(const std::string& accountId, const std::string& passwordHash) {
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    return sql.Execute("UPDATE accounts SET password_hash = $2 WHERE id = $1",
                       {accountId, passwordHash})
               .affected == 1;
  });
}

// --- sessions

void Store::AddSession(const std::string& accountId, const std::string& titleId,
                       const NewSession& session, int64_t now) {
  // The login time and the session are written together, so a failed session insert leaves
  // last_login_at as it was.
  db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    sql.Execute("UPDATE accounts SET last_login_at = $2 WHERE id = $1", {accountId, now});
    InsertSession(sql, accountId, titleId, session, now);
  });
}

std::optional<SessionRecord> Store::FindSession(const std::string& ticketHash, int64_t now) {
  if (auto kept = sessions_->Find(ticketHash, now)) return kept;
  // Must be read before the query. Keep gets this number along with the session, so a deletion
  // that lands between the read and the Keep can be noticed; taken after the query, it would hide
  // that deletion.
  const uint64_t generation = sessions_->Generation();
  SqlResult r = db_.Query(
      "SELECT s.account_id, s.title_id, s.expires_at, a.clock_offset_ms FROM sessions s"
      " JOIN accounts a ON a.id = s.account_id WHERE s.ticket_hash = $1 AND s.expires_at > $2",
      {ticketHash, now});
  // Unknown and expired tickets look the same to the caller, and neither is cached, so each such
  // check goes to the database. A session whose expires_at equals `now` has already expired.
  if (r.rows.empty()) return std::nullopt;
  SessionRecord session{ticketHash, r.rows[0].Text(0), r.rows[0].Text(1), r.rows[0].Int(2), r.rows[0].Int(3)};
  sessions_->Keep(session, now, generation);
  return session;
}

// The kept sessions are forgotten after the commit: a ticket check that read the database
// before it does not keep what it read (SessionCache::Keep).
void Store::DeleteSession(const std::string& ticketHash) {
  db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    sql.Execute("DELETE FROM sessions WHERE ticket_hash = $1", {ticketHash});
  });
  sessions_->Forget(ticketHash);
}

// Same order as DeleteSession: commit first, then forget, here for all of the account's tickets.
void Store::DeleteSessionsOf(const std::string& accountId) {
  db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    sql.Execute("DELETE FROM sessions WHERE account_id = $1", {accountId});
  });
  sessions_->ForgetAccount(accountId);
}

// --- player data and events

DataWrite Store::SetPlayerData(const std::string& accountId,
                               const std::vector<std::pair<std::string, std::string>>& entries,
                               int64_t now, const PlayerDataCaps& caps) {
  // A cap of zero or less is off. With both off, the sizes are not read and no lock is taken.
  const bool capped = caps.keys > 0 || caps.bytes > 0;
  // SQLite's LENGTH counts characters for text, so the value is cast to a blob to count bytes: "é"
  // in UTF-8 is 1 character but 2 bytes. This has to agree with value.size() below, or stored and
  // new entries would be measured differently.
  const char* valueBytes =
      db_.Engine() == StorageEngine::Sqlite ? "LENGTH(CAST(value AS BLOB))" : "OCTET_LENGTH(value)";
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    if (capped) {
      // The account's writes of player data wait for each other here (SQLite has one writer):
      // each counts what the one before it stored.
      if (db_.Engine() == StorageEngine::Postgres)
        sql.Execute("SELECT 1 FROM accounts WHERE id = $1 FOR NO KEY UPDATE", {accountId});
      std::map<std::string, int64_t> sizes;  // key -> bytes of key and value
      for (const SqlRow& row :
           sql.Execute(std::string("SELECT data_key, ") + valueBytes +
                           " FROM player_data WHERE account_id = $1",
                       {accountId})
               .rows)
        sizes[row.Text(0)] = static_cast<int64_t>(row.Text(0).size()) + row.Int(1);
      auto total = [&] {
        int64_t bytes = 0;
        for (const auto& [key, size] : sizes) bytes += size;
        return bytes;
      };
      const int64_t keysBefore = static_cast<int64_t>(sizes.size()), bytesBefore = total();
      // Lays the new entries over the stored sizes, as the upserts will. An overwritten key is
      // counted once at its new size, and a key given twice counts with its last value. Key "ab"
      // with value "xyz" counts 5 bytes.
      for (const auto& [key, value] : entries)
        sizes[key] = static_cast<int64_t>(key.size() + value.size());
      const int64_t keys = static_cast<int64_t>(sizes.size()), bytes = total();
      // A write is refused only if it goes over the cap and also grows the total, so an account
      // already above a lowered cap can still overwrite or shrink. With a cap of 10 and 12 keys
      // stored, replacing one keeps 12 and passes; adding one makes 13 and is refused. A refusal
      // comes before any entry is written.
      if (caps.keys > 0 && keys > caps.keys && keys > keysBefore) return DataWrite::TooManyKeys;
      if (caps.bytes > 0 && bytes > caps.bytes && bytes > bytesBefore) return DataWrite::TooManyBytes;
    }
    for (const auto& [key, value] : entries)
      sql.Execute(
          "INSERT INTO player_data (account_id, data_key, value, updated_at)"
          " VALUES ($1, $2, $3, $4) ON CONFLICT (account_id, data_key)"
          " DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at",
          {accountId, key, value, now});
    return DataWrite::Written;
  });
}

std::vector<DataRecord> Store::GetPlayerData(const std::string& accountId,
                                             const std::vector<std::string>& keys) {
  return db_.Read([&](SqlConnection& sql) {
    std::vector<DataRecord> out;
    for (const std::string& key : keys) {
      SqlResult r = sql.Execute(
          "SELECT value, updated_at FROM player_data WHERE account_id = $1 AND data_key = $2",
          {accountId, key});
      if (!r.rows.empty()) out.push_back({key, r.rows[0].Text(0), r.rows[0].Int(1)});
    }
    return out;
  });
}

std::optional<int64_t> Store::AddPlayerEvent(const std::string& accountId, const std::string& name,
                                             const std::string& body, int64_t now,
                                             const PlayerEventCaps& caps) {
  const int64_t bytes = static_cast<int64_t>(name.size() + body.size());
  const int64_t day = now / kDayMs;
  // The statement below does not test the size when it inserts the first row or starts a new day,
  // so an event larger than the whole day's cap has to be stopped here.
  if (caps.bytesPerDay > 0 && bytes > caps.bytesPerDay) return std::nullopt;
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) -> std::optional<int64_t> {
    // The count and the event share one transaction, so an event that fails to insert is not
    // counted. A cap that is off is replaced by a huge number, which lets one statement serve all
    // cases.
    if (caps.perDay > 0 || caps.bytesPerDay > 0) {
      // The day's count, moved on only while it stays within the caps (a new day starts again);
      // the account's events wait for each other on its row.
      const int64_t perDay = caps.perDay > 0 ? caps.perDay : INT64_MAX;
      const int64_t bytesPerDay = caps.bytesPerDay > 0 ? caps.bytesPerDay : INT64_MAX / 2;
      // No returned row means the day is full. With a byte cap of 1000 and an event of 300, the
      // stored bytes may be at most 700. With perDay 3, the third event finds 2 and passes, the
      // fourth finds 3 and is refused. A different day number resets both counts to this event
      // alone.
      if (sql.Execute(
                 "INSERT INTO player_event_days (account_id, day, events, bytes) VALUES ($1, $2, 1, $3)"
                 " ON CONFLICT (account_id) DO UPDATE SET"
                 " events = CASE WHEN player_event_days.day = $2 THEN player_event_days.events + 1 ELSE 1 END,"
                 " bytes = CASE WHEN player_event_days.day = $2 THEN player_event_days.bytes + $3 ELSE $3 END,"
                 " day = $2"
                 " WHERE player_event_days.day <> $2 OR (player_event_days.events < $4"
                 " AND player_event_days.bytes <= $5 - $3) RETURNING events",
                 {accountId, day, bytes, perDay, bytesPerDay})
              .rows.empty())
        return std::nullopt;
    }
    SqlResult r = sql.Execute(
        "INSERT INTO player_events (account_id, name, body, created_at) VALUES ($1, $2, $3, $4)"
        " RETURNING id",
        {accountId, name, body, now});
    return r.rows.at(0).Int(0);
  });
}

int64_t Store::CountPlayerEvents(const std::string& accountId) {
  return db_.Query("SELECT COUNT(*) FROM player_events WHERE account_id = $1", {accountId})
      .rows.at(0)
      .Int(0);
}

// --- rate limits

int64_t Store::Hit(const std::string& scope, int64_t now, int64_t windowMs) {
  // Counts without refusing; the caller compares the returned number with its own limit. With a
  // window of 60,000 started at 1,000, a hit at 60,999 still adds to it, and one at 61,000 starts
  // a new window at 1.
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    // Both assignments read the row as it was: a window that has ended starts again at `now`.
    SqlResult r = sql.Execute(
        "INSERT INTO rate_limits (scope, window_start, hits) VALUES ($1, $2, 1)"
        " ON CONFLICT (scope) DO UPDATE SET"
        " hits = CASE WHEN rate_limits.window_start <= $3 THEN 1 ELSE rate_limits.hits + 1 END,"
        " window_start = CASE WHEN rate_limits.window_start <= $3 THEN $2"
        " ELSE rate_limits.window_start END"
        " RETURNING hits",
        {scope, now, now - windowMs});
    return r.rows.at(0).Int(0);
  });
}

// Reads the count without adding to it. The strict > mirrors the <= in Hit, so a window that Hit
// would restart reads as 0 here, even while its row still exists.
int64_t Store::Hits(const std::string& scope, int64_t now, int64_t windowMs) {
  SqlResult r = db_.Query("SELECT hits FROM rate_limits WHERE scope = $1 AND window_start > $2",
                          {scope, now - windowMs});
  return r.rows.empty() ? 0 : r.rows[0].Int(0);
}

void Store::ClearHits(const std::string& scope) {
  db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    sql.Execute("DELETE FROM rate_limits WHERE scope = $1", {scope});
  });
}

// --- account recovery

void Store::AddRecovery(const std::string& tokenHash, const OutboxRecord& mail, int64_t expiresAt) {
  // The token and its mail are stored together, with the same expiry. The token_hash on the outbox
  // row is what lets ConsumeRecoveryToken find the mail again.
  db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    sql.Execute(
        "INSERT INTO recovery_tokens (token_hash, account_id, created_at, expires_at)"
        " VALUES ($1, $2, $3, $4)",
        {tokenHash, mail.accountId, mail.createdAt, expiresAt});
    sql.Execute(
        "INSERT INTO outbox (title_id, account_id, recipient, template_id, payload, created_at,"
        " expires_at, token_hash) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
        {mail.titleId, mail.accountId, mail.recipient, mail.templateId, mail.payload,
         mail.createdAt, expiresAt, tokenHash});
  });
}

std::optional<std::string> Store::ConsumeRecoveryToken(const std::string& tokenHash, int64_t now) {
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) -> std::optional<std::string> {
    // Tests and marks the token in one statement, so of two requests with the same token only one
    // gets the account id; the other finds used_at set. Unknown, used and expired tokens all give
    // nullopt.
    SqlResult r = sql.Execute(
        "UPDATE recovery_tokens SET used_at = $2"
        " WHERE token_hash = $1 AND used_at IS NULL AND expires_at > $2 RETURNING account_id",
        {tokenHash, now});
    if (r.rows.empty()) return std::nullopt;
    // The mail has done its work: its token in clear goes.
    sql.Execute("DELETE FROM outbox WHERE token_hash = $1", {tokenHash});
    return r.rows[0].Text(0);
  });
}

bool Store::MarkMailSent(int64_t mailId, int64_t now) {
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    SqlResult r = sql.Execute("SELECT payload FROM outbox WHERE id = $1", {mailId});
    if (r.rows.empty()) return false;
    // Parsing with exceptions off yields a discarded value for bad JSON, which is not an object,
    // so `blanked` stays empty and the old payload text is dropped entirely.
    nlohmann::ordered_json payload = nlohmann::ordered_json::parse(r.rows[0].Text(0), nullptr, false);
    std::string blanked;
    if (payload.is_object()) {
      if (payload.contains("Token")) payload["Token"] = "";
      // The replace handler keeps dump from throwing on invalid UTF-8, which would roll back the
      // sent mark.
      blanked = payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    sql.Execute("UPDATE outbox SET sent_at = $2, payload = $3 WHERE id = $1", {mailId, now, blanked});
    return true;
  });
}

// Newest mail first, including sent mail that PurgeExpired has not yet removed. The limit must not
// be negative: PostgreSQL rejects that, while SQLite takes it as no limit.
std::vector<OutboxRecord> Store::Outbox(const std::string& titleId, int limit) {
  SqlResult r = db_.Query(
      "SELECT id, title_id, account_id, recipient, template_id, payload, created_at FROM outbox"
      " WHERE title_id = $1 ORDER BY id DESC LIMIT $2",
      {titleId, int64_t{limit}});
  std::vector<OutboxRecord> out;
  for (const SqlRow& row : r.rows)
    out.push_back({row.Int(0), row.Text(1), row.Text(2), row.Text(3), row.Text(4), row.Text(5),
                   row.Int(6)});
  return out;
}

void Store::PurgeExpired(int64_t now, int64_t rateWindowMs) {
  db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    // The <= here is the exact opposite of the > in FindSession, so no session that would still be
    // accepted is deleted. Recovery tokens follow the same rule.
    sql.Execute("DELETE FROM sessions WHERE expires_at <= $1", {now});
    sql.Execute("DELETE FROM recovery_tokens WHERE expires_at <= $1", {now});
    sql.Execute("DELETE FROM outbox WHERE expires_at <= $1 OR sent_at IS NOT NULL", {now});
    sql.Execute("DELETE FROM play_budget WHERE empty_at <= $1", {now});
    sql.Execute("DELETE FROM operator_sessions WHERE expires_at <= $1", {now});
    // One window length is applied to all scopes, so rateWindowMs must be at least as long as the
    // longest window in use; a shorter one would delete counts that are still running.
    sql.Execute("DELETE FROM rate_limits WHERE window_start <= $1", {now - rateWindowMs});
    // Today's rows stay. Dropping older ones changes no result, since AddPlayerEvent starts again
    // at 1 for a new day with or without a row.
    sql.Execute("DELETE FROM player_event_days WHERE day < $1", {now / kDayMs});
  });
}

}  // namespace server
