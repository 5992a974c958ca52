// The back-end connection against the real service on a loopback port, on SQLite and on
// PostgreSQL.

#include "backend/backend_connection.h"

#include <gtest/gtest.h>

#include "backend/connection_fixture.h"
#include "backend/wait_for.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "engine/core/world.h"
#include "engine/net/reachability.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/preferences.h"
#include "engine/scene/resources.h"
#include "engine/scene/temp_folder.h"
#include "engine/text/culture.h"
#include "engine/text/guid.h"
#include "server/storage/database.h"
#include "data/prizing_data.h"
#include "framework/invoker/nq_invoker.h"
#include "framework/zj_debug.h"
#include "support/loopback_http_server.h"
#include "ui/localization/localization_manager.h"

using namespace backend_test;

namespace {

// The steps share one account id and cannot be reordered: each stage starts from what the previous
// one left in the preferences, in the service's database and in the running connection. The id
// taken after the first login is compared with what later restarts and sign-ins give.
TEST_P(ConnectionTest, DeviceLoginEmailLoginDetailsAndLogoutEndToEnd) {
  // First start: the production title of the build, a new device account.
  EXPECT_EQ(Prefs().GetString(BackendConnection::BackendEnvironmentKey), kProd);
  EXPECT_EQ(connection_->GetBackendEnvironment(), DatabackendEnvironment::Production);
  Outcome first = Login();
  ASSERT_TRUE(first.ok) << first.text;
  EXPECT_EQ(connection_->GetConnectionState(), DataBackendConnectionState::Connected);
  std::string deviceId = Prefs().GetString(BackendConnection::DeviceIdKey);
  // The value differs from run to run, so only its GUID form is checked. It is kept because the
  // e-mail login further down, on emptied preferences, must bring back this very id.
  EXPECT_TRUE(engine::IsGuidText(deviceId));
  EXPECT_EQ(Prefs().GetString(BackendConnection::DeviceTypeKey), "Android");
  std::optional<std::string> accountId = connection_->GetAccountId();
  ASSERT_TRUE(accountId);
  EXPECT_EQ(Prefs().GetString(BackendConnection::BackendIdKey), *accountId);
  EXPECT_EQ(connection_->GetUserName(), "");
  EXPECT_EQ(connection_->GetTitleDataByKey(TitleDataKeys::PrizeDefinitions), kPrizes);

  // Second start: the identity is restored, the state is not; the login finds the account.
  Reconnect();
  EXPECT_EQ(connection_->GetConnectionState(), DataBackendConnectionState::NotConnected);
  EXPECT_EQ(connection_->GetAccountId(), accountId);
  ASSERT_TRUE(Login().ok);
  EXPECT_EQ(connection_->GetAccountId(), accountId);
  // Equal ids alone would not show that nothing else was created, so the rows are counted too: two
  // logins, still one account.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts"), 1);

  // Adding details names the account; with an e-mail known, only the name changes.
  Outcome added = AddDetails("Ann Player", "Ann@Example.com", "long enough");
  ASSERT_TRUE(added.ok) << added.text;
  EXPECT_EQ(connection_->GetUserName(), "Ann Player");
  EXPECT_EQ(connection_->GetUserEmailAddress(), "Ann@Example.com");
  EXPECT_EQ(Prefs().GetString(BackendConnection::UserNameKey), "Ann Player");
  // Adding details sets displayName and email; username stays the account id, so the name typed by
  // the player never becomes the login name here.
  EXPECT_EQ(server_->Data().FindAccount(*accountId)->username, *accountId);  // the login name
  ASSERT_TRUE(AddDetails("Annie", "other@example.com", "ignored").ok);
  // Read from the service's own record rather than through the connection's getters, so that a
  // change made only on the client would fail. The address and password of the second call must
  // leave no trace.
  EXPECT_EQ(server_->Data().FindAccount(*accountId)->displayName, "Annie");
  EXPECT_EQ(server_->Data().FindAccount(*accountId)->email, "Ann@Example.com");

  // Another phone: e-mail login errors, then the account itself.
  world_.DestroyImmediate(object_);
  // The fixture's pointer would otherwise still refer to the destroyed object when Reconnect runs.
  // The old connection goes before the preferences are emptied, so the new one starts with neither
  // a stored identity nor a stored device.
  object_ = nullptr;
  Prefs().DeleteAll();
  Reconnect();
  Outcome wrong = EmailLogin("ann@example.com", "not it");
  Outcome unknown = EmailLogin("nobody@example.com", "long enough");
  Outcome malformed = EmailLogin("not an address", "long enough");
  // A wrong password and an unknown address give the same text and the same flag, so a caller
  // cannot tell from the answer whether the address has an account.
  for (const Outcome* o : {&wrong, &unknown}) {
    EXPECT_FALSE(o->ok);
    EXPECT_TRUE(o->missingAccount);
    EXPECT_EQ(o->text, "The e-mail address or the password is not correct.");
  }
  // Input that is not an address is a fault of the form, not a failed match, so missingAccount
  // stays false and the text names the field.
  EXPECT_FALSE(malformed.missingAccount);
  EXPECT_EQ(malformed.text, "Email must be an e-mail address such as name@example.com.");
  EXPECT_EQ(connection_->GetConnectionState(), DataBackendConnectionState::NotConnected);

  Outcome signedIn = EmailLogin("ann@EXAMPLE.com", "long enough");
  ASSERT_TRUE(signedIn.ok) << signedIn.text;
  EXPECT_EQ(signedIn.accountId, *accountId);
  EXPECT_EQ(connection_->GetConnectionState(), DataBackendConnectionState::Connected);
  EXPECT_EQ(connection_->GetUserName(), "Annie");
  EXPECT_EQ(connection_->GetUserEmailAddress(), "ann@EXAMPLE.com");  // as typed
  // Silent logins on this phone now use the account's device.
  EXPECT_EQ(Prefs().GetString(BackendConnection::DeviceTypeKey), "Android");
  // DeleteAll emptied this key, so a value equal to the first phone's id was put there by the
  // e-mail sign-in and is no leftover.
  EXPECT_EQ(Prefs().GetString(BackendConnection::DeviceIdKey), deviceId);
  Reconnect();
  ASSERT_TRUE(Login().ok);
  EXPECT_EQ(connection_->GetAccountId(), accountId);

  // Logout forgets the identity at once and ends the session on the service.
  const std::string sessions = "SELECT COUNT(*) FROM sessions WHERE account_id = $1";
  // Earlier logins of this scenario opened sessions for the same account, so the number before the
  // logout is the reference: exactly one row has to go, not all of them.
  int64_t open = Count(sessions, {*accountId});
  connection_->LogoutAccount();
  EXPECT_FALSE(connection_->GetAccountId());
  EXPECT_EQ(connection_->GetUserName(), "");
  EXPECT_EQ(connection_->GetConnectionState(), DataBackendConnectionState::NotConnected);
  for (auto key : {BackendConnection::BackendIdKey, BackendConnection::UserNameKey,
                   BackendConnection::UserEmailAddressKey, BackendConnection::DeviceIdKey,
                   BackendConnection::DeviceTypeKey})
    EXPECT_FALSE(Prefs().HasKey(key)) << key;
  // The environment is a choice of title and no part of the identity, so it is the stored key that
  // outlives a logout.
  EXPECT_EQ(Prefs().GetString(BackendConnection::BackendEnvironmentKey), kProd);
  // The local state is cleared within the call, but the service hears of the logout through a
  // request. The world therefore has to be stepped until the row is gone, for 5 s at most.
  EXPECT_TRUE(StepUntil(world_, [&] { return Count(sessions, {*accountId}) == open - 1; }, 5.0));
  // The next silent login is a new device account.
  ASSERT_TRUE(Login().ok);
  EXPECT_NE(connection_->GetAccountId(), accountId);
}

// Two silent logins asked for at once on a first start (the statistics screen and the results
// screen both sign in after the service came back) make one account, and both callers hear of it.
TEST_P(ConnectionTest, DeviceLoginsAskedForTogetherMakeOneAccount) {
  Outcome first, second;
  // Neither call is waited for before the other is made, so the second starts while the first is
  // still unanswered. Waiting between them would turn this into two ordinary logins and prove
  // nothing about sharing one account.
  connection_->CreateAccountOrLogin([&] { ++first.callbacks, first.ok = true; },
                                    [&](const std::string& text) { ++first.callbacks, first.text = text; });
  connection_->CreateAccountOrLogin([&] { ++second.callbacks, second.ok = true; },
                                    [&](const std::string& text) { ++second.callbacks, second.text = text; });
  Wait(first);
  Wait(second);
  EXPECT_TRUE(first.ok) << first.text;
  EXPECT_TRUE(second.ok) << second.text;
  EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts"), 1);
  ASSERT_TRUE(connection_->GetAccountId());
  // The account kept is the one the device logs in to from now on.
  Reconnect();
  // This is the id restored from the preferences, read before any new login. Had the stored id and
  // the stored device come from different accounts, the login below would give another id or add a
  // second row.
  const std::optional<std::string> kept = connection_->GetAccountId();
  ASSERT_TRUE(Login().ok);
  EXPECT_EQ(connection_->GetAccountId(), kept);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts"), 1);
}

// The service's faults reach the account screens in the player's language, worded by the
// game's own string tables from the error's code.
TEST_P(ConnectionTest, AccountErrorsAreWordedInThePlayersLanguage) {
  engine::ScopedCulture culture(engine::CurrentCulture());  // the languages set it
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  auto* localization = world_.CreateObject("Localization")->AddComponent<LocalizationManager>();
  ASSERT_TRUE(Login().ok);
  // Another device account holds an address first.
  ASSERT_TRUE(AddDetails("Ann", "ann@example.com", "long enough").ok);
  Reconnect();
  Prefs().DeleteKey(BackendConnection::DeviceIdKey);
  ASSERT_TRUE(Login().ok);
  struct Case {
    SupportedLocales locale;
    const char* malformedLogin;  // a literal where the fault was seen in play
    // Where a literal is null, only the comparison with the string table remains. A literal fixes
    // the wording itself, so it also fails when the table entry changes.
    const char* taken;
  } cases[] = {
      {SupportedLocales::Italian, "Questo indirizzo e-mail non sembra corretto. Controllalo.", nullptr},
      {SupportedLocales::Russian, nullptr,
       "Этот адрес электронной почты уже используется. Войдите с ним или укажите другой."},
      {SupportedLocales::English, "This e-mail address doesn't look right. Please check it.",
       "This e-mail address is already in use. Sign in with it, or use another one."},
      {SupportedLocales::German, nullptr, nullptr},
      {SupportedLocales::Spanish, nullptr, nullptr},
      {SupportedLocales::French, nullptr, nullptr},
      {SupportedLocales::Portuguese, nullptr, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(localization->SetLanguage(c.locale));
    const std::string language(engine::NameOf(c.locale));
    const std::string email = "bob" + std::to_string(++n) + "@example.com";
    // The refused password and the taken address have to be tried while the account has no e-mail.
    // Once one is known, AddDetails only changes the name and neither fault could arise.
    Outcome weak = AddDetails("Bob", email, "short");
    EXPECT_EQ(weak.text, localization->GetString("account_error_password_length")) << language;
    Outcome taken = AddDetails("Bob", "ANN@example.com", "long enough");
    EXPECT_EQ(taken.text, localization->GetString("account_error_email_taken")) << language;
    if (c.taken) {
      EXPECT_EQ(taken.text, c.taken);
    }
    // The credentials are added before the name is set. The one-letter name fails only in the
    // second step, so the caller gets a name error although the address already belongs to the
    // account.
    Outcome badName = AddDetails("B", email, "long enough");
    EXPECT_EQ(badName.text, localization->GetString("valid_length_username")) << language;
    EXPECT_EQ(connection_->GetUserEmailAddress(), email);  // credentials added, name refused

    Outcome malformed = EmailLogin("not an address", "long enough");
    EXPECT_EQ(malformed.text, localization->GetString("kestrune_sign_in_invalid_email")) << language;
    if (c.malformedLogin) {
      EXPECT_EQ(malformed.text, c.malformedLogin);
    }
    Outcome wrong = EmailLogin("ann@example.com", "not it");
    EXPECT_EQ(wrong.text, localization->GetString("kestrune_sign_in_invalid_email_or_password")) << language;
    EXPECT_TRUE(wrong.missingAccount);
    // Back to an account without credentials for the next language.
    connection_->LogoutAccount();
    ASSERT_TRUE(Login().ok);
  }
  engine::SetResourceRoot("");
}

// Codes the game has no words for keep the service's text; so does a game without string tables.
TEST(AccountErrorText, UnknownCodesKeepTheServicesWords) {
  engine::ScopedCulture culture(engine::CurrentCulture());
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  engine::World world;
  const BackendError tooMany{1101, "TooManyRequests", "Too many requests.", {}};
  // This has to run before the LocalizationManager below exists: without one there is no table to
  // look in and the service's message comes back unchanged. The same error appears again as the
  // first case, where it does get a translated text.
  EXPECT_EQ(BackendConnection::AccountErrorText(tooMany), "Too many requests.") << "no tables";
  auto* localization = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
  ASSERT_TRUE(localization->SetLanguage(SupportedLocales::Italian));
  struct Case {
    // The code alone does not settle the key. Three errors share -1, yet ConnectionFailed and
    // Timeout read as no connection while InvalidAnswer reads as a service fault. Two share 1000,
    // and there the field in the details decides: Password has a text of its own, Language has
    // none.
    BackendError error;
    const char* key;  // null: the service's text
  } cases[] = {
      {tooMany, "account_error_too_many_requests"},
      {{-1, "ConnectionFailed", "The back end cannot be reached (refused).", {}}, "account_error_no_connection"},
      {{-1, "Timeout", "The back end did not answer within 10 s.", {}}, "account_error_no_connection"},
      {{-1, "InvalidAnswer", "The back end sent an answer that is not a JSON object.", {}}, "account_error_service"},
      {{1108, "InternalError", "The service failed.", {}}, "account_error_service"},
      {{1100, "NotAuthenticated", "Sign in first.", {}}, "account_error_signed_out"},
      {{1112, "OperatorAccountLinked", "This operator account belongs to another player account.", {}},
       "account_error_operator_linked"},
      {{1000, "InvalidParams", "Invalid input.", {{"Password", {"Password must be 8 to 128 characters long."}}}},
       "account_error_password_length"},
      {{1000, "InvalidParams", "Invalid input.", {{"Language", {"Language must be a locale code."}}}}, nullptr},
      {{4242, "SomethingNew", "A fault of a later service.", {}}, nullptr},
  };
  // With a null key the expected text is the first detail if there is one, otherwise the message:
  // the Language case gives "Language must be a locale code.", and code 4242, which has no
  // details, gives "A fault of a later service."
  for (const Case& c : cases)
    EXPECT_EQ(BackendConnection::AccountErrorText(c.error),
              c.key ? localization->GetString(c.key) : c.error.FirstDetailOrMessage())
        << c.error.name;
  world.DestroyImmediate(localization->Owner());
  engine::SetResourceRoot("");
}

TEST_P(ConnectionTest, RecoveryRequestsReachTheOutboxOfTheEnvironmentsTitle) {
  // Production stands for a different title in each build type. With F2P in force it is kProdF2P,
  // which is why the outbox is read under that title and why the environment is set again after
  // the variant.
  testing_support::ScopedBuildVariant f2p({BuildType::F2P, LocalCache::PrizingType});
  connection_->SetBackendEnvironment(DatabackendEnvironment::Production);
  ASSERT_TRUE(Login().ok);
  ASSERT_TRUE(AddDetails("Ann", "ann@example.com", "long enough").ok);

  Outcome sent = Recover("ann@example.com");
  EXPECT_TRUE(sent.ok);
  auto outbox = server_->Data().Outbox(kProdF2P, 10);
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].recipient, "ann@example.com");
  EXPECT_EQ(outbox[0].templateId, "0123456789ABCDEF");
  // Two refusals to keep apart: 1001 for a well-formed address that no account of the title holds,
  // 1000 for text that is no address at all.
  EXPECT_EQ(Recover("nobody@example.com").code, 1001);
  EXPECT_EQ(Recover("nope").code, 1000);

