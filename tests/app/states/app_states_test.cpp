// The app's screen states and the entry, language and home screens they hand over to, over the
// data hub with a scripted back end: what each state does when it becomes active, the entry
// screen's account situations and age gate, the language choice, and the game pages' buttons.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/home/mini_game_home_page.h"
#include "app/home/mini_game_home_screen_controller.h"
#include "app/shell/app_shell.h"
#include "app/states/app_states.h"
#include "app/states/main_state_director.h"
#include "backend/entry/account_screens.h"
#include "backend/entry/entry_screen_controller.h"
#include "backend/entry/play_screen_controller.h"
#include "backend/entry/select_language_controller.h"
#include "data/custom_events.h"
#include "data/hub_fixture.h"
#include "data/player_files.h"
#include "data/widgets/prizing_screen.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "framework/invoker/nq_invoker.h"
#include "framework/links/nq_link_tag.h"
#include "ui/audio/audio_names.h"
#include "ui/header/header_controller.h"
#include "ui/header/header_templates.h"
#include "ui/header/loading_screens.h"
#include "ui/transitions/state_transition.h"
#include "ui/tutorials/tutorial_services.h"

namespace {

using testing_support::BackendOp;
using GameType = MiniGames::GameType;

// Tutorial progress as the director would report it, with the skips asked for.
struct Tutorials : ITutorialServices {
  // Progress handed out for VizoRevov alone. `current` counts from zero: 1 of 3 appears on the
  // game page as "Tutorial 2/3", and `current` equal to `total` means the tutorials are done.
  int current = 0, total = 0;
  bool running = false;
  std::vector<std::string> skipped;
  void GetTutorialProgress(GameType game, int& c, int& t) override {
    c = game == GameType::VizoRevov ? current : 0;
    t = game == GameType::VizoRevov ? total : 0;
  }
  // Keeps the names instead of the enum values, so a failed comparison prints readable text. The
  // list grows over calls and is not cleared between them.
  void SkipTutorials(const std::vector<GameType>& games) override {
    for (GameType g : games) skipped.push_back(engine::NameOf(g));
  }
  void ReplayTutorial(GameType, int) override {}
  bool TutorialInProgress() const override { return running; }
};

// Fixture that assembles the app's shell by hand: header, spinner, loading cover, popup overlay
// and state director in one world. The constructor builds the objects but starts nothing. A test
// first sets preferences, build type and account, then calls Start, which creates the hub if
// needed and enters the state.
struct Screens : testing_support::HubFixture {
  MainStateDirector* director = nullptr;
  HeaderController* header = nullptr;
  LoadingSpinnerController* spinner = nullptr;
  engine::SceneObject* cover = nullptr;
  Tutorials tutorials;

