#pragma once
// Steps of the account and settings tests, on an AppDriver: the settings panel and its rows,
// typing into fields, the entry screen's message, a game on the leaderboards and reading one, and
// a stand-in tutorial set for replays.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/settings/settings_panel.h"
#include "app_driver.h"
#include "data/account_records.h"
#include "data/persistent_data_storage.h"
#include "engine/ui/input.h"
#include "engine/ui/input_field.h"
#include "engine/scene/templates.h"
#include "games/vizorevov/seeded_session.h"
#include "ui/tutorials/tutorial_definition.h"
#include "ui/tutorials/tutorial_state.h"
#include "ui/tutorials/tutorial_widgets.h"

namespace testing_support {

inline PersistentDataStorage* Hub() { return PersistentDataStorage::Instance(); }

// The button of the settings row with that title key; null when the row is not listed.
inline engine::SceneObject* Row(AppDriver& app, const std::string& titleKey) {
  for (SettingsOptionItem* item : app.world().FindAll<SettingsOptionItem>(false))
    if (item->_optionData.TitleKey == titleKey) return item->Owner()->FindChild("Button");
  return nullptr;
}

// Taps the header's settings button; the panel shown, or null.
inline SettingsPanel* OpenSettings(AppDriver& app) {
  app.Tap("SettingsButton");
  app.Seconds(0.3f);
  engine::SceneObject* panel = app.Find("SettingsPanel");
  return panel ? panel->GetComponent<SettingsPanel>() : nullptr;
}

// Empties a field of `root`, taps it and types `text` on the keyboard.
inline ::testing::AssertionResult Type(AppDriver& app, const std::string& field, const std::string& text,
                                       engine::SceneObject* root) {
  engine::SceneObject* o = app.Find(field, root);
  if (!o) return ::testing::AssertionFailure() << "no field " << field;
  auto* input = o->GetComponent<engine::InputField>();
  input->SetText("");
  app.Tap(o);
  engine::InputState::Of(app.world()).TypeText(text);
  app.Frames(2);
  if (input->Text() != text) return ::testing::AssertionFailure() << field << " holds " << input->Text();
  return ::testing::AssertionSuccess();
}

// The entry screen's message ("" while none shows).
inline std::string Message(AppDriver& app) {
  engine::SceneObject* box = app.Find("MessageBox");
  return box ? app.Find("Text", box)->GetComponent<engine::Label>()->Text() : std::string();
}

// A Vizo Revov session from `seed` sent through the hub's queue; its log once sent.
inline std::shared_ptr<VizoRevov::GameLog> SubmitGame(AppDriver& app, uint64_t seed) {
  std::shared_ptr<VizoRevov::GameLog> game = vr_test::PlaySession({seed, 10, 0, true, 10});
  Hub()->AddPendingGameLog(game->Serialize());
  bool sent = false;
  Hub()->SubmitPendingData([&](int) { sent = true; }, [&] { sent = true; });
  EXPECT_TRUE(app.Until([&] { return sent; }));
  return game;
}

// The top of a leaderboard as the back end answers it.
inline std::vector<PlayerLeaderboardEntry> Leaderboard(AppDriver& app, const char* name) {
  bool answered = false;
  std::vector<PlayerLeaderboardEntry> entries;
  Hub()->RetrieveRecords(
      name, PersistentDataStorage::RecordGrouping::Top,
      [&](const LeaderboardResultData& data) {
        answered = true;
        entries = data.Leaderboard;
      },
      [&](const std::string& error) {
        answered = true;
        ADD_FAILURE() << name << ": " << error;
      },
      10);
  EXPECT_TRUE(app.Until([&] { return answered; }));
  return entries;
}

}  // namespace testing_support

namespace testing_support {

// A one-step tutorial for the tests of replays: the step shows the tutorial popup with a hand-rank
// text and its continue button, which finishes it.
class PopupTutorialStep : public TutorialState {
 public:
  static constexpr const char* kTemplate = "Tests/Tutorials/PopupStep";

 protected:
  void OnTutorialStart() override {
    TutorialReady();
    if (TutorialPopup* popup = Popup())
      popup->InitWithAnchor("vizorevov_tutorial_handRanks_intro1", "tutorial_continue",
                            [this] { FinishTutorial(); }, TutorialPopup::AnchorPosition::Middle, 0);
  }
  void OnTutorialFinished() override {}
  void OnTutorialCleanup() override {}
};

// The app's options with a Vizo Revov tutorial set of `count` one-step tutorials in the gameplay
// state; `prepare` registers the step's template.
inline AppShellOptions OptionsWithTutorials(const std::string& serviceUrl, int count) {
  AppShellOptions options = AppDriver::Options(serviceUrl);
  auto set = std::make_shared<TutorialSet>();
  set->GameType = MiniGames::GameType::VizoRevov;
  for (int i = 0; i < count; ++i)
    set->Definitions.push_back(std::make_shared<TutorialDefinition>(
        "MiniGameGameplayState", std::vector<std::string>{PopupTutorialStep::kTemplate}));
  options.tutorialSets.push_back(set);
  return options;
}
inline void RegisterPopupTutorialStep(engine::World& world) {
  engine::TemplateRegistry::Of(world).Register(
      PopupTutorialStep::kTemplate, [](engine::World& w, engine::SceneObject* parent) {
        engine::SceneObject* root = engine::CreateUIObject(w, "PopupTutorialStep", parent);
        root->AddComponent<PopupTutorialStep>();
        return root;
      });
}

}  // namespace testing_support
