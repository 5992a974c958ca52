/*
 * Carries out the developer menus' actions and draws the audio overlay. The actions reach the app
 * through singletons (the data hub, the link registry, the progression manager) and through
 * handles, and do without those that are null. Enabling a menu refreshes its texts and colours
 * from the current state, so an action that ends in ShowHide leaves them to the next opening. The
 * audio overlay works on its own: starting it sets its rows, then each GUI pass copies the play
 * log into its lines and draws them.
 */
#include "app/debug/debug_menus.h"

#include <filesystem>
#include <system_error>

#include "app/home/mini_game_home_screen_controller.h"
#include "app/service/embedded_service.h"
#include "backend/webaccount/web_account_screen.h"
#include "backend/webaccount/web_view_account.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "data/progression_state.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/render/gui_pass.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/preferences.h"
#include "engine/text/format.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "framework/links/nq_link_collection.h"
#include "framework/zj_debug.h"
#include "ui/palette/color_palette.h"

namespace AppDebug {

WebViewAccount* LinkedWebView() {
  NQLinkCollection* links = NQLinkCollection::Instance();
  return links ? links->GetLinkedComponent<WebViewAccount>(std::string(WebViewAccount::kLinkName)) : nullptr;
}

std::string EnvironmentName(DatabackendEnvironment environment) {
  switch (environment) {
    case DatabackendEnvironment::Development: return "Development";
    case DatabackendEnvironment::QA: return "QA";
    case DatabackendEnvironment::Production: return "Production";
  }
  // Reached only by a value outside the three cases, which is shown by its enum name.
  return engine::NameOf(environment);
}

std::vector<std::string> DeleteFolderFiles(const std::string& folder, const std::vector<std::string>& keep) {
  namespace fs = std::filesystem;
  std::vector<std::string> deleted;
  std::error_code error;
  // With the error code passed in, a folder that can't be opened yields an empty loop, and so an
  // empty result, instead of an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    // Subfolders are passed over and the loop doesn't descend into them.
    if (!entry.is_regular_file(error)) continue;
    const std::string name = entry.path().filename().string();
    bool kept = false;
    // Finding the prefix at position 0 means "starts with". Keeping "a.db" also keeps "a.db-wal",
    // while "a.db.bak" is deleted.
    for (const std::string& k : keep) kept = kept || name == k || name.rfind(k + "-", 0) == 0;
    if (kept) continue;
    // A file that can't be removed is logged and left out of the result, and the loop goes on with
    // the next one.
    if (fs::remove(entry.path(), error)) deleted.push_back(name);
    else ZJDebug::LogWarning("Could not delete " + name + ": " + error.message());
  }
  return deleted;
}

engine::Color TutorialButtonColour(bool active) {
  return ColorPaletteManager::ThemeColor(active ? ColorPaletteLookups::ProgressPositive
                                                : ColorPaletteLookups::ProgressNegative);
}

std::vector<std::string> KeptDataFiles() {
  return {std::string(engine::Preferences::kFileName), EmbeddedService::kDatabaseFileName};
}

}  // namespace AppDebug

namespace {

// Without a data hub the menus show Development.
DatabackendEnvironment CurrentEnvironment() {
  PersistentDataStorage* hub = PersistentDataStorage::Instance();
  return hub ? hub->GetBackendEnvironment() : DatabackendEnvironment::Development;
}

}  // namespace

void OverlayDebugMenu::OnEnabled() {
  OnMenuEnabled();
  if (engine::Label* label = _currentBackend.Get()) label->SetText(AppDebug::EnvironmentName(CurrentEnvironment()));
}

// The handle comes by reference, so an object found through its link is stored in the menu's field
// and the registry is asked again only once that object is gone. The menu's ShowHide runs even
// when nothing was found.
void OverlayDebugMenu::Toggle(engine::Handle<engine::SceneObject>& object, const char* link) {
  if (!object.Get())
    if (NQLinkCollection* links = NQLinkCollection::Instance()) object = links->GetLinkedGO(link);
  if (engine::SceneObject* o = object.Get()) o->SetActive(!o->ActiveSelf());
  else ZJDebug::LogWarning(std::string("No ") + link + " to show");
  ShowHide();
}

void OverlayDebugMenu::ToggleFPS() {
  Toggle(_fpsCounter, AppDebug::kFpsCounterLink);
}

void OverlayDebugMenu::ToggleAudioQATool() {
  Toggle(_audioQAToolObject, AppDebug::kAudioQAToolLink);
}

void EntryDebugMenu::OnEnabled() {
  OverlayDebugMenu::OnEnabled();
  ColourTutorialButton();
  if (engine::Label* text = _fakeLoginText.Get())
    text->SetText(WebAccountScreenController::UsingFakeLogin() ? "Fake operator login: on" : "Fake operator login: off");
}

// The button's text isn't touched here; EntryDebugMenu::OnEnabled reads the new state when the
// menu is next enabled.
void EntryDebugMenu::ToggleFakeVardelLogin() {
  WebAccountScreenController::ToggleFakeLogin();
  ShowHide();
}

