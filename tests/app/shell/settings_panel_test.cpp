// The settings panel's and the account screens' edge cases, in the whole app against the real
// back-end service: the language change and what closing does after it, the stored language on
// opening, the music volumes, resetting rows, the debug panel's day skips (offline, month
// lengths), a guest's details added to the same account, the sign-in and recovery errors, the
// support address's line breaks, and the user name field: its scrolling and its check.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/service/embedded_service.h"
#include "app/settings/settings_debug_panel.h"
#include "app/settings/settings_panel.h"
#include "account_steps.h"
#include "app_driver.h"
#include "service_folder.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/net/reachability.h"
#include "engine/scene/temp_folder.h"
#include "engine/ui/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/unicode.h"
#include "server/storage/store.h"
#include "ui/localization/localization_manager.h"
#include "ui/tutorials/tutorial_state_director.h"

namespace {

using namespace testing_support;

// The calendar date is turned into midnight UTC and `hour` is added to it, noon unless given.
// `Utc(2023, 12, 31, 23)` is 23:00 on 31 December, one hour before the year changes.
std::chrono::system_clock::time_point Utc(int y, unsigned m, unsigned d, int hour = 12) {
  using namespace std::chrono;
  return sys_days(year{y} / month{m} / day{d}) + hours(hour);
}

// A month or year skip must land on the same clock time, and on the month's last day where the
// date doesn't exist. 31 January 2023 plus one month gives 28 February, 28 days on; 29 February
// 2024 plus twelve months gives 28 February 2025, which is 365 days and not the 366 that would
// reach 1 March.
TEST(SettingsDebugPanel, MonthsAndYearsAreCalendarDaysToTheSameTimeLater) {
  struct Case {
    const char* name;
    std::chrono::system_clock::time_point now;
    // `months` goes into the function and `days` is the result expected from it. A year is passed
    // as 12 months, so both kinds of skip go through the same calculation.
    int months, days;
  } cases[] = {
      {"31 January, not a leap year: to 28 February", Utc(2023, 1, 31), 1, 28},
      {"31 January, leap year: to 29 February", Utc(2024, 1, 31), 1, 29},
      {"15 January", Utc(2023, 1, 15), 1, 31},
      {"30 April to 30 May", Utc(2023, 4, 30), 1, 30},
      {"31 December to 31 January", Utc(2023, 12, 31, 23), 1, 31},
      {"a year over no 29 February", Utc(2022, 3, 1), 12, 365},
      {"a year over 29 February", Utc(2023, 3, 1), 12, 366},
      {"29 February to 28 February", Utc(2024, 2, 29), 12, 365},
  };
  // EXPECT keeps the loop going after a wrong row, and the row's name in the message tells which
  // date failed.
  for (const Case& c : cases)
    EXPECT_EQ(SettingsDebugPanel::DaysToSameTimeMonthsLater(c.now, c.months), c.days) << c.name;
}

// googletest builds a new fixture for each test, so the Spanish market is set again every time and
// the French one chosen by the support address test doesn't carry over. The tests take `service`
// and `folder` from here and check `service` before they use it.
struct SettingsPanelApp : ::testing::Test, testing_support::ServiceFolder {
  SettingsPanelApp() {
    LocalCache::ApplyBuildVariant({BuildType::F2P, PrizingType::Spain});
  }
};


// From a first start to the home screen as a guest.
::testing::AssertionResult ToHome(AppDriver& app) {
  // The language choice and the play screen are both `EntryState`, hence the same wait twice. The
  // taps aren't checked one by one: a missed one shows up as the final wait for home failing. The
  // age question is answered when it is found and skipped otherwise.
  if (!app.WaitForState("EntryState")) return ::testing::AssertionFailure() << "no entry";
  app.Tap("ConfirmButton");
  if (!app.WaitForState("EntryState")) return ::testing::AssertionFailure() << "no play screen";
  app.Tap("PlayButton");
  if (engine::SceneObject* age = app.Find("ConfirmAgeContent")) app.Tap("Yes", age);
  return app.WaitForState("MiniGameHomeState");
}

// Counts the plays of one sound since the log was last cleared. A caller that wants the plays of a
// single action takes the difference of two calls or clears the log first.
int Plays(const std::string& sound) {
  int n = 0;
  for (const engine::PlayRecord& record : engine::AudioToolkit::Instance().PlayLog()) n += record.id == sound;
  return n;
}

// The current state's screen.
engine::SceneObject* ScreenOf(AppDriver& app) {
  // The director gives the state as its own type, so the scene object is reached by casting to a
  // component. The result is null when there is no current state or it isn't a component.
  auto* state = dynamic_cast<engine::Component*>(app.Director()->CurrentState());
  return state ? state->Owner() : nullptr;
}

// The settings row must already be open. The search starts at "Slider" because the name
// "SettingsPanel" also finds the whole panel. `item` is the start of an entry's name, such as
// "Item 1:", so the caller needs the position and not the language's name. The pauses give the
// list time to open and the choice time to arrive.
void ChooseLanguage(AppDriver& app, const char* item) {
  app.Tap("LanguageDropdown", app.Find("SettingsPanel", app.Find("Slider")));
  app.Seconds(0.3f);
  app.Tap(app.FindPrefix(item));
  app.Seconds(0.3f);
}

// Follows one panel through four closings or exits: without a change it is kept, after a change it
// goes and home is rebuilt, and after a change followed by a tutorial replay home is left alone.
// The order matters, since each part starts from the language and panel the last one left.
TEST_F(SettingsPanelApp, ALanguageChangeRebuildsHomeOnClosingButNotWhenATutorialReplayFollows) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), OptionsWithTutorials(service->Url(), 1), RegisterPopupTutorialStep);
  ASSERT_TRUE(ToHome(app));
  // Copied now and compared at the very end, to show that neither the rebuilt home nor the replay
  // signs the guest in as somebody else.
  const std::string signedInAs = *Hub()->AccountId();
  SettingsPanel* panel = OpenSettings(app);
  ASSERT_TRUE(panel);
  EXPECT_TRUE(Row(app, "settings_main_signOut")->GetComponent<engine::Button>()->IsInteractable());
  engine::Label* support = app.Find("Support", panel->Owner())->GetComponent<engine::Label>();
  EXPECT_NE(support->Text().find("soporte@"), std::string::npos) << "the Spanish market's address";

  // Closing with a sub-panel open resets every row (each with the soft sound).
  ASSERT_TRUE(app.Tap(Row(app, "settings_option_profile")));
  // Taken after the profile row was tapped, so that the difference below holds just the sounds of
  // the closing, one for each entry of `_optionItems`.
  const int soft = Plays("NQ_Larkmoor_Menu_Soft");
  ASSERT_TRUE(app.Tap("CloseButton", panel->Owner()));
  EXPECT_EQ(Plays("NQ_Larkmoor_Menu_Soft") - soft, static_cast<int>(panel->_optionItems.size()));
  // -1 stands for no sub-panel selected. Together with the slider at its hidden position it shows
  // that the next opening starts from the plain list of rows.
  EXPECT_EQ(panel->_selectedPanel, -1);
  EXPECT_EQ(panel->_panelSlider->AnchoredPosition().x, SettingsPanel::kSliderHiddenX);
  EXPECT_TRUE(panel->Owner()) << "kept for the next open";

  // Spanish, then closing: the panel goes and home is built again, in Spanish.
  ASSERT_EQ(OpenSettings(app), panel);
  ASSERT_TRUE(app.Tap(Row(app, "settings_option_settings")));
  ChooseLanguage(app, "Item 1:");  // English, Spanish...
  EXPECT_EQ(LocalizationManager::Instance()->GetCurrentLocaleString(), "es");
  // The state's name is the same before and after the rebuild, so waiting for it proves nothing by
  // itself. The handle gives null once its object is destroyed, and that tells the old home from
  // the new one.
  engine::Handle<engine::SceneObject> before(ScreenOf(app));
  ASSERT_TRUE(app.Tap("CloseButton", app.Find("SettingsPanel")));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  EXPECT_FALSE(before.Get()) << "the home screen was built again";
  EXPECT_FALSE(app.Find("SettingsPanel"));

  // Reopened (a new panel): the stored language is shown without being applied again.
  engine::AudioToolkit::Instance().ClearPlayLog();
  SettingsPanel* again = OpenSettings(app);
  ASSERT_TRUE(again);
  EXPECT_NE(again, panel);
  ASSERT_TRUE(app.Tap(Row(app, "settings_option_settings")));
  // The log was cleared just before the reopening, so the earlier choice of Spanish isn't counted.
  // Filling in the stored language must not look like a choice by the player: `_languageChanged`
  // would then make a mere look at the settings rebuild home on closing.
  EXPECT_EQ(Plays("qr_audio_sh_resultsButton_v2"), 0) << "no language change on opening";
  EXPECT_FALSE(again->_languageChanged);
  auto* dropdown = app.Find("LanguageDropdown")->GetComponent<engine::Dropdown>();
  // The drop-down's value is the entry's position counted from 0: 1 is Spanish, the same number as
  // in "Item 1:".
  EXPECT_EQ(dropdown->Value(), 1);
  // Closed without a change (kept) and opened again: the drop-down already shows Spanish, so no
  // notification comes to swallow; the first real change after that is applied.
  ASSERT_TRUE(app.Tap("CloseButton", again->Owner()));
  ASSERT_EQ(OpenSettings(app), again);
  ASSERT_TRUE(app.Tap(Row(app, "settings_option_settings")));
  ChooseLanguage(app, "Item 2:");
  EXPECT_EQ(LocalizationManager::Instance()->GetCurrentLocaleString(), "fr");
  // Then a replay: no home restart.
  engine::Handle<engine::SceneObject> homeNow(ScreenOf(app));
  // The change to French is still pending here, and a plain closing would rebuild home as it did
  // for Spanish. The replay has to win over that.
  ASSERT_TRUE(app.Tap(Row(app, "settings_option_tutorials")));
  app.Seconds(0.3f);
  ASSERT_TRUE(app.Tap("Replay_0", app.Find("TutorialsPanel")));
  // Checked right after the tap and before the wait for the game, while a restart of home would
  // still be the thing that removed this screen.
  EXPECT_TRUE(homeNow.Get()) << "the replay leads on; home is not restarted";
  ASSERT_TRUE(app.WaitForState("MiniGameGameplayState")) << "straight to the tutorial's game";
  TutorialStateDirector* director = TutorialStateDirector::Instance();
  // The step may start some frames after the game's state is entered, so it is waited for instead
  // of read once.
  EXPECT_TRUE(app.Until([&] { return director->CurrentStep() != nullptr; }));
  EXPECT_EQ(*Hub()->AccountId(), signedInAs);
}

