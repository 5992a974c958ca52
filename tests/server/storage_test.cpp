// The storage suite: every case runs on SQLite and on PostgreSQL.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string_view>
#include <tuple>
#include <stdexcept>
#include <thread>
#include <utility>

#include "server/storage/database.h"
#include "server/storage/migrations.h"
#include "server/storage/session_cache.h"
#include "server/storage/store.h"
#include "support/test_database.h"
#include "store_fixture.h"

using server::Database;
using server::LinkKind;
using server::SqlConnection;
using server::SqlError;
using server::SqlErrorKind;
using server::Store;
using server::TransactionKind;
using testing_support::Engine;
using testing_support::TestDatabase;

namespace {

using server_testing::kTitle;
using server_testing::StoreFixture;

class StorageTest : public StoreFixture {
 protected:
  Store::NewSession Session(const std::string& hash, int64_t expiresAt = 1'000'000) {
    return {hash, expiresAt};
  }

  std::string NewAccount(const std::string& device) {
    auto login = store_->LoginWithLink(kTitle, LinkKind::AndroidDevice, device, "", true,
                                       "ACC-" + device, Session("h-" + device), 10);
    return login ? login->account.id : "";
  }

  int64_t Count(const std::string& table) {
    return db_->Acquire()->Execute("SELECT COUNT(*) FROM " + table).rows.at(0).Int(0);
  }

};

TEST_P(StorageTest, BoundValuesAreStoredVerbatimAndNeverRunAsSql) {
  std::string account = NewAccount("dev-1");
  const std::vector<std::string> values = {
      "",
      "plain",
      "it's",
      "'); DROP TABLE accounts; --",
      "$1 $2 ?1 ?",
      "\"quoted\" \\ backslash",
      "ünïcødé ✓ 🂡",
      std::string(70000, 'x'),
  };
  std::vector<std::pair<std::string, std::string>> entries;
  for (size_t i = 0; i < values.size(); ++i) entries.emplace_back("k" + std::to_string(i), values[i]);
  store_->SetPlayerData(account, entries, 20);
  std::vector<std::string> keys;
  for (auto& [k, v] : entries) keys.push_back(k);
  auto read = store_->GetPlayerData(account, keys);
  ASSERT_EQ(read.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(read[i].value, values[i]) << i;
  EXPECT_EQ(Count("accounts"), 1);

  auto nullRow = db_->Acquire()->Execute("SELECT CAST($1 AS TEXT)", {nullptr});
  EXPECT_TRUE(nullRow.rows.at(0).IsNull(0));
}

TEST_P(StorageTest, MigrationsApplyOnceAndRecordEveryStep) {
  int latest = server::Migrations().back().version;
  EXPECT_EQ(server::ApplyMigrations(*db_), latest);  // second run: nothing left to do
  EXPECT_EQ(Count("schema_migrations"), static_cast<int64_t>(server::Migrations().size()));

  db_->Acquire()->Execute("INSERT INTO schema_migrations (version, name, applied_at) VALUES ($1, 'later', 0)",
                          {int64_t{latest + 1}});
  EXPECT_THROW(server::ApplyMigrations(*db_), SqlError);
}

TEST_P(StorageTest, ServersStartingTogetherApplyTheSchemaOnce) {
  // Each "process" has its own pool on a fresh database.
  TestDatabase fresh(GetParam());
  ASSERT_TRUE(fresh.Ok()) << fresh.Error();
  std::atomic<int> failures = 0;
  std::vector<std::thread> starters;
  std::vector<int> versions(4);
  for (int i = 0; i < 4; ++i)
    starters.emplace_back([&, i] {
      std::string error;
      auto db = Database::Open(fresh.Url(), {}, &error);
      try {
        if (db) versions[i] = server::ApplyMigrations(*db);
      } catch (const SqlError&) {
        ++failures;
      }
    });
  for (auto& t : starters) t.join();
  EXPECT_EQ(failures, 0);
  for (int v : versions) EXPECT_EQ(v, server::Migrations().back().version);
  std::string error;
  auto db = Database::Open(fresh.Url(), {}, &error);
  EXPECT_EQ(db->Acquire()->Execute("SELECT COUNT(*) FROM schema_migrations").rows.at(0).Int(0),
            static_cast<int64_t>(server::Migrations().size()));
}

// A database of the schema before refused logs were bounded and mails expired: its whole refused
// logs are cut to their beginning (the newest 100 of an account kept), its mails get an expiry.
TEST_P(StorageTest, UpgradingCutsStoredRefusedLogsAndGivesOldMailsAnExpiry) {
  TestDatabase fresh(GetParam());
  ASSERT_TRUE(fresh.Ok()) << fresh.Error();
  std::string error;
  auto db = Database::Open(fresh.Url(), {}, &error);
  ASSERT_TRUE(db) << error;
  db->Transact(TransactionKind::Migration, [&](SqlConnection& sql) {
    sql.ExecuteScript("CREATE TABLE schema_migrations (version BIGINT PRIMARY KEY, name TEXT NOT NULL, applied_at BIGINT NOT NULL)");
    for (const server::Migration& step : server::Migrations()) {
      if (step.version > 3) break;
      sql.ExecuteScript(server::MigrationSql(step, db->Engine()));
      sql.Execute("INSERT INTO schema_migrations (version, name, applied_at) VALUES ($1, 'old', 0)", {int64_t{step.version}});
    }
    sql.Execute("INSERT INTO titles (id, created_at) VALUES ('AAAAA', 0)");
    sql.Execute("INSERT INTO accounts (id, title_id, created_at, last_login_at) VALUES ('A', 'AAAAA', 0, 0)");
    for (int i = 0; i < 105; ++i)
      sql.Execute("INSERT INTO rejected_game_logs (account_id, received_at, reason, body) VALUES ('A', $1, 'r', $2)",
                  {int64_t{i}, i == 104 ? std::string(1'000'000, 'x') : "log " + std::to_string(i)});
    sql.Execute("INSERT INTO outbox (title_id, account_id, recipient, template_id, payload, created_at)"
                " VALUES ('AAAAA', 'A', 'a@example.com', 'T', '{\"Token\":\"t\"}', 1000)");
  });
  ASSERT_EQ(server::ApplyMigrations(*db), server::Migrations().back().version);
  auto lease = db->Acquire();
  EXPECT_EQ(lease->Execute("SELECT COUNT(*) FROM rejected_game_logs").rows.at(0).Int(0), 100);
  EXPECT_EQ(lease->Execute("SELECT MIN(received_at) FROM rejected_game_logs").rows.at(0).Int(0), 5);
  auto last = lease->Execute("SELECT body, body_length FROM rejected_game_logs WHERE received_at = 104");
  EXPECT_EQ(last.rows.at(0).Text(0), std::string(4096, 'x'));
  EXPECT_EQ(last.rows.at(0).Int(1), 1'000'000);
  Store store(*db);
  store.PurgeExpired(1000 + 3'599'999, 1000);
  EXPECT_EQ(store.Outbox("AAAAA", 10).size(), 1u);
  store.PurgeExpired(1000 + 3'600'000, 1000);
  EXPECT_EQ(store.Outbox("AAAAA", 10).size(), 0u);
}

TEST_P(StorageTest, AFailedTransactionLeavesNothingBehind) {
  EXPECT_THROW(db_->Transact(TransactionKind::Write,
                             [](SqlConnection& sql) {
                               sql.Execute("INSERT INTO titles (id, created_at) VALUES ('BBBBB', 1)");
                               sql.Execute("INSERT INTO titles (id, created_at) VALUES ('AAAAA', 1)");
                             }),
               SqlError);
  EXPECT_FALSE(store_->TitleExists("BBBBB"));
  try {
    db_->Acquire()->Execute("INSERT INTO titles (id, created_at) VALUES ($1, 1)", {std::string(kTitle)});
    ADD_FAILURE() << "a second row with the same key was accepted";
  } catch (const SqlError& e) {
    EXPECT_EQ(e.Kind(), SqlErrorKind::UniqueViolation);
  }
}

// The first statement of a write is where its transaction begins: its own fault is reported as
// such, and the connection serves the next writes (also a write that runs no statement).
TEST_P(StorageTest, AWriteWhoseFirstStatementFailsLeavesItsConnectionSound) {
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    try {
      db_->Transact(TransactionKind::Write, [](SqlConnection& sql) {
        sql.Execute("INSERT INTO titles (id, created_at) VALUES ($1, 1)", {std::string(kTitle)});
      });
      ADD_FAILURE() << "a second row with the same key was accepted";
    } catch (const SqlError& e) {
      EXPECT_EQ(e.Kind(), SqlErrorKind::UniqueViolation) << e.what();
    }
    EXPECT_EQ(db_->Transact(TransactionKind::Write, [](SqlConnection&) { return 7; }), 7);
    const std::string id = "T" + std::to_string(round);
    EXPECT_EQ(db_->Transact(TransactionKind::Write,
                            [&](SqlConnection& sql) {
                              sql.Execute("INSERT INTO titles (id, created_at) VALUES ($1, 1)", {id});
                              return sql.Execute("SELECT COUNT(*) FROM titles WHERE id = $1", {id})
                                  .rows.at(0)
                                  .Int(0);
                            }),
              1);
    EXPECT_TRUE(store_->TitleExists(id));
  }
}

// A statement left for later runs before the next one and within the transaction: the next
// read sees it, and its fault (reported by the commit at the latest) undoes the whole write.
TEST_P(StorageTest, StatementsLeftForLaterRunInOrderAndTheirFaultsUndoTheWrite) {
  const std::string insert = "INSERT INTO titles (id, created_at) VALUES ($1, 1)";
  EXPECT_EQ(db_->Transact(TransactionKind::Write,
                          [&](SqlConnection& sql) {
                            sql.ExecuteLater(insert, {std::string("LATE1")});
                            sql.ExecuteLater(insert, {std::string("LATE2")});
                            return sql.Execute("SELECT COUNT(*) FROM titles WHERE id LIKE 'LATE%'")
                                .rows.at(0)
                                .Int(0);
                          }),
            2);
  db_->Transact(TransactionKind::Write,
                [&](SqlConnection& sql) { sql.ExecuteLater(insert, {std::string("LATE3")}); });
  EXPECT_TRUE(store_->TitleExists("LATE3"));
  struct Case {
    const char* what;
    std::function<void(SqlConnection&)> work;
    std::optional<SqlErrorKind> kind;  // absent: the work's own exception
  };
  const Case cases[] = {
      {"a fault reported by the commit",
       [&](SqlConnection& sql) {
         sql.Execute(insert, {std::string("GONE1")});
         sql.ExecuteLater(insert, {std::string(kTitle)});
       },
       SqlErrorKind::UniqueViolation},
      {"a fault reported by the next statement",
       [&](SqlConnection& sql) {
         sql.ExecuteLater(insert, {std::string("GONE1")});
         sql.ExecuteLater(insert, {std::string(kTitle)});
         sql.Execute(insert, {std::string("GONE2")});
       },
       SqlErrorKind::UniqueViolation},
      {"the work failing before the commit",
       [&](SqlConnection& sql) {
         sql.ExecuteLater(insert, {std::string("GONE1")});
         throw std::runtime_error("the work gave up");
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      db_->Transact(TransactionKind::Write, c.work);
      ADD_FAILURE() << "the write succeeded";
    } catch (const SqlError& e) {
      ASSERT_TRUE(c.kind.has_value()) << e.what();
      EXPECT_EQ(e.Kind(), *c.kind) << e.what();
    } catch (const std::runtime_error&) {
      EXPECT_FALSE(c.kind.has_value());
    }
    EXPECT_FALSE(store_->TitleExists("GONE1"));
    EXPECT_FALSE(store_->TitleExists("GONE2"));
  }
  // The connections serve the next writes.
  db_->Transact(TransactionKind::Write, [&](SqlConnection& sql) { sql.Execute(insert, {std::string("AFTER")}); });
  EXPECT_TRUE(store_->TitleExists("AFTER"));
}

// Writers that arrive together (SQLite commits them together): each one's work stands or falls
// on its own, and each caller hears its own outcome.
TEST_P(StorageTest, ConcurrentWritesSucceedOrFailEachOnItsOwn) {
  constexpr int kWriters = 32;
  std::vector<int> outcome(kWriters, -1);  // 1 committed, 0 failed
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      const std::string id = "T" + std::to_string(w);
      try {
        int64_t inserted = db_->Transact(TransactionKind::Write, [&](SqlConnection& sql) {
          sql.Execute("INSERT INTO titles (id, created_at) VALUES ($1, $2)", {id, int64_t{w}});
          // Every third one fails after it wrote: a duplicate key, or an error of its own.
          if (w % 3 == 1) sql.Execute("INSERT INTO titles (id, created_at) VALUES ($1, 0)", {id});
          if (w % 3 == 2 && w % 2 == 0) throw std::runtime_error("refused");
          return int64_t{w};
        });
        outcome[static_cast<size_t>(w)] = inserted == w ? 1 : -2;
      } catch (const std::exception&) {
        outcome[static_cast<size_t>(w)] = 0;
      }
    });
  for (std::thread& t : writers) t.join();
  for (int w = 0; w < kWriters; ++w) {
    const bool fails = w % 3 == 1 || (w % 3 == 2 && w % 2 == 0);
    EXPECT_EQ(outcome[static_cast<size_t>(w)], fails ? 0 : 1) << w;
    EXPECT_EQ(store_->TitleExists("T" + std::to_string(w)), !fails) << w;
  }
}

