/*
 * Runs the data hub through start, login, account set-up, sign-out and restart, and checks what
 * reaches the preferences, the local files, the shared cache and the back end. Most tests share a
 * fixture with a fake back end whose state is set directly or whose answers are scripted. Requests
 * are answered as frames are pumped, so a check placed before the pump shows what happens at once
 * and one after it shows what needed an answer. The journal records events and callbacks in the
 * order they ran. Preferences and files must be in place before the step that reads them, which is
 * the hub's creation for some and Init for others. The last test does without the fixture to run a
 * hub that has no back end.
 */
#include "data/persistent_data_storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/custom_events.h"
#include "data/hub_fixture.h"
#include "data/offline_game_logs.h"
#include "data/player_files.h"
#include "framework/zj_debug.h"

using testing_support::BackendOp;
using testing_support::FakeAnswer;
using testing_support::HubEnvironment;
using testing_support::HubFixture;
using State = DataBackendConnectionState;
using Strings = std::vector<std::string>;

namespace {

// One start of the app and the language it should show. The rows fix the order of the sources: the
// account's stored choice, then the install's last one, then the device's language, then English.
// With 2 stored and 7 for the install, Spanish is shown; with only the 7, Portuguese.
struct LanguageCase {
  const char* device;      // LC_ALL
  int hasPlayed;           // -1: absent
  int storedLanguage;      // -1: absent
  int installLanguage;     // -1: absent (the last choice on this install, kept at sign-out)
  SupportedLocales shown;  // the table loaded at creation
};

}  // namespace

TEST_F(HubFixture, FirstStartUsesTheDeviceLanguageWithoutStoringItLaterStartsTheStoredOne) {
  const LanguageCase cases[] = {
      {"fr_FR.UTF-8", -1, -1, -1, SupportedLocales::French},
      {"de_AT", -1, -1, -1, SupportedLocales::German},
      {"ja_JP.UTF-8", -1, -1, -1, SupportedLocales::English},  // not one of the app's
      {"C", -1, -1, -1, SupportedLocales::English},
      {"fr_FR.UTF-8", 1, -1, -1, SupportedLocales::French},  // not chosen yet: the device's
      {"fr_FR.UTF-8", 1, 2, -1, SupportedLocales::Spanish},
      {"en_US", 1, 7, -1, SupportedLocales::Portuguese},
      {"en_US", 1, 2, 7, SupportedLocales::Spanish},  // the account's choice comes first
      // Signed out since: the install's last choice, not English or the device's.
      {"fr_FR.UTF-8", 1, -1, 8, SupportedLocales::Russian},
      {"en_US", 1, -1, 7, SupportedLocales::Portuguese},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.hasPlayed) + " " +
                 std::to_string(c.storedLanguage) + " " + std::to_string(c.installLanguage));
    // The hub of the row before has written hasPlayed, so each row starts from empty preferences.
    env.Prefs().DeleteAll();
    if (c.hasPlayed >= 0) env.Prefs().SetInt("hasPlayed", c.hasPlayed);
    if (c.storedLanguage >= 0) env.Prefs().SetInt("language", c.storedLanguage);
    if (c.installLanguage >= 0) env.Prefs().SetInt("installLanguage", c.installLanguage);
    // Must be set before MakeHub, since the hub picks the language while it is being created. It
    // ends with the row.
    ScopedEnv device("LC_ALL", c.device);
    PersistentDataStorage* h = MakeHub();
    EXPECT_EQ(localization->GetCurrentLanguage(), c.shown);
    EXPECT_EQ(env.Prefs().GetInt("hasPlayed"), 1);
    // An install language alone does not count as a selection: the rows that have only that one
    // expect false here.
    EXPECT_EQ(h->HasSelectedLanguage(), c.storedLanguage >= 0) << "the default is not stored";
    world.DestroyImmediate(h->Owner());
  }

  // The choice is stored and saved at once; it does not switch the shown language.
  MakeHub()->SelectLanguage(SupportedLocales::Italian);
  EXPECT_EQ(hub->GetSelectedLanguage(), SupportedLocales::Italian);
  EXPECT_EQ(localization->GetCurrentLanguage(), SupportedLocales::Portuguese);
  // A second Preferences object reads the file itself, so this passes only if the choice has
  // already been written to disk. Italian is stored as 4.
  EXPECT_EQ(engine::Preferences(env.Prefs().FilePath()).GetInt("language"), 4);

  // Sign-out forgets the account's choice; the next start shows the install's last one.
  hub->Logout();
  world.DestroyImmediate(hub->Owner());
  ScopedEnv device("LC_ALL", "en_US");
  PersistentDataStorage* again = MakeHub();
  EXPECT_FALSE(again->HasSelectedLanguage());
  // The device says en_US and the account's choice is gone, so Italian comes from the install's
  // own copy, which sign-out leaves alone.
  EXPECT_EQ(localization->GetCurrentLanguage(), SupportedLocales::Italian);
}