  Screens() {
    world.CreateObject("Invoker")->AddComponent<NQInvoker>()->NQInitialize();
    RegisterAppContent(world);
    engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
    engine::SceneObject* canvas = engine::CreateCanvas(world, "Canvas").object;
    engine::SceneObject* screens = engine::CreateUIObject(world, "Screens", canvas);
    engine::UiRect(screens)->Stretch();
    header = templates.Instantiate<HeaderController>(kHeaderTemplate, canvas);
    spinner = templates.Instantiate<LoadingSpinnerController>(kLoadSpinnerTemplate, canvas);
    cover = templates.Instantiate(kLoadingScreenTemplate, canvas);
    // Popups and states find this object and the director through their link tags, so both need a
    // tag before the tags are registered and linked below.
    engine::SceneObject* overlay = engine::CreateUIObject(world, "PopupOverlayCanvas", canvas);
    overlay->AddComponent<NQLinks::NQLinkTag>("PopupOverlayCanvas");
    director = world.CreateObject("MainStateDirector")->AddComponent<MainStateDirector>();
    director->Owner()->AddComponent<NQLinks::NQLinkTag>("MainStateDirector");
    director->_instantiatedObjectRoot = screens;
    director->_availableStates = {AppStateTable(), OfflineStateTable()};
    // Registration has to come before LinkTagsToCodeAttributes, which fills the linked members
    // from the registered tags. An object tagged after this point would not be in the collection.
    for (NQLinks::NQLinkTag* tag : world.FindAll<NQLinks::NQLinkTag>(true))
      NQLinkCollection::Instance()->Register(tag);
    NQLinkCollection::Instance()->LinkTagsToCodeAttributes(world);
    TutorialServices::SetProvider(&tutorials);
    // The run flags are static and would otherwise carry over from an earlier case in the same
    // process, so that only the first case would see a first visit.
    EntryScreenController::ResetRunFlags();
  }
  // The provider, the build variant and the audio toolkit outlive the fixture. Tests write
  // LocalCache::BuildType and PrizingType directly, so the default variant is put back here, and
  // the provider is cleared before `tutorials` is destroyed.
  ~Screens() override {
    TutorialServices::ClearProvider(&tutorials);
    LocalCache::ApplyBuildVariant(BuildVariant{});
    engine::AudioToolkit::Instance().StopAll();
    engine::AudioToolkit::Instance().ClearPlayLog();  // the next case counts its own plays
  }
  // The hub, then the director started in `state`; waits for the state and its fade.
  void Start(BaseGameStates state) {
    // A test that must act between the hub's creation and the first state, for example to set the
    // age flag or clear the recorded calls, calls MakeHub itself; that hub is then kept.
    if (!hub) MakeHub();
    // The hub's tutorial director registers itself; these tests report progress themselves.
    TutorialServices::SetProvider(&tutorials);
    // The start state must be set before NQInitialize, which starts the director.
    director->SetStartState(state);
    director->NQInitialize();
    Wait(1.6f);
  }
  // Looks the component up below the current state's object on each call. Gives null when there is
  // no such state or the state has no such component. After RestartState or a state change the
  // screens are new objects, so call this again instead of keeping an older pointer.
  template <class T>
  T* Screen() {
    auto* state = dynamic_cast<NQCore::StateManager::ControlState*>(director->CurrentState());
    return state ? state->Owner()->GetComponentInChildren<T>(true) : nullptr;
  }
  // Joins the events still cached in the app with those the back end has received, so a count does
  // not depend on whether the cache was already sent. Cached ones come first, so the order is not
  // the order in time.
  std::vector<std::string> Events(const std::string& key) {
    std::vector<std::string> out;
    for (const CustomEvents::Event& e : CustomEvents::CachedEvents())
      if (e.key == key) out.push_back(e.body);
    for (const auto& [name, body] : backend.playerEvents)
      if (name == key) out.push_back(body);
    return out;
  }
  // Asks for the whole parent chain: a button that is itself active but sits under a hidden parent
  // counts as not shown. Checks with ActiveSelf look at the one object only.
  static bool Shown(const engine::Handle<engine::Button>& b) { return b->Owner()->ActiveInHierarchy(); }
};

// One more rig of the same kind inside a test, for cases that each need a fresh app.
struct Rig : Screens {
  // TestBody is pure virtual in gtest, so it needs a body before a Rig can be a local variable.
  // gtest does not run a Rig, so only its constructor and destructor do the set-up and clean-up.
  void TestBody() override {}
};

TEST_F(Screens, TheEntryStateKeepsTheMenuMusicAndTakesTheAgeFlagFromTheAccount) {
  struct Case {
    const char* what;
    bool account;
    int activated;
    const char* music;  // playing before
    bool confirmed;
    int menuPlays;  // requests of the menu music
  } cases[] = {
      {"no account: not confirmed, even if confirmed earlier", false, 1, nullptr, false, 1},
      {"an activated account: confirmed; the menu music goes on", true, 1, "jazz_relaxed_kit_demo_3", true, 1},
      {"an account never activated; other music is replaced", true, 0, "ambient_jazz", false, 1},
  };
  // Each pass has a Rig of its own, whose destructor resets the shared state before the next row.
  // A failed ASSERT ends the whole test, not just the row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig s;
    if (c.account) s.backend.SignIn("ABCDEF0123456789");
    s.env.Prefs().SetInt("AccountActivated", c.activated);
    // A stored language makes the entry state open on the play screen; without one it shows the
    // language choice first.
    s.env.Prefs().SetInt("language", 0);
    engine::AudioToolkit& audio = engine::AudioToolkit::Instance();
    audio.StopAll();
    audio.ClearPlayLog();
    if (c.music) audio.PlayMusic(c.music);
    s.MakeHub();
    // Set to true after the hub exists and before the state starts, so the rows that expect false
    // prove that the entry state overwrote the flag.
    PersistentDataStorage::LocalCache().HasConfirmedAge = true;
    s.Start(BaseGameStates::EntryState);
    ASSERT_EQ(s.director->CurrentStateName(), "EntryState");
    EXPECT_FALSE(s.cover->ActiveSelf()) << "the loading cover is off";
    EXPECT_FALSE(s.header->IsShowing());
    EXPECT_EQ(PersistentDataStorage::LocalCache().HasConfirmedAge, c.confirmed);
    EXPECT_EQ(audio.CurrentMusic(), "jazz_relaxed_kit_demo_3");
    // The count includes the test's own request. With the menu music already playing, that request
    // is the 1 and the state adds none; a restart would give 2. In the other two rows the 1 is the
    // state's request.
    EXPECT_EQ(audio.CountPlays("jazz_relaxed_kit_demo_3"), c.menuPlays);
  }
}