TEST_P(StorageTest, LinkLoginsCreateOnFirstUseAndFindTheAccountAgain) {
  auto first = store_->LoginWithLink(kTitle, LinkKind::CustomId, "pc-1", "", true, "A1", Session("s1"), 10);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->created);
  auto again = store_->LoginWithLink(kTitle, LinkKind::CustomId, "pc-1", "", true, "A2", Session("s2"), 20);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->created);
  EXPECT_EQ(again->account.id, "A1");
  EXPECT_EQ(again->account.lastLoginAt, 20);

  // The same id under another kind, or in another title, is another device.
  store_->EnsureTitle("CCCCC", 1);
  auto android = store_->LoginWithLink(kTitle, LinkKind::AndroidDevice, "pc-1", "Pixel", true, "A3", Session("s3"), 30);
  auto other = store_->LoginWithLink("CCCCC", LinkKind::CustomId, "pc-1", "", true, "A4", Session("s4"), 30);
  EXPECT_EQ(android->account.id, "A3");
  EXPECT_EQ(other->account.id, "A4");

  auto missing = store_->LoginWithLink(kTitle, LinkKind::IosDevice, "unknown", "", false, "A5", Session("s5"), 40);
  EXPECT_FALSE(missing);
  EXPECT_FALSE(store_->FindSession("s5", 40));  // no session for a failed login
  EXPECT_EQ(Count("accounts"), 3);
  EXPECT_EQ(store_->FindSession("s2", 21)->accountId, "A1");

  auto links = store_->FirstLinks("A1");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].kind, LinkKind::CustomId);
  EXPECT_EQ(links[0].linkId, "pc-1");
}