TEST_F(HubFixture, TheHubSwitchesTheLanguageWhenTheLocalizationManagerComesAfterIt) {
  // With no manager at creation the hub has nothing to switch, so it must apply the device's
  // language once a manager turns up, here within one frame.
  world.DestroyImmediate(localization->Owner());
  ScopedEnv device("LC_ALL", "es_ES.UTF-8");
  MakeHub();
  auto* later = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
  pump.Frames(1);
  EXPECT_EQ(later->GetCurrentLanguage(), SupportedLocales::Spanish);
}

TEST_F(HubFixture, UserNameIsTheBackEndsNameOrTheLocalizedGuestName) {
  struct Case {
    const char* name;
    std::optional<std::string> id;
    SupportedLocales locale;
    const char* userName;
    bool personalized;
  };
  // The guest name takes at most the first 8 characters of the id: "0123456789ABCDEF" gives
  // "01234567", while "ABC" is used whole. A missing or empty id leaves the guest word with its
  // trailing space. A name from the back end replaces all of it and makes the account
  // personalized.
  const Case cases[] = {
      {"", "0123456789ABCDEF", SupportedLocales::English, "Guest 01234567", false},
      {"", "ABC", SupportedLocales::English, "Guest ABC", false},
      {"", std::nullopt, SupportedLocales::English, "Guest ", false},
      {"", "", SupportedLocales::English, "Guest ", false},
      {"", "0123456789ABCDEF", SupportedLocales::French, "Invité 01234567", false},
      {"Mia", "0123456789ABCDEF", SupportedLocales::English, "Mia", true},
  };
  MakeHub();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userName);
    // The hub is made once for all rows, so the guest word has to be looked up in the current
    // language at each call.
    ASSERT_TRUE(localization->SetLanguage(c.locale));
    backend.userName = c.name;
    backend.accountId = c.id;
    EXPECT_EQ(hub->UserName(), c.userName);
    EXPECT_EQ(hub->PersonalizedAccount(), c.personalized);
    EXPECT_EQ(hub->AccountId(), c.id);
  }
}

TEST_F(HubFixture, LoggedInNeedsAnAccountTheConnectionAndTheNetwork) {
  struct Case {
    bool account;
    State state;
    bool online;
    bool loggedIn;
  };
  // The first row meets all three conditions; each of the others breaks exactly one, so no single
  // condition can be dropped unnoticed.
  const Case cases[] = {
      {true, State::Connected, true, true},
      {true, State::Connected, false, false},  // offline while the back end still says Connected
      {false, State::Connected, true, false},
      {true, State::NotConnected, true, false},
      {true, State::AttemptingToConnect, true, false},
      {true, State::ConnectionFailed, true, false},
  };
  MakeHub();
  for (const Case& c : cases) {
    backend.accountId = c.account ? std::optional<std::string>("ID") : std::nullopt;
    backend.state = c.state;
    env.online = c.online;
    EXPECT_EQ(hub->IsLoggedIn(), c.loggedIn)
        << c.account << " " << engine::NameOf(c.state) << " " << c.online;
  }
}

