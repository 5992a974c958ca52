/*
 * Steers the entry screen: it chooses the sub-screen to show, keeps the shared message box,
 * spinner and back arrow in step, and leaves for the home state. Init resets the shared parts and
 * then picks the first sub-screen; it runs again when the player goes back, so its steps have to
 * bear repeating. Requests for an account screen pass through AccountScreen, which picks by build,
 * and Available, which stops the change when there is none. Sub-screens and widgets are held by
 * handle and checked at each use, so an unset one is skipped.
 */
#include "backend/entry/entry_screen_controller.h"

#include "backend/entry/play_screen_controller.h"
#include "backend/entry/select_language_controller.h"
#include "data/custom_events.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "engine/core/log.h"
#include "engine/net/reachability.h"
#include "framework/links/link_fields.h"
#include "framework/zj_debug.h"
#include "ui/localization/localization_manager.h"
#include "ui/popups/generic_popups.h"

namespace {

// Checks Exists() first, so Instance() is not called when there is no storage. Callers have to
// handle null.
PersistentDataStorage* Hub() {
  return PersistentDataStorage::Exists() ? PersistentDataStorage::Instance() : nullptr;
}

// Each event sent from this controller carries the same body, the one made for the first-display
// event from the build type; only the key differs.
void Send(std::string_view key) {
  CustomEvents::Parameters body = CustomEvents::FirstDisplay::Body(LocalCache::BuildType);
  CustomEvents::SendCustomEvent(std::string(key), body);
}

// A missing hub counts as not personalised, so Play can still report a skipped login then.
bool Personalized() {
  PersistentDataStorage* hub = Hub();
  return hub && hub->PersonalizedAccount();
}

}  // namespace

const engine::TypeInfo& EntryScreenController::StaticType() {
  // A function-local static, built on the first call and shared by later ones, so the returned
  // reference stays valid.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<EntryScreenController>("EntryScreenController")
          .With<NQLinks::LinkFields>("_loadingSpinner", "UI_LoadSpinner",
                                     &EntryScreenController::_loadingSpinner)
          .Done();
  return type;
}

void EntryScreenController::Init(bool entryFlow) {
  engine::log::Info(std::string("Internet Reachable: ") +
                    (engine::net::IsInternetReachable() ? "True" : "False"));
  // Looked up on the same object at each Init. Until then the handle is empty, and RequestState
  // does nothing.
  _parentState = engine::Handle<NQCore::StateManager::ControlState>(
      Owner()->GetComponent<NQCore::StateManager::ControlState>());
  PersistentDataStorage* hub = Hub();
  if (hub && hub->IsFirstTimeTitleScreen()) {
    // Static, so it holds for later controllers in the same run too. It is set before any
    // sub-screen is shown, because the register and login events depend on it.
    _isFirstTime = true;
    Send(CustomEvents::FirstDisplay::Key);
  }
  if (entryFlow) {
    if (PlayScreenController* play = _playScreenController.Get()) play->Init(this);
    if (SelectLanguageController* language = _selectLanguageController.Get()) language->Init(this);
  }
  // Done in both flows, since account screens can be opened from either. A build that lacks one
  // leaves its handle empty, and it is passed over.
  for (const auto& screen : {_createAccountController, _emailSignInController, _webAccountScreenController})
    if (SignInFlowBase* s = screen.Get()) s->Init(this);
  // Init may follow an earlier visit, so what that visit left behind (arrow, message, open
  // sub-screen) is cleared before a new choice is made.
  HideBackArrow();
  ClearMessage();
  if (engine::SceneObject* shared = _sharedContent.Get()) shared->SetActive(true);
  HideAll();

  if (!entryFlow) {
    CreateAccountDisplayScreen();
    return;
  }
  if (hub && hub->HasSelectedLanguage()) {
    // The flag comes from ShowSelectLanguageScreen and is used up here. After the language screen,
    // the next Init(true) with a chosen language shows the play screen with the arrow; a further
    // Init(true), say on returning from an account screen, finds the flag false and leaves the
    // arrow hidden.
    if (_showBackOnFirstScreen) {
      ShowBackArrow();
      _showBackOnFirstScreen = false;
    }
    if (PlayScreenController* play = _playScreenController.Get()) {
      play->Show();
      play->Initialize();
    }
    hub->InitializeAudioPreferences();
    return;
  }
  // Reached without a chosen language, and also without a hub, since the choice cannot be read
  // then.
  ShowSelectLanguageScreen();
}

// Setting the flag at the end gives the play screen its back arrow at the next Init, so the player
// can return here to change the language.
void EntryScreenController::ShowSelectLanguageScreen() {
  HideAll();
  HideBackArrow();
  if (SelectLanguageController* language = _selectLanguageController.Get()) language->Show();
  _showBackOnFirstScreen = true;
}