// Asks the account screen's own web view first and the linked one second. Unlike the overlay
// toggles, it doesn't call ShowHide.
void EntryDebugMenu::ShowHiddenWebView() {
  WebAccountScreenController* screen = _webAccountScreenController.Get();
  WebViewAccount* view = screen ? screen->_webViewAccount.Get() : nullptr;
  if (!view) view = AppDebug::LinkedWebView();
  if (view) view->DebugShowScreen();
  else ZJDebug::LogWarning("No web view to show");
}

void PrizingDebugMenu::ShowHiddenWebView() {
  if (!_webView.Get()) _webView = AppDebug::LinkedWebView();
  if (WebViewAccount* view = _webView.Get()) view->DebugShowScreen();
  else ZJDebug::LogWarning("No web view to show");
}

void EntryDebugMenu::UseEnvironment(DatabackendEnvironment environment) {
  // The environment is set before the folder is cleared; the preferences file that holds the
  // choice is on the keep list, so the choice outlives the deletion.
  if (PersistentDataStorage* hub = PersistentDataStorage::Instance()) hub->SetBackendEnvironment(environment);
  const std::string folder = engine::PersistentDataPath();
  if (!folder.empty()) AppDebug::DeleteFolderFiles(folder, AppDebug::KeptDataFiles());
  ShowHide();
}

// No ShowHide here: the menu stays open, so the button has to be recoloured at once.
void EntryDebugMenu::ToggleTutorials() {
  if (PersistentDataStorage* hub = PersistentDataStorage::Instance()) hub->ToggleTutorialsActive();
  ColourTutorialButton();
}

void EntryDebugMenu::ColourTutorialButton() {
  engine::Button* button = _tutorialToggleButton.Get();
  PersistentDataStorage* hub = PersistentDataStorage::Instance();
  if (!button || !hub) return;
  if (auto* image = button->Owner()->GetComponent<engine::Image>())
    image->SetColor(AppDebug::TutorialButtonColour(hub->TutorialsActive()));
}

void MinigameHomeDebugMenu::AdvanceGamesPlayed() {
  LocalCache& cache = PersistentDataStorage::LocalCache();
  // Without a progression record nothing is counted, but the home screen is still refreshed.
  if (cache.Progression) cache.Progression->IncrementGameCount(cache.CurrentGame());
  if (auto* home = Owner()->GetComponentInParent<MiniGameHomeScreenController>()) home->ForcedRefresh();
}

void MinigameHomeDebugMenu::CompleteAllChallenges() {
  ProgressionManager* progression = ProgressionManager::Instance();
  LocalCache& cache = PersistentDataStorage::LocalCache();
  // Checked before the clear, so the existing statuses aren't lost when there is nothing to
  // rebuild them from.
  if (!progression || !cache.Progression) return;
  cache.Progression->ChallengeStatuses.clear();
  for (const ProgressionManager::Definition& challenge : progression->GetAllChallenges())
    if (challenge) cache.Progression->ChallengeStatuses.push_back({challenge->Id, true});
  progression->SaveProgression(true);
  // The pages' dots and levels follow at once.
  if (auto* home = Owner()->GetComponentInParent<MiniGameHomeScreenController>()) home->ForcedRefresh();
}

void AudioQATool::OnCreated() {
  engine::GuiPass::Of(world());
}

void AudioQATool::OnStart() {
  const float width = static_cast<float>(engine::Screen::Width());
  // Integer division: a screen 1920 high gives 38, not 38.4. The rows start a fixed 40 apart, so
  // they don't overlap up to a height of 2000.
  const float height = static_cast<float>(engine::Screen::Height() / 50);
  _rect0 = {0, 0, width, height};
  _rect1 = {0, 40, width, height};
  _rect2 = {0, 80, width, height};
  _soundNames.fill("");
  _soundDisplayTimes.fill("");
  _audioPlayTimes.fill(0);
}

void AudioQATool::ReadPlayLog() {
  int line = 0;
  for (const engine::PlayRecord& play : engine::AudioToolkit::Instance().PlayLog()) {
    if (line == kLines) break;
    if (play.request != engine::AudioRequest::Effect && play.request != engine::AudioRequest::Music) continue;
    _soundNames[line] = play.id;
    _audioPlayTimes[line] = play.clock;
    _soundDisplayTimes[line] = engine::Format("{0:0.00}", play.clock);
    ++line;
  }
}

void AudioQATool::OnGui() {
  engine::GuiPass* pass = engine::GuiPass::Current();
  if (!pass) return;
  // Read on each pass just before drawing, so a new sound shows in the same pass.
  ReadPlayLog();
  engine::GuiTextStyle style;
  style.fontSize = static_cast<float>(engine::Screen::Height() / 50);
  style.color = engine::Color32(255, 74, 213, 255).ToColor();
  style.alignment = engine::TextAnchor::UpperLeft;
  const engine::Rect rects[kLines] = {_rect0, _rect1, _rect2};
  for (int i = 0; i < kLines; ++i) pass->Label(rects[i], _soundNames[i] + "  " + _soundDisplayTimes[i], style);
}
