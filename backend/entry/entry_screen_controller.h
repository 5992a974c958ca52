#pragma once
// The entry screen: what a player sees first (in the entry state) and again when creating or
// changing an account (in the account-manager state). It holds five sub-screens: the language
// choice (select_language_controller.h), the play screen (play_screen_controller.h), the free
// build's account creation and e-mail sign-in, and the real-prize build's operator web account
// screen; and shares a message box, the loading spinner (link "UI_LoadSpinner") and a back
// arrow among them.
//
// `Init(entryFlow)`:
//   1. the engine log gets "Internet Reachable: True|False";
//   2. the parent state is the ControlState on the same object;
//   3. the first time the title screen is seen on this device (the hub's
//      `IsFirstTimeTitleScreen`) this run is a first visit: "first_display" is sent;
//   4. entry flow: the play and language screens get `Init`; 5. so do the account screens;
//   6. back arrow hidden, message cleared, shared content shown, `HideAll`;
//   7. account-manager flow: `CreateAccountDisplayScreen`. Entry flow with a chosen language:
//      the back arrow when the language screen was shown this run (once), the play screen
//      shown and initialised, the audio preferences applied. Entry flow without: the language
//      screen.
// - `Play`, the end of every successful path: the hub's `Init` loads the player's data; then,
//   during a first visit without a personalised account, "skip_login"; the spinner hides and
//   the home state is requested, with a session or without one (the player chose to play
//   offline: home works from the local data).
// - `BackButtonPressed`: during a first visit the back-button event of the sub-screen shown
//   ("login_back_button" or "register_back_button"), once per run; in the entry state, from the
//   play screen back to the language screen, else `Init(true)` again; in the account-manager
//   flow the spinner hides and the home state is requested.
// - Account sub-screens that this build does not have yet (each is set by its own template; the
//   free build's account creation and e-mail sign-in come with the entry screen): asking for one
//   shows the message "entry_account_coming" and the current sub-screen stays.
// - Message box: `SetMessage` (regular colours), `SetErrorMessage` (error colours, back arrow
//   shown), both hiding the spinner; `ClearMessage` hides and empties it (also when the host is
//   enabled or disabled, and through `Clear`).

#include <string>
#include <string_view>

#include "backend/entry/sign_in_flow_base.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_info.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "framework/states/control_state.h"
#include "ui/header/loading_screens.h"

class SelectLanguageController;
class PlayScreenController;

class EntryScreenController : public engine::Component {
 public:
  static constexpr std::string_view kHomeState = "MiniGameHomeState";
  static constexpr std::string_view kAccountComingKey = "entry_account_coming";

  engine::Handle<SelectLanguageController> _selectLanguageController;
  engine::Handle<PlayScreenController> _playScreenController;
  engine::Handle<SignInFlowBase> _createAccountController;
  engine::Handle<SignInFlowBase> _emailSignInController;
  engine::Handle<SignInFlowBase> _webAccountScreenController;
  engine::Handle<LoadingSpinnerController> _loadingSpinner;  // link "UI_LoadSpinner"
  engine::Handle<engine::Label> _subTitleText;
  engine::Handle<engine::Image> _messageBox;
  engine::Handle<engine::Label> _messageText;
  engine::Color _messageErrorColor{0.56f, 0.16f, 0.16f, 0.95f};
  engine::Color _messageRegularColor{0.06f, 0.2f, 0.16f, 0.9f};
  engine::Color _messageErrorTextColor = engine::Color::White();
  engine::Color _messageRegularTextColor = engine::Color::White();
  engine::Handle<engine::SceneObject> _backArrow;
  engine::Handle<engine::SceneObject> _sharedContent;

  // Declares the spinner's link field; register it with engine::TypeRegistry at start-up.
  static const engine::TypeInfo& StaticType();

  void Init(bool entryFlow);
  void ShowSelectLanguageScreen();
  void CreateAccountDisplayScreen();
  void EmailSignInDisplayScreen();
  void ShowAccountScreen();
  void ShowSignInScreen();
  void Play();
  void PlayOffline();
  void BackButtonPressed();
  void ErrorCallBack(const std::string& error);
  void SetMessage(const std::string& text);
  void SetErrorMessage(const std::string& text);
  void ClearMessage();
  void Clear() { ClearMessage(); }
  void SetSubTitleText(const std::string& text);
  void ShowLoadingSpinner();
  void HideLoadingSpinner();
  void ShowBackArrow();
  void HideBackArrow();
  void HideAll();

  NQCore::StateManager::ControlState* ParentState() const { return _parentState.Get(); }
  bool IsFirstLogin() const { return _isFirstLogin; }
  static bool IsFirstTime() { return _isFirstTime; }
  // The run-wide flags, for a fresh start (tests start many runs in one process).
  static void ResetRunFlags() { _isFirstTime = _showBackOnFirstScreen = false; }

 protected:
  void OnEnabled() override { ClearMessage(); }
  void OnDisabled() override { ClearMessage(); }

 private:
  // True when the sub-screen exists; otherwise the "coming" message is shown.
  bool Available(SignInFlowBase* screen);
  // The account screen of this build for joining or signing in; null when it is not there.
  SignInFlowBase* AccountScreen(bool join) const;
  void RequestState(std::string_view state);

  engine::Handle<NQCore::StateManager::ControlState> _parentState;
  bool _isFirstLogin = false;
  static inline bool _isFirstTime = false;
  static inline bool _showBackOnFirstScreen = false;
};