  // QA: the QA title and template; the account lives in the production title.
  connection_->SetBackendEnvironment(DatabackendEnvironment::QA);
  EXPECT_EQ(Recover("ann@example.com").code, 1001);
  // Nothing answers at this URL, so the code cannot come from the service: -1 is the connection's
  // own code for a failed request, as in the ConnectionFailed case above.
  connection_->SetServiceUrl(testing_support::LoopbackHttpServer::RefusedUrl(""));
  EXPECT_EQ(Recover("ann@example.com").code, -1);
}

TEST_P(ConnectionTest, EnvironmentsSelectTheirTitleAndForgetTheStoredDevice) {
  ASSERT_TRUE(Login().ok);
  std::string prodAccount = *connection_->GetAccountId();
  // An account belongs to a single title, so the device stored for the production account is
  // dropped with the switch. The next login then registers a new device in the QA title instead of
  // presenting one that title does not know.
  connection_->SetBackendEnvironment(DatabackendEnvironment::QA);
  EXPECT_FALSE(Prefs().HasKey(BackendConnection::DeviceIdKey));
  EXPECT_FALSE(Prefs().HasKey(BackendConnection::DeviceTypeKey));
  EXPECT_EQ(Prefs().GetString(BackendConnection::BackendEnvironmentKey), kQA);
  EXPECT_EQ(connection_->GetBackendEnvironment(), DatabackendEnvironment::QA);
  ASSERT_TRUE(Login().ok);
  std::string qaAccount = *connection_->GetAccountId();
  EXPECT_NE(qaAccount, prodAccount);
  EXPECT_EQ(server_->Data().FindAccount(qaAccount)->titleId, kQA);
  // The production title answers kPrizes for this key. An empty answer after the switch shows that
  // the title data of the previous environment is not carried over.
  EXPECT_EQ(connection_->GetTitleDataByKey(TitleDataKeys::PrizeDefinitions), "");

  Reconnect();  // the choice survives a restart
  EXPECT_EQ(connection_->GetBackendEnvironment(), DatabackendEnvironment::QA);
  connection_->SetBackendEnvironment(DatabackendEnvironment::Development);
  EXPECT_EQ(connection_->TitleId(), kDev);
  // The same environment value leads to two titles: kProd in the default build, as the first test
  // shows, and kProdF2P once this variant is in force.
  testing_support::ScopedBuildVariant f2p({BuildType::F2P, LocalCache::PrizingType});
  connection_->SetBackendEnvironment(DatabackendEnvironment::Production);
  EXPECT_EQ(connection_->TitleId(), kProdF2P);
}

