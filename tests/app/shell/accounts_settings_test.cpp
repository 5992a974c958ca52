// The free build's accounts and the settings panel end to end, against the real back-end service
// in the test's process: an account is created from the entry screen, signed out from the
// settings (a game played offline before is held for the account and goes out after the next
// sign-in), signed in again by e-mail (a wrong password first), a recovery mail is asked for and
// found in the service's outbox; music, sounds and language change from the settings; a
// tutorial replay is asked for; days are skipped from the debug panel and the daily leaderboard
// starts again. Screenshots: screenshots/accounts-<screen>.png in the test's build folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/service/embedded_service.h"
#include "app/shell/app_shell.h"
#include "app/settings/settings_panel.h"
#include "account_steps.h"
#include "app_driver.h"
#include "service_folder.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/net/reachability.h"
#include "engine/scene/temp_folder.h"
#include "server/storage/store.h"
#include "ui/localization/localization_manager.h"
#include "ui/look/app_look.h"
#include "games/holdem/vuzoviziver/tutorial.h"
#include "ui/tutorials/tutorial_state_director.h"
#include "ui/tutorials/tutorial_widgets.h"

namespace {

using namespace testing_support;

// The address and password are used for creating the account and again for signing in to it. The
// mismatch step types the password with a capital first letter, so the two differ in letter case
// alone.
constexpr const char* kEmail = "ann.player@example.com";
constexpr const char* kPassword = "correct horse 42";

// The ServiceFolder base starts the service before this constructor's body runs and stops it in
// its destructor. An AppDriver local to a test is destroyed earlier, so the app never outlives the
// service it talks to.
struct AccountsAndSettings : ::testing::Test, testing_support::ServiceFolder {
  AccountsAndSettings() {
    // Has to come before a test makes its AppDriver: the app then starts as the free build, which
    // offers accounts.
    LocalCache::ApplyBuildVariant({BuildType::F2P, PrizingType::Generic});
  }
  static std::string Shot(const std::string& screen) { return "accounts-" + screen + ".png"; }

