#pragma once
// A data hub in a world of its own: a temporary data folder, a controllable network, the
// shipped string tables, the app's two popups, the mini-game registry with the shipped entries,
// the progression manager and the fake back end.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/ip_grabber.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/net/reachability.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/preferences.h"
#include "engine/scene/resources.h"
#include "engine/scene/temp_folder.h"
#include "engine/text/culture.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_tag.h"
#include "support/fake_data_backend.h"
#include "support/frame_pump.h"
#include "support/scoped_build_variant.h"
#include "ui/localization/localization_manager.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"
#include "ui/popups/generic_popups.h"
#include "ui/tutorials/tutorial_state_director.h"

namespace testing_support {

// Made before the world: the data folder, the preferences and the network switch; the build's
// static choices, which a hub changes (its Debug flag), are put back afterwards.
struct HubEnvironment {
  ScopedBuildVariant buildVariant;
  TempFolder dir;
  ScopedEnv language{"LC_ALL", "en_GB.UTF-8"};
  bool online = true;
  HubEnvironment() {
    engine::SetPersistentDataPath(dir.path());
    engine::Preferences::ResetDefault();
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    engine::net::SetReachabilitySource([this] { return online; });
  }
  ~HubEnvironment() {
    engine::net::SetReachabilitySource(nullptr);
    engine::Preferences::ResetDefault();
    engine::SetPersistentDataPath("");
    IpGrabber::SetSettings(std::nullopt);
    engine::AudioToolkit::Instance().SetCategoryVolume(engine::AudioToolkit::kMusicCategory, 1);
    engine::AudioToolkit::Instance().SetMuted(false);
  }
  engine::Preferences& Prefs() { return engine::Preferences::Default(); }
};

struct HubFixture : ::testing::Test {
  static constexpr float kDelta = 0.02f;

  HubEnvironment env;
  engine::ScopedCulture culture{engine::Culture::Invariant()};
  engine::World world;
  FramePump pump{world, kDelta};
  FakeDataBackend backend{world};
  LocalizationManager* localization = nullptr;
  GenericOneButtonPopup* onePopup = nullptr;
  GenericTwoButtonPopup* twoPopup = nullptr;
  MiniGames* registry = nullptr;
  ProgressionManager* progression = nullptr;
  PersistentDataStorage* hub = nullptr;
  TutorialStateDirector* tutorials = nullptr;
  std::vector<std::string> journal;

  HubFixture() {
    localization = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
    engine::CanvasParts canvas = engine::CreateCanvas(world, "PopupOverlayCanvas");
    NQLinkCollection& links = NQLinkCollection::MakeNew();
    links.Register(
        BuildGenericOneButtonPopup(world, canvas.object)->GetComponent<NQLinks::NQLinkTag>());
    links.Register(
        BuildGenericTwoButtonPopup(world, canvas.object)->GetComponent<NQLinks::NQLinkTag>());
    onePopup = GenericOneButtonPopup::Create();
    twoPopup = GenericTwoButtonPopup::Create();
    registry = world.CreateObject("MiniGames")->AddComponent<MiniGames>();
    registry->_miniGameDataList = ShippedMiniGameData();
    registry->NQInitialize();
    progression = world.CreateObject("ProgressionManager")->AddComponent<ProgressionManager>();
    progression->NQInitialize();
  }
  ~HubFixture() override { NQLinkCollection::DropInstance(); }

  // Creates the hub (its creation steps run now) with the fake back end, and records the
  // data set-up steps that other parts of the app own.
  PersistentDataStorage* MakeHub() {
    hub = world.CreateObject("PersistentDataStorage")->AddComponent<PersistentDataStorage>();
    hub->SetBackEnd(&backend);
    // The tutorial director takes the tutorial progress at the data set-up (it needs the hub).
    tutorials = world.CreateObject("TutorialStateDirector")->AddComponent<TutorialStateDirector>();
    PlayerDataServices& s = hub->Services;
    s.ClearWebCookies = [this] { journal.push_back("cookies cleared"); };
    hub->OnAccountLogin.Add([this] { journal.push_back("OnAccountLogin"); });
    hub->OnAccountLogout.Add([this] { journal.push_back("OnAccountLogout"); });
    return hub;
  }
  std::function<void()> Note(std::string what) {
    return [this, what] { journal.push_back(what); };
  }
  std::function<void(const std::string&)> NoteText(std::string what) {
    return [this, what](const std::string& t) { journal.push_back(what + ": " + t); };
  }

  void Wait(float seconds) { pump.Frames(static_cast<int>(std::lround(seconds / kDelta))); }
  // Presses a button of the open two-button popup once it accepts presses; false when it is
  // not open.
  bool Press(int button) {
    Wait(0.3f);
    if (!twoPopup->IsOpen() || !twoPopup->CanInteract()) return false;
    auto& target = button == 1 ? twoPopup->_button : twoPopup->_button2;
    target->GetComponent<engine::Button>()->Press();
    Wait(0.3f);
    return true;
  }
  std::string PopupMessage() const { return twoPopup->_text->Text(); }

  // `count` pending game logs {"TotalScore":<first + i>}, queued as the results screen does.
  std::vector<std::string> QueueLogs(int count, int first = 1) {
    std::vector<std::string> queued;
    for (int i = 0; i < count; ++i) {
      hub->AddPendingGameLog("{\"TotalScore\":" + std::to_string(first + i) + "}");
      queued.push_back(PersistentDataStorage::LocalCache().PendingGameLogs->back());
    }
    return queued;
  }
};

}  // namespace testing_support