TEST_P(StorageTest, RacingFirstLoginsOfOneDeviceMakeOneAccount) {
  constexpr int kRacers = 8;
  std::vector<std::string> ids(kRacers);
  std::vector<std::thread> racers;
  std::atomic<int> failures = 0;
  for (int i = 0; i < kRacers; ++i)
    racers.emplace_back([&, i] {
      try {
        auto login = store_->LoginWithLink(kTitle, LinkKind::AndroidDevice, "shared-device", "",
                                           true, "R" + std::to_string(i),
                                           Session("race-" + std::to_string(i)), 10);
        if (login) ids[i] = login->account.id;
      } catch (const SqlError& e) {
        ++failures;
        ADD_FAILURE() << e.what();
      }
    });
  for (auto& t : racers) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 1u);
  EXPECT_EQ(Count("accounts"), 1);
  EXPECT_EQ(Count("sessions"), kRacers);
}

// The accounts that logins make are counted on their scope, in the login's transaction: beyond
// the window's count nothing is made, while a login that finds its account is never counted.
TEST_P(StorageTest, AccountsThatLoginsMakeStopAtTheCreationLimit) {
  const server::AccountCreationLimit limit{"accounts-address:198.51.100.7", 2, 1000};
  auto login = [&](const std::string& device, int64_t now, const server::AccountCreationLimit& l) {
    return store_->LoginWithLink(kTitle, LinkKind::AndroidDevice, device, "", true, "ACC-" + device,
                                 Session("s-" + device + "-" + std::to_string(now)), now, l);
  };
  EXPECT_TRUE(login("d1", 10, limit)->created);
  EXPECT_TRUE(login("d2", 20, limit)->created);
  auto refused = login("d3", 30, limit);
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->refused);
  EXPECT_FALSE(refused->created);
  EXPECT_FALSE(store_->FindAccount("ACC-d3")) << "nothing is made";
  EXPECT_FALSE(store_->FindSession("s-d3-30", 31));
  EXPECT_EQ(Count("account_links"), 2);
  // A returning device, also one that asks to create, logs in.
  auto again = login("d1", 40, limit);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->refused);
  EXPECT_EQ(again->account.id, "ACC-d1");
  EXPECT_TRUE(login("d4", 40, {"accounts-address:elsewhere", 2, 1000})->created) << "another scope";
  EXPECT_TRUE(login("d3", 1010, limit)->created) << "the window began at 10 and has ended";

  // Racing logins of new devices make exactly the limit's count of accounts.
  constexpr int kRacers = 12;
  const server::AccountCreationLimit racing{"accounts-address:203.0.113.1", 5, 1000};
  std::atomic<int> created = 0, refusedRacers = 0;
  std::vector<std::thread> racers;
  for (int i = 0; i < kRacers; ++i)
    racers.emplace_back([&, i] {
      try {
        auto r = login("racer-" + std::to_string(i), 2000, racing);
        if (r && r->created) ++created;
        if (r && r->refused) ++refusedRacers;
      } catch (const SqlError& e) {
        ADD_FAILURE() << e.what();
      }
    });
  for (auto& t : racers) t.join();
  EXPECT_EQ(created, 5);
  EXPECT_EQ(refusedRacers, kRacers - 5);
}

