#pragma once
// The back-end connection against the real service on a loopback port (SQLite or PostgreSQL):
// a fresh database, the service on a clock the test sets, a connection component on preferences
// in a temporary data folder.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend_connection.h"
#include "backend/wait_for.h"
#include "data/local_cache.h"
#include "engine/core/world.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/preferences.h"
#include "engine/scene/temp_folder.h"
#include "server/embedded_server.h"
#include "support/scoped_build_variant.h"
#include "support/test_database.h"

namespace backend_test {

using testing_support::Engine;
using testing_support::StepFor;
using testing_support::StepUntil;
using testing_support::TestDatabase;


constexpr const char* kDev = "DE7A1";
constexpr const char* kQA = "0A7E5";
constexpr const char* kProd = "9F2C4";
constexpr const char* kProdF2P = "5A2B9";
constexpr const char* kPrizes = R"({"Definitions":[],"PrizeAssignments":[]})";

inline BackendSettings TestSettings(const std::string& url) {
  BackendSettings s;
  s.ServiceUrl = url;
  s.DevTitleId = kDev;
  s.QATitleId = kQA;
  s.ProductionTitleId = kProd;
  s.ProductionTitleIdF2P = kProdF2P;
  s.EmailTemplateLocIdDev = kDev;
  s.EmailTemplateLocIdQA = kQA;
  s.EmailTemplateLocIdProd = kProdF2P;
  s.RecoveryEmailTemplateIdDev = "DDDDDDDDDDDDDDDD";
  s.RecoveryEmailTemplateIdQA = "AAAAAAAAAAAAAAAA";
  s.RecoveryEmailTemplateIdProd = "0123456789ABCDEF";
  s.WebUrls = {"https://de.example/{0}/?source={1}", "https://es.example/{0}/?source={1}",
               "https://fr.example/{0}/?source={1}", "https://www.example/{0}/?source={1}"};
  s.DefaultAffiliateCode = "12345678";
  s.RequestTimeoutSeconds = 10.0f;
  return s;
}

// The outcome of one asynchronous call, and how many callbacks it made.
struct Outcome {
  int callbacks = 0;
  bool ok = false;
  std::string text;
  bool missingAccount = false;
  int code = 0;
  std::string accountId;
};

// A temporary persistent data folder: the preferences live there.
class DataFolder {
 public:
  DataFolder() {
    engine::SetPersistentDataPath(folder_.path());
    engine::Preferences::ResetDefault();
  }
  ~DataFolder() {
    engine::Preferences::ResetDefault();
    engine::SetPersistentDataPath("");
  }

 private:
  TempFolder folder_;
};

class ConnectionTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.Ok()) << db_.Error();
    StartServer(db_.Url());
    Reconnect();
  }

  void StartServer(const std::string& url) {
    server::ServerSettings settings;
    settings.database = url;
    settings.titles = {{kDev, {}}, {kQA, {}}, {kProd, {{"PrizeDefinitions", kPrizes}}}, {kProdF2P, {}}};
    settings.passwordCost = server::PasswordCost::Minimal();
    settings.allowSkipDays = allowSkipDays_;
    std::string error;
    server_ = server::EmbeddedServer::Start(settings, &error, [this] { return now_.load(); });
    ASSERT_TRUE(server_) << error;
  }

  // A new connection component on the stored preferences, as at the next start of the app.
  void Reconnect() {
    if (object_) world_.DestroyImmediate(object_);
    object_ = world_.CreateObject("Backend");
    connection_ = object_->AddComponent<BackendConnection>();
    connection_->UseSettings(TestSettings(server_->BaseUrl()));
    connection_->NQInitialize();
  }

  // Steps until the call has answered, then a little longer to see that it answers once.
  void Wait(Outcome& o) {
    ASSERT_TRUE(StepUntil(world_, [&] { return o.callbacks > 0; }, 20.0)) << "no answer";
    StepFor(world_, 0.05);
    EXPECT_EQ(o.callbacks, 1);
  }

  Outcome Login() {
    Outcome o;
    connection_->CreateAccountOrLogin([&] { ++o.callbacks, o.ok = true; },
                                      [&](const std::string& text) { ++o.callbacks, o.text = text; });
    EXPECT_EQ(connection_->GetConnectionState(), DataBackendConnectionState::AttemptingToConnect);
    Wait(o);
    return o;
  }

  Outcome EmailLogin(const std::string& email, const std::string& password) {
    Outcome o;
    connection_->LoginWithEmail(
        email, password, [&](const std::string& id) { ++o.callbacks, o.ok = true, o.accountId = id; },
        [&](const std::string& text, bool missing) { ++o.callbacks, o.text = text, o.missingAccount = missing; });
    Wait(o);
    return o;
  }

  Outcome AddDetails(const std::string& name, const std::string& email, const std::string& password) {
    Outcome o;
    connection_->AddAccountDetails(name, email, password, [&] { ++o.callbacks, o.ok = true; },
                                   [&](const std::string& text) { ++o.callbacks, o.text = text; });
    Wait(o);
    return o;
  }

  Outcome Recover(const std::string& email) {
    Outcome o;
    connection_->SendAccountRecoveryEmail(email, [&] { ++o.callbacks, o.ok = true; },
                                          [&](int code) { ++o.callbacks, o.code = code; });
    Wait(o);
    return o;
  }

  // Runs a call with (onSuccess, onFailure(text)).
  template <class F>
  Outcome Call(F&& start) {
    Outcome o;
    start([&] { ++o.callbacks, o.ok = true; }, [&](const std::string& text) { ++o.callbacks, o.text = text; });
    Wait(o);
    return o;
  }

  int64_t Count(const std::string& sql, std::vector<server::SqlParam> params = {}) {
    return server_->Data().Db().Acquire()->Execute(sql, params).rows.at(0).Int(0);
  }

  engine::Preferences& Prefs() { return engine::Preferences::Default(); }

  testing_support::ScopedBuildVariant buildVariant_;  // put back: the hub changes the Debug flag
  bool allowSkipDays_ = false;  // read when the server starts
  TestDatabase db_{GetParam()};
  std::atomic<int64_t> now_{server::SystemClockMs()};
  std::unique_ptr<server::EmbeddedServer> server_;
  DataFolder folder_;
  engine::World world_;  // after the server: its requests end before the server stops
  engine::SceneObject* object_ = nullptr;
  BackendConnection* connection_ = nullptr;
};

}  // namespace backend_test