// An account that was never activated is treated like no account at all. An activated one without
// a user name can sign out and is shown as a guest, but is still offered to join.
TEST_F(Screens, ThePlayScreenByAccountSituation) {
  struct Case {
    const char* what;
    const char* account;
    const char* name;
    int activated;
    bool nameShown, signOut, login, join;
  } cases[] = {
      {"personalised", "ABCDEF0123456789", "Riva", 1, true, true, false, false},
      {"no account", nullptr, "", 1, false, false, true, true},
      {"not activated", "ABCDEF0123456789", "", 0, false, false, true, true},
      {"activated, no user name", "ABCDEF0123456789", "", 1, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig s;
    if (c.account) s.backend.SignIn(c.account, c.name);
    s.env.Prefs().SetInt("AccountActivated", c.activated);
    s.env.Prefs().SetInt("language", 0);
    s.Start(BaseGameStates::EntryState);
    auto* play = s.Screen<PlayScreenController>();
    ASSERT_TRUE(play && play->IsShown());
    EXPECT_EQ(play->_localCashedUserName->Owner()->ActiveSelf(), c.nameShown);
    EXPECT_EQ(play->_sign_out_button->Owner()->ActiveSelf(), c.signOut);
    EXPECT_EQ(play->_login_button->Owner()->ActiveSelf(), c.login);
    EXPECT_EQ(play->_join_button->Owner()->ActiveSelf(), c.join);
    if (c.nameShown) {
      // The noparse tags make the label show a name literally, even if it contains rich text
      // markup. Without a name, "Guest" and the first eight characters of the account id stand in:
      // ABCDEF0123456789 gives "Guest ABCDEF01".
      EXPECT_EQ(play->_localCashedUserName->Text(),
                std::string("Playing as <noparse>") + (*c.name ? c.name : "Guest ABCDEF01") + "</noparse>");
    }
  }
}

TEST_F(Screens, TheAgeGateWaitsForAPlayerWithoutAnAccountAndCancellingDoesNothingElse) {
  env.Prefs().SetInt("language", 0);
  Start(BaseGameStates::EntryState);
  auto* play = Screen<PlayScreenController>();
  // Drops the calls made while the app started, so the login counts below come from the play
  // button alone.
  backend.ClearCalls();
  play->Play();
  EXPECT_TRUE(play->AgeGateWaiting());
  EXPECT_TRUE(play->_confirmAgeContent->ActiveSelf());
  EXPECT_FALSE(play->_playButtonContent->ActiveSelf());
  play->OnConfirmAgeCancel();
  EXPECT_FALSE(play->AgeGateWaiting());
  EXPECT_TRUE(play->_playButtonContent->ActiveSelf());
  // The size is asserted first because the next line reads element 0. The event carries the result
  // as the text "False", not as a JSON boolean.
  ASSERT_EQ(Events("age_gate").size(), 1u);
  EXPECT_NE(Events("age_gate")[0].find(R"("passed":"False")"), std::string::npos) << Events("age_gate")[0];
  // Gives a login that was started with a delay time to show up before the count of zero is
  // checked.
  Wait(1);
  EXPECT_EQ(backend.CallCount(BackendOp::CreateAccountOrLogin), 0) << "no login";
  // Pressing play again after cancelling goes through the gate a second time; this time the
  // confirmation lets the login go on.
  play->Play();
  play->OnUserConfirmedAge();
  Wait(0.5f);
  EXPECT_EQ(backend.CallCount(BackendOp::CreateAccountOrLogin), 1) << "confirmed: the login goes ahead";
}

// An account screen that this build would have (the free build's e-mail sign-in).
class SignInScreen : public SignInFlowBase {};

TEST_F(Screens, AFirstVisitsBackButtonReportsTheSignInScreenOnce) {
  // Has to be set before Start, as the hub and the entry screens are made there.
  LocalCache::BuildType = BuildType::F2P;
  env.Prefs().SetInt("language", 0);
  Start(BaseGameStates::EntryState);
  auto* host = Screen<EntryScreenController>();
  ASSERT_TRUE(EntryScreenController::IsFirstTime());
  // The screen is attached, assigned to the host and given the host through Init before it is
  // displayed; the host's display and back calls then work on it.
  auto* signIn = engine::CreateUIObject(world, "SignIn", host->Owner())->AddComponent<SignInScreen>();
  host->_emailSignInController = signIn;
  signIn->Init(host);
  host->EmailSignInDisplayScreen();
  EXPECT_TRUE(signIn->IsShown());
  EXPECT_EQ(Events("login_button").size(), 1u);
  host->BackButtonPressed();
  EXPECT_EQ(Events("login_back_button").size(), 1u);
  EXPECT_TRUE(Screen<PlayScreenController>()->IsShown()) << "back to the play screen";
  // The events are not cleared in between, so the counts are totals: a second round on the sign-in
  // screen that leaves them at 1 has reported nothing.
  host->EmailSignInDisplayScreen();
  host->BackButtonPressed();
  EXPECT_EQ(Events("login_button").size(), 1u) << "the first visit is over";
  EXPECT_EQ(Events("login_back_button").size(), 1u);
  // The join button leads to the free build's account creation, with its invitation.
  host->CreateAccountDisplayScreen();
  EXPECT_TRUE(host->_createAccountController->IsShown());
  EXPECT_TRUE(host->_messageBox->Owner()->ActiveSelf());
  EXPECT_EQ(host->_messageText->Text(),
            "Create your free account to save your progress and show your name on the leaderboards.");
}

// The free build's create-account screen for a signed-in player: a guest (no address known) and
// an account known by the typed address get the details on the same account; an account known by
// another address is signed out first (its local progress, tutorial progress and claimed prizes
// go) and a new account gets them.
TEST_F(Screens, CreatingAnAccountSignsOutAnAccountKnownByAnotherAddressFirst) {
  struct Case {
    const char* what;
    const char* known;  // the back end's address of the signed-in account
    bool signedOutFirst;
  } cases[] = {
      {"a guest", "", false},
      {"known by the typed address", "ann@example.com", false},
      {"known by another address", "old@example.com", true},
  };
  const std::string_view files[] = {PlayerFiles::ProgressionFile, PlayerFiles::TutorialProgressFile,
                                    PlayerFiles::ClaimedPrizesFile};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig s;
    LocalCache::BuildType = BuildType::F2P;
    // A known account gets a user name as well as an address, a guest gets neither.
    s.backend.SignIn("ABCDEF0123456789", *c.known ? "Ann" : "");
    s.backend.email = c.known;
    s.env.Prefs().SetInt("AccountActivated", 1);
    s.env.Prefs().SetInt("language", 0);
    s.Start(BaseGameStates::EntryState);
    ASSERT_TRUE(s.hub->IsLoggedIn());
    // Written after the app has started, so a file that is gone later was removed by CreateAccount
    // and not by the start.
    for (std::string_view file : files) s.env.dir.Put(file, "{}");
    auto* create = dynamic_cast<CreateAccountScreenController*>(
        s.Screen<EntryScreenController>()->_createAccountController.Get());
    ASSERT_TRUE(create);
    create->Show();
    // `*c.known` is the first character, zero for an empty address, so the field is editable for
    // the guest only.
    EXPECT_EQ(create->_emailAddress->IsInteractable(), !*c.known) << "a known address is locked";
    create->_userName->SetText("Ann");
    create->_emailAddress->SetText("ann@example.com");
    create->_password->SetText("a long secret");
    create->_passwordConfirmation->SetText("a long secret");
    s.backend.ClearCalls();
    create->CreateAccount();
    // Checked without a wait: the sign-out and the removal of the files happen within
    // CreateAccount itself. The new login and the account details follow during the wait below.
    EXPECT_EQ(s.backend.CallCount(BackendOp::LogoutAccount), c.signedOutFirst ? 1 : 0);
    for (std::string_view file : files)
      EXPECT_EQ(std::filesystem::exists(s.env.dir / file), !c.signedOutFirst) << file;
    s.Wait(0.5f);
    EXPECT_EQ(s.backend.CallCount(BackendOp::CreateAccountOrLogin), c.signedOutFirst ? 1 : 0)
        << "a new account";
    const testing_support::FakeCall* details = s.backend.LastCall(BackendOp::AddAccountDetails);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->args, (std::vector<std::string>{"Ann", "ann@example.com", "a long secret"}));
    // For the signed-out row the fake back end's device account is the new one. A missing id
    // becomes an empty string and fails the comparison instead of throwing.
    EXPECT_EQ(s.hub->AccountId().value_or(""),
              c.signedOutFirst ? s.backend.deviceAccountId : "ABCDEF0123456789");
  }
}