TEST_P(ConnectionTest, PlayerDataRoundTripsThroughTheService) {
  ASSERT_TRUE(Login().ok);
  std::string id = *connection_->GetAccountId();
  Outcome fresh;
  // A new account has neither key stored, and that must reach the caller as absent values, not as
  // empty text or zero counts. The success flag includes this check, so an answer that carried
  // data would fail as well.
  connection_->GetInitialAccountState(
      [&](const InitialAccountState& s) {
        ++fresh.callbacks, fresh.ok = !s.ProgressJson && !s.tutorialCount;
      },
      [&](const std::string& text) { ++fresh.callbacks, fresh.text = text; });
  Wait(fresh);
  EXPECT_TRUE(fresh.ok) << fresh.text;

  ASSERT_TRUE(Call([&](auto ok, auto fail) { connection_->SaveProgression(R"({"TotalGamesCompleted":3})", ok, fail); }).ok);
  IDataBackend::TutorialCounts counts;
  counts[MiniGames::GameType::VizoRevov] = 3;
  ASSERT_TRUE(Call([&](auto ok, auto fail) { connection_->SetTutorialProgress(counts, ok, fail); }).ok);
  ASSERT_TRUE(Call([&](auto ok, auto fail) { connection_->SetClaimedPrizes(R"(["","p1"])", ok, fail); }).ok);
  ASSERT_TRUE(Call([&](auto ok, auto fail) { connection_->SetBackendLanguage("fr", ok, fail); }).ok);
  connection_->SetEmailPreferences(true);
  // SetEmailPreferences takes no callbacks, so its end cannot be awaited. The test steps the world
  // until the value shows up at the service, where the flag is kept as the text True.
  ASSERT_TRUE(StepUntil(world_, [&] { return !server_->Data().GetPlayerData(id, {"ShareInfoWithQuellmark"}).empty(); }));
  EXPECT_EQ(server_->Data().GetPlayerData(id, {"ShareInfoWithQuellmark"})[0].value, "True");
  // Counts are stored as a JSON object from game name to number. The unreadable values further
  // down break this form in three ways: no JSON, an unknown game name, and a number written as a
  // string.
  EXPECT_EQ(server_->Data().GetPlayerData(id, {"TutorialProgress"})[0].value, R"({"VizoRevov":3})");
  EXPECT_EQ(server_->Data().GetPlayerData(id, {"ClaimedPrizes"})[0].value, R"(["","p1"])");
  EXPECT_EQ(server_->Data().FindAccount(id)->language, "fr");

  InitialAccountState state;
  Outcome read;
  connection_->GetInitialAccountState([&](const InitialAccountState& s) { ++read.callbacks, read.ok = true, state = s; },
                                      [&](const std::string& text) { ++read.callbacks, read.text = text; });
  Wait(read);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(state.ProgressJson, R"({"TotalGamesCompleted":3})");
  ASSERT_TRUE(state.tutorialCount);
  EXPECT_EQ(*state.tutorialCount->Find(MiniGames::GameType::VizoRevov), 3);

  // Stored tutorial progress that does not read: no counts, a warning, still a success.
  for (const char* bad : {"not json", R"({"NoSuchGame":1})", R"({"VizoRevov":"3"})"}) {
    // Written straight into the service's storage, because SetTutorialProgress takes typed counts
    // and could not produce these texts.
    server_->Data().SetPlayerData(id, {{"TutorialProgress", bad}}, now_);
    // A new capture for each value, so every one of them has to raise its own warning; a shared
    // one would be satisfied by the first.
    ZJDebug::Capture capture;
    Outcome o;
    connection_->GetInitialAccountState([&](const InitialAccountState& s) { ++o.callbacks, o.ok = !s.tutorialCount; },
                                        [&](const std::string&) { ++o.callbacks; });
    Wait(o);
    EXPECT_TRUE(o.ok) << bad;
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Invalid tutorial data saved on cloud. Resetting.")) << bad;
  }
}