  // The recovery mails to `recipient` in the outbox of any of the service's titles.
  int MailsTo(const std::string& recipient) {
    // Looks through the outboxes of the four title ids, asking for 10 mails of each, so that the
    // test need not know which title the app signed in to.
    const BackendSettings settings = BackendSettings::Load();
    int count = 0;
    for (const std::string& title : {settings.DevTitleId, settings.QATitleId, settings.ProductionTitleId,
                                     settings.ProductionTitleIdF2P})
      for (const server::OutboxRecord& mail : service->Data().Outbox(title, 10))
        if (mail.recipient == recipient) ++count;
    return count;
  }
};

// One app and one account run through the whole test, and the stages build on each other: the game
// played offline is held at the sign-out, and its score is looked for on the leaderboard after the
// sign-in.
TEST_F(AccountsAndSettings, CreateSignOutSignInRecoverAndChangeTheSettings) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), service->Url());
  ASSERT_TRUE(app.WaitForState("EntryState"));
  // Confirms the language choice of a first start. The app is in EntryState before and after, so
  // the state name alone does not show the change; the join button tapped next does.
  ASSERT_TRUE(app.Tap("ConfirmButton"));
  ASSERT_TRUE(app.WaitForState("EntryState"));

  // --- account creation from the play screen's join button
  ASSERT_TRUE(app.Tap("JoinButton"));
  ASSERT_TRUE(app.Tap("Yes", app.Find("ConfirmAgeContent")));
  app.Seconds(0.3f);
  engine::SceneObject* create = app.Find("CreateAccountScreen");
  ASSERT_TRUE(create) << "the free build's account screen";
  EXPECT_TRUE(app.Find("ExistingAccountButton", create)) << "no account yet";
  EXPECT_EQ(Message(app), LocalizationManager::TextOf("create_account_kestrune"));
  auto* createButton = app.Find("CreateAccountButton", create)->GetComponent<engine::Button>();
  // Checked again once the four fields and the terms are filled in, so the pair of checks shows
  // that the form itself enables the button.
  EXPECT_FALSE(createButton->IsInteractable());
  // The name field says its limit: its count, warned when a character is refused there.
  {
    engine::SceneObject* nameField = app.Find("UserNameField", create);
    auto* count = app.Find("CharacterCount", nameField)->GetComponent<engine::Label>();
    EXPECT_EQ(count->Text(), "0/20");
    // The name has 23 characters and the field takes 20, so "eld" is lost. Type() compares the
    // field with the text it typed and reports a failure, which is what is expected here.
    ASSERT_FALSE(Type(app, "UserNameField", "Ann Pemberton-Whitfield", create)) << "cut at 20";
    EXPECT_EQ(nameField->GetComponent<engine::InputField>()->Text(), "Ann Pemberton-Whitfi");
    EXPECT_EQ(count->Text(), "20/20");
    EXPECT_NE(count->GetColor(), AppLook::Theme(AppLook::Role::BodyTertiary)) << "warned";
    app.Shoot(Shot("create-name-limit"));
  }
  // Type() empties the field first, so the count falls from 20/20 to 4/20 and does not add to the
  // cut name.
  ASSERT_TRUE(Type(app, "UserNameField", "AnnP", create));
  EXPECT_EQ(app.Find("CharacterCount", create)->GetComponent<engine::Label>()->Text(), "4/20");
  ASSERT_TRUE(Type(app, "EmailField", kEmail, create));
  ASSERT_TRUE(Type(app, "PasswordField", kPassword, create));
  ASSERT_TRUE(Type(app, "PasswordConfirmationField", "Correct horse 42", create));
  app.Tap("Box", app.Find("TermsToggle", create));
  app.Frames(2);
  // The button is enabled although the two passwords differ: the form compares them when the
  // button is pressed, and the message then tells the player.
  EXPECT_TRUE(createButton->IsInteractable()) << "four fields and the terms";
  ASSERT_TRUE(app.Tap(createButton->Owner()));
  EXPECT_EQ(Message(app), LocalizationManager::TextOf("account_passwords_dont_match"))
      << "the comparison keeps letter case";
  app.Seconds(0.5f);
  app.Shoot(Shot("create-mismatch"));
  // Only the confirmation is typed again; the other fields and the terms have kept their values
  // through the refused attempt.
  ASSERT_TRUE(Type(app, "PasswordConfirmationField", kPassword, create));
  ASSERT_TRUE(app.Tap(createButton->Owner()));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  EXPECT_EQ(Hub()->UserName(), "AnnP");
  EXPECT_EQ(Hub()->UserEmailAddress(), kEmail);


  // A game played offline waits for this account.
  const std::string account = *Hub()->AccountId();
  // Goes offline before the game is queued, so that it is still pending at the sign-out. The
  // source is global to the process and is set back to online before the sign-in, which needs the
  // service.
  engine::net::SetReachabilitySource([] { return false; });
  // The session is played from a fixed seed and the log is kept, because its total score is
  // compared with the leaderboard entry at the end.
  std::shared_ptr<VizoRevov::GameLog> offlineGame = vr_test::PlaySession({5, 10, 0, true, 10});
  Hub()->AddPendingGameLog(offlineGame->Serialize());

  // --- the settings panel: profile, then sign-out
  ASSERT_TRUE(OpenSettings(app));
  app.Shoot(Shot("settings"));
  ASSERT_TRUE(app.Tap(Row(app, "settings_option_profile")));
  app.Seconds(0.3f);
  engine::SceneObject* profile = app.Find("ProfilePanel");
  ASSERT_TRUE(profile);
  EXPECT_TRUE(app.Find("EmailBlock", profile));
  EXPECT_FALSE(app.Find("CreateAccount", profile));
  app.Shoot(Shot("settings-profile"));
  ASSERT_TRUE(app.Tap(Row(app, "settings_main_signOut")));
  app.Seconds(0.3f);
  ASSERT_TRUE(app.Tap("SignOutButton"));
  ASSERT_TRUE(app.WaitForState("EntryState"));
  EXPECT_FALSE(app.Find("SettingsPanel")) << "the panel goes with the sign-out";
  EXPECT_FALSE(Hub()->AccountId().has_value());
  // The queue must be empty and the game must lie in a file named after the account id. Otherwise
  // the game would either be lost or be sent for whoever signs in next.
  EXPECT_TRUE(PersistentDataStorage::LocalCache().PendingGameLogs->empty()) << "nothing left for another account";
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder.path()) / "HeldGameLogs" / (account + ".json")))
      << "the offline game is held for its account";
  engine::net::SetReachabilitySource([] { return true; });

  // --- e-mail sign-in: a wrong password, a recovery mail, the right password
  if (app.Find("SelectLanguage")) {
    // The entry screen may or may not ask for the language again after a sign-out; the test goes
    // on in both cases. The age question below is treated the same way.
    ASSERT_TRUE(app.Tap("ConfirmButton"));
    ASSERT_TRUE(app.WaitForState("EntryState"));
  }
  ASSERT_TRUE(app.Tap("LoginButton"));
  if (engine::SceneObject* age = app.Find("ConfirmAgeContent")) {
    ASSERT_TRUE(app.Tap("Yes", age));
  }
  app.Seconds(0.3f);
  engine::SceneObject* signIn = app.Find("EmailSignInScreen");
  ASSERT_TRUE(signIn);
  ASSERT_TRUE(Type(app, "EmailField", kEmail, signIn));
  ASSERT_TRUE(Type(app, "PasswordField", "not my password", signIn));
  ASSERT_TRUE(app.Tap("SignInButton", signIn));
  // Message() gives an empty text while no message shows, so this waits for the service's answer,
  // whatever it says; the exact text is checked after it.
  ASSERT_TRUE(app.Until([&] { return !Message(app).empty(); }));
  EXPECT_EQ(Message(app), LocalizationManager::TextOf("kestrune_sign_in_invalid_email_or_password"));
  app.Seconds(0.5f);
  app.Shoot(Shot("sign-in-wrong-password"));

  ASSERT_TRUE(app.Tap("ForgotPasswordButton", signIn));
  const std::string sentText = LocalizationManager::TextOf("kestrune_sign_in_recovery_email_sent");
  // Waits for this very text: the wrong-password message is still showing, so waiting for a
  // message that is not empty could end at once with the old one.
  ASSERT_TRUE(app.Until([&] { return Message(app) == sentText; })) << Message(app);
  EXPECT_EQ(MailsTo(kEmail), 1);
  app.Seconds(0.5f);
  app.Shoot(Shot("sign-in-recovery-sent"));

  // The e-mail field still holds the address from the first attempt, so the password alone is
  // typed again.
  ASSERT_TRUE(Type(app, "PasswordField", kPassword, signIn));
  ASSERT_TRUE(app.Tap("SignInButton", signIn));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  EXPECT_EQ(Hub()->UserName(), "AnnP") << "the same account again";
  // The test does not submit the held game itself. It waits until the hub is no longer sending and
  // the queue is empty, as the leaderboard could otherwise be read too early.
  ASSERT_TRUE(app.Until([] { return !Hub()->IsSubmitting() && PersistentDataStorage::LocalCache().PendingGameLogs->empty(); }));
  const std::vector<PlayerLeaderboardEntry> daily = Leaderboard(app, "VizoRevov_Daily");
  ASSERT_EQ(daily.size(), 1u) << "the held game went out after the sign-in";
  // The entry must carry the id noted before the sign-out and the score of the offline session,
  // which ties the game to the account that played it.
  EXPECT_EQ(daily[0].Id, account);
  EXPECT_EQ(daily[0].StatValue, offlineGame->TotalScore());

  // --- music, sounds and language
  engine::AudioToolkit& audio = engine::AudioToolkit::Instance();
  ASSERT_TRUE(OpenSettings(app));
  ASSERT_TRUE(app.Tap(Row(app, "settings_option_settings")));
  app.Seconds(0.3f);
  // The outer panel has the name SettingsPanel too, as OpenSettings() finds it by that name.
  // Searching below "Slider" picks the inner one with the switches.
  engine::SceneObject* settings = app.Find("SettingsPanel", app.Find("Slider"));
  ASSERT_TRUE(settings);
  // The music may be on or off at this point, so the test notes which and expects the switch to
  // turn it round: 0.8 becomes 0, and another volume becomes 0.8.
  const bool musicBefore = audio.GetCategoryVolume(engine::AudioToolkit::kMusicCategory) == 0.8f;
  ASSERT_TRUE(app.Tap("Switch", app.Find("Music", settings)));
  EXPECT_EQ(audio.GetCategoryVolume(engine::AudioToolkit::kMusicCategory), musicBefore ? 0.0f : 0.8f);
  ASSERT_TRUE(app.Tap("Switch", app.Find("Sound", settings)));
  // The switch has to reach two places: the audio toolkit, which is silenced, and the hub's
  // setting. The second tap turns the sound on again.
  EXPECT_TRUE(audio.IsMuted());
  EXPECT_FALSE(Hub()->IsSfxOn());
  ASSERT_TRUE(app.Tap("Switch", app.Find("Sound", settings)));
  EXPECT_FALSE(audio.IsMuted());
  ASSERT_TRUE(app.Tap("LanguageDropdown", settings));
  app.Seconds(0.3f);
  // Both arrows are children of the dropdown and one is active at a time, so each state is checked
  // on both.
  engine::SceneObject* dropdown = app.Find("LanguageDropdown", settings);
  EXPECT_TRUE(dropdown->FindChild("OpenArrow")->ActiveSelf()) << "the arrow points up while open";
  EXPECT_FALSE(dropdown->FindChild("Arrow")->ActiveSelf());
  app.Shoot(Shot("settings-language-list"));
  // The items count from 0, so 2 is French. The search goes by prefix because the object's name
  // continues after the colon.
  ASSERT_TRUE(app.Tap(app.FindPrefix("Item 2:")));  // English, Spanish, French...
  app.Seconds(0.3f);
  EXPECT_TRUE(dropdown->FindChild("Arrow")->ActiveSelf());
  EXPECT_FALSE(dropdown->FindChild("OpenArrow")->ActiveSelf());
  EXPECT_EQ(LocalizationManager::Instance()->GetCurrentLocaleString(), "fr");
  EXPECT_EQ(Hub()->GetSelectedLanguage(), SupportedLocales::French);
  engine::SceneObject* panel = app.Find("SettingsPanel");
  EXPECT_EQ(app.Find("Title", app.Find("Card", panel))->GetComponent<engine::Label>()->Text(), "Paramètres")
      << "the texts change at once";
  app.Shoot(Shot("settings-sound-language-fr"));
  ASSERT_TRUE(app.Tap("CloseButton", panel));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  EXPECT_FALSE(app.Find("SettingsPanel")) << "rebuilt in the new language on the next open";
  app.Shoot(Shot("home-fr"));
}

