/*
 * Connects the account forms to PersistentDataStorage (the hub) and reports outcomes through the
 * host entry screen. For sign-in and account creation, a click shows the host's spinner, starts a
 * request on the hub and leaves the rest to two callbacks: success leads to the host's Play,
 * failure puts a text in its message box. Creation chains two requests when a silent login must
 * come first. Callbacks hold an engine::Handle instead of a bare pointer and do nothing once it
 * yields no screen.
 */
#include "backend/entry/account_screens.h"

#include <optional>

#include "backend/entry/entry_screen_controller.h"
#include "data/custom_events.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "data/progression_state.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/ui/canvas.h"
#include "server/display_name.h"
#include "ui/audio/audio_names.h"
#include "ui/localization/localization_manager.h"
#include "ui/localization/localizer.h"
#include "ui/richtext/rich_text_hyperlinks.h"

namespace {

void Click() {
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::NQ_Larkmoor_Menu_Click));
}

// Null when no storage exists, so each caller decides what to do without one.
PersistentDataStorage* Hub() {
  return PersistentDataStorage::Exists() ? PersistentDataStorage::Instance() : nullptr;
}

// Empty both when there is no hub and when the hub knows no address; callers treat the two alike.
std::string KnownEmail() {
  PersistentDataStorage* hub = Hub();
  return hub ? hub->UserEmailAddress() : std::string();
}

// An object that is not assigned or no longer exists is skipped, so optional parts of a layout
// need no check at the call.
void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

// The string-table key of what is wrong with a user name by the service's display-name rule;
// empty when the service will take it.
const char* NameFaultKey(const std::string& name) {
  // The verdict is on the prepared form of the name, not on the text exactly as typed.
  switch (display_name::Check(display_name::Prepare(name)).fault) {
    case display_name::Fault::None: return "";
    case display_name::Fault::Length: return "valid_length_username";
    case display_name::Fault::Emoji: return "account_error_name_emoji";
    case display_name::Fault::Mark: return "account_error_name_marks";
    case display_name::Fault::JoinedScript: return "account_error_name_script";
    // Two faults share one text, so the player is not told which of them applied.
    case display_name::Fault::NotCharacter:
    case display_name::Fault::NotShown: return "account_error_name_characters";
  }
  // Reached only by a Fault value without a case above, which then counts as no fault.
  return "";
}

}  // namespace

// --- CreateAccountScreenController

void CreateAccountScreenController::OnCreated() {
  engine::Label* terms = _agreeToTermsHyperlinks.Get();
  auto* links = terms ? terms->Owner()->GetComponent<RichTextHyperlinks>() : nullptr;
  if (!links) return;
  // The link callback looks the screen up through this handle at click time, since the popups are
  // members of the screen.
  engine::Handle<CreateAccountScreenController> self(this);
  links->OnLinkClicked.AddBound(this, [self](const std::string& id) {
    CreateAccountScreenController* screen = self.Get();
    if (!screen) return;
    // The ids come from the link markup in the label's text, so they must match it exactly; an
    // unknown id opens neither popup.
    if (id == "ToS") SetShown(screen->_termsOfServicePopup, true);
    if (id == "PP") SetShown(screen->_privacyPolicyPopup, true);
    // The document is split into pieces on its first frame; the layout must be known by then.
    engine::Canvas::ForceUpdateCanvases();
  });
}

// Readiness is polled, so a change made by code, such as the text Show fills in, counts like
// typing. A missing field reads as empty and a missing toggle as off, and both keep the button
// disabled. Only emptiness is tested here; CreateAccount judges the name and compares the
// passwords.
void CreateAccountScreenController::OnFrame() {
  engine::Button* create = _createAccountButton.Get();
  if (!create) return;
  engine::Toggle* terms = _agreeToTermsToggle.Get();
  const bool ready = !Text(_userName).empty() && !Text(_emailAddress).empty() &&
                     !Text(_password).empty() && !Text(_passwordConfirmation).empty() && terms &&
                     terms->IsOn();
  // The button is touched only when its state changes, not on every frame.
  if (create->IsInteractable() != ready) create->SetInteractable(ready);
}

std::string CreateAccountScreenController::Text(const engine::Handle<engine::InputField>& field) {
  engine::InputField* f = field.Get();
  return f ? f->Text() : std::string();
}

void CreateAccountScreenController::Show() {
  SignInFlowBase::Show();
  EntryScreenController* host = Host();
  if (host) {
    host->HideLoadingSpinner();
    host->ShowBackArrow();
  }
  LocalizationManager* localization = LocalizationManager::Exists() ? LocalizationManager::Instance() : nullptr;
  if (host && localization && localization->HasTranslationForKey("create_account_kestrune"))
    host->SetMessage(localization->GetString("create_account_kestrune"));
  PersistentDataStorage* hub = Hub();
  const std::optional<std::string> id = hub ? hub->AccountId() : std::nullopt;
  // No hub, no id and an empty id all count as having no account, and the button is offered in
  // each case.
  SetShown(_existingAccountButton, !id || id->empty());
  const std::string email = KnownEmail();
  if (email.empty()) {
    SetEmailAndPasswordLocks(false);
    return;
  }
  // Both password fields receive the same mask, so OnFrame finds text in them and VerifyPassword
  // finds them equal without the player typing anything.
  SetEmailAndPasswordLocks(true);
  if (engine::InputField* field = _emailAddress.Get()) field->SetText(email);
  for (const auto& field : {_password, _passwordConfirmation})
    if (engine::InputField* f = field.Get()) f->SetText(std::string(kMaskedPassword));
}