TEST_F(Screens, TheLanguageChoiceOffersTheBuildsLanguagesAndStoresTheChoice) {
  struct Case {
    BuildType build;
    std::vector<std::string> offered;
  } cases[] = {{BuildType::F2P, {"English", "español", "français", "italiano", "Português", "русский"}},
               {BuildType::RealPrizing, {"English", "Deutsch", "español", "français"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::NameOf(c.build));
    Rig s;
    // No language preference is stored in this test, which is what brings up the language choice.
    // The build type must be in place before Start, since it decides the list of options.
    LocalCache::BuildType = c.build;
    engine::AudioToolkit::Instance().ClearPlayLog();
    s.Start(BaseGameStates::EntryState);
    auto* language = s.Screen<SelectLanguageController>();
    ASSERT_TRUE(language && language->IsShown()) << "no language chosen yet";
    std::vector<std::string> offered;
    for (const auto& option : language->_languageChoiceDropdown->Options()) offered.push_back(option.text);
    EXPECT_EQ(offered, c.offered);
    // Filling the dropdown and selecting the current language must not count as a choice by the
    // player, which plays this sound once.
    EXPECT_EQ(engine::AudioToolkit::Instance().CountPlays(
                  engine::NameOf(AudioSFXNames::qr_audio_sh_resultsButton_v2)), 0)
        << "opening the screen plays nothing";
    EXPECT_FALSE(s.hub->HasSelectedLanguage());
    // Confirmed without touching the dropdown, so what gets stored is the language already in use.
    language->OnConfirmButton();
    EXPECT_TRUE(s.hub->HasSelectedLanguage());
    EXPECT_EQ(s.hub->GetSelectedLanguage(), SupportedLocales::English) << "the current one";
    s.Wait(1.2f);
    // Confirming rebuilt the entry state, so `language` belongs to the old screen and the new
    // screens are looked up afresh.
    ASSERT_TRUE(s.Screen<PlayScreenController>());
    EXPECT_TRUE(s.Screen<PlayScreenController>()->IsShown()) << "the entry state was made anew";
    EXPECT_TRUE(s.Screen<EntryScreenController>()->_backArrow->ActiveSelf());
  }
}

TEST_F(Screens, ChoosingALanguageSwitchesTheTextsAtOnce) {
  Start(BaseGameStates::EntryState);
  auto* language = Screen<SelectLanguageController>();
  engine::Label* heading = Screen<EntryScreenController>()->Owner()->GetComponentsInChildren<engine::Label>(true)[0];
  (void)heading;
  // Index 3 is français in the RealPrizing list (English, Deutsch, español, français). In the F2P
  // list it would be italiano, so this test depends on the default build variant.
  language->_languageChoiceDropdown->SetValue(3);  // français
  EXPECT_EQ(language->CurrentLocale(), SupportedLocales::French);
  EXPECT_EQ(localization->GetCurrentLocaleString(), "fr");
  EXPECT_EQ(engine::AudioToolkit::Instance().CountPlays(
                engine::NameOf(AudioSFXNames::qr_audio_sh_resultsButton_v2)), 1);
  bool french = false;
  // Searches all labels below the entry screen, so the check does not depend on where the heading
  // sits in the hierarchy.
  for (engine::Label* label : Screen<EntryScreenController>()->Owner()->GetComponentsInChildren<engine::Label>(true))
    french = french || label->Text() == "Choisissez votre langue";
  EXPECT_TRUE(french) << "the heading follows the language";
}

TEST_F(Screens, ThePrizesStateInTheFreeBuildAsksTheBackEndNothing) {
  LocalCache::BuildType = BuildType::F2P;
  backend.SignIn();
  // Cleared before Start creates the hub, so the zero counts below cover the hub's start as well
  // as the prizes state.
  backend.ClearCalls();
  Start(BaseGameStates::PrizingState);
  ASSERT_EQ(director->CurrentStateName(), "PrizingState");
  EXPECT_FALSE(spinner->IsShowing());
  EXPECT_EQ(backend.CallCount(BackendOp::GetPrizingData), 0);
  EXPECT_EQ(backend.CallCount(BackendOp::CreateAccountOrLogin), 0);
  EXPECT_TRUE(header->_backButton->Owner()->ActiveSelf());
}

TEST_F(Screens, ThePrizesStateInTheRealPrizeBuildAsksForThePrizesAndShowsTheSpanishNotice) {
  // The prizes state's screen with a stand-in for the market's notice.
  engine::TemplateRegistry::Of(world).Register("Test/SpainNotice", [](engine::World& w, engine::SceneObject* parent) {
    return engine::CreateUIObject(w, "SpainNotice", parent);
  });
  // Registered under the state's own path after the fixture has registered the app's content, and
  // before Start, so the director builds this version with the test notice as its popup template.
  engine::TemplateRegistry::Of(world).Register(
      StateTemplatePath(BaseGameStates::PrizingState), [](engine::World& w, engine::SceneObject* parent) {
        engine::SceneObject* root = engine::CreateUIObject(w, "PrizingState", parent);
        auto* state = root->AddComponent<PrizingState>();
        state->_stateId = "PrizingState";
        state->_spainRMPopupPrefab = "Test/SpainNotice";
        BuildPrizingScreen(w, root);
        return root;
      });
  LocalCache::PrizingType = PrizingType::Spain;
  backend.SignIn();
  // The hub is made ahead of Start so that its start-up calls can be cleared; the single
  // GetPrizingData call then belongs to the prizes state.
  MakeHub();
  backend.ClearCalls();
  Start(BaseGameStates::PrizingState);
  EXPECT_EQ(backend.CallCount(BackendOp::GetPrizingData), 1) << "logged in: the prize data is asked for";
  EXPECT_FALSE(spinner->IsShowing()) << "hidden once the screen is built, with or without data";
  EXPECT_TRUE(Screen<PrizingScreenController>()->Owner()->FindChild("SpainNotice")) << "not confirmed yet";
  // The running tutorial is read through the provider when the state is built again, so the flag
  // is set before the restart.
  tutorials.running = true;
  director->RestartState();
  Wait(1.2f);
  EXPECT_FALSE(Screen<PrizingScreenController>()->Owner()->FindChild("SpainNotice")) << "not during a tutorial";
}

TEST_F(Screens, TheGamePagesOfferThePlayButtonTheTutorialOrTheComingBadge) {
  backend.SignIn();
  {
    SCOPED_TRACE("tutorials switched off");
    // The same progress as in the unfinished tutorial case further down, where it brings up the
    // tutorial button. Here the preference set next switches that off and the play button shows.
    tutorials.current = 1, tutorials.total = 3;
    env.Prefs().SetInt("tutorialsActive", 0);
    // Vizo Revov without level data: no challenges.
    progression->Assets().Put(MiniGames::GetMiniGameData(GameType::VizoRevov)->ProgressionData(), nullptr);
    Start(BaseGameStates::MiniGameHomeState);
    auto* page = Screen<MiniGameHomeScreenController>()->Pages()[0].Get();
    EXPECT_TRUE(Shown(page->_playButton));
    EXPECT_FALSE(Shown(page->_tutorialButton));
    EXPECT_FALSE(page->_achievementNotification->ActiveSelf()) << "no current challenge, no dot";
    auto* holdem = Screen<MiniGameHomeScreenController>()->Pages()[1].Get();
    EXPECT_TRUE(Shown(holdem->_playButton)) << "Zudorovod Iviz has its game screen";
    EXPECT_FALSE(Shown(holdem->_tutorialButton));
    EXPECT_FALSE(holdem->_comingSoonContent->ActiveInHierarchy());
    for (const auto& stats : page->_statsButtons) EXPECT_TRUE(stats->ActiveSelf()) << "the statistics screen is in the app";
  }
}

// The challenge dot beside a game page's challenges button: shown while the game has a
// current challenge the player has not read, gone once the popup was opened, also after the
// home screen is built again. Both builds ship Vizo Revov's first challenge.
TEST(ChallengeDot, GoesOnceTheChallengesWereRead) {
  for (BuildType build : {BuildType::RealPrizing, BuildType::F2P}) {
    SCOPED_TRACE(engine::NameOf(build));
    Rig rig;
    // Applied after the Rig is built and before Start; the Rig's destructor puts the default
    // variant back before the next build's turn.
    LocalCache::ApplyBuildVariant(BuildVariant{build, PrizingType::France});
    rig.backend.SignIn();
    rig.tutorials.current = rig.tutorials.total = 3;
    rig.Start(BaseGameStates::MiniGameHomeState);
    // Fetches the page anew on each use, because RestartState replaces the home screen and a
    // stored pointer would refer to the old one.
    auto page = [&rig] { return rig.Screen<MiniGameHomeScreenController>()->Pages()[0].Get(); };
    ASSERT_TRUE(page()->_achievementNotification->ActiveSelf()) << "a new challenge";
    page()->OnAchievementsButton();
    rig.Wait(0.5f);
    EXPECT_FALSE(page()->_achievementNotification->ActiveSelf()) << "read";
    rig.director->RestartState();
    rig.Wait(1.6f);
    EXPECT_FALSE(page()->_achievementNotification->ActiveSelf()) << "still read on the next visit";
  }
}

TEST_F(Screens, AnUnfinishedTutorialOffersToPlayOrSkipIt) {
  backend.SignIn();
  tutorials.current = 1, tutorials.total = 3;
  Start(BaseGameStates::MiniGameHomeState);
  auto* page = Screen<MiniGameHomeScreenController>()->Pages()[0].Get();
  ASSERT_TRUE(Shown(page->_tutorialButton));
  EXPECT_FALSE(Shown(page->_playButton));
  EXPECT_EQ(page->_tutorialButtonText->Text(), "Tutorial 2/3");
  page->OnPlayTutorialButton();
  ASSERT_TRUE(twoPopup->IsOpen());
  EXPECT_EQ(PopupMessage(), "Continue with the next tutorial, or skip the rest and start playing?");
  ASSERT_TRUE(Press(2));  // skip
  // The test provider only records the skip and leaves the progress at 1 of 3, so the game starts
  // because of the button, not because of changed progress.
  EXPECT_EQ(tutorials.skipped, (std::vector<std::string>{"VizoRevov"})) << "only this game";
  Wait(0.6f);
  EXPECT_EQ(director->CurrentStateName(), "MiniGameGameplayState") << "and the game starts";
}

TEST(BorderDecoration, StartedHalfwayItGoesOnFromWhereItWasPlaced) {
  engine::World world;
  engine::SceneObject* canvas = engine::CreateCanvas(world, "Canvas").object;
  engine::SceneObject* track = engine::CreateUIObject(world, "Track", canvas);
  // Puts a 1 by 1 rect on the track with equal centre values for each point, so the x values can
  // be compared directly as distances along the track.
  auto point = [&](const char* name, float x) {
    engine::SceneObject* o = engine::CreateUIObject(world, name, track);
    engine::PlaceRect(engine::UiRect(o), {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {1, 1});
    return engine::UiRect(o);
  };
  auto* element = track->AddComponent<BorderDecorationElement>();
  element->_startPoint = point("Start", 0);
  element->_endPoint = point("End", 200);
  element->_movementRoot = point("Pip", 100);
  element->_speedByDistanceFactor = 0.01f;  // 2 s for the 200 units
  world.Step(1.0f / 60);
  element->Initialize();
  EXPECT_FLOAT_EQ(element->MovementDuration(), 2);
  // The pip stands at 100 of 200, half the way, so 1 s of the 2 s movement counts as done. The
  // timer also includes the spawn phase, which is therefore treated as already over.
  EXPECT_NEAR(element->Timer(), element->_spawnDuration + 1.0f, 1e-4f);
  EXPECT_TRUE(element->Visible());
  // 30 frames of 1/60 s are 0.5 s, a quarter of the 2 s, so 50 units: 100 + 50 = 150. The
  // tolerance of 2 covers one frame of movement, about 1.7 units. Starting over from the start
  // point would give at most 50.
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);
  EXPECT_NEAR(element->_movementRoot->AnchoredPosition().x, 150, 2) << "on towards the end, no jump back";
}

}  // namespace
