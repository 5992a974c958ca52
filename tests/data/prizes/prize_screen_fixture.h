#pragma once
// The prizes screen in a world of its own: the data hub and the fake back end, level data for
// the three games (5, 3 and 4 prize-carrying challenges), the screen's templates, a spinner, a
// web background, a header and a scripted prize authentication.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/prize_authentication.h"
#include "data/prizing_data.h"
#include "data/progression_fixture.h"
#include "data/widgets/challenge_widgets.h"
#include "data/widgets/prize_templates.h"
#include "data/widgets/prize_widgets.h"
#include "data/widgets/widget_templates.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/scene/templates.h"
#include "engine/ui/screen.h"
#include "ui/header/header_templates.h"
#include "ui/localization/supported_locales.h"
#include "ui/richtext/link_opener.h"

namespace testing_support {

// An authentication the test answers: each call waits until the test says how it ends.
class ScriptedPrizeAuthentication : public IPrizeAuthentication {
 public:
  struct Log {
    int authentications = 0;
    int logouts = 0;
    std::deque<Action> pendingSuccess;
    std::deque<FailureCallback> pendingFailure;
    std::deque<Action> logoutSuccess, logoutFailure;
  };
  explicit ScriptedPrizeAuthentication(std::shared_ptr<Log> log) : log_(std::move(log)) {}
  void AuthenticateWithServer(Action onSuccess, FailureCallback onFailure) override {
    ++log_->authentications;
    log_->pendingSuccess.push_back(std::move(onSuccess));
    log_->pendingFailure.push_back(std::move(onFailure));
  }
  void LogoutWithServer(Action onFinished, Action onFailure) override {
    ++log_->logouts;
    log_->logoutSuccess.push_back(std::move(onFinished));
    log_->logoutFailure.push_back(std::move(onFailure));
  }

 private:
  std::shared_ptr<Log> log_;
};

struct PrizeScreenFixture : ProgressionFixture {
  static constexpr const char* kCatalogue =
      R"({"Definitions":[{"Id":"freeroll_5","Name":"Freeroll 5 €"},{"Id":"ticket_10","Name":"Ticket 10 €"},)"
      R"({"Id":"ticket_25","Name":"Ticket 25 €"},{"Id":"bonus_20","Name":"Bonus 20 €"},)"
      R"({"Id":"ticket_50","Name":"Ticket 50 €"},{"Id":"main_event_100","Name":"Main Event 100 €"}],)"
      R"("PrizeAssignments":["freeroll_5","ticket_10","bonus_20","ticket_25","ticket_50","freeroll_5",)"
      R"("ticket_10","ticket_25","freeroll_5","bonus_20","ticket_50","main_event_100"]})";

  std::shared_ptr<ScriptedPrizeAuthentication::Log> auth = std::make_shared<ScriptedPrizeAuthentication::Log>();
  engine::CanvasParts canvas;
  engine::SceneObject* screenObject = nullptr;
  PrizingScreenController* screen = nullptr;
  PrizingGridView* grid = nullptr;
  ChestRewardPopup* chestPopup = nullptr;
  HeaderController* header = nullptr;
  LoadingSpinnerController* spinner = nullptr;
  engine::SceneObject* webBackground = nullptr;
  engine::SceneObject* webAccountScreen = nullptr;
  std::vector<std::string> opened;  // addresses handed to the browser