// The music switch knows two volumes, 0.8 and 0. The second half needs a build with the debug
// tools and compares a skip that fails offline with one that is under way.
TEST_F(SettingsPanelApp, MusicVolumesAndTheDebugPanelOffline) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), service->Url());
  ASSERT_TRUE(ToHome(app));
  engine::AudioToolkit& audio = engine::AudioToolkit::Instance();
  // The audio toolkit is shared by the whole process, so the volume is set explicitly. At 1 the
  // music is audible yet the switch reads off; the first tap then gives 0.8 and the second 0.
  audio.SetCategoryVolume(engine::AudioToolkit::kMusicCategory, 1);
  ASSERT_TRUE(OpenSettings(app));
  ASSERT_TRUE(app.Tap(Row(app, "settings_option_settings")));
  engine::SceneObject* music = app.Find("Music", app.Find("SettingsPanel", app.Find("Slider")));
  EXPECT_FALSE(music->GetComponent<SettingsToggle>()->IsOn()) << "on only at 0.8";
  ASSERT_TRUE(app.Tap("Switch", music));
  EXPECT_EQ(audio.GetCategoryVolume(engine::AudioToolkit::kMusicCategory), 0.8f) << "on is 0.8, not 1";
  ASSERT_TRUE(app.Tap("Switch", music));
  EXPECT_EQ(audio.GetCategoryVolume(engine::AudioToolkit::kMusicCategory), 0.0f);

