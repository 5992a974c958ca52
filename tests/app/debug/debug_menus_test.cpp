// The app's developer menus on its screens, opened with presses on their hidden areas in the
// whole app against the real back-end service: the entry menu switching the environment and the
// tutorials, the home menu's progression shortcuts, the prizes menu's overlays, and the audio
// overlay's lines. Screenshots of the entry and home menus.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "app/debug/debug_menus.h"
#include "app/service/embedded_service.h"
#include "engine/ui/canvas.h"
#include "app_driver.h"
#include "service_folder.h"
#include "backend/webaccount/web_account_screen.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "data/progression_state.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/scene/temp_folder.h"
#include "engine/text/format.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AppDriver;

// Creates the file, or empties one already there, and writes a single byte. The temporary stream
// closes at the end of the statement, so the file is on disk when this returns. The parent folder
// has to exist first, since the stream does not create folders.
void Touch(const fs::path& file) {
  std::ofstream(file) << "x";
}

// Gives bare names rather than paths, and leaves out subfolders and what is in them. As a set it
// compares equal whatever order the directory is read in.
std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) names.insert(entry.path().filename().string());
  return names;
}

TEST(DeleteFolderFiles, KeepsTheNamedFilesAndTheirCompanionsAndLeavesFoldersAlone) {
  TempFolder folder;
  const fs::path root(folder.path());
  // Beside the kept names stand two near misses: "backend.sqlite3-wal" has to stay but
  // "prefs.json.corrupt" has to go, so a plain test for a name's beginning would not be enough.
  for (const char* name : {"prefs.json", "backend.sqlite3", "backend.sqlite3-wal", "backend.sqlite3-shm",
                           "Progression.json", "OfflineGameLogs.json", "prefs.json.corrupt", "zjlog.txt"})
    Touch(root / name);
  fs::create_directories(root / "HeldGameLogs");
  // A file one level down, so that a clean-up walking into subfolders would be noticed.
  Touch(root / "HeldGameLogs" / "a.json");
  AppDebug::DeleteFolderFiles(root.string(), AppDebug::KeptDataFiles());
  EXPECT_EQ(FilesIn(root), (std::set<std::string>{"prefs.json", "backend.sqlite3", "backend.sqlite3-wal",
                                                    "backend.sqlite3-shm"}))
      << "a kept name's own companions only (\"-\" after it)";
  EXPECT_TRUE(fs::exists(root / "HeldGameLogs" / "a.json")) << "only files directly in the folder";
}

TEST(AudioQATool, ShowsTheLatestThreeClipPlaysAndKeepsLinesWithoutOne) {
  engine::World world;
  engine::AudioToolkit& audio = engine::AudioToolkit::Instance();
  // The toolkit is one shared instance, so plays logged earlier in the same process would
  // otherwise fill the tool's lines.
  audio.ClearPlayLog();
  auto* tool = world.CreateObject("AudioQATool")->AddComponent<AudioQATool>();
  world.Step(0.02f);
  audio.Play("NQ_Larkmoor_Menu_Click");
  audio.StopMusic(0.5f);
  tool->ReadPlayLog();
  EXPECT_EQ(tool->SoundNames()[0], "NQ_Larkmoor_Menu_Click") << "a stop is no clip play";
  EXPECT_EQ(tool->SoundNames()[1], "");
  EXPECT_EQ(tool->SoundNames()[2], "");
  // With these three there have been four clip plays for three lines, so the first click drops
  // out: Button_Play, then the music, then Menu_Soft.
  audio.Play("NQ_Larkmoor_Menu_Soft");
  audio.PlayMusic("in_jazz_mood_kit_demo_1", 1);
  audio.Play("NQ_Larkmoor_Button_Play");
  tool->ReadPlayLog();
  EXPECT_EQ(tool->SoundNames()[0], "NQ_Larkmoor_Button_Play") << "newest first";
  EXPECT_EQ(tool->SoundNames()[1], "in_jazz_mood_kit_demo_1");
  EXPECT_EQ(tool->SoundNames()[2], "NQ_Larkmoor_Menu_Soft");
  EXPECT_EQ(tool->SoundDisplayTimes()[0], engine::Format("{0:0.00}", audio.PlayLog().front().clock));
  audio.ClearPlayLog();
  tool->ReadPlayLog();
  EXPECT_EQ(tool->SoundNames()[0], "NQ_Larkmoor_Button_Play") << "an empty log changes no line";
}

