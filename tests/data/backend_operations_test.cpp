// The hub's guarded back-end operations: what each does offline, online but signed out, and
// logged in.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/hub_fixture.h"
#include "data/ip_grabber.h"
#include "data/minigame_data_base.h"
#include "data/persistent_data_storage.h"
#include "support/loopback_http_server.h"

using testing_support::BackendOp;
using testing_support::FakeAnswer;
using testing_support::HubFixture;
using testing_support::LoopbackHttpServer;
using State = DataBackendConnectionState;
using Strings = std::vector<std::string>;

namespace {

// Checks what the hub does with a back-end operation before the back end sees it: pass it on,
// answer at once, ask with a popup or drop it silently. Enter sets one of three situations and
// empties the logs, the test calls the hub, and Outcome or the journal tells what came of it. One
// table covers the guards of many operations; the later tests follow side effects such as a
// dropped connection, a stored flag, a retry from the popup and the order of the prize checks.
enum class Situation { Offline, SignedOut, LoggedIn };

struct OperationsFixture : HubFixture {
  OperationsFixture() {
    MakeHub();
    // With an address and all three cookies in place, the prize operations in the table are
    // stopped by the login check alone.
    PersistentDataStorage::LocalCache().ExternalIpAddress = "203.0.113.7";
    PersistentDataStorage::LocalCache().Cookies->Set("KQTK", "token");
    PersistentDataStorage::LocalCache().Cookies->Set("KQSG", "signature");
    PersistentDataStorage::LocalCache().Cookies->Set("WBID", "");  // present, even empty
  }
  // Starts a fresh step in the given situation. It leaves the cached address, the cookies and the
  // preferences as they are, so a test that changes those carries the change into its next step.
  void Enter(Situation s) {
    backend.ClearCalls();
    journal.clear();
    // A popup left open by the previous step would make Outcome report "popup" for the next one.
    if (twoPopup->IsOpen()) twoPopup->ClosePopup();
    Wait(0.3f);
    // Offline also takes the sign-in branch below: the network is gone but the back end still
    // holds its session. That is what lets a test see the hub drop the connection itself.
    env.online = s != Situation::Offline;
    if (s == Situation::SignedOut) {
      backend.accountId.reset();
      backend.state = State::NotConnected;
    } else {
      backend.SignIn();
    }
  }
  // Notes the error as its number, so a failed prize check appears in the journal as, for example,
  // "code 3".
  IDataBackend::PrizingFailureCallback Code() {
    return [this](PrizingErrorCodes c) {
      journal.push_back("code " + std::to_string(static_cast<int>(c)));
    };
  }
};

// What one call did at once.
std::string Outcome(OperationsFixture& f, BackendOp op) {
  // The order decides: an open popup wins, then a forwarded call, and only then a noted answer. A
  // call forwarded twice does not count as forwarded, so a duplicate request fails the row.
  if (f.twoPopup->IsOpen()) return "popup";
  if (f.backend.CallCount(op) == 1) return "forwarded";
  if (!f.journal.empty()) return f.journal.front();
  return "nothing";
}

}  // namespace