#if TRAINER_DEBUG_TOOLS
  ASSERT_TRUE(app.Tap(Row(app, "Debug")));
  app.Seconds(0.3f);
  // Replaces the reachability check for the whole process, not just for this app, which is why a
  // reachable one is set again before the second skip.
  engine::net::SetReachabilitySource([] { return false; });
  engine::SceneObject* week = app.Find("Debug_Skip a week");
  ASSERT_TRUE(week);
  // The tap goes straight to the input state and exactly one frame follows, so the colour is read
  // before the fade has gone far.
  engine::InputState::Of(app.world()).Tap(app.ScreenPointOf(week));
  app.Frames(1);
  // Red means green near 0 with red near 1. One frame of fading may lift green a little, hence
  // 0.02; ten frames later it must be past 0.05, so a button that stayed red would fail there.
  EXPECT_LT(week->GetComponent<engine::Image>()->GetColor().g, 0.02f) << "red at once (one frame of fading)";
  EXPECT_GT(week->GetComponent<engine::Image>()->GetColor().r, 0.95f);
  EXPECT_TRUE(week->GetComponent<engine::Button>()->IsInteractable()) << "unlocked again";
  app.Frames(10);
  EXPECT_GT(week->GetComponent<engine::Image>()->GetColor().g, 0.05f) << "fading back to white";
  // Needed before the next skip: offline the press fails and unlocks the buttons at once, leaving
  // no moment in which they are locked.
  engine::net::SetReachabilitySource([] { return true; });

  // While a skip is outstanding every button is locked: a second press does nothing.
  auto* debug = app.Find("DebugPanel")->GetComponent<SettingsDebugPanel>();
  // Called directly so that no frame passes between the press and the check of the locks. The wait
  // that follows ends when the first button is usable again.
  debug->OnSkipDayButton();
  for (const auto& button : debug->_buttons) EXPECT_FALSE(button->IsInteractable());
  ASSERT_TRUE(app.Until([&] { return debug->_buttons[0]->IsInteractable(); }));