void CreateAccountScreenController::SetEmailAndPasswordLocks(bool locked) {
  // The list holds copies of the handles, which still refer to the same fields.
  for (const auto& field : {_emailAddress, _password, _passwordConfirmation})
    if (engine::InputField* f = field.Get()) f->SetInteractable(!locked);
  for (const auto& lock : {_emailLock, _passwordLock, _passwordConfirmationLock}) SetShown(lock, locked);
}

void CreateAccountScreenController::CreateAccount() {
  Click();
  EntryScreenController* host = Host();
  // A name the service would refuse is refused here, before any account is made or changed.
  if (const std::string key = NameFaultKey(Text(_userName)); !key.empty()) {
    if (host) host->SetErrorMessage(LocalizationManager::TextOf(key));
    return;
  }
  if (!VerifyPassword(Text(_password), Text(_passwordConfirmation))) {
    if (host) host->SetErrorMessage(LocalizationManager::TextOf(kPasswordsDontMatchKey));
    return;
  }
  // Shown only after both checks have passed, so a refused form starts no spinner.
  if (host) host->ShowLoadingSpinner();
  PersistentDataStorage* hub = Hub();
  if (!hub || !hub->IsLoggedIn()) {
    CreateNewAccount();
    return;
  }
  const std::string known = KnownEmail();
  if (!known.empty() && known != Text(_emailAddress)) {
    // The sign-out must come before the silent login; otherwise the typed details would be meant
    // for a new account while the old one is still signed in.
    hub->Logout();
    CreateNewAccount();
    return;
  }
  AddDetails();
}

void CreateAccountScreenController::CreateNewAccount() {
  PersistentDataStorage* hub = Hub();
  if (!hub) return;
  engine::Handle<CreateAccountScreenController> self(this);
  // AddDetails needs a signed-in account, so it waits for the success callback. A failed login
  // ends the chain with its message, and no details, preference or event are sent.
  hub->LoginOrCreateAccountSilent(
      [self] {
        if (CreateAccountScreenController* screen = self.Get()) screen->AddDetails();
      },
      [self](const std::string& message) {
        CreateAccountScreenController* screen = self.Get();
        if (EntryScreenController* host = screen ? screen->Host() : nullptr) host->SetErrorMessage(message);
      });
}

// Reached from CreateAccount directly or after the silent login, and in both cases it reads the
// fields when it runs.
void CreateAccountScreenController::AddDetails() {
  PersistentDataStorage* hub = Hub();
  if (!hub) return;
  engine::Handle<CreateAccountScreenController> self(this);
  hub->AddAccountDetails(
      Text(_userName), Text(_emailAddress), Text(_password),
      [self] {
        if (CreateAccountScreenController* screen = self.Get()) screen->UpdateUserTitleResultsCallBack();
      },
      [self](const std::string& message) {
        if (CreateAccountScreenController* screen = self.Get()) screen->OnAddAccountDetailsFailure(message);
      });
  engine::Toggle* email = _emailToggle.Get();
  // Neither the preference nor the event below is tied to the callbacks above, so a refusal of the
  // details does not hold them back. A missing toggle counts as no consent to e-mail.
  hub->SetEmailPreferences(email && email->IsOn());
  CreatePersonalizedAccountEvent();
}

void CreateAccountScreenController::CreatePersonalizedAccountEvent() {
  PersistentDataStorage* hub = Hub();
  SupportedLocales language = SupportedLocales::English;
  // The player's own choice wins over the default language, and English remains only when there is
  // no hub.
  if (hub) language = hub->HasSelectedLanguage() ? hub->GetSelectedLanguage() : hub->GetDefaultLanguage();
  const auto& progression = PersistentDataStorage::LocalCache().Progression;
  // Without cached progression the event reports 0 completed games.
  const int64_t games = progression ? progression->TotalGamesCompleted : 0;
  CustomEvents::Parameters body = CustomEvents::PersonalizedAccount::Body(language, games);
  CustomEvents::SendCustomEvent(std::string(CustomEvents::PersonalizedAccount::Key), body);
}

// Runs when the hub has accepted the account details; it makes no request itself.
void CreateAccountScreenController::UpdateUserTitleResultsCallBack() {
  if (EntryScreenController* host = Host()) host->Play();
}

void CreateAccountScreenController::OnAddAccountDetailsFailure(const std::string& message) {
  // The locks are worked out afresh because the known address may differ from the one Show saw,
  // for instance after a sign-out. With no known address the fields stay open for correction.
  SetEmailAndPasswordLocks(!KnownEmail().empty());
  if (EntryScreenController* host = Host()) host->SetErrorMessage(message);
}

