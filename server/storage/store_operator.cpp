// The stand-in operator's users and sessions, the links of game accounts to operator users, and
// prize claims.

#include <nlohmann/json.hpp>

#include "server/storage/store.h"

namespace server {
namespace {

// Writes each go through one write transaction, so the checks and the changes that depend on them
// stay together, while plain lookups use a single query. Refusals come back as result values
// decided before anything is written. Users and sessions are found by keys and hashes that the
// caller has already computed. A link ties one account to one operator user within a title. Claims
// are kept twice: the prize_claims rows decide what was granted, and a JSON array in player_data
// is brought into line with them on each new grant.
constexpr const char* kUserColumns =
    "id, username, email, password_hash, birth_date, market, created_at, rm_completed_at";

// Reads cells by position, so the indexes must follow the order of kUserColumns: inserting a
// column in the middle there shifts every later index here. No row gives nullopt.
std::optional<OperatorUserRecord> FirstUser(const SqlResult& result) {
  if (result.rows.empty()) return std::nullopt;
  const SqlRow& row = result.rows.front();
  OperatorUserRecord user;
  user.id = row.Text(0);
  user.username = row.Text(1);
  user.email = row.Text(2);
  user.passwordHash = row.OptionalText(3);
  user.birthDate = row.Text(4);
  user.market = row.Text(5);
  user.createdAt = row.Int(6);
  // Stays unset until CompleteRealMoneyForm has stored a time, which keeps "not completed"
  // distinct from a time of 0.
  if (!row.IsNull(7)) user.rmCompletedAt = row.Int(7);
  return user;
}

// Bound as the kind in every account_links statement here, so OperatorUserOf finds exactly the
// rows LinkOperatorUser writes.
const std::string kOperatorKind(LinkKindName(LinkKind::Operator));

// The stored claims array, `slots` long; a value that is not an array of texts starts empty.
std::vector<std::string> ClaimsArray(const std::optional<std::string>& stored, size_t slots) {
  std::vector<std::string> out(slots);
  if (!stored) return out;
  // With exceptions turned off, malformed text yields a discarded value, which fails the array
  // test below instead of throwing.
  auto json = nlohmann::json::parse(*stored, nullptr, false);
  if (!json.is_array()) return out;
  // Positions are kept and extra entries dropped: with 3 slots, ["a", 5, "b", "c"] becomes "a",
  // "", "b".
  for (size_t i = 0; i < slots && i < json.size(); ++i)
    if (json[i].is_string()) out[i] = json[i].get<std::string>();
  return out;
}

}  // namespace

// Uniqueness is judged on the two keys, while the username and email are stored as given. When
// both are taken, the username is the one reported.
Store::OperatorJoinResult Store::AddOperatorUser(const OperatorUserRecord& user,
                                                 const std::string& usernameKey,
                                                 const std::string& emailKey) {
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    // Checked first: a statement refused by a unique index would end a PostgreSQL transaction.
    if (!sql.Execute("SELECT 1 FROM operator_users WHERE username_key = $1", {usernameKey}).rows.empty())
      return OperatorJoinResult::UsernameTaken;
    if (!sql.Execute("SELECT 1 FROM operator_users WHERE email_key = $1", {emailKey}).rows.empty())
      return OperatorJoinResult::EmailTaken;
    // The form's completion time is not stored from the record, even if set there. A user without
    // a password hash gets NULL, which FirstUser reads back as an empty optional.
    sql.Execute(
        "INSERT INTO operator_users (id, username, username_key, email, email_key, password_hash,"
        " birth_date, market, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
        {user.id, user.username, usernameKey, user.email, emailKey,
         user.passwordHash ? SqlParam(*user.passwordHash) : SqlParam(nullptr), user.birthDate,
         user.market, user.createdAt});
    return OperatorJoinResult::Added;
  });
}

std::optional<OperatorUserRecord> Store::FindOperatorUser(const std::string& userId) {
  return FirstUser(db_.Query(
      std::string("SELECT ") + kUserColumns + " FROM operator_users WHERE id = $1", {userId}));
}

