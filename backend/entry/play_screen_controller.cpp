/*
 * Switches the play screen between its play content, the age gate and the sign-out question by
 * turning scene objects on and off, and passes the account work to PersistentDataStorage and the
 * host. An action behind the age gate is a closure given to ShowConfirmAge, which runs it at once
 * or keeps it in _onAgeConfirmed until the player answers. Such closures hold a handle to the
 * controller and look it up again when they run, as the screen may be gone by then.
 */
#include "backend/entry/play_screen_controller.h"

#include <utility>

#include "backend/entry/entry_screen_controller.h"
#include "data/custom_events.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/ui/canvas.h"
#include "ui/audio/audio_names.h"
#include "ui/localization/localization_manager.h"
#include "ui/richtext/rich_text_hyperlinks.h"

namespace {

void Click() {
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::NQ_Larkmoor_Menu_Click));
}

// An empty handle is skipped, so callers need not check whether a part was built.
void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

// For a component handle the whole owning object is switched, with its children, not just the
// component.
template <class T>
void SetShown(const engine::Handle<T>& component, bool shown) {
  if (T* c = component.Get()) c->Owner()->SetActive(shown);
}

void SendAgeGate(bool passed) {
  CustomEvents::Parameters body = CustomEvents::AgeGate::Body(passed);
  CustomEvents::SendCustomEvent(std::string(CustomEvents::AgeGate::Key), body);
}

}  // namespace

void PlayScreenController::OnCreated() {
  const bool realPrize = LocalCache::BuildType == BuildType::RealPrizing;
  SetShown(_confirmAgeAndEulaMessage, realPrize);
  SetShown(_confirmAgeMessage, !realPrize);
  engine::Label* eula = _confirmAgeAndEulaMessage.Get();
  // A missing label or one without the link component only means that no links are bound.
  if (auto* links = eula ? eula->Owner()->GetComponent<RichTextHyperlinks>() : nullptr) {
    engine::Handle<PlayScreenController> self(this);
    links->OnLinkClicked.AddBound(this, [self](const std::string& id) {
      if (PlayScreenController* screen = self.Get()) screen->OnLinkClicked(id);
    });
  }
}

// Drops an action left from an earlier showing; otherwise a later confirmation could run it.
void PlayScreenController::OnEnabled() {
  _onAgeConfirmed = nullptr;
  ShowPlayContent();
}

void PlayScreenController::ShowPlayContent() {
  SetShown(_playButtonContent, true);
  SetShown(_confirmAgeContent, false);
}

void PlayScreenController::OnLinkClicked(const std::string& linkId) {
  if (linkId == "ToS") SetShown(_termsOfServicePopup, true);
  if (linkId == "PP") SetShown(_privacyPolicyPopup, true);
  // The document is split into pieces on its first frame; the layout must be known by then.
  engine::Canvas::ForceUpdateCanvases();
}

void PlayScreenController::Initialize() {
  SetShown(_playButton, true);
  // Without a hub the account counts as not personalised, without id and not activated, so login
  // and join are offered.
  PersistentDataStorage* hub = PersistentDataStorage::Exists() ? PersistentDataStorage::Instance() : nullptr;
  const bool personalized = hub && hub->PersonalizedAccount();
  const std::optional<std::string> id = hub ? hub->AccountId() : std::nullopt;
  const bool activated = hub && hub->AccountActivated();
  bool name = false, signOut = false, login = false, join = false;
  // Checked first, so a personalised account is treated as signed in whatever its id or activation
  // say.
  if (personalized) {
    name = signOut = true;
  } else if (!id || id->empty() || !activated) {
    login = join = true;
  } else {
    name = signOut = join = true;
  }
  SetShown(_localCashedUserName, name);
  SetShown(_sign_out_button, signOut);
  SetShown(_login_button, login);
  SetShown(_join_button, join);
  if (engine::Label* label = _localCashedUserName.Get(); label && hub) {
    // The tag keeps markup in a name from taking effect: a user called "<b>Al" is shown with the
    // "<b>".
    const std::string shown = engine::Format("<noparse>{0}</noparse>", hub->UserName());
    label->SetText(LocalizationManager::TextOf("local_cashed_user_name", {shown}));
  }
}

