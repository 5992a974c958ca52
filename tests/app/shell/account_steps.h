#pragma once
// Steps of the account and settings tests, on an AppDriver: the settings panel and its rows,
// typing into fields, the entry screen's message, a game on the leaderboards and reading one.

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
#include "games/vizorevov/seeded_session.h"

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