TEST_F(HubFixture, SwitchesAndFirstTimeFlagsReadAndSaveTheirPreferences) {
  MakeHub();
  EXPECT_TRUE(hub->TutorialsActive());
  EXPECT_TRUE(hub->IsMusicOn());
  EXPECT_TRUE(hub->IsSfxOn());
  // A missing key counts as on, so one toggle stores 0 and the two sfx toggles go to 0 and back to
  // 1.
  hub->ToggleTutorialsActive();
  hub->ToggleMusicOn();
  hub->ToggleSfxOn();
  hub->ToggleSfxOn();
  // Asking has a side effect: the first call answers true and stores the flag, so the second
  // answers false. Call it once per showing and keep the result.
  EXPECT_TRUE(hub->IsFirstTimeTitleScreen());
  EXPECT_FALSE(hub->IsFirstTimeTitleScreen());
  EXPECT_TRUE(hub->IsFirstTimeOpeningChest());
  EXPECT_FALSE(hub->IsFirstTimeOpeningChest());
  engine::Preferences saved(env.Prefs().FilePath());  // what a restart would read
  EXPECT_EQ(saved.GetInt("tutorialsActive", -1), 0);
  EXPECT_EQ(saved.GetInt("musicOn", -1), 0);
  EXPECT_EQ(saved.GetInt("sfxOn", -1), 1);
  EXPECT_EQ(saved.GetInt("seen_title_screen", -1), 1);
  EXPECT_EQ(saved.GetInt("opened_prize", -1), 1);
  EXPECT_EQ(saved.GetInt("hasPlayed", -1), 1);

  // Any value but 0 is on, except for the flags that must be exactly 1.
  env.Prefs().SetInt("musicOn", 2);
  env.Prefs().SetInt("AccountActivated", 2);
  env.Prefs().SetInt("seen_title_screen", 2);
  EXPECT_TRUE(hub->IsMusicOn());
  EXPECT_FALSE(hub->AccountActivated());
  EXPECT_TRUE(hub->IsFirstTimeTitleScreen());

  struct AudioCase {
    int musicOn, sfxOn;  // -1: absent
    float volume;
    bool muted;
  };
  engine::AudioToolkit& audio = engine::AudioToolkit::Instance();
  // The music volume follows musicOn alone, 0.8 or 0. Muting needs both switches off: with music 0
  // and sfx 3 the music is silent but the toolkit stays unmuted, so that effects can still be
  // heard.
  for (const AudioCase& c :
       {AudioCase{-1, -1, 0.8f, false}, AudioCase{1, 1, 0.8f, false}, AudioCase{0, 0, 0.0f, true},
        AudioCase{5, -1, 0.8f, false}, AudioCase{0, 3, 0.0f, false}}) {
    SCOPED_TRACE(std::to_string(c.musicOn) + " " + std::to_string(c.sfxOn));
    for (auto [key, value] : {std::pair{"musicOn", c.musicOn}, std::pair{"sfxOn", c.sfxOn}}) {
      if (value < 0)
        env.Prefs().DeleteKey(key);
      else
        env.Prefs().SetInt(key, value);
    }
    // Starts from the opposite state, so a row cannot pass on what the row before left behind.
    audio.SetMuted(!c.muted);
    hub->InitializeAudioPreferences();
    EXPECT_FLOAT_EQ(audio.GetCategoryVolume(engine::AudioToolkit::kMusicCategory), c.volume);
    EXPECT_EQ(audio.IsMuted(), c.muted);
  }
}