// Matches the key and not the displayed name, so the caller must derive it the same way as for
// AddOperatorUser.
std::optional<OperatorUserRecord> Store::FindOperatorUserByName(const std::string& usernameKey) {
  return FirstUser(db_.Query(
      std::string("SELECT ") + kUserColumns + " FROM operator_users WHERE username_key = $1",
      {usernameKey}));
}

void Store::AddOperatorSession(const OperatorSessionRecord& session) {
  db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    sql.Execute(
        "INSERT INTO operator_sessions (token_hash, signature_hash, user_id, created_at, expires_at)"
        " VALUES ($1, $2, $3, $4, $5)",
        {session.tokenHash, session.signatureHash, session.userId, session.createdAt, session.expiresAt});
  });
}

// Unknown, ended and expired sessions all give nullopt, with no way to tell them apart. Expiry is
// exclusive: a session expiring at 1000 is found at 999 but not at 1000.
std::optional<OperatorSessionRecord> Store::FindOperatorSession(const std::string& tokenHash, int64_t now) {
  SqlResult r = db_.Query(
      "SELECT token_hash, signature_hash, user_id, created_at, expires_at FROM operator_sessions"
      " WHERE token_hash = $1 AND ended_at IS NULL AND expires_at > $2",
      {tokenHash, now});
  if (r.rows.empty()) return std::nullopt;
  const SqlRow& row = r.rows[0];
  return OperatorSessionRecord{row.Text(0), row.Text(1), row.Text(2), row.Int(3), row.Int(4)};
}

void Store::EndOperatorSession(const std::string& tokenHash, int64_t now) {
  db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    // The row is kept and only marked. The ended_at condition preserves the first end time when a
    // session is ended twice.
    sql.Execute("UPDATE operator_sessions SET ended_at = $2 WHERE token_hash = $1 AND ended_at IS NULL",
                {tokenHash, now});
  });
}

bool Store::CompleteRealMoneyForm(const std::string& userId, const std::string& detailsJson, int64_t now) {
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    // False means no user has this id. A repeated call replaces both the time and the details.
    return sql.Execute("UPDATE operator_users SET rm_completed_at = $2, rm_details = $3 WHERE id = $1",
                       {userId, now, detailsJson})
               .affected == 1;
  });
}

Store::OperatorLinkResult Store::LinkOperatorUser(const std::string& accountId, const std::string& userId,
                                                  const std::string& displayName, const std::string& email,
                                                  const std::string& emailKey, int64_t now) {
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    // The title comes from the account itself, because both links and email keys are looked up per
    // title.
    SqlResult account = sql.Execute("SELECT title_id, email FROM accounts WHERE id = $1", {accountId});
    if (account.rows.empty()) return OperatorLinkResult::NoAccount;
    const std::string titleId = account.rows[0].Text(0);
    const bool hasEmail = !account.rows[0].IsNull(1);
    SqlResult linked = sql.Execute(
        "SELECT account_id FROM account_links WHERE title_id = $1 AND kind = $2 AND link_id = $3",
        {titleId, kOperatorKind, userId});
    // An existing link to this same account returns here, so the display name and email are not
    // refreshed on a repeat.
    if (!linked.rows.empty())
      return linked.rows[0].Text(0) == accountId ? OperatorLinkResult::AlreadyLinked
                                                 : OperatorLinkResult::UserLinkedElsewhere;
    // The user is free at this point, so any operator link found on the account belongs to a
    // different user.
    if (!sql.Execute("SELECT 1 FROM account_links WHERE account_id = $1 AND kind = $2",
                     {accountId, kOperatorKind})
             .rows.empty())
      return OperatorLinkResult::AccountLinkedElsewhere;
    sql.Execute(
        "INSERT INTO account_links (title_id, kind, link_id, account_id, device_model, created_at)"
        " VALUES ($1, $2, $3, $4, NULL, $5)",
        {titleId, kOperatorKind, userId, accountId, now});
    sql.Execute("UPDATE accounts SET display_name = $2 WHERE id = $1", {accountId, displayName});
    // The email is only filled in when the account has none and no account of the title holds that
    // key. Otherwise the link still succeeds and the email is left alone.
    if (!hasEmail &&
        sql.Execute("SELECT 1 FROM accounts WHERE title_id = $1 AND email_key = $2", {titleId, emailKey})
            .rows.empty())
      sql.Execute("UPDATE accounts SET email = $2, email_key = $3 WHERE id = $1", {accountId, email, emailKey});
    return OperatorLinkResult::Linked;
  });
}