void PlayScreenController::Play() {
  Click();
  engine::Handle<PlayScreenController> self(this);
  ShowConfirmAge([self] {
    PlayScreenController* screen = self.Get();
    if (!screen) return;
    if (EntryScreenController* host = screen->Host()) host->ShowLoadingSpinner();
    // Stops a second press from starting another login while this one runs.
    if (engine::Button* play = screen->_playButton.Get()) play->SetInteractable(false);
    if (!PersistentDataStorage::Exists()) return;
    PersistentDataStorage::Instance()->LoginOrCreateAccount([self] {
      // Looked up afresh, because the login may finish after the screen has been destroyed.
      PlayScreenController* s = self.Get();
      if (EntryScreenController* host = s ? s->Host() : nullptr) host->Play();
    });
  });
}

void PlayScreenController::CreateAccount() {
  Click();
  engine::Handle<PlayScreenController> self(this);
  ShowConfirmAge([self] {
    PlayScreenController* s = self.Get();
    if (EntryScreenController* host = s ? s->Host() : nullptr) host->CreateAccountDisplayScreen();
  });
}

void PlayScreenController::SignInWithEmail() {
  Click();
  engine::Handle<PlayScreenController> self(this);
  ShowConfirmAge([self] {
    PlayScreenController* s = self.Get();
    if (EntryScreenController* host = s ? s->Host() : nullptr) host->EmailSignInDisplayScreen();
  });
}

void PlayScreenController::ShowConfirmAge(std::function<void()> onAgeConfirmed) {
  if (PersistentDataStorage::LocalCache().HasConfirmedAge) {
    if (onAgeConfirmed) onAgeConfirmed();
    return;
  }
  // Only one action can wait; a newer one replaces it.
  _onAgeConfirmed = std::move(onAgeConfirmed);
  SetShown(_playButtonContent, false);
  SetShown(_confirmAgeContent, true);
}

void PlayScreenController::OnUserConfirmedAge() {
  PersistentDataStorage::LocalCache().HasConfirmedAge = true;
  ShowPlayContent();
  SendAgeGate(true);
  // Taken out and cleared before the call, so the action may itself open the gate again without
  // replacing the function that is running. A moved-from std::function has no guaranteed state,
  // hence the explicit null.
  std::function<void()> action = std::move(_onAgeConfirmed);
  _onAgeConfirmed = nullptr;
  if (action) action();
}

// HasConfirmedAge is left as it was, so the next attempt asks again.
void PlayScreenController::OnConfirmAgeCancel() {
  _onAgeConfirmed = nullptr;
  ShowPlayContent();
  SendAgeGate(false);
}

void PlayScreenController::OnSignoutButton1() {
  // A guest's progress lives with the device account that the sign-out gives up: say so.
  const bool guest = !(PersistentDataStorage::Exists() && PersistentDataStorage::Instance()->PersonalizedAccount());
  // A guest without a guest card gets the plain question, so one is shown either way.
  const bool guestCard = guest && _signOutGuestContent.Get();
  SetShown(_signOutContent, !guestCard);
  SetShown(_signOutGuestContent, guestCard);
  SetShown(_playButtonContent, false);
}

void PlayScreenController::HideSignOutQuestion() {
  SetShown(_signOutContent, false);
  SetShown(_signOutGuestContent, false);
  SetShown(_playButtonContent, true);
}

void PlayScreenController::OnCancelSignout() { HideSignOutQuestion(); }

void PlayScreenController::OnCreateAccountBeforeSignOut() {
  // Has to come first: it brings the play content back, which CreateAccount may then hide again
  // for the age gate.
  HideSignOutQuestion();
  CreateAccount();
}

// Without a hub there is no logout, but the cache is still cleared and the language screen still
// follows.
void PlayScreenController::OnSignoutButton2() {
  if (PersistentDataStorage::Exists()) PersistentDataStorage::Instance()->Logout();
  PersistentDataStorage::LocalCache().ClearCache();
  HideSignOutQuestion();
  if (EntryScreenController* host = Host()) host->ShowSelectLanguageScreen();
}