TEST_F(HubFixture, InitAfterAFailedDeviceLoginSetsUpOfflineWithoutAskingTheBackEnd) {
  env.dir.Put("Progression.json",
              R"({"TotalGamesCompleted":5,"LastGameTypePlayed":"VuzOvIzIver"})");
  MakeHub();
  // After a failed connection Init does not wait for an answer, which is why no frame is pumped
  // before the checks.
  backend.state = State::ConnectionFailed;
  hub->Init(Note("home"));
  EXPECT_EQ(journal, (Strings{"OnAccountLogin", "home"})) << "completes at once";
  ::LocalCache& cache = PersistentDataStorage::LocalCache();
  EXPECT_EQ(env.dir.Get("TutorialProgress.json"), "{}") << "no tutorial progress anywhere yet";
  EXPECT_EQ(cache.Progression->TotalGamesCompleted, 5) << "the local progression";
  EXPECT_EQ(cache.CurrentGame(), MiniGames::GameType::VuzOvIzIver);
  EXPECT_EQ(env.dir.Get("Progression.json"), cache.Progression->Serialize()) << "saved locally";
  EXPECT_TRUE(backend.Requests().empty());
  EXPECT_TRUE(hub->AccountActivated());
  // The default of -1 tells a stored 0 from a missing key: the refused push is recorded as not
  // done.
  EXPECT_EQ(env.Prefs().GetInt("backendLanguageSet", -1), 0) << "push refused: not logged in";
}

// A local tutorial-progress file that is no progress map is kept aside; the back end's copy is
// then the progress, saved over it.
TEST_F(HubFixture, ACorruptLocalTutorialFileIsKeptAsideAndTheBackEndsCopyTaken) {
  MakeHub();
  // Written after the hub was made, so it is Init that reads this file.
  env.dir.Put("TutorialProgress.json", R"({"VizoRevov":"two")");
  backend.SignIn();
  backend.playerData["TutorialProgress"] = R"({"VizoRevov":1})";
  hub->Init(Note("home"));
  pump.Frames(1);
  EXPECT_EQ(TutorialProgressJson::Serialize(*PersistentDataStorage::LocalCache().TutorialProgress),
            R"({"VizoRevov":1})");
  EXPECT_EQ(env.dir.Get("TutorialProgress.json"), R"({"VizoRevov":1})");
  EXPECT_EQ(env.dir.Get("TutorialProgress.json.corrupt-1"), R"({"VizoRevov":"two")") << "kept to look at";
}

TEST_F(HubFixture, InitReadsTheAccountStateAndPushesTheLanguageOnce) {
  MakeHub();
  ASSERT_TRUE(localization->SetLanguage(SupportedLocales::French));
  CustomEvents::Parameters started =
      CustomEvents::GameStarted::Body(MiniGames::GameType::VizoRevov);
  // Must come before SignIn: the event is cached because nobody is signed in, and Init later sends
  // it.
  CustomEvents::SendCustomEvent("game_started", started);  // signed out: cached
  backend.SignIn();
  backend.playerData["LevelProgress"] = R"({"TotalGamesCompleted":3})";
  backend.playerData["TutorialProgress"] = R"({"VizoRevov":1})";
  hub->Init(Note("home"));
  EXPECT_TRUE(journal.empty()) << "waits for the back end";
  pump.Frames(1);
  EXPECT_EQ(journal, (Strings{"OnAccountLogin", "home"}));
  // In order: the account's tutorial progress and progression are taken and saved, the cached
  // event sent, the language pushed.
  EXPECT_EQ(TutorialProgressJson::Serialize(*PersistentDataStorage::LocalCache().TutorialProgress),
            R"({"VizoRevov":1})");
  EXPECT_EQ(env.dir.Get("TutorialProgress.json"), R"({"VizoRevov":1})");
  EXPECT_EQ(PersistentDataStorage::LocalCache().Progression->TotalGamesCompleted, 3);
  EXPECT_EQ(backend.Requests(),
            (std::vector<BackendOp>{BackendOp::GetInitialAccountState, BackendOp::SetTutorialProgress,
                                    BackendOp::SaveProgression, BackendOp::WritePlayerEvent,
                                    BackendOp::SetBackendLanguage}));
  EXPECT_TRUE(CustomEvents::CachedEvents().empty());
  // The language request went out during the first frame; its answer, which sets
  // backendLanguageSet, needs another.
  pump.Frames(1);
  EXPECT_EQ(backend.profileLanguage, "fr");
  EXPECT_EQ(env.Prefs().GetInt("backendLanguageSet"), 1);

  hub->Init(Note("home again"));
  // The second Init finds backendLanguageSet at 1 and skips the push, so the count stays at 1 from
  // the first run.
  pump.Frames(2);
  EXPECT_EQ(backend.CallCount(BackendOp::SetBackendLanguage), 1) << "accepted once: not again";
  EXPECT_EQ(journal.back(), "home again");
}