// An analytics event reaches the service as a player event of the signed-in account, its body
// as the app wrote it; each call is one event.
TEST_P(ConnectionTest, PlayerEventsAreStoredForTheAccount) {
  ASSERT_TRUE(Login().ok);
  const std::string id = *connection_->GetAccountId();
  const std::string body = R"({"GameType":"VizoRevov","Score":"1250","IsGuest":"True"})";
  for (int i = 0; i < 2; ++i) {
    const Outcome sent = Call([&](auto ok, auto fail) { connection_->WritePlayerEvent("game_finished", body, ok, fail); });
    EXPECT_TRUE(sent.ok) << sent.text;
  }
  EXPECT_EQ(server_->Data().CountPlayerEvents(id), 2);
  std::string error;
  // A separate connection to the same database reads the stored rows themselves, so the check does
  // not lean on the service's own account of them beyond the count.
  auto direct = server::Database::Open(db_.Url(), {}, &error);
  ASSERT_TRUE(direct) << error;
  const auto rows = direct->Query("SELECT name, body FROM player_events").rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Text(0), "game_finished");
  // Compared as parsed JSON, since an engine may store the document with other spacing than the
  // app wrote.
  EXPECT_EQ(engine::Json::parse(rows[0].Text(1)), engine::Json::parse(body));

  // Signed out, the service refuses it and the caller hears so once.
  connection_->LogoutAccount();
  const Outcome refused = Call([&](auto ok, auto fail) { connection_->WritePlayerEvent("game_finished", body, ok, fail); });
  EXPECT_FALSE(refused.ok);
  // The count is still 2, so the refused event left nothing behind.
  EXPECT_EQ(server_->Data().CountPlayerEvents(id), 2);
}