std::optional<std::string> Store::OperatorUserOf(const std::string& accountId) {
  SqlResult r = db_.Query("SELECT link_id FROM account_links WHERE account_id = $1 AND kind = $2",
                          {accountId, kOperatorKind});
  if (r.rows.empty()) return std::nullopt;
  return r.rows[0].Text(0);
}

Store::ClaimResult Store::ClaimPrize(const PrizeClaim& claim, size_t slots, int64_t now) {
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    SqlResult existing = sql.Execute(
        "SELECT prize_id FROM prize_claims WHERE account_id = $1 AND prize_index = $2",
        {claim.accountId, claim.prizeIndex});
    // A repeat of the same prize can be retried without a second row, while a different prize for
    // the same index is refused. Neither outcome touches player_data.
    if (!existing.rows.empty())
      return existing.rows[0].Text(0) == claim.prizeId ? ClaimResult::AlreadyGranted : ClaimResult::SlotTaken;
    sql.Execute(
        "INSERT INTO prize_claims (account_id, prize_index, prize_id, operator_user_id, ip_address,"
        " client_address, claimed_at) VALUES ($1, $2, $3, $4, $5, $6, $7)",
        {claim.accountId, claim.prizeIndex, claim.prizeId, claim.operatorUserId, claim.ipAddress,
         claim.clientAddress, now});
    // The player data the game reads its claims from holds every granted claim, whatever the
    // app writes there afterwards.
    SqlResult stored = sql.Execute(
        "SELECT value FROM player_data WHERE account_id = $1 AND data_key = 'ClaimedPrizes'", {claim.accountId});
    // The stored array is the starting point, so texts in slots without a claim row survive the
    // rewrite.
    std::vector<std::string> claims =
        ClaimsArray(stored.rows.empty() ? std::nullopt : stored.rows[0].OptionalText(0), slots);
    // Read after the insert, so the new claim is included along with the earlier ones.
    SqlResult granted = sql.Execute("SELECT prize_index, prize_id FROM prize_claims WHERE account_id = $1",
                                    {claim.accountId});
    for (const SqlRow& row : granted.rows) {
      int64_t index = row.Int(0);
      // Claim rows win over stored text: with 3 slots, stored ["", "x", "y"] and rows 0 "p" and 1
      // "q", the result is ["p", "q", "y"]. A row with index 3 is left out of the array.
      if (index >= 0 && static_cast<size_t>(index) < slots) claims[static_cast<size_t>(index)] = row.Text(1);
    }
    // Inserts the array on an account's first claim and replaces the value and its time later.
    sql.Execute(
        "INSERT INTO player_data (account_id, data_key, value, updated_at) VALUES ($1, 'ClaimedPrizes', $2, $3)"
        " ON CONFLICT (account_id, data_key) DO UPDATE SET value = excluded.value,"
        " updated_at = excluded.updated_at",
        {claim.accountId, nlohmann::json(claims).dump(), now});
    return ClaimResult::Granted;
  });
}

// Built from prize_claims alone, so what the app wrote to player_data has no effect. Slots without
// a claim are empty strings, and the result always has `slots` entries.
std::vector<std::string> Store::ClaimedPrizes(const std::string& accountId, size_t slots) {
  std::vector<std::string> out(slots);
  SqlResult r = db_.Query("SELECT prize_index, prize_id FROM prize_claims WHERE account_id = $1",
                          {accountId});
  for (const SqlRow& row : r.rows) {
    int64_t index = row.Int(0);
    if (index >= 0 && static_cast<size_t>(index) < slots) out[static_cast<size_t>(index)] = row.Text(1);
  }
  return out;
}

}  // namespace server