void CreateAccountScreenController::AlreadyHaveAnAccount() {
  Click();
  if (EntryScreenController* host = Host()) {
    // The message box belongs to the host and is shared by its sub-screens, so this screen's text
    // is cleared before the next one opens.
    host->ClearMessage();
    host->EmailSignInDisplayScreen();
  }
}

void CreateAccountScreenController::OnCloseTermsOfService() { SetShown(_termsOfServicePopup, false); }

void CreateAccountScreenController::OnClosePrivacyPolicy() { SetShown(_privacyPolicyPopup, false); }

// --- EmailSignInController

void EmailSignInController::Show() {
  SignInFlowBase::Show();
  if (EntryScreenController* host = Host()) {
    host->SetSubTitleText(LocalizationManager::TextOf(kSubTitleKey));
    host->ShowBackArrow();
  }
}

void EmailSignInController::Hide() {
  SignInFlowBase::Hide();
  // The entry screen's own subtitle comes back.
  EntryScreenController* host = Host();
  engine::Label* subtitle = host ? host->_subTitleText.Get() : nullptr;
  // Show replaced the subtitle's text. Passing the localizer its own stored args makes it write
  // its text again with the values it already had.
  if (Localizer* text = subtitle ? subtitle->Owner()->GetComponent<Localizer>() : nullptr) text->SetText(text->args);
}

void EmailSignInController::SignIn() {
  Click();
  EntryScreenController* host = Host();
  PersistentDataStorage* hub = Hub();
  // Checked before the spinner starts, because without a hub no callback would come to end the
  // wait.
  if (!hub) return;
  if (host) host->ShowLoadingSpinner();
  engine::InputField* email = _email.Get();
  engine::InputField* password = _password.Get();
  engine::Handle<EmailSignInController> self(this);
  hub->LoginWithEmail(
      email ? email->Text() : std::string(), password ? password->Text() : std::string(),
      [self](const std::string&) {
        EmailSignInController* screen = self.Get();
        if (EntryScreenController* h = screen ? screen->Host() : nullptr) h->Play();
      },
      // The connection words the failure from its code (a wrong address or password, an
      // address that does not read, no connection ...).
      [self](const std::string& message, bool) {
        EmailSignInController* screen = self.Get();
        if (EntryScreenController* h = screen ? screen->Host() : nullptr) h->SetErrorMessage(message);
      });
}

// Asks for a recovery e-mail using only the address field; the password field is not read. No
// spinner is shown, and the outcome appears as a message while the player stays on this screen.
void EmailSignInController::ForgotPassword() {
  Click();
  EntryScreenController* host = Host();
  engine::InputField* email = _email.Get();
  const std::string address = email ? email->Text() : std::string();
  if (address.empty()) {
    if (host) host->SetErrorMessage(LocalizationManager::TextOf("kestrune_sign_in_enter_email"));
    return;
  }
  PersistentDataStorage* hub = Hub();
  if (!hub) return;
  engine::Handle<EmailSignInController> self(this);
  // Shared by both callbacks. It gives null when the screen is gone or has no host, and then the
  // analytics event is skipped along with the message.
  auto hostOf = [self]() -> EntryScreenController* {
    EmailSignInController* screen = self.Get();
    return screen ? screen->Host() : nullptr;
  };
  hub->SendPasswordResetEmail(
      address,
      [hostOf] {
        EntryScreenController* h = hostOf();
        if (!h) return;
        h->SetMessage(LocalizationManager::TextOf("kestrune_sign_in_recovery_email_sent"));
        ForgotPasswordAnalytics(true);
      },
      [hostOf](int code) {
        EntryScreenController* h = hostOf();
        if (!h) return;
        // The event records whether the account exists, so it is sent on success (true) and for
        // code 1001 (false). Code 1000 and the remaining codes do not settle that question and
        // send none.
        if (code == kInvalidEmail) {
          h->SetErrorMessage(LocalizationManager::TextOf("kestrune_sign_in_invalid_email"));
        } else if (code == kAccountNotFound) {
          ForgotPasswordAnalytics(false);
          h->SetErrorMessage(LocalizationManager::TextOf("kestrune_sign_in_email_does_not_exist"));
        } else {
          h->SetErrorMessage(LocalizationManager::TextOf("kestrune_sign_in_recovery_email_error"));
        }
      });
}

void EmailSignInController::ForgotPasswordAnalytics(bool accountExists) {
  CustomEvents::Parameters body = CustomEvents::ForgotPasswordButton::Body(accountExists);
  CustomEvents::SendCustomEvent(std::string(CustomEvents::ForgotPasswordButton::Key), body);
}

// --- MyProfileCreateAccountController

void MyProfileCreateAccountController::OnEnabled() {
  // Enabling can happen many times, but the text is set on the first one only. The flag goes up
  // before the label is looked up, so a missing label also uses up that one try.
  if (_set) return;
  _set = true;
  engine::Label* text = _profileCreateAccountText.Get();
  if (!text) return;
  text->SetText(LocalizationManager::TextOf(LocalCache::BuildType == BuildType::RealPrizing
                                                ? "settings_profile_tempUserMessage"
                                                : "settings_profile_tempUserMessage_f2p"));
}