// Callers ask this before HideAll, so on false the current sub-screen stays visible with the
// message over it.
bool EntryScreenController::Available(SignInFlowBase* screen) {
  if (screen) return true;
  ZJDebug::LogWarning("EntryScreenController: this account screen is not part of the build yet");
  SetMessage(LocalizationManager::TextOf(kAccountComingKey));
  // In the account-manager flow nothing else is on screen: the arrow leads back home.
  NQCore::StateManager::ControlState* parent = _parentState.Get();
  // A missing parent state is treated like the account-manager flow. In the entry state the arrow
  // is left as it was.
  if (!parent || parent->StateName() != "EntryState") ShowBackArrow();
  return false;
}

// A player with a personalised account is asked first, because going on logs that account out. If
// the popup cannot be created, nothing happens: no logout and no change of screen.
void EntryScreenController::CreateAccountDisplayScreen() {
  PersistentDataStorage* hub = Hub();
  if (!hub || !hub->PersonalizedAccount()) {
    ShowAccountScreen();
    return;
  }
  GenericTwoButtonPopup* popup = GenericTwoButtonPopup::Create();
  if (!popup) return;
  // The popup may be answered after this controller is gone, so the callback holds a handle. The
  // hub is also fetched afresh there, and the logout goes ahead even without the controller.
  engine::Handle<EntryScreenController> self(this);
  popup->Init(LocalizationManager::TextOf("account_create_new_one", {hub->UserName()}),
              LocalizationManager::TextOf("settings_game_confirm_cancel"),
              LocalizationManager::TextOf("settings_game_confirm_yes"), {},
              [self] {
                if (PersistentDataStorage* h = Hub()) h->Logout();
                if (EntryScreenController* host = self.Get()) host->ShowAccountScreen();
              },
              {});
}

void EntryScreenController::EmailSignInDisplayScreen() {
  // Shown before the account check, so the arrow is already there while the popup is open.
  ShowBackArrow();
  PersistentDataStorage* hub = Hub();
  if (!hub || !hub->PersonalizedAccount()) {
    ShowSignInScreen();
    return;
  }
  GenericTwoButtonPopup* popup = GenericTwoButtonPopup::Create();
  if (!popup) return;
  engine::Handle<EntryScreenController> self(this);
  popup->Init(LocalizationManager::TextOf("account_sign_into_new_one", {hub->UserName()}),
              LocalizationManager::TextOf("settings_game_confirm_cancel"),
              LocalizationManager::TextOf("settings_game_confirm_yes"), {},
              [self] {
                if (PersistentDataStorage* h = Hub()) h->Logout();
                if (EntryScreenController* host = self.Get()) host->ShowSignInScreen();
              },
              {});
}

// In the real-prize build one web screen serves both joining and signing in, so `join` is ignored
// here and the caller picks the page. A web controller that does not implement IWebAccountPages
// counts as absent.
SignInFlowBase* EntryScreenController::AccountScreen(bool join) const {
  if (LocalCache::BuildType == BuildType::RealPrizing) {
    SignInFlowBase* web = _webAccountScreenController.Get();
    return dynamic_cast<IWebAccountPages*>(web) ? web : nullptr;
  }
  return join ? _createAccountController.Get() : _emailSignInController.Get();
}

// The event is sent only once the screen is known to exist, so a request that ends in the "coming"
// message is not reported as a registration.
void EntryScreenController::ShowAccountScreen() {
  SignInFlowBase* screen = AccountScreen(true);
  if (!Available(screen)) return;
  HideAll();
  if (_isFirstTime) Send(CustomEvents::RegisterButton::Key);
  if (auto* pages = dynamic_cast<IWebAccountPages*>(screen)) {
    HideBackArrow();
    pages->ShowJoin();
    return;
  }
  ShowBackArrow();
  screen->Show();
}

void EntryScreenController::ShowSignInScreen() {
  SignInFlowBase* screen = AccountScreen(false);
  if (!Available(screen)) return;
  HideAll();
  if (_isFirstTime) {
    Send(CustomEvents::LoginButton::Key);
    // The web screen is the same object for both pages, so being shown does not tell which was
    // asked for; BackButtonPressed reads this flag to choose the login or the register event.
    _isFirstLogin = true;
  }
  if (auto* pages = dynamic_cast<IWebAccountPages*>(screen)) {
    pages->ShowLogin();  // hides the back arrow itself
    return;
  }
  ShowBackArrow();
  screen->Show();
}

// Without a hub this does nothing and the player stays on the current screen. The rest waits for
// the hub's callback, which does nothing if the controller has been destroyed by then. The
// first-visit flag is static, so the lambda can read it without capturing `this`.
void EntryScreenController::Play() {
  PersistentDataStorage* hub = Hub();
  if (!hub) return;
  engine::Handle<EntryScreenController> self(this);
  hub->Init([self] {
    EntryScreenController* host = self.Get();
    if (!host) return;
    if (_isFirstTime && !Personalized()) Send(CustomEvents::SkipLogin::Key);
    host->HideLoadingSpinner();
    // Without a session too (the player chose to play offline): home works from local data.
    host->RequestState(kHomeState);
  });
}

// Unlike Play, this skips the hub's Init and goes home directly.
void EntryScreenController::PlayOffline() {
  HideLoadingSpinner();
  RequestState(kHomeState);
}

