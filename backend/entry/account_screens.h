#pragma once
// The free build's account screens, sub-screens of the entry screen (entry_screen_controller.h),
// whose message box, spinner and back arrow they use; every success ends in the host's `Play`.
// Buttons play NQ_Larkmoor_Menu_Click first. Passwords are never logged or kept beyond their
// fields.
//
// `CreateAccountScreenController` (personalises the device account):
// - Created: the terms text's links "ToS" and "PP" open the terms and privacy popups.
// - Every frame: the create button is interactable exactly when all four fields hold text and
//   the terms toggle is on.
// - `Show`: shown; spinner hidden, back arrow shown; "create_account_kestrune" as a regular
//   message when the language has it; the already-have-an-account button only without an
//   account id; when the back end knows the player's e-mail address the e-mail and both
//   password fields are locked (lock icons, not interactable) and show the address and
//   "********", otherwise they are unlocked.
// - `CreateAccount`: a user name the service's display-name rule refuses (server/
//   display_name.h): its error ("valid_length_username", "account_error_name_emoji",
//   "account_error_name_marks", "account_error_name_script" or "account_error_name_characters"),
//   nothing else. Password and confirmation differ (exact
//   comparison): the error "account_passwords_dont_match", nothing else. Else the spinner; logged in with a known
//   address that differs from the typed one: sign-out, then `CreateNewAccount`; logged in
//   otherwise: the details go to the current account (`AddAccountDetails`), the e-mail
//   preference is sent and "personalized_account" goes out at once; not logged in:
//   `CreateNewAccount` (a silent login first, then the same three; its failure text is shown).
//   Details added: the host's `Play`. Refused: the locks follow the known address again and
//   the refusal is shown; the fields keep their text.
// - `AlreadyHaveAnAccount`: message cleared, the host's e-mail sign-in screen.
//
// `EmailSignInController`:
// - `Show`: shown; the subtitle becomes "email_sign_in_subtitle"; back arrow shown. `Hide`: the
//   entry screen's own subtitle again.
// - `SignIn`: spinner; e-mail login with the two fields; success: the host's `Play`; any
//   failure: "kestrune_sign_in_invalid_email_or_password" (one message for a wrong password
//   and an unknown address).
// - `ForgotPassword`: an empty e-mail field: "kestrune_sign_in_enter_email"; else the recovery
//   request (nothing happens offline or in the real-prize build): sent ->
//   "kestrune_sign_in_recovery_email_sent" and "forgot_password" "account_exists" "True";
//   code 1000 -> "kestrune_sign_in_invalid_email"; 1001 -> "forgot_password" "False" and
//   "kestrune_sign_in_email_does_not_exist"; any other -> "kestrune_sign_in_recovery_email_error".
//
// `MyProfileCreateAccountController`: when first enabled its text is the localized
// "settings_profile_tempUserMessage" (real-prize build) or "settings_profile_tempUserMessage_f2p".

#include <string>
#include <string_view>

#include "backend/entry/sign_in_flow_base.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"

class CreateAccountScreenController : public SignInFlowBase {
 public:
  static constexpr std::string_view kPasswordsDontMatchKey = "account_passwords_dont_match";
  static constexpr std::string_view kMaskedPassword = "********";

  engine::Handle<engine::InputField> _userName;
  engine::Handle<engine::InputField> _emailAddress;
  engine::Handle<engine::InputField> _password;
  engine::Handle<engine::InputField> _passwordConfirmation;
  engine::Handle<engine::SceneObject> _emailLock;
  engine::Handle<engine::SceneObject> _passwordLock;
  engine::Handle<engine::SceneObject> _passwordConfirmationLock;
  engine::Handle<engine::Toggle> _emailToggle;
  engine::Handle<engine::Toggle> _agreeToTermsToggle;
  engine::Handle<engine::Label> _agreeToTermsHyperlinks;
  engine::Handle<engine::SceneObject> _existingAccountButton;
  engine::Handle<engine::SceneObject> _termsOfServicePopup;
  engine::Handle<engine::SceneObject> _privacyPolicyPopup;
  engine::Handle<engine::Button> _createAccountButton;

  void Show() override;
  void CreateAccount();
  void CreateNewAccount();
  void AlreadyHaveAnAccount();
  void OnCloseTermsOfService();
  void OnClosePrivacyPolicy();
  void SetEmailAndPasswordLocks(bool locked);
  static bool VerifyPassword(const std::string& password, const std::string& confirmation) {
    return password == confirmation;
  }
  void CreatePersonalizedAccountEvent();
  void UpdateUserTitleResultsCallBack();
  void OnAddAccountDetailsFailure(const std::string& message);

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  // Adds the typed details to the signed-in account, sends the e-mail preference and the event.
  void AddDetails();
  static std::string Text(const engine::Handle<engine::InputField>& field);
};

class EmailSignInController : public SignInFlowBase {
 public:
  static constexpr std::string_view kSubTitleKey = "email_sign_in_subtitle";
  static constexpr int kInvalidEmail = 1000;
  static constexpr int kAccountNotFound = 1001;

  engine::Handle<engine::InputField> _email;
  engine::Handle<engine::InputField> _password;

  void Show() override;
  void Hide() override;
  void SignIn();
  void ForgotPassword();
  static void ForgotPasswordAnalytics(bool accountExists);
};

class MyProfileCreateAccountController : public engine::Component {
 public:
  engine::Handle<engine::Label> _profileCreateAccountText;

 protected:
  void OnEnabled() override;

 private:
  bool _set = false;
};