TEST_F(OperationsFixture, EachOperationsGuardForwardsAnswersAtOnceOrAsksWithAPopup) {
  MinigameDataBase* stats = world.CreateObject("Stats")->AddComponent<MinigameDataBase>();
  // One operation with its expected outcome in each situation. The op is the back-end call that
  // must be seen when the outcome is "forwarded".
  struct Row {
    const char* name;
    BackendOp op;
    std::function<void()> call;
    const char* offline;
    const char* signedOut;
    const char* loggedIn;
  };
  auto fail = NoteText("failed");
  const Row rows[] = {
      {"LoginOrCreateAccountSilent", BackendOp::CreateAccountOrLogin,
       [&] { hub->LoginOrCreateAccountSilent({}, fail); }, "failed: No Internet Detected",
       "forwarded", "forwarded"},
      {"LoginWithEmail", BackendOp::LoginWithEmail,
       [&] {
         // The flag tells the caller whether the account is missing. Offline it must be false,
         // because nothing was learned about the account.
         hub->LoginWithEmail("a@b.c", "pw", {}, [&](const std::string& t, bool missing) {
           journal.push_back("failed: " + t + (missing ? " (missing)" : " (exists)"));
         });
       },
       "failed: No network detected (exists)", "forwarded", "forwarded"},
      {"AddAccountDetails", BackendOp::AddAccountDetails,
       [&] { hub->AddAccountDetails("Mia", "a@b.c", "pw", {}, fail); }, "popup", "forwarded",
       "forwarded"},
      {"SetEmailPreferences", BackendOp::SetEmailPreferences,
       [&] { hub->SetEmailPreferences(true); }, "nothing", "forwarded", "forwarded"},
      {"SendPasswordResetEmail (real-prize build)", BackendOp::SendAccountRecoveryEmail,
       [&] { hub->SendPasswordResetEmail("a@b.c", {}, {}); }, "nothing", "nothing", "nothing"},
      {"SetBackendLanguage", BackendOp::SetBackendLanguage,
       [&] { hub->SetBackendLanguage("fr", {}, fail); }, "failed: Not Logged In",
       "failed: Not Logged In", "forwarded"},
      {"RetrieveRecords", BackendOp::RetrieveTopRecords,
       [&] {
         // This operation has no guard: even offline the request goes to the back end.
         hub->RetrieveRecords("VizoRevov_Daily", PersistentDataStorage::RecordGrouping::Top, {},
                              fail, 10);
       },
       "forwarded", "forwarded", "forwarded"},
      {"GetStatsData", BackendOp::GetStatsData, [&] { hub->GetStatsData(stats, {}, fail); },
       "failed: Network Not Reachable", "forwarded", "forwarded"},
      {"GetPrizingData", BackendOp::GetPrizingData, [&] { hub->GetPrizingData({}, fail); },
       "failed: Not Online", "failed: Not Online", "forwarded"},
      {"SetTutorialProgress", BackendOp::SetTutorialProgress,
       [&] {
         // Progress that can't be sent is dropped without calling the failure callback; a call to
         // it would show here as "failed: ..." instead of "nothing". The two save operations below
         // behave the same way.
         hub->SetTutorialProgress({{MiniGames::GameType::VizoRevov, 2}}, {}, fail);
       },
       "nothing", "nothing", "forwarded"},
      {"SaveProgression", BackendOp::SaveProgression, [&] { hub->SaveProgression("{}", {}, fail); },
       "nothing", "nothing", "forwarded"},
      {"SaveClaimedPrizes", BackendOp::SetClaimedPrizes,
       [&] { hub->SaveClaimedPrizes("[]", {}, fail); }, "nothing", "nothing", "forwarded"},
      {"GetVardelUserInfo", BackendOp::GetVardelUserInfo,
       [&] { hub->GetVardelUserInfo({}, Code()); }, "code 3", "code 3", "forwarded"},
      {"ClaimPrizeRequest", BackendOp::ClaimPrizeRequest,
       [&] { hub->ClaimPrizeRequest(2, "prize-7", {}, Code()); }, "code 3", "code 3", "forwarded"},
      {"SkipDays", BackendOp::SkipDays, [&] { hub->SkipDays(3, {}, fail); },
       "failed: Network Not Reachable", "forwarded", "forwarded"},
      {"SetBackendEnvironment", BackendOp::SetBackendEnvironment,
       [&] { hub->SetBackendEnvironment(DatabackendEnvironment::QA); }, "forwarded", "forwarded",
       "forwarded"},
      {"GetWebURL", BackendOp::GetWebURL, [&] { hub->GetWebURL(); }, "forwarded", "forwarded",
       "forwarded"},
  };
  for (const Row& row : rows) {
    const std::pair<Situation, const char*> columns[] = {{Situation::Offline, row.offline},
                                                         {Situation::SignedOut, row.signedOut},
                                                         {Situation::LoggedIn, row.loggedIn}};
    for (const auto& [situation, expected] : columns) {
      SCOPED_TRACE(std::string(row.name) + " / " +
                   (situation == Situation::Offline     ? "offline"
                    : situation == Situation::SignedOut ? "signed out"
                                                        : "logged in"));
      Enter(situation);
      row.call();
      // Read before another frame runs, so this sees only what the hub did during the call itself.
      EXPECT_EQ(Outcome(*this, row.op), expected);
      // A guard that stops an operation must not send a different one in its place, such as a
      // silent login, so the whole request list has to be empty.
      if (std::string(expected) != "forwarded") {
        EXPECT_EQ(backend.Requests(), std::vector<BackendOp>{});
      }
    }
  }

  // The free build's password e-mail needs only the network.
  LocalCache::BuildType = BuildType::F2P;
  for (auto [situation, expected] :
       {std::pair{Situation::Offline, "nothing"}, std::pair{Situation::SignedOut, "forwarded"}}) {
    Enter(situation);
    hub->SendPasswordResetEmail("a@b.c", {}, {});
    EXPECT_EQ(Outcome(*this, BackendOp::SendAccountRecoveryEmail), expected);
  }
  // The build type is static; left on the free build, it would change the password e-mail's
  // behaviour for later tests.
  LocalCache::BuildType = BuildType::RealPrizing;
}