TEST_F(HubFixture, AFailedAccountStateReadOffersRetryAndAnOfflineWayOut) {
  MakeHub();
  backend.SignIn();
  // Scripted answers are used up one per request, so two failures cover the first read and the
  // retry.
  backend.Script(BackendOp::GetInitialAccountState, FakeAnswer::Failure("timeout"));
  backend.Script(BackendOp::GetInitialAccountState, FakeAnswer::Failure("timeout"));
  hub->Init(Note("home"));
  pump.Frames(1);
  ASSERT_TRUE(twoPopup->IsOpen());
  EXPECT_EQ(PopupMessage(), localization->GetString("generic_server_failure_message"));
  EXPECT_EQ(twoPopup->_buttonLabel->Text(), "Try again");
  EXPECT_EQ(twoPopup->_button2Label->Text(), "Play offline");

  ASSERT_TRUE(Press(1));  // the retry fails too: the popup comes back
  EXPECT_EQ(backend.CallCount(BackendOp::GetInitialAccountState), 2);
  EXPECT_TRUE(twoPopup->IsOpen());
  EXPECT_TRUE(journal.empty());

  ASSERT_TRUE(Press(2));  // play offline: nothing is uploaded until the next login
  EXPECT_EQ(journal, (Strings{"OnAccountLogin", "home"}));
  EXPECT_EQ(backend.CallCount(BackendOp::SaveProgression), 0);
  // Choosing offline play gives up the connection, so the hub no longer counts as logged in even
  // though the sign-in itself had worked.
  EXPECT_EQ(backend.state, State::NotConnected);
  EXPECT_FALSE(hub->IsLoggedIn());
  EXPECT_EQ(backend.CallCount(BackendOp::GetInitialAccountState), 2);
}

TEST_F(HubFixture, AFailedLoginOffersRetryOrPlayingOffline) {
  MakeHub();
  backend.Script(BackendOp::CreateAccountOrLogin, FakeAnswer::Failure("down"));
  backend.Script(BackendOp::CreateAccountOrLogin, FakeAnswer::Failure("down"));
  hub->LoginOrCreateAccount(Note("go on"));
  pump.Frames(1);
  ASSERT_TRUE(twoPopup->IsOpen());
  EXPECT_EQ(PopupMessage(), localization->GetString("play_offline_message"));
  EXPECT_EQ(PopupMessage().find("down"), std::string::npos) << "the back end's text is not shown";
  ASSERT_TRUE(Press(1));
  EXPECT_EQ(backend.CallCount(BackendOp::CreateAccountOrLogin), 2);
  ASSERT_TRUE(Press(2));
  EXPECT_EQ(journal, Strings{"go on"});
  // The state stays ConnectionFailed, in which Init sets up from local data at once, without
  // asking the back end.
  EXPECT_EQ(backend.state, State::ConnectionFailed);

  backend.ClearCalls();
  // Both scripted failures are spent, so this login gets the fake's ordinary success.
  hub->LoginOrCreateAccount(Note("logged in"));
  pump.Frames(1);
  EXPECT_EQ(journal.back(), "logged in");
  EXPECT_FALSE(twoPopup->IsOpen());
  EXPECT_TRUE(hub->IsLoggedIn());
}