// Fixture for the whole-app tests. Each test asserts the service before it builds an AppDriver,
// because the driver needs the service's address. The app keeps its data in the fixture's folder,
// which the tests also inspect directly.
struct DebugMenus : ::testing::Test, testing_support::ServiceFolder {
  // Three presses on the screen's hidden area open its menu.
  static engine::SceneObject* OpenMenu(AppDriver& app) {
    // Expectations rather than assertions are used here, since gtest's ASSERT macros cannot return
    // from a function with a result. A menu that did not open comes back as null, so callers
    // assert the result before using it. The menu must be closed on entry.
    engine::SceneObject* area = app.Find("DebugTapArea");
    EXPECT_TRUE(area);
    EXPECT_FALSE(app.Find("DebugMenu"));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(app.Tap(area));
    app.Seconds(0.3f);
    return app.Find("DebugMenu");
  }
  // Reads a label below the given object. A missing child gives "(none)", so a comparison fails
  // with readable text instead of a crash. The object found must itself carry the Label: for a
  // button's caption, pass the button as `menu` and look up its "Text" child, as the fake login
  // test does.
  static std::string Text(AppDriver& app, engine::SceneObject* menu, const char* name) {
    engine::SceneObject* o = app.Find(name, menu);
    return o ? o->GetComponent<engine::Label>()->Text() : "(none)";
  }
  // From the first start's language choice to the home screen.
  static void ToHome(AppDriver& app) {
    // Works only on a folder's first start, when the language and age questions come up; a later
    // start goes straight to PlayButton. An assertion failing here leaves this helper but not the
    // test that called it.
    ASSERT_TRUE(app.Tap("ConfirmButton"));
    ASSERT_TRUE(app.WaitForState("EntryState"));
    ASSERT_TRUE(app.Tap("PlayButton"));
    ASSERT_TRUE(app.Tap("Yes", app.Find("ConfirmAgeContent")));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  }
};

TEST_F(DebugMenus, TheEntryMenuSwitchesTheEnvironmentAndTheTutorials) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), service->Url());
  ASSERT_TRUE(app.WaitForState("EntryState"));
  PersistentDataStorage* hub = PersistentDataStorage::Instance();
  engine::SceneObject* menu = OpenMenu(app);
  ASSERT_TRUE(menu);
  // Compared with the environment the app itself reports, so the check holds whichever one it
  // starts in.
  EXPECT_EQ(Text(app, menu, "CurrentBackend"), AppDebug::EnvironmentName(hub->GetBackendEnvironment()));
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // text begins with "Version ".
  EXPECT_EQ(Text(app, menu, "Version").rfind("Version ", 0), 0u);
  app.Shoot("app-entry-debug-menu.png");

  // The starting value is remembered because the test asks only that the press flips it, not which
  // way.
  const bool tutorials = hub->TutorialsActive();
  ASSERT_TRUE(app.Tap("ToggleTutorials", menu));
  EXPECT_NE(hub->TutorialsActive(), tutorials);
  EXPECT_EQ(app.Find("ToggleTutorials", menu)->GetComponent<engine::Image>()->GetColor(),
            AppDebug::TutorialButtonColour(hub->TutorialsActive()));
  // Without this the colour check above would prove nothing: two equal colours would match even if
  // the button had not followed the switch.
  EXPECT_NE(AppDebug::TutorialButtonColour(true), AppDebug::TutorialButtonColour(false));

  const fs::path root(folder.path());
  // Plants saved files for the switch to remove, so that the check after it does not depend on
  // what the app has written so far.
  for (const char* name : {"Progression.json", "ClaimedPrizes.json", "TutorialProgress.json", "OfflineGameLogs.json"})
    Touch(root / name);
  ASSERT_TRUE(app.Tap("UseQa", menu));
  EXPECT_EQ(hub->GetBackendEnvironment(), DatabackendEnvironment::QA);
  EXPECT_FALSE(app.Find("DebugMenu")) << "the menu closes";
  // The database is matched by the start of its name because SQLite may keep companion files such
  // as "-wal" beside it. Any other file but prefs.json is a failure, and its name is printed.
  for (const std::string& name : FilesIn(root))
    EXPECT_TRUE(name == "prefs.json" || name.rfind(EmbeddedService::kDatabaseFileName, 0) == 0) << name;
  EXPECT_TRUE(fs::exists(root / EmbeddedService::kDatabaseFileName)) << "the service's accounts stay";

  // Two more presses open the menu again; the environment shows.
  engine::SceneObject* area = app.Find("DebugTapArea");
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(app.Tap(area));
  menu = app.Find("DebugMenu");
  ASSERT_TRUE(menu);
  EXPECT_EQ(Text(app, menu, "CurrentBackend"), "QA");
}

