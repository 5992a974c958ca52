#pragma once
// The scripts the web-view account runs in the operator's pages. Messages go back through the
// "webview" scheme (`post`, defined by each script: the web view's `webview.post`, else a fetch
// of the message address, which names the page's origin; a navigation there would name none).
// Values the app puts into a script go in as escaped JavaScript literals
// (engine::JavaScriptString); values the scripts put into message addresses are URL-encoded.

#include <string>
#include <string_view>

namespace WebViewScripts {

// Posts "serverDown" when the maintenance notice is there, else "tulveReady" when the account
// element is there.
extern const std::string TulveReadyProbe;
// Posts "serverDown" when the maintenance notice is there, else "rmfReady" when the cashier
// page's "container-fluid" is there.
extern const std::string RmfReadyProbe;
// Reports dialogs and iframes coming and going ("enter_"/"exit_" + form name or iframe id),
// hides the close buttons of a reported dialog, and leaves unnamed, "sessionInfoForm" and
// "AVCForm" dialogs at once (page body hidden, their back button clicked).
extern const std::string SetupModalObserver;
// Hides the cashier's close buttons whenever nodes are added.
extern const std::string SetupRmfObserver;
// "submit_" + form name; "loggedIn" (body hidden) with its arguments; "loginError" (body
// shown); "loggedOut".
extern const std::string ListenForWindowEvents;
// "loginError" and "loggedOut" alone, the body left as it is.
extern const std::string ListenForLogoutEvents;
// Keeps only the account element in a transparent body, hides the "oneThird" buttons, makes
// an open dialog's background transparent and drops the page's "responsive.css".
extern const std::string Restyle;
// Asks the page for its login dialog (`login`) or its join dialog.
std::string OpenRequest(bool login);
// Shown 1.5 s later, the "oneThird" buttons hidden, the user-name field filled with `userName`
// and made read-only when there is one; for the forgot-password dialog its first heading hidden.
std::string DialogScript(std::string_view userName, bool forgotPassword);
// The real-money form's opening: the account element alone, its first "oneThird" and first
// "userInfo" hidden, the dialog rule, and the page's "openRmfRequest".
extern const std::string LoadRealMoneyForm;
// The cashier page: shown, transparent, its module at the top, its close buttons hidden; its
// window events "rmfSaved" and "backToGame" posted as messages of those names.
extern const std::string RmfPage;
// Clicks every "btn previous" from the last to the first (leaving every dialog).
extern const std::string ClearForExit;
extern const std::string PostFinishedLoginProcess;
extern const std::string LogOutRequest;
extern const std::string HideBody;
extern const std::string ShowBody;

}  // namespace WebViewScripts