TEST_F(HubFixture, LogoutForgetsTheAccountAndItsLocalDataButNotTheDevice) {
  MakeHub();
  backend.SignIn();
  for (auto file : {"Progression.json", "TutorialProgress.json", "ClaimedPrizes.json"})
    env.dir.Put(file, "{}");
  // All keys start at 1, so the checks after sign-out can tell the removed ones from those left as
  // they were.
  for (auto key : {"backendLanguageSet", "language", "opened_prize", "musicOn", "tutorialsActive",
                   "seen_title_screen", "hasPlayed"})
    env.Prefs().SetInt(key, 1);
  hub->Init({});
  pump.Frames(1);
  ::LocalCache& cache = PersistentDataStorage::LocalCache();
  cache.Cookies->Set("KQTK", "token");
  cache.ExternalIpAddress = "203.0.113.7";
  // Drops what Init recorded, so the next check sees only what Logout adds: the cookies go first,
  // then listeners hear of the sign-out.
  journal.clear();

  hub->Logout();
  EXPECT_EQ(journal, (Strings{"cookies cleared", "OnAccountLogout"}));
  EXPECT_FALSE(hub->AccountId());
  EXPECT_EQ(backend.state, State::NotConnected);
  for (auto key : {"backendLanguageSet", "language", "opened_prize"})
    EXPECT_FALSE(env.Prefs().HasKey(key)) << key;
  for (auto key : {"musicOn", "tutorialsActive", "seen_title_screen", "hasPlayed"})
    EXPECT_EQ(env.Prefs().GetInt(key), 1) << key;
  // Reset to 0 rather than removed, unlike the account's other keys; the default of -1 would show
  // a missing key.
  EXPECT_EQ(env.Prefs().GetInt("AccountActivated", -1), 0);
  for (auto file : {"Progression.json", "TutorialProgress.json", "ClaimedPrizes.json"})
    EXPECT_FALSE(std::filesystem::exists(env.dir / file)) << file;
  EXPECT_TRUE(cache.Cookies->empty());
  EXPECT_EQ(cache.ExternalIpAddress, "");
  EXPECT_TRUE(hub->IsFirstTimeOpeningChest());
  EXPECT_FALSE(hub->HasSelectedLanguage());
  // The cache is emptied in place, so references to it taken before a sign-out stay valid.
  EXPECT_EQ(&cache, &PersistentDataStorage::LocalCache()) << "cleared, not replaced";
}

// Logs played under one account never go out under the next one: they are held for their
// account at sign-out and rejoin the queue when it signs in again (offline here, so that they
// stay pending; game_log_queue_test.cpp sends them).
TEST_F(HubFixture, PendingGameLogsStayWithTheAccountThatPlayedThem) {
  env.online = false;
  const Strings logsOfA = {R"({"TotalScore":10})", R"({"TotalScore":20})"};
  // One JSON object per line. The file must exist before MakeHub, because the hub fills the queue
  // while it is created.
  env.dir.Put("OfflineGameLogs.json", logsOfA[0] + "\n" + logsOfA[1] + "\n");
  backend.SignIn("AAAA/../1");
  MakeHub();
  ::LocalCache& cache = PersistentDataStorage::LocalCache();
  EXPECT_EQ(*cache.PendingGameLogs, logsOfA) << "read at creation";

  hub->Logout();
  EXPECT_TRUE(cache.PendingGameLogs->empty());
  EXPECT_EQ(env.dir.Get("OfflineGameLogs.json"), "");
  // The id goes into a file name, so its slashes and dots are percent-encoded: "/" becomes %2F and
  // "." becomes %2E. "AAAA/../1" thus stays one name inside HeldGameLogs instead of a path that
  // climbs out of it.
  const std::string held = OfflineGameLogs::HeldPath("AAAA/../1");
  EXPECT_EQ(held, env.dir / "HeldGameLogs/AAAA%2F%2E%2E%2F1.json") << "one plain file name";
  EXPECT_TRUE(std::filesystem::exists(held));

  // Account B signs in and plays one game: A's logs are not among B's.
  backend.SignIn("BBBB");
  hub->Init({});
  pump.Frames(1);
  EXPECT_TRUE(cache.PendingGameLogs->empty());
  cache.PendingGameLogs->push_back(R"({"TotalScore":30})");
  hub->Logout();
  EXPECT_TRUE(std::filesystem::exists(OfflineGameLogs::HeldPath("BBBB")));

  // A again: its two logs are pending again (ahead of anything newer), in the file, no longer
  // held; B's stay held for B.
  backend.SignIn("AAAA/../1");
  // Queued before Init brings back the held logs, so the result must be 10, 20, 40: held logs go
  // in front and the newer one is neither lost nor moved ahead.
  cache.PendingGameLogs->push_back(R"({"TotalScore":40})");  // finished before the set-up
  hub->Init({});
  pump.Frames(1);
  const Strings expected = {logsOfA[0], logsOfA[1], R"({"TotalScore":40})"};
  EXPECT_EQ(*cache.PendingGameLogs, expected);
  EXPECT_EQ(OfflineGameLogs::Read(PersistentDataStorage::OfflineGameLogsPath()).logs, expected);
  EXPECT_FALSE(std::filesystem::exists(held));
  EXPECT_EQ(OfflineGameLogs::ReadHeld("BBBB"), Strings{R"({"TotalScore":30})"});

  // Logs of no account (played before any sign-in) go with the next account that signs in,
  // even when the sign-out screen clears the cache once more after the hub.
  backend.accountId.reset();
  // With no account id the three pending logs are held under the empty id. They are on disk by the
  // time the cache is cleared again, so that second clear loses nothing.
  hub->Logout();
  cache.ClearCache();
  EXPECT_TRUE(cache.PendingGameLogs->empty());
  backend.SignIn("CCCC");
  hub->Init({});
  pump.Frames(1);
  EXPECT_EQ(*cache.PendingGameLogs, expected);
  // The held file goes once its logs are back in the queue; if it stayed, the next account to sign
  // in would get the same logs again.
  EXPECT_FALSE(std::filesystem::exists(OfflineGameLogs::HeldPath("")));
  EXPECT_EQ(OfflineGameLogs::ReadHeld("BBBB"), Strings{R"({"TotalScore":30})"});
}