// The fake operator login, switched on in the entry menu: the account screen signs in as a typed
// operator user without the operator's pages (the stand-in operator gives a debug session).
TEST_F(DebugMenus, TheFakeOperatorLoginSignsInWithoutTheOperatorsPages) {
  ASSERT_TRUE(service);
  ASSERT_EQ(LocalCache::BuildType, BuildType::RealPrizing);
  AppDriver app(folder.path(), service->Url());
  ASSERT_TRUE(app.WaitForState("EntryState"));
  // ToHome does not fit here: it signs in through PlayButton, while this test has to reach the
  // account screen through JoinButton. Only the language choice is the same.
  ASSERT_TRUE(app.Tap("ConfirmButton"));
  ASSERT_TRUE(app.WaitForState("EntryState"));
  ASSERT_FALSE(WebAccountScreenController::UsingFakeLogin());
  engine::SceneObject* menu = OpenMenu(app);
  ASSERT_TRUE(menu);
  EXPECT_EQ(Text(app, app.Find("ToggleFakeLogin", menu), "Text"), "Fake operator login: off");
  ASSERT_TRUE(app.Tap("ToggleFakeLogin", menu));
  EXPECT_TRUE(WebAccountScreenController::UsingFakeLogin());
  EXPECT_FALSE(app.Find("DebugMenu")) << "the menu closes";

  ASSERT_TRUE(app.Tap("JoinButton"));
  ASSERT_TRUE(app.Tap("Yes", app.Find("ConfirmAgeContent")));
  engine::SceneObject* panel = app.WaitFor("FakeLogin");
  ASSERT_TRUE(panel) << "the fake login instead of the operator's page";
  app.Seconds(0.5f);
  ASSERT_TRUE(app.Tap("UserName", panel));
  // Typed text goes to the field that has the focus, so the press on UserName has to come first.
  // The frames after it let the field take the text in before it is read.
  engine::InputState::Of(app.world()).TypeText("qa_tester");
  app.Frames(2);
  EXPECT_EQ(app.Find("UserName", panel)->GetComponent<engine::InputField>()->Text(), "qa_tester");
  ASSERT_TRUE(app.Tap("SignIn", panel));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  EXPECT_TRUE(PersistentDataStorage::Instance()->IsLoggedIn());
  // Called on the class, not on an object of this app, so the switch is put back by hand; the
  // assertion near the start of this test expects to find it off.
  WebAccountScreenController::ToggleFakeLogin();
}

// An environment switch on a later start: the next login makes a new account in the new title.
TEST_F(DebugMenus, AfterAnEnvironmentSwitchTheNextLoginMakesANewAccount) {
  ASSERT_TRUE(service);
  std::string first;
  {
    // The inner block ends the first app before the second opens the same folder. The second is
    // therefore a later start that finds the first one's account and preferences.
    AppDriver app(folder.path(), service->Url());
    ASSERT_TRUE(app.WaitForState("EntryState"));
    ToHome(app);
    first = PersistentDataStorage::Instance()->AccountId().value_or("");
    ASSERT_FALSE(first.empty());
  }
  AppDriver app(folder.path(), service->Url());
  ASSERT_TRUE(app.WaitForState("EntryState"));
  engine::SceneObject* menu = OpenMenu(app);
  ASSERT_TRUE(menu);
  // Picks an environment that differs from the current one, so the press is a real switch: from QA
  // it goes to Development, from anything else to QA.
  const DatabackendEnvironment other =
      PersistentDataStorage::Instance()->GetBackendEnvironment() == DatabackendEnvironment::QA
          ? DatabackendEnvironment::Development
          : DatabackendEnvironment::QA;
  ASSERT_TRUE(app.Tap(other == DatabackendEnvironment::QA ? "UseQa" : "UseDevelopment", menu));
  EXPECT_EQ(engine::Preferences::Default().GetString("backendid", ""), first)
      << "the old account id stays in the preferences until a login replaces it";
  ASSERT_TRUE(app.Tap("PlayButton"));
  // The age question may or may not come up again on this start, so it is answered only when it is
  // there.
  if (engine::SceneObject* age = app.Find("ConfirmAgeContent")) ASSERT_TRUE(app.Tap("Yes", age));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  const std::string second = PersistentDataStorage::Instance()->AccountId().value_or("");
  EXPECT_FALSE(second.empty());
  EXPECT_NE(second, first);
}