#endif
}

// Adding details must turn the guest's own account into a named one, with the same id. The account
// made in the first half then serves as the existing one for the sign-in errors in the second.
TEST_F(SettingsPanelApp, AGuestKeepsTheAccountWhenAddingDetailsAndSignInErrorsShareOneMessage) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), service->Url());
  ASSERT_TRUE(ToHome(app));
  const std::string guest = *Hub()->AccountId();
  SettingsPanel* panel = OpenSettings(app);
  ASSERT_TRUE(panel);
  ASSERT_TRUE(app.Tap(Row(app, "settings_option_profile")));
  app.Seconds(0.3f);
  ASSERT_TRUE(app.Find("CreateAccount", app.Find("ProfilePanel"))) << "a guest is offered an account";
  ASSERT_TRUE(app.Tap("CreateAccountButton", app.Find("ProfilePanel")));
  ASSERT_TRUE(app.WaitForState("AccountManagerState"));
  engine::SceneObject* create = app.Find("CreateAccountScreen");
  ASSERT_TRUE(create);
  EXPECT_FALSE(app.Find("ExistingAccountButton", create)) << "an account id: no sign-in offer";
  ASSERT_TRUE(Type(app, "UserNameField", "Bea", create));
  ASSERT_TRUE(Type(app, "EmailField", "bea@example.com", create));
  ASSERT_TRUE(Type(app, "PasswordField", "a long secret", create));
  ASSERT_TRUE(Type(app, "PasswordConfirmationField", "a long secret", create));
  auto* button = app.Find("CreateAccountButton", create)->GetComponent<engine::Button>();
  app.Frames(1);
  // The name, address and both passwords are filled in properly by now, so the unaccepted terms
  // are what still holds the button back.
  EXPECT_FALSE(button->IsInteractable()) << "the terms are not accepted yet";
  app.Tap("Box", app.Find("TermsToggle", create));
  app.Frames(2);
  ASSERT_TRUE(app.Tap(button->Owner()));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  EXPECT_EQ(*Hub()->AccountId(), guest) << "the same account, now with a name";
  EXPECT_EQ(Hub()->UserName(), "Bea");

  // Signed out from the settings, then the sign-in errors.
  ASSERT_TRUE(OpenSettings(app));
  ASSERT_TRUE(app.Tap(Row(app, "settings_main_signOut")));
  app.Seconds(0.3f);
  ASSERT_TRUE(app.Tap("SignOutButton"));
  ASSERT_TRUE(app.WaitForState("EntryState"));
  // The language choice may come up again after signing out. It shares `EntryState` with the play
  // screen, so confirming it needs another wait.
  if (app.Find("SelectLanguage")) {
    app.Tap("ConfirmButton");
    ASSERT_TRUE(app.WaitForState("EntryState"));
  }
  app.Tap("LoginButton");
  if (engine::SceneObject* age = app.Find("ConfirmAgeContent")) app.Tap("Yes", age);
  app.Seconds(0.3f);
  engine::SceneObject* signIn = app.Find("EmailSignInScreen");
  ASSERT_TRUE(signIn);
  ASSERT_TRUE(app.Tap("ForgotPasswordButton", signIn));
  // Nothing has been typed yet, so the missing address is reported at once and the message is read
  // without waiting for the service.
  EXPECT_EQ(Message(app), LocalizationManager::TextOf("kestrune_sign_in_enter_email"));
  const std::string invalid = LocalizationManager::TextOf("kestrune_sign_in_invalid_email_or_password");
  struct Attempt {
    const char* email;
    // The first attempt uses an address without an account, the second Bea's real address with a
    // capital A in the password. Both must end in the same text, and the second also shows that
    // case counts in passwords.
    const char* password;
  } attempts[] = {{"nobody@example.com", "a long secret"}, {"bea@example.com", "A long secret"}};
  for (const Attempt& a : attempts) {
    ASSERT_TRUE(Type(app, "EmailField", a.email, signIn));
    ASSERT_TRUE(Type(app, "PasswordField", a.password, signIn));
    app.Tap("SignInButton", signIn);
    ASSERT_TRUE(app.Until([&] { return Message(app) == invalid; })) << a.email << ": " << Message(app);
    app.Tap("BackArrow");  // clears the message: the next answer must show it again
    app.Tap("LoginButton");
    if (engine::SceneObject* age = app.Find("ConfirmAgeContent")) app.Tap("Yes", age);
    app.Seconds(0.3f);
    // The sign-in screen was left and entered again, so it is looked up afresh instead of trusting
    // the pointer from the last round.
    signIn = app.Find("EmailSignInScreen");
    ASSERT_TRUE(signIn);
  }
  ASSERT_TRUE(Type(app, "EmailField", "nobody@example.com", signIn));
  app.Tap("ForgotPasswordButton", signIn);
  // Recovery has a text of its own for an unknown address, unlike the shared one for signing in.
  const std::string missing = LocalizationManager::TextOf("kestrune_sign_in_email_does_not_exist");
  EXPECT_TRUE(app.Until([&] { return Message(app) == missing; })) << Message(app);
  // Both titles' outboxes are added up, so the check holds whichever of them the app used. A sum
  // of 0 means that neither recovery attempt queued a mail.
  EXPECT_EQ(service->Data().Outbox(BackendSettings::Load().ProductionTitleIdF2P, 10).size() +
                service->Data().Outbox(BackendSettings::Load().DevTitleId, 10).size(),
            0u);
}