TEST_F(AccountsAndSettings, TutorialReplayAndSkippingDaysFromTheDebugPanel) {
  ASSERT_TRUE(service);
  {
    AppShellOptions options = AppDriver::Options(service->Url());
    // One game's tutorials: the panel lists that game alone, and its first replay is Replay_0.
    options.tutorialSets = {VuzOvIzIver::VuzOvIzIverTutorialSet()};
    AppDriver app(folder.path(), options);
    ASSERT_TRUE(app.WaitForState("EntryState"));
    ASSERT_TRUE(app.Tap("ConfirmButton"));
    ASSERT_TRUE(app.WaitForState("EntryState"));
    // Plays without joining, so this test runs as a guest and needs no account form.
    ASSERT_TRUE(app.Tap("PlayButton"));
    ASSERT_TRUE(app.Tap("Yes", app.Find("ConfirmAgeContent")));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));

    // Sends one game through the hub and waits for it. The board has to hold it before the day is
    // skipped, or an empty board afterwards would prove nothing.
    std::shared_ptr<VizoRevov::GameLog> game = SubmitGame(app, 3);
    const std::vector<PlayerLeaderboardEntry> before = Leaderboard(app, "VizoRevov_Daily");
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].StatValue, game->TotalScore());

    ASSERT_TRUE(OpenSettings(app));
    ASSERT_TRUE(app.Tap(Row(app, "settings_option_tutorials")));
    app.Seconds(0.3f);
    engine::SceneObject* tutorials = app.Find("TutorialsPanel");
    ASSERT_TRUE(tutorials);
    EXPECT_FALSE(app.Find("NoTutorials", tutorials));
    app.Shoot(Shot("settings-tutorials"));
    engine::SceneObject* gameName = app.Find("Game", tutorials);
    ASSERT_TRUE(gameName);
    EXPECT_EQ(gameName->GetComponent<engine::Label>()->Text(),
              LocalizationManager::TextOf(MiniGames::GetMiniGameData(MiniGames::GameType::VuzOvIzIver)->DisplayNameKey));