TEST_P(StorageTest, CredentialsAreSetOnceAndNamesAndAddressesStayUnique) {
  std::string a = NewAccount("a");
  std::string b = NewAccount("b");
  using R = Store::CredentialsResult;
  EXPECT_EQ(store_->AddCredentials(a, "alice", "Alice@Example.com", "alice@example.com", "hash-a"), R::Added);
  EXPECT_EQ(store_->AddCredentials(a, "alice2", "other@example.com", "other@example.com", "h"), R::AlreadySet);
  EXPECT_EQ(store_->AddCredentials(b, "alice", "b@example.com", "b@example.com", "h"), R::UsernameTaken);
  EXPECT_EQ(store_->AddCredentials(b, "bob", "ALICE@example.com", "alice@example.com", "h"), R::EmailTaken);
  EXPECT_EQ(store_->AddCredentials("nobody", "carl", "c@example.com", "c@example.com", "h"), R::NoAccount);
  EXPECT_EQ(store_->AddCredentials(b, "bob", "b@example.com", "b@example.com", "hash-b"), R::Added);

  auto found = store_->FindAccountByEmail(kTitle, "alice@example.com");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, a);
  EXPECT_EQ(found->email, "Alice@Example.com");
  EXPECT_EQ(found->passwordHash, "hash-a");
  EXPECT_FALSE(store_->FindAccountByEmail("CCCCC", "alice@example.com"));
}

TEST_P(StorageTest, SessionsEndAtTheirExpiryOrWhenDeleted) {
  std::string a = NewAccount("a");
  store_->AddSession(a, kTitle, Session("t1", 100), 50);
  store_->AddSession(a, kTitle, Session("t2", 100), 50);
  EXPECT_TRUE(store_->FindSession("t1", 99));
  EXPECT_FALSE(store_->FindSession("t1", 100));
  EXPECT_EQ(store_->FindAccount(a)->lastLoginAt, 50);
  store_->DeleteSession("t1");
  EXPECT_FALSE(store_->FindSession("t1", 60));
  EXPECT_TRUE(store_->FindSession("t2", 60));
  store_->DeleteSessionsOf(a);
  EXPECT_FALSE(store_->FindSession("t2", 60));
}