// The language chosen on the first start's language screen (by the name the list shows).
::testing::AssertionResult ChooseFirstLanguage(AppDriver& app, const std::string& name) {
  // Leaves the language picked but not confirmed; the caller goes on from there to the play
  // screen.
  if (!app.WaitForState("EntryState")) return ::testing::AssertionFailure() << "no entry";
  app.Tap("LanguageDropdown");
  app.Seconds(0.3f);
  // Entries are named "Item ", a number and the language, so matching the start and the end finds
  // one without knowing its position. The size test must come before `compare`: with a shorter
  // name the subtraction would wrap round and `compare` would throw.
  engine::SceneObject* item = app.FindWhere([&](const engine::SceneObject& o) {
    return o.Name().rfind("Item ", 0) == 0 && o.Name().size() > name.size() &&
           o.Name().compare(o.Name().size() - name.size(), name.size(), name) == 0;
  });
  if (!app.Tap(item)) return ::testing::AssertionFailure() << "no " << name << " in the list";
  app.Seconds(0.3f);
  return ::testing::AssertionSuccess();
}

// A label's rectangle and the bounds of its drawn glyphs, in world space (x only).
struct Span {
  float xMin, xMax;
};
// `local` is in the label's own space. Its left and right ends are converted at mid-height, which
// lets rectangles of different labels be compared along one axis.
Span WorldSpan(engine::Label* label, engine::Rect local) {
  engine::RectTransform* rect = label->GetRectTransform();
  return {rect->LocalToWorld({local.xMin(), local.center().y, 0}).x,
          rect->LocalToWorld({local.xMax(), local.center().y, 0}).x};
}