#if TRAINER_DEBUG_TOOLS
    // The debug row is looked up by the literal key "Debug". This part is compiled with the debug
    // tools alone; without them the row must be missing.
    engine::SceneObject* debugRow = Row(app, "Debug");
    ASSERT_TRUE(debugRow) << "debug builds list the debug panel";
    ASSERT_TRUE(app.Tap(debugRow));
    app.Seconds(0.3f);
    engine::SceneObject* day = app.Find("Debug_Skip a day");
    ASSERT_TRUE(day);
    ASSERT_TRUE(app.Tap(day));
    auto* graphic = day->GetComponent<engine::Image>();
    // The button's colour is what shows that the skip was answered: the test steps the app until
    // the red part drops below 0.5, and reads the leaderboards after that.
    ASSERT_TRUE(app.Until([&] { return graphic->GetColor().r < 0.5f; })) << "a green flash";
    EXPECT_TRUE(day->GetComponent<engine::Button>()->IsInteractable());
    app.Seconds(0.2f);
    app.Shoot(Shot("settings-debug"));
    EXPECT_TRUE(Leaderboard(app, "VizoRevov_Daily").empty()) << "a new day, a new daily board";
    // The game is still on the all-time board, so the daily board is empty because a new day began
    // and not because the score was deleted.
    EXPECT_EQ(Leaderboard(app, "VizoRevov_AllTime").size(), 1u);