void EntryScreenController::BackButtonPressed() {
  // The event has to be chosen before the navigation below, because Init and
  // ShowSelectLanguageScreen both call HideAll and the check relies on which screen is still
  // shown.
  if (_isFirstTime) {
    SignInFlowBase* email = _emailSignInController.Get();
    SignInFlowBase* create = _createAccountController.Get();
    SignInFlowBase* web = _webAccountScreenController.Get();
    if (email && email->IsShown()) {
      Send(CustomEvents::LoginBackButton::Key);
    } else if (create && create->IsShown()) {
      Send(CustomEvents::RegisterBackButton::Key);
    } else if (web && web->IsShown()) {
      Send(_isFirstLogin ? CustomEvents::LoginBackButton::Key : CustomEvents::RegisterBackButton::Key);
    }
    // Cleared on the first press whichever sub-screen was shown, even when no event was sent. The
    // register, login and skip-login events then stop too, until an Init finds a first visit
    // again.
    _isFirstTime = false;
    _isFirstLogin = false;
  }
  NQCore::StateManager::ControlState* parent = _parentState.Get();
  if (parent && parent->StateName() == "EntryState") {
    PlayScreenController* play = _playScreenController.Get();
    if (play && play->IsShown()) {
      ShowSelectLanguageScreen();
    } else {
      ClearMessage();
      // Init chooses again from the start: with a language chosen, backing out of an account
      // screen lands on the play screen.
      Init(true);
    }
    return;
  }
  HideLoadingSpinner();
  RequestState(kHomeState);
}

// The error text goes to the log only; the player sees a general failure message. Its button calls
// Play, which runs the hub's Init again, so a repeated failure can lead back here.
void EntryScreenController::ErrorCallBack(const std::string& error) {
  HideLoadingSpinner();
  ZJDebug::Log(error);
  GenericOneButtonPopup* popup = GenericOneButtonPopup::Create();
  if (!popup) return;
  engine::Handle<EntryScreenController> self(this);
  popup->Init(LocalizationManager::TextOf(PersistentDataStorage::GenericServerFailureKey),
              LocalizationManager::TextOf(PersistentDataStorage::OfflineRetryKey),
              [self] {
                if (EntryScreenController* host = self.Get()) host->Play();
              },
              {});
}

// The box and label are shared with SetErrorMessage, so both colours are set each time; otherwise
// a regular message after an error would keep the error colours.
void EntryScreenController::SetMessage(const std::string& text) {
  HideLoadingSpinner();
  if (engine::Image* box = _messageBox.Get()) {
    box->SetColor(_messageRegularColor);
    box->Owner()->SetActive(true);
  }
  if (engine::Label* label = _messageText.Get()) {
    label->SetColor(_messageRegularTextColor);
    label->SetText(text);
  }
}

// The arrow is shown so that the player has a way out of the screen that failed.
void EntryScreenController::SetErrorMessage(const std::string& text) {
  ShowBackArrow();
  HideLoadingSpinner();
  if (engine::Image* box = _messageBox.Get()) {
    box->SetColor(_messageErrorColor);
    box->Owner()->SetActive(true);
  }
  if (engine::Label* label = _messageText.Get()) {
    label->SetColor(_messageErrorTextColor);
    label->SetText(text);
  }
}

// The text is emptied as well as hidden, so an old message cannot reappear if the box is activated
// again.
void EntryScreenController::ClearMessage() {
  if (engine::Image* box = _messageBox.Get()) box->Owner()->SetActive(false);
  if (engine::Label* label = _messageText.Get()) label->SetText("");
}

void EntryScreenController::SetSubTitleText(const std::string& text) {
  if (engine::Label* label = _subTitleText.Get()) label->SetText(text);
}

void EntryScreenController::ShowLoadingSpinner() {
  if (LoadingSpinnerController* spinner = _loadingSpinner.Get()) spinner->EnableSpinner(0.5f, 0.05f);
}

void EntryScreenController::HideLoadingSpinner() {
  if (LoadingSpinnerController* spinner = _loadingSpinner.Get()) spinner->DisableSpinner();
}

void EntryScreenController::ShowBackArrow() {
  if (engine::SceneObject* arrow = _backArrow.Get()) arrow->SetActive(true);
}

void EntryScreenController::HideBackArrow() {
  if (engine::SceneObject* arrow = _backArrow.Get()) arrow->SetActive(false);
}

// The message box and back arrow are left alone, so callers set those themselves. It is also
// called when nothing is shown, as in a first Init.
void EntryScreenController::HideAll() {
  for (const auto& screen : {_webAccountScreenController, _emailSignInController, _createAccountController})
    if (SignInFlowBase* s = screen.Get()) s->Hide();
  if (PlayScreenController* play = _playScreenController.Get()) play->Hide();
}

void EntryScreenController::RequestState(std::string_view state) {
  NQCore::StateManager::ControlState* parent = _parentState.Get();
  if (!parent) return;
  // The target has to be set before GotoNextState, which takes no argument and relies on it.
  parent->SetNextState(std::string(state));
  parent->GotoNextState();
}