TEST_F(OperationsFixture, OfflineStatisticsAndSkipDaysDropTheConnectionARefusalDoesNot) {
  MinigameDataBase* stats = world.CreateObject("Stats")->AddComponent<MinigameDataBase>();
  Enter(Situation::Offline);
  hub->SkipDays(1, {}, {});
  EXPECT_EQ(backend.state, State::NotConnected);
  // Entering again restores the session that SkipDays has just dropped, so the next check can't
  // pass on the old state.
  Enter(Situation::Offline);
  hub->GetStatsData(stats, {}, NoteText("stats offline"));
  EXPECT_EQ(backend.state, State::NotConnected);
  EXPECT_EQ(journal, Strings{"stats offline: Network Not Reachable"});

  // The back end answered with a failure: opening the statistics keeps the session (the back
  // end drops it itself when its request did not get through).
  Enter(Situation::LoggedIn);
  backend.Script(BackendOp::GetStatsData, FakeAnswer::Failure("script error"));
  hub->GetStatsData(stats, {}, NoteText("stats failed"));
  // The scripted answer arrives with the next frame, not during the call.
  pump.Frames(1);
  EXPECT_EQ(journal, Strings{"stats failed: script error"});
  EXPECT_TRUE(hub->IsLoggedIn());
}

// The flag must end at 1 only after the back end accepted the language; being signed out or
// refused must set it to 0.
TEST_F(OperationsFixture, TheProfileLanguageFlagFollowsEachOutcome) {
  struct Case {
    Situation situation;
    std::optional<FakeAnswer> answer;
    int stored;
    const char* heard;
  };
  const Case cases[] = {
      {Situation::SignedOut, std::nullopt, 0, "failed: Not Logged In"},
      {Situation::LoggedIn, FakeAnswer::Success(), 1, "set"},
      {Situation::LoggedIn, FakeAnswer::Failure("profile locked"), 0, "failed: profile locked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heard);
    Enter(c.situation);
    // The flag starts at the opposite of the expected value: 0 where 1 is expected and 1 where 0
    // is. A case that leaves it untouched therefore fails.
    env.Prefs().SetInt("backendLanguageSet", 1 - c.stored);
    // The signed-out case gets no script, since its request never reaches the back end to use one.
    if (c.answer) backend.Script(BackendOp::SetBackendLanguage, *c.answer);
    hub->SetBackendLanguage("de", Note("set"), NoteText("failed"));
    pump.Frames(1);
    EXPECT_EQ(journal, Strings{c.heard});
    // A second Preferences object reads the same file, so only a value already written to disk
    // counts. The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(engine::Preferences(env.Prefs().FilePath()).GetInt("backendLanguageSet", -1),
              c.stored)
        << "saved at once";
  }
}

TEST_F(OperationsFixture, RecordsPassTheCountWhereEachLeaderboardRequestTakesIt) {
  Enter(Situation::LoggedIn);
  // Different counts, 25 and 7, show that each request receives its own number and not a shared or
  // default one.
  hub->RetrieveRecords("VR_Weekly", PersistentDataStorage::RecordGrouping::Top, {}, {}, 25);
  hub->RetrieveRecords("VR_Weekly", PersistentDataStorage::RecordGrouping::Proximal, {}, {}, 7);
  // The cast makes a grouping the hub has no request for. It must be ignored, leaving the total at
  // the two requests above.
  hub->RetrieveRecords("VR_Weekly", static_cast<PersistentDataStorage::RecordGrouping>(5), {}, {},
                       1);
  EXPECT_EQ(backend.LastCall(BackendOp::RetrieveTopRecords)->args, (Strings{"VR_Weekly", "25"}));
  EXPECT_EQ(backend.LastCall(BackendOp::RetrieveProximalRecords)->args,
            (Strings{"VR_Weekly", "7"}));
  EXPECT_EQ(backend.Requests().size(), 2u) << "an unknown grouping asks nothing";
}