TEST_P(ConnectionTest, AnExpiredSessionLeavesTheConnectionNotConnectedUntilTheNextLogin) {
  ASSERT_TRUE(Login().ok);
  // The clock is moved instead of waited for. It counts milliseconds: 25 × 3600 × 1000 is
  // 90,000,000, or 25 hours, after which the service no longer accepts the session.
  now_ += 25LL * 3600 * 1000;
  Outcome o = Call([&](auto ok, auto fail) { connection_->SaveProgression("{}", ok, fail); });
  EXPECT_FALSE(o.ok);
  // rfind with position 0 can match only at the start, so this is a prefix test: the fault's name
  // must lead, and whatever message follows is left open.
  EXPECT_EQ(o.text.rfind("NotAuthenticated", 0), 0u) << o.text;
  // Nobody logged out here: the refused save alone takes the connection out of Connected. The
  // identity stays usable, so one silent login is enough for the same save to succeed below.
  EXPECT_EQ(connection_->GetConnectionState(), DataBackendConnectionState::NotConnected);
  ASSERT_TRUE(Login().ok);
  EXPECT_TRUE(Call([&](auto ok, auto fail) { connection_->SaveProgression("{}", ok, fail); }).ok);
}

TEST_P(ConnectionTest, AStoredDeviceTheServiceNoLongerKnowsLogsInAsAFirstUse) {
  ASSERT_TRUE(Login().ok);
  std::string deviceId = Prefs().GetString(BackendConnection::DeviceIdKey);
  std::string oldAccount = *connection_->GetAccountId();
  // The service's data is gone (a new database).
  TestDatabase empty(GetParam());
  ASSERT_TRUE(empty.Ok()) << empty.Error();
  server_.reset();
  StartServer(empty.Url());
  Reconnect();
  Outcome again = Login();
  ASSERT_TRUE(again.ok) << again.text;
  EXPECT_NE(connection_->GetAccountId(), oldAccount);
  // The account is new but the device is not: the login registers the stored id again instead of
  // making another GUID.
  EXPECT_EQ(Prefs().GetString(BackendConnection::DeviceIdKey), deviceId);
  // server_ is a member of the fixture and would outlive this function's local database, so it is
  // stopped here while that database still exists.
  server_.reset();  // before `empty` goes
}