#else
    EXPECT_FALSE(Row(app, "Debug")) << "no debug panel in a release build";
#endif

    ASSERT_TRUE(app.Tap(Row(app, "settings_option_tutorials")));
    app.Seconds(0.3f);
    ASSERT_TRUE(app.Tap("Replay_0", app.Find("TutorialsPanel")));
    app.Frames(2);
    EXPECT_FALSE(app.Find("SettingsPanel")) << "the panel closes for the replay";

    // The tutorial director makes the game current and plays its tutorial on the game's screen.
    ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
    EXPECT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), MiniGames::GameType::VuzOvIzIver);
    TutorialStateDirector* director = TutorialStateDirector::Instance();
    ASSERT_TRUE(app.Until([&] {
      // The cast gives null while there is no current step as well as for a step of another type,
      // so the wait covers both.
      return dynamic_cast<VuzOvIzIver::VuzOvIzIverTutorialBuildingAHand*>(director->CurrentStep()) != nullptr;
    }));
    EXPECT_EQ(director->CurrentTutorialType(), MiniGames::GameType::VuzOvIzIver);
    // A step can be current before it has started, so this waits separately. CurrentStep() is
    // tested for null first, as it is asked anew on every try.
    ASSERT_TRUE(app.Until([] { return TutorialStateDirector::Instance()->CurrentStep() &&
                                      TutorialStateDirector::Instance()->CurrentStep()->Started(); }));
    // Its first popup once the deal is out.
    EXPECT_TRUE(app.Until([&] {
      // The search can return popups that are closed, so finding one is not enough; a single open
      // one ends the wait.
      for (TutorialPopup* popup : app.world().FindAll<TutorialPopup>(true))
        if (popup->IsOpen()) return true;
      return false;
    }, 15));
    app.Seconds(0.6f);
    app.Shoot(Shot("tutorial-replay"));
  }
}

}  // namespace

namespace {

// Where the guest signs out, and what the guest does when told what that loses.
struct GuestSignOutCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold no
  // spaces or punctuation.
  const char* name;
  bool fromSettings;  // else from the play screen at the next start
  bool createFirst;   // else signs out anyway
  bool f2p = true;    // else the real-prize build, which offers no account here
};