TEST_F(HubFixture, AnUnreadableOfflineLogFileIsKeptAsideAndItsGoodLinesStayPending) {
  env.dir.Put("OfflineGameLogs.json",
              "{\"TotalScore\":1}\r\n\n{\"TotalScore\":2\n[3]\n{\"TotalScore\":4}");
  // The capture has to start before MakeHub, since the file is read and the error logged during
  // creation.
  engine::LogCapture log;
  MakeHub();
  // Of the five lines, the first counts despite its carriage return and the last despite having no
  // newline. The blank line is skipped, the third has no closing brace, and [3] is valid JSON but
  // not an object. The file is then rewritten with just the two good lines, each ending in a plain
  // newline.
  const Strings good = {R"({"TotalScore":1})", R"({"TotalScore":4})"};
  EXPECT_EQ(*PersistentDataStorage::LocalCache().PendingGameLogs, good);
  EXPECT_EQ(env.dir.Get("OfflineGameLogs.json"), good[0] + "\n" + good[1] + "\n");
  EXPECT_EQ(env.dir.Get("OfflineGameLogs.json.corrupt-1"),
            "{\"TotalScore\":1}\r\n\n{\"TotalScore\":2\n[3]\n{\"TotalScore\":4}");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "kept aside"));
}

TEST(PersistentDataStorageWithoutBackEnd, ActsNotConnectedAndFailsRequestsOnce) {
  HubEnvironment env;
  engine::World world;
  testing_support::FramePump pump(world);
  auto* hub = world.CreateObject("Hub")->AddComponent<PersistentDataStorage>();
  ASSERT_EQ(PersistentDataStorage::Instance(), hub);
  EXPECT_FALSE(hub->IsLoggedIn());
  // BackEnd() returns a usable object even here, one that reports NotConnected, so callers need no
  // null check.
  EXPECT_EQ(hub->BackEnd().GetConnectionState(), State::NotConnected);
  std::vector<std::string> failures;
  hub->LoginOrCreateAccountSilent({}, [&](const std::string& m) { failures.push_back(m); });
  // The failure is not reported from inside the call but on a later frame, so a caller can finish
  // its own set-up first.
  EXPECT_TRUE(failures.empty());
  // More frames than one answer needs, so that a failure reported twice would show up in the list.
  pump.Frames(3);
  EXPECT_EQ(failures, Strings{"No back end"});
}
