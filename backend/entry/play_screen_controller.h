#pragma once
// The play screen of the entry screen: the player's name, the play button, and the ways to an
// account (join, login) or out of one (sign out), behind an age gate.
//
// - Created: the real-prize build shows the age text with the terms links ("ToS" opens the terms
//   popup, "PP" the privacy popup), the free build the plain age text. Enabled: no action
//   waits, the play content shows, the age content hides.
// - `Initialize`: the play button shows; then by account:
//     personalised (a user name):      name shown, sign-out shown, login and join hidden;
//     no account id, or not activated: name hidden, sign-out hidden, login and join shown;
//     activated, not personalised:     name shown, sign-out shown, login hidden, join shown.
//   The name is "local_cashed_user_name" with "<noparse>{0}</noparse>" filled with the hub's
//   UserName, so it is shown as written.
// - Buttons play NQ_Larkmoor_Menu_Click first. `Play`: age gate, then the spinner, the play
//   button off, the hub's `LoginOrCreateAccount`, whose success (or the player's choice to play
//   offline) runs the host's `Play`. `CreateAccount` (join) and `SignInWithEmail` (login): age
//   gate, then the host's account or sign-in screen.
// - Age gate: with `HasConfirmedAge` in the local cache the action runs at once; else it waits
//   and the age content replaces the play content. `OnUserConfirmedAge`: confirmed, contents
//   back, "age_gate" "passed" "True", the action runs. `OnConfirmAgeCancel`: the action is
//   dropped, contents back, "age_gate" "passed" "False".
// - Sign-out (no click sound): `OnSignoutButton1` shows the confirmation instead of the play
//   content, `OnCancelSignout` reverses it, `OnSignoutButton2` signs out (the hub's `Logout`,
//   which also forgets the language), clears the local cache, restores the contents and shows
//   the language screen. A guest (no user name) gets `_signOutGuestContent` as confirmation: it
//   says that the progress of a guest account goes with the sign-out, and in the free build
//   offers `OnCreateAccountBeforeSignOut` (the confirmation closes; join, as `CreateAccount`).

#include <functional>
#include <string>

#include "backend/entry/sign_in_flow_base.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"

class PlayScreenController : public SignInFlowBase {
 public:
  engine::Handle<engine::Label> _localCashedUserName;
  engine::Handle<engine::Button> _playButton;
  engine::Handle<engine::Button> _join_button;
  engine::Handle<engine::Button> _sign_out_button;
  engine::Handle<engine::Button> _login_button;
  engine::Handle<engine::SceneObject> _playButtonContent;
  engine::Handle<engine::SceneObject> _confirmAgeContent;
  engine::Handle<engine::SceneObject> _signOutContent;
  engine::Handle<engine::SceneObject> _signOutGuestContent;
  engine::Handle<engine::Label> _confirmAgeMessage;         // the free build's
  engine::Handle<engine::Label> _confirmAgeAndEulaMessage;  // the real-prize build's, with links
  engine::Handle<engine::SceneObject> _termsOfServicePopup;
  engine::Handle<engine::SceneObject> _privacyPolicyPopup;

  void Initialize();
  void Play();
  void CreateAccount();
  void SignInWithEmail();
  void ShowConfirmAge(std::function<void()> onAgeConfirmed);
  void OnUserConfirmedAge();
  void OnConfirmAgeCancel();
  void OnSignoutButton1();
  void OnSignoutButton2();
  void OnCancelSignout();
  void OnCreateAccountBeforeSignOut();
  void OnLinkClicked(const std::string& linkId);

  bool AgeGateWaiting() const { return static_cast<bool>(_onAgeConfirmed); }

 protected:
  void OnCreated() override;
  void OnEnabled() override;

 private:
  void ShowPlayContent();
  void HideSignOutQuestion();
  std::function<void()> _onAgeConfirmed;
};