TEST_F(OperationsFixture, AddingAccountDetailsOfflineAsksAndRetriesAsIs) {
  Enter(Situation::Offline);
  // Scripted before the call because the request is sent only later, when the popup's first button
  // is pressed.
  backend.Script(BackendOp::AddAccountDetails, FakeAnswer::Failure("no route"));
  hub->AddAccountDetails("Mia", "mia@example.org", "secret", Note("added"), NoteText("failed"));
  ASSERT_TRUE(twoPopup->IsOpen());
  EXPECT_EQ(PopupMessage(), localization->GetString("play_offline_message"));
  ASSERT_TRUE(Press(1));  // still offline: sent anyway, and the back end's failure arrives
  EXPECT_EQ(backend.LastCall(BackendOp::AddAccountDetails)->args,
            (Strings{"Mia", "mia@example.org", "secret"}));
  EXPECT_EQ(journal, Strings{"failed: no route"});

  journal.clear();
  // Still offline, so the popup opens again; this time the second button is pressed.
  hub->AddAccountDetails("Mia", "mia@example.org", "secret", Note("added"), NoteText("failed"));
  ASSERT_TRUE(Press(2));  // going on offline releases the waiting screen
  EXPECT_EQ(journal, Strings{"failed: No network detected"});
  // The one call is the retry from the first half; declining sent nothing more.
  EXPECT_EQ(backend.CallCount(BackendOp::AddAccountDetails), 1);
}

// Order of the prize checks: login, then the IP address, then the cookies, then the back end.
TEST_F(OperationsFixture, PrizeRequestsCheckLoginThenAddressThenCookies) {
  // The answer ends in a line break, while the cached address is expected without it, so the
  // lookup has to trim what it receives.
  LoopbackHttpServer ipService([](const httplib::Request&, httplib::Response& res) {
    res.set_content("198.51.100.4\n", "text/plain");
  });
  IpGrabber::SetSettings(IpGrabber::Settings{{ipService.Url("/")}, 2.0f});
  ::LocalCache& cache = PersistentDataStorage::LocalCache();
  // The lookup uses a real socket, so frames are pumped in real time until the journal has an
  // entry. After twenty seconds it simply returns, and the comparison that follows fails on the
  // empty journal.
  auto waitForAnswer = [&] {
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         journal.empty() && std::chrono::steady_clock::now() < until;) {
      pump.Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };

  // An empty address counts as none, just like the reset one at the end: the logged-in claim below
  // has to look it up.
  cache.ExternalIpAddress = "";
  Enter(Situation::Offline);
  hub->ClaimPrizeRequest(1, "prize-1", {}, Code());
  EXPECT_EQ(journal, Strings{"code 3"});
  EXPECT_EQ(ipService.Hits(), 0) << "no lookup when not logged in";

  Enter(Situation::LoggedIn);
  // Login and address lookup both succeed here, so the missing cookie alone causes code 0. The
  // single hit shows that the address was fetched before the cookies were checked.
  cache.Cookies->Erase("WBID");
  hub->ClaimPrizeRequest(1, "prize-1", {}, Code());
  waitForAnswer();
  EXPECT_EQ(journal, Strings{"code 0"});
  EXPECT_EQ(ipService.Hits(), 1) << "the lookup came first";
  EXPECT_EQ(cache.ExternalIpAddress, "198.51.100.4");
  EXPECT_TRUE(backend.Requests().empty());

  Enter(Situation::LoggedIn);
  // An empty cookie passes the check that an erased one fails, and it reaches the back end as the
  // empty last argument.
  cache.Cookies->Set("WBID", "");
  backend.Script(BackendOp::ClaimPrizeRequest, FakeAnswer::Failure());
  hub->ClaimPrizeRequest(4, "prize-4", NoteText("claimed"), Code());
  EXPECT_EQ(backend.LastCall(BackendOp::ClaimPrizeRequest)->args,
            (Strings{"4", "prize-4", "198.51.100.4", "token", "signature", ""}))
      << "the cached address, no second lookup";
  EXPECT_EQ(ipService.Hits(), 1);
  pump.Frames(1);
  EXPECT_EQ(journal, Strings{"code 5"}) << "the back end's own answer";

  Enter(Situation::LoggedIn);
  backend.Script(BackendOp::GetVardelUserInfo, FakeAnswer::Success());
  // Both fields of the answer must be true for the journal to say "signed in".
  hub->GetVardelUserInfo([&](const UserInfoResponse& r) {
    journal.push_back(r.signedIn && r.rmOkay ? "signed in" : "not signed in");
  });
  pump.Frames(1);
  EXPECT_EQ(journal, Strings{"signed in"});

  // No address from any service.
  IpGrabber::SetSettings(IpGrabber::Settings{{LoopbackHttpServer::RefusedUrl()}, 2.0f});
  // Drops the address cached by the earlier lookup; with it still there, the refused service would
  // never be asked.
  cache.ExternalIpAddress.reset();
  Enter(Situation::LoggedIn);
  // The user is logged in and the cookies are all present, so code 2 can only come from the failed
  // lookup.
  hub->GetVardelUserInfo({}, Code());
  waitForAnswer();
  EXPECT_EQ(journal, Strings{"code 2"});
  EXPECT_TRUE(backend.Requests().empty());
}