  // The screen is built in `locale` (a language change rebuilds screens in the app too).
  explicit PrizeScreenFixture(SupportedLocales locale = SupportedLocales::English) {
    engine::Screen::SetSize(1080, 1920);
    localization->SetLanguage(locale);
    PrizeAuthentications::SetFactory([log = auth](engine::SceneObject*) {
      return std::make_unique<ScriptedPrizeAuthentication>(log);
    });
    LinkOpener::SetUrlLauncher([this](const std::string& url) { opened.push_back(url); });
    engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
    RegisterChallengeWidgetTemplates(templates);
    RegisterPrizeTemplates(templates);
    RegisterPrizeChestTemplates(templates, MiniGames::GetMiniGameDataList());
    RegisterHeaderTemplates(templates);
    using G = MiniGames::GameType;
    // Challenges of the shape of the shipped levels: prize slots in game order.
    auto line = [&](const char* level, int games, const char* id, int score, G game) {
      std::string icon = std::string("Challenges/Icons/") + id;
      RegisterChallengeIcon(templates, icon, id, MiniGames::GetMiniGameData(game)->Color);
      return LevelLine{level, games, {ChallengeLine{id, score, {}, icon}}};
    };
    Levels(G::VizoRevov, {line("1", 1, "vr_score_5000", 5000, G::VizoRevov), line("2", 2, "vr_nuts_3x", 6000, G::VizoRevov),
                          line("3", 2, "vr_bonus_hand", 7000, G::VizoRevov), line("4", 3, "vr_score_10000", 10000, G::VizoRevov),
                          line("5", 3, "vr_score_25000", 25000, G::VizoRevov)});
    Levels(G::ZudorovodIviz, {line("1", 1, "zi_streak_5", 5, G::ZudorovodIviz), line("2", 2, "zi_nice_choice", 6, G::ZudorovodIviz),
                              line("3", 2, "zi_lightning_5", 7, G::ZudorovodIviz)});
    Levels(G::VuzOvIzIver, {line("1", 1, "voi_survive_5", 5, G::VuzOvIzIver), line("2", 2, "voi_survive_10", 10, G::VuzOvIzIver),
                            line("3", 2, "voi_four_kind", 11, G::VuzOvIzIver), line("4", 3, "voi_survive_20", 20, G::VuzOvIzIver)});
    progression->InitializeProgression(std::nullopt);
    // The prize indexes run across the games, as in the shipped levels.
    int slot = 0;
    for (const auto& definition : progression->GetAllChallenges()) definition->PrizeIndex = slot++;

    canvas = engine::CreateCanvas(world, "Canvas");
    engine::SceneObject* background = engine::CreateImage(canvas.object, "Felt", Theme(ColorPaletteLookups::Background))->Owner();
    engine::UiRect(background)->Stretch();
    {
      engine::ConstructionScope built(world);  // as a state's template is instantiated
      screenObject = engine::CreateUIObject(world, "PrizingScreen", canvas.object);
      engine::UiRect(screenObject)->Stretch();
      BuildPrizingScreen(world, screenObject);
    }
    screen = screenObject->GetComponent<PrizingScreenController>();
    grid = screen->_prizingGrid.Get()->GetComponent<PrizingGridView>();
    chestPopup = grid->_chestRewardPopup.Get();
    header = templates.Instantiate(kHeaderTemplate, canvas.object)->GetComponent<HeaderController>();
    header->Show();
    chestPopup->_header = header;
    grid->_header = header;
    spinner = world.CreateObject("Spinner")->AddComponent<LoadingSpinnerController>();
    spinner->Owner()->SetActive(false);
    grid->_spinner = spinner;
    webBackground = world.CreateObject("WebBackground");
    webBackground->SetActive(false);
    grid->_webBackground = webBackground;
    webAccountScreen = world.CreateObject("WebViewAccount");
    grid->_webAccountScreen = webAccountScreen;
    // What the operator's web login leaves behind.
    LocalCache& cache = PersistentDataStorage::LocalCache();
    cache.ExternalIpAddress = "203.0.113.7";
    for (const char* cookie : {"KQTK", "KQSG", "WBID"}) cache.Cookies->Set(cookie, std::string(cookie) + "-value");
    pump.Frames(1);
  }
  ~PrizeScreenFixture() override {
    PrizeAuthentications::SetFactory({});
    LinkOpener::SetUrlLauncher({});
  }
  static engine::Color Theme(ColorPaletteLookups role) { return ColorPaletteManager::ThemeColor(role); }

  // Completes the first `count` challenges of the list.
  void Complete(int count) {
    int done = 0;
    for (const auto& definition : progression->GetAllChallenges()) {
      if (done++ >= count) break;
      auto& statuses = Record().ChallengeStatuses;
      auto it = std::find_if(statuses.begin(), statuses.end(), [&](const auto& s) { return s.Id == definition->Id; });
      if (it != statuses.end())
        it->Completed = true;
      else
        statuses.push_back({definition->Id, true});
    }
  }
  // Loads the catalogue with the claims (back end's list) into the local cache and the screen.
  std::shared_ptr<PrizingData> Show(std::optional<std::vector<std::string>> claims = std::nullopt) {
    auto data = PrizingData::Deserialize(kCatalogue, claims);
    PersistentDataStorage::LocalCache().PrizingData = data;
    screen->Initialize(data);
    return data;
  }
  PrizingGridElement* Element(size_t i) { return grid->Elements().at(i).Get(); }
  // A part of the chest popup's chest by its path of names, from the chest's drawing ("Chest"):
  // {"Lid"}, {"OpenLid", "Prize"}, ...; null when the popup has no chest or no such part.
  engine::SceneObject* ChestPart(std::initializer_list<const char*> path) const {
    ChestRewardPopupElement* element = chestPopup->Chest();
    engine::SceneObject* at = element ? element->Owner() : nullptr;
    for (const char* name : {"Stage", "ChestArea", "Chest"}) at = at ? at->FindChild(name) : nullptr;
    for (const char* name : path) at = at ? at->FindChild(name) : nullptr;
    return at;
  }
  void Tap(size_t i) {
    Element(i)->Owner()->FindChild("ChestButton")->GetComponent<engine::Button>()->Press();
  }
  // Taps chest `i`, as a first opening, and lets the claim and the sign-out that follows it
  // succeed: the chest's popup is open, still closed.
  void ClaimChest(size_t i) {
    (void)hub->IsFirstTimeOpeningChest();
    backend.Script(
        BackendOp::ClaimPrizeRequest,
        FakeAnswer::Success().WithText(R"({"signedIn":true,"prizeOkay":true,"errorCode":0})"));
    Tap(i);
    ASSERT_FALSE(auth->pendingSuccess.empty());
    auth->pendingSuccess.front()();
    Wait(0.1f);
    ASSERT_FALSE(auth->logoutSuccess.empty());
    auth->logoutSuccess.front()();
    Wait(1.2f);
    ASSERT_TRUE(chestPopup->IsOpen());
  }
  void PressPopup() {
    Wait(0.3f);
    onePopup->_button->GetComponent<engine::Button>()->Press();
    Wait(0.3f);
  }
  std::string PopupText() const { return onePopup->_text->Text(); }
  std::vector<std::string> Events(const std::string& name) const {
    std::vector<std::string> bodies;
    for (const auto& [n, body] : backend.playerEvents)
      if (n == name) bodies.push_back(body);
    return bodies;
  }
};

}  // namespace testing_support