// The constructor sets the case's build variant before the first app starts. Variant() is a method
// of its own because the play-screen cases need it a second time, between two apps.
struct GuestSignOut : ::testing::TestWithParam<GuestSignOutCase>, testing_support::ServiceFolder {
  GuestSignOut() { Variant(); }
  void Variant() const {
    LocalCache::ApplyBuildVariant(GetParam().f2p ? BuildVariant{BuildType::F2P, PrizingType::Generic}
                                                 : BuildVariant{BuildType::RealPrizing, PrizingType::France});
  }

  // One case of each pair that shows the same screen writes its picture: cases run in parallel,
  // and two writers of one file would race.
  static bool Shoots(const GuestSignOutCase& c) { return c.createFirst || !c.f2p; }
  // Gives an empty text when there is no message below `root`, so a missing label shows up as a
  // failed comparison with the warning and not as a crash.
  static std::string Text(AppDriver& app, engine::SceneObject* root) {
    engine::SceneObject* message = app.Find("Message", root);
    return message ? message->GetComponent<engine::Label>()->Text() : std::string();
  }
};

// A guest plays a game and then signs out, from the settings or from the play screen of a second
// start. Both ways have to show the same warning. After that the case either creates an account,
// which must keep the guest's id and progress, or signs out, after which a new guest must start
// from zero.
TEST_P(GuestSignOut, SaysWhatAGuestLosesAndOffersAnAccountFirst) {
  ASSERT_TRUE(service);
  const GuestSignOutCase c = GetParam();
  // Held by pointer because the play-screen cases destroy this app and start another one within
  // the test.
  auto app = std::make_unique<AppDriver>(folder.path(), service->Url());
  ASSERT_TRUE(app->PlayToHome());
  // The free build and the real-prize build have different texts. The settings panel and the entry
  // screen are both compared with this one.
  const std::string warning =
      LocalizationManager::TextOf(c.f2p ? "entry_sign_out_guest_confirm_f2p" : "entry_sign_out_guest_confirm");
  const std::string guest = Hub()->AccountId().value_or("");
  ASSERT_FALSE(guest.empty());
  std::shared_ptr<VizoRevov::GameLog> game = vr_test::PlaySession({7, 10, 0, true, 10});
  const int32_t score = game->TotalScore();
  // A new guest's highest score is 0, so the later checks can tell kept progress from lost
  // progress only if this score is above 0.
  ASSERT_GT(score, 0);
  ProgressionManager::Instance()->GameCompleted(game);
  // Saved here because the play-screen cases close the app next, and the second app has to find
  // this progress.
  ProgressionManager::Instance()->SaveProgression(true);

  const char* choice = c.createFirst ? "CreateAccountFirst" : "SignOutButton";
  if (c.fromSettings) {
    ASSERT_TRUE(OpenSettings(*app));
    ASSERT_TRUE(app->Tap(Row(*app, "settings_main_signOut")));
    app->Seconds(0.3f);
    engine::SceneObject* panel = app->Find("SignOutPanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(Text(*app, panel), warning);
    // The button must be there in the free build and absent in the real-prize build; comparing the
    // two booleans checks both directions in one line.
    EXPECT_EQ(app->Find("CreateAccountFirst", panel) != nullptr, c.f2p) << "the free build offers an account first";
    if (Shoots(c))
      app->Shoot(std::string("accounts-guest-sign-out-settings") + (c.f2p ? "" : "-rm") + ".png");
    ASSERT_TRUE(app->Tap(choice, panel));
    // Choosing an account first leaves the home screen for the account screens without signing
    // out, while signing out leads back to the entry screen.
    ASSERT_TRUE(app->WaitForState(c.createFirst ? "AccountManagerState" : "EntryState"));
  } else {
    // The next start: an activated guest sees the play screen with its sign-out.
    app.reset();
    Variant();  // the driver put it back
    // Uses the same folder and the same service as the first app, so the guest is known again and
    // the play screen offers the sign-out.
    app = std::make_unique<AppDriver>(folder.path(), service->Url());
    ASSERT_TRUE(app->WaitForState("EntryState"));
    // Looked up below PlayContent, since the confirmation card tapped later has a button of the
    // same name.
    ASSERT_TRUE(app->Tap("SignOutButton", app->Find("PlayContent")));
    engine::SceneObject* card = app->Find("SignOutGuestContent");
    ASSERT_TRUE(card) << "a guest is told what signing out loses";
    // The sign-out card without the guest's warning must not show beside or instead of this one.
    EXPECT_FALSE(app->Find("SignOutContent"));
    EXPECT_EQ(Text(*app, card), warning);
    EXPECT_EQ(app->Find("CreateAccountFirst", card) != nullptr, c.f2p);
    if (Shoots(c))
      app->Shoot(std::string("accounts-guest-sign-out-entry") + (c.f2p ? "" : "-rm") + ".png");
    ASSERT_TRUE(app->Tap(choice, card));
  }

  // A borrowed pointer: the local cache owns the progression. It is fetched in each branch after
  // the home screen is reached, not before, so that it belongs to the account then signed in.
  ProgressionState* progress = nullptr;
  if (c.createFirst) {
    app->Seconds(0.3f);
    engine::SceneObject* create = app->Find("CreateAccountScreen");
    ASSERT_TRUE(create);
    EXPECT_FALSE(app->Find("SelectLanguage")) << "nothing of the language choice behind it";
    // Both ways of choosing an account first meet here, on the same form as in the account test,
    // with the same rule of four fields and the terms.
    ASSERT_TRUE(Type(*app, "UserNameField", "Keeper", create));
    ASSERT_TRUE(Type(*app, "EmailField", "keeper@example.com", create));
    ASSERT_TRUE(Type(*app, "PasswordField", kPassword, create));
    ASSERT_TRUE(Type(*app, "PasswordConfirmationField", kPassword, create));
    app->Tap("Box", app->Find("TermsToggle", create));
    ASSERT_TRUE(app->Tap("CreateAccountButton", create));
    ASSERT_TRUE(app->WaitForState("MiniGameHomeState"));
    // The same id as before means that the name and e-mail were added to the guest's account; a
    // new account would have another id and none of the progress.
    EXPECT_EQ(Hub()->AccountId().value_or(""), guest) << "the guest account got its name";
    EXPECT_EQ(Hub()->UserName(), "Keeper");
    progress = PersistentDataStorage::LocalCache().Progression.get();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->GetHighestScore(MiniGames::GameType::VizoRevov), score) << "nothing lost";
    EXPECT_EQ(progress->TotalGamesCompleted, 1);
    // The remaining checks hold for a sign-out alone.
    return;
  }
  // Signed out anyway, as warned: the next guest starts from nothing.
  ASSERT_TRUE(app->PlayToHome());
  // A different id shows that playing on after the sign-out made a new guest and did not bring
  // back the old one.
  EXPECT_NE(Hub()->AccountId().value_or(""), guest);
  progress = PersistentDataStorage::LocalCache().Progression.get();
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->GetHighestScore(MiniGames::GameType::VizoRevov), 0);
  EXPECT_EQ(progress->TotalGamesCompleted, 0);
}

// The values are name, fromSettings, createFirst and f2p; the first four cases leave f2p at true.
// The real-prize cases have createFirst false, as that build has no such button. With Shoots(),
// SettingsThenAccountFirst writes the settings picture, SettingsThenSignOutAnyway writes none, and
// RealPrizeSettingsSignOut writes one ending in "-rm", so no file has two writers.
INSTANTIATE_TEST_SUITE_P(
    Ways, GuestSignOut,
    ::testing::Values(GuestSignOutCase{"SettingsThenAccountFirst", true, true},
                      GuestSignOutCase{"SettingsThenSignOutAnyway", true, false},
                      GuestSignOutCase{"PlayScreenThenAccountFirst", false, true},
                      GuestSignOutCase{"PlayScreenThenSignOutAnyway", false, false},
                      GuestSignOutCase{"RealPrizeSettingsSignOut", true, false, false},
                      GuestSignOutCase{"RealPrizePlayScreenSignOut", false, false, false}),
    [](const ::testing::TestParamInfo<GuestSignOutCase>& info) { return std::string(info.param.name); });

}  // namespace