// A found session is kept for SessionCache::kFreshMs: what this store ends is refused at once,
// what another store of the same database (another process) ends is refused within that time.
TEST_P(StorageTest, FoundSessionsAreKeptBrieflyAndWhatThisStoreEndsIsRefusedAtOnce) {
  constexpr int64_t kFresh = server::SessionCache::kFreshMs;
  Store other(*db_);
  const std::string a = NewAccount("a");
  const std::string b = NewAccount("b");
  for (const char* ticket : {"t1", "t2", "t3", "t4", "t5"})
    store_->AddSession(ticket[1] <= '3' ? a : b, kTitle, Session(ticket), 10);
  for (const char* ticket : {"t1", "t2", "t3", "t4", "t5"}) ASSERT_TRUE(store_->FindSession(ticket, 1000));

  other.DeleteSession("t1");
  EXPECT_TRUE(store_->FindSession("t1", 1000 + kFresh - 1)) << "read from memory";
  EXPECT_FALSE(store_->FindSession("t1", 1000 + kFresh)) << "read again";
  EXPECT_FALSE(other.FindSession("t1", 1000));
  other.DeleteSession("t2");
  EXPECT_FALSE(store_->FindSession("t2", 999)) << "a clock that went back reads again";

  store_->DeleteSession("t3");
  EXPECT_FALSE(store_->FindSession("t3", 1001));
  store_->DeleteSessionsOf(b);
  EXPECT_FALSE(store_->FindSession("t4", 1001));
  EXPECT_FALSE(store_->FindSession("t5", 1001));

  // The account's clock, kept with its sessions.
  store_->AddSession(a, kTitle, Session("t6"), 10);
  ASSERT_EQ(store_->FindSession("t6", 2000)->clockOffsetMs, 0);
  other.AdvanceClock(a, 7);
  EXPECT_EQ(store_->FindSession("t6", 2001)->clockOffsetMs, 0);
  EXPECT_EQ(store_->FindSession("t6", 2000 + kFresh)->clockOffsetMs, 7);
  store_->AdvanceClock(a, 5);
  EXPECT_EQ(store_->FindSession("t6", 2001 + kFresh)->clockOffsetMs, 12);
}

// A database whose connections run `hook` once, right after the next statement that reads a
// session: what happens there happens between a ticket check's read and what it keeps.
class HookedDatabase : public Database {
 public:
  explicit HookedDatabase(Database& inner) : Database(server::DatabaseOptions{}), inner_(inner) {}
  server::StorageEngine Engine() const override { return inner_.Engine(); }
  void AfterNextSessionRead(std::function<void()> hook) { hook_ = std::move(hook); }

 private:
  class Connection : public SqlConnection {
   public:
    Connection(HookedDatabase& owner, Database::Lease lease) : owner_(owner), lease_(std::move(lease)) {}
    server::SqlResult Execute(std::string_view sql, std::span<const server::SqlParam> params) override {
      server::SqlResult result = lease_->Execute(sql, params);
      if (sql.find("FROM sessions") != std::string_view::npos && owner_.hook_)
        std::exchange(owner_.hook_, {})();
      return result;
    }
    void ExecuteLater(std::string_view sql, std::span<const server::SqlParam> params) override {
      lease_->ExecuteLater(sql, params);
    }
    void ExecuteScript(std::string_view sql) override { lease_->ExecuteScript(sql); }
    void Begin(TransactionKind kind) override { lease_->Begin(kind); }
    void Commit() override { lease_->Commit(); }
    void Rollback() override { lease_->Rollback(); }
    bool Usable() const override { return lease_->Usable(); }

   private:
    HookedDatabase& owner_;
    Database::Lease lease_;
  };
  std::unique_ptr<SqlConnection> Connect() override {
    return std::make_unique<Connection>(*this, inner_.Acquire(server::ConnectionUse::Write));
  }

  Database& inner_;
  std::function<void()> hook_;
};

// A ticket check that read its session before a sign-out (an account's sessions ended, its
// clock moved) committed must not keep what it read: the next check reads the database again.
TEST_P(StorageTest, ATicketCheckThatReadBeforeASignOutDoesNotKeepTheEndedSession) {
  HookedDatabase hooked(*db_);
  Store store(hooked);
  const std::string a = NewAccount("a");
  struct Case {
    const char* name;
    std::function<void(const std::string& ticket)> change;
    bool ended;  // else the clock moved by 7
  };
  const std::vector<Case> cases = {
      {"sign-out", [&](const std::string& ticket) { store.DeleteSession(ticket); }, true},
      {"sessions of the account ended", [&](const std::string&) { store.DeleteSessionsOf(a); }, true},
      {"clock moved", [&](const std::string&) { store.AdvanceClock(a, 7); }, false},
  };
  int64_t now = 1000;
  for (const Case& c : cases) {
    const std::string ticket = std::string("race-") + c.name;
    store.AddSession(a, kTitle, Session(ticket), 10);
    const int64_t offset = store.ClockOffset(a);
    hooked.AfterNextSessionRead([&] { c.change(ticket); });
    auto racing = store.FindSession(ticket, now);
    ASSERT_TRUE(racing) << c.name << ": read before the change";
    EXPECT_EQ(racing->clockOffsetMs, offset) << c.name;
    auto next = store.FindSession(ticket, now + 1);
    if (c.ended) {
      EXPECT_FALSE(next) << c.name << ": the ended session came back from memory";
    } else {
      ASSERT_TRUE(next) << c.name;
      EXPECT_EQ(next->clockOffsetMs, offset + 7) << c.name << ": the old clock came back from memory";
    }
    now += 10;
  }
}

TEST_P(StorageTest, PlayerDataBelongsToOneAccountAndOverwrites) {
  std::string a = NewAccount("a");
  std::string b = NewAccount("b");
  store_->SetPlayerData(a, {{"LevelProgress", "v1"}, {"TutorialProgress", "{}"}}, 10);
  store_->SetPlayerData(a, {{"LevelProgress", "v2"}}, 20);
  store_->SetPlayerData(b, {{"LevelProgress", "other"}}, 20);
  auto read = store_->GetPlayerData(a, {"TutorialProgress", "Missing", "LevelProgress"});
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].key, "TutorialProgress");
  EXPECT_EQ(read[1].value, "v2");
  EXPECT_EQ(read[1].updatedAt, 20);
  EXPECT_EQ(store_->GetPlayerData(b, {"LevelProgress"}).at(0).value, "other");
}