// The support address of the French market in Portuguese on a 540 x 960 phone: it shows whole, or
// breaks only after its "@" or before a dot, never at the hyphen in "vardel-fr".
TEST_F(SettingsPanelApp, TheSupportAddressBreaksOnlyAtItsAtSignOrDots) {
  ASSERT_TRUE(service);
  // Replaces the fixture's Spanish market, and does so before the app is started.
  LocalCache::ApplyBuildVariant({BuildType::F2P, PrizingType::France});
  AppDriver app(folder.path(), service->Url(), {}, 540, 960);
  ASSERT_TRUE(ChooseFirstLanguage(app, "Português"));
  ASSERT_TRUE(app.PlayToHome());
  app.SkipHomeTutorial();
  SettingsPanel* panel = OpenSettings(app);
  ASSERT_TRUE(panel);
  app.Seconds(0.5f);
  app.Shoot("settings-support-pt.png");
  engine::Label* support = app.Find("Support", panel->Owner())->GetComponent<engine::Label>();
  const std::string address = "support@vardel-fr.example";
  const engine::TextInfo& info = support->GetTextInfo();
  // The address is searched for in the characters as laid out, not in the label's text, so that a
  // position found here is also an index into `characterInfo`, where the line numbers are.
  std::u32string shown;
  for (const engine::CharacterInfo& c : info.characterInfo) shown += c.character;
  const size_t at = shown.find(engine::ui_text::DecodeUtf8(address));
  ASSERT_NE(at, std::u32string::npos) << support->Text();
  // Compares each character with the one before it. The address is plain ASCII, so its 25 bytes
  // are also 25 characters. A new line may start at index 8, after the "@", or at 17, with the
  // dot; one starting at 15, after the hyphen, fails.
  for (size_t k = at + 1; k < at + address.size(); ++k) {
    const engine::CharacterInfo& before = info.characterInfo[k - 1];
    const engine::CharacterInfo& here = info.characterInfo[k];
    if (before.lineNumber != here.lineNumber) {
      EXPECT_TRUE(before.character == '@' || here.character == '.')
          << "the address breaks between " << static_cast<char>(before.character) << " and "
          << static_cast<char>(here.character);
    }
  }
  // An address that may not break at the hyphen could run out of the label instead, so the width
  // is checked too. Both values are in the label's own space; 0.5 allows for rounding.
  EXPECT_LE(support->TextBounds().xMax(), support->GetRectTransform()->GetRect().xMax() + 0.5f)
      << "the address fits its label";
}

// The create-account screen of a guest, reached from the settings' profile panel.
engine::SceneObject* ToCreateAccount(AppDriver& app) {
  // Starts from the home screen with a guest signed in. Each step runs only if the one before it
  // worked, and a null result makes the caller's ASSERT stop the test.
  if (!OpenSettings(app) || !app.Tap(Row(app, "settings_option_profile"))) return nullptr;
  app.Seconds(0.3f);
  if (!app.Tap("CreateAccountButton", app.Find("ProfilePanel")) || !app.WaitForState("AccountManagerState"))
    return nullptr;
  return app.Find("CreateAccountScreen");
}

// Twenty wide letters in the user name field scroll clear of its character count, at the end and
// at the start, the caret within the text's area.
TEST_F(SettingsPanelApp, TwentyWideLettersScrollClearOfTheCharacterCount) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), service->Url(), {}, 540, 960);
  ASSERT_TRUE(ToHome(app));
  app.SkipHomeTutorial();
  engine::SceneObject* create = ToCreateAccount(app);
  ASSERT_TRUE(create);
  engine::SceneObject* nameField = app.Find("UserNameField", create);
  auto* input = nameField->GetComponent<engine::InputField>();
  engine::Label* text = input->TextComponent();
  engine::Label* count = app.Find("CharacterCount", nameField)->GetComponent<engine::Label>();
  std::string wide;
  // This letter takes two bytes in UTF-8, so the name is 40 bytes long while the count must say
  // 20: characters are counted, not bytes.
  for (int i = 0; i < 20; ++i) wide += "Щ";
  ASSERT_TRUE(Type(app, "UserNameField", wide, create));
  EXPECT_EQ(count->Text(), "20/20");
  // `ShownText` has to hold fewer than the 20 letters typed. If everything fitted, the checks
  // below would pass without any scrolling.
  EXPECT_LT(engine::ui_text::DecodeUtf8(input->ShownText()).size(), 20u) << "the text scrolls";
  // Text and count are separate labels, so all is compared in world space. The drawn letters must
  // end before the count's first glyph, with no tolerance, while the text's area and the caret's
  // centre get half a unit.
  auto clearOfTheCount = [&](const char* where) {
    const Span area = WorldSpan(text, text->GetRectTransform()->GetRect());
    const Span drawn = WorldSpan(text, text->TextBounds());
    const Span counted = WorldSpan(count, count->TextBounds());
    EXPECT_LT(drawn.xMax, counted.xMin) << where << ": the text runs under the count";
    EXPECT_LE(drawn.xMax, area.xMax + 0.5f) << where << ": the text leaves its area";
    const float caret = input->CaretObject()->GetComponent<engine::RectTransform>()->WorldRect().center().x;
    EXPECT_GE(caret, area.xMin - 0.5f) << where;
    EXPECT_LE(caret, area.xMax + 0.5f) << where;
  };
  clearOfTheCount("at the end");
  app.Shoot("account-name-scrolled-end-en.png");
  // Moves the caret to the first letter, which turns the visible part round: the hidden letters
  // are now on the right, next to the count. The two frames let the field scroll before it is
  // measured.
  input->ProcessKey(engine::KeyCode::Home, false, false);
  app.Frames(2);
  clearOfTheCount("at the start");
  app.Shoot("account-name-scrolled-start-en.png");
}

