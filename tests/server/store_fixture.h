// A store on a fresh, migrated database of each engine, with one title: the base of the suites
// that run the store's queries on SQLite and on PostgreSQL.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/storage/database.h"
#include "server/storage/migrations.h"
#include "server/storage/store.h"
#include "support/test_database.h"

namespace server_testing {

inline constexpr const char* kTitle = "AAAAA";

class StoreFixture : public ::testing::TestWithParam<testing_support::Engine> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_.Ok()) << test_.Error();
    std::string error;
    db_ = server::Database::Open(test_.Url(), {}, &error);
    ASSERT_TRUE(db_) << error;
    ASSERT_EQ(server::ApplyMigrations(*db_), server::Migrations().back().version);
    store_ = std::make_unique<server::Store>(*db_);
    store_->EnsureTitle(kTitle, 1);
  }

  testing_support::TestDatabase test_{GetParam()};  // first: dropped after the connections below close
  std::unique_ptr<server::Database> db_;
  std::unique_ptr<server::Store> store_;
};

}  // namespace server_testing