// A write that would take the account's player data past a cap (keys, or bytes of keys and
// values) stores none of its entries; one that keeps within them, or holds no more than
// before, is written.
TEST_P(StorageTest, PlayerDataWritesThatWouldPassTheCapsStoreNothing) {
  using server::DataWrite;
  const server::PlayerDataCaps caps{3, 40};  // "k1" + 8 bytes: 10 bytes a key
  const std::string a = NewAccount("a");
  ASSERT_EQ(store_->SetPlayerData(a, {{"k1", "12345678"}, {"k2", "12345678"}}, 10, caps), DataWrite::Written);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    DataWrite outcome;
  };
  const std::vector<Case> cases = {
      {"a fourth key", {{"k3", "1"}, {"k4", "1"}, {"k1", "changed"}}, DataWrite::TooManyKeys},
      {"past the bytes", {{"k3", std::string(21, 'x')}, {"k1", "changed"}}, DataWrite::TooManyBytes},
      {"the bytes exactly", {{"k3", std::string(18, 'x')}}, DataWrite::Written},
      {"the same key again", {{"k3", std::string(18, 'y')}}, DataWrite::Written},
      {"one byte more", {{"k3", std::string(19, 'x')}}, DataWrite::TooManyBytes},
      {"a key at the cap of keys", {{"k9", ""}}, DataWrite::TooManyKeys},
      {"shorter", {{"k3", "z"}}, DataWrite::Written},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> before;
    for (const auto& r : store_->GetPlayerData(a, {"k1", "k2", "k3", "k4", "k9"})) before[r.key] = r.value;
    EXPECT_EQ(store_->SetPlayerData(a, c.entries, 20, caps), c.outcome) << c.name;
    std::map<std::string, std::string> after;
    for (const auto& r : store_->GetPlayerData(a, {"k1", "k2", "k3", "k4", "k9"})) after[r.key] = r.value;
    if (c.outcome != DataWrite::Written) EXPECT_EQ(after, before) << c.name << ": something was stored";
    if (c.outcome == DataWrite::Written) EXPECT_EQ(after[c.entries[0].first], c.entries[0].second) << c.name;
  }
  // Data stored past the caps (before they were kept) may be rewritten, not grown.
  const std::string b = NewAccount("b");
  ASSERT_EQ(store_->SetPlayerData(b, {{"k1", std::string(60, 'x')}}, 10), DataWrite::Written);
  EXPECT_EQ(store_->SetPlayerData(b, {{"k1", std::string(50, 'x')}}, 20, caps), DataWrite::Written);
  EXPECT_EQ(store_->SetPlayerData(b, {{"k1", std::string(51, 'x')}}, 30, caps), DataWrite::TooManyBytes);
  // Bytes, not characters: "é" is two.
  const std::string c = NewAccount("c");
  EXPECT_EQ(store_->SetPlayerData(c, {{"k1", "\xC3\xA9" + std::string(37, 'x')}}, 10, caps), DataWrite::TooManyBytes);
  EXPECT_EQ(store_->SetPlayerData(c, {{"k1", "\xC3\xA9" + std::string(36, 'x')}}, 10, caps), DataWrite::Written);
}

// An account's events of a day stop at the day's caps (how many, and bytes of names and
// bodies); a refused one is not stored, and the next day counts again.
TEST_P(StorageTest, PlayerEventsStopAtTheDaysCapsAndCountAgainTheNextDay) {
  constexpr int64_t kDay = 24LL * 60 * 60 * 1000;
  const server::PlayerEventCaps caps{3, 100};
  const std::string a = NewAccount("a");
  const std::string b = NewAccount("b");
  const int64_t day = 20000 * kDay;
  EXPECT_TRUE(store_->AddPlayerEvent(a, "e1", "{}", day + 1, caps));
  EXPECT_TRUE(store_->AddPlayerEvent(a, "e2", "{}", day + 2, caps));
  EXPECT_TRUE(store_->AddPlayerEvent(a, "e3", "{}", day + 3, caps));
  EXPECT_FALSE(store_->AddPlayerEvent(a, "e4", "{}", day + 4, caps)) << "the fourth of a day";
  EXPECT_TRUE(store_->AddPlayerEvent(b, "e1", "{}", day + 4, caps)) << "another account";
  EXPECT_EQ(store_->CountPlayerEvents(a), 3);
  EXPECT_TRUE(store_->AddPlayerEvent(a, "e5", "{}", day + kDay, caps)) << "the next day (UTC)";
  // Bytes: 96 of 100 taken, then 4 more fit and 5 do not.
  const std::string body(90, 'x');
  EXPECT_TRUE(store_->AddPlayerEvent(b, "e2", body, day + 5, caps));
  EXPECT_FALSE(store_->AddPlayerEvent(b, "e3", "{}x", day + 6, caps));
  EXPECT_TRUE(store_->AddPlayerEvent(b, "e3", "{}", day + 7, caps));
  EXPECT_FALSE(store_->AddPlayerEvent(b, "e", std::string(100, 'x'), day + kDay, caps)) << "larger than a day";
  EXPECT_EQ(store_->CountPlayerEvents(b), 3);
  // The counts of past days go with the purge.
  store_->PurgeExpired(day + kDay + 1, 1000);
  EXPECT_EQ(Count("player_event_days"), 1);
}