// The create-account screen refuses, before anything is sent, a user name the service's
// display-name rule refuses, with its reason; a decomposed name padded with ideographic spaces
// is taken trimmed and composed.
TEST_F(SettingsPanelApp, AUserNameTheServiceWouldRefuseIsRefusedBeforeItIsSent) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), service->Url());
  ASSERT_TRUE(ToHome(app));
  app.SkipHomeTutorial();
  const std::string guest = *Hub()->AccountId();
  engine::SceneObject* create = ToCreateAccount(app);
  ASSERT_TRUE(create);
  // The other fields and the terms are settled once, before the loop, so the name is the one thing
  // left for the screen to refuse.
  ASSERT_TRUE(Type(app, "EmailField", "bea@example.com", create));
  ASSERT_TRUE(Type(app, "PasswordField", "a long secret", create));
  ASSERT_TRUE(Type(app, "PasswordConfirmationField", "a long secret", create));
  app.Tap("Box", app.Find("TermsToggle", create));
  app.Frames(2);
  struct Case {
    const char* name;
    // The text expected for the name. A joined emoji counts as an emoji although it contains a
    // zero-width joiner; "x" with a tilde has no composed form, so its mark remains; "ab" between
    // wide spaces is trimmed to two letters, which is too short, while the three of "Béa" are
    // enough.
    const char* key;
  } refused[] = {
      {"\u2800\u2800\u2800", "account_error_name_characters"},
      {"\ue000\ue000\ue000", "account_error_name_characters"},
      {"Ann\u200bLee", "account_error_name_characters"},
      {"Ann \U0001F62E\u200d\U0001F4A8", "account_error_name_emoji"},
      {"Ana\U0001F600x", "account_error_name_emoji"},
      {"x\u0303yz", "account_error_name_marks"},
      {"\u0633\u0627\u0631\u0629", "account_error_name_script"},
      {"\u3000ab\u3000", "valid_length_username"},
  };
  for (const Case& c : refused) {
    ASSERT_TRUE(Type(app, "UserNameField", c.name, create));
    ASSERT_TRUE(app.Tap("CreateAccountButton", create));
    app.Frames(5);
    EXPECT_EQ(Message(app), LocalizationManager::TextOf(c.key)) << c.name;
    EXPECT_EQ(app.State(), "AccountManagerState");
    // Read from the service's own store: the guest's account would have an address there if the
    // form had been sent.
    EXPECT_FALSE(service->Data().FindAccount(guest)->email) << c.name << ": nothing was sent";
  }
  // Decomposed letters pass the check and are kept composed.
  ASSERT_TRUE(Type(app, "UserNameField", "\u3000Be\u0301a\u3000", create));
  // Six code points were typed. Trimming the wide spaces leaves four, and composing "e" with its
  // accent leaves three, "Béa". The address and passwords are still those entered before the loop.
  ASSERT_TRUE(app.Tap("CreateAccountButton", create));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  EXPECT_EQ(*Hub()->AccountId(), guest);
  EXPECT_EQ(Hub()->UserName(), "Béa");
  // The store is checked as well as the app, so that both hold the same composed name.
  EXPECT_EQ(service->Data().FindAccount(guest)->displayName, "Béa");
}

}  // namespace