TEST_P(ConnectionTest, AStoredPairThatNamesNoDeviceStillLogsIn) {
  // What an e-mail login to an account without a device leaves behind.
  Prefs().SetString(BackendConnection::DeviceTypeKey, "");
  // Both keys exist but hold empty text, so a test for their presence alone would take this for a
  // known device. The login has to treat the pair like a first start and overwrite it.
  Prefs().SetString(BackendConnection::DeviceIdKey, "");
  Outcome o = Login();
  ASSERT_TRUE(o.ok) << o.text;
  EXPECT_EQ(Prefs().GetString(BackendConnection::DeviceTypeKey), "Android");
  EXPECT_TRUE(engine::IsGuidText(Prefs().GetString(BackendConnection::DeviceIdKey)));
}

TEST_P(ConnectionTest, AnswersToADestroyedConnectionAreDropped) {
  Outcome o;
  connection_->CreateAccountOrLogin([&] { ++o.callbacks; }, [&](const std::string&) { ++o.callbacks; });
  connection_->SaveProgression("{}", [&] { ++o.callbacks; }, [&](const std::string&) { ++o.callbacks; });
  // Both requests are under way and the world has not been stepped since, so no answer has been
  // delivered yet. Destroying the object now means that any answer arrives after its receiver is
  // gone.
  world_.DestroyImmediate(object_);
  object_ = nullptr;
  // That something does not happen cannot be awaited, so the world runs for half a second to give
  // the answers time to arrive. Neither the success nor the failure callback may fire.
  StepFor(world_, 0.5);
  EXPECT_EQ(o.callbacks, 0);
}

TEST_P(ConnectionTest, AFailedDeviceLoginReportsNameAndMessage) {
  connection_->SetServiceUrl(testing_support::LoopbackHttpServer::RefusedUrl(""));
  Outcome o = Login();
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.text.rfind("ConnectionFailed The back end cannot be reached", 0), 0u) << o.text;
  // An unreachable service has a state of its own; an expired session or a refused e-mail login
  // leaves NotConnected instead.
  EXPECT_EQ(connection_->GetConnectionState(), DataBackendConnectionState::ConnectionFailed);
  EXPECT_FALSE(Prefs().HasKey(BackendConnection::DeviceIdKey));  // nothing stored for a failed login
}