TEST_F(DebugMenus, TheHomeMenuAdvancesTheGameCountAndCompletesEveryChallenge) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), service->Url());
  ASSERT_TRUE(app.WaitForState("EntryState"));
  ToHome(app);
  engine::SceneObject* menu = OpenMenu(app);
  ASSERT_TRUE(menu);
  app.Shoot("app-home-debug-menu.png");

  LocalCache& cache = PersistentDataStorage::LocalCache();
  const MiniGames::GameType game = cache.CurrentGame();
  const int before = cache.Progression->CurrentGameCount(game);
  const fs::path file = fs::path(folder.path()) / "Progression.json";
  // Notes whether the file exists and when it was last written, because a save could show as a new
  // file or as a newer time. Without a file the empty stamp is only a filler and is not compared.
  const bool stored = fs::exists(file);
  const auto stamp = stored ? fs::last_write_time(file) : fs::file_time_type{};
  ASSERT_TRUE(app.Tap("AdvanceGamesPlayed", menu));
  EXPECT_EQ(cache.Progression->CurrentGameCount(game), before + 1);
  EXPECT_EQ(fs::exists(file), stored) << "not saved";
  if (stored) EXPECT_EQ(fs::last_write_time(file), stamp);

  // Looks the dot up anew at each call, so the same check serves before and after the challenges
  // are completed.
  auto dot = [&] { return app.Find("Notification", app.Find("ChallengesButton")) != nullptr; };
  EXPECT_TRUE(dot()) << "a first challenge is open";
  ASSERT_TRUE(app.Tap("CompleteAllChallenges", menu));
  EXPECT_FALSE(dot()) << "the page's dot follows at once: nothing is left open";
  const auto all = ProgressionManager::Instance()->GetAllChallenges();
  ASSERT_FALSE(all.empty());
  // Equal sizes are asserted first because the loop indexes both lists together. The statuses must
  // also follow the order of GetAllChallenges, entry by entry.
  ASSERT_EQ(cache.Progression->ChallengeStatuses.size(), all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(cache.Progression->ChallengeStatuses[i].Id, all[i]->Id);
    EXPECT_TRUE(cache.Progression->ChallengeStatuses[i].Completed);
  }
  // Unlike the game count shortcut above, this one writes the progression to disk.
  EXPECT_TRUE(fs::exists(file)) << "saved";
}

TEST_F(DebugMenus, ThePrizesMenuSwitchesTheOverlays) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), service->Url());
  ASSERT_TRUE(app.WaitForState("EntryState"));
  ToHome(app);
  ASSERT_TRUE(app.Tap("PrizesButton"));
  ASSERT_TRUE(app.WaitForState("PrizingState"));
  engine::SceneObject* menu = OpenMenu(app);
  ASSERT_TRUE(menu);
  EXPECT_EQ(Text(app, menu, "CurrentBackend"),
            AppDebug::EnvironmentName(PersistentDataStorage::Instance()->GetBackendEnvironment()));
  ASSERT_TRUE(app.Tap("ShowHiddenWebView", menu));
  EXPECT_TRUE(app.Find("DebugMenu")) << "no page open: nothing to show, and the menu stays";
  EXPECT_FALSE(app.Find("AudioQATool"));
  ASSERT_TRUE(app.Tap("ToggleAudioQA", menu));
  EXPECT_TRUE(app.Find("AudioQATool"));
  EXPECT_FALSE(app.Find("DebugMenu")) << "the menu closes";
  // Switching the audio overlay closed the menu, so it has to be opened again before the next
  // toggle can be pressed.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(app.Tap("DebugTapArea"));
  ASSERT_TRUE(app.Tap("ToggleFPS", app.Find("DebugMenu")));
  EXPECT_TRUE(app.Find("DebugFpsCounter"));
  app.Seconds(0.5f);
  app.Frames(3);  // off a frame where the rate's text grows (the label's window resizes a frame later)
  app.Shoot("app-prizes-debug-overlays.png");
}

}  // namespace