TEST_P(StorageTest, TitleDataIsPerTitle) {
  store_->EnsureTitle("CCCCC", 1);
  store_->SetTitleData(kTitle, "PrizeDefinitions", "{\"a\":1}", 5);
  store_->SetTitleData(kTitle, "Another", "x", 5);
  store_->SetTitleData("CCCCC", "PrizeDefinitions", "{}", 5);
  auto all = store_->AllTitleData(kTitle);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].key, "Another");
  EXPECT_EQ(store_->GetTitleData("CCCCC", {"PrizeDefinitions"}).at(0).value, "{}");
}

TEST_P(StorageTest, RateLimitCountersRunInWindowsThatStartAgain) {
  const int64_t window = 1000;
  EXPECT_EQ(store_->Hit("scope", 100, window), 1);
  EXPECT_EQ(store_->Hit("scope", 200, window), 2);
  EXPECT_EQ(store_->Hit("scope", 1099, window), 3);
  EXPECT_EQ(store_->Hits("scope", 1099, window), 3);
  EXPECT_EQ(store_->Hits("scope", 1100, window), 0);  // the window that began at 100 has ended
  EXPECT_EQ(store_->Hit("scope", 1100, window), 1);
  EXPECT_EQ(store_->Hit("other", 1100, window), 1);
  store_->ClearHits("scope");
  EXPECT_EQ(store_->Hits("scope", 1100, window), 0);
  store_->PurgeExpired(5000, window);
  EXPECT_EQ(Count("rate_limits"), 0);
}

TEST_P(StorageTest, RecoveryTokensWorkOnceBeforeTheyExpireAndTheirMailsGoWithThem) {
  std::string a = NewAccount("a");
  server::OutboxRecord mail{0, kTitle, a, "a@example.com", "0123456789ABCDEF", "{\"Token\":\"t\",\"Username\":\"ann\"}", 10};
  store_->AddRecovery("token-1", mail, 100);
  store_->AddRecovery("token-2", mail, 100);
  store_->AddRecovery("token-3", mail, 200);
  store_->AddRecovery("token-4", mail, 300);
  EXPECT_FALSE(store_->ConsumeRecoveryToken("token-1", 100));  // expired
  EXPECT_EQ(store_->ConsumeRecoveryToken("token-2", 99), a);
  EXPECT_FALSE(store_->ConsumeRecoveryToken("token-2", 99));  // used
  // The used token's mail is gone at once; the others wait, newest first.
  auto outbox = store_->Outbox(kTitle, 10);
  ASSERT_EQ(outbox.size(), 3u);
  EXPECT_EQ(outbox[0].recipient, "a@example.com");
  EXPECT_EQ(outbox[0].templateId, "0123456789ABCDEF");
  // The mail sender sends token-3's mail: its token is blanked at once, the rest kept.
  ASSERT_TRUE(store_->MarkMailSent(outbox[1].id, 50));
  EXPECT_FALSE(store_->MarkMailSent(outbox[0].id + 100, 50));
  EXPECT_EQ(store_->Outbox(kTitle, 10)[1].payload, "{\"Token\":\"\",\"Username\":\"ann\"}");
  // The purge takes the sent mail and the mail of the expired token; token-4's stays.
  store_->PurgeExpired(150, 1000);
  outbox = store_->Outbox(kTitle, 10);
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].payload, mail.payload);
  store_->PurgeExpired(300, 1000);
  EXPECT_EQ(Count("outbox"), 0);
}

// Places on a board of 600 players whose scores span one to millions, with ties and with bests
// raised later: each place is the one a sort of the whole board gives, also after the bands
// are counted again from the scores (as for a database that had none).
TEST_P(StorageTest, PlacesOnALargeBoardAreThoseOfTheWholeBoardSorted) {
  constexpr int kPlayers = 600;
  std::mt19937 random(7);
  const int64_t ties[] = {0, 1, 127, 128, 1000, 4095, 4096, 250000};
  struct Best {
    int64_t score, reachedAt;
    std::string id;
  };
  std::vector<Best> board;
  std::vector<std::string> ids;
  int64_t now = 100;
  auto play = [&](const std::string& id, int64_t score) {
    server::GameLogEntry entry;
    entry.key = "log-" + std::to_string(now);
    entry.gameType = "VizoRevov";
    entry.totalScore = score;
    entry.body = "{}";
    entry.boards = {{"VizoRevov_AllTime", 0}};
    store_->AddGameLogs(id, kTitle, {entry}, now, {}, now);
    ++now;
  };
  for (int p = 0; p < kPlayers; ++p) {
    ids.push_back(NewAccount("board-" + std::to_string(p)));
    const int64_t score = p % 3 == 0 ? ties[random() % std::size(ties)]
                                     : static_cast<int64_t>(random() % (1 << (random() % 23)));
    play(ids.back(), score);
  }
  for (int p = 0; p < kPlayers; p += 5) play(ids[p], static_cast<int64_t>(random() % 3000000));
  const std::string outsider = NewAccount("not-on-the-board");

  // The board as a sort of every account's best gives it.
  for (const std::string& id : ids) {
    server::SqlResult r = db_->Query(
        "SELECT score, reached_at FROM leaderboard_scores WHERE account_id = $1", {id});
    board.push_back({r.rows.at(0).Int(0), r.rows.at(0).Int(1), id});
  }
  std::sort(board.begin(), board.end(), [](const Best& a, const Best& b) {
    return std::tie(b.score, a.reachedAt, a.id) < std::tie(a.score, b.reachedAt, b.id);
  });
  std::map<std::string, int64_t> place;
  for (size_t i = 0; i < board.size(); ++i) place[board[i].id] = static_cast<int64_t>(i);

  auto expectPlaces = [&](const char* when) {
    SCOPED_TRACE(when);
    for (int p = 0; p < kPlayers; p += 7) {
      auto around = store_->ScoresAround(kTitle, "VizoRevov_AllTime", 0, ids[p], 5);
      ASSERT_FALSE(around.empty());
      for (const auto& entry : around) EXPECT_EQ(entry.position, place[entry.accountId]) << entry.accountId;
    }
    auto last = store_->ScoresAround(kTitle, "VizoRevov_AllTime", 0, outsider, 3);
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last.back().position, kPlayers);
    EXPECT_EQ(last.front().accountId, board[kPlayers - 2].id);
  };
  expectPlaces("as the bands were kept");
  db_->Transact(TransactionKind::Write, [](SqlConnection& sql) {
    sql.Execute("DELETE FROM leaderboard_bands");
    server::CountLeaderboardBands(sql);
  });
  expectPlaces("with the bands counted again");
}