TEST_P(ConnectionTest, AnOperatorSessionLinksTheAccountLogsInByItAndClaimsAPrizeOnce) {
  // Both slots carry the same prize id, so a claim can be recognised only by its position, which
  // the last check on the claimed list relies on.
  server_->Data().SetTitleData(kProd, "PrizeDefinitions",
                               R"({"Definitions":[{"Id":"t5","Name":"Ticket 5 €"}],"PrizeAssignments":["t5","t5"]})",
                               now_.load());
  httplib::Client site(server_->BaseUrl());
  auto joined = site.Post("/operator/api/join",
                          R"({"Username":"Jeanne","Email":"jeanne@example.fr","Password":"correct horse","BirthDate":"1990-05-17"})",
                          "application/json");
  // The result is false when no answer came at all, so it is tested before status or body is
  // touched, in the condition and in the failure text alike.
  ASSERT_TRUE(joined && joined->status == 200) << (joined ? joined->body : "no answer");
  auto session = nlohmann::json::parse(joined->body);
  // These three values stand for the operator session in two ways: as arguments to the
  // connection's calls, and joined into a Cookie header for the form posted directly to the site.
  const std::string token = session["KQTK"], signature = session["KQSG"], webId = session["WBID"];
  const std::string cookie = "KQTK=" + token + "; KQSG=" + signature + "; WBID=" + webId;

  Outcome first;
  auto operatorLogin = [&](Outcome& o) {
    connection_->LoginWithOperatorSession(
        token, signature, webId, [&o](const std::string& id) { ++o.callbacks, o.ok = true, o.accountId = id; },
        [&o](const std::string& text, bool missing) { ++o.callbacks, o.text = text, o.missingAccount = missing; });
    Wait(o);
  };
  // The session exists at the operator but no player account is linked to it yet. That is reported
  // as a missing account, and the same call succeeds at the end once the link is made.
  operatorLogin(first);
  EXPECT_FALSE(first.ok);
  EXPECT_TRUE(first.missingAccount) << first.text;

  ASSERT_TRUE(Login().ok);
  std::string deviceAccount = *connection_->GetAccountId();
  // The link goes to whichever account is signed in, hence the device login just before. Name and
  // address then come from the operator's registration; the test never calls AddDetails.
  Outcome linked = Call([&](auto ok, auto fail) { connection_->LinkOperatorAccount(token, signature, webId, ok, fail); });
  ASSERT_TRUE(linked.ok) << linked.text;
  EXPECT_EQ(connection_->GetUserName(), "Jeanne");
  EXPECT_EQ(connection_->GetUserEmailAddress(), "jeanne@example.fr");
  EXPECT_EQ(Prefs().GetString(BackendConnection::UserNameKey), "Jeanne");

  auto userInfo = [&] {
    Outcome o;
    UserInfoResponse response;
    connection_->GetVardelUserInfo("203.0.113.7", token, signature, webId,
                                   [&](const UserInfoResponse& r) { ++o.callbacks, o.ok = true, response = r; },
                                   [&](PrizingErrorCodes c) { ++o.callbacks, o.code = static_cast<int>(c); });
    Wait(o);
    EXPECT_TRUE(o.ok) << o.code;
    return response;
  };
  auto claim = [&](int slot) {
    Outcome o;
    connection_->ClaimPrizeRequest(slot, "t5", "203.0.113.7", token, signature, webId,
                                   [&](const std::string& text) { ++o.callbacks, o.ok = true, o.text = text; },
                                   [&](PrizingErrorCodes c) { ++o.callbacks, o.code = static_cast<int>(c); });
    Wait(o);
    EXPECT_TRUE(o.ok) << o.code;
    // With exceptions turned off, text that is not JSON gives a discarded value instead of
    // throwing out of the parse.
    return nlohmann::json::parse(o.text, nullptr, false);
  };
  // The second flag is the one that the form below changes: {true, false, 0} before it is posted,
  // {true, true, 0} after.
  EXPECT_EQ(userInfo(), (UserInfoResponse{true, false, 0}));
  // A claim refused by the operator still arrives through the success callback, with the reason
  // inside the JSON. The error callback must stay silent, which the helper checks through o.ok.
  EXPECT_EQ(claim(1)["errorCode"], 1);
  auto form = site.Post("/operator/api/rmf", httplib::Headers{{"Cookie", cookie}},
                        R"({"FirstName":"Jeanne","LastName":"Martin","BirthDate":"1990-05-17","Address":"12 rue des Lilas",)"
                        R"("City":"Lyon","PostalCode":"69003","Country":"FR","IdNumber":"AB123456"})",
                        "application/json");
  ASSERT_EQ(form->status, 200) << form->body;
  EXPECT_EQ(userInfo(), (UserInfoResponse{true, true, 0}));
  EXPECT_EQ(claim(1)["prizeOkay"], true);

  std::shared_ptr<PrizingData> prizes;
  Outcome read;
  connection_->GetPrizingData([&](std::shared_ptr<PrizingData> d) { ++read.callbacks, read.ok = true, prizes = d; },
                              [&](const std::string& t) { ++read.callbacks, read.text = t; });
  Wait(read);
  ASSERT_TRUE(prizes) << read.text;
  // The list is indexed by slot. Slot 1 was claimed, so index 1 holds t5, and index 0 is filled
  // with empty text to keep the position.
  EXPECT_EQ(prizes->ClaimedPrizes, (std::vector<std::string>{"", "t5"}));

  // The next start: the operator session finds the linked account.
  connection_->LogoutAccount();
  Reconnect();
  Outcome again;
  // The logout removed the stored identity and device, so the operator session is all that is left
  // to find the account by. It must lead back to the device account and store its device type
  // again.
  operatorLogin(again);
  ASSERT_TRUE(again.ok) << again.text;
  EXPECT_EQ(again.accountId, deviceAccount);
  EXPECT_EQ(connection_->GetUserName(), "Jeanne");
  EXPECT_EQ(Prefs().GetString(BackendConnection::DeviceTypeKey), "Android");
}

TEST_P(ConnectionTest, TheDataHubReachesTheServiceThroughTheConnection) {
  // A fixed answer keeps the hub from depending on the network of the machine that runs the test.
  // The source is shared beyond this test, so it is taken back at the end.
  engine::net::SetReachabilitySource([] { return true; });
  auto* hub = world_.CreateObject("PersistentDataStorage")->AddComponent<PersistentDataStorage>();
  Reconnect();  // boots after the hub, as in the boot scene
  // Compares addresses: the hub must work through this very connection, not through a back end of
  // its own.
  EXPECT_EQ(&hub->BackEnd(), static_cast<IDataBackend*>(connection_));
  Outcome login;
  hub->LoginOrCreateAccountSilent([&] { ++login.callbacks, login.ok = true; },
                                  [&](const std::string& t) { ++login.callbacks, login.text = t; });
  Wait(login);
  ASSERT_TRUE(login.ok) << login.text;
  EXPECT_TRUE(hub->IsLoggedIn());
  std::string id = *hub->AccountId();
  EXPECT_TRUE(Call([&](auto ok, auto fail) { hub->SaveProgression(R"({"TotalGamesCompleted":1})", ok, fail); }).ok);
  EXPECT_EQ(server_->Data().GetPlayerData(id, {"LevelProgress"}).at(0).value, R"({"TotalGamesCompleted":1})");
  hub->Logout();
  EXPECT_FALSE(hub->IsLoggedIn());
  // The logout was asked of the hub, so an empty account id here shows that it was passed on to
  // the connection.
  EXPECT_FALSE(connection_->GetAccountId());
  engine::net::SetReachabilitySource(nullptr);
}

