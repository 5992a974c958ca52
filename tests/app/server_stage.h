#pragma once
// The statistics screens against the real back end: the service on SQLite in a temporary folder
// (its clock set by the test), the app's connection and data hub, the string tables, palette,
// mini-game registry, progression manager and the games' statistics components, and other
// players who play through the service's API.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/stats/graph_layouts.h"
#include "backend/backend_connection.h"
#include "backend/connection_fixture.h"
#include "backend/wait_for.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "data/vizorevov_stats_data.h"
#include "engine/core/world.h"
#include "engine/net/reachability.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/preferences.h"
#include "engine/scene/resources.h"
#include "engine/scene/temp_folder.h"
#include "games/vizorevov/seeded_session.h"
#include "server/embedded_server.h"
#include "support/api_client.h"
#include "support/frame_pump.h"
#include "support/loopback_http_server.h"
#include "support/scoped_build_variant.h"
#include "ui/localization/localization_manager.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"
#include "ui/palette/color_palette.h"

namespace testing_support {

// Saturday 7 March 2026, 12:00 UTC.
constexpr int64_t kServerNoon = 1772884800000;

struct ServerStage {
  static constexpr float kDelta = 1.0f / 30.0f;

  ScopedBuildVariant buildVariant;  // put back: the hub changes the Debug flag
  TempFolder folder;
  ScopedEnv language{"LC_ALL", "en_GB.UTF-8"};
  bool online = true;
  std::atomic<int64_t> now{kServerNoon};
  std::shared_ptr<engine::FakeDateClock> clock = std::make_shared<engine::FakeDateClock>(
      engine::DateTime::FromUnixMicroseconds(kServerNoon * 1000));
  engine::ScopedDateClock scopedClock{clock};
  std::unique_ptr<server::EmbeddedServer> server;
  engine::World world;
  FramePump pump{world, kDelta};
  LocalizationManager* localization = nullptr;
  ColorPaletteManager* palette = nullptr;
  MiniGames* registry = nullptr;
  ProgressionManager* progression = nullptr;
  PersistentDataStorage* hub = nullptr;
  BackendConnection* connection = nullptr;
  VizoRevovData* vizoRevov = nullptr;
  int otherPlayers = 0;

  // `configure` may change the service's settings before it starts.
  explicit ServerStage(const std::function<void(server::ServerSettings&)>& configure = {}) {
    engine::SetPersistentDataPath(folder.path());
    engine::Preferences::ResetDefault();
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    engine::net::SetReachabilitySource([this] { return online; });
    server::ServerSettings settings;
    settings.database = "sqlite:" + folder.path() + "/service.sqlite3";
    settings.titles = {{backend_test::kDev, {}},
                       {backend_test::kQA, {}},
                       {backend_test::kProd, {{"PrizeDefinitions", backend_test::kPrizes}}},
                       {backend_test::kProdF2P, {}}};
    settings.passwordCost = server::PasswordCost::Minimal();
    settings.allowSkipDays = true;
    if (configure) configure(settings);
    std::string error;
    server = server::EmbeddedServer::Start(settings, &error, [this] { return now.load(); });
    EXPECT_TRUE(server) << error;

    localization = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
    palette = world.CreateObject("Palette")->AddComponent<ColorPaletteManager>();
    palette->NQInitialize();
    registry = world.CreateObject("MiniGames")->AddComponent<MiniGames>();
    registry->_miniGameDataList = ShippedMiniGameData();
    registry->NQInitialize();
    progression = world.CreateObject("ProgressionManager")->AddComponent<ProgressionManager>();
    progression->NQInitialize();
    hub = world.CreateObject("PersistentDataStorage")->AddComponent<PersistentDataStorage>();
    connection = world.CreateObject("Backend")->AddComponent<BackendConnection>();
    connection->UseSettings(backend_test::TestSettings(server ? server->BaseUrl() : ""));
    connection->NQInitialize();
    vizoRevov = world.CreateObject("VizoRevovData")->AddComponent<VizoRevovData>();
    vizoRevov->_graphLayouts = StatsGraphLayouts::ShippedGraphLayouts(MiniGames::GameType::VizoRevov);
    vizoRevov->NQInitialize();
    localization->SetLanguage(SupportedLocales::English);
  }
  ~ServerStage() {
    engine::net::SetReachabilitySource(nullptr);
    engine::Preferences::ResetDefault();
    engine::SetPersistentDataPath("");
    engine::SetCurrentCulture(engine::Culture::Invariant());
  }

  // Steps frames (with short wall-clock pauses: answers come from the service's threads) until
  // `done` holds or `seconds` of wall-clock time pass; false when it never did.
  bool StepUntil(const std::function<bool()>& done, double seconds = 20) {
    return testing_support::StepUntil(world, done, seconds);
  }
  void Wait(float seconds) { pump.Frames(static_cast<int>(seconds / kDelta + 0.5f)); }

  // A Vizo Revov game from a seed, as the game-log queue sends it (its key last).
  static std::string VizoRevovLog(uint64_t seed, int hands, int place, const std::string& key) {
    auto log = vr_test::PlaySession({seed, hands, place, seed % 2 == 0, 10});
    std::string text = log->Serialize();
    text.pop_back();
    return text + ",\"LogKey\":\"" + key + "\"}";
  }

  // Another player: signs in with a custom id, takes `name` (none when empty) and plays `logs`.
  void OtherPlayer(const std::string& name, const std::vector<std::string>& logs) {
    ApiClient api(server->BaseUrl());
    const std::string id = "other-" + std::to_string(++otherPlayers);
    ApiAnswer login = api.Post(std::string("/v1/titles/") + backend_test::kProd + "/login/custom-id",
                               {{"CustomId", id}, {"CreateAccount", true}});
    ASSERT_EQ(login.status, 200) << login.raw;
    const std::string ticket = login.body["SessionTicket"];
    if (!name.empty())
      ASSERT_EQ(api.Post("/v1/account/display-name", {{"DisplayName", name}}, ticket).status, 200);
    ApiAnswer played = api.Post("/v1/scripts/OnMinigameComplete", {{"Parameter", logs}}, ticket);
    ASSERT_EQ(played.status, 200) << played.raw;
    ASSERT_EQ(played.body["Result"]["Skipped"].size(), 0u) << played.raw;
  }

  // The app's own login; true when it went through.
  bool LogIn() {
    int answered = 0;
    bool ok = false;
    hub->LoginOrCreateAccountSilent([&] { ++answered, ok = true; },
                                    [&](const std::string& why) {
                                      ++answered;
                                      ADD_FAILURE() << "login: " << why;
                                    });
    StepUntil([&] { return answered > 0; });
    return ok;
  }
  // The service stops answering: every request of the app fails at once.
  void ServiceDown() { connection->SetServiceUrl(LoopbackHttpServer::RefusedUrl("")); }
};

}  // namespace testing_support