// Reads have connections of their own: with every write connection lent, a read still runs.
TEST_P(StorageTest, ReadsDoNotWaitForTheWritersConnections) {
  std::string error;
  server::DatabaseOptions options;
  options.poolSize = 1;
  auto db = Database::Open(test_.Url(), options, &error);
  ASSERT_TRUE(db) << error;
  // The writer holds its connection until the reads are done (60 s at most): reads that
  // waited for it would only run once it gave up.
  std::promise<void> held, done;
  std::atomic<bool> gaveUp = false;
  std::thread writer([&] {
    auto lease = db->Acquire(server::ConnectionUse::Write);
    held.set_value();
    gaveUp = done.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::timeout;
  });
  held.get_future().wait();
  EXPECT_EQ(db->Query("SELECT 7").rows.at(0).Int(0), 7);
  EXPECT_EQ(db->Transact(TransactionKind::Read,
                         [](SqlConnection& sql) { return sql.Execute("SELECT 8").rows.at(0).Int(0); }),
            8);
  EXPECT_FALSE(gaveUp) << "the reads waited for the writer's connection";
  done.set_value();
  writer.join();
}

INSTANTIATE_TEST_SUITE_P(Engines, StorageTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         testing_support::EngineParamName());

}  // namespace

// PostgreSQL ends a session of the pool (as a restart or an administrator does): the pool finds
// out before it lends the connection, and a transaction that was under way when its link went
// runs again on a fresh one, once.
class PostgresLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_.Ok()) << test_.Error();
    std::string error;
    db_ = Database::Open(test_.Url(), {}, &error);
    ASSERT_TRUE(db_) << error;
    admin_ = Database::Open(test_.Url(), {}, &error);
    ASSERT_TRUE(admin_) << error;
    server::ApplyMigrations(*db_);
  }

  // Ends the server session and waits until it is gone.
  void EndSession(int64_t pid) {
    admin_->Query("SELECT pg_terminate_backend($1)", {pid});
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::chrono::steady_clock::now() < until;) {
      if (admin_->Query("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = $1", {pid}).rows.at(0).Int(0) == 0)
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "session " << pid << " did not end";
  }

  TestDatabase test_{Engine::Postgres};
  std::unique_ptr<Database> db_, admin_;
};

TEST_F(PostgresLinks, AnIdleConnectionWhoseSessionEndedIsReplacedBeforeItIsLent) {
  const int64_t first = db_->Query("SELECT pg_backend_pid()").rows.at(0).Int(0);
  EndSession(first);
  int64_t second = 0;
  ASSERT_NO_THROW(second = db_->Query("SELECT pg_backend_pid()").rows.at(0).Int(0));
  EXPECT_NE(second, first);
  Store store(*db_);
  EndSession(second);
  EXPECT_NO_THROW(store.EnsureTitle("BBBBB", 1));
  EXPECT_TRUE(store.TitleExists("BBBBB"));
}

TEST_F(PostgresLinks, ATransactionWhoseLinkWentBeforeItsCommitRunsOnceMoreOnAFreshConnection) {
  int runs = 0;
  db_->Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    ++runs;
    sql.Execute("INSERT INTO titles (id, created_at) VALUES ('CCCCC', $1)", {int64_t{runs}});
    if (runs == 1) EndSession(sql.Execute("SELECT pg_backend_pid()").rows.at(0).Int(0));
    sql.Execute("UPDATE titles SET created_at = created_at + 10 WHERE id = 'CCCCC'");
  });
  EXPECT_EQ(runs, 2);
  server::SqlResult rows = db_->Query("SELECT created_at FROM titles WHERE id = 'CCCCC'");
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(rows.rows[0].Int(0), 12);  // the second run's row, alone

  // Once only: a link that goes again fails the transaction.
  runs = 0;
  try {
    db_->Transact(TransactionKind::Write, [&](SqlConnection& sql) {
      ++runs;
      EndSession(sql.Execute("SELECT pg_backend_pid()").rows.at(0).Int(0));
      sql.Execute("INSERT INTO titles (id, created_at) VALUES ('DDDDD', 1)");
    });
    ADD_FAILURE() << "a transaction that lost its link twice succeeded";
  } catch (const SqlError& e) {
    EXPECT_EQ(e.Kind(), SqlErrorKind::ConnectionLost) << e.what();
  }
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(Store(*db_).TitleExists("DDDDD"));
}