// Runs each TEST_P of the suite once per database engine, the engine being what GetParam returns.
// The plain TESTs run once.
INSTANTIATE_TEST_SUITE_P(Engines, ConnectionTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         testing_support::EngineParamName());

TEST(ConnectionWebUrl, TheOperatorPageCarriesTheLocaleSegmentAndTheSourceCode) {
  engine::ScopedCulture culture(engine::CurrentCulture());  // the languages set it
  DataFolder folder;
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  engine::World world;
  auto* localization = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
  auto* connection = world.CreateObject("Backend")->AddComponent<BackendConnection>();
  connection->UseSettings(TestSettings(""));
  LocalCache& cache = PersistentDataStorage::LocalCache();
  // The market is a static value that the cases overwrite, so the old one is kept and put back at
  // the end for the tests that follow.
  PrizingType savedMarket = LocalCache::PrizingType;
  struct Case {
    PrizingType market;
    SupportedLocales locale;
    std::optional<std::string> code;
    std::string url;
  };
  const std::vector<Case> cases = {
      {PrizingType::France, SupportedLocales::French, "87654321", "https://fr.example//?source=87654321"},
      {PrizingType::France, SupportedLocales::English, "87654321", "https://fr.example/en/?source=87654321"},
      {PrizingType::Germany, SupportedLocales::German, std::nullopt, "https://de.example//?source=12345678"},
      {PrizingType::Spain, SupportedLocales::English, "  ", "https://es.example/en/?source=12345678"},
      {PrizingType::Generic, SupportedLocales::English, "a b&c=d", "https://www.example/en/?source=a%20b%26c%3Dd"},
  };
  for (const Case& c : cases) {
    LocalCache::PrizingType = c.market;
    ASSERT_TRUE(localization->SetLanguage(c.locale));
    cache.InstallationAttributionCode = c.code;
    ZJDebug::Capture capture;
    EXPECT_EQ(connection->GetWebURL(), c.url);
    // A missing code and one made only of spaces count alike: both give 12345678 and the warning.
    // The code "a b&c=d" has other characters, so it is used, percent-encoded as a%20b%26c%3Dd,
    // and no warning may appear.
    bool fallback = !c.code || c.code->find_first_not_of(' ') == std::string::npos;
    EXPECT_EQ(capture.Contains(engine::LogLevel::Warning, "Falling back to default code: 12345678."), fallback) << c.url;
  }
  // A template that is a path of the service: the stand-in operator it serves.
  BackendSettings relative = TestSettings("http://127.0.0.1:8470");
  // Entry 2 is the one read for the French market. {0} takes the locale segment, empty for French,
  // and {1} the code, so the path becomes /operator/fr//?source=40817263 and is joined to the
  // service's URL.
  relative.WebUrls[2] = "/operator/fr/{0}/?source={1}";
  connection->UseSettings(relative);
  connection->SetServiceUrl("http://127.0.0.1:8470");
  LocalCache::PrizingType = PrizingType::France;
  ASSERT_TRUE(localization->SetLanguage(SupportedLocales::French));
  cache.InstallationAttributionCode = "40817263";
  EXPECT_EQ(connection->GetWebURL(), "http://127.0.0.1:8470/operator/fr//?source=40817263");
  LocalCache::PrizingType = savedMarket;
  cache.InstallationAttributionCode.reset();
  engine::SetResourceRoot("");
}

// The operator's extra origins: an entry written as a bare host (the settings' older form) is the
// host's https origin; one naming no origin is left out, with an error.
TEST(BackendSettingsOrigins, OperatorHostsReadAsOrigins) {
  BackendSettings settings;
  settings.OperatorHosts = {"operator.example", "https://Cashier.Example:8443/rmf/", "http://127.0.0.1:5123",
                            "https://op.example:443", "bad host", "file:///srv/page.html"};
  ZJDebug::Capture capture;
  // Six entries give four origins, in the order of the settings. The host is put in lower case,
  // the path /rmf/ is dropped, port 8443 stays, and 443 goes because it is the default for https.
  // An explicit http scheme is kept.
  EXPECT_EQ(settings.OperatorOrigins(), (std::vector<std::string>{"https://operator.example", "https://cashier.example:8443",
                                                                 "http://127.0.0.1:5123", "https://op.example"}));
  // Each entry left out is reported with its own text in quotes, so the wrong setting can be found
  // from the log.
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "\"bad host\" names no origin"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "\"file:///srv/page.html\" names no origin"));
}

}  // namespace
